// The preview window over the inconsistency report of a real database, driven as a user does:
// toolbar, zoom box, keys, wheel, find, save and open, page settings, building inside the window.
#include "relatorio_de_teste.h"

#include "engine/export_filter.h"
#include "engine/pages.h"
#include "engine/units.h"
#include "engine/views.h"
#include "engine/report_prepare.h"
#include "preview/page_settings.h"
#include "preview/page_text.h"
#include "preview/preview.h"
#include "preview/preview_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Runs `acao` on the first modal dialog that opens (the one a command shows), once.
class NoProximoModal {
public:
    explicit NoProximoModal(std::function<void(QWidget *)> acao) : acao_(std::move(acao))
    {
        QObject::connect(&relogio_, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || qobject_cast<TfrxPreviewForm *>(modal) || feito_)
                return;
            feito_ = true;
            relogio_.stop();
            acao_(modal);
        });
        relogio_.start(10);
    }
    bool feito() const { return feito_; }

private:
    std::function<void(QWidget *)> acao_;
    QTimer relogio_;
    bool feito_ = false;
};

// The file name typed whole into the dialog's name box and confirmed with Enter.
void digitarNome(QFileDialog *d, const QString &caminho)
{
    auto *nome = d->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_TRUE(nome);
    nome->setText(caminho);
    QTest::keyClick(nome, Qt::Key_Return);
}

// Shows the report, built inside the window, calling `aCadaVolta` with the window at every turn
// of its event loop (the building processes pending messages at every page) until it closes.
void mostrarVigiando(TfrxReport &relatorio, const std::function<void(TfrxPreviewForm *)> &aCadaVolta)
{
    QTimer sonda;
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        if (TfrxPreviewForm *f = frxActivePreviewForm())
            aCadaVolta(f);
    });
    sonda.start(0);
    frxShowReport(&relatorio, true);
}

// An export filter that only records what the driver hands it.
class FiltroDeTeste : public TfrxCustomExportFilter {
public:
    QString FilterDescription() const override { return QStringLiteral("Filtro de teste"); }
    void BeginPage(TfrxReportPage *, int index) override { paginas << index; }
    void ExportView(TfrxComponent *) override {}
    QList<int> paginas;
};

class JanelaPreview : public ::testing::Test {
protected:
    // 40 products: three pages (14 rows on the first, 17, then 9 and the counts).
    void abrir(int produtos = 40)
    {
        rel = std::make_unique<RelatorioDeTeste>(produtos);
        ASSERT_TRUE(rel->preparar());
        form = std::make_unique<TfrxPreviewForm>(&rel->relatorio());
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    TfrxPreview *p() { return form->Preview; }
    QWidget *vista() { return p()->Workspace()->viewport(); }
    int rolagem() { return p()->Workspace()->verticalScrollBar()->value(); }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(p()->Workspace(), k, m); }

    std::unique_ptr<RelatorioDeTeste> rel;
    std::unique_ptr<TfrxPreviewForm> form;
};

