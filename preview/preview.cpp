/*
 * Shows a preview's pages in a scrolling view and builds the control around it: a main page view,
 * a thumbnail strip and an outline tree in a splitter. TfrxPreviewWorkspace lays pages out through
 * its page list at its zoom, paints only pages near the scroll position, and turns keys, wheel and
 * mouse into scrolling, page changes, link following and signals. TfrxPreview owns the current
 * page number, zoom mode, lock count and search state; it answers the views' signals, keeps both
 * page lists in step with the pages, and searches by first ruling out pages from stored text and
 * then laying out the rest line by line.
 */
#include "preview/preview.h"

#include "engine/pages.h"
#include "engine/resources.h"
#include "engine/text_layout.h"
#include "engine/views.h"
#include "preview/page_text.h"
#include "preview/search_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Pages drawn around the one at the scroll position; rows of many small pages stay cheap.
constexpr int kPagesAround = 40;
// Pixels moved by arrow keys and single scroll bar steps, by Page Up or Down without Ctrl, and by
// one wheel notch.
constexpr int kSmallStep = 8;
constexpr int kLargeStep = 300;
constexpr int kWheelStep = 20;
// The thumbnail strip's fixed zoom: Ctrl+wheel and the zoom modes change only the main view.
constexpr double kThumbnailZoom = 0.1;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page view

TfrxPreviewWorkspace::TfrxPreviewWorkspace(TfrxPreview *preview, bool thumbnails, QWidget *parent)
    : QAbstractScrollArea(parent), FPreview(preview), FThumbnails(thumbnails)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // The paint event fills the whole viewport with the background first, so Qt need not clear it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(kSmallStep);
    horizontalScrollBar()->setSingleStep(kSmallStep);
    // Thumbnails get no mouse tracking, so the hover lookup never runs for them.
    if (FThumbnails)
        FZoom = kThumbnailZoom;
    else
        viewport()->setMouseTracking(true);
}

int TfrxPreviewWorkspace::clientWidth() const
{
    return viewport()->width();
}

// With all, the list is rebuilt from scratch (left empty without a page store); otherwise only
// pages past its current count are added and earlier sizes stay as they were.
void TfrxPreviewWorkspace::UpdatePageSizes(bool all)
{
    TfrxPreviewPages *pages = FPreview->PreviewPages();
    if (all)
        FPageList.Clear();
    if (!pages)
        return;
    const int count = pages->Count();
    for (int i = FPageList.Count(); i < count; ++i)
        FPageList.AddPage(pages->PageSize(i));
}

// Bounds depend on viewport width and zoom, so this must run after either changes; the scroll
// ranges follow the new total size.
void TfrxPreviewWorkspace::CalcPageBounds(bool repaint)
{
    FPageList.CalcBounds(clientWidth(), FZoom);
    updateScrollBars();
    if (repaint)
        viewport()->update();
}

// The early break takes pages as listed top to bottom: the first page starting below the view ends
// the search.
bool TfrxPreviewWorkspace::PagesVisibleFrom(int from) const
{
    const QRect view = viewport()->rect().translated(ScrollOffset());
    for (int i = std::max(0, from); i < FPageList.Count(); ++i) {
        const QRect r = PageBounds(i);
        if (r.top() > view.bottom())
            break;
        if (r.intersects(view))
            return true;
    }
    return false;
}

void TfrxPreviewWorkspace::updateScrollBars()
{
    const QSize area = FPageList.ScrollSize();
    const QSize view = viewport()->size();
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    // Content size minus the view, clamped at 0, so a report smaller than the view does not
    // scroll.
    verticalScrollBar()->setRange(0, std::max(0, area.height() - view.height()));
    horizontalScrollBar()->setRange(0, std::max(0, area.width() - view.width()));
}

QRect TfrxPreviewWorkspace::PageBounds(int index) const
{
    return FPageList.GetPageBounds(index, clientWidth(), FZoom);
}

