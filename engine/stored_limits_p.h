#pragma once
// The range a stored length, paper measure or font size may take in a prepared report. A file
// is read back into objects long after it was loaded (page by page, as pages are shown, printed
// or exported), so numbers are checked once, when the file is loaded: a value that no paper
// holds (NaN, infinity, 1e308) is refused there, with the object and the attribute named, and
// never reaches a device pixel, a PDF number or an allocation. Private to the engine.
#include <QString>
#include <QStringView>

class TfrxXMLItem;

// Lengths and positions in pixels: about 26 metres, beyond any paper, and small enough that
// the sums and scales made of them while drawing stay exact and far from int's range.
inline constexpr double frxMaxStoredPixels = 100000;
// Paper sizes and margins in millimetres: 25 metres, inside the pixel bound.
inline constexpr double frxMaxStoredMillimetres = 25000;
// Font sizes in points, and font heights in pixels (the same sizes at 96 pixels per inch).
inline constexpr double frxMaxStoredPoints = 1000;
inline constexpr double frxMaxStoredFontPixels = 1333;

// Empty when every number of the tree below `root`, the prepared pages aside, lies in its range;
// otherwise what is wrong, in Portuguese: the value, the attribute, the object and where it is
// ("o valor "nan" de "PaperHeight" em "TfrxReportPage" nas páginas de origem ...").
QString frxStoredNumberProblem(const TfrxXMLItem &root);

// The same for one prepared page, the `pageNumber`th (from 1), made as it is read: a page may be
// kept as its text at once and never be a tree again until it is drawn, so its elements are
// shown one by one, in document order, as the reader meets them; the first problem is kept
// (" na página 3" naming where).
class TfrxStoredPageCheck {
public:
    explicit TfrxStoredPageCheck(int pageNumber) : FPageNumber(pageNumber) {}
    void Element(QStringView name, QStringView attributes);
    // Every element below `item`, for a page that was made into nodes after all.
    void Below(const TfrxXMLItem &item);
    const QString &Problem() const { return FProblem; }

private:
    int FPageNumber;
    QString FProblem;
};
