/*
 * Exercises frxExportPages, the driver that walks prepared pages and calls an export filter, and
 * ParsePageNumbers, which turns a page-selection text into page numbers. RecordingFilter logs each
 * callback the driver makes as one line, so most tests compare that log with an expected sequence.
 * ThreePages builds three prepared pages through TfrxPreviewPagesWriter, each with a header, a
 * data row and a footer whose memo holds an unresolved total-pages marker. The cases cover
 * selection, a refused BeginExport, a cancelled options dialog, a thrown error, early termination,
 * suppressed headers and footers, the preview's current page and the list of live filters.
 */
#include "engine/export_filter.h"

#include <gtest/gtest.h>

#include "engine/bands.h"
#include "engine/datasets.h"
#include "engine/pages.h"
#include "engine/preview_pages_writer_p.h"
#include "engine/report.h"
#include "engine/views.h"
#include "platform/erro/Erro.h"

namespace {

// One parser case: the selection text, the page count that ranges are clipped to, and the expected
// 1-based page list.
struct SelectionCase {
    const char *text;
    int pageCount;
    QList<int> pages;
};

class PageSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(PageSelection, ParsesToSortedDistinctPages) {
    const SelectionCase &c = GetParam();
    EXPECT_EQ(ParsePageNumbers(QString::fromUtf8(c.text), c.pageCount), c.pages) << c.text;
}

// Pages here are 1-based, while the driver's BeginPage index is 0-based: selecting "2" exports
// index 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, PageSelection,
    testing::Values(SelectionCase{"", 10, {}}, SelectionCase{"2", 10, {2}},
                    SelectionCase{"1,3,5-12", 20, {1, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
                    SelectionCase{" 3 , 1 ", 10, {1, 3}},
                    // Repeats and overlapping ranges give each page once, in order.
                    SelectionCase{"4-6,5,1-2,2", 10, {1, 2, 4, 5, 6}},
                    // A backwards range means the same pages.
                    SelectionCase{"6-4", 10, {4, 5, 6}},
                    // An open range runs to the last page.
                    SelectionCase{"8-", 10, {8, 9, 10}},
                    // A range is clipped to the report; a lone number past it stays, so the
                    // driver exports nothing rather than everything.
                    SelectionCase{"2-999999999", 3, {2, 3}}, SelectionCase{"7", 3, {7}},
                    // An open range that starts past the end names no page either (it once
                    // turned into the last page).
                    SelectionCase{"12-", 10, {12}}, SelectionCase{"1,12-", 10, {1, 12}},
                    // Parts that are not numbers are ignored.
                    SelectionCase{"a,2,x-3,4-y", 10, {2}}));

// Records every call of the driver as one line, so a test can read the order of events.
class RecordingFilter : public TfrxCustomExportFilter {
public:
    // With the dialog off, the driver starts with BeginExport unless a test turns it on.
    RecordingFilter() { ShowDialog = false; }
    // A test sets dialogResult to 2 to cancel, and then expects nothing after this call.
    int ShowOptionsDialog() override {
        calls << "ShowOptionsDialog";
        return dialogResult;
    }
    // Returning false makes the driver stop at once, yet the export still counts as done.
    bool BeginExport() override {
        calls << "BeginExport";
        return beginResult;
    }
    void BeginPage(TfrxReportPage *, int index) override { calls << QStringLiteral("BeginPage %1").arg(index); }
    // The view is logged before failOn or stopOn act, so the log shows the view that threw or
    // halted the run.
    void ExportView(TfrxComponent *view) override {
        QString line = QStringLiteral("  ") + view->Name();
        if (auto *memo = dynamic_cast<TfrxCustomMemoView *>(view)) line += " = " + memo->Memo.join('|');
        // Only the page background logs its bounds, which the page-selection test checks against
        // the margins.
        if (view->Name() == "_pagebackground")
            line += QStringLiteral(" %1,%2 %3x%4").arg(view->Left()).arg(view->Top()).arg(view->Width()).arg(view->Height());
        calls << line;
        if (view->Name() == failOn) throw Erro("falha ao exportar " + view->Name());
        // Report is filled in by the driver; setting Terminated lets it end the current page and
        // then stop.
        if (view->Name() == stopOn && Report) Report->Terminated = true;
    }
    void EndPage(TfrxReportPage *, int index) override { calls << QStringLiteral("EndPage %1").arg(index); }
    void EndExport() override { calls << "EndExport"; }

    QStringList calls;
    int dialogResult = mrOk;
    bool beginResult = true;
    QString failOn, stopOn;
};

// Three prepared pages of one band each, with a page header and a footer that numbers them.
struct ThreePages {
    // Declared first so it is built before pages and page, which take its address.
    TfrxReport report;
    TfrxPreviewPages pages{&report};
    TfrxReportPage *page = new TfrxReportPage(&report);

    // The writer needs BeginRun, AddSourcePage and BeginPass before pages are added and EndRun
    // after. Each AddObject records the band as it stands then, so Top and texts are set again
    // before each call: page 2 exports "linha 2".
    ThreePages() {
        TfrxPreviewPagesWriter fill(pages);
        page->SetName("Page1");
        auto *header = new TfrxPageHeader(page);
        header->SetName("PageHeader1");
        header->SetHeight(20);
        auto *data = new TfrxMasterData(page);
        data->SetName("MasterData1");
        data->SetHeight(20);
        auto *cell = new TfrxMemoView(data);
        cell->SetName("Cell");
        cell->SetBounds(0, 0, 100, 18);
        auto *footer = new TfrxPageFooter(page);
        footer->SetName("PageFooter1");
        footer->SetHeight(20);
        auto *number = new TfrxMemoView(footer);
        number->SetName("PageNo");
        number->SetBounds(0, 0, 100, 18);
        fill.BeginRun();
        fill.AddSourcePage(page);
        fill.BeginPass();
        for (int i = 0; i < 3; ++i) {
            fill.AddPage(page);
            header->SetTop(0);
            fill.AddObject(header);
            data->SetTop(20);
            cell->SetText(QStringLiteral("linha %1").arg(i + 1));
            fill.AddObject(data);
            footer->SetTop(1000);
            // The page just added gives its number, so page 2 stores "2/[TotalPages#]", which
            // reads "2/3" once export resolves the marker.
            number->SetText(QStringLiteral("%1/[TotalPages#]").arg(pages.LogicalPageNumber()));
            fill.AddObject(footer);
        }
        fill.EndRun();
    }
};

TEST(ExportDriver, PageSelectionExportsOnlyThatPageBetweenOneBeginAndOneEnd) {
    ThreePages t;
    RecordingFilter filter;
    filter.PageNumbers = "2";
    EXPECT_TRUE(frxExportPages(&t.pages, &filter));
    // A4 with 10 mm margins: the background covers the printable area at the margins.
    const double m = 10 * fr01cm;
    const QStringList expected = {
        "BeginExport",
        "BeginPage 1",
        QStringLiteral("  _pagebackground %1,%1 %2x%3").arg(m).arg(794 - 2 * m).arg(1123 - 2 * m),
        "  PageHeader1",
        "  MasterData1",
        "  Cell = linha 2",
        "  PageFooter1",
        "  PageNo = 2/3",
        "EndPage 1",
        "EndExport"};
    EXPECT_EQ(filter.calls, expected);
    // The driver sets the filter's Report from the prepared pages before exporting.
    EXPECT_EQ(filter.Report, &t.report);
    EXPECT_TRUE(t.report.Errors().isEmpty());
}

// A false BeginExport is not an error: the OnBeginExport handler still fires, the driver returns
// true, and nothing else is called.
TEST(ExportDriver, BeginExportFalseEndsQuietly) {
    ThreePages t;
    RecordingFilter filter;
    filter.beginResult = false;
    bool fired = false;
    filter.OnBeginExport = [&](TfrxCustomExportFilter *) { fired = true; };
    EXPECT_TRUE(frxExportPages(&t.pages, &filter));
    EXPECT_TRUE(fired);
    EXPECT_EQ(filter.calls, QStringList{"BeginExport"});
    EXPECT_TRUE(t.report.Errors().isEmpty());
}

// A dialog result of 2 cancels, so the driver returns false before BeginExport; a null filter also
// gives false.
TEST(ExportDriver, CancelledOptionsDialogExportsNothing) {
    ThreePages t;
    RecordingFilter filter;
    filter.ShowDialog = true;
    filter.dialogResult = 2;
    EXPECT_FALSE(frxExportPages(&t.pages, &filter));
    EXPECT_EQ(filter.calls, QStringList{"ShowOptionsDialog"});
    EXPECT_FALSE(frxExportPages(&t.pages, nullptr));
}

// With simReThrow the driver catches the view's error, still calls EndPage and EndExport, records
// the error on the report, then throws an Erro made of the clErrors text, CRLF and the error.
// Though "1-2" was selected, the second page is never begun.
TEST(ExportDriver, FailureStillEndsPageAndExportAndIsReported) {
    ThreePages t;
    t.report.EngineOptions.NewSilentMode = simReThrow;
    RecordingFilter filter;
    filter.failOn = "PageHeader1";
    filter.PageNumbers = "1-2";
    try {
        frxExportPages(&t.pages, &filter);
        ADD_FAILURE() << "no error raised";
    } catch (const Erro &e) {
        EXPECT_EQ(e.mensagem(), QString::fromUtf8("Erro(s) encontrado(s):\r\nfalha ao exportar PageHeader1"));
    }
    // Filtering on "Page " with its space keeps only BeginPage and EndPage lines, since names like
    // PageHeader1 have no space after "Page".
    EXPECT_EQ(filter.calls.filter("Page ").join(","), "BeginPage 0,EndPage 0");
    EXPECT_EQ(filter.calls.last(), "EndExport");
    EXPECT_EQ(t.report.Errors(), QStringList{"falha ao exportar PageHeader1"});

    t.report.ClearErrors();
    t.report.EngineOptions.NewSilentMode = simSilent;
    RecordingFilter quiet;
    quiet.failOn = "Cell";
    // Under simSilent the same failure makes the driver return false instead of throwing, and
    // EndExport still runs.
    EXPECT_FALSE(frxExportPages(&t.pages, &quiet));
    EXPECT_EQ(quiet.calls.last(), "EndExport");
}

// Cell sets Terminated on page 0, so the driver closes that page, calls EndExport and still
// returns true.
TEST(ExportDriver, TerminatedStopsAfterThePageAndSuppressKeepsFirstHeaderLastFooter) {
    ThreePages t;
    RecordingFilter filter;
    filter.stopOn = "Cell";
    EXPECT_TRUE(frxExportPages(&t.pages, &filter));
    EXPECT_EQ(filter.calls.filter("Page ").join(","), "BeginPage 0,EndPage 0");
    EXPECT_EQ(filter.calls.last(), "EndExport");

    // With suppression the header appears only on the first page and the footer only on the last:
    // one header before EndPage 0, one footer after BeginPage 2.
    RecordingFilter suppress;
    suppress.SuppressPageHeadersFooters = true;
    EXPECT_TRUE(frxExportPages(&t.pages, &suppress));
    EXPECT_EQ(suppress.calls.filter("PageHeader1").size(), 1);
    EXPECT_EQ(suppress.calls.filter("PageFooter1").size(), 1);
    const int footerAt = suppress.calls.indexOf("  PageFooter1");
    EXPECT_GT(footerAt, suppress.calls.indexOf("BeginPage 2"));
    EXPECT_LT(suppress.calls.indexOf("  PageHeader1"), suppress.calls.indexOf("EndPage 0"));
}

// A preview that shows page 3: the current-page flag exports that page, and the preview is
// frozen during the export and refreshed after it.
class ShownPage : public TfrxCustomPreview {
public:
    // 1-based: CurPage turns it into PageNumbers "3", exported as index 2.
    int PageNo() const override { return 3; }
    // The events show the driver locks the preview before exporting, unlocks it after, then
    // refreshes it.
    void Lock() override { events << "Lock"; }
    void Unlock() override { events << "Unlock"; }
    void RefreshReport() override { events << "Refresh"; }
    QStringList events;
};

TEST(ExportDriver, CurrentPageOnlyTakesThePageOfThePreview) {
    ThreePages t;
    ShownPage preview;
    t.pages.Preview = &preview;
    // Kept to check that the export neither replaced nor moved this page object.
    TfrxReportPage *shown = t.pages.GetPage(2);
    RecordingFilter filter;
    filter.CurPage = true;
    EXPECT_TRUE(frxExportPages(&t.pages, &filter));
    EXPECT_EQ(filter.PageNumbers, "3");
    EXPECT_EQ(filter.calls.filter("Page ").join(","), "BeginPage 2,EndPage 2");
    EXPECT_TRUE(filter.calls.contains("  PageNo = 3/3"));
    EXPECT_EQ(preview.events, QStringList({"Lock", "Unlock", "Refresh"}));
    // The page the preview shows is the same object, untouched: at the paper's origin and
    // with its marker, so the next drawing and the next count are right.
    EXPECT_EQ(t.pages.GetPage(2), shown);
    EXPECT_EQ(shown->Left(), 0);
    EXPECT_EQ(shown->Top(), 0);
    auto *number = dynamic_cast<TfrxMemoView *>(shown->FindObject("PageNo"));
    ASSERT_NE(number, nullptr);
    // The stored memo keeps the marker though the export logged "3/3", so resolving markers leaves
    // the prepared page as it was.
    EXPECT_EQ(number->Memo, QStringList{"3/[TotalPages#]"});
    // The preview is destroyed before t, so the pages must not keep pointing at it.
    t.pages.Preview = nullptr;
}

// A filter joins the list when constructed and leaves when destroyed, in construction order;
// before counts filters that exist outside this test.
TEST(ExportFilterList, EveryFilterIsListedWhileItExists) {
    const qsizetype before = frxExportFilters().size();
    {
        RecordingFilter a;
        auto b = std::make_unique<RecordingFilter>();
        ASSERT_EQ(frxExportFilters().size(), before + 2);
        EXPECT_EQ(frxExportFilters().at(before), &a);
        EXPECT_EQ(frxExportFilters().at(before + 1), b.get());
        // Destroying b mid-scope removes only it; a stays, now last.
        b.reset();
        ASSERT_EQ(frxExportFilters().size(), before + 1);
        EXPECT_EQ(frxExportFilters().last(), &a);
    }
    EXPECT_EQ(frxExportFilters().size(), before);
}

}  // namespace