QPoint TfrxPreviewWorkspace::ScrollOffset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void TfrxPreviewWorkspace::ScrollToPage(int index)
{
    const QRect r = PageBounds(index);
    // FScrollingToPage keeps scrollContentsBy from picking a new current page during this scroll;
    // 10 pixels above the page stay visible, and the horizontal bar moves only when the page is
    // not fully in view across.
    FScrollingToPage = true;
    verticalScrollBar()->setValue(r.top() - 10);
    if (r.left() < horizontalScrollBar()->value() || r.right() > horizontalScrollBar()->value() + clientWidth())
        horizontalScrollBar()->setValue(r.left() - 10);
    FScrollingToPage = false;
    viewport()->update();
}

void TfrxPreviewWorkspace::ScrollBy(int dx, int dy)
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void TfrxPreviewWorkspace::SetFound(int page, QRect rectAtZoom1)
{
    FFoundPage = page;
    FFoundRect = rectAtZoom1;
    viewport()->update();
}

void TfrxPreviewWorkspace::ScrollToRect(int page, QRect rectAtZoom1, int margin)
{
    const QRect bounds = PageBounds(page);
    // Zoom-1 coordinates map to view pixels with floor for the corner and ceil for the size; the
    // view then scrolls only as far as needed to show the rectangle with margin around it, and the
    // top and left checks come first.
    const QRect r(bounds.left() + int(std::floor(rectAtZoom1.left() * FZoom)),
                  bounds.top() + int(std::floor(rectAtZoom1.top() * FZoom)),
                  int(std::ceil(rectAtZoom1.width() * FZoom)), int(std::ceil(rectAtZoom1.height() * FZoom)));
    const QSize view = viewport()->size();
    FScrollingToPage = true;
    QScrollBar *v = verticalScrollBar();
    if (r.top() - margin < v->value())
        v->setValue(r.top() - margin);
    else if (r.bottom() + margin > v->value() + view.height())
        v->setValue(r.bottom() + margin - view.height());
    QScrollBar *h = horizontalScrollBar();
    if (r.left() - margin < h->value())
        h->setValue(r.left() - margin);
    else if (r.right() + margin > h->value() + view.width())
        h->setValue(r.right() + margin - view.width());
    FScrollingToPage = false;
    viewport()->update();
}

void TfrxPreviewWorkspace::SetMessage(const QString &text)
{
    FMessage = text;
    viewport()->update();
}

void TfrxPreviewWorkspace::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect view = viewport()->rect();
    painter.fillRect(view, frxColor(kPreviewBackground));
    TfrxPreviewPages *pages = FPreview->PreviewPages();
    // While locked, only the background is drawn.
    if (!pages || FPreview->Locked()) {
        return;
    }
    const QPoint scroll = ScrollOffset();
    const int count = std::min(FPageList.Count(), pages->Count());
    const int atScroll = std::max(0, FPageList.FindPage(scroll.y()));
    const int from = std::max(0, atScroll - kPagesAround);
    // With no pages to is -1 and the loop draws nothing.
    const int to = std::min(count - 1, atScroll + kPagesAround);
    const int current = FPreview->PageNo() - 1;

    if (!FThumbnails && current >= 0 && current < count) {
        const QRect r = PageBounds(current).translated(-scroll);
        // Two pixels wide, one pixel outside the page's edge.
        const QRect outer = r.adjusted(-3, -3, 3, 3);
        painter.fillRect(outer, frxColor(kCurrentPageColor));
        painter.fillRect(r.adjusted(-1, -1, 1, 1), frxColor(kPreviewBackground));
    }

    for (int i = from; i <= to; ++i) {
        const QRect r = PageBounds(i).translated(-scroll);
        if (!r.intersects(view))
            continue;
        painter.fillRect(r, Qt::white);
        // Save and restore keep whatever DrawPage sets on the painter away from the border and
        // label drawn next.
        painter.save();
        pages->DrawPage(i, &painter, FZoom, FZoom, r.left(), r.top());
        painter.restore();
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        if (FThumbnails) {
            QFont font(QStringLiteral("Arial"));
            font.setPointSize(8);
            painter.setFont(font);
            const QString label = QStringLiteral(" %1 ").arg(i + 1);
            const QFontMetrics fm(font);
            const QRect box(r.left(), r.top(), fm.horizontalAdvance(label), fm.height());
            painter.fillRect(box, frxColor(kCurrentPageColor));
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
        }
        if (!FThumbnails && i == FFoundPage) {
            // The hit shown inverted, one pixel wider than the line on every side.
            const QRect hit(r.left() + int(std::floor(FFoundRect.left() * FZoom)) - 1,
                            r.top() + int(std::floor(FFoundRect.top() * FZoom)) - 1,
                            int(std::ceil(FFoundRect.width() * FZoom)) + 2,
                            int(std::ceil(FFoundRect.height() * FZoom)) + 2);
            // XOR with white inverts the pixels under the hit, so it shows over any colours; the
            // mode is reset before the next page.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.fillRect(hit, Qt::white);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }

    if (!FMessage.isEmpty()) {
        // 260 by 75, centred across, at a third of the free height.
        const QRect box((view.width() - 260) / 2, (view.height() - 75) / 3, 260, 75);
        painter.fillRect(box, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, FMessage);
    }
}

void TfrxPreviewWorkspace::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // In a fit mode the preview recomputes the zoom, which recalculates the bounds itself;
    // otherwise only the bounds change for the new width.
    if (!FThumbnails && FPreview->ZoomMode() != zmDefault) {
        FPreview->UpdateZoom();
        return;
    }
    CalcPageBounds();
}

