/*
 * Lays out a report's pages band by band and hands each placed band to a preview-pages writer. Run
 * checks dataset use, links each page's bands and begins every dataset, then makes one pass, or
 * two when DoublePass is set, over report records, pages and data-band records. Each band goes
 * through ShowBand and placeBand: evaluateBand expands and stretches its views using a per-band
 * plan cached in FPlans, a placement decision keeps it here, splits it or moves it to a new page,
 * and unprepareBand puts the design state back. The cursor (CurX, CurY), the list of headers
 * reprinted by openPage and the keep state (FKeeping and the saved positions) are shared by all of
 * these methods. NewPage cuts everything output since a keep began and pastes it below the next
 * page's headers.
 */
#include "engine/band_engine.h"

#include "engine/band_engine_layout.h"
#include "engine/bands.h"
#include "engine/datasets.h"
#include "engine/pages.h"
#include "engine/preview_pages_writer_p.h"
#include "engine/resources.h"
#include "engine/scope_guard.h"
#include "engine/report.h"
#include "engine/views.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

#include <algorithm>

namespace {

// Prefers the band's own dataset and falls back to the virtual one that buildStructure creates for
// a band with RowCount set; the result is null when the band has neither.
TfrxDataSet *dataSetOf(TfrxDataBand *band)
{
    if (band->DataSet())
        return band->DataSet();
    return band->VirtualDataSet.get();
}

// Clears the run-time links a previous run left on a band.
void clearLinks(TfrxBand *band)
{
    // Dropping this flag makes planOf rebuild the band's plan and shift lists even if FPlans still
    // holds an entry for this address.
    band->ShiftChildrenComputed = false;
    if (auto *d = dynamic_cast<TfrxDataBand *>(band)) {
        d->Header = nullptr;
        d->Footer = nullptr;
        d->Group = nullptr;
        d->DataBands.clear();
        d->VirtualDataSet.reset();
    }
    if (auto *g = dynamic_cast<TfrxGroupHeader *>(band)) {
        g->GroupList.clear();
        g->FooterBand = nullptr;
        g->LastValue = QVariant();
    }
}

// Views that stretch or are affected by shifting: everything but nested bands.
std::vector<TfrxView *> viewsOf(TfrxBand *band)
{
    std::vector<TfrxView *> views;
    views.reserve(band->Objects().size());
    for (TfrxComponent *c : band->Objects())
        if (auto *v = dynamic_cast<TfrxView *>(c))
            views.push_back(v);
    return views;
}

// Finally-style guard for flags that must drop whatever happens.
struct FlagGuard {
    bool &flag;
    bool old;
    // The old value is saved before the new one is set, and the destructor puts it back. Nested
    // guards on one flag therefore unwind in order: an inner guard setting FOpening to true inside
    // an outer one leaves it true when the inner guard ends.
    FlagGuard(bool &f, bool value) : flag(f), old(f) { flag = value; }
    ~FlagGuard() { flag = old; }
};

}  // namespace

// The writer wraps the caller's pages object. The default message pump runs the Qt event loop only
// when an application object exists, so the engine also works without one.
TfrxEngine::TfrxEngine(TfrxReport *report, TfrxPreviewPages *pages)
    : FReport(report), FPages(std::make_unique<TfrxPreviewPagesWriter>(*pages))
{
    ProcessMessages = [] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
}

TfrxEngine::~TfrxEngine() = default;

template <class T>
T *TfrxEngine::findBand() const
{
    // Null when no page is being run; Run's cleanup sets FPage to null.
    return FPage ? FPage->FindBand<T>() : nullptr;
}

double TfrxEngine::PageHeight() const
{
    // An endless page is only as tall as what has been used plus the footers: with CurY at 300 and
    // 40 of footers the height is 340, so the page grows with its content.
    if (FPage && FPage->EndlessHeight)
        return FooterHeight() + CurY;
    return FPageHeight;
}

double TfrxEngine::FooterHeight() const
{
    // Only the column footer and page footer bands count, without their children: 20 and 30 give
    // 50.
    double h = 0;
    if (auto *b = findBand<TfrxColumnFooter>())
        h += b->Height();
    if (auto *b = findBand<TfrxPageFooter>())
        h += b->Height();
    return h;
}

double TfrxEngine::HeaderHeight() const
{
    double h = 0;
    // Unlike the footers, each header counts its whole child chain: a page header of 40 with a
    // child of 10, plus a column header of 20, gives 70.
    auto chain = [&h](TfrxBand *b) {
        for (; b; b = b->Child)
            h += b->Height();
    };
    chain(findBand<TfrxColumnHeader>());
    chain(findBand<TfrxPageHeader>());
    return h;
}

double TfrxEngine::FreeSpace() const
{
    // The remembered footer height that ClosePage sets on a last page is passed along, so
    // frx::freeSpace can count a footer that has already been placed.
    frx::SpaceInput in;
    in.pageHeight = PageHeight();
    in.footerHeight = FooterHeight();
    in.rememberedFooterHeight = FRememberedFooterHeight;
    in.curY = CurY;
    in.endlessHeight = FPage && FPage->EndlessHeight;
    return frx::freeSpace(in);
}

void TfrxEngine::processMessages()
{
    // ProcessMessages is a public callback and may have been replaced or emptied, so it is tested
    // before each call.
    if (ProcessMessages)
        ProcessMessages();
}

// --- run ------------------------------------------------------------------------------------

