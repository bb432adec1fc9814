/*
 * Tests the order in which the connection object takes the database path, user and password from
 * its sources. These are three environment variables, files in the program folder and an alias
 * store. Each case writes its files into a fresh temporary folder and sets or clears the
 * environment. It then loads the configuration and expects either the three values or an Erro
 * whose message starts with a fixed prefix and the case's reason. The Precedencia fixture saves
 * the three variables before each test and writes them back afterwards. Other tests check that a
 * failure keeps what was already read, and that unusual files are refused with a reason.
 */
#include "connection/UConexao.h"

#include "codificacao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

// Values for the three variables, in kVar order. The full set pads them with blanks and a tab or
// newline, which the first case expects trimmed.
struct Ambiente {
    const char *caminho;
    const char *usuario;
    const char *senha;
};
const Ambiente kAmbienteCompleto{"  /env/base.fdb\t", " envuser ", "envpass\n"};

// When erro is empty the three expected values are checked; otherwise only the error is checked.
struct Caso {
    const char *nome;
    std::optional<Ambiente> ambiente;
    std::map<QString, QString> arquivos;  // program folder
    std::optional<QString> aliases;       // content of the alias store; none: no store
    QString caminho, usuario, senha;      // expected, or...
    QString erro = {};                    // ...the start of the reason after the fixed prefix
};

// User and password encoded the way the settings files hold them. Most cases expect them back
// decoded as gerente and the password.
const QString U = codificarPar("gerente");
const QString S = codificarPar(QString::fromUtf8("s3nhã"));
// An alias store with the section the loader looks for and a SERVER NAME entry. Its USER NAME is
// not what comes back, since the alias cases expect SYSDBA and the default password.
const QString ALIAS = QStringLiteral("[VOSTREN]\nSERVER NAME=aliashost:/dados/erp.fdb\nUSER NAME=X\n");

