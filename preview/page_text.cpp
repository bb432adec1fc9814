/*
 * Recovers the text a preview page draws as one record per wrapped memo line, each with its
 * rectangle at zoom 1, by laying every memo out again with the shared text layout instead of
 * painting it. records walks the page's objects in order, skips memos whose text cannot hold the
 * needle, and passes the rest to memoLines; the two public finders call it with or without a
 * needle. frxPagesThatMayContain answers for each page from stored text alone, so a search can
 * skip building pages that cannot match.
 */
#include "preview/page_text.h"

#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/text_layout.h"
#include "engine/units.h"
#include "engine/views.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Lines of one memo and where the layout puts them when the memo is drawn at zoom 1: the same
// breaking, line advance, spread of the reference height and alignment as the drawing.
void memoLines(TfrxCustomMemoView &memo, double left, double top, qint64 memoOrder,
               std::vector<TfrxTextRecord> &out, const QString *needle, bool caseSensitive)
{
    // The layout returned by Global is reused from call to call, so it stays under its lock from
    // preparation until all its lines have been read below.
    std::lock_guard<std::recursive_mutex> lock(TfrxDrawText::Lock());
    TfrxDrawText &layout = TfrxDrawText::Global();
    frxPrepareMemoLayout(layout, memo);
    // Page margins plus the memo's absolute position, rounded to whole pixels as when drawn at
    // zoom 1; the clip rectangle is derived from these four edges.
    const int X = nint(left + memo.AbsLeft());
    const int Y = nint(top + memo.AbsTop());
    const int X1 = nint(left + memo.AbsLeft() + memo.Width());
    const int Y1 = nint(top + memo.AbsTop() + memo.Height());
    const TfrxTextRect clip = frxMemoTextRect(memo, X, Y, X1, Y1, 1, 1);
    layout.SetDimensions(frxMemoLayoutRect(memo), clip, 1, 1, 1);
    layout.SetText(memo.Memo);
    layout.ApplyParaBreaks(memo.FirstParaBreak, memo.LastParaBreak);

    const std::vector<TfrxWrappedLine> &lines = layout.Lines();
    const int n = int(lines.size());
    if (n == 0)
        return;
    // Pixels per em at 96 dpi from a point size: 10 pt gives nint(13.33) = 13, so with a line
    // spacing of 2 each line advances 15.
    const int ppem = nint(layout.FontSize() * 96.0 / 72.0);
    const int lineAdvance = nint(layout.LineSpacing()) + ppem;
    int total = lineAdvance * n;
    int spread = 0;
    // In Wysiwyg mode with several lines the block's height comes from the measuring height at
    // Ratio instead; its difference from n advances becomes the spread handed out over the gaps.
    if (layout.Wysiwyg() && n > 1) {
        const int target = nint((layout.LineSpacing() * TfrxDrawText::Ratio * n - double(layout.MeasuringHeight()) * n)
                                / TfrxDrawText::Ratio);
        spread = target - total;
        total = target;
    }
    // Alignment places the whole block in the clip; bottom or centre moves y above clip.Top when
    // the text is taller than the clip.
    int y = clip.Top;
    if (memo.VAlign == vaBottom)
        y += clip.Height() - total;
    else if (memo.VAlign == vaCenter)
        y += nint((clip.Height() - total) / 2.0);

    for (int k = 0; k < n; ++k) {
        const TfrxWrappedLine &line = lines[std::size_t(k)];
        const int lineTop = y + k * lineAdvance + (n > 1 ? nint(double(spread) * k / (n - 1)) : 0);
        // Empty lines are never recorded; with a needle only the lines holding it are.
        bool wanted = !line.Text.isEmpty();
        if (wanted && needle)
            wanted = line.Text.contains(*needle, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        if (!wanted)
            continue;
        QRect rect(clip.Left, lineTop, clip.Width(), lineAdvance);
        // Only unrotated memos get a rectangle per line: line.Width is in layout units and divided
        // by Ratio to pixels, then alignment or the first-line paragraph gap shifts x, and the
        // width is kept at least 1.
        if (memo.Rotation % 360 == 0) {
            const int width = nint(line.Width / TfrxDrawText::Ratio);
            const int available = clip.Width() - width;
            int x = clip.Left;
            if (memo.HAlign == haRight)
                x += available;
            else if (memo.HAlign == haCenter)
                x += nint(available / 2.0);
            else if ((line.Flags & pfFirstLine) != 0)
                x += nint(memo.ParagraphGap);
            rect = QRect(x, lineTop, std::max(1, width), lineAdvance);
        } else {
            // Any rotation that is not a multiple of 360 gives every line the whole clip
            // rectangle.
            rect = QRect(clip.Left, clip.Top, clip.Width(), clip.Height());
        }
        out.push_back({line.Text, rect, memoOrder * 65536 + k});
    }
}

std::vector<TfrxTextRecord> records(TfrxPreviewPages &pages, int index, const QString *needle, bool caseSensitive)
{
    std::vector<TfrxTextRecord> out;
    TfrxReportPage *page = pages.GetPage(index);
    if (!page)
        return out;
    // The same margin offset memoLines adds to every memo's absolute position.
    const double left = page->LeftMargin * fr01cm;
    const double top = page->TopMargin * fr01cm;
    const int count = pages.Count();
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qint64 order = 0;
    for (TfrxComponent *c : page->AllObjects()) {
        // Counted for every object, not only memos, so a memo's order is its place among all the
        // page's objects, starting at 1.
        ++order;
        auto *memo = dynamic_cast<TfrxCustomMemoView *>(c);
        if (!memo)
            continue;
        bool marker = false;
        // Without a needle every memo is a candidate; candidate is then already true, so the ||
        // below never dereferences the null needle.
        bool candidate = !needle;
        for (const QString &line : memo->Memo) {
            // Any '[' may start a macro expanded only when drawn, so the raw text alone does not
            // decide.
            marker = marker || line.contains(QLatin1Char('['));
            candidate = candidate || line.contains(*needle, cs);
        }
        // The page-count marker becomes digits only when drawn: look at the memo as drawn.
        if (marker) {
            // The text is saved, expanded with the real page count, scanned and laid out, then put
            // back, so the stored page keeps its unexpanded text; TotalPages stays set to the
            // count.
            const QStringList text = memo->Memo;
            memo->TotalPages = count;
            memo->ApplyDeferredMacros();
            candidate = !needle;
            for (const QString &line : memo->Memo)
                candidate = candidate || line.contains(*needle, cs);
            if (candidate)
                memoLines(*memo, left, top, order, out, needle, caseSensitive);
            memo->Memo = text;
        } else if (candidate) {
            memoLines(*memo, left, top, order, out, needle, caseSensitive);
        }
    }
    return out;
}

}  // namespace

