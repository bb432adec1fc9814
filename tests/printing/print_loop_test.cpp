// The print command and loop on the recording back end: which prepared pages go on which printer
// pages, with which sheets, copies, scales and offsets.
#include "aplicacao.h"
#include "paginas_de_teste.h"

#include "engine/units.h"
#include "platform/erro/Erro.h"
#include "preview/print_loop.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using impressao::Chamada;

namespace {

// Choices that differ from the defaults only in the print mode.
TfrxPrintChoices modo(TfrxPrintMode m) {
    TfrxPrintChoices c;
    c.PrintMode = m;
    return c;
}

// Prints with the given options and choices and no dialog; the messages shown are kept.
struct Impressao {
    // Installs the recorder with the given printers for this object's lifetime.
    ImpressorasGravadas impressoras;
    QStringList mensagens;
    bool resultado = false;

    explicit Impressao(QList<impressao::ImpressoraGravada> lista = {impressoraGravada("Laser")})
        : impressoras(std::move(lista)) {}

    // The dialog is switched off on the report itself, so it stays off for any later print of the
    // same report.
    bool imprimir(RelatorioDeTeste &r, const TfrxPrintChoices &escolhas = {}) {
        TfrxPrintCommand comando;
        comando.ShowProgress = false;
        comando.Choices = escolhas;
        // Messages are collected instead of shown, for the tests to compare.
        comando.ShowMessage = [this](const QString &m) { mensagens << m; };
        r.report.PrintOptions.ShowDialog = false;
        resultado = comando.Run(&r.pages);
        return resultado;
    }
    QList<int> paginas() const { return impressoras.backend->PaginasImpressas(); }
    // The recorded back-end calls of one kind, in the order they were made.
    QList<Chamada> chamadas(Chamada::Tipo tipo) const {
        QList<Chamada> lista;
        for (const Chamada &c : impressoras.backend->Chamadas())
            if (c.tipo == tipo) lista << c;
        return lista;
    }
    // The sheets set: the document's first, then every change.
    QList<impressao::Folha> folhas() const {
        QList<impressao::Folha> lista;
        for (const Chamada &c : impressoras.backend->Chamadas())
            if (c.tipo == Chamada::Documento || c.tipo == Chamada::Folha_) lista << c.folha;
        return lista;
    }
};

// The whole recorder log as one string, printed with failing expectations.
std::string registro(const Impressao &i) {
    return i.impressoras.backend->Registro().join("\n").toStdString();
}

}  // namespace

// The cases give floor(page / sheet), plus one more sheet when the rest is at least 11 mm; e.g.
// 307 / 148 is 2 whole sheets with 11 left, so 3, while 306 / 148 leaves 10 and stays 2, and a 5
// mm page on 297 gives 0.
TEST(PrintLoop, SheetCountRule) {
    struct {
        double page, sheet;
        int count;
    } casos[] = {
        {340, 210, 2},  // rest 130
        {300, 297, 1},  // rest 3, below 11
        {297, 148, 2},  // rest 1, 2.007 rounded
        {210, 210, 1},
        {306, 148, 2},  // rest 10: rounded
        {307, 148, 3},  // rest 11: one more sheet
        {100, 297, 1},  // smaller than the sheet: rest 100
        {5, 297, 0},    // a sliver: rounded to nothing
    };
    for (const auto &c : casos) EXPECT_EQ(frxSheetCount(c.page, c.sheet), c.count) << c.page << "/" << c.sheet;
}

TEST(PrintLoop, PageListKeepsTheOrderOfTheText) {
    EXPECT_EQ(frxPrintPageList("5,1", 5), (QList<int>{5, 1}));
    // Spaces are ignored and 9 is kept though only 5 pages exist; the print loop drops it later,
    // as "números além do relatório" shows.
    EXPECT_EQ(frxPrintPageList(" 3, 1-2 ,9", 5), (QList<int>{3, 1, 2, 9}));
    EXPECT_EQ(frxPrintPageList("4-", 5), (QList<int>{4, 5}));
    // A backward range is still listed ascending.
    EXPECT_EQ(frxPrintPageList("3-1", 5), (QList<int>{1, 2, 3}));
    // An open or oversized range stops at the page count.
    EXPECT_EQ(frxPrintPageList("1-999999999", 3), (QList<int>{1, 2, 3}));
    // An empty text is an empty list; the loop treats that as every page.
    EXPECT_TRUE(frxPrintPageList("", 3).isEmpty());
    try {
        // Any item that is not an integer throws Erro quoting the item.
        frxPrintPageList("1,a", 3);
        FAIL() << "sem erro";
    } catch (const Erro &e) {
        EXPECT_EQ(e.mensagem(), "'a' não é um valor inteiro válido");
    }
}

