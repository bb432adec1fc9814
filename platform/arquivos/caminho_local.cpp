/*
 * Converts Linux file names between raw bytes and QString without loss, and builds the absolute,
 * link-resolved byte path that writers open. deBytes walks the bytes with sequenciaValida,
 * decoding each well-formed UTF-8 sequence and mapping each stray byte to a lone surrogate.
 * paraBytes undoes both, so paraBytes(deBytes(b)) returns b.
 */
#include "platform/arquivos/caminho_local.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace caminho {

namespace {

// Length of the well-formed UTF-8 sequence at p (shortest form, no surrogates, at most
// U+10FFFF), or 0 when the byte there does not start one.
int sequenciaValida(const unsigned char *p, qsizetype resta, char32_t &ponto) {
    const unsigned char b = p[0];
    int n;
    char32_t minimo;
    if (b < 0x80) {
        ponto = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, ponto = b & 0x1F, minimo = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, ponto = b & 0x0F, minimo = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, ponto = b & 0x07, minimo = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid, so each of its bytes is mapped on its
    // own.
    if (resta < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        ponto = (ponto << 6) | (p[i] & 0x3F);
    }
    // C3 A9 decodes to U+00E9 and returns 2. The overlong C0 80 decodes to 0, below 0x80, and ED
    // A0 80 decodes to U+D800, a surrogate, so both return 0.
    if (ponto < minimo || ponto > 0x10FFFF || (ponto >= 0xD800 && ponto <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

QString deBytes(const QByteArray &bytes) {
    QString nome;
    nome.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t ponto = 0;
        const int n = sequenciaValida(p + i, bytes.size() - i, ponto);
        if (n == 0) {
            // Only bytes from 0x80 up can fail, so the result lies in U+DC80..U+DCFF: 0xFF becomes
            // U+DCFF.
            nome.append(QChar(char16_t(0xDC00 + p[i])));
            ++i;
            continue;
        }
        if (QChar::requiresSurrogates(ponto)) {
            nome.append(QChar(QChar::highSurrogate(ponto)));
            nome.append(QChar(QChar::lowSurrogate(ponto)));
        } else {
            nome.append(QChar(char16_t(ponto)));
        }
        i += n;
    }
    return nome;
}

QByteArray paraBytes(const QString &nome) {
    QByteArray bytes;
    bytes.reserve(nome.size());
    for (qsizetype i = 0; i < nome.size(); ++i) {
        const char16_t c = nome.at(i).unicode();
        char32_t ponto = c;
        if (QChar::isHighSurrogate(c) && i + 1 < nome.size() && QChar::isLowSurrogate(nome.at(i + 1).unicode())) {
            ponto = QChar::surrogateToUcs4(c, nome.at(i + 1).unicode());
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            bytes.append(char(c - 0xDC00));
            continue;
        }
        if (ponto < 0x80) {
            bytes.append(char(ponto));
        } else if (ponto < 0x800) {
            bytes.append(char(0xC0 | (ponto >> 6)));
            bytes.append(char(0x80 | (ponto & 0x3F)));
        } else if (ponto < 0x10000) {
            bytes.append(char(0xE0 | (ponto >> 12)));
            bytes.append(char(0x80 | ((ponto >> 6) & 0x3F)));
            bytes.append(char(0x80 | (ponto & 0x3F)));
        } else {
            bytes.append(char(0xF0 | (ponto >> 18)));
            bytes.append(char(0x80 | ((ponto >> 12) & 0x3F)));
            bytes.append(char(0x80 | ((ponto >> 6) & 0x3F)));
            bytes.append(char(0x80 | (ponto & 0x3F)));
        }
    }
    return bytes;
}

QByteArray absolutoSemLinks(const QString &nome) {
    QByteArray caminho = paraBytes(nome);
    if (!caminho.startsWith('/')) {
        char atual[PATH_MAX];
        // If getcwd fails, the path stays relative.
        if (::getcwd(atual, sizeof atual))
            caminho = QByteArray(atual) + '/' + caminho;
    }
    while (caminho.size() > 1 && caminho.endsWith('/'))
        caminho.chop(1);
    // At most 40 links are followed, so a loop of links still ends. The loop also stops when the
    // path is not a link or does not exist yet.
    for (int i = 0; i < 40; ++i) {
        struct stat s {};
        if (::lstat(caminho.constData(), &s) != 0 || !S_ISLNK(s.st_mode))
            break;
        QByteArray alvo(PATH_MAX, '\0');
        const ssize_t n = ::readlink(caminho.constData(), alvo.data(), size_t(alvo.size()));
        if (n <= 0)
            break;
        alvo.truncate(n);
        if (!alvo.startsWith('/'))
            alvo = caminho.left(caminho.lastIndexOf('/') + 1) + alvo;
        while (alvo.size() > 1 && alvo.endsWith('/'))
            alvo.chop(1);
        caminho = alvo;
    }
    return caminho;
}

}  // namespace caminho
