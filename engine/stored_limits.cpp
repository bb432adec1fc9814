#include "engine/stored_limits_p.h"

#include "engine/xml_tree.h"

#include <QByteArray>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <vector>

namespace {

struct Limited {
    QLatin1String name;  // as stored; compared without regard to case
    double limit;
};

// Every stored number that becomes a position, a length or a size when a page is drawn.
// Integers the engine keeps as int (Tag, Rotation, page numbers) wrap harmlessly and are not
// listed; colours and enumerations are not measures.
const Limited kLimited[] = {
    {QLatin1String("l"), frxMaxStoredPixels},
    {QLatin1String("t"), frxMaxStoredPixels},
    {QLatin1String("w"), frxMaxStoredPixels},
    {QLatin1String("h"), frxMaxStoredPixels},
    {QLatin1String("Left"), frxMaxStoredPixels},
    {QLatin1String("Top"), frxMaxStoredPixels},
    {QLatin1String("Width"), frxMaxStoredPixels},
    {QLatin1String("Height"), frxMaxStoredPixels},
    {QLatin1String("Frame.Width"), frxMaxStoredPixels},
    {QLatin1String("Frame.ShadowWidth"), frxMaxStoredPixels},
    {QLatin1String("Frame.LeftLine.Width"), frxMaxStoredPixels},
    {QLatin1String("Frame.TopLine.Width"), frxMaxStoredPixels},
    {QLatin1String("Frame.RightLine.Width"), frxMaxStoredPixels},
    {QLatin1String("Frame.BottomLine.Width"), frxMaxStoredPixels},
    {QLatin1String("GapX"), frxMaxStoredPixels},
    {QLatin1String("GapY"), frxMaxStoredPixels},
    {QLatin1String("CharSpacing"), frxMaxStoredPixels},
    {QLatin1String("LineSpacing"), frxMaxStoredPixels},
    {QLatin1String("ParagraphGap"), frxMaxStoredPixels},
    {QLatin1String("ColumnWidth"), frxMaxStoredPixels},
    {QLatin1String("ColumnGap"), frxMaxStoredPixels},
    {QLatin1String("ArrowLength"), frxMaxStoredPixels},
    {QLatin1String("ArrowWidth"), frxMaxStoredPixels},
    {QLatin1String("Curve"), frxMaxStoredPixels},
    {QLatin1String("PaperWidth"), frxMaxStoredMillimetres},
    {QLatin1String("PaperHeight"), frxMaxStoredMillimetres},
    {QLatin1String("LeftMargin"), frxMaxStoredMillimetres},
    {QLatin1String("RightMargin"), frxMaxStoredMillimetres},
    {QLatin1String("TopMargin"), frxMaxStoredMillimetres},
    {QLatin1String("BottomMargin"), frxMaxStoredMillimetres},
    {QLatin1String("Font.Size"), frxMaxStoredPoints},
    {QLatin1String("Highlight.Font.Size"), frxMaxStoredPoints},
    {QLatin1String("Font.Height"), frxMaxStoredFontPixels},
    {QLatin1String("Highlight.Font.Height"), frxMaxStoredFontPixels},
};

// Compared by hand: this runs for every attribute of every page while a file loads, and most
// attributes are no measure at all. A name with a character beyond ASCII is compared the way the
// property readers find it, lower-cased (the Kelvin sign becomes a "k" there).
bool sameName(QStringView name, QLatin1String listed) {
    for (qsizetype k = 0; k < name.size(); ++k) {
        char16_t a = name[k].unicode();
        if (a > 127) return name.toString().toLower() == QString(listed).toLower();
        char b = listed.data()[k];
        if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
        if (b >= 'A' && b <= 'Z') b = char(b + 32);
        if (a != char16_t(b)) return false;
    }
    return true;
}

const Limited *limitOf(QStringView name) {
    // The listed names by length, made once: an attribute is compared only with those of its
    // own length (a page's "l", "t", "w", "h" with four names, most others with none).
    static const auto byLength = [] {
        std::vector<std::vector<const Limited *>> table;
        for (const Limited &l : kLimited) {
            if (std::size_t(l.name.size()) >= table.size()) table.resize(std::size_t(l.name.size()) + 1);
            table[std::size_t(l.name.size())].push_back(&l);
        }
        return table;
    }();
    if (name.size() >= qsizetype(byLength.size())) return nullptr;
    for (const Limited *l : byLength[std::size_t(name.size())])
        if (sameName(name, l->name)) return l;
    return nullptr;
}

// Whether a stored value, read the way the property readers read it (blanks ignored, "," or
// "." as the separator, a leading "+", "$" for hexadecimal, any length), is a number outside
// ±limit or beyond what a double holds. A text that is no number is left alone: the readers
// take it as 0.
bool outOfRange(QStringView raw, double limit) {
    const QString unescaped = raw.contains(u'&') ? frxXMLToStr(raw) : QString();
    const QStringView value = unescaped.isNull() ? raw : QStringView(unescaped);
    // Every position of every page passes here while a file loads: the usual short number is
    // copied to the stack, only a very long one to the heap.
    char onStack[64];
    QByteArray onHeap;
    char *plain = onStack;
    if (value.size() > qsizetype(sizeof onStack)) {
        onHeap.resize(value.size());
        plain = onHeap.data();
    }
    qsizetype n = 0;
    for (QChar c : value) {
        if (c.isSpace()) continue;
        if (c.unicode() > 127) return false;  // no digits the readers know
        plain[n++] = c == u',' ? '.' : char(c.unicode());
    }
    const char *begin = plain, *end = plain + n;
    if (begin < end && *begin == '+') ++begin;
    double v = 0;
    if (begin < end && *begin == '$') {
        long long h = 0;
        const auto [p, ec] = std::from_chars(begin + 1, end, h, 16);
        if (ec == std::errc::result_out_of_range) return true;
        if (ec != std::errc() || p != end) return false;
        v = double(h);
    } else {
        const auto [p, ec] = std::from_chars(begin, end, v);
        if (ec == std::errc::result_out_of_range) return true;
        if (ec != std::errc() || p != end) return false;
    }
    return !(std::fabs(v) <= limit);
}

QString limitText(double limit) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qint64(limit));
}

