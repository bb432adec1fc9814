// Page drawing: each report view of a prepared page as PDF operators in the page's content.
// Memos become text in the document's fonts, frames and lines stroked paths, shapes paths; any
// other view is drawn onto a bitmap and embedded as an inline JPEG image.
#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/text_layout.h"
#include "engine/views.h"
#include "pdf/pdf_export_p.h"
#include "pdf/pdf_texto.h"
#include "platform/erro/Erro.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include <jpeglib.h>

namespace {

// The writer's own lock, shared by every writer instance, taken inside the text layout lock.
std::recursive_mutex gWriterLock;

// Appends operands separated by single spaces and the operator with its line break.
struct Ops {
    // Ops keeps a reference to the caller's content string and appends to it, so it must not
    // outlive that string; num returns the same Ops, so several operands can be chained before one
    // op.
    std::string &s;
    Ops &num(double v) { pdf::fmt(s, v, ' '); return *this; }
    void op(const char *name) { s += name; s += "\r\n"; }
};

// Compresses an RGB888 image in memory with libjpeg; each row is read as width × 3 bytes, which is
// why callers pass Format_RGB888.
QByteArray encodeJpeg(const QImage &image, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    // libjpeg's default error_exit ends the process; this one throws Erro instead, and the throw
    // unwinds through Release, which frees the compressor and its buffer.
    error.error_exit = [](j_common_ptr c) {
        char message[JMSG_LENGTH_MAX];
        (*c->err->format_message)(c, message);
        throw Erro(QStringLiteral("Falha ao gerar a imagem JPEG: %1").arg(QString::fromLocal8Bit(message)));
    };
    // The compressor is created before Release exists, so jpeg_destroy_compress only ever runs on
    // an initialised struct.
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // Release runs on normal return and on the thrown error; buffer starts null, so std::free is
    // harmless when jpeg_mem_dest never allocated.
    struct Release {
        jpeg_compress_struct *info;
        unsigned char **buffer;
        ~Release() { jpeg_destroy_compress(info); std::free(*buffer); }
    } release{&info, &buffer};
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    // The colour space has to be set before jpeg_set_defaults, which reads in_color_space to
    // choose its defaults.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes non-const rows, hence the const_cast; any padding at the end of a QImage
        // row is not read.
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out here, before Release frees libjpeg's buffer on return.
    return QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
}

} // namespace

// Writes the dash operator for a frame style, with lengths scaled by the line width: D is 6 ×
// width and d is 2 × width. For example, fsDashDot at width 2 gives the pattern 12 12 4 12.
void frxPDFDash(std::string &s, int style, double width)
{
    // Most rules are solid: their pattern needs no number at all.
    if (style != fsDash && style != fsDot && style != fsDashDot && style != fsDashDotDot) {
        // The empty pattern is written rather than nothing, because a dash set for an earlier edge
        // or path stays in the graphics state.
        s += "[] 0 d\r\n";
        return;
    }
    const auto D = [&] { pdf::fmt(s, 6 * width, ' '); };
    const auto d = [&] { pdf::fmt(s, 2 * width, ' '); };
    s += '[';
    switch (style) {
    case fsDash: D(); break;
    case fsDot: d(); D(); break;
    case fsDashDot: D(); D(); d(); D(); break;
    // Reached only by fsDashDotDot, since the early return removes every other style.
    default: D(); D(); d(); D(); d(); D(); break;
    }
    s += "] 0 d\r\n";
}