void TfrxEngine::buildStructure(TfrxReportPage *page)
{
    // Page alignment is applied and the data-band list is rebuilt from scratch, so running the
    // same page again does not add its bands twice.
    page->ApplyAlignment();
    page->DataBandList.clear();

    std::vector<TfrxBand *> bands;
    std::vector<frx::BandSlot> descriptions;
    for (TfrxComponent *c : page->Objects()) {
        auto *band = dynamic_cast<TfrxBand *>(c);
        // Vertical bands and bands with a negative number take no part in the page structure.
        if (!band || band->Vertical || band->BandNumber() < 0)
            continue;
        clearLinks(band);
        // The plan is built up front, while each view still has its design bounds, because the
        // shift lists come from those positions.
        planOf(band);
        auto *data = dynamic_cast<TfrxDataBand *>(band);
        // A data band with no dataset but a RowCount gets a user dataset that ends after RowCount
        // records, so RowCount 5 prints the band five times.
        if (data && !data->DataSet() && data->RowCount > 0) {
            data->VirtualDataSet = std::make_unique<TfrxUserDataSet>();
            data->VirtualDataSet->RangeEnd = reCount;
            data->VirtualDataSet->RangeEndCount = data->RowCount;
        }
        bands.push_back(band);
        // Descriptions line up with bands by index, and every index that linkBands returns refers
        // back to bands[i].
        descriptions.push_back({band->BandNumber(), band->Top(), data && dataSetOf(data), band->Name()});
    }

    // Each link is an index into bands, or negative when there is no link.
    const frx::PageStructure s = frx::linkBands(descriptions);
    for (const frx::StructureError &e : s.errors)
        FReport->AddError(frxGet(QString::fromLatin1(e.resourceKey)) + QLatin1Char(' ') + e.bandName);
    for (size_t i = 0; i < bands.size(); ++i) {
        const frx::BandLinks &l = s.bands[i];
        if (auto *d = dynamic_cast<TfrxDataBand *>(bands[i])) {
            d->Header = l.header >= 0 ? bands[l.header] : nullptr;
            d->Footer = l.footer >= 0 ? bands[l.footer] : nullptr;
            // The static casts rely on linkBands giving the group, detail, group-list and footer
            // links only to bands of those kinds.
            d->Group = l.group >= 0 ? static_cast<TfrxGroupHeader *>(bands[l.group]) : nullptr;
            for (int k : l.details)
                d->DataBands.push_back(static_cast<TfrxDataBand *>(bands[k]));
        }
        if (auto *g = dynamic_cast<TfrxGroupHeader *>(bands[i])) {
            for (int k : l.groupList)
                g->GroupList.push_back(static_cast<TfrxGroupHeader *>(bands[k]));
            g->FooterBand = l.groupFooter >= 0 ? static_cast<TfrxGroupFooter *>(bands[l.groupFooter]) : nullptr;
        }
    }
    // Only the data bands listed by linkBands go into DataBandList; runDataBands recurses into
    // details through each band's DataBands.
    for (int k : s.dataBands)
        page->DataBandList.push_back(static_cast<TfrxDataBand *>(bands[k]));
}

bool TfrxEngine::Run()
{
    // Per-run state is reset, because the same engine and report can be run again.
    FRememberedFooterHeight = 0;
    FPlans.clear();
    FPages->BeginRun();
    FPages->SetAddPageAction(apAdd);
    StartDate = QDate::currentDate();
    StartTime = QTime::currentTime();
    Running = true;
    FKeeping = false;
    CurVColumn = 0;

    // Datasets are ended only after they have begun, so an early return on an error ends none of
    // them.
    bool datasetsStarted = false;
    auto finish = [&] {
        if (datasetsStarted) {
            for (int i = 0; i < FReport->DataSets.Count(); ++i)
                if (TfrxDataSet *ds = FReport->DataSets.Items(i).DataSet)
                    ds->EndRun();
        }
        FPages->EndRun();
        Running = false;
        FPage = nullptr;
    };
    // Cleanup runs on every exit from Run, including the early false return and exceptions, so
    // Running and FPage never stay set.
    const frx::Finally finished(finish);

    {
        const std::vector<TfrxReportPage *> pages = FReport->ReportPages();
        // Structure errors and dataset conflicts both add to this count; any new error ends the
        // run before a dataset begins or a page is written.
        const int errorsBefore = int(FReport->Errors().size());
        for (TfrxReportPage *p : pages)
            buildStructure(p);
        for (TfrxReportPage *p : pages) {
            if (FReport->DataSet() && FReport->DataSet() == p->DataSet()) {
                FReport->AddError(QStringLiteral("Cannot use the same dataset for Report.DataSet and Page.DataSet"));
                // Only the first page whose dataset equals the report's is reported, and the band
                // checks on the pages after it are skipped.
                break;
            }
            for (TfrxComponent *c : p->Objects()) {
                auto *d = dynamic_cast<TfrxDataBand *>(c);
                if (!d || !d->DataSet())
                    continue;
                if (FReport->DataSet() && d->DataSet() == FReport->DataSet())
                    FReport->AddError(QStringLiteral("Cannot use the same dataset for Report.DataSet and Band.DataSet"));
                if (p->DataSet() && d->DataSet() == p->DataSet())
                    FReport->AddError(QStringLiteral("Cannot use the same dataset for Page.DataSet and Band.DataSet"));
            }
        }
        if (int(FReport->Errors().size()) != errorsBefore)
            return false;

        datasetsStarted = true;
        for (int i = 0; i < FReport->DataSets.Count(); ++i) {
            if (TfrxDataSet *ds = FReport->DataSets.Items(i).DataSet) {
                ds->ReportRef = FReport;
                ds->BeginRun();
            }
        }

        for (TfrxReportPage *p : pages)
            FPages->AddSourcePage(p);

        // With DoublePass the first pass is not final; it only measures the report.
        FinalPass = !FReport->EngineOptions.DoublePass;
        TotalPages = 0;
        FPages->BeginPass();
        runReportPages();

        if (FReport->EngineOptions.DoublePass && !FReport->Terminated) {
            // The second pass starts with TotalPages set to the first pass's page count; the first
            // pass's pages are dropped and the report is laid out again.
            TotalPages = FPages->Count();
            FPages->SetCurPage(FPages->Count() - 1);
            FPages->DropFirstPass();
            FinalPass = true;
            runReportPages();
        }
    }
    return true;
}

void TfrxEngine::runReportPages()
{
    FIsFirstReportPage = true;
    // A report dataset repeats every page once per record: 3 records and 2 pages give 6 page runs.
    if (TfrxDataSet *ds = FReport->DataSet()) {
        ds->First();
        while (!ds->Eof() && !FReport->Terminated) {
            runPages();
            ds->Next();
        }
    } else {
        runPages();
    }
}

void TfrxEngine::runPages()
{
    for (TfrxReportPage *p : FReport->ReportPages()) {
        // Subreport pages are skipped here and invisible pages never run.
        if (!p->Visible() || p->IsSubReport)
            continue;
        runPage(p);
        if (FReport->Terminated)
            break;
        // Only the first page run of a pass counts as the first report page; beginPage uses this
        // to mark the first page of the output.
        FIsFirstReportPage = false;
    }
}

