#pragma once
// The page area of the preview window: the page view (pages in rows at a zoom, scrolled, painted,
// searched), and on its left either the outline tree or a strip of page thumbnails.
#include "engine/preview_pages.h"
#include "engine/report.h"
#include "preview/page_list.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <vector>

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TfrxPreview;

constexpr double kMinZoom = 0.25;
// Report colours, 0x00BBGGRR: grey, and navy for the current page.
constexpr TColor kPreviewBackground = 0x808080;
constexpr TColor kCurrentPageColor = 0x804020;

// One view of the pages. The main view follows the preview's zoom; the thumbnail strip draws
// every page at zoom 0.1 with its number.
class TfrxPreviewWorkspace : public QAbstractScrollArea {
    Q_OBJECT
public:
    TfrxPreviewWorkspace(TfrxPreview *preview, bool thumbnails, QWidget *parent = nullptr);

    double Zoom() const { return FZoom; }
    void SetZoomValue(double zoom) { FZoom = zoom; }
    TfrxPageList &PageList() { return FPageList; }
    // Takes the page sizes from the prepared pages again: all of them, or only those added.
    void UpdatePageSizes(bool all);
    // Places the pages for the current width and zoom and sets the scroll range; repaints unless
    // told not to.
    void CalcPageBounds(bool repaint = true);
    // Whether any page from `from` to the last lies in the view.
    bool PagesVisibleFrom(int from) const;
    // The page's rectangle in the scrollable area (the A4 stand-in for a page not yet there).
    QRect PageBounds(int index) const;
    // Scrolls so that the page's top lies 10 pixels below the view's top.
    void ScrollToPage(int index);
    void ScrollBy(int dx, int dy);
    QPoint ScrollOffset() const;
    // The search hit, a rectangle on the page at zoom 1; page −1 for none.
    void SetFound(int page, QRect rectAtZoom1);
    void ScrollToRect(int page, QRect rectAtZoom1, int margin);
    // A centred message over the pages ("Salvando arquivo..."); empty hides it.
    void SetMessage(const QString &text);
    QString Message() const { return FMessage; }

signals:
    // A button released over a page (index from 0).
    void PageClicked(int index);
    // Scrolling brought another page to the top of the view.
    void TopPageChanged(int index);
    // Keys that belong to the window: Ctrl+P, Ctrl+S, Ctrl+F, Ctrl+O, F3.
    void CommandKey(int key, Qt::KeyboardModifiers modifiers);
    // The link and hint of the object under the mouse (both empty over nothing).
    void ObjectHover(const QString &url, const QString &hint);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    int clientWidth() const;

    TfrxPreview *FPreview;
    bool FThumbnails;
    double FZoom = 1;
    TfrxPageList FPageList;
    QPoint FDragFrom;
    bool FDragging = false;
    int FFoundPage = -1;
    QRect FFoundRect;
    QString FMessage;
    bool FScrollingToPage = false;
    QString FHoverUrl, FHoverHint;
};

// The preview control: the page view and, beside it, outline or thumbnails.
class TfrxPreview : public QWidget, public TfrxCustomPreview {
    Q_OBJECT
public:
    explicit TfrxPreview(QWidget *parent = nullptr);
    ~TfrxPreview() override;

    void SetPreviewPages(TfrxPreviewPages *pages);
    TfrxPreviewPages *PreviewPages() const { return FPages; }

    // TfrxCustomPreview
    int PageNo() const override { return FPageNo; }
    void Lock() override;
    void Unlock() override;
    void RefreshReport() override;
    bool Locked() const { return FLocked > 0; }

    int PageCount() const;
    // Clamped to 1 and the page count; scrolls the page to the top and reports the change.
    void SetPageNo(int pageNo);
    void First();
    void Prior();
    void Next();
    void Last();

    double Zoom() const;
    // Below 0.25 becomes 0.25; the zoom mode becomes zmDefault.
    void SetZoom(double zoom);
    TfrxZoomMode ZoomMode() const { return FZoomMode; }
    void SetZoomMode(TfrxZoomMode mode);
    // Recomputes the zoom of the page-width and whole-page modes (the view or the pages changed).
    void UpdateZoom();

    // Building inside the window: pages appear in the layout as they are made.
    bool Running() const { return FRunning; }
    void SetRunning(bool running) { FRunning = running; }
    // Brings the layout up to the prepared pages' count (the pages added since the last call).
    void AddPages();
    // Lays every page out again and rebuilds the outline tree.
    void UpdatePages();

    // Finding text. Find asks with the search dialog; FindNext continues after the last match and
    // does nothing before the first search.
    void Find();
    void FindNext();
    // The search itself, as the dialog's OK starts it; true when found.
    bool FindText(const QString &text, bool fromTop, bool caseSensitive);
    QString FindTextValue() const { return FFindText; }
    bool FoundSomething() const { return FFoundPage >= 0; }
    int FoundPage() const { return FFoundPage; }
    QRect FoundRect() const { return FFoundRect; }

    bool OutlineVisible() const;
    void SetOutlineVisible(bool visible);
    bool ThumbnailVisible() const;
    void SetThumbnailVisible(bool visible);
    void SetOutlineWidth(int width);
    void UpdateOutline();

    TfrxPreviewWorkspace *Workspace() const { return FWorkspace; }
    TfrxPreviewWorkspace *Thumbnails() const { return FThumbnail; }
    QTreeWidget *OutlineTree() const { return FOutline; }

    void SetMessage(const QString &text);

signals:
    void PageChanged(int pageNo);
    void ZoomChanged(double zoom);
    void CommandKey(int key, Qt::KeyboardModifiers modifiers);
    void ObjectHover(const QString &url, const QString &hint);

private:
    friend class TfrxPreviewWorkspace;
    void changePage(int index, bool scroll);
    void applyZoom(double zoom);
    void onTopPageChanged(int index);
    void onOutlineClicked(QTreeWidgetItem *item);
    bool searchFrom(int page, qint64 after);

    TfrxPreviewPages *FPages = nullptr;
    TfrxPreviewWorkspace *FWorkspace;
    TfrxPreviewWorkspace *FThumbnail;
    QTreeWidget *FOutline;
    QSplitter *FSplitter;
    int FPageNo = 1;
    TfrxZoomMode FZoomMode = zmDefault;
    bool FRunning = false;
    int FLocked = 0;

    QString FFindText;
    bool FCaseSensitive = false;
    bool FFromTop = false;
    bool FAllowFindNext = false;
    int FFoundPage = -1;
    qint64 FFoundPosition = -1;
    QRect FFoundRect;
    // Pages that may hold the search text, kept for Find next until the text or the pages change.
    std::vector<bool> FCandidates;
    QString FCandidatesText;
    bool FCandidatesCase = false;
};