void TfrxPreviewWorkspace::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Arrows and Page keys without Ctrl scroll, Ctrl+Page keys and Home or End change the current
    // page, F3 and Ctrl+P, S, F or O go out through CommandKey, and any other key reaches the base
    // class.
    switch (event->key()) {
    case Qt::Key_Up:
        ScrollBy(0, -kSmallStep);
        return;
    case Qt::Key_Down:
        ScrollBy(0, kSmallStep);
        return;
    case Qt::Key_Left:
        ScrollBy(-kSmallStep, 0);
        return;
    case Qt::Key_Right:
        ScrollBy(kSmallStep, 0);
        return;
    case Qt::Key_PageUp:
        if (ctrl)
            FPreview->Prior();
        else
            ScrollBy(0, -kLargeStep);
        return;
    case Qt::Key_PageDown:
        if (ctrl)
            FPreview->Next();
        else
            ScrollBy(0, kLargeStep);
        return;
    case Qt::Key_Home:
        FPreview->First();
        return;
    case Qt::Key_End:
        FPreview->Last();
        return;
    case Qt::Key_F3:
        emit CommandKey(event->key(), event->modifiers());
        return;
    case Qt::Key_P:
    case Qt::Key_S:
    case Qt::Key_F:
    case Qt::Key_O:
        if (ctrl) {
            emit CommandKey(event->key(), event->modifiers());
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TfrxPreviewWorkspace::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        // A left-button press starts panning; the start point is in viewport coordinates.
        FDragFrom = event->position().toPoint();
        FDragging = true;
    }
}