void TfrxEngine::runPage(TfrxReportPage *page)
{
    FNothingPrinted = true;
    // A page dataset repeats the page once per record; without one the page runs PageCount times,
    // at least once, so 0 gives 1 run and 3 gives 3.
    if (TfrxDataSet *ds = page->DataSet()) {
        ds->First();
        while (!ds->Eof() && !FReport->Terminated) {
            onePageRun(page);
            ds->Next();
        }
    } else {
        const int runs = std::max(1, page->PageCount);
        for (int i = 0; i < runs && !FReport->Terminated; ++i)
            onePageRun(page);
    }
}

bool TfrxEngine::pageHasRows(TfrxReportPage *page)
{
    // Unless PrintIfEmpty is set, a page is printed only if some data band has a record with
    // detail rows. The search moves dataset cursors, which runDataBands later rewinds with First.
    if (FReport->EngineOptions.PrintIfEmpty)
        return true;
    for (TfrxDataBand *d : page->DataBandList) {
        TfrxDataSet *ds = dataSetOf(d);
        ds->First();
        while (!ds->Eof()) {
            if (hasDetailRows(d))
                return true;
            ds->Next();
        }
    }
    return false;
}

void TfrxEngine::onePageRun(TfrxReportPage *page)
{
    // FPage is set before the check because the checks and the band lookups use the current page.
    FPage = page;
    if (!pageHasRows(page))
        return;
    beginPage(page);
    showPageLevelObjects(page);
    runDataBands(page->DataBandList);
    // FIsLastPage is true only while this page run closes, so ClosePage prints the summary and
    // applies the footer's PrintOnLastPage rule.
    FIsLastPage = true;
    ClosePage();
    FIsLastPage = false;
}

void TfrxEngine::beginPage(TfrxReportPage *page)
{
    FPage = page;
    FHeaderList.clear();
    TfrxBand *title = page->FindBand<TfrxReportTitle>();
    TfrxBand *pageHeader = page->FindBand<TfrxPageHeader>();
    // TitleBeforeHeader decides whether the title or the page header comes first on the page.
    // Either entry may hold a null band when the page has no such band, and openPage skips it.
    if (page->TitleBeforeHeader) {
        FHeaderList.push_back({title, 0, false});
        FHeaderList.push_back({pageHeader, 0, false});
    } else {
        FHeaderList.push_back({pageHeader, 0, false});
        FHeaderList.push_back({title, 0, false});
    }
    FPageWidth = page->PrintableWidth();
    FPageHeight = page->PrintableHeight();
    CurX = 0;
    CurY = 0;
    CurColumn = 1;
    FIsFirstPage = true;
    FIsLastPage = false;
    FPages->OutlineLevelRoot();
    if (page->ResetPageNumbers)
        FPages->CloseNumberingSection();

    // PrintOnPreviousPage continues on the last output page below its lowest band, and only the
    // title is shown there; otherwise openPage starts a page and prints the whole header list.
    if (FPages->Count() > 0 && page->PrintOnPreviousPage) {
        FPages->SetCurPage(FPages->Count() - 1);
        CurY = FPages->LastBandBottom(0);
        ShowBand(title);
    } else {
        openPage();
    }
    if (FIsFirstReportPage)
        FPages->SetFirstPage(FPages->CurPage());

    // The column header is added to the list after it has been printed, so openPage repeats it on
    // later pages at the same CurX.
    if (auto *columnHeader = page->FindBand<TfrxColumnHeader>()) {
        ShowBand(columnHeader);
        FHeaderList.push_back({columnHeader, CurX, false});
    }
    // The title prints once per page run, so it leaves the list before any later page is opened.
    for (HeaderItem &item : FHeaderList)
        if (item.band && item.band == title)
            item.band = nullptr;
    // The page's outline entry is added at the current height, below the headers printed so far.
    if (!page->OutlineText.isEmpty())
        FPages->OutlineAdd(FReport->Calc(page->OutlineText).toString(), CurY);
}

void TfrxEngine::openPage()
{
    // A new page has no footer placed yet, so the remembered height is cleared before any band
    // measures free space.
    FRememberedFooterHeight = 0;
    FPages->AddPage(FPage);
    CurY = 0;
    FPageStartY = 0;
    processMessages();

    // An overlay that is not on top is printed first, behind everything else, and CurY goes back
    // to 0 so it takes no room.
    if (auto *overlay = FPage->FindBand<TfrxOverlay>(); overlay && !overlay->PrintOnTop) {
        FlagGuard opening(FOpening, true);
        ShowBand(overlay);
        CurY = 0;
    }

    // Header bands take CurLine from their own counters, so the data band's counters are saved and
    // put back afterwards.
    const int savedLine = CurLine, savedLineThrough = CurLineThrough;
    bool titled = false;
    for (HeaderItem &item : FHeaderList) {
        TfrxBand *band = item.band;
        frx::HeaderItemInput in;
        if (!band)
            in.kind = frx::HeaderItemKind::Empty;
        else if (dynamic_cast<TfrxPageHeader *>(band))
            in.kind = frx::HeaderItemKind::PageHeader;
        else if (dynamic_cast<TfrxHeader *>(band))
            in.kind = frx::HeaderItemKind::Header;
        else if (dynamic_cast<TfrxGroupHeader *>(band))
            in.kind = frx::HeaderItemKind::GroupHeader;
        in.isBreakingBand = band && band == FBreakingBand;
        in.isInterruptedBand = band && band == FInterruptedBand;
        in.firstPage = FIsFirstPage;
        if (auto *ph = dynamic_cast<TfrxPageHeader *>(band))
            in.printOnFirstPage = ph->PrintOnFirstPage;
        in.headerKeep = FKeepHeader;
        in.addedDuringKeep = item.inKeep;
        in.footerKeep = FKeepFooter;
        in.noHeaders = FNoHeaders;

        // frx::headerItemOutput decides, from the band kind, the breaking and interrupted bands,
        // first-page and keep flags, whether the band is skipped, printed whole or only its child.
        const frx::HeaderItemOutput out =
            frx::headerItemOutput(in, band && band->PrintChildIfInvisible);
        if (out == frx::HeaderItemOutput::Skip)
            continue;
        CurX = item.curX;
        CurLine = band->LineN;
        CurLineThrough = band->LineThrough;
        FlagGuard opening(FOpening, true);
        // FPageHeaderPrinting tells placeBand that a page header's child is being printed, so that
        // child never starts another page.
        FlagGuard pageHeader(FPageHeaderPrinting, in.kind == frx::HeaderItemKind::PageHeader);
        if (out == frx::HeaderItemOutput::ChildOnly)
            ShowBand(band->Child);
        else
            ShowBand(band);
        // A title printed here leaves the list, so later pages of the run do not repeat it.
        if (dynamic_cast<TfrxReportTitle *>(band)) {
            item.band = nullptr;
            titled = true;
        }
    }
    CurLine = savedLine;
    CurLineThrough = savedLineThrough;
    // Later pages have no title, so a band below one may still find more room there.
    FPageStartY = titled ? -1 : CurY;
}

