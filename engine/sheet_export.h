#pragma once
// What a printer receives is a document of sheets on which prepared pages are placed: one page
// to a sheet as it is, stretched to the sheet, split over several sheets or several to a sheet.
// An export filter that can write such a document offers a sheet writer; the print loop, which
// knows no filter by name, finds it in the engine's filter list.
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>

class QIODevice;
class TfrxPreviewPages;

class TfrxSheetWriter {
public:
    virtual ~TfrxSheetWriter() = default;
    // Starts the document on out (not owned, open for writing). False when it cannot begin.
    virtual bool BeginDocument(TfrxPreviewPages *pages, QIODevice *out, const QString &title) = 0;
    // A sheet of that size in millimetres, as it lies.
    virtual void BeginSheet(double widthMm, double heightMm) = 0;
    // Places prepared page `index` (0-based), drawn for copy `copyNo`: matrix maps the page's own
    // pixels (origin at the paper's top-left corner, y downwards) to the sheet's millimetres
    // (origin top-left, y downwards); clip, in sheet millimetres, limits it (empty: no clip).
    virtual void PlacePage(int index, int copyNo, const QTransform &matrix, const QRectF &clip) = 0;
    virtual void EndSheet() = 0;
    // Writes what is left; throws Erro when writing failed.
    virtual void EndDocument() = 0;
};

class TfrxSheetExport {
public:
    virtual ~TfrxSheetExport() = default;
    // A writer of its own, with the settings a printer needs (not the user's export settings).
    virtual std::unique_ptr<TfrxSheetWriter> NewSheetWriter() = 0;
};

// The first filter of the engine's list that writes sheets; nullptr when none was created.
TfrxSheetExport *frxFindSheetExport();

// Hands one prepared page to a filter as the export driver does (BeginPage, every view,
// EndPage), with the copy number its deferred markers show.
class TfrxCustomExportFilter;
void frxExportPage(TfrxPreviewPages *pages, TfrxCustomExportFilter *filter, int index, int copyNo);