void TfrxPreviewWorkspace::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton && !FThumbnails) {
        // What lies under the mouse: its link and hint for the status bar, a hand over a link.
        // Not while the report is built: every page would be rebuilt for each move.
        QString url, hint;
        TfrxPreviewPages *pages = FPreview->PreviewPages();
        // Hit testing works on the page at zoom 1: viewport point plus scroll offset, minus the
        // page's corner, divided by the zoom.
        const QPoint at = event->position().toPoint() + ScrollOffset();
        const int index = FPageList.FindPageAt(at);
        if (pages && index >= 0 && !FPreview->Running()) {
            const QRect bounds = PageBounds(index);
            if (auto *view = dynamic_cast<TfrxView *>(
                    pages->ObjectAt(index, (at.x() - bounds.left()) / FZoom, (at.y() - bounds.top()) / FZoom))) {
                url = view->URL;
                hint = view->Hint;
            }
        }
        viewport()->setCursor(url.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        // ObjectHover goes out only when the link or hint changes, not on every move.
        if (url != FHoverUrl || hint != FHoverHint) {
            FHoverUrl = url;
            FHoverHint = hint;
            emit ObjectHover(url, hint);
        }
        return;
    }
    if (!FDragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint now = event->position().toPoint();
    // The view follows the hand: dragging down scrolls up, and the start is reset each move, so
    // each step scrolls only by that move's distance.
    const QPoint delta = FDragFrom - now;
    FDragFrom = now;
    ScrollBy(delta.x(), delta.y());
}

void TfrxPreviewWorkspace::mouseReleaseEvent(QMouseEvent *event)
{
    FDragging = false;
    const QPoint at = event->position().toPoint() + ScrollOffset();
    const int index = FPageList.FindPageAt(at);
    if (index < 0)
        return;
    // A release with any button over a page, thumbnails included, makes that page current; only a
    // left click in the main view follows links.
    emit PageClicked(index);
    if (FThumbnails || event->button() != Qt::LeftButton)
        return;
    // A link under the mouse: "@n" a page, "#name" an anchor, anything else the desktop opens.
    TfrxPreviewPages *pages = FPreview->PreviewPages();
    TfrxReportPage *page = pages ? pages->GetPage(index) : nullptr;
    if (!page)
        return;
    const QRect bounds = PageBounds(index);
    const double x = (at.x() - bounds.left()) / FZoom;
    const double y = (at.y() - bounds.top()) / FZoom;
    auto *view = dynamic_cast<TfrxView *>(pages->ObjectAt(index, x, y));
    if (!view || view->URL.isEmpty())
        return;
    const QString url = view->URL;
    if (url.startsWith(QLatin1Char('@'))) {
        bool ok = false;
        // "@n" takes the 1-based page number n, spaces trimmed; text that is not a number does
        // nothing.
        const int target = url.mid(1).trimmed().toInt(&ok);
        if (ok)
            FPreview->SetPageNo(target);
    } else if (url.startsWith(QLatin1Char('#'))) {
        int anchorPage = 0, top = 0;
        // FindAnchor reports a 0-based page, hence the +1; an unknown anchor does nothing.
        if (pages->FindAnchor(url.mid(1), anchorPage, top))
            FPreview->SetPageNo(anchorPage + 1);
    } else {
        QDesktopServices::openUrl(QUrl(url));
    }
}

void TfrxPreviewWorkspace::wheelEvent(QWheelEvent *event)
{
    // One notch is 120 units; smaller deltas round to 0 and are ignored.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0)
        return;
    if (!FThumbnails && (event->modifiers() & Qt::ControlModifier)) {
        // Each notch adds or removes 0.1, and a step that would go below 0.3 lands on 0.3: 0.35
        // down one notch gives 0.3. Rounding to six decimals drops float drift, and SetZoom
        // switches to the default mode.
        double zoom = FPreview->Zoom();
        for (int n = 0; n < std::abs(notches); ++n) {
            if (notches > 0)
                zoom += 0.1;
            else if (zoom - 0.1 >= 0.3 - 1e-9)
                zoom -= 0.1;
            else if (zoom > 0.3)
                zoom = 0.3;
        }
        FPreview->SetZoom(std::round(zoom * 1e6) / 1e6);
        return;
    }
    ScrollBy(0, -notches * kWheelStep);
}

void TfrxPreviewWorkspace::scrollContentsBy(int, int)
{
    viewport()->update();
    if (FThumbnails || FScrollingToPage)
        return;
    // The page at the top of the view, with a fifth of a page height of bias, is the current one.
    const int current = FPreview->PageNo() - 1;
    const int bias = PageBounds(std::max(0, current)).height() / 5;
    const int top = FPageList.FindPage(verticalScrollBar()->value() + bias);
    if (top >= 0 && top != current)
        emit TopPageChanged(top);
}

// ---------------------------------------------------------------------------------------------
// Preview control

TfrxPreview::TfrxPreview(QWidget *parent) : QWidget(parent)
{
    // The side panel holds the outline and thumbnail strip, all hidden at first; the main view
    // takes any extra width and receives keyboard focus.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setHandleWidth(4);
    FSplitter->setChildrenCollapsible(false);
    layout->addWidget(FSplitter);

    auto *side = new QWidget(FSplitter);
    auto *sideLayout = new QHBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    FOutline = new QTreeWidget(side);
    FOutline->setObjectName(QStringLiteral("OutlineTree"));
    FOutline->header()->hide();
    FOutline->setContextMenuPolicy(Qt::CustomContextMenu);
    sideLayout->addWidget(FOutline);
    FThumbnail = new TfrxPreviewWorkspace(this, true, side);
    FThumbnail->setObjectName(QStringLiteral("Thumbnail"));
    sideLayout->addWidget(FThumbnail);
    FSplitter->addWidget(side);

    FWorkspace = new TfrxPreviewWorkspace(this, false, FSplitter);
    FWorkspace->setObjectName(QStringLiteral("Workspace"));
    FSplitter->addWidget(FWorkspace);
    FSplitter->setStretchFactor(1, 1);
    side->hide();
    FOutline->hide();
    FThumbnail->hide();
    setFocusProxy(FWorkspace);

    connect(FWorkspace, &TfrxPreviewWorkspace::TopPageChanged, this, &TfrxPreview::onTopPageChanged);
    // Clicks in the main view change the page without scrolling, while thumbnail clicks scroll the
    // main view to the page; key and hover signals are forwarded as the control's own.
    connect(FWorkspace, &TfrxPreviewWorkspace::PageClicked, this, [this](int index) { changePage(index, false); });
    connect(FThumbnail, &TfrxPreviewWorkspace::PageClicked, this, [this](int index) { changePage(index, true); });
    connect(FWorkspace, &TfrxPreviewWorkspace::CommandKey, this, &TfrxPreview::CommandKey);
    connect(FWorkspace, &TfrxPreviewWorkspace::ObjectHover, this, &TfrxPreview::ObjectHover);
    connect(FThumbnail, &TfrxPreviewWorkspace::CommandKey, this, &TfrxPreview::CommandKey);
    connect(FOutline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { onOutlineClicked(item); });
    connect(FOutline, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(FOutline);
        menu.addAction(frxGet(QStringLiteral("601")), FOutline, &QTreeWidget::collapseAll);
        menu.addAction(frxGet(QStringLiteral("600")), FOutline, &QTreeWidget::expandAll);
        menu.exec(FOutline->viewport()->mapToGlobal(at));
    });
}