void TfrxEngine::showPageLevelObjects(TfrxReportPage *page)
{
    // Views placed straight on the page, not inside a band, are output once per page run.
    std::vector<TfrxView *> views;
    for (TfrxComponent *c : page->Objects())
        if (auto *v = dynamic_cast<TfrxView *>(c))
            views.push_back(v);
    if (views.empty())
        return;

    // The views move into a band of the printable area's size for as long as it takes to
    // output them, then back to the page in their old order.
    const std::vector<TfrxComponent *> order = page->Objects();
    auto carrier = std::make_unique<TfrxNullBand>(page);
    carrier->SetBounds(0, 0, FPageWidth, FPageHeight);
    for (TfrxView *v : views)
        v->MoveToParent(carrier.get());
    const double savedY = CurY;
    // Whether ShowBand returns or throws, the views are detached, the carrier is freed and every
    // original object is re-parented in the saved order. CurY returns to its old value, so
    // page-level views take no vertical room.
    const frx::Finally restore([&] {
        for (TfrxView *v : views)
            v->MoveToParent(nullptr);
        carrier->MoveToParent(nullptr);
        carrier.reset();
        for (TfrxComponent *c : order)
            c->MoveToParent(page);
        CurY = savedY;
    });
    carrier->ApplyAlignment();
    ShowBand(carrier.get());
}

// --- data bands -----------------------------------------------------------------------------

bool TfrxEngine::hasDetailRows(TfrxDataBand *band)
{
    // A band with PrintIfDetailEmpty or without details always counts. Otherwise a record counts
    // only if some detail record has rows in turn, checked down the whole chain, so a master with
    // an empty detail dataset is skipped. Detail cursors move, and runDataBands rewinds them.
    if (band->PrintIfDetailEmpty || band->DataBands.empty())
        return true;
    for (TfrxDataBand *detail : band->DataBands) {
        TfrxDataSet *ds = dataSetOf(detail);
        ds->First();
        while (!ds->Eof()) {
            if (hasDetailRows(detail))
                return true;
            ds->Next();
        }
    }
    return false;
}

void TfrxEngine::resetMemoLastValues(TfrxBand *band)
{
    // Clearing LastValue makes each memo print its next value even when it repeats the one before,
    // as at the start of a band run.
    for (const ViewPlan &p : planOf(band).views)
        if (p.memo)
            p.memo->LastValue = QVariant();
}

void TfrxEngine::runDataBands(const std::vector<TfrxDataBand *> &list)
{
    processMessages();
    if (FReport->Terminated)
        return;

    for (TfrxDataBand *r : list) {
        TfrxDataSet *ds = dataSetOf(r);
        if (!ds)
            continue;
        ds->First();
        // The band's line counters restart at 1 each time the band's dataset is run, so a detail
        // band numbers its records again under every master record.
        r->LineN = 1;
        r->LineThrough = 1;
        resetMemoLastValues(r);
        bool first = true;
        // KeepHeader applies only when the band has a header to keep.
        const bool keepHeader = r->KeepHeader && r->Header;

        while (!ds->Eof()) {
            // Records without detail rows print nothing, but the cursor still moves past them.
            if (hasDetailRows(r)) {
                if (first) {
                    if (keepHeader)
                        startKeep(r->Header);
                    // A header reprinted on new pages joins the list along with whether a keep was
                    // running, which openPage passes to its decision.
                    if (r->Header && r->Header->ReprintOnNewPage)
                        FHeaderList.push_back({r->Header, CurX, FKeeping});
                    ShowBand(r->Header);
                    // With a group, one keep runs from the first record until the group footers
                    // close; without one, each record is kept on its own, starting in the branch
                    // below and ending after the record.
                    if (r->KeepTogether)
                        startKeep(r);
                } else if (!r->Group && r->KeepTogether) {
                    startKeep(r);
                }

                if (r->Group) {
                    if (first)
                        showGroupHeaders(r, 0, true);
                    else
                        checkGroups(r);
                }

                // The last record's position is saved so a KeepFooter keep can start there and
                // move that record along with the footer.
                FLastRecordY = CurY;
                FLastRecordPosition = FPages->CurrentPosition();
                CurLine = r->LineN;
                CurLineThrough = r->LineThrough;
                ShowBand(r);
                // The header's keep ends after the first record, so the header never stays alone
                // at a page's end.
                if (first && keepHeader)
                    endKeep(r->Header);
                ++r->LineN;
                ++r->LineThrough;

                if (!r->OutlineText.isEmpty())
                    FPages->OutlineAdd(FReport->Calc(r->OutlineText).toString(), CurY);
                if (!r->DataBands.empty())
                    runDataBands(r->DataBands);
                if (!r->OutlineText.isEmpty())
                    FPages->OutlineLevelUp();
                // Once a record has printed, startKeep accepts keeps.
                FNothingPrinted = false;
                if (r->FooterAfterEach)
                    ShowBand(r->Footer);
                first = false;
            }
            if (!r->Group && r->KeepTogether)
                endKeep(r);
            ds->Next();
            // The loop stops at RowCount: with RowCount 3, LineN reaches 4 after the third record
            // and the loop ends.
            if ((r->RowCount != 0 && r->LineN > r->RowCount) || FReport->Terminated)
                break;
        }

        // Footers and cleanup happen only if at least one record printed.
        if (!first) {
            if (r->Group)
                showGroupFooters(r, 0);
            if (!r->FooterAfterEach) {
                if (r->KeepFooter)
                    startKeep(r->Footer, FLastRecordY, FLastRecordPosition);
                {
                    // FKeepFooter tells openPage that a page opened while this footer prints is
                    // part of a footer keep.
                    FlagGuard footerKeep(FKeepFooter, true);
                    ShowBand(r->Footer);
                }
                if (r->KeepFooter)
                    endKeep(r->Footer);
            }
            // Once the band is done, its header leaves the reprint list.
            std::erase_if(FHeaderList, [r](const HeaderItem &i) { return i.band && i.band == r->Header; });
            if (r->Group && r->KeepTogether)
                endKeep(r);
        }
        if (FReport->Terminated)
            break;
    }
}