std::vector<TfrxTextRecord> frxFindTextRecords(TfrxPreviewPages &pages, int index, const QString &needle,
                                               bool caseSensitive)
{
    // An empty needle finds nothing rather than every line.
    if (needle.isEmpty())
        return {};
    return records(pages, index, &needle, caseSensitive);
}

std::vector<TfrxTextRecord> frxPageTextRecords(TfrxPreviewPages &pages, int index)
{
    return records(pages, index, nullptr, false);
}

std::vector<bool> frxPagesThatMayContain(TfrxPreviewPages &pages, const QString &needle, bool caseSensitive)
{
    const int count = pages.Count();
    // Every page starts as a possible match; a page is cleared only when its text is shown to lack
    // the needle.
    std::vector<bool> result(std::size_t(count), true);
    static const QString escaped = QStringLiteral("\"&<>\r\n[]#");
    // A needle with an escaped character has a different stored form, so no page can be ruled out
    // and all stay true.
    for (QChar c : needle)
        if (escaped.contains(c))
            return result;
    // Each page's stored text holds every node's name and attribute text as Dump shows them, so
    // a page whose text lacks the needle cannot show it; read page by page, a search of a long
    // report keeps the memory of one page.
    const QString marker = QStringLiteral("[TotalPages#]");
    const QString total = QString::number(count);
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int page = 0; page < count; ++page) {
        QString text = pages.StoredText(page);
        if (text.contains(needle, cs))
            continue;
        // The count is put in when the page is drawn.
        if (text.contains(marker, Qt::CaseInsensitive)) {
            text.replace(marker, total, Qt::CaseInsensitive);
            if (text.contains(needle, cs))
                continue;
        }
        result[std::size_t(page)] = false;
    }
    return result;
}
