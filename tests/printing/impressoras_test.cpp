// The printer list over the recording back end: order, default, virtual printer, paper and bin
// lists, and the sheet a printer is set to.
#include "platform/printing/BackendGravador.h"
#include "platform/printing/Impressoras.h"
#include "platform/printing/PapeisPadrao.h"

#include <gtest/gtest.h>

using namespace impressao;

namespace {

// A recorded printer whose port is its name after an ipp prefix; the two resolutions and the four
// margins all differ, so a test can tell which value a getter or a turned sheet gives back. Papers
// and bins default to none.
ImpressoraGravada impressora(const QString &nome, QList<Papel> papeis = {}, QList<Bandeja> bandejas = {}) {
    ImpressoraGravada i;
    i.info = {nome, QStringLiteral("ipp://servidor/") + nome};
    i.capacidades.dpiX = 300;
    i.capacidades.dpiY = 600;
    i.capacidades.papeis = papeis;
    i.capacidades.bandejas = bandejas;
    i.margens = {4, 5, 6, 7};
    return i;
}

}  // namespace

TEST(Impressoras, KeepTheSystemsOrderAndMakeTheDefaultCurrent) {
    // The default comes as "caixa,winspool,Ne01:"; the expected index 2 means only the name before
    // the first comma is matched, without regard to case, and the list keeps the order given.
    auto backend = std::make_shared<BackendGravador>(
        QList<ImpressoraGravada>{impressora("Sala"), impressora("deposito"), impressora("Caixa")},
        QStringLiteral("caixa,winspool,Ne01:"));
    TfrxPrinters printers(backend);
    EXPECT_EQ(printers.Printers(), (QStringList{"Sala", "deposito", "Caixa"}));
    EXPECT_TRUE(printers.HasPhysicalPrinters());
    EXPECT_EQ(printers.PrinterIndex(), 2);
    EXPECT_EQ(printers.Printer()->Port(), "ipp://servidor/Caixa");
    EXPECT_EQ(printers.IndexOf("DEPOSITO"), 1);
    EXPECT_EQ(printers.IndexOf("Padrão"), -1);
    // An index past the end is ignored, and Caixa stays current.
    printers.SetPrinterIndex(7);
    EXPECT_EQ(printers.PrinterIndex(), 2);
}

TEST(Impressoras, FirstPrinterIsCurrentWhenTheDefaultIsUnknown) {
    auto backend = std::make_shared<BackendGravador>(
        QList<ImpressoraGravada>{impressora("Sala"), impressora("Caixa")}, QStringLiteral("Outra"));
    // When no name matches the default, the first printer becomes current.
    TfrxPrinters printers(backend);
    EXPECT_EQ(printers.PrinterIndex(), 0);
}

TEST(Impressoras, WithoutPrintersTheVirtualPrinterOffersTheStandardPapersButCannotPrint) {
    // With no printers the list holds only the virtual printer: no port, 600 dpi both ways, A4 (9)
    // upright, the standard papers, and a BeginDoc that fails.
    TfrxPrinters printers(std::make_shared<BackendGravador>());
    ASSERT_EQ(printers.Count(), 1);
    EXPECT_FALSE(printers.HasPhysicalPrinters());
    TfrxPrinter *p = printers.Printer();
    EXPECT_EQ(p->Name(), "Virtual");
    EXPECT_EQ(p->Port(), "");
    EXPECT_EQ(p->DPIX(), 600);
    EXPECT_EQ(p->DPIY(), 600);
    EXPECT_EQ(p->PaperSize(), 9);
    EXPECT_EQ(p->Orientation(), Orientacao::Retrato);
    // 67 is the 66 standard papers with the custom paper, number 256, in front.
    ASSERT_EQ(p->Papers().size(), 67);
    EXPECT_EQ(p->Papers().first().nome, "Personalizado");
    EXPECT_EQ(p->Papers().first().numero, 256);
    EXPECT_EQ(p->Papers().at(1).numero, 1);
    EXPECT_EQ(p->BinNames(), QStringList{"Padrão"});
    EXPECT_EQ(p->Bins().first().numero, 7);
    EXPECT_FALSE(p->Initialized());
    EXPECT_FALSE(p->BeginDoc("x"));
}

