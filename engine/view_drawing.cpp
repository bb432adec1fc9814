// Drawing of views on any paint device (widget, image, printer). Coordinates are rounded to
// whole device pixels once, in SetupDrawing, and everything after works on those integers so
// that a frame or a rule lands on the same pixels on every device of the same resolution.
#include "engine/views.h"

#include "engine/text_layout.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

// The platform's cosmetic dash patterns, in device pixels: on, off, on, off...
const std::vector<int> &DashPattern(TfrxFrameStyle style)
{
    // Each pattern alternates on and off lengths starting with on, and the lengths are scaled to
    // nothing. fsSolid and fsDouble both get the empty pattern, which Stroke takes as a filled
    // rectangle.
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
        dashDotDot{9, 3, 3, 3, 3, 3}, solid{};
    switch (style) {
    case fsDash: return dash;
    case fsDot: return dot;
    case fsDashDot: return dashDot;
    case fsDashDotDot: return dashDotDot;
    default: return solid;
    }
}

// bsSolid and bsClear give Qt::NoBrush, so callers draw no hatch for them; a solid fill comes from
// the view's Color instead.
Qt::BrushStyle HatchOf(TBrushStyle style)
{
    switch (style) {
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
    }
}

// A pen of `width` device pixels centred on the line: a width-0 pen still draws one pixel.
int PenWidth(double width, double scale) { return std::max(1, nint(width * scale)); }

// A horizontal or vertical stroke from (x0, y0) to (x1, y1), the end point excluded, `w` pixels
// thick and centred on the line; dashed styles are w parallel one-pixel dashed lines.
void Stroke(QPainter *canvas, int x0, int y0, int x1, int y1, int w, TfrxFrameStyle style,
            const QColor &color)
{
    // A zero-length stroke (x0 == x1 and y0 == y1) counts as vertical.
    const bool vertical = x0 == x1;
    const int from = vertical ? std::min(y0, y1) : std::min(x0, x1);
    const int to = vertical ? std::max(y0, y1) : std::max(x0, x1);
    // Centring leans up or left for even widths: at x = 10, w = 3 covers 9..11, while w = 2 covers
    // 9..10.
    const int across = (vertical ? x0 : y0) - w / 2;
    const std::vector<int> &pattern = DashPattern(style);
    if (pattern.empty()) {
        // Wide solid pens reach half their width past both ends, so that sides meet at corners.
        const int ext = w > 1 ? w / 2 : 0;
        // Example: a vertical solid stroke at x = 5 from y = 10 to 20 with w = 3 gives ext = 1 and
        // QRect(4, 9, 3, 12), which covers y 9..20.
        const QRect r = vertical ? QRect(across, from - ext, w, to - from + 2 * ext)
                                 : QRect(from - ext, across, to - from + 2 * ext, w);
        canvas->fillRect(r, color);
        return;
    }
    // Every one-pixel line restarts the pattern at `from`, so the dashes of a thick stroke line up
    // across its width.
    for (int k = 0; k < w; ++k) {
        std::size_t p = 0;
        for (int pos = from; pos < to;) {
            // Only the last dash is cut at `to`. pos still advances by the full pattern length, so
            // the loop ends.
            const int len = std::min(pattern[p], to - pos);
            // Even indices of the pattern are the "on" parts; the odd ones are gaps and are left
            // unpainted.
            if (p % 2 == 0)
                canvas->fillRect(vertical ? QRect(across + k, pos, 1, len) : QRect(pos, across + k, len, 1), color);
            pos += pattern[p];
            p = (p + 1) % pattern.size();
        }
    }
}

