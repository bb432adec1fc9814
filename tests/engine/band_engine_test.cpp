// Runs of the band engine over small reports built in code, read back from the prepared pages.
#include "engine/band_engine.h"
#include "engine/bands.h"
#include "engine/datasets.h"
#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/report.h"
#include "engine/report_prepare.h"
#include "engine/views.h"
#include "platform/erro/Erro.h"
#include "tests/engine/aplicacao_de_teste.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include "listing_geometry.h"

#include <memory>

namespace {

// Rows of text fields fed through the engine's event dataset.
class Linhas {
public:
    // The lambdas below capture this, so the dataset's callbacks read this object's rows and
    // counter for as long as it exists.
    Linhas(const QString &nome, QStringList campos, std::vector<QStringList> linhas)
        : FLinhas(std::move(linhas))
    {
        ds.SetName(nome);
        ds.Fields = std::move(campos);
        // A counted range: the engine is told there are exactly FLinhas.size() records, so an
        // empty vector gives a dataset with no records at all.
        ds.RangeEnd = reCount;
        ds.RangeEndCount = int(FLinhas.size());
        // Looks a field up by name in Fields, then reads that column of the current record. For
        // example, field "N" is index 1, and with RecNo 4 from numeradas it yields "5". An unknown
        // field or an out-of-range RecNo leaves valor as it was.
        ds.OnGetValue = [this](const QString &campo, QVariant &valor) {
            const int i = ds.Fields.indexOf(campo);
            if (i >= 0 && ds.RecNo >= 0 && ds.RecNo < int(FLinhas.size()))
                valor = FLinhas[ds.RecNo].value(i);
        };
        // Counts rewinds of the dataset. Tests read it to tell how many runs began reading
        // records: zero when validation stops the run, two for prepare followed by show.
        ds.OnFirst = [this] { ++firsts; };
    }
    // Public so tests can attach it to bands and memos and register it with the report.
    TfrxUserDataSet ds;
    int firsts = 0;

private:
    // One QStringList per record, with columns in the same order as Fields.
    std::vector<QStringList> FLinhas;
};

// A report with one landscape page of 831.4966 pixels printable height.
struct Relatorio {
    // simSilent makes a failed run return false and keep its messages in Errors() instead of
    // throwing. Each test starts from this mode.
    Relatorio()
    {
        report.SetName(QStringLiteral("Relatorio"));
        report.EngineOptions.NewSilentMode = simSilent;
        // Prepared pages go to this struct's own pages member, which dump and bandsOn read back.
        report.PreviewPages = &pages;
        page = new TfrxReportPage(&report);
        page->SetName(QStringLiteral("Page1"));
        page->SetOrientation(poLandscape);
        page->SetPaperWidth(340);
        page->SetPaperHeight(240);
    }
    // Members are destroyed in reverse order, so pages goes before report. Clearing the pointer
    // keeps report from holding a pointer to the destroyed pages while it is itself destroyed.
    ~Relatorio() { report.PreviewPages = nullptr; }

    // Creates a band of type B on the page at design position top, spanning the printable width.
    // The tests use top to order bands and to decide how a header attaches to its data band.
    template <class B>
    B *band(const char *name, double top, double height)
    {
        auto *b = new B(page);
        b->SetName(QString::fromLatin1(name));
        b->SetBounds(0, top, page->PrintableWidth(), height);
        return b;
    }
    // Every memo is 300 wide at the band's left edge. Only the top, the height and the text vary.
    TfrxMemoView *memo(TfrxBand *b, const char *name, const QString &text, double top = 0,
                       double height = 18.89765)
    {
        auto *m = new TfrxMemoView(b);
        m->SetName(QString::fromLatin1(name));
        m->SetBounds(0, top, 300, height);
        m->SetText(text);
        return m;
    }
    // Registers the dataset with the report so expressions such as Dados."G" can resolve it.
    void use(TfrxDataSet &ds) { report.DataSets.Add(&ds); }