void TfrxEngine::showGroupHeaders(TfrxDataBand *band, int fromLevel, bool firstRecord)
{
    const std::vector<TfrxGroupHeader *> &groups = band->Group->GroupList;
    // On the first record every level restarts; otherwise the level that changed counts on and the
    // deeper levels restart LineN while LineThrough keeps counting. With two levels, a change at
    // level 0 takes its LineN from 1 to 2, while level 1 gets LineN 1 and its LineThrough goes
    // from 3 to 4.
    for (int k = fromLevel; k < int(groups.size()); ++k) {
        TfrxGroupHeader *h = groups[k];
        if (firstRecord) {
            h->LineN = 1;
            h->LineThrough = 1;
            resetMemoLastValues(h);
        } else if (k == fromLevel) {
            ++h->LineN;
            ++h->LineThrough;
        } else {
            h->LineN = 1;
            ++h->LineThrough;
        }
    }
    for (int k = fromLevel; k < int(groups.size()); ++k) {
        TfrxGroupHeader *h = groups[k];
        CurLine = h->LineN;
        CurLineThrough = h->LineThrough;
        // The condition's value is stored so checkGroups can see when it changes.
        h->LastValue = FReport->Calc(h->Condition);
        if (h->KeepTogether)
            startKeep(h);
        ShowBand(h);
        if (!h->OutlineText.isEmpty())
            FPages->OutlineAdd(FReport->Calc(h->OutlineText).toString(), CurY);
        if (h->ReprintOnNewPage)
            FHeaderList.push_back({h, CurX, FKeeping});
    }
}

void TfrxEngine::showGroupFooters(TfrxDataBand *band, int downToLevel)
{
    const std::vector<TfrxGroupHeader *> &groups = band->Group->GroupList;
    // Footers close from the innermost level outward, down to downToLevel.
    for (int k = int(groups.size()) - 1; k >= downToLevel; --k) {
        TfrxGroupHeader *h = groups[k];
        if (TfrxGroupFooter *f = h->FooterBand) {
            // LineN is the next record's number, so after one record it is 2 and the footer is
            // hidden; after two records it is 3 and the footer prints.
            const bool single = f->HideIfSingleDataRecord && band->LineN < 3;
            if (!single)
                ShowBand(f);
        }
        if (!h->OutlineText.isEmpty())
            FPages->OutlineLevelUp();
        std::erase_if(FHeaderList, [h](const HeaderItem &i) { return i.band == h; });
        // A KeepTogether keep started by this group header ends with its footer.
        endKeep(h);
    }
}

void TfrxEngine::checkGroups(TfrxDataBand *band)
{
    const std::vector<TfrxGroupHeader *> &groups = band->Group->GroupList;
    // The first level, from the outside in, whose condition changed closes along with every level
    // inside it, and all of them then reopen.
    for (int k = 0; k < int(groups.size()); ++k) {
        TfrxGroupHeader *h = groups[k];
        const QVariant value = FReport->Calc(h->Condition);
        if (value == h->LastValue)
            continue;
        // The footers belong to the group that just ended, so they print at its last record.
        // Without footers there is nothing to print there, and the step back is saved.
        bool anyFooter = false;
        for (int j = k; j < int(groups.size()); ++j)
            anyFooter = anyFooter || groups[j]->FooterBand;
        TfrxDataSet *ds = dataSetOf(band);
        if (anyFooter) {
            bool movedBack = true;
            try {
                // Going back one record lets the footers see the last record of the group that
                // ended. A dataset that cannot go back throws, and the footers then print on the
                // current record with no step forward afterwards.
                ds->Prior();
            } catch (...) {
                movedBack = false;
            }
            showGroupFooters(band, k);
            if (movedBack)
                ds->Next();
        } else {
            showGroupFooters(band, k);
        }
        showGroupHeaders(band, k, false);
        // The data band's numbering restarts in each new group.
        band->LineN = 1;
        resetMemoLastValues(band);
        break;
    }
}

// --- bands ----------------------------------------------------------------------------------

void TfrxEngine::ShowBand(TfrxBand *band)
{
    // A null band is ignored, so callers can pass a missing header or footer.
    if (!band)
        return;
    // KeepChild keeps the band and its whole child chain together.
    if (band->KeepChild)
        startKeep(band);
    placeBand(band);
    // A child prints when its parent is visible or PrintChildIfInvisible is set; the recursion
    // walks the chain.
    if (band->Child && (band->Visible() || band->PrintChildIfInvisible))
        ShowBand(band->Child);
    if (band->KeepChild)
        endKeep(band);
}

void TfrxEngine::ShowBandOfClass(int bandNumber)
{
    if (!FPage)
        return;
    // Only the first band on the current page with the given number is shown.
    for (TfrxComponent *c : FPage->Objects())
        if (auto *b = dynamic_cast<TfrxBand *>(c); b && b->BandNumber() == bandNumber) {
            ShowBand(b);
            return;
        }
}

