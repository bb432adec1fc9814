/*
 * Draws each toolbar picture on first request with QPainter, onto a transparent 16 × 16 pixmap,
 * and hands it out as a QIcon. One icon is cached per control name for the rest of the run. draw
 * picks the picture by comparing the name with a fixed set of control names. Small helpers draw
 * the shapes that several pictures share: a white page, grey text lines, a magnifier and a
 * navigation arrow. A name outside the set gets a fully transparent icon, which is cached like any
 * other.
 */
#include "preview/toolbar_images.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <utility>

namespace {

// Ink is for outlines and paper fills every page shape. Blue, yellow, red and green are the accent
// colours of the individual pictures.
const QColor kInk(0x30, 0x30, 0x30);
const QColor kBlue(0x20, 0x50, 0xA0);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kYellow(0xE8, 0xC0, 0x40);
const QColor kRed(0xC0, 0x20, 0x20);
const QColor kGreen(0x20, 0x80, 0x30);

// A white rectangle with a 1-pixel ink outline. Callers pass .5 coordinates so the outline falls
// on pixel centres and stays sharp under antialiasing.
void page(QPainter &p, QRectF r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
}

// Draws grey rules 2 pixels apart, starting 3 below the top and inset 2 at each side. count is not
// checked against the height. For example, ExportB's page with top 1.5 and count 4 gets rules at y
// 4.5, 6.5, 8.5 and 10.5.
void lines(QPainter &p, QRectF r, int count)
{
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    for (int i = 0; i < count; ++i) {
        const double y = r.top() + 3 + i * 2;
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

// The lens is a 9-pixel circle and the handle runs from its lower right to the icon's corner. "+"
// draws both bars and "-" only the horizontal one. Any other string, such as the empty one FindB
// passes, draws neither.
void magnifier(QPainter &p, const QString &sign)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(0xDD, 0xEE, 0xFF));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
    p.setPen(QPen(kBlue, 1.5));
    if (sign == QLatin1String("+") || sign == QLatin1String("-"))
        p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (sign == QLatin1String("+"))
        p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

// A filled triangle with its tip at x 4 (left) or x 12 (right). bar adds a 2-pixel-wide stop
// beside the tip, which FirstB and LastB use.
void arrow(QPainter &p, bool left, bool bar)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    QPainterPath path;
    if (left) {
        path.moveTo(4, 8);
        path.lineTo(11, 3);
        path.lineTo(11, 13);
    } else {
        path.moveTo(12, 8);
        path.lineTo(5, 3);
        path.lineTo(5, 13);
    }
    path.closeSubpath();
    p.drawPath(path);
    if (bar)
        p.drawRect(left ? QRectF(2, 3, 2, 10) : QRectF(12, 3, 2, 10));
}

// The pixmap is filled transparent first, so whatever a picture leaves undrawn shows the toolbar
// behind it. Each branch below draws one picture.
QPixmap draw(const QString &name)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (name == QLatin1String("PrintB")) {
        // The upper page sits behind the grey printer body, which is drawn over its lower part.
        // The lower page then comes out in front.
        page(p, QRectF(4.5, 1.5, 7, 6));
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0xB0, 0xB0, 0xB0));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
        page(p, QRectF(4.5, 10.5, 7, 4));
        p.setPen(QPen(kGreen, 1.5));
        p.drawPoint(QPointF(12.5, 8.5));
    } else if (name == QLatin1String("OpenB")) {
        p.setPen(QPen(kInk, 1));
        // The back of the folder is drawn darker, and the front flap in plain yellow is painted
        // over it.
        p.setBrush(kYellow.darker(115));
        p.drawRect(QRectF(1.5, 3.5, 12, 10));
        p.setBrush(kYellow);
        QPainterPath front;
        front.moveTo(1.5, 13.5);
        front.lineTo(4.5, 7.5);
        front.lineTo(15, 7.5);
        front.lineTo(13.5, 13.5);
        front.closeSubpath();
        p.drawPath(front);
    } else if (name == QLatin1String("SaveB")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
    } else if (name == QLatin1String("ExportB")) {
        page(p, QRectF(1.5, 1.5, 9, 13));
        lines(p, QRectF(1.5, 1.5, 9, 13), 4);
        p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 10), QPointF(14, 10));
        p.drawLine(QPointF(11, 7), QPointF(14, 10));
        p.drawLine(QPointF(11, 13), QPointF(14, 10));
    } else if (name == QLatin1String("PdfB")) {
        page(p, QRectF(2.5, 1.5, 11, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRect(QRectF(1, 8, 14, 5));
        // A 5-pixel bold font lets the three letters fit the 5-pixel-high red band. If Arial is
        // not installed, Qt matches another font.
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(5);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(1, 8, 14, 5), Qt::AlignCenter, QStringLiteral("PDF"));
    } else if (name == QLatin1String("EmailB")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        // Two lines from the top corners meet at (8, 9) and form the envelope's flap.
        p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
        p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
    } else if (name == QLatin1String("FindB")) {
        magnifier(p, QString());
    } else if (name == QLatin1String("ZoomPlusB")) {
        magnifier(p, QStringLiteral("+"));
    } else if (name == QLatin1String("ZoomMinusB")) {
        magnifier(p, QStringLiteral("-"));
    } else if (name == QLatin1String("FullScreenBtn")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(QPen(kBlue, 1.5));
        // Each entry is a corner point plus the signed lengths of its two strokes, and the signs
        // turn both strokes inward. For example, {12.5, 4.5, -3, 2} draws to x 9.5 and to y 6.5,
        // which marks the top-right corner.
        for (const auto &[x, y, dx, dy] : {std::array<double, 4>{3.5, 4.5, 3, 2}, {12.5, 4.5, -3, 2},
                                          {3.5, 11.5, 3, -2}, {12.5, 11.5, -3, -2}}) {
            p.drawLine(QPointF(x, y), QPointF(x + dx, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + dy));
        }
    } else if (name == QLatin1String("OutlineB")) {
        p.setPen(QPen(kInk, 1));
        // Three rows 4.5 pixels apart, at y 3.5, 8 and 12.5. The first box is at x 1.5 and the two
        // below are indented to x 5.5. Each row has a yellow box and a line to the right edge.
        for (int i = 0; i < 3; ++i) {
            const double y = 3.5 + i * 4.5;
            const double x = i == 0 ? 1.5 : 5.5;
            p.setBrush(kYellow);
            p.drawRect(QRectF(x, y - 1.5, 3, 3));
            p.drawLine(QPointF(x + 4, y), QPointF(14.5, y));
        }
        // The trunk runs down from under the first box, whose centre is x 3, to the last row at y
        // 12.5.
        p.drawLine(QPointF(3, 5), QPointF(3, 12.5));
    } else if (name == QLatin1String("ThumbB")) {
        // Four 6 × 6 pages in a 2 × 2 grid with a 1-pixel gap: the first ends at 7.5 and the next
        // starts at 8.5.
        for (const auto &[x, y] : {std::pair<double, double>{1.5, 1.5}, {8.5, 1.5}, {1.5, 8.5}, {8.5, 8.5}})
            page(p, QRectF(x, y, 6, 6));
    } else if (name == QLatin1String("PageSettingsB")) {
        page(p, QRectF(2.5, 1.5, 11, 13));
        // The dashed inner rectangle marks the margins inside the page.
        p.setPen(QPen(kBlue, 1, Qt::DashLine));
        p.drawRect(QRectF(4.5, 3.5, 7, 9));
    } else if (name == QLatin1String("DesignerB")) {
        page(p, QRectF(1.5, 1.5, 9, 13));
        // FlatCap keeps the pencil's end square. The dot drawn next, at (5.5, 13.5), is its tip.
        p.setPen(QPen(kYellow.darker(140), 2.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(6, 13), QPointF(14, 4));
        p.setPen(QPen(kInk, 1));
        p.drawPoint(QPointF(5.5, 13.5));
    } else if (name == QLatin1String("FirstB")) {
        arrow(p, true, true);
    } else if (name == QLatin1String("PriorB")) {
        arrow(p, true, false);
    } else if (name == QLatin1String("NextB")) {
        arrow(p, false, false);
    } else if (name == QLatin1String("LastB")) {
        arrow(p, false, true);
    } else if (name == QLatin1String("Portrait")) {
        // Both orientations use the same 9 × 15 page. Portrait stands it upright with five rules.
        // Landscape lays it on its side with three rules, the last at y 10.5, inside the bottom at
        // 12.5.
        page(p, QRectF(3.5, 0.5, 9, 15));
        lines(p, QRectF(3.5, 0.5, 9, 15), 5);
    } else if (name == QLatin1String("Landscape")) {
        page(p, QRectF(0.5, 3.5, 15, 9));
        lines(p, QRectF(0.5, 3.5, 15, 9), 3);
    }
    return pixmap;
}

}  // namespace

// Each name is drawn only once, and later calls return the cached QIcon, which Qt shares
// implicitly. The static cache has no lock. Painting on a QPixmap belongs on the GUI thread, so
// calls do too.
QIcon frxToolbarImage(const QString &control)
{
    static QHash<QString, QIcon> cache;
    auto it = cache.find(control);
    if (it == cache.end())
        it = cache.insert(control, QIcon(draw(control)));
    return *it;
}
