#pragma once

// Prepared pages: the laid-out pages of a run, kept as a compact node tree in which every placed
// band or view is the alias of the template object it came from plus only what differs from it.
// This is the readers' side: preview, printing and export filters read pages back as real
// objects, draw them, save and load them. The band engine fills the store through its own
// writer (engine/preview_pages_writer_p.h, private to the engine).

#include "engine/engine_base.h"

#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class TfrxComponent;
class TfrxReport;
class TfrxReportPage;

enum TfrxProgressType { ptRunning, ptExporting, ptPrinting };

// What the store needs of the preview control that shows it. The preview folder implements
// it; the engine cannot see widgets.
class TfrxCustomPreview {
public:
    virtual ~TfrxCustomPreview() = default;
    // The page shown, counted from 1.
    virtual int PageNo() const = 0;
    // Freezes painting while pages are read for export or printing.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual void RefreshReport() = 0;
};

// One outline entry as handed to readers (preview tree, PDF outline).
struct TfrxOutlineEntry {
    QString Text;
    int Page = 0;  // counted from 0
    int Top = 0;   // pixels from the top of the printable area
    std::vector<TfrxOutlineEntry> Children;
};

// The store of one report (the report's PreviewPages). The engine base declares the part the
// system variables read (Count, CurPage, logical page numbers).
class TfrxPreviewPages : public TfrxCustomPreviewPages {
public:
    explicit TfrxPreviewPages(TfrxReport *report);
    ~TfrxPreviewPages() override;
    TfrxPreviewPages(const TfrxPreviewPages &) = delete;
    TfrxPreviewPages &operator=(const TfrxPreviewPages &) = delete;

    int Count() const override;
    // The page object stays owned by the store. It remains valid until the page cache drops it
    // (more than PagesInCache other pages asked for since), until the same page is asked for
    // again while the engine runs, or until Clear. Null for an index out of range.
    virtual TfrxReportPage *GetPage(int index);
    // Rounded width and height in pixels; (0, 0) for an index out of range.
    virtual QSize PageSize(int index);
    virtual void Clear();
    int CurPage() const override { return FCurPage; }
    int LogicalPageNumber() const override;
    int LogicalTotalPages() const override;
    virtual void InsertEmptyPage(int index);
    // Refused (nothing happens) when fewer than 2 pages exist.
    virtual void DeletePage(int index);
    virtual void ReplacePage(int index, TfrxReportPage *page);
    // Draws the page with its paper corner at (offsetX, offsetY) device pixels. Everything a
    // drawing resolves (mirrored margins, the deferred page count and copy name, highlight,
    // AutoWidth) is resolved in the call: the cached page is left as it was, so a preview, a
    // print job and an export can read the same page.
    virtual void DrawPage(int index, QPainter *canvas, double scaleX, double scaleY, double offsetX,
                          double offsetY);
    // The topmost view under the point (pixels on the page at scale 1, origin at the paper's
    // corner), or none. Owned by the page cache like GetPage's page.
    virtual TfrxComponent *ObjectAt(int index, double x, double y);
    virtual void AddFrom(TfrxReport *report);
    // A damaged or unreadable stream raises Erro and leaves the store as it was.
    virtual void LoadFromStream(QIODevice *stream, bool allowPartialLoading = false);
    virtual void SaveToStream(QIODevice *stream);
    // False when the file does not exist (or raises Erro with exceptionIfNotFound).
    virtual bool LoadFromFile(const QString &fileName, bool exceptionIfNotFound = false);
    // Writes through a temporary file, so a failed save never replaces a good file.
    virtual void SaveToFile(const QString &fileName);
    virtual bool Print();

    TfrxReport *Report() const { return FReport; }

    // Anchors: a named position (page, top) the report script and link URLs ("#name") refer to.
    // Page index + 1 of the last anchor of that name (letter case ignored), 1 when there is none.
    int GetAnchorPage(const QString &text);
    // The last anchor of that name; false when there is none.
    bool FindAnchor(const QString &text, int &page, int &top);

    // The outline as a tree, in the order the entries were added.
    std::vector<TfrxOutlineEntry> OutlineEntries();

    // Pages kept as objects at most; taken from the report's PreviewOptions.PagesInCache by
    // BeginRun and LoadFromStream.
    int PagesInCache = 50;

    // Copy number and print scale handed to memos while drawing (printing sets them), and
    // whether the canvas is a printer (then only Printable views are drawn, without clipping).
    int CopyNo = 1;
    double PrintScale = 1.0;
    bool DrawingOnPrinter = false;

    // The preview control showing these pages, when there is one (not owned).
    TfrxCustomPreview *Preview = nullptr;

    // Progress display; the report's owner wires these to a progress window or the preview.
    std::function<void(TfrxProgressType)> OnProgressStart;
    std::function<void(TfrxProgressType, int)> OnProgress;
    std::function<void(TfrxProgressType)> OnProgressStop;

    // Forgets the pages built as objects; they are rebuilt from their nodes when asked for.
    void ClearPageCache();

    // One line per node of the page tree, indented by depth: "name attributes". Stable text
    // for comparing prepared pages.
    QString Dump();
    // The page's nodes as the file stores them (names and attribute texts, values escaped),
    // read without building the page or its nodes: for scans of every page that must stay as
    // cheap as the store. Empty for an index out of range.
    QString StoredText(int index);

    // Installed by the printing layer; without it Print raises "Nenhuma impressora instalada no
    // sistema".
    static void SetPrintHandler(std::function<bool(TfrxPreviewPages *)> handler);

private:
    // LoadFromStream on the file's bytes, given up once they are text: a long report's bytes,
    // their copy and their text held all at once were hundreds of megabytes.
    void LoadFromBytes(QByteArray bytes, bool allowPartialLoading);
    friend class TfrxPreviewPagesWriter;
    friend std::unique_ptr<TfrxReportPage> frxBuildPreparedPage(TfrxPreviewPages &pages, int index);
    friend std::unique_ptr<TfrxReportPage> frxBuildPreparedPageByReading(TfrxPreviewPages &pages, int index);
    struct Private;
    std::unique_ptr<Private> d;
    TfrxReport *FReport;
    int FCurPage = -1;
};