    // One line per placed band and memo of every page: "page band top" and "  memo text".
    QStringList dump()
    {
        // Pages are numbered from 1 in the output. Band tops are printed with five decimals, so
        // tests can match strings such as "1 Rodape 808.81942" exactly.
        QStringList out;
        for (int i = 0; i < pages.Count(); ++i) {
            TfrxReportPage *p = pages.GetPage(i);
            for (TfrxComponent *c : p->Objects()) {
                // Only bands are listed. Page-level objects such as the line in the first test are
                // skipped here and checked through FindObject instead.
                auto *b = dynamic_cast<TfrxBand *>(c);
                if (!b)
                    continue;
                out << QStringLiteral("%1 %2 %3").arg(i + 1).arg(b->Name()).arg(b->Top(), 0, 'f', 5);
                for (TfrxComponent *v : b->Objects())
                    if (auto *m = dynamic_cast<TfrxCustomMemoView *>(v)) {
                        // TotalPages must be set before the deferred macros are applied. Otherwise
                        // "[TotalPages#]" could not become the 3 in "Page 1/3".
                        m->TotalPages = pages.Count();
                        m->ApplyDeferredMacros();
                        // Text is trimmed because memo text carries a trailing line break, as the
                        // restore test shows with "\r\n".
                        out << QStringLiteral("  %1 %2").arg(m->Name(), m->Text().trimmed());
                    }
            }
        }
        return out;
    }
    // The bands of one page, by name.
    QStringList bandsOn(int page)
    {
        // Takes a 0-based page index and lists every top-level object on it, bands or not.
        QStringList out;
        for (TfrxComponent *c : pages.GetPage(page)->Objects())
            out << c->Name();
        return out;
    }

    TfrxReport report;
    TfrxPreviewPages pages{&report};
    TfrxReportPage *page;
};

// Builds n records {grupo, i} with i counting from 1. For example, numeradas(2, "B") gives
// {"B","1"} and {"B","2"}.
std::vector<QStringList> numeradas(int n, const QString &grupo = QStringLiteral("A"))
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({grupo, QString::number(i)});
    return rows;
}

// gtest takes ownership of the registered environment. The name has static storage, so it outlives
// that environment.
char nomeDoPrograma[] = "band_engine_test";
const auto *const aplicacao =
    ::testing::AddGlobalTestEnvironment(new AmbienteComAplicacao<QCoreApplication>(nomeDoPrograma));

}  // namespace

// Title once, footer on every page with "[Page]/[TotalPages#]", rows breaking over three pages,
// the page-level line once on the first page at its design place.
TEST(BandEngine, TitleFooterPageNumbersAndPageLevelLine)
{
    Relatorio r;
    Linhas dados(QStringLiteral("Dados"), {QStringLiteral("G"), QStringLiteral("N")}, numeradas(40));
    r.use(dados.ds);
    // The report title prints once, on the first page only, which leaves 16 rows for page 1 where
    // later pages take 17.
    auto *title = r.band<TfrxReportTitle>("Titulo", 10, listing::TitleHeight);
    r.memo(title, "MemoTitulo", QStringLiteral("TÍTULO"));
    auto *md = r.band<TfrxMasterData>("Linha", 200, listing::RowHeight);
    md->SetDataSet(&dados.ds);
    auto *m = r.memo(md, "Numero", QString());
    m->SetDataSet(&dados.ds);
    m->DataField = QStringLiteral("N");
    auto *footer = r.band<TfrxPageFooter>("Rodape", 400, listing::FooterHeight);
    r.memo(footer, "Page", QStringLiteral("[Page]/[TotalPages#]"));
    // The line's parent is the page, not a band. The test checks that the engine places it once,
    // at its design offset.
    auto *line = new TfrxLineView(r.page);
    line->SetName(QStringLiteral("Regua"));
    // Width 0 and height 52.91342 make a vertical line, and ftLeft gives it its single visible
    // side.
    line->SetBounds(0, 308.92146, 0, 52.91342);
    line->Frame.Typ = ftLeft;

    // On failure, the collected engine errors are printed, one per line.
    ASSERT_TRUE(frxPrepareReport(&r.report, true)) << r.report.Errors().join('\n').toStdString();
    // 1st page: title + 16 rows (52.91342 + 16 × 46.13389 = 791.05566 ≤ 808.81942);
    // then 17 per page: 16 + 17 + 7 = 40.
    ASSERT_EQ(r.pages.Count(), 3);

    const QStringList dump = r.dump();
    EXPECT_EQ(dump.filter(QStringLiteral("MemoTitulo")).size(), 1);
    EXPECT_EQ(dump.filter(QRegularExpression(QStringLiteral("^1 Linha "))).size(), 16);
    EXPECT_EQ(dump.filter(QRegularExpression(QStringLiteral("^2 Linha "))).size(), 17);
    EXPECT_EQ(dump.filter(QRegularExpression(QStringLiteral("^3 Linha "))).size(), 7);
    EXPECT_EQ(dump.filter(QStringLiteral("  Page ")),
              (QStringList{QStringLiteral("  Page 1/3"), QStringLiteral("  Page 2/3"), QStringLiteral("  Page 3/3")}));
    // The footer sits at the same top on the first and last pages, whatever the number of rows
    // above it.
    EXPECT_TRUE(dump.contains(QStringLiteral("1 Rodape 808.81942")));
    EXPECT_TRUE(dump.contains(QStringLiteral("3 Rodape 808.81942")));
    EXPECT_TRUE(dump.contains(QStringLiteral("2 Linha 0.00000"))) << "rows start at the top of later pages";

    // The line is on the first page only, where the design put it, inside the carrier band.
    auto regua = [&](int i) -> TfrxComponent * { return r.pages.GetPage(i)->FindObject(QStringLiteral("Regua")); };
    ASSERT_NE(regua(0), nullptr);
    // Measured against the page's own AbsTop, so the check does not depend on where the page
    // itself lies.
    EXPECT_NEAR(regua(0)->AbsTop() - r.pages.GetPage(0)->AbsTop(), 308.92146, 1e-4);
    EXPECT_EQ(regua(1), nullptr);
    EXPECT_EQ(regua(2), nullptr);
}