TEST_F(JanelaPreview, ToolbarOfTheProgramsButtonsAndItsMenus)
{
    FiltroDeTeste filtro;  // registered while it exists
    filtro.ShowDialog = false;
    abrir();
    EXPECT_EQ(form->windowTitle(), "Visualizar");
    QStringList visiveis;
    for (QWidget *w : form->ToolBar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden() && !w->objectName().isEmpty())
            visiveis << w->objectName();
    // Without a PDF writer registered the quick PDF button stays away; e-mail never shows.
    EXPECT_EQ(visiveis, QStringList({"PrintB", "OpenB", "SaveB", "ExportB", "FindB", "Sep1", "ZoomPlusB", "ZoomCB",
                                     "ZoomMinusB", "FullScreenBtn", "Sep2", "OutlineB", "ThumbB", "PageSettingsB",
                                     "DesignerB", "Sep5", "FirstB", "PriorB", "PageE", "NextB", "LastB", "CancelB"}));
    EXPECT_EQ(form->PrintB->toolTip(), "Imprimir");
    EXPECT_EQ(form->PageE->toolTip(), "Número da Página");
    EXPECT_EQ(form->CancelB->text(), "Fechar");
    EXPECT_EQ(form->StatusPanels[0]->text(), "Página 1 de 3");

    QStringList menu;
    for (QAction *a : form->RightMenu->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(menu, QStringList({"Imprimir", "Abrir", "Salvar", "Exportar", "Localizar", "-", "Aumenta Zoom",
                                 "Diminui Zoom", "Tela Cheia"}));

    // The export menu lists the registered filter; choosing it runs the driver over every page.
    const QList<QAction *> itens = form->ExportB->menu()->actions();
    ASSERT_EQ(itens.size(), frxExportFilters().size());
    const int meu = int(frxExportFilters().indexOf(&filtro));
    ASSERT_GE(meu, 0);
    EXPECT_EQ(itens[meu]->text(), "Filtro de teste...");
    itens[meu]->trigger();
    EXPECT_EQ(filtro.paginas, QList<int>({0, 1, 2}));

    // Outline and thumbnails share the left side, one at a time.
    form->ThumbB->click();
    EXPECT_TRUE(p()->ThumbnailVisible());
    EXPECT_EQ(p()->Thumbnails()->PageList().Count(), 3);
    form->OutlineB->click();
    EXPECT_TRUE(p()->OutlineVisible());
    EXPECT_FALSE(p()->ThumbnailVisible());
    EXPECT_FALSE(form->ThumbB->isChecked());
    // A thumbnail clicked brings its page to the main view.
    form->ThumbB->click();
    QWidget *miniaturas = p()->Thumbnails()->viewport();
    QTest::mouseClick(miniaturas, Qt::LeftButton, {}, p()->Thumbnails()->PageBounds(2).center());
    EXPECT_EQ(p()->PageNo(), 3);

    // F11: full screen without the bars, and back.
    QTest::keyClick(p()->Workspace(), Qt::Key_F11);
    EXPECT_TRUE(form->IsFullScreen());
    EXPECT_TRUE(form->ToolBar->isHidden());
    EXPECT_TRUE(form->StatusBar->isHidden());
    QTest::keyClick(p()->Workspace(), Qt::Key_F11);
    EXPECT_FALSE(form->IsFullScreen());
    EXPECT_FALSE(form->ToolBar->isHidden());
}

// F11 on the preview as the report command shows it, modal and maximized: changing the window's
// flags hid the dialog, which ended its loop and closed the report being read.
TEST_F(JanelaPreview, FullScreenKeepsTheModalPreviewOpenAndF11Restores)
{
    rel = std::make_unique<RelatorioDeTeste>(40);
    ASSERT_TRUE(rel->preparar());
    TfrxPreviewForm janela(&rel->relatorio());
    janela.setWindowState(Qt::WindowMaximized);
    const QRect tela = janela.screen()->geometry();
    bool cheia = false, semBarras = false, cobreATela = false;
    bool voltou = false, barrasDeVolta = false, aindaAberta = false;
    QTimer::singleShot(50, &janela, [&] {
        QTest::keyClick(janela.Preview->Workspace(), Qt::Key_F11);
        // Checked from a later turn of the dialog's own loop: had F11 ended it, this never runs.
        QTimer::singleShot(50, &janela, [&] {
            aindaAberta = janela.isVisible();
            cheia = janela.IsFullScreen() && (janela.windowState() & Qt::WindowFullScreen);
            semBarras = janela.ToolBar->isHidden() && janela.StatusBar->isHidden();
            cobreATela = janela.geometry() == tela;
            QTest::keyClick(janela.Preview->Workspace(), Qt::Key_F11);
            QTimer::singleShot(50, &janela, [&] {
                voltou = janela.isVisible() && !janela.IsFullScreen() && janela.windowState() == Qt::WindowMaximized;
                barrasDeVolta = !janela.ToolBar->isHidden() && !janela.StatusBar->isHidden();
                janela.CancelB->click();
            });
        });
    });
    QTimer::singleShot(10000, &janela, [&] { janela.done(QDialog::Rejected); });  // never hang the suite
    janela.exec();
    EXPECT_TRUE(aindaAberta);
    EXPECT_TRUE(cheia);
    EXPECT_TRUE(semBarras);
    EXPECT_TRUE(cobreATela);
    EXPECT_TRUE(voltou);
    EXPECT_TRUE(barrasDeVolta);
}

// The engine's colours are 0x00BBGGRR: the current page's frame and the thumbnails' numbers are
// navy (32, 64, 128), not brown. And the thumbnail strip opens wide enough for a whole
// landscape thumbnail, without a horizontal scroll bar.
TEST_F(JanelaPreview, CurrentPageFrameNavyAndThumbnailsWhole)
{
    abrir();
    const QColor marinho(32, 64, 128);
    const QRect pagina = p()->Workspace()->PageBounds(0).translated(-p()->Workspace()->ScrollOffset());
    const QImage vista = this->vista()->grab().toImage();
    // Two pixels wide, one pixel outside the page's edge.
    EXPECT_EQ(vista.pixelColor(pagina.left() - 2, pagina.center().y()), marinho);
    EXPECT_EQ(vista.pixelColor(pagina.center().x(), pagina.top() - 3), marinho);

    form->ThumbB->click();
    QApplication::processEvents();
    TfrxPreviewWorkspace *tiras = p()->Thumbnails();
    EXPECT_EQ(tiras->horizontalScrollBar()->maximum(), 0);
    const QRect miniatura = tiras->PageBounds(0).translated(-tiras->ScrollOffset());
    EXPECT_TRUE(tiras->viewport()->rect().contains(miniatura)) << miniatura.right() << " > " << tiras->viewport()->width();
    const QImage imagem = tiras->viewport()->grab().toImage();
    EXPECT_EQ(imagem.pixelColor(miniatura.left() + 1, miniatura.top() + 1), marinho);
}

TEST_F(JanelaPreview, ZoomBoxButtonsAndWheel)
{
    abrir();
    struct Digitado {
        const char *texto;
        double zoom;
        const char *caixa;
    };
    // Percent with or without the sign; a decimal comma or point is a percentage too, so 1,5
    // is 0.015 and goes up to the floor.
    for (const Digitado &d : {Digitado{"150", 1.5, "150%"}, {"150 %", 1.5, "150%"}, {"1,5", 0.25, "25%"},
                              {"1.5", 0.25, "25%"}, {"75%", 0.75, "75%"}}) {
        SCOPED_TRACE(d.texto);
        QLineEdit *edicao = form->ZoomCB->lineEdit();
        edicao->selectAll();
        QTest::keyClicks(edicao, QString::fromUtf8(d.texto));
        QTest::keyClick(edicao, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(p()->Zoom(), d.zoom);
        EXPECT_EQ(form->ZoomCB->currentText(), d.caixa);
    }

    p()->SetZoomMode(zmWholePage);
    p()->SetZoom(0.05);
    EXPECT_DOUBLE_EQ(p()->Zoom(), 0.25);
    EXPECT_EQ(p()->ZoomMode(), zmDefault);

    p()->SetZoom(0.3);
    form->ZoomMinusB->click();
    EXPECT_DOUBLE_EQ(p()->Zoom(), 0.25);
    form->ZoomMinusB->click();
    EXPECT_DOUBLE_EQ(p()->Zoom(), 0.25);
    EXPECT_EQ(form->ZoomCB->currentText(), "25%");
    form->ZoomPlusB->click();
    EXPECT_DOUBLE_EQ(p()->Zoom(), 0.5);

    // Ctrl and the wheel turned towards the user: 0.1 less a notch, never under 0.3.
    auto roda = [this](int graus, Qt::KeyboardModifiers m) {
        const QPointF centro = QPointF(vista()->rect().center());
        QWheelEvent e(centro, vista()->mapToGlobal(centro), QPoint(), QPoint(0, graus), Qt::NoButton, m,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(vista(), &e);
    };
    p()->SetZoom(0.35);
    roda(-120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(p()->Zoom(), 0.3);
    roda(-120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(p()->Zoom(), 0.3);
    roda(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(p()->Zoom(), 0.4);
    // Without Ctrl the wheel scrolls 20 pixels a notch.
    p()->SetZoom(1);
    const int antes = rolagem();
    roda(-240, Qt::NoModifier);
    EXPECT_EQ(rolagem(), antes + 40);

    // Page width and whole page fit the landscape page into the view.
    p()->SetZoomMode(zmPageWidth);
    const QRect larga = p()->Workspace()->PageBounds(0);
    EXPECT_LE(larga.width(), vista()->width());
    EXPECT_GT(larga.width(), vista()->width() - 60);
    form->ZoomCB->setCurrentIndex(7);
    emit form->ZoomCB->activated(7);
    EXPECT_EQ(p()->ZoomMode(), zmWholePage);
    const QRect inteira = p()->Workspace()->PageBounds(0);
    EXPECT_LE(inteira.height(), p()->Workspace()->height());
    EXPECT_LE(inteira.width(), vista()->width());
}

TEST_F(JanelaPreview, KeysScrollAndChangeTheCurrentPage)
{
    abrir();
    p()->SetZoom(1);
    ASSERT_EQ(p()->PageNo(), 1);
    ASSERT_EQ(rolagem(), 0);
    // A landscape page is 907 pixels high; the second starts at 927. With the bias of a fifth of
    // a page it becomes current once the view's top is within 181 pixels of it.
    const int esperado[] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        tecla(Qt::Key_PageDown);
        EXPECT_EQ(rolagem(), 300 * (i + 1));
        EXPECT_EQ(p()->PageNo(), esperado[i]) << "depois de " << i + 1 << " Page Down";
        EXPECT_EQ(form->PageE->text(), QString::number(esperado[i]));
    }
    tecla(Qt::Key_Down);
    EXPECT_EQ(rolagem(), 1208);
    tecla(Qt::Key_End);
    EXPECT_EQ(p()->PageNo(), 3);
    EXPECT_EQ(form->StatusPanels[0]->text(), "Página 3 de 3");
    tecla(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(p()->PageNo(), 3);
    tecla(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(p()->PageNo(), 2);
    EXPECT_EQ(rolagem(), p()->Workspace()->PageBounds(1).top() - 10);
    tecla(Qt::Key_Home);
    EXPECT_EQ(p()->PageNo(), 1);
    EXPECT_EQ(rolagem(), 0);

    // The page box takes digits only and clamps.
    form->PageE->clear();
    QTest::keyClicks(form->PageE, "9x");
    EXPECT_EQ(form->PageE->text(), "9");
    QTest::keyClick(form->PageE, Qt::Key_Return);
    EXPECT_EQ(p()->PageNo(), 3);
    form->FirstB->click();
    EXPECT_EQ(p()->PageNo(), 1);
    form->NextB->click();
    EXPECT_EQ(p()->PageNo(), 2);

    // Releasing the mouse over a page makes it current without scrolling.
    p()->SetZoom(0.25);
    QTest::qWait(20);  // scroll bars settle, and the pages with them
    const QRect terceira = p()->Workspace()->PageBounds(2).translated(-p()->Workspace()->horizontalScrollBar()->value(),
                                                                      -rolagem());
    const int fixa = rolagem();
    QTest::mouseClick(vista(), Qt::LeftButton, {}, terceira.center());
    EXPECT_EQ(p()->PageNo(), 3);
    EXPECT_EQ(rolagem(), fixa);
}

TEST_F(JanelaPreview, ALinkUnderTheMouseShowsInTheStatusBarAndGoesToItsPage)
{
    // The page-number memo of the footer made a link to the first page, before the preparation.
    rel = std::make_unique<RelatorioDeTeste>(40);
    auto *numero = dynamic_cast<TfrxView *>(rel->relatorio().FindObject("Page"));
    ASSERT_TRUE(numero);
    numero->URL = "@1";
    numero->Hint = "Primeira página";
    ASSERT_TRUE(rel->preparar());
    form = std::make_unique<TfrxPreviewForm>(&rel->relatorio());
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    p()->SetZoom(0.25);
    p()->SetPageNo(3);
    QTest::qWait(20);  // scroll bars settle, and the pages with them

    // The footer memo of the third page, at the zoom, in the view.
    TfrxReportPage *pagina = rel->paginas().GetPage(2);
    TfrxComponent *rodape = nullptr;
    for (TfrxComponent *c : pagina->AllObjects())
        if (c->Name() == "Page")
            rodape = c;
    ASSERT_TRUE(rodape);
    const QRect onde = p()->Workspace()->PageBounds(2).translated(-p()->Workspace()->ScrollOffset());
    const double z = p()->Zoom();
    const QPoint sobre(onde.left() + int((pagina->LeftMargin * fr01cm + rodape->AbsLeft() + rodape->Width() / 2) * z),
                       onde.top() + int((pagina->TopMargin * fr01cm + rodape->AbsTop() + rodape->Height() / 2) * z));
    QTest::mouseMove(vista(), sobre);
    EXPECT_EQ(form->StatusPanels[1]->text(), "@1");
    EXPECT_EQ(form->StatusPanels[2]->text(), "Primeira página");
    EXPECT_EQ(vista()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(vista(), Qt::LeftButton, {}, sobre);
    EXPECT_EQ(p()->PageNo(), 1);

    // Off the link both panels empty again.
    QTest::mouseMove(vista(), onde.topLeft() + QPoint(2, 2));
    EXPECT_EQ(form->StatusPanels[1]->text(), "");
    EXPECT_EQ(vista()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(JanelaPreview, FindShowsTheMatchInvertedAndFindNextContinues)
{
    abrir();
    // F3 before any search does nothing: no box, no move.
    bool caixa = false;
    {
        NoProximoModal vigia([&](QWidget *w) {
            caixa = true;
            static_cast<QDialog *>(w)->reject();
        });
        tecla(Qt::Key_F3);
        QTest::qWait(50);
    }
    EXPECT_FALSE(caixa);
    EXPECT_EQ(p()->PageNo(), 1);

    // Ctrl+F: the dialog, the text typed, from the top, OK.
    NoProximoModal dialogo([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "Localizar Texto");
        auto *texto = w->findChild<QLineEdit *>("TextE");
        QTest::keyClicks(texto, "quantidade de");
        w->findChild<QCheckBox *>("TopCB")->setChecked(true);
        w->findChild<QPushButton *>("OkB")->click();
    });
    tecla(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(dialogo.feito());
    ASSERT_TRUE(p()->FoundSomething());
    EXPECT_EQ(p()->FoundPage(), 2);
    EXPECT_EQ(p()->PageNo(), 3);
    EXPECT_EQ(p()->FindTextValue(), "quantidade de");
    const std::vector<TfrxTextRecord> linhas = frxFindTextRecords(rel->paginas(), 2, "QUANTIDADE DE", true);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].Text, "QUANTIDADE DE OCORRÊNCIAS ENCONTRADAS:");
    EXPECT_EQ(p()->FoundRect(), linhas[0].Rect);

    // The hit is painted inverted and lies inside the view, 20 pixels to spare.
    const QRect pagina = p()->Workspace()->PageBounds(2).translated(
        -p()->Workspace()->horizontalScrollBar()->value(), -rolagem());
    const double z = p()->Zoom();
    const QRect acerto(pagina.left() + int(linhas[0].Rect.left() * z), pagina.top() + int(linhas[0].Rect.top() * z),
                       int(linhas[0].Rect.width() * z), int(linhas[0].Rect.height() * z));
    EXPECT_TRUE(vista()->rect().adjusted(0, 0, 0, -19).contains(acerto.bottomLeft())) << acerto.y();
    const QImage imagem = vista()->grab().toImage();
    // The text's right end: beyond the last letter the memo's green fill, inverted.
    const QColor fundo = imagem.pixelColor(acerto.right() - 1, acerto.bottom() - 1);
    EXPECT_LT(fundo.green(), 128) << fundo.name().toStdString();

    // Find next: no second match, the box says so in Portuguese and the view stays.
    QString mensagem;
    NoProximoModal aviso([&](QWidget *w) {
        mensagem = static_cast<QMessageBox *>(w)->text();
        static_cast<QDialog *>(w)->accept();
    });
    const int antes = rolagem();
    tecla(Qt::Key_F3);
    EXPECT_EQ(mensagem, "Texto não encontrado");
    EXPECT_EQ(rolagem(), antes);
    EXPECT_EQ(p()->FoundPage(), 2);

    // Letter case ignored unless asked; each F3 goes to the next line that holds the text.
    ASSERT_TRUE(p()->FindText("produto 1", true, false));
    EXPECT_EQ(p()->FoundPage(), 0);
    const QRect primeira = p()->FoundRect();
    p()->FindNext();  // PRODUTO 10, further down the first page
    EXPECT_EQ(p()->FoundPage(), 0);
    EXPECT_GT(p()->FoundRect().top(), primeira.top());
    QString semCaixa;
    NoProximoModal outro([&](QWidget *w) {
        semCaixa = static_cast<QMessageBox *>(w)->text();
        static_cast<QDialog *>(w)->accept();
    });
    EXPECT_FALSE(p()->FindText("produto 1", true, true));
    EXPECT_EQ(semCaixa, "Texto não encontrado");
}

TEST_F(JanelaPreview, SavingThenOpeningGivesTheSamePages)
{
    abrir();
    QTemporaryDir pasta;
    const QString antes = rel->paginas().Dump();
    const int total = rel->paginas().Count();

    // The user types a name without the extension; the file gets ".fp3".
    NoProximoModal salvar([&](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->nameFilters(), QStringList({"Relatório Preparado (*.fp3)"}));
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        digitarNome(d, pasta.filePath("listagem"));
    });
    form->SaveB->click();
    ASSERT_TRUE(salvar.feito());
    ASSERT_TRUE(QFile::exists(pasta.filePath("listagem.fp3")));
    EXPECT_TRUE(form->Preview->Workspace()->Message().isEmpty());

    // Something else in the window, then the file opened again.
    ASSERT_TRUE(rel->paginas().Count() > 1);
    rel->paginas().DeletePage(0);
    p()->UpdatePages();
    p()->Last();
    NoProximoModal abrirArquivo([&](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
        digitarNome(d, pasta.filePath("listagem.fp3"));
    });
    tecla(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(abrirArquivo.feito());
    EXPECT_EQ(rel->paginas().Count(), total);
    EXPECT_EQ(rel->paginas().Dump(), antes);
    EXPECT_EQ(p()->PageNo(), 1);
    EXPECT_EQ(form->windowTitle(), "Visualizar");
    EXPECT_EQ(form->StatusPanels[0]->text(), QString("Página 1 de %1").arg(total));
}

TEST_F(JanelaPreview, PageSettingsInCentimetresApplyToThePageOrToAll)
{
    abrir();
    QTemporaryDir pasta;
    rel->relatorio().IniFile = pasta.filePath("sem-unidade.ini");
    const QSize antes = rel->paginas().PageSize(1);
    ASSERT_EQ(antes, QSize(1285, 907));

    // This page only: portrait A4; the other pages keep their size.
    p()->SetPageNo(2);
    NoProximoModal soEsta([](QWidget *w) {
        auto *f = qobject_cast<TfrxPageSettingsForm *>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), "Configurações da página");
        for (QLabel *unidade : f->UnitLabels)
            EXPECT_EQ(unidade->text(), "cm");
        EXPECT_EQ(f->WidthE->text(), "34");
        EXPECT_EQ(f->HeightE->text(), "24");
        EXPECT_EQ(f->LeftE->text(), "1");
        f->PortraitRB->click();
        f->SizeCB->setCurrentIndex(f->SizeCB->findData(9));
        emit f->SizeCB->activated(f->SizeCB->currentIndex());
        EXPECT_EQ(f->WidthE->text(), "21");
        EXPECT_EQ(f->HeightE->text(), QLocale().toString(29.7, 'f', 2));
        f->findChild<QPushButton *>("OkB")->click();
    });
    form->PageSettingsB->click();
    ASSERT_TRUE(soEsta.feito());
    EXPECT_EQ(rel->paginas().PageSize(1), QSize(794, 1123));
    EXPECT_EQ(rel->paginas().PageSize(0), antes);
    EXPECT_EQ(p()->PageNo(), 2);

    // Every page: the template changes and the report is prepared again, every page portrait.
    NoProximoModal todas([](QWidget *w) {
        auto *f = qobject_cast<TfrxPageSettingsForm *>(w);
        ASSERT_TRUE(f);
        f->ApplyToAllRB->click();
        f->findChild<QPushButton *>("OkB")->click();
    });
    form->PageSettingsB->click();
    ASSERT_TRUE(todas.feito());
    TfrxReportPage *modelo = rel->relatorio().ReportPages().front();
    EXPECT_EQ(modelo->PaperSize(), 9);
    EXPECT_EQ(modelo->Orientation(), poPortrait);
    ASSERT_GT(rel->paginas().Count(), 0);
    for (int i = 0; i < rel->paginas().Count(); ++i)
        EXPECT_EQ(rel->paginas().PageSize(i), QSize(794, 1123)) << "página " << i + 1;
    // A taller page holds more rows: fewer pages than the three landscape ones.
    EXPECT_LE(rel->paginas().Count(), 3);
    EXPECT_EQ(form->StatusPanels[0]->text(), QString("Página %1 de %2").arg(p()->PageNo()).arg(rel->paginas().Count()));

    // A store that says inches.
    {
        QSettings ini(pasta.filePath("polegadas.ini"), QSettings::IniFormat);
        ini.setValue("Form.TfrxDesignerForm/Units", 1);
    }
    rel->relatorio().IniFile = pasta.filePath("polegadas.ini");
    TfrxPageSettingsForm emPolegadas(&rel->relatorio());
    ASSERT_TRUE(emPolegadas.LoadFrom(rel->paginas().GetPage(0)));
    EXPECT_EQ(emPolegadas.UnitLabels.front()->text(), "pol");
    EXPECT_EQ(emPolegadas.WidthE->text(), QLocale().toString(210 / 25.4, 'f', 2));
}

TEST_F(JanelaPreview, BuiltInsideTheWindowCloseRefusedEscCancelsAndKeepsThePages)
{
    rel = std::make_unique<RelatorioDeTeste>(1500);
    ASSERT_TRUE(rel->preparar());
    const int completas = rel->paginas().Count();
    ASSERT_GT(completas, 60);
    rel->relatorio().EngineOptions.NewSilentMode = simSilent;
    frxInstallPreviewHost();

    bool vistoConstruindo = false, fechouConstruindo = true, comandosDesligados = false;
    QString botaoConstruindo;
    int paginasAoCancelar = 0;
    bool terminou = false;
    mostrarVigiando(rel->relatorio(), [&](TfrxPreviewForm *f) {
        TfrxPreview *pv = f->Preview;
        if (pv->Running() && !vistoConstruindo && f->PreviewPages()->Count() >= 5) {
            vistoConstruindo = true;
            botaoConstruindo = f->CancelB->text();
            comandosDesligados = !f->SaveB->isEnabled() && !f->PrintB->isEnabled() && !f->FindB->isEnabled()
                                 && !f->PageSettingsB->isEnabled() && !f->OpenB->isEnabled();
            f->close();  // refused while building
            fechouConstruindo = !f->isVisible();
            QTest::keyClick(pv->Workspace(), Qt::Key_Escape);
            paginasAoCancelar = f->PreviewPages()->Count();
        } else if (vistoConstruindo && !pv->Running() && !terminou) {
            terminou = true;
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->CancelB->text(), "Fechar");
            EXPECT_TRUE(f->SaveB->isEnabled());
            EXPECT_EQ(f->PreviewPages()->Count(), pv->Workspace()->PageList().Count());
            // The pages built so far stay; the run stopped long before the end.
            EXPECT_GE(f->PreviewPages()->Count(), paginasAoCancelar);
            EXPECT_LT(f->PreviewPages()->Count(), completas);
            f->CancelB->click();  // now it closes
        }
    });
    EXPECT_TRUE(vistoConstruindo);
    EXPECT_EQ(botaoConstruindo, "Cancelar");
    EXPECT_TRUE(comandosDesligados);
    EXPECT_FALSE(fechouConstruindo);
    EXPECT_TRUE(terminou);
    EXPECT_GT(rel->paginas().Count(), 0);
    EXPECT_LT(rel->paginas().Count(), completas);
    EXPECT_EQ(frxActivePreviewForm(), nullptr);
}

// Built inside the window to the end, over a database that hands its rows slowly (the build
// outlasts several of the window's refresh intervals whatever the machine's pace): page 1 is
// painted as soon as it is complete, the status bar and the page list follow the build while it
// runs, and afterwards the last page is one click away.
TEST_F(JanelaPreview, BuiltInsideTheWindowShowsPageOneAtOnceFollowsTheBuildAndReachesTheLast)
{
    rel = std::make_unique<RelatorioDeTeste>(1500);
    ASSERT_TRUE(rel->preparar());
    const int completas = rel->paginas().Count();
    ASSERT_GT(completas, 60);
    rel->r.frxDBListagem.OnNext = [] { QThread::usleep(300); };
    frxInstallPreviewHost();

    // The page count at every paint of the page view while building, and the status texts and
    // page list sizes seen meanwhile.
    class Pinturas : public QObject {
    public:
        std::vector<int> paginas;
        bool eventFilter(QObject *, QEvent *e) override
        {
            TfrxPreviewForm *f = frxActivePreviewForm();
            if (e->type() == QEvent::Paint && f && f->Preview->Running())
                paginas.push_back(f->PreviewPages()->Count());
            return false;
        }
    } pinturas;
    QSet<QString> situacoes;
    QSet<int> listas;
    bool vigiando = false, terminou = false;
    int ultimaNoFim = 0;
    QString situacaoNoFim;
    mostrarVigiando(rel->relatorio(), [&](TfrxPreviewForm *f) {
        TfrxPreview *pv = f->Preview;
        if (!vigiando) {
            vigiando = true;
            pv->Workspace()->viewport()->installEventFilter(&pinturas);
        }
        if (pv->Running()) {
            situacoes << f->StatusPanels[0]->text();
            listas << pv->Workspace()->PageList().Count();
        } else if (f->PreviewPages()->Count() > 0 && !terminou) {
            terminou = true;
            EXPECT_EQ(f->PreviewPages()->Count(), completas);
            EXPECT_EQ(pv->Workspace()->PageList().Count(), completas);
            f->LastB->click();
            QCoreApplication::processEvents();
            ultimaNoFim = pv->PageNo();
            situacaoNoFim = f->StatusPanels[0]->text();
            const QRect vista = pv->Workspace()->viewport()->rect().translated(pv->Workspace()->ScrollOffset());
            EXPECT_TRUE(vista.intersects(pv->Workspace()->PageBounds(completas - 1)));
            f->CancelB->click();
        }
    });
    rel->r.frxDBListagem.OnNext = nullptr;

    ASSERT_TRUE(terminou);
    // Page 1 appears when page 2 starts, not at the next refresh.
    ASSERT_FALSE(pinturas.paginas.empty());
    const auto primeiraCompleta = std::find_if(pinturas.paginas.begin(), pinturas.paginas.end(),
                                               [](int n) { return n >= 2; });
    ASSERT_NE(primeiraCompleta, pinturas.paginas.end());
    EXPECT_EQ(*primeiraCompleta, 2);
    // The build was followed: the status bar counted pages beyond the first two before the end,
    // and the page list grew with it.
    int contagensIntermediarias = 0;
    for (const QString &s : situacoes) {
        static const QRegularExpression pagina(QStringLiteral("^Página 1 de (\\d+)$"));
        const QRegularExpressionMatch m = pagina.match(s);
        const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (n > 2 && n < completas)
            ++contagensIntermediarias;
    }
    EXPECT_GE(contagensIntermediarias, 2);
    int listasIntermediarias = 0;
    for (int n : listas)
        listasIntermediarias += n > 2 && n < completas;
    EXPECT_GE(listasIntermediarias, 2);
    EXPECT_EQ(ultimaNoFim, completas);
    EXPECT_EQ(situacaoNoFim, QStringLiteral("Página %1 de %1").arg(completas));
    EXPECT_EQ(frxActivePreviewForm(), nullptr);
}

}  // namespace

// The search's first pass reads each page's stored text to rule pages out. Over a report of
// five pages, as prepared and as opened from its file (its pages then held as packed text): a
// page with a drawn line holding the text is never ruled out, a text no page shows rules every
// page out, and both stores give the same answer.
TEST(PreviewSearch, PagesRuledOutDoNotHoldTheText)
{
    aplicacaoDeTeste();
    RelatorioDeTeste rel(75);
    ASSERT_TRUE(rel.preparar());
    TfrxPreviewPages &preparadas = rel.paginas();
    ASSERT_GE(preparadas.Count(), 5);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("busca.fp3");
    preparadas.SaveToFile(arquivo);
    TfrxReport outro;
    TfrxPreviewPages abertas(&outro);
    ASSERT_TRUE(abertas.LoadFromFile(arquivo));

    const struct {
        const char *texto;
        bool caixa;
        bool algumaPagina;
    } casos[] = {
        {"PRODUTO 7", true, true},
        {"produto 7", false, true},
        {"produto 7", true, false},
        {"QUANTIDADE DE", true, true},
        {"/5", true, true},  // only once the page-count marker is replaced
        {"texto que nenhuma página mostra", false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const QString texto = QString::fromUtf8(c.texto);
        const std::vector<bool> candidatas = frxPagesThatMayContain(preparadas, texto, c.caixa);
        EXPECT_EQ(frxPagesThatMayContain(abertas, texto, c.caixa), candidatas);
        bool achou = false;
        for (int i = 0; i < preparadas.Count(); ++i) {
            const bool temLinha = !frxFindTextRecords(preparadas, i, texto, c.caixa).empty();
            achou = achou || temLinha;
            if (temLinha) {
                EXPECT_TRUE(candidatas[std::size_t(i)]) << "página " << i + 1;
            }
            if (!c.algumaPagina) {
                EXPECT_FALSE(candidatas[std::size_t(i)]) << "página " << i + 1;
            }
        }
        EXPECT_EQ(achou, c.algumaPagina);
    }
}
