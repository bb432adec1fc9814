/*
 * Lays out the preview's pages in rows and answers which page lies at a position. AddPage and
 * SetPage only record sizes at zoom 1. CalcBounds must run after them to place the pages and
 * compute the scroll size, and GetPageBounds, FindPage and FindPageAt read the placed rectangles.
 * Rectangles stay in page order with tops that never decrease, and both searches rely on that.
 */
#include "preview/page_list.h"

#include "engine/units.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest pixel, so a width of 794 at zoom 0.5 gives 397.
int scaled(int pixels, double zoom)
{
    return int(std::nearbyint(pixels * zoom));
}

}  // namespace

void TfrxPageList::Clear()
{
    FItems.clear();
    FScrollSize = {};
}

void TfrxPageList::AddPage(QSize sizeAtZoom1)
{
    FItems.push_back({sizeAtZoom1, {}});
}

void TfrxPageList::SetPage(int index, QSize sizeAtZoom1)
{
    if (index >= 0 && index < Count())
        FItems[std::size_t(index)].base = sizeAtZoom1;
}

// Example: width 1000, zoom 1, pages 400 wide: the first two fit (x 0 and 410, with curX ending at
// 820) and the third starts a new row; the offset is (1000 - 820 + 10) / 2 + 10 = 105, so that
// row's pages end at x 105 and 515.
void TfrxPageList::CalcBounds(int clientWidth, double zoom)
{
    int maxWidth = 0;
    int curY = 10;
    int bottom = 0;
    std::size_t i = 0;
    while (i < FItems.size()) {
        std::size_t j = i;
        int curX = 0;
        int rowHeight = 0;
        // The first page of a row always goes in, however wide.
        for (; j < FItems.size(); ++j) {
            const int w = scaled(FItems[j].base.width(), zoom);
            const int h = scaled(FItems[j].base.height(), zoom);
            if (curX > 0 && curX + w > clientWidth)
                break;
            FItems[j].bounds = QRect(curX, curY, w, h);
            curX += w + 10;
            rowHeight = std::max(rowHeight, h);
        }
        maxWidth = std::max(maxWidth, curX);
        const int offset = std::max(0, (clientWidth - curX + 10) / 2) + 10;
        for (; i < j; ++i)
            FItems[i].bounds.translate(offset, 0);
        // bottom keeps the lower edge of the last row, so the scroll height ends 10 pixels below
        // it and does not include the trailing row gap.
        bottom = curY + rowHeight;
        curY += rowHeight + 10;
    }
    FScrollSize = QSize(maxWidth + 10, bottom + 10);
}

QRect TfrxPageList::GetPageBounds(int index, int clientWidth, double zoom) const
{
    if (index >= 0 && index < Count())
        return FItems[std::size_t(index)].bounds;
    const int w = scaled(kFallbackPageWidth, zoom);
    const int h = scaled(kFallbackPageHeight, zoom);
    return QRect(std::max(0, (clientWidth - w) / 2), scaled(10, zoom), w, h);
}

int TfrxPageList::FindPage(int y) const
{
    if (FItems.empty())
        return -1;
    // Rows grow downwards, so the tops are sorted: the last page starting at or above y.
    auto it = std::upper_bound(FItems.begin(), FItems.end(), y,
                               [](int value, const Item &item) { return value < item.bounds.top(); });
    if (it == FItems.begin())
        return 0;
    const int row = int(it - FItems.begin()) - 1;
    // The row's first page, as the view counts the row as one position.
    int first = row;
    while (first > 0 && FItems[std::size_t(first - 1)].bounds.top() == FItems[std::size_t(row)].bounds.top())
        --first;
    return first;
}

int TfrxPageList::FindPageAt(QPoint point) const
{
    auto it = std::upper_bound(FItems.begin(), FItems.end(), point.y(),
                               [](int value, const Item &item) { return value < item.bounds.top(); });
    // Walks back from the last page whose top is at or above the point, and returns the first page
    // found whose rectangle holds it.
    for (auto k = it; k != FItems.begin();) {
        --k;
        if (k->bounds.contains(point))
            return int(k - FItems.begin());
        // Only the row at the point's height can hold it; earlier rows end above.
        if (k->bounds.bottom() < point.y() && k->bounds.top() != (it - 1)->bounds.top())
            break;
    }
    return -1;
}
