/*
 * Decides the database path, user and password from several sources in turn: environment
 * variables; then Caminho.ini, Caminho.Dir or the alias; then Vostren.ini; then
 * VostrenCheckout.ini. Each later source overwrites what the earlier ones set. Files are looked up
 * in the program's folder without regard to case. Encrypted user and password are decrypted as
 * they are read. Every failure reaches the caller with the same connection prefix, while the
 * output may already hold the values found before the failure.
 */
#include "connection/configuracao.h"

#include "connection/UCriptografiaUtil.h"
#include "connection/aliases.h"
#include "platform/erro/Erro.h"
#include "platform/ini/Ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// Blanks and control characters, as the ERP trims them (every code up to the space).
QString aparar(const QString &texto)
{
    // Every character up to U+0020 counts as blank, so "\t C:\db\r\n" becomes "C:\db".
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto[inicio].unicode() <= u' ')
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

bool emBranco(const QString &texto)
{
    return aparar(texto).isEmpty();
}

void lerAmbiente(ConfiguracaoConexao &saida)
{
    const QString caminho = aparar(qEnvironmentVariable("CAMINHOBANCOVOSTREN"));
    const QString usuario = aparar(qEnvironmentVariable("USUARIOBANCOVOSTREN"));
    const QString senha = aparar(qEnvironmentVariable("SENHABANCOVOSTREN"));
    // The environment is used only when all three values are given; a partial set leaves the
    // output empty.
    if (caminho.isEmpty() || usuario.isEmpty() || senha.isEmpty())
        return;
    saida = {caminho, usuario, senha};
}

// Where the path came from, so that an empty one can be blamed on the file and key that gave it
// instead of surfacing as the database engine's "open" error for the file "".
struct OrigemCaminho {
    QString arquivo;
    QStringList secoes;  // the sections looked at, in order; none for a plain text file
};

QString mensagemSemCaminho(const OrigemCaminho &origem)
{
    if (origem.secoes.isEmpty())
        return QStringLiteral("A primeira linha do arquivo \"%1\" está vazia: ela deve trazer o caminho do banco de "
                              "dados.")
            .arg(origem.arquivo);
    // With both sections read, the list reads "na seção [DATABASENF] nem na seção
    // [DATABASEESTOQUE]".
    QStringList secoes;
    for (const QString &secao : origem.secoes)
        secoes.append(QStringLiteral("na seção [%1]").arg(secao));
    return QStringLiteral("O arquivo \"%1\" não informa o caminho do banco de dados: a chave \"Caminho\" está vazia "
                          "ou não existe %2.")
        .arg(origem.arquivo, secoes.join(QStringLiteral(" nem ")));
}

void lerCaminhoIni(const QString &arquivo, const TCriptografia &cripto, ConfiguracaoConexao &saida,
                   OrigemCaminho &origem)
{
    const ini::ArquivoIni caminhoIni = ini::ArquivoIni::ler(arquivo);
    auto lerSecao = [&](const QString &secao) {
        saida.caminho = caminhoIni.valor(secao, QStringLiteral("Caminho"));
        saida.usuario = caminhoIni.valor(secao, QStringLiteral("Usuario"));
        saida.senha = caminhoIni.valor(secao, QStringLiteral("Senha"));
        origem.arquivo = arquivo;
        origem.secoes.append(secao);
    };
    lerSecao(QStringLiteral("DATABASENF"));
    // The fallback section is read only when the first gave no value at all (an empty text, not a
    // blank one); origem then names both sections.
    if (saida.caminho.isEmpty() && saida.usuario.isEmpty() && saida.senha.isEmpty())
        lerSecao(QStringLiteral("DATABASEESTOQUE"));
    // Only user and password are decrypted from this file; the path is taken as written.
    if (!emBranco(saida.usuario))
        saida.usuario = cripto.Decriptografar(saida.usuario);
    if (!emBranco(saida.senha))
        saida.senha = cripto.Decriptografar(saida.senha);
}

void lerAlias(const AmbienteConfiguracao &ambiente, ConfiguracaoConexao &saida)
{
    const QString primeira = parametrosAlias(QString::fromUtf16(ALIAS_BANCO), ambiente.arquivoAliases).first();
    // Only the first parameter of the alias counts: "a=b=c" gives "b=c", a text without "=" is
    // taken whole, and the result is cut to 255 characters.
    const qsizetype igual = primeira.indexOf(u'=');
    saida.caminho = (igual < 0 ? primeira : primeira.mid(igual + 1)).left(255);
    saida.usuario = QString::fromUtf16(USUARIO_PADRAO);
    saida.senha = QString::fromUtf16(SENHA_PADRAO);
}

void lerVostrenIni(const QString &arquivo, const TCriptografia &cripto, ConfiguracaoConexao &saida)
{
    const ini::ArquivoIni vostren = ini::ArquivoIni::ler(arquivo);
    // This file never sets the path; it always replaces user and password, with the defaults when
    // they are blank.
    saida.usuario = vostren.valor(QStringLiteral("Conexao"), QStringLiteral("Usuario"));
    saida.senha = vostren.valor(QStringLiteral("Conexao"), QStringLiteral("Senha"));
    saida.usuario = emBranco(saida.usuario) ? QString::fromUtf16(USUARIO_PADRAO) : cripto.Decriptografar(saida.usuario);
    saida.senha = emBranco(saida.senha) ? QString::fromUtf16(SENHA_PADRAO) : cripto.Decriptografar(saida.senha);
}