// Which prepared pages land on the printer, in which order (0: an empty page), and how many
// copies the printer makes of each.
TEST(PrintLoop, PageOrderCopiesAndDuplex) {
    struct Caso {
        const char *nome;
        int paginas;
        int copias;
        bool agrupar;
        QString numeros;
        TfrxPrintPages quais;
        bool inversa;
        int duplex;
        QList<int> impressas;
        int copiasDaImpressora;
    } casos[] = {
        {"3 cópias agrupadas", 2, 3, true, "", ppAll, false, 0, {1, 2, 1, 2, 1, 2}, 1},
        {"3 cópias sem agrupar", 2, 3, false, "", ppAll, false, 0, {1, 2}, 3},
        {"cópias abaixo de 1", 2, 0, true, "", ppAll, false, 0, {1, 2}, 1},
        {"página 5 antes da 1", 5, 1, true, "5,1", ppAll, false, 0, {5, 1}, 1},
        {"1-3 só pares", 5, 1, true, "1-3", ppEven, false, 0, {2}, 1},
        {"só ímpares", 5, 1, true, "", ppOdd, false, 0, {1, 3, 5}, 1},
        {"inversa", 3, 1, true, "", ppAll, true, 0, {3, 2, 1}, 1},
        {"inversa da lista", 5, 1, true, "2,5,4", ppAll, true, 0, {4, 5, 2}, 1},
        {"números além do relatório", 3, 1, true, "7,2,0", ppAll, false, 0, {2}, 1},
        {"duplex: cada cópia numa folha", 3, 2, true, "", ppAll, false, 1, {1, 2, 3, 0, 1, 2, 3, 0}, 1},
        {"duplex par sem página vazia", 2, 2, true, "", ppAll, false, 2, {1, 2, 1, 2}, 1},
        {"simples sem página vazia", 3, 2, true, "", ppAll, false, 3, {1, 2, 3, 1, 2, 3}, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Impressao i;
        RelatorioDeTeste r(paginasA4(c.paginas));
        r.report.PrintOptions.Copies = c.copias;
        r.report.PrintOptions.Collate = c.agrupar;
        r.report.PrintOptions.PageNumbers = c.numeros;
        r.report.PrintOptions.PrintPages = c.quais;
        r.report.PrintOptions.Reverse = c.inversa;
        TfrxPrintChoices escolhas;
        escolhas.Duplex = c.duplex;
        EXPECT_TRUE(i.imprimir(r, escolhas)) << registro(i);
        EXPECT_EQ(i.paginas(), c.impressas) << registro(i);
        ASSERT_FALSE(i.folhas().isEmpty());
        // The copies asked of the printer are read from the document's first sheet.
        EXPECT_EQ(i.folhas().first().copias, c.copiasDaImpressora);
        EXPECT_EQ(i.chamadas(Chamada::Documento).size(), 1);
        EXPECT_EQ(i.chamadas(Chamada::FimDocumento).size(), 1);
        EXPECT_TRUE(i.mensagens.isEmpty());
    }
}

TEST(PrintLoop, EachPageDrawnAtThePrinterResolutionShiftedByItsUnprintableStrips) {
    // The first two strips, 5 and 8 mm, are the ones the x and y offsets are checked against.
    Impressao i({impressoraGravada("Laser", 600, {5, 8, 4, 4})});
    RelatorioDeTeste r(paginasA4(1));
    ASSERT_TRUE(i.imprimir(r));
    const QList<Chamada> desenhos = i.chamadas(Chamada::Desenho_);
    ASSERT_EQ(desenhos.size(), 1);
    EXPECT_DOUBLE_EQ(desenhos[0].escalaX, 6.25);
    EXPECT_DOUBLE_EQ(desenhos[0].escalaY, 6.25);
    // The page is moved left by the 5 mm strip at 600 dpi, about 118 device units, so the page's
    // origin is the paper's corner rather than the printable area's.
    EXPECT_DOUBLE_EQ(desenhos[0].deslocX, -5 * 600 / 25.4);
    EXPECT_DOUBLE_EQ(desenhos[0].deslocY, -8 * 600 / 25.4);
    // In the default mode no clip is set.
    EXPECT_TRUE(desenhos[0].recorte.isEmpty());
    // The report prepared nothing with a name, so the document has no title of its own.
    EXPECT_EQ(i.chamadas(Chamada::Documento).first().titulo, "");
}

TEST(PrintLoop, APageOfAnotherSizeOrOrientationChangesThePrinterForItOnly) {
    Impressao i;
    const FormatoPagina a3{297, 420};
    // Five pages in four runs, which the expected sheets mirror: the document starts portrait,
    // turns landscape before page 2, stays for page 3, takes A3 for page 4 and goes back to A4 for
    // page 5.
    RelatorioDeTeste r({kA4, kA4Paisagem, kA4Paisagem, a3, kA4});
    ASSERT_TRUE(i.imprimir(r));
    EXPECT_EQ(i.paginas(), (QList<int>{1, 2, 3, 4, 5}));
    const QList<impressao::Folha> folhas = i.folhas();
    ASSERT_EQ(folhas.size(), 4) << registro(i);
    EXPECT_EQ(folhas[0].orientacao, impressao::Orientacao::Retrato);
    EXPECT_EQ(folhas[1].orientacao, impressao::Orientacao::Paisagem);
    EXPECT_EQ(folhas[1].papel, 9);
    // A size set by hand is a custom paper.
    EXPECT_EQ(folhas[2].papel, 256);
    EXPECT_EQ(folhas[2].largura, 297);
    EXPECT_EQ(folhas[2].altura, 420);
    EXPECT_EQ(folhas[3].papel, 9);
    EXPECT_EQ(folhas[3].orientacao, impressao::Orientacao::Retrato);
    // The changes come between pages, before the page they are for.
    const QStringList linhas = i.impressoras.backend->Registro();
    // (indexOf wants the whole line to match.)
    EXPECT_EQ(linhas.indexOf(QRegularExpression("folha.*paisagem.*")),
              linhas.indexOf(QRegularExpression("desenho 2 .*")) - 2);
}

// Three pages of one format give two sheets: the document opens with the first-page bin, one
// change then sets the other bin, and the third page needs none.
TEST(PrintLoop, FirstPageTakesItsBinTheOthersTheOtherBin) {
    Impressao i;
    FormatoPagina f = kA4;
    f.bandeja = 1;
    f.bandejaOutras = 2;
    RelatorioDeTeste r({f, f, f});
    ASSERT_TRUE(i.imprimir(r));
    const QList<impressao::Folha> folhas = i.folhas();
    ASSERT_EQ(folhas.size(), 2) << registro(i);
    EXPECT_EQ(folhas[0].bandeja, 1);
    EXPECT_EQ(folhas[1].bandeja, 2);
}

TEST(PrintLoop, SplitsAWidePageOverTwoUprightSheetsWithA3mmOverlap) {
    Impressao i({impressoraGravada("Laser", 600, {4, 4, 4, 4})});
    // 340 × 240 landscape on portrait A4 with 4 mm strips: the printable area is 202 × 289 mm, so
    // the height fits one sheet and the width takes two.
    RelatorioDeTeste r({FormatoPagina{340, 240, poLandscape}});
    r.report.PrintOptions.PrintOnSheet = 9;
    ASSERT_TRUE(i.imprimir(r, modo(pmSplit)));
    // The same prepared page drawn once per sheet.
    EXPECT_EQ(i.paginas(), (QList<int>{1, 1})) << registro(i);
    for (const impressao::Folha &f : i.folhas()) {
        EXPECT_EQ(f.papel, 9);
        EXPECT_EQ(f.orientacao, impressao::Orientacao::Retrato);
    }
    const QList<Chamada> d = i.chamadas(Chamada::Desenho_);
    ASSERT_EQ(d.size(), 2);
    const double mm = 600 / 25.4;
    EXPECT_DOUBLE_EQ(d[0].escalaX, 6.25);
    // The first sheet draws the page at its origin, with no shift for the strips.
    EXPECT_DOUBLE_EQ(d[0].deslocX, 0);
    EXPECT_DOUBLE_EQ(d[0].deslocY, 0);
    // The second sheet goes on where the first one's printable 202 mm, less 3, ended.
    EXPECT_NEAR(d[1].deslocX, -199 * mm, 1e-6);
    EXPECT_DOUBLE_EQ(d[1].deslocY, 0);
    // Each sheet shows only its printable area.
    EXPECT_NEAR(d[0].recorte.width(), 202 * mm, 1e-6);
    EXPECT_NEAR(d[0].recorte.height(), 289 * mm, 1e-6);
    // Together they cover the page: 199 + 202 mm across against 340.
    EXPECT_GT(199 + 202, 340);
}

TEST(PrintLoop, SplitTurnsTheSheetWhenThatTakesFewerSheets) {
    // A 290 × 400 page takes 2 × 2 upright A4 sheets (290/210 → 2, 400/297 → 2) but 1 × 2
    // turned ones (290/297 → 1, 400/210 → 2).
    Impressao i({impressoraGravada("Laser", 600, {4, 4, 4, 4})});
    RelatorioDeTeste r({FormatoPagina{290, 400, poPortrait}});
    r.report.PrintOptions.PrintOnSheet = 9;
    ASSERT_TRUE(i.imprimir(r, modo(pmSplit)));
    EXPECT_EQ(i.paginas(), (QList<int>{1, 1})) << registro(i);
    // The turned sheet is landscape.
    EXPECT_EQ(i.folhas().last().orientacao, impressao::Orientacao::Paisagem);
    const QList<Chamada> d = i.chamadas(Chamada::Desenho_);
    ASSERT_EQ(d.size(), 2);
    // One column, two rows: the second sheet moves down by the printable 202 mm less 3.
    EXPECT_DOUBLE_EQ(d[1].deslocX, 0);
    EXPECT_NEAR(d[1].deslocY, -199 * 600 / 25.4, 1e-6);
}

TEST(PrintLoop, JoinPutsTwoA5PagesSideBySideOnLandscapeA4) {
    Impressao i({impressoraGravada("Laser", 600, {4, 4, 4, 4})});
    // Five A5 portrait pages; two fit across a landscape A4, so they fill three printer pages.
    RelatorioDeTeste r(QList<FormatoPagina>(5, FormatoPagina{148, 210, poPortrait}));
    r.report.PrintOptions.PrintOnSheet = 9;
    // Reverse is set to show that the joined pages still come in order 1 to 5.
    r.report.PrintOptions.Reverse = true;  // does not apply to joined pages
    ASSERT_TRUE(i.imprimir(r, modo(pmJoin)));
    EXPECT_EQ(i.paginas(), (QList<int>{1, 2, 3, 4, 5})) << registro(i);
    ASSERT_EQ(i.folhas().size(), 1);
    EXPECT_EQ(i.folhas().first().orientacao, impressao::Orientacao::Paisagem);
    // Printer pages holding 2, 2 and 1 report pages.
    EXPECT_EQ(i.chamadas(Chamada::Pagina).size(), 3);
    const QList<Chamada> d = i.chamadas(Chamada::Desenho_);
    const double margem = -4 * 600 / 25.4;
    EXPECT_DOUBLE_EQ(d[0].deslocX, margem);
    // The second page starts one page width to the right, 148 mm in report units at the print
    // scale.
    EXPECT_NEAR(d[1].deslocX, margem + 148 * fr01cm * 6.25, 1e-6);
    // The third page starts a new sheet back at the left.
    EXPECT_DOUBLE_EQ(d[2].deslocX, margem);
}

TEST(PrintLoop, JoinWithoutCollatePlacesEveryCopyInSuccession) {
    Impressao i;
    RelatorioDeTeste r(QList<FormatoPagina>(2, FormatoPagina{148, 210, poPortrait}));
    r.report.PrintOptions.PrintOnSheet = 9;
    r.report.PrintOptions.Copies = 3;
    r.report.PrintOptions.Collate = false;
    ASSERT_TRUE(i.imprimir(r, modo(pmJoin)));
    // Without collate each copy is drawn in turn on the sheets, so the printer is asked for one
    // copy only.
    EXPECT_EQ(i.paginas(), (QList<int>{1, 1, 1, 2, 2, 2})) << registro(i);
    EXPECT_EQ(i.chamadas(Chamada::Pagina).size(), 3);
    EXPECT_EQ(i.folhas().first().copias, 1);
}

namespace {
// Keeps the print scale the memos are given while each page is drawn.
class GravadorDeEscala : public impressao::BackendGravador {
public:
    using BackendGravador::BackendGravador;
    TfrxPreviewPages *pages = nullptr;
    QList<double> escalas;
    // Reads PrintScale at the moment each page is drawn; pages must be set before anything prints.
    void DesenharPagina(int pagina, double sx, double sy, double ox, double oy, const QRectF &recorte,
                        const impressao::Desenho &desenho) override {
        escalas << pages->PrintScale;
        BackendGravador::DesenharPagina(pagina, sx, sy, ox, oy, recorte, desenho);
    }
};
}  // namespace

TEST(PrintLoop, ScaleStretchesThePageToTheSheetInEachDirection) {
    // Installed by hand rather than with ImpressorasGravadas so this subclass can be the back end.
    auto gravador = std::make_shared<GravadorDeEscala>(
        QList<impressao::ImpressoraGravada>{impressoraGravada("Laser")});
    impressao::DefinirBackend(gravador);
    frxResetPrinters();
    RelatorioDeTeste r({FormatoPagina{340, 240, poLandscape}});
    gravador->pages = &r.pages;
    r.report.PrintOptions.PrintOnSheet = 9;
    r.report.PrintOptions.ShowDialog = false;
    TfrxPrintCommand comando;
    comando.ShowProgress = false;
    comando.Choices.PrintMode = pmScale;
    ASSERT_TRUE(comando.Run(&r.pages));
    QList<Chamada> d;
    for (const Chamada &c : gravador->Chamadas())
        if (c.tipo == Chamada::Desenho_) d << c;
    ASSERT_EQ(d.size(), 1);
    // Landscape A4 is 297 × 210, so the page is stretched by 297/340 across and 210/240 down, each
    // direction on its own.
    EXPECT_DOUBLE_EQ(d[0].escalaX, 6.25 * 297 / 340);
    EXPECT_DOUBLE_EQ(d[0].escalaY, 6.25 * 210 / 240);
    // The scale the memos see is the across ratio, and it is back to 1 once printing ends.
    EXPECT_EQ(gravador->escalas, QList<double>{297.0 / 340});
    EXPECT_EQ(r.pages.PrintScale, 1);
    for (const Chamada &c : gravador->Chamadas())
        if (c.tipo == Chamada::Documento) {
            EXPECT_EQ(c.folha.papel, 9);
            EXPECT_EQ(c.folha.orientacao, impressao::Orientacao::Paisagem);
        }
    // Restores the printers and removes this back end, as ImpressorasGravadas does in its
    // destructor.
    frxResetPrinters();
    impressao::DefinirBackend(nullptr);
}

TEST(PrintLoop, DialogChoicesLastForOnePrint) {
    Impressao i;
    RelatorioDeTeste r(paginasA4(3));
    const TfrxPrintOptions antes = r.report.PrintOptions;
    TfrxPrintCommand comando;
    comando.ShowProgress = false;
    QList<TfrxPrintOptions> vistos;
    // The first dialog call changes the options and choices; later calls leave them.
    comando.ShowDialog = [&](TfrxPreviewPages *, TfrxPrintOptions &o, TfrxPrintChoices &c) {
        vistos << o;
        if (vistos.size() == 1) {
            o.Copies = 2;
            o.PageNumbers = "3";
            c.PrintMode = pmScale;
            o.PrintOnSheet = 8;
        }
        return true;
    };
    ASSERT_TRUE(comando.Run(&r.pages));
    // Page 3 twice, taken from the first dialog's choices.
    EXPECT_EQ(i.paginas(), (QList<int>{3, 3}));
    // The report's own options come back unchanged after the print.
    EXPECT_EQ(r.report.PrintOptions, antes);
    // Clears the recorded calls so the second print is checked on its own.
    i.impressoras.backend->Limpar();
    ASSERT_TRUE(comando.Run(&r.pages));
    // The second dialog starts from the report's unchanged options, not from the first dialog's
    // edits.
    EXPECT_EQ(vistos.at(1), antes);
    EXPECT_EQ(i.paginas(), (QList<int>{1, 2, 3}));
    // Sheet number 9, the recorder's A4, since the first dialog's sheet 8 did not outlast its
    // print.
    EXPECT_EQ(i.folhas().first().papel, 9);
}

TEST(PrintLoop, CancelledDialogPrintsNothing) {
    Impressao i;
    RelatorioDeTeste r(paginasA4(2));
    TfrxPrintCommand comando;
    // Options changed by a cancelled dialog must not reach the report.
    comando.ShowDialog = [](TfrxPreviewPages *, TfrxPrintOptions &o, TfrxPrintChoices &) {
        o.Copies = 5;
        return false;
    };
    EXPECT_FALSE(comando.Run(&r.pages));
    EXPECT_TRUE(i.impressoras.backend->Chamadas().isEmpty());
    EXPECT_EQ(r.report.PrintOptions.Copies, 1);
}

// The name is matched ignoring letter case, and the printer chosen stays current for the next
// print.
TEST(PrintLoop, PrinterNamedInTheOptionsIsMadeCurrentLetterCaseIgnored) {
    Impressao i({impressoraGravada("Sala"), impressoraGravada("Deposito")});
    RelatorioDeTeste r(paginasA4(1));
    r.report.PrintOptions.Printer = "DEPOSITO";
    ASSERT_TRUE(i.imprimir(r));
    EXPECT_EQ(i.chamadas(Chamada::Documento).first().impressora, "Deposito");
    // "Padrão" names no printer: the current one stays.
    r.report.PrintOptions.Printer = "Padrão";
    ASSERT_TRUE(i.imprimir(r));
    EXPECT_EQ(i.chamadas(Chamada::Documento).last().impressora, "Deposito");
}

TEST(PrintLoop, WithoutPrintersTheMessageAndNothingPrinted) {
    Impressao i(QList<impressao::ImpressoraGravada>{});
    RelatorioDeTeste r(paginasA4(2));
    EXPECT_FALSE(i.imprimir(r));
    EXPECT_EQ(i.mensagens, QStringList{"Nenhuma impressora instalada no sistema"});
    EXPECT_TRUE(i.impressoras.backend->Chamadas().isEmpty());
}

TEST(PrintLoop, APrinterThatCannotBeInitialisedIsNotValid) {
    impressao::ImpressoraGravada quebrada = impressoraGravada("Quebrada");
    // Zero dpi makes the printer fail to initialise.
    quebrada.capacidades.dpiX = quebrada.capacidades.dpiY = 0;
    Impressao i({quebrada});
    RelatorioDeTeste r(paginasA4(2));
    EXPECT_FALSE(i.imprimir(r));
    EXPECT_EQ(i.mensagens, QStringList{"A impressora selecionada não é válida"});
    EXPECT_TRUE(i.impressoras.backend->Chamadas().isEmpty());
}

TEST(PrintLoop, CancellingAbortsTheDocumentAfterTheCurrentPage) {
    Impressao i;
    RelatorioDeTeste r(paginasA4(4));
    r.pages.OnProgress = [&](TfrxProgressType tipo, int pagina) {
        // Setting Terminated while page 2 prints lets that page finish and stops before page 3.
        if (tipo == ptPrinting && pagina == 2) r.report.Terminated = true;
    };
    EXPECT_FALSE(i.imprimir(r));
    EXPECT_EQ(i.paginas(), (QList<int>{1, 2}));
    EXPECT_EQ(i.chamadas(Chamada::Aborto).size(), 1);
    // An aborted document gets no end-of-document call.
    EXPECT_TRUE(i.chamadas(Chamada::FimDocumento).isEmpty());
}

TEST(PrintLoop, AnInvalidPageListIsReportedAndNothingPrinted) {
    Impressao i;
    RelatorioDeTeste r(paginasA4(2));
    // The semicolon is not a valid separator, so the page list throws before any back-end call.
    r.report.PrintOptions.PageNumbers = "1;2";
    EXPECT_THROW(i.imprimir(r), Erro);
    EXPECT_TRUE(i.impressoras.backend->Chamadas().isEmpty());
    EXPECT_EQ(r.report.PrintOptions.PageNumbers, "1;2");
}

TEST(PrintLoop, PrintToFileGoesToTheDocument) {
    Impressao i;
    RelatorioDeTeste r(paginasA4(1));
    TfrxPrintChoices c;
    // The path is handed to the document unchanged.
    c.OutputFile = "/tmp/relatorio.prn";
    ASSERT_TRUE(i.imprimir(r, c));
    EXPECT_EQ(i.chamadas(Chamada::Documento).first().arquivo, "/tmp/relatorio.prn");
}