TEST(BandEngine, BandExactlyAsHighAsTheSpaceLeftStays)
{
    // With extra 0, the title (100) plus the row fill the space above the footer exactly and the
    // row stays on page 1. One ten-thousandth more pushes it to a second page.
    for (const double extra : {0.0, 0.0001}) {
        Relatorio r;
        Linhas dados(QStringLiteral("Dados"), {QStringLiteral("G"), QStringLiteral("N")}, numeradas(1));
        r.use(dados.ds);
        r.band<TfrxReportTitle>("Titulo", 10, 100);
        auto *footer = r.band<TfrxPageFooter>("Rodape", 400, listing::FooterHeight);
        (void)footer;
        auto *md = r.band<TfrxMasterData>("Linha", 200, listing::PrintableHeight - listing::FooterHeight - 100 + extra);
        md->SetDataSet(&dados.ds);
        ASSERT_TRUE(frxPrepareReport(&r.report, true));
        EXPECT_EQ(r.pages.Count(), extra == 0 ? 1 : 2) << "extra " << extra;
        EXPECT_EQ(r.bandsOn(0).contains(QStringLiteral("Linha")), extra == 0);
    }
}

TEST(BandEngine, BandsWithTheSameTopToTwoDecimalsKeepTheFirst)
{
    Relatorio r;
    Linhas a(QStringLiteral("A"), {QStringLiteral("G"), QStringLiteral("N")}, numeradas(2));
    Linhas b(QStringLiteral("B"), {QStringLiteral("G"), QStringLiteral("N")}, numeradas(3));
    r.use(a.ds);
    r.use(b.ds);
    // 100.004 and 99.996 both round to 100.00. The band created first wins and prints once per
    // record of a (two rows), while Segunda and the three records of b never appear.
    r.band<TfrxMasterData>("Primeira", 100.004, 20)->SetDataSet(&a.ds);
    r.band<TfrxMasterData>("Segunda", 99.996, 20)->SetDataSet(&b.ds);
    ASSERT_TRUE(frxPrepareReport(&r.report, true)) << r.report.Errors().join('\n').toStdString();
    EXPECT_EQ(r.bandsOn(0), (QStringList{QStringLiteral("Primeira"), QStringLiteral("Primeira")}));
}

