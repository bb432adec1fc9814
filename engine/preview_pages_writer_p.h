#pragma once

// The band engine's side of the prepared pages: what a run writes into them (source pages,
// pages, placed bands, cut and paste for keeps, logical page numbers, anchors, outline) and the
// questions it asks while placing bands. Only the engine's own files include this header; the
// preview, the PDF writer and printing read pages through engine/preview_pages.h alone.

#include "engine/preview_pages.h"

#include <QString>

class TfrxBand;
class TfrxComponent;
class TfrxPictureView;
class TfrxReportPage;

// apAdd appends the next page; apWriteOver reuses the page the current index points at (going
// back to a page during a run).
enum TfrxAddPageAction { apWriteOver, apAdd };

// Writes into one store; holds no state of its own, so any number may exist for a store, and
// none may outlive it.
class TfrxPreviewPagesWriter {
public:
    explicit TfrxPreviewPagesWriter(TfrxPreviewPages &pages);

    TfrxPreviewPages &Pages() const { return FPages; }
    int Count() const;
    int CurPage() const;
    void SetCurPage(int value);
    void SetAddPageAction(TfrxAddPageAction value);
    // The index of the first page of the report's own run (logical numbering without numbering
    // nodes).
    void SetFirstPage(int value);

    void BeginRun();
    void AddSourcePage(TfrxReportPage *page);
    void BeginPass();
    void DropFirstPass();
    void AddPage(TfrxReportPage *page);
    void AddObject(TfrxComponent *object);
    void AddPicture(TfrxPictureView *picture);
    void CachePicture(TfrxPictureView *picture);
    // Moves the current page's objects from that position on into the cut list; returns the
    // page's object count before the cut.
    int CutObjects(int position);
    void PasteObjects(double x, double y);
    void EndRun();
    void NextLogicalPage();
    void CloseNumberingSection();

    bool BandExists(TfrxBand *band);
    // Number of object nodes on the current page.
    int CurrentPosition();
    double LastBandBottom(double x);

    // Anchors: the engine passes its CurY, the store keeps it rounded.
    void AddAnchor(const QString &text, double curY);
    int AnchorCount();
    void ShiftAnchors(int from, int top);
    int GetAnchorPage(const QString &text);

    // Outline: an added entry becomes the current one, so later entries nest under it until
    // OutlineLevelUp leaves its level.
    void OutlineAdd(const QString &text, double curY);
    void OutlineLevelUp();
    void OutlineLevelRoot();
    // Entries in the whole outline; the engine remembers it at a keep start.
    int OutlineCount();
    // Entries after the first `from` (depth first) move to the next page, their tops shifted so
    // the first of them lands at `top`; used when a keep moves its bands to a new page.
    void OutlineShiftItems(int from, int top);

private:
    TfrxPreviewPages::Private *d() const { return FPages.d.get(); }
    TfrxPreviewPages &FPages;
};

// A prepared page rebuilt the long way, every placed object read from its template text and
// then its difference text, as the store rebuilt pages before it copied one prototype per
// alias: the reference the quicker road is held to. Null for an index out of range.
std::unique_ptr<TfrxReportPage> frxBuildPreparedPageByReading(TfrxPreviewPages &pages, int index);
