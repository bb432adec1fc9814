// The NCM check in the window: its check box (caption with the table's date, place, remembered
// choice), a table it cannot take refused in a box before any output, and the report's title
// naming the table only while the check is on, the window's one report being reused.
#include "app/UQuelvora.h"
#include "app/dados_relatorio.h"
#include "app/tabela_ncm_arquivo.h"
#include "caixas.h"
#include "connection/UConexao.h"
#include "engine/pages.h"
#include "engine/report_prepare.h"
#include "engine/views.h"
#include "tests/app/textos_paginas.h"
#include "tests/fixtures/BancoTemporario.h"
#include "tests/fixtures/ambiente_banco.h"
#include "tests/fixtures/arquivos.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Once chosen, this table gives the caption date 05/11/2026 that the cases below expect.
const QString kTabelaPequena = QStringLiteral(QUELVORA_FONTE "/tests/fixtures/ncm/Tabela_NCM_Vigente_20261105.json");

// The program's own settings go to a folder of this test, never to the user's.
QTemporaryDir &configuracao()
{
    // Made once and never destroyed, so the folder stays for the whole process.
    static QTemporaryDir *pasta = new QTemporaryDir;
    return *pasta;
}

QApplication &aplicacao()
{
    static int argc = 1;
    static char nome[] = "quelvora";
    static char *argv[] = {nome, nullptr};
    // The settings path is set before the application exists, in the same one-time initializer, so
    // every IniFormat user-scope store made afterwards (the window's and the test's) lands in the
    // test's folder.
    static QApplication *app = [] {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configuracao().path());
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Writes under ncm/tabela in the same store the window reads. An empty path removes the key, and
// the window then falls back to the table beside the program.
void escolherTabela(const QString &arquivo)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "quelvora", "quelvora");
    if (arquivo.isEmpty())
        s.remove("ncm/tabela");
    else
        s.setValue("ncm/tabela", arquivo);
}

class JanelaNcm : public ::testing::Test {
protected:
    void SetUp() override
    {
        aplicacao();
        // Emptied before each case, so a check or table remembered by an earlier case never
        // carries over; the first case relies on an unchecked start.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "quelvora", "quelvora").clear();
        banco.inserirReferencias();
        // Product 1 uses NCM class 2 (0101.29.00). With the small table on, the last case expects
        // exactly one "NCM INEXISTENTE NA TABELA VIGENTE" row, so that code is not in the table.
        banco.inserir("clasfisc", {"codclasfis", "codigoncm"}, {{"2", "0101.29.00"}});
        auto produto = fixtures::BancoTemporario::produtoSemInconsistencia(1);
        produto["codclasfis"] = "2";
        banco.inserir("produto", {produto});
    }

    fixtures::BancoTemporario banco;
};

TEST_F(JanelaNcm, CaixaComADataDaTabelaDesmarcadaELembrada)
{
    fixtures::AmbienteDoBanco ambiente(banco.caminho());
    TConexao sessao(ambiente.configuracao());
    // Records every box; the end of the case asserts that none was shown.
    RespondedorDeCaixas caixas;
    {
        TfrmQuelvora janela(sessao);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        // The table shipped beside the program (the test's build folder).
        EXPECT_EQ(janela.chkConferirNcm->text(), "Conferir NCM na tabela oficial (vigente em 13/08/2026)");
        EXPECT_FALSE(janela.chkConferirNcm->isChecked());
        EXPECT_FALSE(janela.pedidoDaJanela().tabelaNcm);

        // Under the active-products box, above the red note, its caption whole inside the window.
        const QRect caixa = janela.chkConferirNcm->geometry();
        EXPECT_LE(caixa.left(), janela.chkProdAtivo->geometry().left());
        EXPECT_GE(caixa.left(), janela.lblObs->geometry().left());
        EXPECT_GT(caixa.top(), janela.chkProdAtivo->geometry().bottom());
        EXPECT_LT(caixa.bottom(), janela.lblObs->geometry().top());
        EXPECT_GE(caixa.width(), janela.chkConferirNcm->sizeHint().width());
        EXPECT_LE(caixa.right(), janela.width());
        EXPECT_LT(janela.lblObs->geometry().bottom(), janela.lblMsg->geometry().top());
        EXPECT_EQ(janela.Barra->geometry().bottom(), janela.height() - 4);
        // A screenshot is taken only when QUELVORA_CAPTURA names a file prefix.
        if (const QByteArray destino = qgetenv("QUELVORA_CAPTURA"); !destino.isEmpty())
            janela.grab().save(QString::fromLocal8Bit(destino) + "-janela-ncm.png");

        // Clicked near the left edge at mid-height, where the indicator is. Once checked, the
        // window's request carries a loaded table.
        QTest::mouseClick(janela.chkConferirNcm, Qt::LeftButton, {}, QPoint(8, caixa.height() / 2));
        EXPECT_TRUE(janela.chkConferirNcm->isChecked());
        const auto pedido = janela.pedidoDaJanela();
        ASSERT_TRUE(pedido.tabelaNcm);
        EXPECT_EQ(pedido.tabelaNcm->vigenteEm(), "Vigente em 13/08/2026");
    }
    {
        // A new window reads the store again: the check is remembered from the click above, and
        // the caption takes its date from the table chosen now.
        escolherTabela(kTabelaPequena);
        TfrmQuelvora janela(sessao);
        EXPECT_TRUE(janela.chkConferirNcm->isChecked());  // remembered
        EXPECT_EQ(janela.chkConferirNcm->text(), "Conferir NCM na tabela oficial (vigente em 05/11/2026)");
        // Unchecking is remembered too, so the third window starts unchecked.
        janela.chkConferirNcm->click();
    }
    TfrmQuelvora janela(sessao);
    EXPECT_FALSE(janela.chkConferirNcm->isChecked());
    EXPECT_TRUE(caixas.vistas().isEmpty());
}