void TfrxEngine::placeBand(TfrxBand *band)
{
    const int number = band->BandNumber();
    // A carrier keeps its own bounds instead of moving to the cursor.
    const bool carrier = number < 0 && dynamic_cast<TfrxNullBand *>(band) != nullptr;
    const bool dataOrGroup = frx::isDataBandNumber(number) || number == frx::bnGroupHeader;

    frx::BreakBeforeInput brk;
    brk.startNewPage = band->StartNewPage;
    brk.visible = band->Visible();
    brk.fromOpenPage = FOpening;
    brk.dataBandOrGroupHeader = dataOrGroup;
    brk.recordCounter = band->LineN;
    // frx::breaksBefore decides from StartNewPage, visibility, whether a page is being opened, the
    // band kind and its record counter whether the band starts on a new page.
    if (frx::breaksBefore(brk)) {
        if (auto *g = dynamic_cast<TfrxGroupHeader *>(band); g && g->ResetPageNumbers)
            FPages->CloseNumberingSection();
        FBreakingBand = band;
        NewPage();
        FBreakingBand = nullptr;
    }

    // After the band is placed, on any path, its bounds, memo texts and view visibility go back to
    // their design state.
    const frx::Finally unprepared([&] { unprepareBand(band); });
    evaluateBand(band);

    frx::PlacementInput in;
    in.visible = band->Visible();
    in.multiColumnDataBand = frx::isDataBandNumber(number) && static_cast<TfrxDataBand *>(band)->Columns > 1;
    in.overlay = number == frx::bnOverlay;
    in.carrier = carrier;
    in.allowSplit = band->AllowSplit;
    in.keeping = FKeeping;
    in.height = band->Height();
    // Free space is measured after evaluation, so stretched heights count.
    in.freeSpace = FreeSpace();
    in.pageHeightBelowHeaders = PageHeight() - FooterHeight();

    bool split = false;
    switch (frx::decidePlacement(in)) {
    case frx::Placement::Here:
        break;
    case frx::Placement::Split:
        splitBand(band);
        split = true;
        break;
    case frx::Placement::NewPage:
        // Outside a keep the band is evaluated again for the new page: SuppressRepeated memos lose
        // their last value so the first row on the new page shows it, and SecondScriptCall is true
        // while this happens.
        if (!FKeeping) {
            for (TfrxComponent *c : band->Objects())
                if (auto *m = dynamic_cast<TfrxCustomMemoView *>(c); m && m->SuppressRepeated)
                    m->LastValue = QVariant();
            unprepareBand(band);
            FlagGuard second(SecondScriptCall, true);
            evaluateBand(band);
        }
        // A page header's child printed while a page opens never starts another page.
        if (!(number == frx::bnChild && FOpening && FPageHeaderPrinting))
            NewColumn();
        break;
    }

    if (!split && band->Visible()) {
        // Every band but the carrier is placed at the cursor.
        if (!carrier) {
            band->SetLeft(CurX);
            band->SetTop(CurY);
        }
        // While a page opens, a band already on that page is not added again.
        if (!(FOpening && FPages->BandExists(band)))
            addToPage(band);
        CurY += band->Height();
    }
}

void TfrxEngine::addToPage(TfrxBand *band)
{
    FPages->AddObject(band);
}

TfrxEngine::BandPlan &TfrxEngine::planOf(TfrxBand *band)
{
    // Plans are keyed by the band's address.
    auto &slot = FPlans[band];
    // A band made after the plan (the carrier of each page run, or a band at the address of a
    // freed one) has not had its shift list computed: its plan is made again.
    if (slot && band->ShiftChildrenComputed)
        return *slot;
    slot = std::make_unique<BandPlan>();
    const std::vector<TfrxView *> views = viewsOf(band);
    std::vector<frx::ShiftRect> rects;
    rects.reserve(views.size());
    slot->views.reserve(views.size());
    for (TfrxView *v : views) {
        rects.push_back({v->Left(), v->Top(), v->Width(), v->Height()});
        // Each view keeps its memo and stretch interfaces, a slot for the saved memo text and
        // saved visibility.
        slot->views.push_back({v, dynamic_cast<TfrxCustomMemoView *>(v), dynamic_cast<TfrxStretcheable *>(v), {}, true});
    }
    // Shift lists come from the design rectangles inside the band's bounds: the band's own shift
    // children and, for each view, the views that shift with it.
    slot->shifts = frx::computeShiftLists({0, 0, band->Width(), band->Height()}, rects);
    band->ShiftChildren.clear();
    for (int i : slot->shifts.bandChildren)
        band->ShiftChildren.push_back(views[i]);
    for (size_t i = 0; i < views.size(); ++i) {
        views[i]->ShiftChildren.clear();
        for (int k : slot->shifts.children[i])
            views[i]->ShiftChildren.push_back(views[k]);
    }
    band->ShiftChildrenComputed = true;
    return *slot;
}

void TfrxEngine::evaluateBand(TfrxBand *band)
{
    // CurBand tells NewPage which band is being placed, for keep checks and the interrupted band.
    CurBand = band;
    BandPlan &plan = planOf(band);
    // Printed again while its own output is still pending (a reprinted header on the page its
    // break opened): start from the design texts, not from the ones expanded for the outer call.
    if (plan.prepared)
        unprepareBand(band);
    // Bounds are saved first so unprepareBand can restore them.
    band->SaveBounds();

    bool grew = false;
    for (ViewPlan &p : plan.views) {
        TfrxView *v = p.view;
        v->SaveBounds();
        if (p.memo)
            p.savedMemo = p.memo->Memo;
        p.savedVisible = v->Visible();
        v->ShiftAmount = 0;
        // Hidden views are neither evaluated nor stretched.
        if (!p.savedVisible)
            continue;
        FReport->CurObject = v->Name();
        v->EvaluateData();
        // Views only grow here: a CalcHeight of 30 for a view 20 tall gives ShiftAmount 10 and
        // height 30, while a CalcHeight of 15 leaves it at 20.
        if (p.stretch && p.stretch->StretchMode != smDontStretch) {
            const double h = p.stretch->CalcHeight();
            if (h > v->Height()) {
                v->ShiftAmount = h - v->Height();
                v->SetHeight(h);
                grew = true;
            }
        }
    }
    plan.prepared = true;

    if (grew) {
        std::vector<frx::ShiftObject> objects;
        objects.reserve(plan.views.size());
        for (const ViewPlan &p : plan.views) {
            TfrxView *v = p.view;
            frx::ShiftModeKind mode = frx::ShiftModeKind::Always;
            if (v->ShiftMode == smDontShift)
                mode = frx::ShiftModeKind::DontShift;
            else if (v->ShiftMode == smWhenOverlapped)
                mode = frx::ShiftModeKind::WhenOverlapped;
            objects.push_back({v->Top(), v->Height(), v->ShiftAmount, mode});
        }
        // frx::applyShifts moves the views below grown ones, following each view's shift mode; the
        // amounts are then cleared.
        const std::vector<double> tops = frx::applyShifts(plan.shifts, objects);
        for (size_t i = 0; i < plan.views.size(); ++i) {
            plan.views[i].view->SetTop(tops[i]);
            plan.views[i].view->ShiftAmount = 0;
        }
    }

    // A Stretched band takes the lowest bottom of its visible views (views ending at 15 and 42
    // give 42), which can also make it shorter. smMaxHeight views are then extended to that
    // bottom.
    if (band->Stretched || grew) {
        double maxBottom = 0;
        for (const ViewPlan &p : plan.views)
            if (p.view->Visible())
                maxBottom = std::max(maxBottom, p.view->Top() + p.view->Height());
        if (band->Stretched)
            band->SetHeight(maxBottom);
        for (const ViewPlan &p : plan.views)
            if (p.stretch && p.stretch->StretchMode == smMaxHeight)
                p.view->SetHeight(maxBottom - p.view->Top());
    }
}