TEST(Impressoras, PaperAndBinListsStartWithTheCustomPaperAndTheDefaultBinOnce) {
    // Neither "Própria" nor "auto" shows: each list has a single entry for paper 256 and for bin
    // 7, and it comes first.
    auto backend = std::make_shared<BackendGravador>(QList<ImpressoraGravada>{impressora(
        "Laser",
        {{"A4", 9, 210, 297}, {"Própria", 256, 100, 100}, {"Carta", 1, 215.9, 279.4}},
        {{"auto", 7}, {"tray-1", 1}, {"manual", 4}})});
    TfrxPrinters printers(backend);
    TfrxPrinter *p = printers.Printer();
    EXPECT_EQ(p->PaperNames(), (QStringList{"Personalizado", "A4", "Carta"}));
    EXPECT_EQ(p->BinNames(), (QStringList{"Padrão", "tray-1", "manual"}));
    // Indexes count in those lists: Carta is third, so paper 1 gives 2; paper 8 is not offered, so
    // -1; bin 4, manual, gives 2.
    EXPECT_EQ(p->PaperIndex(1), 2);
    EXPECT_EQ(p->PaperIndex(8), -1);
    EXPECT_EQ(p->BinIndex(4), 2);
    double w = 0, h = 0;
    EXPECT_TRUE(p->PaperDimensions(1, w, h));
    EXPECT_DOUBLE_EQ(w, 215.9);
    EXPECT_DOUBLE_EQ(h, 279.4);
    EXPECT_EQ(p->DPIX(), 300);
    EXPECT_EQ(p->DPIY(), 600);
}

TEST(Impressoras, APrinterWithoutA4StartsOnItsFirstPaper) {
    auto backend = std::make_shared<BackendGravador>(
        QList<ImpressoraGravada>{impressora("Etiquetas", {{"Etiqueta", 300, 100, 150}})});
    TfrxPrinters printers(backend);
    EXPECT_EQ(printers.Printer()->PaperNames(), (QStringList{"Personalizado", "Etiqueta"}));
    EXPECT_EQ(printers.Printer()->PaperSize(), 300);
    EXPECT_DOUBLE_EQ(printers.Printer()->PaperWidth(), 100);
}

TEST(Impressoras, ViewParametersTurnTheSheetAndItsUnprintableStrips) {
    auto backend = std::make_shared<BackendGravador>(
        QList<ImpressoraGravada>{impressora("Laser", {{"A4", 9, 210, 297}})});
    TfrxPrinters printers(backend);
    TfrxPrinter *p = printers.Printer();
    EXPECT_DOUBLE_EQ(p->LeftMargin(), 4);
    EXPECT_DOUBLE_EQ(p->TopMargin(), 5);

    // A custom size arrives as the page lies.
    p->SetViewParams(256, 340, 240, Orientacao::Paisagem, 0, 0, 7);
    // The custom paper keeps 340 × 240 as given, and the margins move with the sheet: left now
    // reads 5, the upright top, and top reads 6. Copies reads 1 though the fifth argument is 0.
    EXPECT_EQ(p->PaperSize(), 256);
    EXPECT_DOUBLE_EQ(p->PaperWidth(), 340);
    EXPECT_DOUBLE_EQ(p->PaperHeight(), 240);
    EXPECT_EQ(p->Copies(), 1);
    EXPECT_DOUBLE_EQ(p->LeftMargin(), 5);
    EXPECT_DOUBLE_EQ(p->TopMargin(), 6);

    // A paper number brings its own size, whatever width and height come with it; a standard
    // number the printer lacks still has one.
    p->SetViewParams(9, 1, 1, Orientacao::Paisagem, 2, 0, 7);
    // Paper 9 ignores the 1 × 1 passed and lies as 297 × 210 in landscape; paper 8, missing from
    // this printer, takes its 420 mm height from the standard table.
    EXPECT_DOUBLE_EQ(p->PaperWidth(), 297);
    EXPECT_DOUBLE_EQ(p->PaperHeight(), 210);
    p->SetViewParams(8, 1, 1, Orientacao::Retrato, 2, 0, 7);
    EXPECT_EQ(p->PaperSize(), 8);
    EXPECT_DOUBLE_EQ(p->PaperHeight(), 420);
}

