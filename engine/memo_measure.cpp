// Measurements of memos (stretching, AutoWidth) and the memo's side of the text layout.
#include "engine/views.h"

#include "engine/text_layout.h"

// Sets the font (the highlight's font while a highlight is active), the wrapping, HTML, rotation
// and direction options, and the spacings. CalcHeight and CalcWidth call this before giving the
// shared layout its dimensions and text, so each measurement uses this memo's settings.
void frxPrepareMemoLayout(TfrxDrawText &layout, const TfrxCustomMemoView &memo)
{
    layout.SetFont(memo.Highlight.Active ? memo.Highlight.Font : memo.Font());
    layout.SetOptions(memo.WordWrap, memo.AllowHTMLTags, memo.Rotation, memo.Wysiwyg, memo.Clipped,
                      memo.WordBreak, memo.RTLReading);
    layout.SetGaps(memo.LineSpacing, memo.CharSpacing, memo.ParagraphGap);
}

// Shrinks the box X..Y1 by the scaled gaps, and on each framed side by part of the frame's width.
// Right and Bottom start one past X1 and Y1. Example: X=0, GapX=2, a frame 3 wide on the left and
// scale 1 give Left = 0 + 2 + nint(1) = 3.
TfrxTextRect frxMemoTextRect(const TfrxCustomMemoView &memo, int X, int Y, int X1, int Y1,
                             double ScaleX, double ScaleY)
{
    const double w = memo.Frame.Width();
    const TfrxFrameTypes typ = memo.Frame.Typ;
    TfrxTextRect r;
    r.Left = X + nint(memo.GapX * ScaleX) + ((typ & ftLeft) ? nint((w * ScaleX - 1) / 2) : 0);
    r.Top = Y + nint(memo.GapY * ScaleY) + ((typ & ftTop) ? nint((w * ScaleY - 1) / 2) : 0);
    r.Right = X1 - nint(memo.GapX * ScaleX) + 1 - ((typ & ftRight) ? nint(w * ScaleX / 2) : 0);
    r.Bottom = Y1 - nint(memo.GapY * ScaleY) + 1 - ((typ & ftBottom) ? nint(w * ScaleY / 2) : 0);
    return r;
}

TfrxTextRect frxMemoLayoutRect(const TfrxCustomMemoView &memo)
{
    return frxMemoLayoutRect(memo, memo.AbsLeft(), memo.Width());
}

// Uses the memo's top and height with the given left and width, takes the drop shadow's width off
// the right and bottom, and applies no scaling. The one-argument form passes the memo's own
// AbsLeft and Width.
TfrxTextRect frxMemoLayoutRect(const TfrxCustomMemoView &memo, double absLeft, double width)
{
    const int X = nint(absLeft);
    const int Y = nint(memo.AbsTop());
    int X1 = nint(absLeft + width);
    int Y1 = nint(memo.AbsTop() + memo.Height());
    if (memo.Frame.DropShadow) {
        X1 -= nint(memo.Frame.ShadowWidth);
        Y1 -= nint(memo.Frame.ShadowWidth);
    }
    return frxMemoTextRect(memo, X, Y, X1, Y1, 1, 1);
}

namespace {
// Gaps, the frame's half-widths on the two sides of one axis, and the shadow: what a memo's
// box adds to its text along that axis.
double frameExtra(const TfrxCustomMemoView &memo, double gap, int nearSide, int farSide)
{
    const double w = memo.Frame.Width();
    // Both gaps count in full, and the frame adds (w-1)/2 on the near side and w/2 on the far
    // side, as frxMemoTextRect insets them. Example: gap 2 and a frame 3 wide on both sides give 4
    // + 1 + 1.5 = 6.5.
    double extra = 2 * gap;
    if (memo.Frame.Typ & nearSide)
        extra += (w - 1) / 2;
    if (memo.Frame.Typ & farSide)
        extra += w / 2;
    // The shadow is counted once per axis, because frxMemoLayoutRect takes it off only X1 and Y1.
    if (memo.Frame.DropShadow)
        extra += memo.Frame.ShadowWidth;
    return extra;
}
}  // namespace

double frxMemoVerticalExtra(const TfrxCustomMemoView &memo)
{
    return frameExtra(memo, memo.GapY, ftTop, ftBottom);
}

double frxMemoHorizontalExtra(const TfrxCustomMemoView &memo)
{
    return frameExtra(memo, memo.GapX, ftLeft, ftRight);
}

double TfrxCustomMemoView::CalcHeight()
{
    // The layout is one global object, so the lock stays held from its set-up until the
    // measurement is read.
    std::lock_guard<std::recursive_mutex> lock(TfrxDrawText::Lock());
    TfrxDrawText &layout = TfrxDrawText::Global();
    frxPrepareMemoLayout(layout, *this);
    const TfrxTextRect rect = frxMemoLayoutRect(*this);
    layout.SetDimensions(rect, rect, PrintScale, 1, 1);
    layout.SetText(Memo);
    return nint(layout.TextHeight() + frxMemoVerticalExtra(*this));
}

double TfrxCustomMemoView::CalcWidth()
{
    std::lock_guard<std::recursive_mutex> lock(TfrxDrawText::Lock());
    TfrxDrawText &layout = TfrxDrawText::Global();
    frxPrepareMemoLayout(layout, *this);
    // The 10000 by 10000 box makes MaxLineWidth measure lines against a fixed large width, not the
    // memo's own width.
    const TfrxTextRect huge{0, 0, 10000, 10000};
    layout.SetDimensions(huge, huge, PrintScale, 1, 1);
    layout.SetText(Memo);
    return nint(layout.MaxLineWidth() + frxMemoHorizontalExtra(*this));
}
