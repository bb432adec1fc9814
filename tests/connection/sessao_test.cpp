#include "connection/UConexao.h"

#include "tests/fixtures/BancoTemporario.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kFalhaConexao = QStringLiteral("Ocorreu um erro ao ao tentar comunicar com o banco de dados.\rMotivo: ");
const QString kFalhaConfiguracao = QStringLiteral("Não foi possível conectar ao banco de dados. \r");

// Each test starts with no database environment and an empty program folder.
class Sessao : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *v : kVar) {
            salvo_.push_back(qgetenv(v));
            qunsetenv(v);
        }
        banco_.inserirReferencias();
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            qputenv(kVar[i], salvo_[i]);
    }
    void apontarAmbientePara(const QString &caminho)
    {
        qputenv("CAMINHOBANCOVOSTREN", caminho.toUtf8());
        qputenv("USUARIOBANCOVOSTREN", "SYSDBA");
        qputenv("SENHABANCOVOSTREN", "qualquer");
    }
    void gravar(const QString &nome, const QByteArray &conteudo)
    {
        QFile f(QDir(programa_.path()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    AmbienteConfiguracao ambiente() const
    {
        return {programa_.path(), QDir(programa_.path()).filePath("sem-aliases.ini")};
    }
    static int contarFiliais(firebird::Conexao *conexao)
    {
        firebird::Consulta q(QStringLiteral("select codempresa from filiais"));
        q.setConexao(conexao);
        return static_cast<int>(firebird::lerTudo(q).valores.size());
    }
    QString mensagemDe(TConexao &sessao)
    {
        try {
            sessao.GetConexao();
        } catch (const Erro &e) {
            return e.mensagem();
        }
        return QStringLiteral("(sem erro)");
    }

    static constexpr const char *kVar[3] = {"CAMINHOBANCOVOSTREN", "USUARIOBANCOVOSTREN", "SENHABANCOVOSTREN"};
    std::vector<QByteArray> salvo_;
    fixtures::BancoTemporario banco_;
    QTemporaryDir programa_;
};

TEST_F(Sessao, UmaConexaoReabertaQuandoFechada)
{
    apontarAmbientePara(banco_.caminho());
    TConexao sessao(ambiente());
    firebird::Conexao *primeira = sessao.GetConexao();
    ASSERT_TRUE(primeira->conectada());
    EXPECT_EQ(sessao.GetConexao(), primeira);
    EXPECT_EQ(contarFiliais(primeira), 3);

    // Later settings changes do not matter while the connection lives.
    apontarAmbientePara(QStringLiteral("/nao/existe.fdb"));
    primeira->fechar();
    ASSERT_FALSE(primeira->conectada());
    firebird::Conexao *reaberta = sessao.GetConexao();
    EXPECT_EQ(reaberta, primeira);
    EXPECT_TRUE(reaberta->conectada());
    EXPECT_EQ(contarFiliais(reaberta), 3);
    EXPECT_EQ(reaberta->parametros().banco, banco_.caminho());
}

TEST_F(Sessao, FalhaNaoGuardaNadaEANovaTentativaLeTudoDeNovo)
{
    TConexao sessao(ambiente());

    // No source at all: the settings fail.
    EXPECT_TRUE(mensagemDe(sessao).startsWith(kFalhaConfiguracao + "O alias \"VOSTREN\" não existe"));

    // A path where there is no database: the opening fails with the engine's reason.
    const QString ausente = QDir(programa_.path()).filePath("nao-existe.fdb");
    apontarAmbientePara(ausente);
    const QString semBanco = mensagemDe(sessao);
    EXPECT_TRUE(semBanco.startsWith(kFalhaConexao)) << semBanco.toStdString();
    EXPECT_GT(semBanco.size(), kFalhaConexao.size());
    EXPECT_FALSE(QFile::exists(ausente));  // a read-only tool never creates the database

    // A file that is not a database.
    gravar("texto.fdb", "isto não é um banco de dados\n");
    apontarAmbientePara(QDir(programa_.path()).filePath("texto.fdb"));
    EXPECT_TRUE(mensagemDe(sessao).startsWith(kFalhaConexao));

    // Once the settings are right, the same session connects.
    apontarAmbientePara(banco_.caminho());
    ASSERT_EQ(mensagemDe(sessao), "(sem erro)");
    EXPECT_EQ(contarFiliais(sessao.GetConexao()), 3);
}

TEST_F(Sessao, CredenciaisVaziasFicamDeFora)
{
    // "Caminho.ini" with only the path leaves user and password empty; the embedded engine
    // accepts the attempt without them.
    gravar("Caminho.ini", "[DATABASENF]\r\nCaminho=" + banco_.caminho().toUtf8() + "\r\n");
    TConexao sessao(ambiente());
    ASSERT_EQ(mensagemDe(sessao), "(sem erro)");
    EXPECT_EQ(sessao.usuario(), "");
    EXPECT_EQ(sessao.GetConexao()->parametros().usuario, "");
    EXPECT_EQ(sessao.GetConexao()->parametros().senha, "");
    EXPECT_TRUE(sessao.GetConexao()->parametros().somenteLeitura);
    EXPECT_EQ(sessao.GetConexao()->parametros().conjuntoCaracteres, "WIN1252");
}

}  // namespace

// The database's own failures, as a user meets them: a Portuguese explanation first, the
// engine's text kept after "Detalhe:".
class MotivoDoBanco : public Sessao {
protected:
    // A small database of our own, made by the demo generator, that no other connection holds.
    QString bancoDemo(const QString &nome)
    {
        const QString caminho = QDir(programa_.path()).filePath(nome);
        QProcess gerador;
        gerador.start(QStringLiteral(QUELVORA_BUILD "/gerar-base-demo"), {caminho, "--produtos", "20"});
        EXPECT_TRUE(gerador.waitForFinished(60000));
        EXPECT_EQ(gerador.exitCode(), 0) << gerador.readAllStandardError().toStdString();
        return caminho;
    }
    QString motivoAoAbrir(const QString &caminho)
    {
        apontarAmbientePara(caminho);
        TConexao sessao(ambiente());
        const QString mensagem = mensagemDe(sessao);
        EXPECT_TRUE(mensagem.startsWith(kFalhaConexao)) << mensagem.toStdString();
        return mensagem.mid(kFalhaConexao.size());
    }
};

TEST_F(MotivoDoBanco, FalhasComunsExplicadasEmPortugues)
{
    gravar("texto.fdb", "isto não é um banco de dados\n");
    QByteArray lixo(64 * 1024, '\x5A');
    gravar("lixo.fdb", lixo);
    const QString protegido = bancoDemo("protegido.fdb");
    QFile::setPermissions(protegido, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    struct Caso {
        const char *nome;
        QString caminho;
        QString explicacao;  // the start of the reason
        const char *detalhe; // a piece of the engine's text that must follow
    } casos[] = {
        {"arquivo que não existe", QDir(programa_.path()).filePath("nao-existe.fdb"),
         "O arquivo do banco de dados \"" + QDir(programa_.path()).filePath("nao-existe.fdb") + "\" não existe.",
         "No such file or directory"},
        {"texto curto", QDir(programa_.path()).filePath("texto.fdb"), "O arquivo \"" + QDir(programa_.path()).filePath("texto.fdb") +
         "\" não é um banco de dados Firebird válido", "operation for file"},
        {"arquivo grande que não é banco", QDir(programa_.path()).filePath("lixo.fdb"),
         "O arquivo \"" + QDir(programa_.path()).filePath("lixo.fdb") + "\" não é um banco de dados Firebird válido",
         "not a valid database"},
        {"cópia protegida contra escrita: o conselho do gfix", protegido,
         "Sem permissão de escrita no arquivo do banco de dados \"" + protegido + "\".", "no permission for read-write"},
        {"servidor que não atende", "127.0.0.1/1:/dados/erp.fdb", "O servidor do banco de dados não respondeu.",
         "Unable to complete network request"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString motivo = motivoAoAbrir(c.caminho);
        EXPECT_TRUE(motivo.startsWith(c.explicacao)) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains("\rDetalhe: ")) << motivo.toStdString();
        EXPECT_TRUE(motivo.section("\rDetalhe: ", 1).contains(c.detalhe)) << motivo.toStdString();
    }
    EXPECT_TRUE(motivoAoAbrir(protegido).contains("gfix -mode read_only " + protegido));
}

TEST_F(MotivoDoBanco, CopiaMarcadaSomenteLeituraAbreProtegida)
{
    // What the message advises works: marked read-only by gfix, a write-protected copy opens.
    const QString copia = bancoDemo("somente-leitura.fdb");
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {"-mode", "read_only", "-user", "SYSDBA", copia});
    ASSERT_TRUE(gfix.waitForFinished(30000));
    ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAllStandardError().toStdString();
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    apontarAmbientePara(copia);
    TConexao sessao(ambiente());
    ASSERT_EQ(mensagemDe(sessao), "(sem erro)");
    EXPECT_GT(contarFiliais(sessao.GetConexao()), 0);
}

TEST_F(MotivoDoBanco, BancoEmUsoDizPorQuem)
{
    // Another program of this machine holds the file with the embedded engine, which keeps it
    // to one process: the message says so and names the program.
    const QString caminho = bancoDemo("em-uso.fdb");
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {"-q", "-u", "SYSDBA", caminho});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("select count(*) from rdb$database;\n");
    ASSERT_TRUE(isql.waitForReadyRead(30000)) << isql.readAllStandardError().toStdString();

    const QString motivo = motivoAoAbrir(caminho);
    EXPECT_TRUE(motivo.startsWith("O banco de dados \"" + caminho + "\" está em uso por outro programa")) << motivo.toStdString();
    EXPECT_TRUE(motivo.contains(QStringLiteral("(isql-fb, processo %1)").arg(isql.processId()))) << motivo.toStdString();

    isql.write("quit;\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(30000));
    apontarAmbientePara(caminho);
    TConexao depois(ambiente());
    EXPECT_EQ(mensagemDe(depois), "(sem erro)");
}