TEST(Impressoras, DocumentCallsReachTheBackEndOnlyWhilePrinting) {
    auto backend = std::make_shared<BackendGravador>(
        QList<ImpressoraGravada>{impressora("Laser", {{"A4", 9, 210, 297}})});
    TfrxPrinters printers(backend);
    TfrxPrinter *p = printers.Printer();
    // Before BeginDoc, neither BeginPage nor EndDoc reaches the back end, and EndDoc returns
    // false.
    p->BeginPage();
    EXPECT_FALSE(p->EndDoc());
    p->FileName = "/tmp/saida.prn";
    ASSERT_TRUE(p->BeginDoc("Relatório"));
    p->BeginPage();
    p->DrawPage(3, 2, 2, -1, -1, QRectF(), nullptr);
    p->EndPage();
    // A sheet change inside the document is logged as a "folha" line with the new settings; after
    // Abort, BeginPage is no longer passed on.
    p->SetViewParams(9, 0, 0, Orientacao::Paisagem, 1, 0, 7);
    p->Abort();
    p->BeginPage();
    EXPECT_EQ(backend->Registro(),
              (QStringList{
                  "documento \"Relatório\" em Laser arquivo=\"/tmp/saida.prn\" papel=9 210x297 retrato copias=1 duplex=0 bandeja=7",
                  "pagina", "desenho 3 escala=2x2 desloc=-1,-1 recorte=0,0 0x0", "fim da pagina",
                  "folha papel=9 210x297 paisagem copias=1 duplex=0 bandeja=7", "abortado"}));
}

TEST(Impressoras, PropertiesDialogIsTheOneInstalled) {
    auto backend = std::make_shared<BackendGravador>(QList<ImpressoraGravada>{impressora("Laser")});
    TfrxPrinters printers(backend);
    // With no dialog installed PropertiesDlg returns false; the installed function gets the
    // printer, its result comes back and what it sets stays.
    EXPECT_FALSE(printers.Printer()->PropertiesDlg());
    TfrxPrinters::SetPropertiesDialog([](TfrxPrinter &p) {
        p.SetDuplex(dpHorizontal);
        return true;
    });
    EXPECT_TRUE(printers.Printer()->PropertiesDlg());
    EXPECT_EQ(printers.Printer()->Duplex(), dpHorizontal);
    // The dialog is set on the class, not on this list, so it is cleared for the tests that
    // follow.
    TfrxPrinters::SetPropertiesDialog(nullptr);
}

TEST(PapeisPadrao, SixtySixPapersWithTheirNominalSizes) {
    // The 66 standard papers leave out the custom 256; their numbers are not contiguous, so 48, 49
    // and 69 have no size.
    EXPECT_EQ(PapeisPadrao().size(), 66u);
    struct Caso {
        int numero;
        double largura, altura;
    } casos[] = {{1, 215.9, 279.4}, {5, 215.9, 355.6}, {8, 297, 420}, {9, 210, 297},
                 {11, 148, 210},    {47, 220, 220},    {66, 420, 594}, {68, 322, 445}};
    for (const Caso &c : casos) {
        double w = 0, h = 0;
        ASSERT_TRUE(DimensoesPapel(c.numero, w, h)) << c.numero;
        EXPECT_DOUBLE_EQ(w, c.largura) << c.numero;
        EXPECT_DOUBLE_EQ(h, c.altura) << c.numero;
    }
    double w = 0, h = 0;
    for (int ausente : {0, 48, 49, 69, 256}) EXPECT_FALSE(DimensoesPapel(ausente, w, h)) << ausente;
    EXPECT_EQ(NomePapel(9), "A4");
}
