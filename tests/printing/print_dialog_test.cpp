// The print dialog offscreen, driven with the mouse and keyboard as a user would, on printers of
// the recording back end.
#include "aplicacao.h"
#include "paginas_de_teste.h"

#include "preview/print_dialog.h"
#include "preview/print_loop.h"
#include "platform/printing/PapeisPadrao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Label printer at 203 dpi whose only papers are a label size and A4, with a USB port; A4 is the
// one paper it shares with "Laser", which the printer-switch test relies on.
impressao::ImpressoraGravada etiquetas() {
    impressao::ImpressoraGravada i = impressoraGravada("Etiquetas", 203);
    i.info.porta = "usb://Etiquetas/ZX?serial=1";
    i.capacidades.papeis = {{"Etiqueta 100x150", 300, 100, 150}, {"A4", 9, 210, 297}};
    return i;
}

struct Dialogo : testing::Test {
    // Declared before the dialog so the recording back end is installed before the dialog reads
    // the printers, and torn down only after the dialog is destroyed.
    ImpressorasGravadas impressoras{{impressoraGravada("Laser"), etiquetas()}, "Laser"};
    // The 2 given here is the page number that CurrentPageIsThePageThePreviewShows expects back
    // from "CurPageRB".
    TfrxPrintDialog dialogo{2};

    template <class T>
    T *filho(const char *nome) {
        // Looks the widget up by object name anywhere under the dialog; a missing name records a
        // non-fatal failure naming it and returns null.
        T *w = dialogo.findChild<T *>(nome);
        EXPECT_TRUE(w) << nome;
        return w;
    }
    void escolher(const char *combo, int indice) {
        // Moves with the arrow keys rather than setCurrentIndex so the combo emits the same
        // signals a user's choice would; the index must be one the combo has, or the loop never
        // ends.
        auto *c = filho<QComboBox>(combo);
        c->setFocus();
        while (c->currentIndex() < indice) QTest::keyClick(c, Qt::Key_Down);
        while (c->currentIndex() > indice) QTest::keyClick(c, Qt::Key_Up);
    }
    // Clicks 8 px from the left at mid-height, inside the widget's clickable area on the left.
    void clicar(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }
    QString folha() { return filho<QComboBox>("SheetCB")->currentText(); }
    // Saves a screenshot only when QUELVORA_CAPTURAS names a folder; otherwise it does nothing.
    void capturar(const char *nome) {
        const QString pasta = qEnvironmentVariable("QUELVORA_CAPTURAS");
        if (!pasta.isEmpty()) dialogo.grab().save(QDir(pasta).filePath(QString::fromLatin1(nome) + ".png"));
    }
    void SetUp() override {
        // The dialog must be shown and exposed before key and mouse events are sent, or they do
        // not reach its widgets.
        dialogo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
    }
};

}  // namespace

TEST_F(Dialogo, OpensWithTheOptionsOfTheReport) {
    EXPECT_EQ(dialogo.windowTitle(), "Imprimir");
    EXPECT_EQ(dialogo.size(), QSize(557, 333));
    QStringList grupos;
    for (QGroupBox *g : dialogo.findChildren<QGroupBox *>()) grupos << g->title();
    EXPECT_EQ(grupos, (QStringList{"Impressora", "Páginas", "Cópias", "Modo impressora", "Outras Opções"}));
    QStringList legendas;
    for (QLabel *l : dialogo.findChildren<QLabel *>()) legendas << l->text();
    for (const char *t : {"Nome:", "Onde:", "Número de cópias", "Cópia da impressão", "Imprimir", "Direção", "Ordem"})
        EXPECT_TRUE(legendas.contains(QString::fromUtf8(t))) << t;
    // The "Onde:" label shows the printer's port, here the URI impressoraGravada builds from the
    // name.
    EXPECT_EQ(filho<QLabel>("WhereL")->text(), "ipp://localhost/printers/Laser");
    EXPECT_EQ(filho<QComboBox>("PrintersCB")->currentText(), "Laser");

    TfrxPrintOptions o;
    o.Copies = 3;
    o.Collate = false;
    o.PageNumbers = "3-5";
    o.PrintPages = ppEven;
    o.Reverse = true;
    // Sheet number 8 is the recorder's A3 entry, so the sheet list should show "A3".
    o.PrintOnSheet = 8;
    TfrxPrintChoices c;
    c.PrintMode = pmJoin;
    // Duplex 2 is expected to appear as "Horizontal".
    c.Duplex = 2;
    dialogo.Load(o, c);
    capturar("dialogo-juntar");
    EXPECT_EQ(filho<QSpinBox>("CopiesE")->value(), 3);
    EXPECT_FALSE(filho<QCheckBox>("CollateCB")->isChecked());
    EXPECT_TRUE(filho<QRadioButton>("PageNumbersRB")->isChecked());
    EXPECT_EQ(filho<QLineEdit>("PageNumbersE")->text(), "3-5");
    EXPECT_EQ(filho<QComboBox>("PrintPagesCB")->currentText(), "Páginas pares");
    EXPECT_EQ(filho<QComboBox>("OrderCB")->currentText(), "Inversa (9-1)");
    EXPECT_EQ(filho<QComboBox>("DuplexCB")->currentText(), "Horizontal");
    EXPECT_EQ(filho<QComboBox>("PrintModeCB")->currentText(), "Juntar páginas pequenas");
    EXPECT_EQ(folha(), "A3");

    // The defaults: all pages, one collated copy, default mode with the sheet list off.
    dialogo.Load(TfrxPrintOptions(), TfrxPrintChoices());
    capturar("dialogo-padrao");
    EXPECT_TRUE(filho<QRadioButton>("AllRB")->isChecked());
    EXPECT_TRUE(filho<QCheckBox>("CollateCB")->isChecked());
    EXPECT_EQ(filho<QSpinBox>("CopiesE")->value(), 1);
    EXPECT_EQ(folha(), "Padrão");
    EXPECT_FALSE(filho<QComboBox>("SheetCB")->isEnabled());
}