std::vector<Caso> casos()
{
    // 300 characters, longer than the 255 the alias path is cut to.
    const QString longa = QString(300, u'c');
    return {
        {"só o ambiente: aparado e nunca decodificado", kAmbienteCompleto, {}, std::nullopt,
         "/env/base.fdb", "envuser", "envpass"},
        {"ambiente valendo mesmo com alias e sem arquivo", Ambiente{"/env.fdb", "14", "14"}, {}, ALIAS,
         "/env.fdb", "14", "14"},
        {"ambiente incompleto é ignorado inteiro: vale o alias", Ambiente{"/env.fdb", "u", "  "}, {}, ALIAS,
         "aliashost:/dados/erp.fdb", "SYSDBA", "plovendar"},
        {"Caminho.ini sem caminho: diz o arquivo, as seções e a chave", kAmbienteCompleto,
         {{"Caminho.ini", "[DATABASENF]\nCaminho=\n"}}, std::nullopt, {}, {}, {},
         "O arquivo \"<pasta>/Caminho.ini\" não informa o caminho do banco de dados: a chave \"Caminho\" está vazia ou "
         "não existe na seção [DATABASENF] nem na seção [DATABASEESTOQUE]."},
        {"Caminho.ini sem a seção", std::nullopt, {{"Caminho.ini", "[OUTRA]\nCaminho=/x.fdb\n"}}, std::nullopt, {}, {},
         {}, "O arquivo \"<pasta>/Caminho.ini\" não informa o caminho"},
        {"Caminho.ini com brancos e aspas como o Windows lê", std::nullopt,
         {{"Caminho.ini", "[DATABASENF]\nCaminho = \"/com brancos/erp.fdb\" \nUsuario =  " + U + "\n"}}, std::nullopt,
         "/com brancos/erp.fdb", "gerente", ""},
        {"Caminho.ini sem credenciais apaga as do ambiente; Vostren.ini dá usuário e senha", kAmbienteCompleto,
         {{"Caminho.ini", "[DATABASENF]\nCaminho=/nf.fdb\n"},
          {"Vostren.ini", "[Conexao]\nUsuario=" + U + "\nSenha=" + S + "\n"}},
         std::nullopt, "/nf.fdb", "gerente", QString::fromUtf8("s3nhã")},
        {"uma chave de DATABASENF basta: DATABASEESTOQUE não é lido", std::nullopt,
         {{"Caminho.ini", "[DATABASENF]\nCaminho=/nf.fdb\n[DATABASEESTOQUE]\nCaminho=/est.fdb\nUsuario=" + U + "\n"}},
         std::nullopt, "/nf.fdb", "", ""},
        {"DATABASENF vazio: DATABASEESTOQUE decodificado", std::nullopt,
         {{"Caminho.ini", "[databasenf]\nUsuario=\n[DataBaseEstoque]\ncaminho=/est.fdb\nUSUARIO=" + U + "\nsenha=" + S + "\n"}},
         std::nullopt, "/est.fdb", "gerente", QString::fromUtf8("s3nhã")},
        {"Caminho.ini: valor em branco fica como lido", std::nullopt,
         {{"Caminho.ini", "[DATABASENF]\nCaminho=/nf.fdb\nUsuario=  \nSenha=" + S + "\n"}}, std::nullopt,
         "/nf.fdb", "", QString::fromUtf8("s3nhã")},
        {"Caminho.ini e Caminho.Dir: o Dir é ignorado", std::nullopt,
         {{"Caminho.ini", "[DATABASENF]\nCaminho=/ini.fdb\n"}, {"Caminho.Dir", "/dir.fdb\n"}}, std::nullopt,
         "/ini.fdb", "", ""},
        {"Caminho.Dir: só a primeira linha, padrões, ambiente descartado", kAmbienteCompleto,
         {{"Caminho.Dir", "srv:/primeira.fdb\r\n/segunda.fdb\r\n"}}, ALIAS, "srv:/primeira.fdb", "SYSDBA", "plovendar"},
        {"Caminho.Dir vazio", std::nullopt, {{"Caminho.Dir", ""}}, std::nullopt, {}, {}, {},
         "A primeira linha do arquivo \"<pasta>/Caminho.Dir\" está vazia: ela deve trazer o caminho do banco de dados."},
        {"Caminho.Dir com a primeira linha vazia", std::nullopt, {{"Caminho.Dir", "\n/segunda.fdb\n"}}, std::nullopt,
         {}, {}, {}, "A primeira linha do arquivo \"<pasta>/Caminho.Dir\" está vazia"},
        {"Vostren.ini com usuário em branco dá SYSDBA sobre o do Caminho.ini", std::nullopt,
         {{"Caminho.ini", "[DATABASENF]\nCaminho=/nf.fdb\nUsuario=" + U + "\nSenha=" + S + "\n"},
          {"Vostren.ini", "[CONEXAO]\nUsuario= \n"}},
         std::nullopt, "/nf.fdb", "SYSDBA", "plovendar"},
        {"Vostren.ini não toca no caminho do ambiente", kAmbienteCompleto,
         {{"Vostren.ini", "[Conexao]\nUsuario=" + U + "\n"}}, std::nullopt, "/env/base.fdb", "gerente", "plovendar"},
        {"VostrenCheckout.ini: usuário como escrito, senha em grupos de três", std::nullopt,
         {{"Caminho.ini", "[DATABASENF]\nCaminho=/nf.fdb\nUsuario=" + U + "\n"},
          {"VostrenCheckout.ini", "[conexao]\nCaminho=pdv:/caixa.fdb\nUsuario=14\nSenha=0650660\n"}},
         std::nullopt, "pdv:/caixa.fdb", "14", "BA"},
        {"VostrenCheckout.ini vence até com caminho vazio, e o diz", kAmbienteCompleto,
         {{"Vostren.ini", "[Conexao]\nUsuario=" + U + "\n"},
          {"VostrenCheckout.ini", "[CONEXAO]\nSenha=" + codificarCheckout("caixa") + "\n"}},
         std::nullopt, {}, {}, {},
         "O arquivo \"<pasta>/VostrenCheckout.ini\" não informa o caminho do banco de dados: a chave \"Caminho\" está "
         "vazia ou não existe na seção [CONEXAO]."},
        {"VostrenCheckout.ini sozinho conecta sem alias", std::nullopt,
         {{"VostrenCheckout.ini", "[CONEXAO]\nCaminho = /pdv.fdb\nUsuario = caixa\nSenha = " + codificarCheckout("cx") + "\n"}},
         std::nullopt, "/pdv.fdb", "caixa", "cx"},
        {"VostrenCheckout.ini sem a seção não esconde a falta do alias", std::nullopt,
         {{"VostrenCheckout.ini", "[OUTRA]\nCaminho=/pdv.fdb\n"}}, std::nullopt, {}, {}, {},
         "O arquivo \"<pasta>/VostrenCheckout.ini\" não informa o caminho"},
        {"nomes de arquivo sem distinção de caixa", std::nullopt, {{"caminho.INI", "[DATABASENF]\nCaminho=/min.fdb\n"}},
         std::nullopt, "/min.fdb", "", ""},
        {"alias: caminho depois do primeiro '=' cortado em 255", std::nullopt, {},
         "[vostren]\nSERVER NAME=" + longa + "=x\n", longa.left(255), "SYSDBA", "plovendar"},
        {"alias: linha sem '=' vale inteira até 255", std::nullopt, {}, "[VOSTREN]\n" + longa + "\n", longa.left(255),
         "SYSDBA", "plovendar"},
        {"sem fonte nenhuma", std::nullopt, {}, std::nullopt, {}, {}, {}, "O alias \"VOSTREN\" não existe"},
        {"alias ausente do arquivo", std::nullopt, {}, "[OUTRO]\nSERVER NAME=x\n", {}, {}, {},
         "O alias \"VOSTREN\" não existe em"},
        {"alias sem parâmetros", std::nullopt, {}, "[VOSTREN]\n\n[OUTRO]\nA=1\n", {}, {}, {},
         "O alias \"VOSTREN\" não tem parâmetros"},
        {"senha do checkout que não é número", std::nullopt,
         {{"Caminho.Dir", "/dir.fdb"}, {"VostrenCheckout.ini", "[CONEXAO]\nSenha=06A065\n"}},
         std::nullopt, {}, {}, {},
         "A senha do arquivo \"<pasta>/VostrenCheckout.ini\" (chave \"Senha\" da seção [CONEXAO]) não é válida: '06A' "
         "não é um valor inteiro válido."},
    };
}