// Writes any link annotation first, then picks one drawing path: vector text for memos, paths for
// lines and shapes, and a bitmap for the rest. A memo with a patterned brush, or with HTML tags
// that both it and the export allow, falls through to the bitmap path.
void TfrxPDFExport::Private::Draw(TfrxView *view)
{
    if (!view->URL.isEmpty())
        WriteLink(view);
    const TfrxObjectKinds kinds = view->Kinds();
    if (auto *memo = kinds & okMemo ? static_cast<TfrxCustomMemoView *>(view) : nullptr;
        memo && (memo->BrushStyle == bsSolid || memo->BrushStyle == bsClear)) {
        // One line containing '<' is enough to send the memo to the bitmap path.
        bool html = false;
        if (memo->AllowHTMLTags && q->HTMLTags)
            for (const QString &line : memo->Memo)
                if (line.contains(u'<')) {
                    html = true;
                    break;
                }
        if (!html) {
            DrawMemo(memo);
            return;
        }
    }
    if (kinds & okLine) {
        DrawLine(static_cast<TfrxCustomLineView *>(view));
        return;
    }
    if (kinds & okShape) {
        DrawShape(static_cast<TfrxShapeView *>(view));
        return;
    }
    // A view without area is drawn nowhere.
    if (view->Width() > 0 && view->Height() > 0) {
        // The page's colour and frame reach the PDF only when asked for.
        if (view->Name() == QLatin1String("_pagebackground") && !q->Background)
            return;
        DrawImage(view);
    }
}

// Strokes each enabled edge as its own path, each with its own dash and width. The stroke colour
// is set once for all four edges. Nothing is drawn when no edge is enabled or the colour is
// clNone.
void TfrxPDFExport::Private::DrawFrame(TfrxView *view, double L, double T, double W, double H)
{
    const TfrxFrame &frame = view->Frame;
    if (!(frame.Typ & (ftLeft | ftRight | ftTop | ftBottom)) || frame.Color() == clNone)
        return;
    std::string &s = content;
    Ops o{s};
    s += Col(frame.Color());
    s += " RG\r\n";
    struct Edge {
        TfrxFrameType type;
        const TfrxFrameLine &line;
        double x1, y1, x2, y2;
    };
    const Edge edges[] = {
        {ftTop, frame.TopLine, L, T, L + W, T},
        {ftRight, frame.RightLine, L + W, T, L + W, T + H},
        {ftBottom, frame.BottomLine, L, T + H, L + W, T + H},
        {ftLeft, frame.LeftLine, L, T, L, T + H},
    };
    for (const Edge &e : edges) {
        if (!(frame.Typ & e.type))
            continue;
        frxPDFDash(s, e.line.Style, e.line.Width);
        o.num(0.75 * e.line.Width).op("w");
        X(s, e.x1, ' '); Y(s, e.y1, ' '); s += "m\r\n";
        X(s, e.x2, ' '); Y(s, e.y2, ' '); s += "l\r\n";
        s += "S\r\n";
    }
}