TEST(BandEngine, UnconnectedHeaderStopsTheRunWithItsMessage)
{
    Relatorio r;
    Linhas dados(QStringLiteral("Dados"), {QStringLiteral("G"), QStringLiteral("N")}, numeradas(3));
    r.use(dados.ds);
    r.band<TfrxMasterData>("MasterData1", 100, 20)->SetDataSet(&dados.ds);
    // A header placed below the only data band has none to attach to, which the engine reports as
    // disconnected.
    r.band<TfrxHeader>("Header1", 200, 20);  // below its data band
    // simReThrow turns the collected errors into an Erro. Its message prefixes the list and joins
    // entries with "\r\n".
    r.report.EngineOptions.NewSilentMode = simReThrow;
    try {
        frxPrepareReport(&r.report, true);
        FAIL() << "no error";
    } catch (const Erro &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Erro(s) encontrado(s):\r\nCabeçalho/Rodapé desconectado Header1"));
    }
    // No pages and no rewind of the dataset: the check runs before any record is read.
    EXPECT_EQ(r.pages.Count(), 0);
    EXPECT_EQ(dados.firsts, 0) << "no record was read";

    // In silent mode the same run returns false, and Errors() holds the bare message without the
    // prefix.
    r.report.EngineOptions.NewSilentMode = simSilent;
    EXPECT_FALSE(frxPrepareReport(&r.report, true));
    EXPECT_EQ(r.report.Errors(), QStringList{QStringLiteral("Cabeçalho/Rodapé desconectado Header1")});
}

// Group headings: printed before the first row of every group, not repeated on a new page, and
// printed at the bottom of a page even when no row fits after them (no keep is set).
TEST(BandEngine, GroupHeadingAtTheBottomOfAPage)
{
    Relatorio r;
    // 808.81942 of room: title 52.91342 + heading 20 + 15 rows of 46.13389 = 764.92177, which
    // leaves 43.9: the second heading fits there, its first row does not.
    std::vector<QStringList> rows = numeradas(15, QStringLiteral("A"));
    for (const QStringList &l : numeradas(3, QStringLiteral("B")))
        rows.push_back(l);
    Linhas dados(QStringLiteral("Dados"), {QStringLiteral("G"), QStringLiteral("N")}, rows);
    r.use(dados.ds);
    r.band<TfrxReportTitle>("Titulo", 10, listing::TitleHeight);
    auto *gh = r.band<TfrxGroupHeader>("Grupo", 100, 20);
    // The heading prints whenever this expression's value changes from one record to the next:
    // once for A and once for B.
    gh->Condition = QStringLiteral("Dados.\"G\"");
    auto *m = r.memo(gh, "NomeGrupo", QString());
    m->SetDataSet(&dados.ds);
    m->DataField = QStringLiteral("G");
    r.band<TfrxMasterData>("Linha", 200, listing::RowHeight)->SetDataSet(&dados.ds);
    r.band<TfrxPageFooter>("Rodape", 400, listing::FooterHeight);

    ASSERT_TRUE(frxPrepareReport(&r.report, true)) << r.report.Errors().join('\n').toStdString();
    ASSERT_EQ(r.pages.Count(), 2);
    QStringList first;
    first << QStringLiteral("Titulo") << QStringLiteral("Grupo");
    for (int i = 0; i < 15; ++i)
        first << QStringLiteral("Linha");
    // The second heading fits in the 43.9 left on page 1 even though its first row does not. Page
    // 2 then starts with rows and no repeated heading.
    first << QStringLiteral("Grupo") << QStringLiteral("Rodape");
    EXPECT_EQ(r.bandsOn(0), first);
    EXPECT_EQ(r.bandsOn(1), (QStringList{QStringLiteral("Linha"), QStringLiteral("Linha"),
                                         QStringLiteral("Linha"), QStringLiteral("Rodape")}));
    const QStringList dump = r.dump();
    EXPECT_EQ(dump.filter(QStringLiteral("  NomeGrupo")),
              (QStringList{QStringLiteral("  NomeGrupo A"), QStringLiteral("  NomeGrupo B")}));
}