class Precedencia : public ::testing::Test {
protected:
    // Saves the three variables before each test; TearDown puts the saved values back.
    void SetUp() override { salvo_ = {qgetenv(kVar[0]), qgetenv(kVar[1]), qgetenv(kVar[2])}; }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            qputenv(kVar[i], salvo_[i]);
    }
    // Clears all three first, so a case without an environment starts from none, and then sets all
    // three together. A blank value, as in the incomplete case, makes the whole environment
    // ignored.
    static void definirAmbiente(const std::optional<Ambiente> &a)
    {
        for (const char *v : kVar)
            qunsetenv(v);
        if (a) {
            qputenv(kVar[0], a->caminho);
            qputenv(kVar[1], a->usuario);
            qputenv(kVar[2], a->senha);
        }
    }
    // Path, user and password, in the order of Ambiente's fields.
    static constexpr const char *kVar[3] = {"CAMINHOBANCOVOSTREN", "USUARIOBANCOVOSTREN", "SENHABANCOVOSTREN"};
    std::vector<QByteArray> salvo_;
};

// An ASSERT in a void helper returns only from the helper, so the test goes on after a failed
// open.
void gravar(const QString &caminho, const QString &texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

TEST_F(Precedencia, TabelaDeFontes)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(c.nome);
        // One folder holds the program files, the other the alias store. Both are removed at the
        // end of each iteration.
        QTemporaryDir programa, config;
        for (const auto &[nome, conteudo] : c.arquivos)
            gravar(QDir(programa.path()).filePath(nome), conteudo);
        const QString aliases = QDir(config.path()).filePath("aliases.ini");
        // Without alias content the path is still passed but nothing is written there, which gives
        // the case with no store.
        if (c.aliases)
            gravar(aliases, *c.aliases);
        definirAmbiente(c.ambiente);

        // The program folder and the alias-store path reach the loader through
        // AmbienteConfiguracao.
        TConexao sessao(AmbienteConfiguracao{programa.path(), aliases});
        if (c.erro.isEmpty()) {
            // ASSERT_NO_THROW ends the whole test on a throw, so the later cases are skipped.
            ASSERT_NO_THROW(sessao.CarregarConfiguracao());
            EXPECT_EQ(sessao.caminho(), c.caminho);
            EXPECT_EQ(sessao.usuario(), c.usuario);
            EXPECT_EQ(sessao.senha(), c.senha);
        } else {
            try {
                sessao.CarregarConfiguracao();
                ADD_FAILURE() << "sem erro";
            } catch (const Erro &e) {
                // A carriage return separates the prefix from the reason. <pasta> in the expected
                // text is replaced by this iteration's folder path.
                const QString prefixo = QStringLiteral("Não foi possível conectar ao banco de dados. \r");
                QString esperado = c.erro;
                esperado.replace(QStringLiteral("<pasta>"), programa.path());
                EXPECT_TRUE(e.mensagem().startsWith(prefixo + esperado)) << e.what();
            }
        }
    }
}

