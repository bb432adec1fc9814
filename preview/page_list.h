#pragma once
// Where every prepared page lies in the page view at a zoom: pages in rows, as many side by side
// as fit the view's width, each row centred, 10 pixels between pages and rows. Plain geometry,
// so that the view and its tests share one answer.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class TfrxPageList {
public:
    // Sizes are the pages' pixels at zoom 1 (the prepared pages' PageSize).
    void Clear();
    void AddPage(QSize sizeAtZoom1);
    void SetPage(int index, QSize sizeAtZoom1);
    int Count() const { return int(FItems.size()); }

    // Places every page for a view of that width at the zoom.
    void CalcBounds(int clientWidth, double zoom);

    // The page's rectangle in the scrollable area. A page the list does not have (yet) is taken
    // as an A4 sheet at the zoom, centred, 10·zoom from the top, so the view can scroll to a page
    // that is still being built.
    QRect GetPageBounds(int index, int clientWidth, double zoom) const;
    // Widest row plus 10 by the bottom of the last page plus 10.
    QSize ScrollSize() const { return FScrollSize; }

    // The page at vertical position y of the area: the last page whose top is at or above y,
    // searched from the first; -1 without pages.
    int FindPage(int y) const;
    // The page whose rectangle holds the point, or -1.
    int FindPageAt(QPoint point) const;

private:
    struct Item {
        QSize base;
        QRect bounds;
    };
    std::vector<Item> FItems;
    QSize FScrollSize;
};

// A4 at 96 pixels per inch: what a page without a size is drawn as.
constexpr int kFallbackPageWidth = 794;
constexpr int kFallbackPageHeight = 1123;
