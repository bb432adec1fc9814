#include "platform/ini/Ini.h"

#include "platform/ini/Win1252.h"
#include "platform/arquivos/leitura_entrada.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace ini {
namespace {

QString decodificar(QByteArray bytes)
{
    // Notepad on Windows saves "Unicode" files as UTF-16 with a byte-order mark.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8(bytes);
    if (!utf8.hasError())
        return texto;
    return deWin1252(bytes);
}

QStringList separarLinhas(const QString &texto)
{
    QStringList linhas;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        if (c != u'\n' && c != u'\r')
            continue;
        linhas.append(texto.mid(inicio, i - inicio));
        if (c == u'\r' && i + 1 < n && texto[i + 1] == u'\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < n)
        linhas.append(texto.mid(inicio));
    return linhas;
}

// What the platform's INI reading hands back: the value without the blanks around it and
// without one pair of double quotes that enclose it (the way to keep blanks in a value).
QString valorComoLido(const QString &bruto)
{
    QString valor = bruto.trimmed();
    if (valor.size() >= 2 && valor.startsWith(u'"') && valor.endsWith(u'"'))
        valor = valor.mid(1, valor.size() - 2);
    return valor;
}

}  // namespace

QString lerTexto(const QString &caminho)
{
    // The ERP's settings files hold a few lines; a megabyte is far beyond any of them and keeps
    // a wrong file (a database, a device) from filling memory.
    constexpr qint64 LimiteConfiguracao = 1024 * 1024;
    return decodificar(entrada::lerArquivo(caminho, LimiteConfiguracao, QStringLiteral("um arquivo de configuração")));
}

ArquivoIni ArquivoIni::ler(const QString &caminho)
{
    return deTexto(lerTexto(caminho));
}

ArquivoIni ArquivoIni::deTexto(const QString &texto)
{
    ArquivoIni ini;
    Secao *atual = nullptr;
    for (const QString &linha : separarLinhas(texto)) {
        const QString aparada = linha.trimmed();
        if (aparada.isEmpty() || aparada.startsWith(u';'))
            continue;
        if (aparada.startsWith(u'[')) {
            const qsizetype fim = aparada.indexOf(u']');
            if (fim > 0) {
                ini.secoes_.push_back({aparada.mid(1, fim - 1).trimmed(), {}});
                atual = &ini.secoes_.back();
                continue;
            }
        }
        // Lines before the first section header belong to no section and are never read.
        if (atual)
            atual->linhas.append(linha);
    }
    return ini;
}

const ArquivoIni::Secao *ArquivoIni::secao(const QString &nome) const
{
    // The first section of a name wins, as with the ERP's own reader.
    for (const Secao &s : secoes_)
        if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool ArquivoIni::temSecao(const QString &nome) const
{
    return secao(nome) != nullptr;
}

QString ArquivoIni::valor(const QString &nomeSecao, const QString &chave) const
{
    const Secao *s = secao(nomeSecao);
    if (!s)
        return {};
    for (const QString &linha : s->linhas) {
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0)
            continue;
        if (linha.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0)
            return valorComoLido(linha.mid(igual + 1));
    }
    return {};
}

QStringList ArquivoIni::linhas(const QString &nomeSecao) const
{
    const Secao *s = secao(nomeSecao);
    return s ? s->linhas : QStringList{};
}

QString lerPrimeiraLinha(const QString &caminho)
{
    const QString texto = lerTexto(caminho);
    const qsizetype fim = texto.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return fim < 0 ? texto : texto.left(fim);
}

}  // namespace ini
