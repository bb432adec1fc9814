// Long batch commands: their progress on a terminal (and nothing elsewhere), and signals.
// Ctrl+C, SIGTERM and SIGHUP stop a batch command at once, leave no temporary file and no
// half-made output, keep an earlier output whole and exit 128 + the signal; the window closes on
// SIGTERM. Each command is stopped at a known step (the test hook of app/progresso.cpp pauses
// it there until the signal arrives).
#include "tests/app/execucao_lote.h"
#include "tests/fixtures/arquivos.h"

#include <QDir>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/types.h>

namespace {

using lote::executar;
using lote::Resultado;

class ComandoLongo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pasta_ = new QTemporaryDir;
        banco_ = QDir(pasta_->path()).filePath("demo.fdb");
        // More than a thousand listing rows, so the reading shows progress.
        QProcess gerar;
        gerar.start(QStringLiteral(QUELVORA_BUILD "/gerar-base-demo"), {banco_, "--produtos", "4000"});
        ASSERT_TRUE(gerar.waitForFinished(120000));
        ASSERT_EQ(gerar.exitCode(), 0) << gerar.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete pasta_;
        pasta_ = nullptr;
    }

    // Runs the command, waits until it pauses at the step named etapa, sends the signal.
    // ambienteExtra: more of the environment (a slow clean-up, a temporary folder of its own).
    static Resultado interromper(const QStringList &argumentos, const QString &etapa, int sinal, const QString &banco,
                                 const std::function<void(QProcessEnvironment &)> &ambienteExtra = {})
    {
        QTemporaryDir marcas;
        const QString marca = QDir(marcas.path()).filePath("pausado");
        lote::Ajustes ajustes;
        ajustes.ambiente = [&](QProcessEnvironment &ambiente) {
            ambiente.insert("QUELVORA_PAUSA_ETAPA", etapa);
            ambiente.insert("QUELVORA_PAUSA_MARCA", marca);
            if (ambienteExtra)
                ambienteExtra(ambiente);
        };
        ajustes.durante = [&](QProcess &processo) {
            QElapsedTimer espera;
            espera.start();
            while (!QFileInfo::exists(marca) && processo.state() != QProcess::NotRunning && espera.elapsed() < 60000)
                QThread::msleep(10);
            ASSERT_TRUE(QFileInfo::exists(marca)) << "não parou em " << etapa.toStdString();
            ::kill(pid_t(processo.processId()), sinal);
        };
        return executar(argumentos, banco, ajustes);
    }

    static QTemporaryDir *pasta_;
    static QString banco_;
};

QTemporaryDir *ComandoLongo::pasta_ = nullptr;
QString ComandoLongo::banco_;