// Used where QPainter strokes a shape outline. fsDouble falls to SolidLine here, and callers also
// map it to solid themselves.
Qt::PenStyle QtPenStyle(TfrxFrameStyle style)
{
    switch (style) {
    case fsDash: return Qt::DashLine;
    case fsDot: return Qt::DotLine;
    case fsDashDot: return Qt::DashDotLine;
    case fsDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

} // namespace

// Draws at the view's own stored position and size; callers that need another box call
// SetupDrawingAt directly.
void TfrxView::SetupDrawing(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY)
{
    SetupDrawingAt(Canvas, ScaleX, ScaleY, OffsetX, OffsetY, AbsLeft(), AbsTop(), Width(), Height());
}

void TfrxView::SetupDrawingAt(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY,
                              double AbsX, double AbsY, double AWidth, double AHeight)
{
    FCanvas = Canvas;
    FScaleX = ScaleX;
    FScaleY = ScaleY;
    FOffsetX = OffsetX;
    FOffsetY = OffsetY;
    // Each edge is rounded from its own absolute position, and the size is not added to a rounded
    // corner. Two views sharing an edge therefore land on the same pixel. Example: OffsetX 0,
    // ScaleX 1.5, AbsX 10.3 gives 15.45, so FX = 15.
    FX = nint(OffsetX + ScaleX * AbsX);
    FY = nint(OffsetY + ScaleY * AbsY);
    FX1 = nint(OffsetX + ScaleX * (AbsX + AWidth));
    FY1 = nint(OffsetY + ScaleY * (AbsY + AHeight));
    // The shadow is taken out of the view's own box, so frame and shadow together keep the view's
    // size. PaintFrameOf then paints the shadow just beyond FX1 and FY1.
    if (Frame.DropShadow) {
        FX1 -= nint(ScaleX * Frame.ShadowWidth);
        FY1 -= nint(ScaleY * Frame.ShadowWidth);
    }
    FDX = FX1 - FX;
    FDY = FY1 - FY;
    // The frame width is scaled by ScaleX only. Lines and shapes use it for their pen.
    FFrameWidth = nint(ScaleX * Frame.Width());
}

void TfrxView::FillBackground()
{
    FillBackgroundWith(Color);
}

// Without a canvas nothing is painted; the coordinates set up before stay valid.
void TfrxView::FillBackgroundWith(TColor color)
{
    if (!FCanvas)
        return;
    const QRect area(FX, FY, FDX, FDY);
    if (color != clNone)
        FCanvas->fillRect(area, frxColor(color));
    // The hatch is drawn in the frame's colour over the solid fill. Its origin is pinned to the
    // view's corner, so the pattern sits the same wherever the view is placed. save/restore keeps
    // that origin out of later drawing.
    const Qt::BrushStyle hatch = HatchOf(BrushStyle);
    if (hatch != Qt::NoBrush && Frame.Color() != clNone) {
        FCanvas->save();
        FCanvas->setBrushOrigin(FX, FY);
        FCanvas->fillRect(area, QBrush(frxColor(Frame.Color()), hatch));
        FCanvas->restore();
    }
}

void TfrxView::PaintFrame()
{
    PaintFrameOf(Frame);
}

// The shadow is painted before the early return, so it shows even when no frame side is drawn.
void TfrxView::PaintFrameOf(const TfrxFrame &Frame)
{
    if (!FCanvas)
        return;
    // Two strips, one right of FX1 and one below FY1, each set in by sw from the far corner. The
    // shadow width is scaled by FScaleX for both directions.
    if (Frame.DropShadow) {
        const int sw = nint(FScaleX * Frame.ShadowWidth);
        const QColor shadow = frxColor(Frame.ShadowColor);
        FCanvas->fillRect(QRect(FX1, FY + sw, sw, FDY), shadow);
        FCanvas->fillRect(QRect(FX + sw, FY1, FDX, sw), shadow);
    }
    if (Frame.Typ == 0 || Frame.Color() == clNone || Frame.Width() == 0)
        return;

    struct Side { TfrxFrameType flag; const TfrxFrameLine *line; int x0, y0, x1, y1; };
    // Sides end just before their end point; the right side reaches one pixel further when the
    // bottom is drawn too, so that the bottom-right corner is closed.
    const int rightEnd = (Frame.Typ & ftBottom) ? FY1 + 1 : FY1;
    // Stroke leaves out its end point. Without the right side's extra pixel, the pixel at (FX1,
    // FY1) would be covered by neither the right nor the bottom side.
    const Side sides[] = {
        {ftLeft, &Frame.LeftLine, FX, FY, FX, FY1},
        {ftRight, &Frame.RightLine, FX1, FY, FX1, rightEnd},
        {ftTop, &Frame.TopLine, FX, FY, FX1, FY},
        {ftBottom, &Frame.BottomLine, FX, FY1, FX1, FY1},
    };
    // Each side is checked against its own flag and its own line colour, and is drawn with its own
    // width and style.
    for (const Side &s : sides) {
        if (!(Frame.Typ & s.flag) || s.line->Color == clNone)
            continue;
        // A line width that rounds to 0 pixels still draws one pixel.
        const int w = PenWidth(s.line->Width, FScaleX);
        const QColor color = frxColor(s.line->Color);
        const bool vertical = s.x0 == s.x1;
        if (s.line->Style != fsDouble) {
            Stroke(FCanvas, s.x0, s.y0, s.x1, s.y1, w, s.line->Style, color);
            continue;
        }
        // Two strokes one pen width to either side of the edge, the view's colour between them;
        // each runs one pen width past the ends so that the outer strokes meet at the corners.
        if (Color != clNone)
            Stroke(FCanvas, s.x0, s.y0, s.x1, s.y1, w, fsSolid, frxColor(Color));
        // Example with w = 2 on a vertical edge at x: the outer strokes are centred at x − 2 and x
        // + 2 and run from y0 − 2 to y1 + 2. The view's colour stroke at x fills the gap between
        // them.
        for (int side : {-1, +1}) {
            const int d = side * w;
            if (vertical)
                Stroke(FCanvas, s.x0 + d, s.y0 - w, s.x1 + d, s.y1 + w, w, fsSolid, color);
            else
                Stroke(FCanvas, s.x0 - w, s.y0 + d, s.x1 + w, s.y1 + d, w, fsSolid, color);
        }
    }
}

// The background is filled before the frame so that the frame covers the fill's edges.
void TfrxView::Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY)
{
    SetupDrawing(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    FillBackground();
    PaintFrame();
}

// ---------------------------------------------------------------------------------------------
// Lines

void TfrxCustomLineView::Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY)
{
    // The frame is copied so that forcing its Typ to a single side leaves the stored frame
    // unchanged.
    TfrxFrame side = Frame;
    double width = Width(), height = Height();
    // A straight line collapses its smaller extent to 0 and is drawn as that frame side. Ties
    // (width == height) become vertical lines.
    if (!Diagonal) {
        if (width <= height) {
            width = 0;
            side.Typ = ftLeft;
        } else {
            height = 0;
            side.Typ = ftTop;
        }
    }
    // This runs before the canvas check, so FX..FY1 are set even when nothing is drawn.
    SetupDrawingAt(Canvas, ScaleX, ScaleY, OffsetX, OffsetY, AbsLeft(), AbsTop(), width, height);
    if (!Canvas)
        return;
    const QColor color = frxColor(Frame.Color());
    // A diagonal is always a one-pixel, non-antialiased line, whatever the frame width.
    if (Diagonal) {
        if (Frame.Color() == clNone)
            return;
        Canvas->save();
        Canvas->setRenderHint(QPainter::Antialiasing, false);
        Canvas->setPen(QPen(color, 1));
        Canvas->drawLine(FX, FY, FX1, FY1);
        Canvas->restore();
    } else {
        PaintFrameOf(side);
    }
    if ((ArrowStart || ArrowEnd) && Frame.Color() != clNone) {
        const double dx = FX1 - FX, dy = FY1 - FY;
        // Both ends on the same pixel leave no direction for an arrow head, so none is drawn.
        const double len = std::hypot(dx, dy);
        if (len <= 0)
            return;
        const double ux = dx / len, uy = dy / len;
        // Arrow length and width are scaled by ScaleX only.
        const double al = ArrowLength * ScaleX, aw = ArrowWidth * ScaleX;
        // The head's base lies al behind the tip, with points aw to either side of it. Example:
        // tip (100, 50), direction (1, 0), al 10, aw 4 gives back (90, 50), a (90, 54) and b (90,
        // 46).
        auto head = [&](double tipX, double tipY, double dirX, double dirY) {
            const QPointF tip(tipX, tipY);
            const QPointF back(tipX - dirX * al, tipY - dirY * al);
            const QPointF a(back.x() - dirY * aw, back.y() + dirX * aw);
            const QPointF b(back.x() + dirY * aw, back.y() - dirX * aw);
            Canvas->save();
            Canvas->setPen(QPen(color, std::max(1, FFrameWidth)));
            if (ArrowSolid) {
                Canvas->setBrush(color);
                Canvas->drawPolygon(QPolygonF{tip, a, b});
            } else {
                Canvas->drawLine(tip, a);
                Canvas->drawLine(tip, b);
            }
            Canvas->restore();
        };
        // The end arrow points along the line; the start arrow points the other way.
        if (ArrowEnd)
            head(FX1, FY1, ux, uy);
        if (ArrowStart)
            head(FX, FY, -ux, -uy);
    }
}