// The first attribute of one element whose number lies outside its range, described; empty
// when there is none. `where` is asked only then.
template <class Where>
QString problemInElement(QStringView element, QStringView attributes, Where &&where) {
    QString problem;
    frxForEachAttribute(attributes, [&](QStringView name, QStringView value) {
        if (!problem.isEmpty()) return;
        const Limited *limited = limitOf(name);
        if (limited && outOfRange(value, limited->limit))
            problem = QStringLiteral("o valor \"%1\" de \"%2\" em \"%3\"%4 não é um número entre -%5 e %5")
                          .arg(frxXMLToStr(value.left(40)), name.toString(), element.toString(), where(),
                               limitText(limited->limit));
    });
    return problem;
}

QString onPage(int pageNumber) { return QStringLiteral(" na página %1").arg(pageNumber); }

QString problemIn(const TfrxXMLItem &item, const QString &where) {
    QString problem = problemInElement(item.Name, item.Text, [&] { return where; });
    if (!problem.isEmpty()) return problem;
    for (int k = 0; k < item.Count(); ++k) {
        QString problem = problemIn(*item.Items(k), where);
        if (!problem.isEmpty()) return problem;
    }
    return {};
}

}  // namespace

QString frxStoredNumberProblem(const TfrxXMLItem &root) {
    // The parts that hold measures besides the pages, which are checked one by one as they are
    // read; "logicalpagenumbers" holds page counts under "t", which are no positions.
    static const QLatin1String parts[] = {QLatin1String("sourcepages"), QLatin1String("anchors"),
                                          QLatin1String("outline")};
    for (int k = 0; k < root.Count(); ++k) {
        const TfrxXMLItem &part = *root.Items(k);
        bool measured = false;
        for (QLatin1String name : parts) measured = measured || part.Name.compare(name, Qt::CaseInsensitive) == 0;
        if (!measured) continue;
        const QString where = part.Name.compare(parts[0], Qt::CaseInsensitive) == 0
                                  ? QStringLiteral(" nas páginas de origem")
                                  : QStringLiteral(" em \"%1\"").arg(part.Name);
        for (int p = 0; p < part.Count(); ++p) {
            QString problem = problemIn(*part.Items(p), where);
            if (!problem.isEmpty()) return problem;
        }
    }
    return {};
}

void TfrxStoredPageCheck::Element(QStringView name, QStringView attributes) {
    if (FProblem.isEmpty()) FProblem = problemInElement(name, attributes, [this] { return onPage(FPageNumber); });
}

void TfrxStoredPageCheck::Below(const TfrxXMLItem &item) {
    for (int k = 0; k < item.Count() && FProblem.isEmpty(); ++k) {
        Element(item.Items(k)->Name, item.Items(k)->Text);
        Below(*item.Items(k));
    }
}