TEST_F(Dialogo, ModesOtherThanDefaultEnableTheSheetListStartingOnA4) {
    // The mode combo is indexed by the TfrxPrintMode value, so its entries must stay in enum
    // order.
    escolher("PrintModeCB", pmSplit);
    capturar("dialogo-repartir");
    EXPECT_TRUE(filho<QComboBox>("SheetCB")->isEnabled());
    // Leaving the default mode preselects A4.
    EXPECT_EQ(folha(), "A4");
    // The sheet list is the printer's papers after "Padrão", without the custom paper.
    auto *folhas = filho<QComboBox>("SheetCB");
    QStringList itens;
    for (int i = 0; i < folhas->count(); ++i) itens << folhas->itemText(i);
    EXPECT_EQ(itens, (QStringList{"Padrão", "Letter", "A3", "A4"}));
    // Index 2 is "A3"; the switch to scale mode that follows must keep it.
    escolher("SheetCB", 2);
    escolher("PrintModeCB", pmScale);
    capturar("dialogo-escala");
    EXPECT_EQ(folha(), "A3");
    // Back in the default mode the sheet resets to "Padrão" and the list is disabled again.
    escolher("PrintModeCB", pmDefault);
    EXPECT_EQ(folha(), "Padrão");
    EXPECT_FALSE(filho<QComboBox>("SheetCB")->isEnabled());
}

TEST_F(Dialogo, AnotherPrinterBecomesCurrentAtOnceAndKeepsTheSheetItHas) {
    escolher("PrintModeCB", pmSplit);  // A4 chosen
    // The choice takes effect on frxPrinters at once, without Ok.
    escolher("PrintersCB", 1);
    EXPECT_EQ(frxPrinters().Printer()->Name(), "Etiquetas");
    EXPECT_EQ(filho<QLabel>("WhereL")->text(), "usb://Etiquetas/ZX?serial=1");
    // A4 is kept because "Etiquetas" also has it.
    EXPECT_EQ(folha(), "A4");
    // "Padrão", the label paper and A4.
    EXPECT_EQ(filho<QComboBox>("SheetCB")->count(), 3);
    escolher("SheetCB", 1);  // the label, which Laser does not have
    escolher("PrintersCB", 0);
    // "Laser" has no label paper, so the sheet falls back to "Padrão".
    EXPECT_EQ(folha(), "Padrão");
    // Cancel puts back the printer that was current before the dialog.
    escolher("PrintersCB", 1);
    clicar(filho<QPushButton>("CancelB"));
    EXPECT_EQ(frxPrinters().Printer()->Name(), "Laser");
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
}

