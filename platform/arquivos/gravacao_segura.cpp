#include "platform/arquivos/gravacao_segura.h"

#include "platform/arquivos/arquivo_por_descritor.h"
#include "platform/arquivos/caminho_local.h"
#include "platform/arquivos/nome_temporario.h"
#include "platform/arquivos/temporarios.h"
#include "platform/erro/motivo_sistema.h"

#include <QDir>
#include <QIODevice>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString exibir(const QString &caminho) { return QDir::toNativeSeparators(caminho); }

// "o PDF" -> "pelo PDF", "a planilha" -> "pela planilha": the contraction Portuguese requires.
QString porQuem(const QString &oQue) {
    if (oQue.startsWith(QLatin1String("o ")))
        return QStringLiteral("pelo ") + oQue.mid(2);
    if (oQue.startsWith(QLatin1String("a ")))
        return QStringLiteral("pela ") + oQue.mid(2);
    return QStringLiteral("por ") + oQue;
}

}  // namespace

struct GravacaoSegura::Estado {
    QString oQue;
    int pasta = -1;            // the folder, by descriptor: its name's bytes are used once
    QByteArray nomeFinal;      // within the folder
    QByteArray nomeTemporario; // within the folder; empty while the file has no name at all
    int descritor = -1;
    temporarios::Registro registro;
    std::unique_ptr<ArquivoPorDescritor> dispositivo;
    mode_t modo = 0;
    bool concluida = false;
};

GravacaoSegura::GravacaoSegura(const QString &destino, const QString &oQue)
    : destino_(destino), estado_(std::make_unique<Estado>()) {
    Estado &e = *estado_;
    e.oQue = oQue;
    const QByteArray caminho = caminho::absolutoSemLinks(destino);

    struct stat existente {};
    const bool existe = ::stat(caminho.constData(), &existente) == 0;
    if (existe && S_ISDIR(existente.st_mode))
        throw Erro(QStringLiteral("\"%1\" é uma pasta. Informe o nome de um arquivo para gravar %2.")
                       .arg(exibir(destino_), oQue));
    if (existe && !S_ISREG(existente.st_mode))
        throw Erro(QStringLiteral("\"%1\" não é um arquivo comum e não pode ser substituído %2.")
                       .arg(exibir(destino_), porQuem(oQue)));
    // The write bits are what the user sets to protect a file; even the administrator, whom the
    // system lets write anyway, must not replace it.
    if (existe && ((existente.st_mode & 0222) == 0 || ::access(caminho.constData(), W_OK) != 0))
        throw Erro(QStringLiteral("O arquivo \"%1\" está protegido contra gravação e não foi substituído. "
                                  "Retire a proteção ou informe outro nome.")
                       .arg(exibir(destino_)));

    const qsizetype barra = caminho.lastIndexOf('/');
    const QByteArray pasta = barra == 0 ? QByteArray("/") : caminho.left(barra);
    e.nomeFinal = caminho.mid(barra + 1);
    const QString pastaExibida = exibir(caminho::deBytes(pasta));
    if (e.nomeFinal.size() > NAME_MAX)
        throw Erro(QStringLiteral("O nome \"%1\" tem mais de %2 bytes, o máximo que o sistema aceita. Nada foi gravado.")
                       .arg(exibir(destino_))
                       .arg(NAME_MAX));
    e.pasta = ::open(pasta.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (e.pasta < 0) {
        const int numero = errno;
        if (numero == ENOENT)
            throw Erro(QStringLiteral("A pasta \"%1\" não existe. Nada foi gravado.").arg(pastaExibida));
        throw Erro(QStringLiteral("Não é possível usar a pasta \"%1\". Nada foi gravado.\nMotivo: %2")
                       .arg(pastaExibida, motivoDoSistema(numero)));
    }

    // A file without a name until it is complete: whatever ends the program (a kill included),
    // nothing is left behind. File systems without such files get a hidden name instead.
    e.descritor = ::openat(e.pasta, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (e.descritor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        e.nomeTemporario = criarComNomeTemporario([&e](const char *nome) {
            return e.registro.criar(e.pasta, nome, false, [&] {
                e.descritor = ::openat(e.pasta, nome, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                return e.descritor >= 0;
            });
        });
    }
    if (e.descritor < 0) {
        const int numero = errno;
        ::close(e.pasta);
        e.pasta = -1;
        throw Erro(QStringLiteral("Não é possível gravar na pasta \"%1\". Nada foi gravado.\nMotivo: %2")
                       .arg(pastaExibida, motivoDoSistema(numero)));
    }
    // A temporary file is private to its owner; the finished file gets what a newly created
    // file would get, or keeps the permissions of the file it replaces.
    if (existe) {
        e.modo = existente.st_mode & 07777;
    } else {
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        e.modo = 0666 & ~mascara;
    }
    e.dispositivo = std::make_unique<ArquivoPorDescritor>(e.descritor);
    e.dispositivo->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

GravacaoSegura::~GravacaoSegura() {
    Estado &e = *estado_;
    e.dispositivo.reset();
    if (e.descritor >= 0)
        ::close(e.descritor);
    if (!e.concluida)
        e.registro.remover();
    e.registro.esquecer();
    if (e.pasta >= 0)
        ::close(e.pasta);
}

QString GravacaoSegura::arquivoTemporario() const {
    if (estado_->nomeTemporario.isEmpty())
        return QStringLiteral("/proc/self/fd/%1").arg(estado_->descritor);
    return QStringLiteral("/proc/self/fd/%1/%2").arg(estado_->pasta).arg(QString::fromLatin1(estado_->nomeTemporario));
}

QIODevice &GravacaoSegura::dispositivo() { return *estado_->dispositivo; }

Erro GravacaoSegura::falha(const QString &motivo) const {
    return Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\". O arquivo anterior, se havia, foi mantido.\nMotivo: %2")
                    .arg(exibir(destino_), motivo));
}

Erro GravacaoSegura::falhaDoSistema(int numero) const { return falha(motivoDoSistema(numero)); }

void GravacaoSegura::verificarEscrita() const {
    if (const int numero = estado_->dispositivo->erroDoSistema())
        throw falhaDoSistema(numero);
}

void GravacaoSegura::concluir() {
    Estado &e = *estado_;
    verificarEscrita();
    // Without this a crash right after the rename could leave an empty file under the name.
    if (::fsync(e.descritor) != 0)
        throw falhaDoSistema(errno);
    ::fchmod(e.descritor, e.modo);
    if (e.nomeTemporario.isEmpty()) {
        // The nameless file gets a hidden name for the instant before it takes the user's name
        // (a name cannot be given over an existing file in one step).
        const QByteArray fonte = "/proc/self/fd/" + QByteArray::number(e.descritor);
        e.nomeTemporario = criarComNomeTemporario([&](const char *nome) {
            return e.registro.criar(e.pasta, nome, false, [&] {
                return ::linkat(AT_FDCWD, fonte.constData(), e.pasta, nome, AT_SYMLINK_FOLLOW) == 0;
            });
        });
        if (e.nomeTemporario.isEmpty())
            throw falhaDoSistema(errno);
    }
    int numero = 0;
    e.concluida = e.registro.trocar(e.pasta, {}, false, [&] {
        numero = ::renameat(e.pasta, e.nomeTemporario.constData(), e.pasta, e.nomeFinal.constData()) == 0 ? 0 : errno;
        return numero == 0;
    }, true);
    if (!e.concluida)
        throw falhaDoSistema(numero);  // the destructor removes the hidden name
}
