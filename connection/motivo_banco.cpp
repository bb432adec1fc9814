#include "connection/motivo_banco.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace {

struct Motivo {
    // Every piece must occur in the engine's text (it is assembled from fixed message texts,
    // so matching pieces of them is stable across its versions and locales).
    std::array<const char *, 2> pedacos;
    const char *explicacao;  // %1: the database path
};

// Order matters where texts overlap: "open" of a missing file before the generic I/O case.
constexpr Motivo kMotivos[] = {
    {{"operation for file", "No such file or directory"},
     "O arquivo do banco de dados \"%1\" não existe. Confira o caminho configurado."},
    {{"operation for file", "Permission denied"},
     "Sem permissão para abrir o arquivo do banco de dados \"%1\". Peça ao administrador acesso de leitura e escrita "
     "ao arquivo e à sua pasta."},
    {{"no permission for read-write access", nullptr},
     "Sem permissão de escrita no arquivo do banco de dados \"%1\". O Firebird grava no cabeçalho do arquivo a cada "
     "conexão, mesmo para só ler; para usar uma cópia protegida contra escrita, marque-a antes como somente leitura "
     "com \"gfix -mode read_only %1\"."},
    {{"is not a valid database", nullptr},
     "O arquivo \"%1\" não é um banco de dados Firebird válido (ou está danificado)."},
    {{"\"read\" operation for file", "File size is less than expected"},
     "O arquivo \"%1\" não é um banco de dados Firebird válido (ou está danificado)."},
    {{"unsupported on-disk structure", nullptr},
     "O banco de dados \"%1\" é de uma versão do Firebird que este programa não abre."},
    {{"user name and password are not defined", nullptr},
     "Usuário ou senha do banco de dados incorretos. Confira as credenciais configuradas."},
    {{"Unable to complete network request to host", nullptr},
     "O servidor do banco de dados não respondeu. Confira o nome do servidor e a porta em \"%1\" e se o Firebird "
     "está em execução nele."},
    {{"Database already opened with engine instance", nullptr},
     "O banco de dados \"%1\" está em uso por outro programa neste computador, que o abriu com exclusividade%2. "
     "Feche-o e tente de novo, ou acesse o banco por um servidor Firebird (servidor:caminho), que atende vários "
     "programas ao mesmo tempo."},
    {{"lock time-out on wait transaction", nullptr},
     "O banco de dados \"%1\" está bloqueado por outro programa. Tente de novo em instantes."},
    {{"shutdown", "database"},
     "O banco de dados \"%1\" está desligado (em manutenção) e não aceita conexões."},
};

// The programs of this machine that hold the file open, as " (programa PID, ...)", or nothing
// when none can be seen (another user's processes are hidden from us).
QString quemUsa(const QString &caminho)
{
    const QString alvo = QFileInfo(caminho).canonicalFilePath();
    if (alvo.isEmpty())
        return {};
    QStringList usuarios;
    const QString eu = QString::number(QCoreApplication::applicationPid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == eu || pid.toLongLong() <= 0)
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() != alvo)
                continue;
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            const QString nome = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                                                 : QStringLiteral("?");
            usuarios.append(QStringLiteral("%1, processo %2").arg(nome, pid));
            break;
        }
    }
    if (usuarios.isEmpty())
        return {};
    return QStringLiteral(" (%1)").arg(usuarios.join(QStringLiteral("; ")));
}

bool contem(const QString &texto, const char *pedaco)
{
    return !pedaco || texto.contains(QLatin1String(pedaco), Qt::CaseInsensitive);
}

// Failures met after connecting. %1: what the engine's text names (a table, a column), when
// the pattern captures it.
struct MotivoDepois {
    const char *padrao;  // a regular expression over the engine's text, without regard to case
    const char *explicacao;
};

// A damaged database shows itself in many ways, depending on what was hit; all say the same to
// the user.
const QString Danificado = QStringLiteral(
    "O banco de dados está danificado: o Firebird encontrou dados inconsistentes ao lê-lo. Use uma cópia de "
    "segurança íntegra, ou peça ao administrador que valide e repare o banco (gfix -validate).");

constexpr MotivoDepois kMotivosDepois[] = {
    {"no permission for \\w+ access to (?:TABLE|VIEW) \"?([^\"\\s]+)",
     "O usuário do banco de dados não tem permissão para ler a tabela %1. Peça ao administrador do banco permissão "
     "de leitura (SELECT) nessa tabela para o usuário configurado."},
    {"no permission for \\w+ access to (?:COLUMN )?\"?([^\"\\s]+)",
     "O usuário do banco de dados não tem permissão para ler %1. Peça ao administrador do banco permissão de leitura "
     "(SELECT) para o usuário configurado."},
    {"Table unknown\\s*-?\\s*([^\\s]+)",
     "A tabela %1 não existe no banco de dados: ele pode ser de outra versão do sistema, ou não ser o banco do "
     "sistema. Confira o caminho configurado."},
    {"Column unknown\\s*-?\\s*([^\\s]+)",
     "A coluna %1 não existe no banco de dados: ele pode ser de outra versão do sistema. Confira o caminho "
     "configurado."},
};

const char *const kDanificado[] = {
    "internal Firebird consistency check", "database file appears corrupt", "wrong page type",
    "is of wrong type", "checksum error", "BLOB not found", "File size is less than expected",
    "decompression overran buffer",
};

}  // namespace

QString explicarFalhaDoBanco(const QString &mensagem)
{
    if (mensagem.contains(QLatin1String("\rDetalhe: ")))
        return mensagem;
    const qsizetype motivo = mensagem.indexOf(QLatin1String("Motivo: "));
    const qsizetype inicio = motivo < 0 ? 0 : motivo + 8;
    const QString banco = mensagem.mid(inicio);
    QString explicacao;
    for (const char *pedaco : kDanificado)
        if (banco.contains(QLatin1String(pedaco), Qt::CaseInsensitive))
            explicacao = Danificado;
    for (const MotivoDepois &m : kMotivosDepois) {
        if (!explicacao.isEmpty())
            break;
        const QRegularExpression padrao(QString::fromUtf8(m.padrao), QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch achado = padrao.match(banco); achado.hasMatch())
            explicacao = QString::fromUtf8(m.explicacao).arg(achado.captured(1).toUpper());
    }
    if (explicacao.isEmpty())
        return mensagem;
    return mensagem.left(inicio) + explicacao + QStringLiteral("\rDetalhe: ") + banco;
}

QString explicarFalhaAoAbrir(const QString &caminho, const QString &motivoBanco)
{
    // A local path that names something else than a file: the engine's complaint about reading
    // it ("Is a directory", "Invalid argument") does not say so.
    const QFileInfo local(caminho);
    if (local.exists() && !local.isFile())
        return QStringLiteral("O caminho \"%1\" é de %2, não de um arquivo de banco de dados. Confira o caminho "
                              "configurado.\rDetalhe: ")
                   .arg(caminho, local.isDir() ? QStringLiteral("uma pasta")
                                               : QStringLiteral("um dispositivo, um FIFO ou um soquete"))
               + motivoBanco;
    for (const Motivo &m : kMotivos) {
        if (contem(motivoBanco, m.pedacos[0]) && contem(motivoBanco, m.pedacos[1]))
        {
            const QString modelo = QString::fromUtf8(m.explicacao);
            const QString explicacao = modelo.contains(QLatin1String("%2")) ? modelo.arg(caminho, quemUsa(caminho))
                                                                            : modelo.arg(caminho);
            return explicacao + QStringLiteral("\rDetalhe: ") + motivoBanco;
        }
    }
    return motivoBanco;
}