TEST_F(Dialogo, OkSetsTheChoices) {
    auto *copias = filho<QSpinBox>("CopiesE");
    copias->setFocus();
    // Two steps up from the default of one copy give the 3 checked after Save.
    QTest::keyClick(copias, Qt::Key_Up);
    QTest::keyClick(copias, Qt::Key_Up);
    // Collate starts checked, so this click clears it.
    clicar(filho<QCheckBox>("CollateCB"));
    // Typing in the field chooses "Páginas:".
    QTest::keyClicks(filho<QLineEdit>("PageNumbersE"), "4,2");
    EXPECT_TRUE(filho<QRadioButton>("PageNumbersRB")->isChecked());
    // Index 1 of the page filter is saved as ppOdd.
    escolher("PrintPagesCB", 1);
    escolher("DuplexCB", 1);
    // Index 1 of the order is saved as Reverse true.
    escolher("OrderCB", 1);
    // Scale mode preselects A4, which is saved as sheet number 9, the recorder's A4.
    escolher("PrintModeCB", pmScale);
    clicar(filho<QPushButton>("OkB"));
    ASSERT_EQ(dialogo.result(), QDialog::Accepted);
    TfrxPrintOptions o;
    TfrxPrintChoices c;
    dialogo.Save(o, c);
    EXPECT_EQ(o.Copies, 3);
    EXPECT_FALSE(o.Collate);
    EXPECT_EQ(o.PageNumbers, "4,2");
    EXPECT_EQ(o.PrintPages, ppOdd);
    EXPECT_TRUE(o.Reverse);
    EXPECT_EQ(o.PrintOnSheet, 9);
    EXPECT_EQ(c.Duplex, 1);
    EXPECT_EQ(c.PrintMode, pmScale);
    // No output file, since "FileCB" was never checked.
    EXPECT_EQ(c.OutputFile, "");
}

TEST_F(Dialogo, CurrentPageIsThePageThePreviewShows) {
    clicar(filho<QRadioButton>("CurPageRB"));
    clicar(filho<QPushButton>("OkB"));
    TfrxPrintOptions o;
    TfrxPrintChoices c;
    dialogo.Save(o, c);
    EXPECT_EQ(o.PageNumbers, "2");
}

TEST_F(Dialogo, PropertiesTakeTheDuplexModeChosenThere) {
    // The hook stands in for the system properties dialog; returning true accepts what it set on
    // the printer.
    TfrxPrinters::SetPropertiesDialog([](TfrxPrinter &p) {
        p.SetDuplex(impressao::dpHorizontal);
        return true;
    });
    clicar(filho<QPushButton>("PropButton"));
    EXPECT_EQ(filho<QComboBox>("DuplexCB")->currentText(), "Horizontal");
    // Cleared so later tests get the plain properties dialog again.
    TfrxPrinters::SetPropertiesDialog(nullptr);
}

// "Propriedades..." showed A4 portrait for the 340 × 240 mm landscape report: the printer's
// sheet now starts from the report's paper (kept portrait and turned, as a custom size is), and
// a standard paper by its number.
TEST_F(Dialogo, PropertiesStartFromTheReportsPaperAndOrientation) {
    impressao::Folha vista;
    // Returning false cancels, so the hook only records the sheet the dialog would start from.
    TfrxPrinters::SetPropertiesDialog([&vista](TfrxPrinter &p) {
        vista = p.Sheet();
        return false;
    });
    // A custom landscape paper 340 wide and 240 tall; the sheet is expected with the sides swapped
    // to portrait (240 × 340) and the landscape flag kept.
    dialogo.SetReportPaper(impressao::PapelPersonalizado, 340, 240, impressao::Orientacao::Paisagem);
    clicar(filho<QPushButton>("PropButton"));
    EXPECT_EQ(vista.papel, impressao::PapelPersonalizado);
    EXPECT_EQ(vista.largura, 240);
    EXPECT_EQ(vista.altura, 340);
    EXPECT_EQ(vista.orientacao, impressao::Orientacao::Paisagem);

    // A standard paper is passed by its number, and that number reaches the sheet.
    dialogo.SetReportPaper(impressao::PapelA4, 297, 210, impressao::Orientacao::Paisagem);
    clicar(filho<QPushButton>("PropButton"));
    EXPECT_EQ(vista.papel, impressao::PapelA4);
    EXPECT_EQ(vista.orientacao, impressao::Orientacao::Paisagem);
    TfrxPrinters::SetPropertiesDialog(nullptr);
}

TEST_F(Dialogo, PrintToFileAsksForTheFileAndGivesItThePrnExtension) {
    QTemporaryDir pasta;
    clicar(filho<QCheckBox>("FileCB"));
    // Cancelling the file dialog cancels the print.
    QTimer::singleShot(0, [] {
        auto *arquivo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(arquivo);
        EXPECT_EQ(arquivo->windowTitle(), "Imprimir para arquivo");
        EXPECT_EQ(arquivo->nameFilters(), QStringList{"Arquivo de impressão (*.prn)"});
        arquivo->reject();
    });
    clicar(filho<QPushButton>("OkB"));
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);

    // Rejecting closed the print dialog, so it is shown again before the second try.
    dialogo.show();
    QTimer::singleShot(0, [&] {
        auto *arquivo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(arquivo);
        capturar("dialogo-arquivo");
        // The user types the name and presses Enter.
        auto *nome = arquivo->findChild<QLineEdit *>("fileNameEdit");
        ASSERT_TRUE(nome);
        // Given as ".txt"; Save is expected to return it with ".prn" in its place.
        nome->setText(pasta.filePath("relatorio.txt"));
        QTest::keyClick(nome, Qt::Key_Return);
    });
    clicar(filho<QPushButton>("OkB"));
    ASSERT_EQ(dialogo.result(), QDialog::Accepted);
    TfrxPrintOptions o;
    TfrxPrintChoices c;
    dialogo.Save(o, c);
    EXPECT_EQ(c.OutputFile, pasta.filePath("relatorio.prn"));
}

