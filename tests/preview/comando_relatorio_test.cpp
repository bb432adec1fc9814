// "Gerar em PDF" from the main window on a real database: the report built inside the preview
// window, once per click, with the chosen branch's rows and name; Qt's own dialogs in Portuguese.
#include "app/UQuelvora.h"
#include "app/portugues.h"
#include "connection/UConexao.h"
#include "engine/preview_pages.h"
#include "preview/page_text.h"
#include "preview/preview.h"
#include "preview/preview_form.h"
#include "tests/fixtures/ambiente_banco.h"
#include "tests/fixtures/BancoTemporario.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QApplication &aplicacao()
{
    static int argc = 1;
    static char nome[] = "quelvora";
    static char *argv[] = {nome, nullptr};
    static QApplication *app = [] {
        auto *a = new QApplication(argc, argv);
        usarPortuguesDoBrasil(*a);
        return a;
    }();
    return *app;
}

using fixtures::AmbienteDoBanco;

// What the user saw in the preview of one click: every drawn line of every page, and whether the
// main window was busy meanwhile.
struct Visto {
    QStringList linhas;
    int paginas = 0;
    bool janelaVisivel = false;
    bool botoesDesligados = false;
    bool rotuloVisivel = false;
};

Visto clicarEOlhar(TfrmQuelvora &janela)
{
    Visto visto;
    bool olhado = false;
    QTimer sonda;
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        TfrxPreviewForm *f = frxActivePreviewForm();
        if (!f || olhado || f->Preview->Running() || f->PreviewPages()->Count() == 0)
            return;
        olhado = true;
        visto.janelaVisivel = f->isVisible();
        visto.botoesDesligados = !janela.btnValidar->isEnabled() && !janela.btnExcel->isEnabled();
        visto.rotuloVisivel = janela.lblMsg->isVisible();
        TfrxPreviewPages *paginas = f->PreviewPages();
        visto.paginas = paginas->Count();
        for (int i = 0; i < paginas->Count(); ++i)
            for (const TfrxTextRecord &r : frxPageTextRecords(*paginas, i))
                visto.linhas << r.Text;
        f->CancelB->click();
    });
    sonda.start(5);
    janela.btnValidar->click();  // returns when the preview is closed
    return visto;
}

class ComandoRelatorio : public ::testing::Test {
protected:
    void SetUp() override { aplicacao(); }
};

TEST_F(ComandoRelatorio, QtDialogsAndFormatsArePortuguese)
{
    QMessageBox caixa(QMessageBox::Question, "t", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QStringList botoes;
    for (QAbstractButton *b : caixa.buttons())
        botoes << b->text();
    botoes.sort();
    EXPECT_EQ(botoes, QStringList({"&Não", "&Sim", "Cancelar"}));
    // The machine's locale is C here (the test's environment); numbers and dates still read the
    // Brazilian way.
    EXPECT_EQ(QLocale().toString(1234567.5, 'f', 2), "1.234.567,50");
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 11), QLocale::ShortFormat), "11/12/2026");
}

TEST_F(ComandoRelatorio, EachClickShowsOnlyTheChosenBranchInThePreview)
{
    fixtures::BancoTemporario banco;
    banco.inserirReferencias();
    banco.inserir("filiais", {"codempresa", "nomeempresa", "estado"}, {{"4", "MERCADO D'AVILA", "SP"}});
    // Product 1 breaks the base rule everywhere; product 2 has the São Paulo rate, wrong in Rio.
    fixtures::Linha base = fixtures::BancoTemporario::produtoSemInconsistencia(1);
    base["baseicmsreg01"] = "150";
    banco.inserir("produto", {base, fixtures::BancoTemporario::produtoSemInconsistencia(2)});
    AmbienteDoBanco ambiente(banco.caminho());
    TConexao sessao(ambiente.configuracao());
    TfrmQuelvora janela(sessao);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

    janela.cbbfilial->setCurrentIndex(janela.cbbfilial->findData("2"));
    const Visto rio = clicarEOlhar(janela);
    EXPECT_TRUE(rio.janelaVisivel);
    EXPECT_TRUE(rio.botoesDesligados);
    EXPECT_TRUE(rio.rotuloVisivel);
    EXPECT_TRUE(rio.linhas.contains("FILIAL RIO DE JANEIRO"));
    EXPECT_TRUE(rio.linhas.contains("2 - PRODUTO 2")) << rio.linhas.join(" | ").toStdString();
    EXPECT_TRUE(rio.linhas.contains("1 - PRODUTO 1"));

    janela.cbbfilial->setCurrentIndex(janela.cbbfilial->findData("1"));
    const Visto saoPaulo = clicarEOlhar(janela);
    EXPECT_TRUE(saoPaulo.linhas.contains("MATRIZ SÃO PAULO"));
    EXPECT_FALSE(saoPaulo.linhas.contains("FILIAL RIO DE JANEIRO"));
    EXPECT_TRUE(saoPaulo.linhas.contains("1 - PRODUTO 1"));
    EXPECT_FALSE(saoPaulo.linhas.contains("2 - PRODUTO 2")) << saoPaulo.linhas.join(" | ").toStdString();

    // A name with a quote is shown as stored.
    janela.cbbfilial->setCurrentIndex(janela.cbbfilial->findData("4"));
    const Visto quote = clicarEOlhar(janela);
    EXPECT_TRUE(quote.linhas.contains("MERCADO D'AVILA")) << quote.linhas.join(" | ").toStdString();

    // Afterwards the window is usable again.
    EXPECT_TRUE(janela.btnValidar->isEnabled());
    EXPECT_TRUE(janela.btnExcel->isEnabled());
    EXPECT_FALSE(janela.lblMsg->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