TEST_F(ComandoLongo, ParaNoPassoCertoSemDeixarRestos)
{
    QTemporaryDir saida;
    const QDir pasta(saida.path());
    // Earlier outputs of the same names, which a stopped run must leave as they were.
    fixtures::escreverEm(pasta.filePath("p.xlsx"), "planilha anterior");
    fixtures::escreverEm(pasta.filePath("r.pdf"), "PDF anterior");
    struct Caso {
        QStringList argumentos;
        const char *etapa;
        int sinal;
        const char *mensagem;
    } casos[] = {
        {{"--listagem"}, "Lendo o banco de dados", SIGINT, "Interrompido (SIGINT).\n"},
        {{"--planilha", pasta.filePath("p.xlsx")}, "Lendo o banco de dados", SIGTERM, "Interrompido (SIGTERM).\n"},
        {{"--relatorio-preparado", pasta.filePath("r.fp3")}, "Preparando o relatório", SIGHUP, "Interrompido (SIGHUP).\n"},
        {{"--pdf", pasta.filePath("r.pdf")}, "Exportando as páginas", SIGTERM, "Interrompido (SIGTERM).\n"},
        {{"--png", pasta.filePath("png")}, "Gravando as páginas", SIGINT, "Interrompido (SIGINT).\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumentos.first().toStdString());
        const Resultado r = interromper(c.argumentos, QString::fromUtf8(c.etapa), c.sinal, banco_);
        EXPECT_EQ(r.status, 128 + c.sinal);
        EXPECT_EQ(r.erro, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.saida, "");
        EXPECT_EQ(fixtures::conteudoDe(pasta.filePath("p.xlsx")), "planilha anterior");
        EXPECT_EQ(fixtures::conteudoDe(pasta.filePath("r.pdf")), "PDF anterior");
    }
    // No temporary file, no prepared report of a stopped run, and nothing of the stopped --png:
    // its pages take the folder's place only once all are written.
    EXPECT_EQ(fixtures::entradasDe(pasta.path()), QStringList({"p.xlsx", "r.pdf"}));
}

// A clean-up slower than the second the program gives itself after a signal (a slow disk, a
// thousand pages to remove): the waiting thread removes what the writers left and ends the
// process, and nothing is left, neither beside the outputs nor in the temporary folder.
TEST_F(ComandoLongo, LimpezaLentaNaoDeixaRestos)
{
    QTemporaryDir saida, temporaria;
    const QDir pasta(saida.path());
    fixtures::escreverEm(pasta.filePath("r.pdf"), "PDF anterior");
    const auto lenta = [&](QProcessEnvironment &ambiente) {
        ambiente.insert("QUELVORA_LIMPEZA_LENTA_MS", "20000");
        ambiente.insert("TMPDIR", temporaria.path());
    };
    struct Caso {
        QStringList argumentos;
        const char *etapa;
    } casos[] = {
        // Half of the pages are in the hidden folder beside the target.
        {{"--png", pasta.filePath("png")}, "Gravando as páginas"},
        {{"--pdf", pasta.filePath("r.pdf")}, "Exportando as páginas"},
        {{"--relatorio-preparado", pasta.filePath("r.fp3")}, "Preparando o relatório"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumentos.first().toStdString());
        QElapsedTimer relogio;
        relogio.start();
        const Resultado r = interromper(c.argumentos, QString::fromUtf8(c.etapa), SIGTERM, banco_, lenta);
        EXPECT_EQ(r.status, 143);
        EXPECT_EQ(r.erro, "Interrompido (SIGTERM).\n");
        EXPECT_LT(relogio.elapsed(), 20000) << "esperou a limpeza lenta";
        EXPECT_EQ(fixtures::entradasDe(pasta.path()), QStringList({"r.pdf"}));
        EXPECT_EQ(fixtures::conteudoDe(pasta.filePath("r.pdf")), "PDF anterior");
        EXPECT_EQ(fixtures::entradasDe(temporaria.path()), QStringList());
    }
}

// A signal that arrives once the new file has taken the old one's place stops nothing: the
// command reports the success it had.
TEST_F(ComandoLongo, SinalDepoisDaSubstituicaoEhSucesso)
{
    QTemporaryDir saida;
    const QString planilha = QDir(saida.path()).filePath("p.xlsx");
    fixtures::escreverEm(planilha, "planilha anterior");
    const Resultado r = interromper({"--planilha", planilha}, QStringLiteral("Concluído"), SIGINT, banco_);
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_EQ(r.erro, "");
    EXPECT_TRUE(r.saida.startsWith("Planilha gravada em ")) << r.saida.toStdString();
    EXPECT_TRUE(fixtures::conteudoDe(planilha).startsWith("PK"));
}

// Offscreen, the window ignored SIGTERM and stayed open on a connection the engine had shut.
TEST_F(ComandoLongo, JanelaFechaComSigterm)
{
    lote::Ajustes ajustes;
    ajustes.ambiente = [](QProcessEnvironment &ambiente) { ambiente.insert("QT_QPA_PLATFORM", "offscreen"); };
    ajustes.durante = [](QProcess &processo) {
        ASSERT_TRUE(processo.waitForStarted());
        QThread::msleep(1500);
        ASSERT_EQ(processo.state(), QProcess::Running) << "a janela não ficou aberta";
        ::kill(pid_t(processo.processId()), SIGTERM);
    };
    const Resultado r = executar({}, banco_, ajustes);
    EXPECT_EQ(r.status, 143) << r.erro.toStdString();
    EXPECT_FALSE(r.erro.contains("shutdown")) << r.erro.toStdString();
}

// On a terminal the reading, the preparation and the writing each show where they are; in a
// file or a pipe, standard error stays for the failures.
TEST_F(ComandoLongo, ProgressoSoNoTerminal)
{
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        GTEST_SKIP() << "sem o programa script para dar um terminal ao processo";
    QTemporaryDir saida;
    const QString png = QDir(saida.path()).filePath("png");
    const Resultado semTerminal = executar({"--png", png}, banco_);
    ASSERT_EQ(semTerminal.status, 0) << semTerminal.erro.toStdString();
    EXPECT_EQ(semTerminal.erro, "");
    const int paginas = int(QDir(png).entryList({"pagina-*.png"}, QDir::Files).size());
    ASSERT_GT(paginas, 1);

    // script gives the command a pseudo-terminal and copies what it shows to its own output.
    const auto naTela = [&](const QString &comando) {
        QProcess processo;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("CAMINHOBANCOVOSTREN", banco_);
        ambiente.insert("USUARIOBANCOVOSTREN", "SYSDBA");
        ambiente.insert("SENHABANCOVOSTREN", "masterkey");
        processo.setProcessEnvironment(ambiente);
        processo.start("script", {"-qec", QStringLiteral(QUELVORA_BUILD "/quelvora ") + comando + " >/dev/null", "/dev/null"});
        EXPECT_TRUE(processo.waitForFinished(120000));
        EXPECT_EQ(processo.exitCode(), 0);
        return QString::fromUtf8(processo.readAllStandardOutput());
    };
    const QString listagem = naTela("--listagem");
    // However fast the reading, it ends on its count of rows, written the Brazilian way.
    static const QRegularExpression lidas(QStringLiteral("\rLendo o banco de dados: (\\d{1,3}(?:\\.\\d{3})+) de \\1 linhas"));
    EXPECT_TRUE(lidas.match(listagem).hasMatch()) << listagem.toStdString();
    const QString imagens = naTela("--png '" + png + "'");
    EXPECT_TRUE(imagens.contains("\rPreparando o relatório: ")) << imagens.toStdString();
    EXPECT_TRUE(imagens.contains(QStringLiteral("\rGravando as páginas: %1 de %1").arg(paginas))) << imagens.toStdString();
}

}  // namespace