// Draws the memo inside a q … Q pair. The clip rectangle is the memo grown by the frame width on
// every side, so the frame stays whole while text overflowing the memo is cut off.
void TfrxPDFExport::Private::DrawMemo(TfrxCustomMemoView *memo)
{
    std::string &s = content;
    Ops o{s};
    const double L = memo->AbsLeft(), T = memo->AbsTop(), W = memo->Width(), H = memo->Height();
    const TfrxFrame &frame = memo->Frame;
    const double fw = frame.Width();
    const double SW = frame.DropShadow ? frame.ShadowWidth : 0;
    const double W1 = W - SW, H1 = H - SW;

    s += "q\r\n";
    // re takes the lower-left corner, which here is the memo's bottom edge plus the frame width.
    // For example, W 100 and fw 1 give a clip 76.5 wide.
    X(s, L - fw, ' '); Y(s, T + H + fw, ' ');
    o.num((2 * fw + W) * 0.75).num((2 * fw + H) * 0.75).op("re");
    // W followed by n sets the clip without painting the rectangle.
    s += "W\r\nn\r\n";

    // The shadow is two bars SW thick: one down the right side at L + W1 and one along the bottom
    // starting at L + SW. B fills and strokes them in the same colour.
    if (frame.DropShadow) {
        const std::string &c = Col(frame.ShadowColor);
        s += c + " rg\r\n" + c + " RG\r\n";
        X(s, L + W1, ' '); Y(s, T + H1 + SW, ' ');
        o.num(0.75 * SW).num(0.75 * H1).op("re");
        s += "B\r\n";
        X(s, L + SW, ' '); Y(s, T + H1 + SW, ' ');
        o.num(0.75 * W1).num(0.75 * SW).op("re");
        s += "B\r\n";
    }

    // The shared layout object is reused for every memo, so both locks are held to the end of the
    // function. They are taken in the same order as the comment on gWriterLock gives.
    std::lock_guard<std::recursive_mutex> layoutLock(TfrxDrawText::Lock());
    std::lock_guard<std::recursive_mutex> writerLock(gWriterLock);

    const TColor color = memo->Highlight.Active ? memo->Highlight.Color : memo->Color;
    TfrxDrawText &layout = TfrxDrawText::Global();
    frxPrepareMemoLayout(layout, *memo);
    // Lines are always wrapped for the PDF.
    layout.SetOptions(true, memo->AllowHTMLTags, memo->Rotation, memo->Wysiwyg, memo->Clipped,
                      memo->WordBreak, memo->RTLReading);
    // Lines are broken in the rectangle the preview breaks them in, at the page's own origin:
    // rounded with the margins added, the width may differ by a pixel and a borderline line
    // would wrap differently from the screen.
    const TfrxComponent *page = memo->Page();
    const double L0 = L - (page ? page->Left() : 0), T0 = T - (page ? page->Top() : 0);
    const TfrxTextRect rect = frxMemoTextRect(*memo, nint(L0), nint(T0), nint(L0 + W), nint(T0 + H), 1, 1);
    layout.SetDimensions(rect, rect, 1, 1, 1);
    layout.SetText(memo->Memo);
    layout.ApplyParaBreaks(memo->FirstParaBreak, memo->LastParaBreak);
    const double lh = layout.LineHeight();
    const TfrxFont &font = layout.Font();

    // The background is filled before the frame and the text so that both paint over it.
    if (color != clNone) {
        s += Col(color);
        s += " rg\r\n";
        X(s, L, ' '); Y(s, T + H, ' ');
        o.num(0.75 * W).num(0.75 * H).op("re");
        s += "f\r\n";
    }

    DrawFrame(memo, L, T, W, H);

    // Below a pixel a line height is no text; it would only multiply the rules.
    if (memo->Underlines && lh >= 1) {
        // For example, H 50 and lh 12 give 4 rules, at T + GapY + 1 plus 12, 24, 36 and 48.
        const int count = nint(std::floor(H / lh));
        for (int i = 1; i <= count; ++i) {
            s += Col(frame.Color());
            s += " RG\r\n";
            o.num(0.75 * fw).op("w");
            X(s, L, ' '); Y(s, T + memo->GapY + 1 + i * lh, ' '); s += "m\r\n";
            X(s, L + W, ' '); Y(s, T + memo->GapY + 1 + i * lh, ' '); s += "l\r\n";
            s += "S\r\n";
        }
    }

    const int rotation = memo->Rotation;
    // When the angle is positive, cm rotates about the memo's centre; after it, the rotated branch
    // below places lines relative to that centre.
    if (rotation > 0) {
        const double a = rotation * M_PI / 180.0;
        o.num(std::cos(a)).num(std::sin(a)).num(-std::sin(a)).num(std::cos(a));
        X(s, L + W / 2, ' '); Y(s, T + H / 2, ' '); s += "cm\r\n";
    }

    const std::vector<TfrxWrappedLine> &lines = layout.Lines();
    if (!lines.empty()) {
        // The font is registered only when there is text to show with it.
        TfrxPDFFont &pdfFont = RegisterFont(font);
        const int size = font.Size;
        const TColor fontColor = font.Color == clNone ? clBlack : font.Color;
        s += pdfFont.ResourceName();
        s += ' ';
        pdf::inteiro(s, size);
        s += " Tf\r\n";
        s += Col(fontColor);
        s += " rg\r\n";
        const double cs = 0.75 * memo->CharSpacing;
        if (cs != 0)
            o.num(cs).op("Tc");

        const int n = int(lines.size());
        // From 45 to 135 and from 225 to 315 degrees the box lies on its side, so width and height
        // swap for alignment; at 90, bw is H1.
        const bool turned = (rotation >= 45 && rotation <= 135) || (rotation >= 225 && rotation <= 315);
        const double bw = turned ? H1 : W1, bh = turned ? W1 : H1;
        for (int k = 0; k < n; ++k) {
            const TfrxWrappedLine &line = lines[std::size_t(k)];
            // The layout keeps an empty paragraph's height with a blank line; it has nothing to show.
            if (line.Text.isEmpty()
                || (line.Paragraph < memo->Memo.size() && memo->Memo.at(line.Paragraph).isEmpty()))
                continue;
            // The paragraph gap indents only the first line of the layout.
            const double pg = k == 0 ? memo->ParagraphGap : 0;
            // The line width plus the character spacing of each character, rounded in layout units
            // and then divided by Ratio. For example, 10 characters with CharSpacing 2 add nint(20
            // × Ratio).
            const double w = (line.Width + nint(double(line.Text.size()) * memo->CharSpacing
                                                * TfrxDrawText::Ratio))
                             / TfrxDrawText::Ratio;
            double x, y;
            if (rotation == 0) {
                const double avail = W1 - 2 * memo->GapX - pg;
                const double base = L + 1.5 * memo->GapX + 0.01 * size + pg;
                double px = base;
                if (memo->HAlign == haRight)
                    px = base + avail - w;
                else if (memo->HAlign == haCenter)
                    px = base + (avail - w) / 2;
                const double top = T + memo->GapY - 0.1 * size;
                const double availH = H1 - 2 * memo->GapY;
                // py is the baseline in view units. With bottom alignment, n 3 and k 0, it is top
                // + availH − 2 × lh, so the last line ends at the bottom.
                double py = top + (k + 1) * lh;
                if (memo->VAlign == vaBottom)
                    py = top + availH - (n - k - 1) * lh;
                else if (memo->VAlign == vaCenter)
                    py = top + (availH - n * lh) / 2 + (k + 1) * lh;
                // The view position is converted here to page units, with y measured up from
                // pageHeight.
                x = 0.75 * px + shiftX;
                y = pageHeight - shiftY - 0.75 * py;
            } else {
                // With rotation, the origin is the memo's centre, so the left edge of the box is
                // −bw/2.
                double px = -bw / 2;
                if (memo->HAlign == haCenter)
                    px = -w / 2;
                else if (memo->HAlign == haRight)
                    px = bw / 2 - w;
                x = 0.75 * px;
                double v = (k + 1) * lh - bh / 2;
                if (memo->VAlign == vaBottom)
                    v = bh / 2 - (n - k - 1) * lh;
                else if (memo->VAlign == vaCenter)
                    v = (k + 1) * lh - n * lh / 2;
                y = 0.4 * size - 0.75 * v;
            }
            // Right-aligned text is moved right by one character spacing in page units.
            if (memo->HAlign == haRight)
                x += 0.75 * memo->CharSpacing;
            s += "BT\r\n";
            o.num(x).num(y).op("Td");
            s += '<';
            s += pdfFont.GlyphCodes(line.Text, memo->RTLReading);
            s += "> Tj\r\nET\r\n";
            // Underline and strike-out are strokes in the font colour, 0.08 × size thick and 0.75
            // × w long. x and y are already in page units, so o.num is used and not X or Y.
            const auto rule = [&](double ry) {
                s += Col(fontColor);
                s += " RG\r\n";
                o.num(0.08 * size).op("w");
                o.num(x).num(ry).op("m");
                o.num(x + 0.75 * w).num(ry).op("l");
                s += "S\r\n";
            };
            if (font.Style & fsUnderline)
                rule(y - 0.12 * size);
            if (font.Style & fsStrikeOut)
                rule(y + 0.28 * size);
        }
    }
    // Q restores the clip, the colours and any rotation set by cm.
    s += "Q\r\n";
}

