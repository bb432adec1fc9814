#pragma once
// What a page shows as text, line by line: the stand-in for reading back the text calls of a page
// drawn into a vector picture. Each record is one drawn memo line with its rectangle on the page
// at zoom 1 (pixels from the paper's corner), in drawing order.
#include <QRect>
#include <QString>

#include <vector>

class TfrxPreviewPages;

struct TfrxTextRecord {
    QString Text;
    QRect Rect;
    // Drawing order on the page: the memo's place among the page's views, then the line's.
    qint64 Position = 0;
};

// The lines of page `index` that contain `needle` (both upper-cased first unless caseSensitive),
// in drawing order. Memos whose text cannot hold the needle are not laid out at all, so a page
// without a match costs a text scan per memo. A needle spread over two lines is not found.
std::vector<TfrxTextRecord> frxFindTextRecords(TfrxPreviewPages &pages, int index, const QString &needle,
                                               bool caseSensitive);

// For every page, whether its stored text holds the needle at all (the page-count marker taken as
// the count), read from the store's text without building any page: pages answered false
// cannot have a match. A needle with characters the store escapes makes every page a candidate.
std::vector<bool> frxPagesThatMayContain(TfrxPreviewPages &pages, const QString &needle, bool caseSensitive);

// Every drawn line of the page (what a search sees), for tests and tools.
std::vector<TfrxTextRecord> frxPageTextRecords(TfrxPreviewPages &pages, int index);