TfrxPreview::~TfrxPreview()
{
    // The back pointer is cleared only if it still points at this control, so a preview attached
    // since then keeps it.
    if (FPages && FPages->Preview == this)
        FPages->Preview = nullptr;
}

void TfrxPreview::SetPreviewPages(TfrxPreviewPages *pages)
{
    // Attaching points the store's Preview at this control and rebuilds everything through
    // UpdatePages; null detaches and leaves empty page lists.
    if (FPages && FPages->Preview == this)
        FPages->Preview = nullptr;
    FPages = pages;
    if (FPages)
        FPages->Preview = this;
    UpdatePages();
}

void TfrxPreview::Lock()
{
    // Locks nest: painting stays off until as many Unlock calls, the last one repaints, and the
    // count never goes below zero, so an Unlock while not locked just repaints.
    ++FLocked;
}

void TfrxPreview::Unlock()
{
    if (FLocked > 0)
        --FLocked;
    if (FLocked == 0)
        RefreshReport();
}

void TfrxPreview::RefreshReport()
{
    FWorkspace->viewport()->update();
    FThumbnail->viewport()->update();
}

int TfrxPreview::PageCount() const
{
    return FPages ? FPages->Count() : 0;
}

void TfrxPreview::changePage(int index, bool scroll)
{
    // The 0-based index is clamped to page numbers 1..count; with no pages FPageNo becomes 1,
    // since the lower clamp comes last. PageChanged is emitted even when the number stays the
    // same.
    const int count = PageCount();
    int pageNo = index + 1;
    if (pageNo > count)
        pageNo = count;
    if (pageNo < 1)
        pageNo = 1;
    FPageNo = pageNo;
    if (scroll)
        FWorkspace->ScrollToPage(FPageNo - 1);
    // In whole page mode a scrolling change fits the zoom to the new page's size.
    if (FZoomMode == zmWholePage && scroll)
        UpdateZoom();
    RefreshReport();
    emit PageChanged(FPageNo);
}