// Strokes a straight segment from the view's corner (L, T) to (L + W, T + H), then adds the arrow
// heads that are asked for.
void TfrxPDFExport::Private::DrawLine(TfrxCustomLineView *line)
{
    std::string &s = content;
    Ops o{s};
    const double L = line->AbsLeft(), T = line->AbsTop(), W = line->Width(), H = line->Height();
    const TfrxFrame &frame = line->Frame;
    frxPDFDash(s, frame.Style(), frame.Width());
    s += Col(frame.Color());
    s += " RG\r\n";
    o.num(0.75 * frame.Width()).op("w");
    X(s, L, ' '); Y(s, T, ' '); s += "m\r\n";
    X(s, L + W, ' '); Y(s, T + H, ' '); s += "l\r\n";
    s += "S\r\n";

    // Arrow heads in points: the wings lie back along the line from the tip and to either side.
    const auto arrow = [&](double tipX, double tipY, double fromX, double fromY) {
        const double tx = 0.75 * tipX + shiftX, ty = pageHeight - shiftY - 0.75 * tipY;
        const double fx = 0.75 * fromX + shiftX, fy = pageHeight - shiftY - 0.75 * fromY;
        double dx = fx - tx, dy = fy - ty;
        const double len = std::hypot(dx, dy);
        // A line of zero length has no direction, and dividing by len would fail.
        if (len == 0)
            return;
        dx /= len;
        dy /= len;
        const double back = 0.75 * line->ArrowLength, side = 0.75 * line->ArrowWidth;
        const double bx = tx + dx * back, by = ty + dy * back;
        frxPDFDash(s, frame.Style(), frame.Width());
        o.num(bx - dy * side).num(by + dx * side).op("m");
        o.num(tx).num(ty).op("l");
        o.num(bx + dy * side).num(by - dx * side).op("l");
        // A solid head is closed, filled and stroked with b, using round joins; an open head
        // strokes only the two wings.
        if (line->ArrowSolid) {
            s += "1 j\r\n";
            s += Col(frame.Color());
            s += " rg\r\nb\r\n";
        } else {
            s += "S\r\n";
        }
    };
    if (line->ArrowStart)
        arrow(L, T, L + W, T + H);
    if (line->ArrowEnd)
        arrow(L + W, T + H, L, T);
}