TEST(BandEngine, EmptyDataPrintsNoHeadingsAndNoHeader)
{
    Relatorio r;
    // Both datasets have zero records, so the engine must print neither the group heading nor the
    // header.
    Linhas vazia(QStringLiteral("Vazia"), {QStringLiteral("G"), QStringLiteral("N")}, {});
    Linhas contagem(QStringLiteral("Contagem"), {QStringLiteral("G"), QStringLiteral("N")}, {});
    r.use(vazia.ds);
    r.use(contagem.ds);
    r.band<TfrxReportTitle>("Titulo", 10, listing::TitleHeight);
    auto *gh = r.band<TfrxGroupHeader>("Grupo", 100, listing::HeadingHeight);
    gh->Condition = QStringLiteral("Vazia.\"G\"");
    r.band<TfrxMasterData>("Linha", 200, listing::RowHeight)->SetDataSet(&vazia.ds);
    // This header lies above Conta, so it attaches to that band. With Conta empty, it is left out
    // rather than reported as disconnected.
    r.band<TfrxHeader>("Cabecalho", 300, 37.7953);
    r.band<TfrxMasterData>("Conta", 350, 23.23624)->SetDataSet(&contagem.ds);
    r.band<TfrxPageFooter>("Rodape", 400, listing::FooterHeight);
    ASSERT_TRUE(frxPrepareReport(&r.report, true)) << r.report.Errors().join('\n').toStdString();
    ASSERT_EQ(r.pages.Count(), 1);
    EXPECT_EQ(r.bandsOn(0), (QStringList{QStringLiteral("Titulo"), QStringLiteral("Rodape")}));
}

// The run changes band and object bounds and memo texts; the report is restored afterwards,
// so a second run starts from the design and gives the same pages.
TEST(BandEngine, SecondRunStartsFromTheDesign)
{
    Relatorio r;
    Linhas dados(QStringLiteral("Dados"), {QStringLiteral("G"), QStringLiteral("N")}, numeradas(20));
    r.use(dados.ds);
    auto *md = r.band<TfrxMasterData>("Linha", 200, listing::RowHeight);
    md->SetDataSet(&dados.ds);
    r.memo(md, "Texto", QStringLiteral("Nº [Dados.\"N\"]"));
    r.band<TfrxPageFooter>("Rodape", 400, listing::FooterHeight);

    ASSERT_TRUE(frxPrepareReport(&r.report, true));
    const QStringList first = r.dump();
    EXPECT_TRUE(first.contains(QStringLiteral("  Texto Nº 20")));

    auto *again = dynamic_cast<TfrxBand *>(r.report.FindObject(QStringLiteral("Linha")));
    ASSERT_NE(again, nullptr);
    // After the run, the design band is back at its design top of 200, not at the place it was
    // last printed.
    EXPECT_DOUBLE_EQ(again->Top(), 200);
    auto *texto = dynamic_cast<TfrxMemoView *>(r.report.FindObject(QStringLiteral("Texto")));
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->Text(), QStringLiteral("Nº [Dados.\"N\"]\r\n"));

    ASSERT_TRUE(frxPrepareReport(&r.report, true));
    EXPECT_EQ(r.dump(), first);

    // The same holds without the save and restore around the run.
    r.report.EngineOptions.DestroyForms = false;
    ASSERT_TRUE(frxPrepareReport(&r.report, true));
    EXPECT_EQ(r.dump(), first);
}

// The main window prepares and then shows with the clear flag: two preparations, and the preview
// ends up with one run's pages, prepared from the timer inside its message loop.
TEST(BandEngine, PrepareThenShowReportPreparesTwice)
{
    Relatorio r;
    Linhas dados(QStringLiteral("Dados"), {QStringLiteral("G"), QStringLiteral("N")}, numeradas(40));
    r.use(dados.ds);
    r.band<TfrxMasterData>("Linha", 200, listing::RowHeight)->SetDataSet(&dados.ds);

    int shown = 0, pagesWhenShowStarted = -1, pagesAtClose = -1;
    TfrxPreviewHost host;
    // Stands in for the preview window. It records the page count on entry, spins a nested event
    // loop for 300 ms so the queued preparation can run, and then records the page count again.
    host.Show = [&](TfrxReport *report) {
        ++shown;
        pagesWhenShowStarted = frxPreparedPages(report).Count();
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        pagesAtClose = frxPreparedPages(report).Count();
    };
    frxSetPreviewHost(host);

    ASSERT_TRUE(frxPrepareReport(&r.report, true));
    const int onePass = r.pages.Count();
    // The clear flag makes show discard the pages from the explicit prepare and prepare again.
    // That is why firsts reaches 2 and the count on entry is 0.
    frxShowReport(&r.report, true);
    // Resets the host because the Show lambda captures this test's locals by reference.
    frxSetPreviewHost({});

    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dados.firsts, 2);
    EXPECT_EQ(pagesWhenShowStarted, 0) << "the first run's pages were discarded";
    EXPECT_EQ(pagesAtClose, onePass);
}