TEST_F(JanelaNcm, TabelaDanificadaRecusadaAntesDaSaida)
{
    QTemporaryDir pasta;
    const QString danificada = pasta.filePath("tabela.json");
    // An array left open, so the content is not valid JSON.
    fixtures::escreverEm(danificada, "{\"Nomenclaturas\": [");
    escolherTabela(danificada);
    fixtures::AmbienteDoBanco ambiente(banco.caminho());
    TConexao sessao(ambiente.configuracao());
    RespondedorDeCaixas caixas;
    TfrmQuelvora janela(sessao);
    // An unreadable table only drops the date from the caption; the window makes no box while it
    // is built.
    EXPECT_EQ(janela.chkConferirNcm->text(), "Conferir NCM na tabela oficial");
    EXPECT_TRUE(caixas.vistas().isEmpty());  // nothing asked yet: no box at start
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    janela.chkConferirNcm->setChecked(true);

    const QString mensagem = "O arquivo \"" + danificada + "\" não é uma tabela NCM oficial válida: o conteúdo não é JSON";
    // Both output buttons must refuse the table in the same way, each adding exactly one critical
    // box.
    for (QPushButton *botao : {janela.btnValidar, janela.btnExcel}) {
        SCOPED_TRACE(botao->text().toStdString());
        const qsizetype antes = caixas.vistas().size();
        QTest::mouseClick(botao, Qt::LeftButton);
        ASSERT_EQ(caixas.vistas().size(), antes + 1);
        EXPECT_EQ(caixas.vistas().back().icone, QMessageBox::Critical);
        EXPECT_TRUE(caixas.vistas().back().texto.startsWith(mensagem)) << caixas.vistas().back().texto.toStdString();
        // The refusal comes before the output's reading or the save dialog exists, and before the
        // busy label is shown.
        EXPECT_FALSE(janela.leituraRelatorio);  // no output began
        EXPECT_FALSE(janela.svdDiretorioSalvar);
        EXPECT_FALSE(janela.lblMsg->isVisible());
    }
}

TEST_F(JanelaNcm, TituloDoRelatorioSoComAConferencia)
{
    firebird::Conexao conexao;
    conexao.abrir(banco.parametrosLeitura());
    TRelatorioListagem relatorio;
    relatorio.frxListagem.EngineOptions.NewSilentMode = simReThrow;
    // As the window does: one report, prepared again for each output, with and without the check.
    for (const bool ncm : {true, false, true}) {
        SCOPED_TRACE(ncm);
        verificacoes::PedidoVerificacao pedido;
        pedido.filial = "1";
        if (ncm)
            pedido.tabelaNcm = tabelancm::carregar(kTabelaPequena);
        verificacoes::LeituraSaida leitura(conexao, pedido);
        DadosRelatorio dados(leitura);
        dados.ligar(relatorio);
        ASSERT_TRUE(frxPrepareReport(&relatorio.frxListagem, true));
        const QStringList t = textos(relatorio.Paginas);
        // The table's title line appears only while the check is on, and then once.
        EXPECT_EQ(t.filter("TabelaNcm "), ncm ? QStringList{"TabelaNcm Tabela NCM vigente em 05/11/2026"} : QStringList{});
        EXPECT_EQ(t.filter("frxDBListagemDESC_ERRO "),
                  ncm ? QStringList{"frxDBListagemDESC_ERRO NCM INEXISTENTE NA TABELA VIGENTE"} : QStringList{});
        EXPECT_EQ(t.filter("frxDBContaOcorrenciasQUANTIDADE "),
                  ncm ? QStringList{"frxDBContaOcorrenciasQUANTIDADE 1"} : QStringList{});
    }
}

}  // namespace