void TfrxPDFExport::Private::DrawShape(TfrxShapeView *shape)
{
    std::string &s = content;
    Ops o{s};
    const double L = shape->AbsLeft(), T = shape->AbsTop(), W = shape->Width(), H = shape->Height();
    const TfrxFrame &frame = shape->Frame;
    const double fw = frame.Width();
    frxPDFDash(s, frame.Style(), fw);
    // Writes x and y, each followed by a space, as operands for the operator appended after it.
    const auto pt = [&](double x, double y) {
        X(s, x);
        s += ' ';
        Y(s, y);
        s += ' ';
    };
    // Diagonals are bare strokes, with no fill colour set.
    if (shape->Shape == skDiagonal1 || shape->Shape == skDiagonal2) {
        s += Col(frame.Color());
        s += " RG\r\n";
        o.num(0.75 * fw).op("w");
        if (shape->Shape == skDiagonal1) {
            pt(L, T + H); s += "m\r\n";
            pt(L + W, T); s += "l\r\n";
        } else {
            pt(L, T); s += "m\r\n";
            pt(L + W, T + H); s += "l\r\n";
        }
        s += "S\r\n";
        return;
    }
    s += Col(frame.Color());
    s += " RG\r\n";
    o.num(0.75 * fw).op("w");
    s += Col(shape->Color);
    s += " rg\r\n";
    switch (shape->Shape) {
    case skRectangle:
        // re takes the lower-left corner, at T + H, followed by width and height.
        X(s, L, ' '); Y(s, T + H, ' '); s += "\r\n";
        o.num(0.75 * W);
        pdf::fmt(s, 0.75 * H);
        s += " re\r\n";
        break;
    case skTriangle:
        pt(L + W / 2, T); s += "m ";
        pt(L + W, T + H); s += "l ";
        pt(L, T + H); s += "l ";
        pt(L + W / 2, T); s += "l\r\n";
        break;
    case skDiamond:
        pt(L + W / 2, T); s += "m ";
        pt(L + W, T + H / 2); s += "l ";
        pt(L + W / 2, T + H); s += "l ";
        pt(L, T + H / 2); s += "l ";
        pt(L + W / 2, T); s += "l\r\n";
        break;
    case skEllipse: {
        // Four Bézier quarters run from the middle of the right side through the bottom, left and
        // top. a + b = 2, so each pair of control points is symmetric about the centre.
        const double rx = W / 2, ry = H / 2, a = 0.4477152502, b = 1.5522847498;
        pt(L + W, T + ry); s += "m\r\n";
        pt(L + W, T + b * ry); pt(L + b * rx, T + H); pt(L + rx, T + H); s += "c\r\n";
        pt(L + a * rx, T + H); pt(L, T + b * ry); pt(L, T + ry); s += "c\r\n";
        pt(L, T + a * ry); pt(L + a * rx, T); pt(L + rx, T); s += "c\r\n";
        pt(L + b * rx, T); pt(L + W, T + a * ry); pt(L + W, T + ry); s += "c\r\n";
        break;
    }
    case skRoundRectangle: {
        // The corner radius r is 7.48 when Curve is 0, otherwise 3.74 × Curve (Curve 2 gives 7.48
        // too). Each corner's control points are inset by half the radius.
        const double r = shape->Curve == 0 ? 7.48 : 3.74 * shape->Curve, h = r / 2;
        pt(L + r, T + H); s += "m\r\n";
        pt(L + W - r, T + H); s += "l\r\n";
        pt(L + W - h, T + H); pt(L + W, T + H - h); pt(L + W, T + H - r); s += "c\r\n";
        pt(L + W, T + r); s += "l\r\n";
        pt(L + W, T + h); pt(L + W - h, T); pt(L + W - r, T); s += "c\r\n";
        pt(L + r, T); s += "l\r\n";
        pt(L + h, T); pt(L, T + h); pt(L, T + r); s += "c\r\n";
        pt(L, T + H - r); s += "l\r\n";
        pt(L, T + H - h); pt(L + h, T + H); pt(L + r, T + H); s += "c\r\n";
        break;
    }
    default:
        break;
    }
    // A shape with no colour is only stroked; any other is filled and stroked.
    s += shape->Color == clNone ? "S\r\n" : "B\r\n";
}