// ---------------------------------------------------------------------------------------------
// Shapes

void TfrxShapeView::Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY)
{
    SetupDrawing(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    if (!Canvas)
        return;
    // A frame width that rounds to 0 still gives a one-pixel pen.
    const int w = std::max(1, FFrameWidth);
    const bool outline = Frame.Color() != clNone;
    const QColor penColor = frxColor(Frame.Color());

    // inset shrinks the box equally on every side. The figure is skipped once the box turns inside
    // out.
    auto figure = [&](int inset, const QBrush &brush) {
        const int x = FX + inset, y = FY + inset, x1 = FX1 - inset, y1 = FY1 - inset;
        if (x1 < x || y1 < y)
            return;
        Canvas->save();
        Canvas->setRenderHint(QPainter::Antialiasing, false);
        // Rectangles are filled and stroked by pixel rectangles, not by QPainter outlines. This
        // makes them match the frame drawing of other views. Stroke ends one past x1/y1 so that
        // the far corner pixels are included.
        if (Shape == skRectangle) {
            // Both corners are included: the figure covers x..x1, y..y1.
            if (brush.style() != Qt::NoBrush) {
                Canvas->setBrushOrigin(FX, FY);
                Canvas->fillRect(QRect(x, y, x1 - x + 1, y1 - y + 1), brush);
            }
            if (outline) {
                // fsDouble is stroked as solid: the double look comes from a second figure drawn
                // at an inset.
                const TfrxFrameStyle style = Frame.Style() == fsDouble ? fsSolid : Frame.Style();
                Stroke(Canvas, x, y, x, y1 + 1, w, style, penColor);
                Stroke(Canvas, x1, y, x1, y1 + 1, w, style, penColor);
                Stroke(Canvas, x, y, x1 + 1, y, w, style, penColor);
                Stroke(Canvas, x, y1, x1 + 1, y1, w, style, penColor);
            }
            Canvas->restore();
            return;
        }
        QPen pen = outline ? QPen(penColor, w, Frame.Style() == fsDouble ? Qt::SolidLine : QtPenStyle(Frame.Style()))
                           : QPen(Qt::NoPen);
        // Miter joins keep the corners of triangles and diamonds sharp.
        pen.setJoinStyle(Qt::MiterJoin);
        Canvas->setPen(pen);
        Canvas->setBrush(brush);
        // Both insets share the outer box's brush origin, so their hatch lines continue into each
        // other.
        Canvas->setBrushOrigin(FX, FY);
        // Unlike the rectangle branch, r is x1 − x wide, because QPainter draws outlines along the
        // rectangle's edges.
        const QRect r(x, y, x1 - x, y1 - y);
        switch (Shape) {
        case skRoundRectangle: {
            // Curve > 0 sets the corner size from the stored value; otherwise it is a quarter of
            // the shorter side. The radius is half of that. Example: Curve 2 at ScaleX 1 gives
            // radius 10, and a 100 × 60 box with Curve 0 gives radius 7.5.
            const double corner = Curve > 0 ? Curve * ScaleX * 10 : std::min(r.width(), r.height()) / 4.0;
            Canvas->drawRoundedRect(r, corner / 2, corner / 2);
            break;
        }
        case skEllipse:
            Canvas->drawEllipse(r);
            break;
        case skTriangle:
            // The triangle's apex is at the top middle, rounded down by integer division.
            Canvas->drawPolygon(QPolygon{QPoint((x + x1) / 2, y), QPoint(x1, y1), QPoint(x, y1)});
            break;
        case skDiamond:
            Canvas->drawPolygon(QPolygon{QPoint((x + x1) / 2, y), QPoint(x1, (y + y1) / 2),
                                         QPoint((x + x1) / 2, y1), QPoint(x, (y + y1) / 2)});
            break;
        case skDiagonal1:
            // skDiagonal1 runs from bottom-left to top-right, and skDiagonal2 from top-left to
            // bottom-right.
            Canvas->drawLine(x, y1, x1, y);
            break;
        case skDiagonal2:
            Canvas->drawLine(x, y, x1, y1);
            break;
        default:
            break;
        }
        Canvas->restore();
    };

    const QBrush fill = Color != clNone ? QBrush(frxColor(Color)) : QBrush(Qt::NoBrush);
    const Qt::BrushStyle hatch = HatchOf(BrushStyle);
    // Only fsDouble gets the second figure, inset by twice the pen width. It is filled and
    // outlined again inside the first.
    for (int inset : {0, 2 * w}) {
        if (inset > 0 && Frame.Style() != fsDouble)
            break;
        figure(inset, fill);
        // The hatch is drawn in the outline colour over the solid fill, and only when an outline
        // colour is set.
        if (hatch != Qt::NoBrush && outline)
            figure(inset, QBrush(penColor, hatch));
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures (also the page background)

void TfrxPictureView::Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY)
{
    SetupDrawing(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    if (!Canvas)
        return;
    FillBackground();
    // A missing picture or an empty box draws only the background and the frame.
    if (!Picture.isNull() && FDX > 0 && FDY > 0) {
        QRect target(FX, FY, FDX, FDY);
        // Unstretched pictures keep their own size times the scale, placed at the top-left corner
        // unless Center is set. A stretched picture without KeepAspectRatio fills the whole box.
        if (!Stretched) {
            const QSize natural(nint(Picture.width() * ScaleX), nint(Picture.height() * ScaleY));
            target.setSize(natural);
            if (Center)
                target.moveCenter(QRect(FX, FY, FDX, FDY).center());
        } else if (KeepAspectRatio) {
            // Fits the picture inside the box with its proportions kept. One side then matches the
            // box exactly.
            const QSize fitted = Picture.size().scaled(FDX, FDY, Qt::KeepAspectRatio);
            target.setSize(fitted);
            if (Center)
                target.moveCenter(QRect(FX, FY, FDX, FDY).center());
        }
        Canvas->save();
        // Clipping stops a picture larger than the box from spilling out. IntersectClip keeps any
        // clip already set on the canvas.
        Canvas->setClipRect(QRect(FX, FY, FDX, FDY), Qt::IntersectClip);
        Canvas->setRenderHint(QPainter::SmoothPixmapTransform, true);
        Canvas->drawImage(target, Picture);
        Canvas->restore();
    }
    PaintFrame();
}

// A subreport has nothing of its own to show once its page has been run in place.
void TfrxSubreport::Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY)
{
    // The coordinates are still set up when nothing is drawn; only the designer shows a box.
    SetupDrawing(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    if (IsDesigning) {
        FillBackground();
        PaintFrame();
    }
}

// ---------------------------------------------------------------------------------------------
// Memos

void TfrxCustomMemoView::Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY)
{
    ApplyDeferredMacros();
    // Here AutoWidth changes the stored Left and Width of the view. Only the designer leaves them
    // as they are.
    if (AutoWidth && !IsDesigning)
        ApplyAutoWidth();
    drawText(Canvas, ScaleX, ScaleY, OffsetX, OffsetY, Memo, AbsLeft(), Width(), PrintScale);
}

// Unlike Draw, this leaves the view's own Left and Width unchanged: the auto-width box is worked
// out locally and passed straight to drawText.
void TfrxCustomMemoView::DrawOutput(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX,
                                    double OffsetY, const TfrxMemoOutput &output)
{
    const QStringList text = DeferredText(output.TotalPages, output.CopyNo);
    double absLeft = AbsLeft(), width = Width();
    if (AutoWidth && !IsDesigning) {
        const auto [left, newWidth] = autoWidthBox(text, output.PrintScale);
        // autoWidthBox returns a Left relative to the parent, so only the shift is added. Example:
        // Left 50, AbsLeft 150 and a new left of 30 give absLeft 130.
        absLeft += left - Left();
        width = newWidth;
    }
    drawText(Canvas, ScaleX, ScaleY, OffsetX, OffsetY, text, absLeft, width, output.PrintScale);
}

std::pair<double, double> TfrxCustomMemoView::autoWidthBox(const QStringList &text, double printScale) const
{
    // The global layout object is shared, so the lock is held from preparing the layout until its
    // width is read.
    std::lock_guard<std::recursive_mutex> lock(TfrxDrawText::Lock());
    TfrxDrawText &layout = TfrxDrawText::Global();
    frxPrepareMemoLayout(layout, *this);
    // A 10000-pixel text rectangle at scale 1 makes lines break only at paragraph ends.
    // MaxLineWidth is then the longest paragraph.
    const TfrxTextRect huge{0, 0, 10000, 10000};
    layout.SetDimensions(huge, huge, printScale, 1, 1);
    layout.SetText(text);
    const double newWidth = layout.MaxLineWidth() + frxMemoHorizontalExtra(*this);
    double left = Left();
    // The right edge or the centre stays where it was. Example: Left 100, Width 200 and a new
    // width of 80 give 220 for haRight and 160 for haCenter. haLeft and haBlock keep the left
    // edge.
    if (HAlign == haRight)
        left += Width() - newWidth;
    else if (HAlign == haCenter)
        left += (Width() - newWidth) / 2;
    return {left, newWidth};
}

// The width and left edge are both set before the parent's ApplyAlignment runs, so it sees the new
// box.
void TfrxCustomMemoView::ApplyAutoWidth()
{
    const auto [left, width] = autoWidthBox(Memo, PrintScale);
    SetWidth(width);
    SetLeft(left);
    if (Parent())
        Parent()->ApplyAlignment();
}

void TfrxCustomMemoView::drawText(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY,
                                  const QStringList &text, double absLeft, double width, double printScale)
{
    // The lock spans the whole sequence from preparing the layout to DrawText. The layout's
    // results stay valid only until the next SetText, and another memo could otherwise call it in
    // between.
    std::lock_guard<std::recursive_mutex> lock(TfrxDrawText::Lock());
    TfrxDrawText &layout = TfrxDrawText::Global();
    frxPrepareMemoLayout(layout, *this);

    SetupDrawingAt(Canvas, ScaleX, ScaleY, OffsetX, OffsetY, absLeft, AbsTop(), width, Height());
    const TfrxTextRect clip = frxMemoTextRect(*this, FX, FY, FX1, FY1, ScaleX, ScaleY);
    // Lines are broken in the scale-1 layout rectangle, but placed in the device clip rectangle.
    // SetDimensions has to come after the font and options set by frxPrepareMemoLayout, and before
    // SetText.
    layout.SetDimensions(frxMemoLayoutRect(*this, absLeft, width), clip, printScale, ScaleY, ScaleX);
    layout.SetText(text);
    // This must follow SetText, which breaks the lines afresh.
    layout.ApplyParaBreaks(FirstParaBreak, LastParaBreak);

    // The background and frame come before the rules and the text, so those are drawn on top.
    FillBackgroundWith(Highlight.Active ? Highlight.Color : Color);
    PaintFrame();
    if (Canvas && Underlines && Rotation % 360 == 0 && Frame.Color() != clNone) {
        // Ruled lines at every line position down the text rectangle.
        const double step = layout.LineHeight() * ScaleY;
        const int w = std::max(1, FFrameWidth);
        const QColor color = frxColor(Frame.Color());
        // The step > 0 guard stops the loop from running forever at a zero line height. k starts
        // at 1, so no rule is drawn on the top edge. Each y is rounded from k × step rather than
        // added up, so rounding does not drift. Example: Top 10 and step 17.5 give 28, 45, 62.
        for (int k = 1; step > 0; ++k) {
            const int y = nint(clip.Top + k * step);
            if (y >= clip.Bottom)
                break;
            Stroke(Canvas, clip.Left, y, clip.Right, y, w, fsSolid, color);
        }
    }
    // Without a canvas the layout is still prepared and its lines broken, but no text is drawn.
    if (Canvas)
        layout.DrawText(Canvas, HAlign, VAlign);
}