void TfrxPreview::SetPageNo(int pageNo)
{
    changePage(pageNo - 1, true);
}

void TfrxPreview::First()
{
    SetPageNo(1);
}

void TfrxPreview::Prior()
{
    // Prior and Next rely on changePage to stop at the first and last page.
    SetPageNo(FPageNo - 1);
}

void TfrxPreview::Next()
{
    SetPageNo(FPageNo + 1);
}

void TfrxPreview::Last()
{
    SetPageNo(PageCount());
}

void TfrxPreview::onTopPageChanged(int index)
{
    changePage(index, false);
}

double TfrxPreview::Zoom() const
{
    return FWorkspace->Zoom();
}

void TfrxPreview::applyZoom(double zoom)
{
    // Zoom is kept at least kMinZoom; bounds are recomputed and the current page scrolled back
    // into view, so a zoom keeps the view on the same page.
    FWorkspace->SetZoomValue(std::max(kMinZoom, zoom));
    FWorkspace->CalcPageBounds();
    FWorkspace->ScrollToPage(FPageNo - 1);
    emit ZoomChanged(Zoom());
}

void TfrxPreview::SetZoom(double zoom)
{
    FZoomMode = zmDefault;
    applyZoom(zoom);
}

void TfrxPreview::SetZoomMode(TfrxZoomMode mode)
{
    // Many pages mode is not kept: it falls back to the default mode.
    FZoomMode = mode == zmManyPages ? zmDefault : mode;
    UpdateZoom();
}

void TfrxPreview::UpdateZoom()
{
    if (FZoomMode == zmDefault) {
        applyZoom(Zoom());
        return;
    }
    // The fit uses the current page's size, or the fallback size without pages.
    QSize page = FPages ? FPages->PageSize(FPageNo - 1) : QSize();
    if (page.isEmpty())
        page = QSize(kFallbackPageWidth, kFallbackPageHeight);
    const int viewWidth = FWorkspace->width();
    const int viewHeight = FWorkspace->height();
    const int scrollBar = FWorkspace->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    double zoom = Zoom();
    if (FZoomMode == zmWholePage) {
        // Whole page fits the tighter axis, leaving 26 pixels; width fits also leave room for the
        // vertical scroll bar. A 800 by 1100 page in a 1000 by 700 view: 1100 / 700 = 1.57 is at
        // least 800 / 1000 = 0.8, so zoom = 674 / 1100 ≈ 0.613.
        if (double(page.height()) / viewHeight >= double(page.width()) / viewWidth)
            zoom = double(viewHeight - 26) / page.height();
        else
            zoom = double(viewWidth - scrollBar - 26) / page.width();
    } else if (FZoomMode == zmPageWidth) {
        zoom = double(viewWidth - scrollBar - 26) / page.width();
    }
    applyZoom(zoom);
}

void TfrxPreview::AddPages()
{
    const int before = FWorkspace->PageList().Count();
    FWorkspace->UpdatePageSizes(false);
    FThumbnail->UpdatePageSizes(false);
    // Only the page that was being filled and the new ones changed, and of those only the last
    // row moves (it is centred again). Pages are rebuilt for every paint while the report is
    // built, so a view far from the end is not repainted at all.
    int from = std::max(0, before - 1);
    const TfrxPageList &list = FWorkspace->PageList();
    // Stepping back over pages with the same top, taken before bounds are recalculated, finds the
    // first page of the previous last row.
    const int lastRowTop = from < list.Count() ? FWorkspace->PageBounds(from).top() : 0;
    while (from > 0 && FWorkspace->PageBounds(from - 1).top() == lastRowTop)
        --from;
    FWorkspace->CalcPageBounds(false);
    if (FWorkspace->PagesVisibleFrom(from))
        FWorkspace->viewport()->update();
    // The strip's page sizes are added above, but its bounds are recalculated only while it is
    // shown.
    if (FThumbnail->isVisible()) {
        FThumbnail->CalcPageBounds(false);
        if (FThumbnail->PagesVisibleFrom(from))
            FThumbnail->viewport()->update();
    }
}

