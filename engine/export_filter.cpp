#include "engine/export_filter.h"
#include "engine/sheet_export.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>
#include <memory>

#include "engine/bands.h"
#include "engine/pages.h"
#include "engine/preview_pages_p.h"
#include "engine/report.h"
#include "engine/report_errors.h"
#include "engine/scope_guard.h"
#include "engine/views.h"
#include "platform/erro/Erro.h"

namespace {

QList<TfrxCustomExportFilter *> &filterList() {
    static QList<TfrxCustomExportFilter *> list;
    return list;
}

}  // namespace

TfrxCustomExportFilter::TfrxCustomExportFilter() { filterList().append(this); }

TfrxCustomExportFilter::~TfrxCustomExportFilter() { filterList().removeAll(this); }

const QList<TfrxCustomExportFilter *> &frxExportFilters() { return filterList(); }

QList<int> ParsePageNumbers(const QString &text, int pageCount) {
    QList<int> pages;
    const auto number = [](const QString &part, bool &ok) {
        ok = false;
        if (part.isEmpty()) return 0;
        const int value = part.toInt(&ok);
        return value;
    };
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    for (const QString &item : compact.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        bool ok = false;
        if (dash < 0) {
            const int page = number(item, ok);
            if (ok) pages.append(page);
            continue;
        }
        bool okLast = false;
        const int first = number(item.left(dash), ok);
        int last = number(item.mid(dash + 1), okLast);
        if (!ok) continue;
        if (item.mid(dash + 1).isEmpty()) {
            // "12-" of 10 pages names no page: kept like a lone number past the end, so the
            // driver exports nothing rather than the last page (or, with an empty list, all).
            if (first > pageCount) {
                pages.append(first);
                continue;
            }
            last = pageCount;
            okLast = true;
        }
        if (!okLast) continue;
        const int from = std::min(first, last), to = std::max(first, last);
        // Clamped to the report, so "1-999999999" cannot fill memory with pages that do not exist.
        for (int page = std::max(from, 1); page <= std::min(to, pageCount); ++page)
            pages.append(page);
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

// ---- the export driver -----------------------------------------------------------------------

namespace {

// Everything a filter needs of a view before it is exported: the highlight font when the
// highlight is active, the page count and copy number for the deferred markers, and the width
// of an AutoWidth memo. The view belongs to the driver's own copy of the page.
void prepareForExport(TfrxComponent *object, int pageCount, int copyNo) {
    if (!(object->Kinds() & okMemo)) return;
    auto *memo = static_cast<TfrxCustomMemoView *>(object);
    if (memo->Highlight.Active) memo->SetFont(memo->Highlight.Font);
    memo->TotalPages = pageCount;
    memo->CopyNo = copyNo;
    memo->ApplyDeferredMacros();
    if (memo->AutoWidth) memo->ApplyAutoWidth();
}

void exportPage(TfrxPreviewPages *pages, TfrxCustomExportFilter *filter, int index,
                const QList<int> &selection, int copyNo = 1) {
    const int count = pages->Count();
    if (index >= count || (!selection.isEmpty() && !selection.contains(index + 1))) return;
    // The driver's own copy of the page, apart from the page cache: the margins, markers,
    // highlight and AutoWidth it resolves never reach the page a preview or a print job shows.
    const std::unique_ptr<TfrxReportPage> page = frxBuildPreparedPage(*pages, index);
    if (!page) return;
    if (filter->ShowProgress && pages->OnProgress) pages->OnProgress(ptExporting, index + 1);
    filter->BeginPage(page.get(), index);
    // EndPage is called whatever happens once BeginPage was; when the page already failed, the
    // first failure is the one to report.
    const frx::Finally endPage([&] { filter->EndPage(page.get(), index); });

    // Absolute positions of all objects then include the margins.
    const bool mirrored = page->MirrorMargins && index % 2 == 1;
    page->SetLeft((mirrored ? page->RightMargin : page->LeftMargin) * fr01cm);
    page->SetTop(page->TopMargin * fr01cm);

    {
        TfrxPictureView background;
        background.SetName(QStringLiteral("_pagebackground"));
        background.Color = page->Color();
        background.Frame = page->Frame();
        if (page->BackPictureView()) background.Picture = page->BackPictureView()->Picture;
        background.Stretched = true;
        background.KeepAspectRatio = false;
        background.SetBounds(page->Left(), page->Top(),
                             page->Width() - (page->LeftMargin + page->RightMargin) * fr01cm,
                             page->Height() - (page->TopMargin + page->BottomMargin) * fr01cm);
        filter->ExportView(&background);
    }

    const std::vector<TfrxComponent *> bands = page->Objects();
    for (TfrxComponent *band : bands) {
        if (filter->SuppressPageHeadersFooters) {
            if (dynamic_cast<TfrxPageHeader *>(band) && index != 0) continue;
            if (dynamic_cast<TfrxPageFooter *>(band) && index != count - 1) continue;
        }
        prepareForExport(band, count, copyNo);
        filter->ExportView(band);
        for (TfrxComponent *child : band->AllObjects()) {
            prepareForExport(child, count, copyNo);
            filter->ExportView(child);
        }
    }
}

QString messageOf(const std::exception &e) {
    if (const auto *erro = dynamic_cast<const Erro *>(&e)) return erro->mensagem();
    return QString::fromUtf8(e.what());
}

}  // namespace

void frxExportPage(TfrxPreviewPages *pages, TfrxCustomExportFilter *filter, int index, int copyNo) {
    if (pages && filter) exportPage(pages, filter, index, {}, copyNo);
}

TfrxSheetExport *frxFindSheetExport() {
    for (TfrxCustomExportFilter *filter : frxExportFilters())
        if (auto *sheets = dynamic_cast<TfrxSheetExport *>(filter)) return sheets;
    return nullptr;
}

bool frxExportPages(TfrxPreviewPages *pages, TfrxCustomExportFilter *filter) {
    if (!filter || !pages) return false;
    pages->CopyNo = 0;
    TfrxReport *report = pages->Report();
    filter->Report = report;
    if (filter->ShowDialog && filter->ShowOptionsDialog() != mrOk) return false;
    if (filter->CurPage)
        filter->PageNumbers = QString::number(pages->Preview ? pages->Preview->PageNo() : 1);
    bool result = true;
    if (report) report->Terminated = false;
    const QList<int> selection = ParsePageNumbers(filter->PageNumbers, pages->Count());

    bool begun = false;
    try {
        if (filter->OnBeginExport) filter->OnBeginExport(filter);
        if (!filter->BeginExport()) return result;
        begun = true;
        if (pages->Preview) pages->Preview->Lock();
        if (filter->ShowProgress && pages->OnProgressStart) pages->OnProgressStart(ptExporting);
        for (int i = 0; i < pages->Count(); ++i) {
            exportPage(pages, filter, i, selection);
            if (report && report->Terminated) break;
            if (QCoreApplication::instance()) QCoreApplication::processEvents();
        }
    } catch (const std::exception &e) {
        result = false;
        if (report) report->AddError(messageOf(e));
    }
    if (begun) {
        try {
            if (pages->Preview) {
                pages->Preview->Unlock();
                pages->Preview->RefreshReport();
            }
            if (filter->ShowProgress && pages->OnProgressStop) pages->OnProgressStop(ptExporting);
            filter->EndExport();
        } catch (const std::exception &e) {
            result = false;
            if (report) report->AddError(messageOf(e));
        }
    }
    if (!result && report) frxReportErrors(report);
    return result;
}