namespace {
// The preview window as the pages see it: the page it shows, and whether it is locked.
struct PreviewDeTeste : TfrxCustomPreview {
    // The page the preview reports as shown; the print button test expects only this page printed.
    int pagina = 2;
    // Counted separately so a test can see the lock depth at any moment and that every lock was
    // undone.
    int travas = 0, destravas = 0;
    int PageNo() const override { return pagina; }
    void Lock() override { ++travas; }
    void Unlock() override { ++destravas; }
    void RefreshReport() override {}
};
}  // namespace

// The whole print button: dialog, "Página atual", the loop, on the recording printer.
TEST(PrintButton, CurrentPageFromTheDialogPrintsOnlyThePageShown) {
    ImpressorasGravadas impressoras({impressoraGravada("Laser")});
    RelatorioDeTeste r(paginasA4(3));
    PreviewDeTeste preview;
    r.pages.Preview = &preview;
    // Routes the pages' Print through the print command, whose progress window is turned off here.
    frxInstallPrinting();
    frxPrintCommand().ShowProgress = false;
    int travadoAoImprimir = -1;
    // Records the lock depth while pages print; 1 means the preview stays locked during printing.
    r.pages.OnProgress = [&](TfrxProgressType, int) { travadoAoImprimir = preview.travas - preview.destravas; };
    // Clicks "Página atual" and Ok once the print dialog opened by Print is running its modal
    // loop.
    QTimer::singleShot(0, [] {
        auto *dialogo = qobject_cast<TfrxPrintDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialogo);
        QTest::mouseClick(dialogo->findChild<QRadioButton *>("CurPageRB"), Qt::LeftButton, {}, QPoint(8, 8));
        QTest::mouseClick(dialogo->findChild<QPushButton *>("OkB"), Qt::LeftButton);
    });
    ASSERT_TRUE(r.pages.Print());
    EXPECT_EQ(impressoras.backend->PaginasImpressas(), QList<int>{2});
    EXPECT_EQ(travadoAoImprimir, 1);
    EXPECT_EQ(preview.travas, preview.destravas);
    // The page list taken from "Página atual" lasts for this print only; the report's options are
    // left with their empty list.
    EXPECT_EQ(r.report.PrintOptions.PageNumbers, "");
    // Cleared before the preview, declared after the report, is destroyed first.
    r.pages.Preview = nullptr;
}

// The progress window of a print: the page being printed, and "Cancelar" ending the document
// after the current page.
TEST(PrintButton, CancelInTheProgressWindowAbortsAfterTheCurrentPage) {
    ImpressorasGravadas impressoras({impressoraGravada("Laser")});
    RelatorioDeTeste r(paginasA4(4));
    r.report.PrintOptions.ShowDialog = false;
    TfrxPrintCommand comando;
    comando.ShowProgress = true;
    QString texto;
    QTimer::singleShot(0, [&] {
        QProgressDialog *progresso = nullptr;
        // The progress window is found as a visible top-level QProgressDialog.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->isVisible()) progresso = p;
        ASSERT_TRUE(progresso);
        texto = progresso->labelText();
        const QString pasta = qEnvironmentVariable("QUELVORA_CAPTURAS");
        if (!pasta.isEmpty()) progresso->grab().save(QDir(pasta).filePath("progresso.png"));
        QPushButton *cancelar = progresso->findChild<QPushButton *>();
        ASSERT_TRUE(cancelar);
        EXPECT_EQ(cancelar->text(), "Cancelar");
        QTest::mouseClick(cancelar, Qt::LeftButton);
    });
    // Cancel makes Run return false.
    EXPECT_FALSE(comando.Run(&r.pages));
    EXPECT_EQ(texto, "Imprimindo página 1");
    // Only the page being printed when Cancel was pressed reaches the printer, and the log ends
    // with the abort.
    EXPECT_EQ(impressoras.backend->PaginasImpressas(), QList<int>{1});
    EXPECT_EQ(impressoras.backend->Registro().last(), "abortado");
}