void TfrxPreview::UpdatePages()
{
    // Candidate pages belong to the old content and are dropped; the page number is clamped to the
    // new count, at least 1.
    FCandidates.clear();
    FWorkspace->UpdatePageSizes(true);
    FThumbnail->UpdatePageSizes(true);
    if (FPageNo > std::max(1, PageCount()))
        FPageNo = std::max(1, PageCount());
    if (FZoomMode != zmDefault)
        UpdateZoom();
    else
        FWorkspace->CalcPageBounds();
    FThumbnail->CalcPageBounds();
    UpdateOutline();
    RefreshReport();
}

void TfrxPreview::SetMessage(const QString &text)
{
    FWorkspace->SetMessage(text);
}

// ---------------------------------------------------------------------------------------------
// Finding text

void TfrxPreview::Find()
{
    TfrxSearchDialog dialog(this);
    // The dialog starts with the last searched text; cancelling changes nothing.
    dialog.SetText(FFindText);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FindText(dialog.Text(), dialog.FromTop(), dialog.CaseSensitive());
}

bool TfrxPreview::FindText(const QString &text, bool fromTop, bool caseSensitive)
{
    FFindText = text;
    FFromTop = fromTop;
    FCaseSensitive = caseSensitive;
    FAllowFindNext = true;
    // The last hit is cleared and the search starts at the first page or the current one; FindNext
    // is allowed from now on.
    FFoundPage = -1;
    FFoundPosition = -1;
    FWorkspace->SetFound(-1, {});
    return searchFrom(fromTop ? 0 : FPageNo - 1, -1);
}

void TfrxPreview::FindNext()
{
    if (!FAllowFindNext)
        return;
    // With no hit yet FindNext searches from the current page; otherwise it continues on the found
    // page after the found line's Position.
    if (FFoundPage < 0)
        searchFrom(FPageNo - 1, -1);
    else
        searchFrom(FFoundPage, FFoundPosition);
}