void TfrxEngine::unprepareBand(TfrxBand *band)
{
    auto it = FPlans.find(band);
    // Views are restored only if the band is still prepared; the band's own bounds are always
    // restored.
    if (it != FPlans.end() && it->second->prepared) {
        for (ViewPlan &p : it->second->views) {
            p.view->RestoreBounds();
            if (p.memo)
                p.memo->Memo = std::move(p.savedMemo);
            p.view->SetVisible(p.savedVisible);
        }
        it->second->prepared = false;
    }
    band->RestoreBounds();
}

// A band taller than the space left (and allowed to split, or taller than a page) is output in
// parts, one per page. A part holds the views that fit whole into the space left and, of each
// splittable view crossing the page's end, the part that fits (memos: their whole lines that fit).
// What is left goes on: the rest of a cut view continues at the cut, the views below it move
// down by what the cut added (the part's unused room and the gaps the rest repeats), and
// everything moves up by the space used before the next page.
void TfrxEngine::splitBand(TfrxBand *band)
{
    // A band that may not split, past its first record and without StartNewPage, starts on a fresh
    // page before it is cut.
    if (!band->AllowSplit && band->LineThrough > 1 && !band->StartNewPage)
        NewColumn();
    // A band being split cannot move as a whole, so a running keep is given up.
    if (FKeeping)
        FKeeping = false;

    BandPlan &plan = planOf(band);
    struct Piece {
        TfrxView *view;
        TfrxStretcheable *split;  // null when the view goes on a page whole
        size_t index;             // in the plan
    };
    std::vector<Piece> pending;
    // The parts change the memos' paragraph breaks; the band's own values come back at the end.
    struct SavedBreaks { TfrxCustomMemoView *memo; bool first, last; };
    std::vector<SavedBreaks> savedBreaks;
    // Visibility is saved per view because each part hides the views it does not hold.
    std::vector<bool> visible(plan.views.size());
    for (size_t i = 0; i < plan.views.size(); ++i) {
        const ViewPlan &p = plan.views[i];
        visible[i] = p.view->Visible();
        if (!visible[i])
            continue;
        TfrxStretcheable *split = p.stretch && p.stretch->StretchMode != smDontStretch ? p.stretch : nullptr;
        if (split) {
            if (p.memo)
                savedBreaks.push_back({p.memo, p.memo->FirstParaBreak, p.memo->LastParaBreak});
            split->BeginSplit();
        }
        pending.push_back({p.view, split, i});
    }
    const frx::Finally restoreBreaks([&] {
        for (const SavedBreaks &b : savedBreaks) {
            b.memo->FirstParaBreak = b.first;
            b.memo->LastParaBreak = b.last;
        }
    });

    const double savedHeight = band->Height();
    // At the top of a page, within tolerance, splitPage is told the page is fresh, so it can force
    // some part onto the page instead of breaking again.
    bool freshPage = CurY <= FPageStartY + frx::kFitTolerance;

    while (!pending.empty()) {
        const double space = FreeSpace();
        std::vector<frx::SplitPiece> pieces;
        pieces.reserve(pending.size());
        for (const Piece &p : pending)
            pieces.push_back({p.view->Top(), p.view->Height(), p.split != nullptr});
        const frx::SplitPage page = frx::splitPage(
            space, freshPage, pieces, [&](std::size_t i, double room, bool atLeastOne) {
                return pending[i].split->SplitPart(room, atLeastOne);
            });

        struct Cut { Piece piece; double top, boxHeight; };
        std::vector<Piece> rest;
        std::vector<Cut> cuts;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (page.share[i] == frx::SplitShare::Rest)
                rest.push_back(pending[i]);
            else if (page.share[i] == frx::SplitShare::Cut)
                cuts.push_back({pending[i], pieces[i].top, pieces[i].height});
        }
        const double used = page.used;
        // If anything fits, every view is hidden and only the placed ones are shown at their part
        // heights, so the band added holds just this page's part.
        if (rest.size() < pending.size()) {
            for (const ViewPlan &p : plan.views)
                p.view->SetVisible(false);
            for (std::size_t i = 0; i < pending.size(); ++i) {
                if (page.share[i] == frx::SplitShare::Rest)
                    continue;
                pending[i].view->SetHeight(page.height[i]);
                pending[i].view->SetVisible(true);
            }
            band->SetLeft(CurX);
            band->SetTop(CurY);
            band->SetHeight(page.bandHeight);
            addToPage(band);
            CurY += page.bandHeight;
        }

        // The rest of each cut view starts at the cut; what it grew by pushes the views below.
        std::vector<double> growth(plan.views.size(), 0.0);
        std::vector<bool> continues(plan.views.size(), false);
        std::vector<double> heights(plan.views.size(), 0.0);
        std::vector<double> tops(plan.views.size(), 0.0);
        for (size_t i = 0; i < plan.views.size(); ++i) {
            tops[i] = plan.views[i].view->Top();
            heights[i] = plan.views[i].view->Height();
        }
        for (const Cut &c : cuts) {
            // A cut view whose last part has been placed does not continue.
            if (!c.piece.split->HasMoreParts())
                continue;
            TfrxView *v = c.piece.view;
            const double partHeight = v->Height();
            c.piece.split->NextPart();
            const frx::CutRest r = frx::restOfCut(used, c.top, c.boxHeight, partHeight,
                                                  c.piece.split->CalcHeight());
            tops[c.piece.index] = c.top;
            heights[c.piece.index] = c.boxHeight + r.growth;
            growth[c.piece.index] = r.growth;
            continues[c.piece.index] = true;
            v->SetTop(r.top);
            v->SetHeight(r.height);
            rest.push_back(c.piece);
        }
        // Nothing left: every part has been output.
        if (rest.empty())
            break;

        std::vector<frx::ShiftObject> objects;
        objects.reserve(plan.views.size());
        for (size_t i = 0; i < plan.views.size(); ++i) {
            const TfrxShiftMode m = plan.views[i].view->ShiftMode;
            objects.push_back({tops[i], heights[i], growth[i],
                               m == smDontShift        ? frx::ShiftModeKind::DontShift
                               : m == smWhenOverlapped ? frx::ShiftModeKind::WhenOverlapped
                                                       : frx::ShiftModeKind::Always});
        }
        const std::vector<double> shifted = frx::applyShifts(plan.shifts, objects);
        for (const Piece &p : rest)
            if (!continues[p.index])
                p.view->SetTop(shifted[p.index]);

        std::sort(rest.begin(), rest.end(), [](const Piece &a, const Piece &b) { return a.index < b.index; });
        // Everything still pending moves up by the smaller of the space used and the highest
        // remaining top. With used 200 and remaining tops 230 and 250, the tops become 30 and 50.
        double lift = used;
        double bottom = 0;
        for (const Piece &p : rest) {
            lift = std::min(lift, p.view->Top());
            bottom = std::max(bottom, p.view->Top() + p.view->Height());
        }
        for (const Piece &p : rest) {
            if (p.split && p.split->StretchMode == smMaxHeight)
                p.view->SetHeight(bottom - p.view->Top());
            p.view->SetTop(p.view->Top() - lift);
        }
        pending = std::move(rest);
        // The next part goes on a new page, which is fresh.
        NewColumn();
        freshPage = true;
    }
    for (size_t i = 0; i < plan.views.size(); ++i)
        plan.views[i].view->SetVisible(visible[i]);
    // The band's height goes back to what it was before splitting; unprepareBand restores the
    // rest.
    band->SetHeight(savedHeight);
}