void lerCheckoutIni(const QString &arquivo, const TCriptografia &cripto, ConfiguracaoConexao &saida,
                    OrigemCaminho &origem)
{
    const ini::ArquivoIni checkout = ini::ArquivoIni::ler(arquivo);
    saida.caminho = checkout.valor(QStringLiteral("CONEXAO"), QStringLiteral("Caminho"));
    saida.usuario = checkout.valor(QStringLiteral("CONEXAO"), QStringLiteral("Usuario"));
    saida.senha = checkout.valor(QStringLiteral("CONEXAO"), QStringLiteral("Senha"));
    // The checkout file replaces all three values and becomes the only origin of the path, even of
    // an empty one.
    origem = {arquivo, {QStringLiteral("CONEXAO")}};
    if (emBranco(saida.usuario))
        saida.usuario = QString::fromUtf16(USUARIO_PADRAO);
    if (emBranco(saida.senha)) {
        saida.senha = QString::fromUtf16(SENHA_PADRAO);
        return;
    }
    try {
        // The decoder gets a third of the stored length, 4 for a 12-character text; its error is
        // rewrapped to name the file, section and key.
        saida.senha = cripto.DecodificarCheckout(saida.senha, static_cast<std::uint16_t>(saida.senha.size() / 3));
    } catch (const Erro &e) {
        throw Erro(QStringLiteral("A senha do arquivo \"%1\" (chave \"Senha\" da seção [CONEXAO]) não é válida: %2.")
                       .arg(arquivo, e.mensagem()));
    }
}

void resolver(const AmbienteConfiguracao &ambiente, ConfiguracaoConexao &saida)
{
    // The output is cleared first, so nothing from a previous resolution survives.
    saida = {};
    lerAmbiente(saida);
    OrigemCaminho origem;

    const QString pasta = ambiente.pastaPrograma.isEmpty() ? QCoreApplication::applicationDirPath()
                                                           : ambiente.pastaPrograma;
    const TCriptografia cripto;
    // Located before the branches because it decides below whether a failing alias may be ignored.
    const QString checkout = localizarArquivo(pasta, QStringLiteral("VostrenCheckout.ini"));

    // Caminho.ini and Caminho.Dir take precedence over environment values; the alias is tried only
    // when neither file exists and the environment gave nothing.
    if (const QString caminhoIni = localizarArquivo(pasta, QStringLiteral("Caminho.ini")); !caminhoIni.isEmpty()) {
        lerCaminhoIni(caminhoIni, cripto, saida, origem);
    } else if (const QString caminhoDir = localizarArquivo(pasta, QStringLiteral("Caminho.Dir"));
               !caminhoDir.isEmpty()) {
        saida.caminho = ini::lerPrimeiraLinha(caminhoDir);
        saida.usuario = QString::fromUtf16(USUARIO_PADRAO);
        saida.senha = QString::fromUtf16(SENHA_PADRAO);
        origem = {caminhoDir, {}};
    } else if (saida.caminho.isEmpty() && saida.usuario.isEmpty() && saida.senha.isEmpty()) {
        // The checkout file gives path, user and password by itself: a machine that has only
        // that file needs no alias, and a missing one must not stop it.
        try {
            lerAlias(ambiente, saida);
        } catch (const Erro &) {
            if (checkout.isEmpty())
                throw;
        }
    }

    if (const QString vostren = localizarArquivo(pasta, QStringLiteral("Vostren.ini")); !vostren.isEmpty())
        lerVostrenIni(vostren, cripto, saida);
    if (!checkout.isEmpty())
        lerCheckoutIni(checkout, cripto, saida, origem);

    // A blank path is reported only when a file supplied it, naming that file and its sections; a
    // blank path from the alias passes on to the engine.
    if (emBranco(saida.caminho) && !origem.arquivo.isEmpty())
        throw Erro(mensagemSemCaminho(origem));
    // The database engine would read the path only up to the NUL and open another file.
    if (saida.caminho.contains(QChar(u'\0')))
        throw Erro(QStringLiteral("O caminho do banco de dados %1 contém um caractere nulo (NUL), que nenhum caminho "
                                  "pode ter. Corrija o arquivo.")
                       .arg(origem.arquivo.isEmpty() ? QStringLiteral("do alias \"%1\"").arg(QString::fromUtf16(ALIAS_BANCO))
                                                     : QStringLiteral("do arquivo \"%1\"").arg(origem.arquivo)));
}

}  // namespace

QString localizarArquivo(const QString &pasta, const QString &nome)
{
    const QDir dir(pasta);
    // The exact name is tried first. Otherwise the folder's entries matching the name are scanned
    // for one equal to it ignoring case, so "caminho.INI" is found as well. An empty text means
    // there is no such entry.
    if (QFileInfo::exists(dir.filePath(nome)))
        return dir.filePath(nome);
    const QStringList parecidos = dir.entryList({nome}, QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &achado : parecidos)
        if (achado.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(achado);
    return {};
}

void resolverConfiguracao(const AmbienteConfiguracao &ambiente, ConfiguracaoConexao &saida)
{
    try {
        resolver(ambiente, saida);
    } catch (const Erro &e) {
        // The prefix is added once here, for every failure of the resolution.
        throw Erro(QStringLiteral("Não foi possível conectar ao banco de dados. \r") + e.mensagem());
    }
}