// A directory named Caminho.ini exists but cannot be read as a file. The path from the
// environment, loaded before it, must survive the failure.
TEST_F(Precedencia, ArquivoIlegivelEFalhaNoMeioGuardamOQueJaFoiLido)
{
    QTemporaryDir programa;
    definirAmbiente(kAmbienteCompleto);
    QDir(programa.path()).mkdir("Caminho.ini");  // exists, but cannot be read as a file
    TConexao sessao(AmbienteConfiguracao{programa.path(), QDir(programa.path()).filePath("sem-aliases.ini")});
    try {
        sessao.CarregarConfiguracao();
        FAIL() << "sem erro";
    } catch (const Erro &e) {
        EXPECT_TRUE(e.mensagem().startsWith("Não foi possível conectar ao banco de dados. \rNão foi possível ler o arquivo"))
            << e.what();
    }
    EXPECT_EQ(sessao.caminho(), "/env/base.fdb");  // the environment had been read before the failure

    QDir(programa.path()).rmdir("Caminho.ini");
    // Second round on the same object. The checkout file's path is taken before its non-numeric
    // password throws, and the user is left at SYSDBA.
    gravar(QDir(programa.path()).filePath("VostrenCheckout.ini"), "[CONEXAO]\nCaminho=/pdv.fdb\nSenha=x65\n");
    EXPECT_THROW(sessao.CarregarConfiguracao(), Erro);
    EXPECT_EQ(sessao.caminho(), "/pdv.fdb");
    EXPECT_EQ(sessao.usuario(), "SYSDBA");
}

}  // namespace

// Settings files that are not what they claim: each is refused at once with the file's name and
// the reason, never read into memory whole, waited on, or cut short at a NUL.
TEST_F(Precedencia, ArquivosHostisRecusadosComOMotivo)
{
    struct Caso {
        const char *nome;
        const char *arquivo;
        std::function<void(const QString &caminho)> criar;
        QString motivo;  // after "Não foi possível conectar ao banco de dados. \r"
    };
    // Each factory returns the creator for one case. It captures the target or the bytes by value,
    // so the creator still holds them after the factory returns.
    const auto link = [](const char *alvo) {
        return [alvo](const QString &caminho) { ASSERT_TRUE(QFile::link(alvo, caminho)); };
    };
    const auto conteudo = [](const QByteArray &bytes) {
        return [bytes](const QString &caminho) {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
    };
    // Links to devices and a FIFO must be refused by file type, so that reading never blocks. The
    // oversized and NUL files start with valid content, so the refusal must come from their size
    // or the NUL byte.
    const Caso casos[] = {
        {"/dev/zero, que não tem fim", "Caminho.ini", link("/dev/zero"),
         "Não foi possível ler o arquivo \"<arquivo>\": não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)."},
        {"/dev/urandom", "Caminho.Dir", link("/dev/urandom"),
         "Não foi possível ler o arquivo \"<arquivo>\": não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)."},
        {"FIFO sem quem escreva", "Vostren.ini",
         [](const QString &caminho) { ASSERT_EQ(::mkfifo(QFile::encodeName(caminho).constData(), 0600), 0); },
         "Não foi possível ler o arquivo \"<arquivo>\": não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)."},
        {"maior que um arquivo de configuração pode ser", "VostrenCheckout.ini",
         conteudo(QByteArray("[CONEXAO]\nCaminho=/x.fdb\n") + QByteArray(2 * 1024 * 1024, ';')),
         "Não foi possível ler o arquivo \"<arquivo>\": tem 2 MiB, mais que os 1 MiB que um arquivo de configuração pode "
         "ter."},
        {"NUL no caminho do Caminho.Dir", "Caminho.Dir", conteudo(QByteArray("/dados/erp.fdb\0/outro.fdb\n", 26)),
         "O caminho do banco de dados do arquivo \"<arquivo>\" contém um caractere nulo (NUL), que nenhum caminho pode "
         "ter. Corrija o arquivo."},
        {"NUL no caminho do Caminho.ini", "Caminho.ini", conteudo(QByteArray("[DATABASENF]\nCaminho=/a.fdb\0b\n", 30)),
         "O caminho do banco de dados do arquivo \"<arquivo>\" contém um caractere nulo (NUL)"},
    };
    // The NUL cases pass explicit lengths to QByteArray, so the bytes after the NUL are written
    // too. The full environment is set every time, so the refusal must come from the file even
    // though a path is already known.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir programa;
        definirAmbiente(kAmbienteCompleto);
        const QString arquivo = QDir(programa.path()).filePath(QString::fromLatin1(c.arquivo));
        c.criar(arquivo);
        TConexao sessao(AmbienteConfiguracao{programa.path(), QDir(programa.path()).filePath("sem-aliases.ini")});
        try {
            sessao.CarregarConfiguracao();
            ADD_FAILURE() << "sem erro";
        } catch (const Erro &e) {
            QString esperado = QStringLiteral("Não foi possível conectar ao banco de dados. \r") + c.motivo;
            esperado.replace(QStringLiteral("<arquivo>"), arquivo);
            // <arquivo> becomes the full path, so the message must name the very file that was
            // created.
            EXPECT_TRUE(e.mensagem().startsWith(esperado)) << e.what();
        }
    }
}