// after is the Position to skip up to on the first page searched; -1 keeps every line, since
// positions are at least 65536 because memo order starts at 1.
bool TfrxPreview::searchFrom(int page, qint64 after)
{
    if (!FPages || FFindText.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int count = FPages->Count();
    bool found = false;
    // Pages whose stored text cannot hold the text are never built.
    if (FCandidatesText != FFindText || FCandidatesCase != FCaseSensitive || int(FCandidates.size()) != count) {
        FCandidates = frxPagesThatMayContain(*FPages, FFindText, FCaseSensitive);
        FCandidatesText = FFindText;
        FCandidatesCase = FCaseSensitive;
    }
    const std::vector<bool> &candidates = FCandidates;
    // The search only runs forward to the last page and does not wrap to the start.
    for (int i = std::max(0, page); i < count && !found; ++i) {
        if (!candidates[std::size_t(i)])
            continue;
        const std::vector<TfrxTextRecord> hits = frxFindTextRecords(*FPages, i, FFindText, FCaseSensitive);
        for (const TfrxTextRecord &hit : hits) {
            // Only on the starting page are earlier lines skipped; any later page takes its first
            // hit.
            if (i == page && hit.Position <= after)
                continue;
            FFoundPage = i;
            FFoundPosition = hit.Position;
            FFoundRect = hit.Rect;
            found = true;
            break;
        }
    }
    QApplication::restoreOverrideCursor();
    // The message uses the control's title, or its window's when it has none; the found fields
    // keep their old values.
    if (!found) {
        QMessageBox box(QMessageBox::Information, windowTitle().isEmpty() ? window()->windowTitle() : windowTitle(),
                        frxGet(QStringLiteral("clStrNotFound")), QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    // The page number is set directly, not through changePage, so the view scrolls to the hit with
    // 20 pixels of margin rather than to the page top.
    if (FFoundPage != FPageNo - 1) {
        FPageNo = FFoundPage + 1;
        emit PageChanged(FPageNo);
    }
    FWorkspace->SetFound(FFoundPage, FFoundRect);
    FWorkspace->ScrollToRect(FFoundPage, FFoundRect, 20);
    RefreshReport();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Outline and thumbnails

namespace {

void addOutline(QTreeWidget *tree, QTreeWidgetItem *parent, const std::vector<TfrxOutlineEntry> &entries)
{
    for (const TfrxOutlineEntry &entry : entries) {
        // Recursive: each entry's page and top go into two user roles for the click handler, and
        // children hang under their entry.
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, entry.Text);
        item->setData(0, Qt::UserRole, entry.Page);
        item->setData(0, Qt::UserRole + 1, entry.Top);
        addOutline(tree, item, entry.Children);
    }
}

}  // namespace

void TfrxPreview::UpdateOutline()
{
    FOutline->clear();
    if (!FPages)
        return;
    addOutline(FOutline, nullptr, FPages->OutlineEntries());
    FOutline->expandAll();
}

void TfrxPreview::onOutlineClicked(QTreeWidgetItem *item)
{
    const int page = item->data(0, Qt::UserRole).toInt();
    const int top = item->data(0, Qt::UserRole + 1).toInt();
    changePage(page, true);
    TfrxReportPage *p = FPages ? FPages->GetPage(page) : nullptr;
    // Outline tops are measured from the top margin, so the margin in pixels is added before a 1
    // by 1 rectangle there is scrolled into view with 10 pixels of margin.
    const double margin = p ? p->TopMargin * fr01cm : 0;
    FWorkspace->ScrollToRect(page, QRect(0, int(top + margin), 1, 1), 10);
}

bool TfrxPreview::OutlineVisible() const
{
    return FOutline->isVisible();
}

bool TfrxPreview::ThumbnailVisible() const
{
    return FThumbnail->isVisible();
}

void TfrxPreview::SetOutlineVisible(bool visible)
{
    // Outline and thumbnails share the side panel and exclude each other: showing one hides the
    // other, and hiding either hides the panel.
    FThumbnail->setVisible(false);
    FOutline->setVisible(visible);
    FOutline->parentWidget()->setVisible(visible);
}

void TfrxPreview::SetThumbnailVisible(bool visible)
{
    FOutline->setVisible(false);
    FThumbnail->setVisible(visible);
    FThumbnail->parentWidget()->setVisible(visible);
    if (visible) {
        // Bounds are kept only while the strip is shown, so they are rebuilt on opening and
        // calculated again after the splitter may have widened the panel, before scrolling to the
        // current page.
        FThumbnail->UpdatePageSizes(true);
        FThumbnail->CalcPageBounds();
        // The outline's width is too narrow for a landscape thumbnail: the strip opens as wide
        // as its widest row, with room for the vertical scroll bar and a margin on the right.
        const int needed = FThumbnail->PageList().ScrollSize().width() + 10 +
                           FThumbnail->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FThumbnail);
        const QList<int> sizes = FSplitter->sizes();
        // The panel only widens; the main view gets the rest of the two sizes, at least 1.
        if (sizes.size() == 2 && sizes[0] < needed)
            FSplitter->setSizes({needed, std::max(1, sizes[0] + sizes[1] - needed)});
        FThumbnail->CalcPageBounds();
        FThumbnail->ScrollToPage(FPageNo - 1);
    }
}

void TfrxPreview::SetOutlineWidth(int width)
{
    // The main view takes the splitter width minus the side width and the handle, at least 1.
    FSplitter->setSizes({width, std::max(1, FSplitter->width() - width - FSplitter->handleWidth())});
}