// Draws the view into a bitmap with its frame width set to zero, embeds the bitmap as an inline
// JPEG, then strokes the real frame as vectors. Restore puts the frame back even when drawing or
// encoding throws.
void TfrxPDFExport::Private::DrawImage(TfrxView *view)
{
    std::string &s = content;
    Ops o{s};
    const TfrxFrame savedFrame = view->Frame;
    if (view->Frame.Width() > 0)
        view->Frame.SetWidth(0);
    struct Restore {
        TfrxView *view;
        const TfrxFrame &frame;
        ~Restore() { view->Frame = frame; }
    } restore{view, savedFrame};

    const double L = view->AbsLeft(), T = view->AbsTop(), W = view->Width(), H = view->Height();
    // The export bounds are the view's own rectangle here, so no offset.
    const double bw = W, bh = H, dx = 0, dy = 0;
    auto *memo = dynamic_cast<TfrxCustomMemoView *>(view);
    const bool plainBrush = view->BrushStyle == bsSolid || view->BrushStyle == bsClear;
    // Print-optimised output, and memos with a plain brush, are rendered at three times the size.
    const int scale = ((q->PrintOptimized || memo) && plainBrush) ? 3 : 1;
    double render = scale;
    // For example, bw 100 at scale 3 gives 303 pixels.
    int width = scale + nint(scale * bw), height = scale + nint(scale * bh);
    // The bitmap is allocated before anything is drawn: a view far larger than any paper would
    // ask for more memory than the machine has (and JPEG holds at most 65,500 pixels a side).
    // Beyond a large page's worth of pixels the view is rendered coarser, in the same place.
    constexpr double kMaxSide = 16384, kMaxPixels = 32.0 * 1024 * 1024;
    // For example, bw = bh = 10000 at scale 3 gives 30003 pixels a side. The area limit then sets
    // render to about 0.579, and each side to 5792 pixels.
    if (width > kMaxSide || height > kMaxSide || double(width) * height > kMaxPixels) {
        render = std::min({kMaxSide / (1 + bw), kMaxSide / (1 + bh), std::sqrt(kMaxPixels / ((1 + bw) * (1 + bh)))});
        width = std::max(1, frxSaturatedInt(std::floor(render * (1 + bw))));
        height = std::max(1, frxSaturatedInt(std::floor(render * (1 + bh))));
    }

    QImage image(width, height, QImage::Format_RGB888);
    // White shows wherever the view paints nothing, since JPEG holds no transparency.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The offset moves the view's absolute corner to the bitmap's origin. The painter is
        // closed at the end of this block, before encoding.
        view->Draw(&painter, render, render, -L * render, -T * render);
    }
    const QByteArray jpeg = encodeJpeg(image, 90);

    // cm stretches the unit square over the view's rectangle whatever the pixel count. A zero size
    // uses 1, which keeps the matrix invertible.
    s += "q\r\n";
    o.num(bw == 0 ? 1 : 0.75 * bw);
    s += "0 0 ";
    o.num(bh == 0 ? 1 : 0.75 * bh);
    X(s, L - dx, ' '); Y(s, T - dy + bh, ' '); s += "cm\r\n";
    s += "BI\r\n/W ";
    pdf::inteiro(s, image.width());
    s += "\r\n/H ";
    pdf::inteiro(s, image.height());
    // /I true asks readers to interpolate, and /F [/DCT] declares the JPEG data, which is appended
    // raw after ID.
    s += "\r\n/CS /RGB\r\n/BPC 8\r\n/I true\r\n/F [/DCT]\r\nID\r\n";
    s.append(jpeg.constData(), std::size_t(jpeg.size()));
    s += "\r\nEI\r\nQ\r\n";

    // DrawFrame reads view->Frame, so the real frame is restored before it is called.
    view->Frame = savedFrame;
    DrawFrame(view, L, T, W, H);
}