// --- pages ----------------------------------------------------------------------------------

void TfrxEngine::ClosePage()
{
    // ClosePage can be reached again while it runs, when a band it prints needs a new page. A
    // nested call skips the column footer and summary and does not hide the footer on a last page.
    const bool nested = FInClosePage;
    FlagGuard inClose(FInClosePage, true);

    if (!nested) {
        if (auto *columnFooter = findBand<TfrxColumnFooter>()) {
            const double x = CurX;
            CurX = 0;
            ShowBand(columnFooter);
            CurX = x;
        }
    }
    // On a page that is not the last the column position is reset; on the last one CurX is left
    // where it is.
    if (!FIsLastPage) {
        CurX = 0;
        CurColumn = 1;
    }
    if (FIsLastPage && !nested) {
        if (auto *summary = findBand<TfrxReportSummary>()) {
            FlagGuard closing(FClosing, true);
            ShowBand(summary);
        }
    }

    if (auto *footer = findBand<TfrxPageFooter>()) {
        // The footer goes at the page's bottom: with a page height of 800 and a footer of 40, CurY
        // becomes 760.
        CurY = PageHeight() - footer->Height();
        FRememberedFooterHeight = (FIsLastPage && footer->PrintOnLastPage) ? footer->Height() : 0;
        const frx::Finally unprepared([&] { unprepareBand(footer); });
        evaluateBand(footer);
        if (footer->Visible()) {
            footer->SetLeft(0);
            footer->SetTop(CurY);
            // A footer is evaluated even when hidden, and CurY still moves below it.
            const bool hidden = (FIsFirstPage && !footer->PrintOnFirstPage)
                                || (FIsLastPage && !footer->PrintOnLastPage && !nested);
            if (!hidden && !FPages->BandExists(footer))
                addToPage(footer);
            CurY += footer->Height();
        }
    }

    // An overlay on top prints last, over the page, from the top.
    if (auto *overlay = findBand<TfrxOverlay>(); overlay && overlay->PrintOnTop) {
        CurY = 0;
        FlagGuard opening(FOpening, true);
        ShowBand(overlay);
    }
    FIsFirstPage = false;
}

void TfrxEngine::CancelKeep()
{
    // The keep is dropped without cutting anything, so output already placed stays where it is.
    FKeeping = false;
    FKeepBand = nullptr;
}

void TfrxEngine::NewColumn()
{
    // Page columns are not laid out by this engine: a new column is a new page.
    NewPage();
}

void TfrxEngine::NewPage()
{
    const double bandHeight = CurBand ? CurBand->Height() : 0;
    // frx::keepAbandoned decides from where the keep started, the current band's height and the
    // room below the headers whether moving the kept output is given up.
    if (FKeeping && frx::keepAbandoned(CurY, FKeepCurY, bandHeight, PageHeight() - FooterHeight()))
        FKeeping = false;

    int cut = 0;
    if (FKeeping) {
        // The output since the keep began is cut from this page, and CurY goes back to the bottom
        // of what remains.
        cut = FPages->CutObjects(FKeepPosition);
        CurY = FPages->LastBandBottom(CurX);
    }

    // openPage uses the interrupted band in its header decisions; CurBand is saved because closing
    // and opening evaluate other bands.
    FInterruptedBand = CurBand;
    TfrxBand *current = CurBand;
    ClosePage();
    openPage();
    FInterruptedBand = nullptr;
    CurBand = current;

    // The cut output is pasted below the new page's headers, and the outline entries and anchors
    // made during the keep shift down by the same top.
    if (FKeeping) {
        const double top = CurY;
        FPages->PasteObjects(CurX, CurY);
        FPages->OutlineShiftItems(FKeepOutline, int(top));
        FPages->ShiftAnchors(FKeepAnchor, int(top));
        CurY = FPages->LastBandBottom(CurX);
    }
    (void)cut;
    // A page break ends any keep and any header keep.
    FKeeping = false;
    FKeepHeader = false;
}

void TfrxEngine::startKeep(TfrxBand *band, double y, int position)
{
    // Ignored for a null band, while another keep runs, or before any record has printed in this
    // page run. Negative y or position means the current ones.
    if (!band || FKeeping || FNothingPrinted)
        return;
    FKeeping = true;
    FKeepBand = band;
    FKeepCurY = y >= 0 ? y : CurY;
    FKeepPosition = position >= 0 ? position : FPages->CurrentPosition();
    FKeepOutline = FPages->OutlineCount();
    FKeepAnchor = FPages->AnchorCount();
}

void TfrxEngine::endKeep(TfrxBand *band)
{
    // Only the band that started the keep can end it; calls for other bands are ignored.
    if (FKeeping && FKeepBand == band) {
        FKeeping = false;
        FKeepBand = nullptr;
    }
}

// --- script services ------------------------------------------------------------------------

void TfrxEngine::StopReport()
{
    // Only a flag is set; the record, page and pass loops stop when they next test it.
    FReport->Terminated = true;
}

void TfrxEngine::AddAnchor(const QString &text)
{
    // The anchor records the current vertical position on the current page.
    FPages->AddAnchor(text, CurY);
}

int TfrxEngine::GetAnchorPage(const QString &text)
{
    return FPages->GetAnchorPage(text);
}