// A URL of "#name" links to an anchor's page and top; "@n" links to page n counted from 1; any
// other URL gets no annotation. The annotation object is written at once, and its reference goes
// into annots.
void TfrxPDFExport::Private::WriteLink(TfrxView *view)
{
    int page = -1, top = 0;
    if (view->URL.startsWith(u'#')) {
        TfrxPreviewPages *pages = Pages();
        if (!pages || !pages->FindAnchor(view->URL.mid(1), page, top))
            return;
    } else if (view->URL.startsWith(u'@')) {
        bool ok = false;
        const int number = view->URL.mid(1).toInt(&ok);
        if (!ok)
            return;
        // For example, "@3" gives page index 2.
        page = number - 1;
    } else {
        return;
    }
    const double L = view->AbsLeft(), T = view->AbsTop(), W = view->Width(), H = view->Height();
    const int a = Reserve();
    std::string s;
    pdf::inteiro(s, a);
    s += " 0 obj\n<< /Type /Annot\n/Subtype /Link\n/Rect [";
    // Rect lists the lower-left corner, then the upper-right.
    X(s, L, ' '); Y(s, T + H, ' '); X(s, L + W, ' '); Y(s, T);
    s += "]\n/Border [16 16 0]\n/Dest [";
    pdf::inteiro(s, page);
    s += " /XYZ null ";
    // top comes from the anchor; for "@" links it stays 0.
    Y(s, top);
    s += " null]\n>>\nendobj\r\n";
    out.Write(s);
    // Each reference goes on its own line, ready for the page's annotation list.
    pdf::inteiro(annots, a);
    annots += " 0 R \r\n";
}
