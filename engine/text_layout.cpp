// Breaking, measuring and drawing memo text at the 600-dpi reference.
#include "engine/text_layout.h"

#include "engine/same_text.h"
#include "platform/fonts/Fontes.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace {

// Initial number of entries in the running-sum table FAdvances, so paragraphs up to this many
// UTF-16 units are measured without reallocating; Measure grows the table for longer ones.
constexpr int kAdvanceTableSize = 32768;

// Only U+0020 counts as a break point for wrapping; a no-break space (160), a tab or any other
// space stays inside its word.
bool IsBlank(QChar c) { return c.unicode() == 32; }

// Spreads `total` pixels over `count` slots: an equal share each, the remainder one pixel at a
// time, evenly placed so that no stretch of the line bunches up.
int SpreadShare(int total, int count, int index)
{
    // A count of zero or less gives no share, which avoids a division by zero; DrawText asks with
    // count n-1, which is 0 for a single line.
    if (count <= 0)
        return 0;
    // The shares are differences of rounded-down running totals, so they always add up to exactly
    // `total`. For total 5 over 3 slots: 1-0=1, 3-1=2, 5-3=2. A negative total works the same way,
    // since both quotients truncate toward zero.
    const long long a = (long long)total * (index + 1) / count;
    const long long b = (long long)total * index / count;
    return int(a - b);
}

bool IsVowel(QChar c)
{
    // QString::contains(QChar) compares case-sensitively, so both cases are listed, along with the
    // accented vowels and "y".
    static const QString vowels = QStringLiteral("aeiouáéíóúâêôãõàüyAEIOUÁÉÍÓÚÂÊÔÃÕÀÜY");
    return vowels.contains(c);
}

// Hyphenation between a vowel and a consonant followed by a vowel (ca-sa, pro-du-to), with at
// least two letters on each side: simple, and never splits a word where a reader would balk.
bool MayHyphenate(const QString &t, int p, int wordStart, int wordEnd)
{
    // At least two letters must stay before p and two from p on. This also guarantees p+1 <
    // wordEnd, so reading the character after p stays inside the text. For "casa" (0..4), p=2
    // gives "a|s|a" and the split "ca-sa".
    if (p - wordStart < 2 || wordEnd - p < 2)
        return false;
    const QChar before = t.at(p - 1), at = t.at(p), after = t.at(p + 1);
    return before.isLetter() && at.isLetter() && after.isLetter() && IsVowel(before)
           && !IsVowel(at) && IsVowel(after);
}

// Logical indices in display order, by the levels of the bidi algorithm.
std::vector<int> VisualOrder(const QString &text, bool rtl)
{
    // Starts as the identity order, which is returned unchanged for left-to-right text.
    std::vector<int> order(std::size_t(text.size()));
    for (int i = 0; i < int(order.size()); ++i)
        order[std::size_t(i)] = i;
    // The bidi levels are computed only for right-to-left reading or when some code unit is at
    // U+0590 or above; plain Latin text skips this step.
    bool needs = rtl;
    for (QChar c : text)
        if (c.unicode() >= 0x0590) { needs = true; break; }
    if (!needs)
        return order;
    const auto levels = fontes::niveisBidi(text, rtl);
    // Reorders like the bidi rule: from the highest level down to the lowest odd one, each maximal
    // visual run at or above the level is reversed. For levels [0,1,1,0], the order [0,1,2,3]
    // becomes [0,2,1,3]. When no level is odd, lowestOdd stays 255 and nothing is reversed.
    int highest = 0, lowestOdd = 255;
    for (auto l : levels) {
        highest = std::max<int>(highest, l);
        if (l % 2)
            lowestOdd = std::min<int>(lowestOdd, l);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level)
        for (std::size_t i = 0; i < order.size();) {
            // `order[i]` is the logical index now in visual position i, so its level decides
            // whether position i joins the run.
            if (levels[std::size_t(order[i])] < level) { ++i; continue; }
            std::size_t j = i;
            while (j < order.size() && levels[std::size_t(order[j])] >= level)
                ++j;
            std::reverse(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(j));
            i = j;
        }
    // A surrogate pair reversed with its run must stay high-then-low for the glyph lookup; its
    // slots are adjacent either way, so nothing more is needed for placement.
    return order;
}

// The index is the low byte of a system colour. Indices not listed fall back to the light grey of
// the default case.
QColor SystemColor(int index)
{
    // The platform's default scheme for the system colours a report may name.
    switch (index) {
    case 0: return QColor(200, 200, 200);   // scroll bar
    case 1: return QColor(0, 0, 0);         // background
    case 2: return QColor(153, 180, 209);   // active caption
    case 3: return QColor(191, 205, 219);   // inactive caption
    case 4: return QColor(240, 240, 240);   // menu
    case 5: return QColor(255, 255, 255);   // window
    case 6: return QColor(100, 100, 100);   // window frame
    case 7: case 8: case 9: return QColor(0, 0, 0);
    case 12: return QColor(171, 171, 171);  // application workspace
    case 13: return QColor(0, 120, 215);    // highlight
    case 14: return QColor(255, 255, 255);  // highlight text
    case 15: return QColor(240, 240, 240);  // button face
    case 16: return QColor(160, 160, 160);  // button shadow
    case 17: return QColor(109, 109, 109);  // grey text
    case 18: return QColor(0, 0, 0);        // button text
    case 20: return QColor(255, 255, 255);  // 3D highlight
    case 27: return QColor(185, 209, 234);  // gradient of the active caption
    case 28: return QColor(215, 228, 242);  // gradient of the inactive caption
    default: return QColor(240, 240, 240);
    }
}

} // namespace

// Any other colour is stored as 0x00BBGGRR, with red in the low byte; 0x0080FF, for example,
// becomes red 255, green 128, blue 0.
QColor frxColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    if (IsSystemColor(color))
        return SystemColor(int(color & 0xFF));
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------------------------
// HTML tags

void frxParseHTMLTags(const QString &source, QString &text, std::vector<TfrxCharStyle> &styles,
                      bool baseBold, bool baseItalic)
{
    // Produces `text` without the recognised tags and `styles` with exactly one entry per
    // character of `text`. Callers index both with the same position.
    text.clear();
    styles.clear();
    text.reserve(source.size());
    styles.reserve(std::size_t(source.size()));
    TfrxCharStyle current;
    if (baseBold)
        current.Flags |= TfrxCharStyle::Bold;
    if (baseItalic)
        current.Flags |= TfrxCharStyle::Italic;
    std::vector<TColor> colors;  // open <font> tags
    struct Tag { const char *name; quint8 flag; };
    static const Tag tags[] = {{"b", TfrxCharStyle::Bold},       {"i", TfrxCharStyle::Italic},
                               {"u", TfrxCharStyle::Underline},  {"strike", TfrxCharStyle::StrikeOut},
                               {"sub", TfrxCharStyle::Sub},      {"sup", TfrxCharStyle::Sup},
                               {"nowrap", TfrxCharStyle::NoWrap}};
    const int n = int(source.size());
    for (int i = 0; i < n;) {
        if (source.at(i) == u'<') {
            // A "<" with no ">" after it finds -1 and fails the check, so it is copied as an
            // ordinary character.
            const int close = int(source.indexOf(u'>', i + 1));
            if (close > i) {
                const QString inner = source.mid(i + 1, close - i - 1);
                const bool closing = inner.startsWith(u'/');
                // The tag name is trimmed and lower-cased, so "<B>" and "<b >" are both bold. The
                // "/" is tested before trimming, so "< /b>" is not taken as a closing tag.
                const QString name = (closing ? inner.mid(1) : inner).trimmed().toLower();
                bool known = false;
                for (const Tag &t : tags)
                    if (name == QLatin1String(t.name)) {
                        known = true;
                        // A closing tag never removes bold or italic that the whole text already
                        // has. Tags do not nest by count: in "<b><b>x</b>y", the "y" is no longer
                        // bold.
                        const bool base = (t.flag == TfrxCharStyle::Bold && baseBold)
                                          || (t.flag == TfrxCharStyle::Italic && baseItalic);
                        if (closing && !base)
                            current.Flags &= quint8(~t.flag);
                        else if (!closing)
                            current.Flags |= t.flag;
                    }
                // "</font>" restores the colour of the enclosing <font>, or clNone (the memo's own
                // colour) when none is open.
                if (!known && closing && name == QLatin1String("font")) {
                    known = true;
                    if (!colors.empty())
                        colors.pop_back();
                    current.Color = colors.empty() ? clNone : colors.back();
                } else if (!known && !closing && name.startsWith(QLatin1String("font color=\"#"))
                           && name.endsWith(u'"')) {
                    // Takes the digits between the "#" (13 characters in) and the closing quote.
                    // Only exactly six hex digits are accepted; anything else leaves the tag
                    // unknown, and it is copied as text.
                    const QString hex = name.mid(13, name.size() - 14);
                    bool ok = false;
                    const uint rgb = hex.toUInt(&ok, 16);
                    if (ok && hex.size() == 6) {
                        known = true;
                        // #RRGGBB written as a report colour 0x00BBGGRR
                        const TColor c = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
                        colors.push_back(c);
                        current.Color = c;
                    }
                }
                // A recognised tag produces no characters and no styles. An unknown one falls
                // through, and its "<" and the rest are copied one by one with the current style.
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        text.append(source.at(i));
        styles.push_back(current);
        ++i;
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

std::recursive_mutex &TfrxDrawText::Lock()
{
    // A function-local static, so it is built once on first use and shared by every caller. Being
    // recursive, a thread that holds it may lock it again.
    static std::recursive_mutex lock;
    return lock;
}

TfrxDrawText &TfrxDrawText::Global()
{
    // The single shared layout object. Its font, options, gaps, dimensions and lines persist
    // between uses. SetText reads all of them, so SetFont, SetOptions, SetGaps and SetDimensions
    // must come first, and DrawText draws whatever SetText last broke.
    static TfrxDrawText global;
    return global;
}

TfrxDrawText::TfrxDrawText()
{
    // The default font is set at once so that a base face exists before anything is measured.
    FAdvances.resize(kAdvanceTableSize);
    SetFont(TfrxFont());
}

void TfrxDrawText::SetFont(const TfrxFont &font)
{
    // The face is reopened only when the family or the bold/italic bits change. Size, underline or
    // strike-out changes keep the cached faces, and FFont is updated in every case.
    const bool sameFace = FFaces[FBaseFace] && frxSameText(font.Name, FFont.Name)
                          && (font.Style & (fsBold | fsItalic)) == (FFont.Style & (fsBold | fsItalic));
    if (!sameFace) {
        // Looked up first: when no font serves, the layout keeps the font it had.
        fontes::FaceFonte &face = fontes::abrirFace(font.Name, {(font.Style & fsBold) != 0,
                                                                (font.Style & fsItalic) != 0});
        // The cache holds four faces indexed by bold (bit 1) and italic (bit 2). It is cleared
        // because its faces belong to the previous family. Bold italic, for example, goes in slot
        // 3.
        FFaces = {};
        FBaseFace = ((font.Style & fsBold) ? 1 : 0) | ((font.Style & fsItalic) ? 2 : 0);
        FFaces[FBaseFace] = &face;
    }
    FFont = font;
    // Stored negative; the layout uses its negation as the em size in reference dots. A 10-point
    // font at the 600-dpi reference gives -nint(83.33) = -83.
    FMeasuringHeight = -nint(font.Size * double(ReferenceDPI) / 72.0);
}

fontes::FaceFonte &TfrxDrawText::FaceFor(quint8 styleFlags)
{
    // The run's flags are ORed onto the base face's bits, so an HTML tag can add bold or italic
    // but never remove what the font already has. Missing faces are opened on first use and then
    // kept.
    const int index = FBaseFace | ((styleFlags & TfrxCharStyle::Bold) ? 1 : 0)
                      | ((styleFlags & TfrxCharStyle::Italic) ? 2 : 0);
    if (!FFaces[index])
        FFaces[index] = &fontes::abrirFace(FFont.Name, {(index & 1) != 0, (index & 2) != 0});
    return *FFaces[index];
}

void TfrxDrawText::SetOptions(bool WordWrap, bool HTMLTags, int Rotation, bool Wysiwyg,
                              bool Clipped, bool WordBreak, bool RTLReading)
{
    FWordWrap = WordWrap;
    FHTMLTags = HTMLTags;
    // Brings any angle into 0..359, including negative ones: -90 becomes 270.
    FRotation = ((Rotation % 360) + 360) % 360;
    FWysiwyg = Wysiwyg;
    FClipped = Clipped;
    FWordBreak = WordBreak;
    FRTLReading = RTLReading;
}

void TfrxDrawText::SetGaps(double LineSpacing, double CharSpacing, double ParagraphGap)
{
    FLineSpacing = LineSpacing;
    FCharSpacing = CharSpacing;
    FParagraphGap = ParagraphGap;
}

void TfrxDrawText::SetDimensions(const TfrxTextRect &Layout, const TfrxTextRect &Clip,
                                 double PrintScale, double ScaleY, double ScaleX)
{
    FLayout = Layout;
    FClip = Clip;
    FPrintScale = PrintScale;
    FScaleY = ScaleY;
    FScaleX = ScaleX;
}

static bool SwapsSides(int rotation)
{
    // Angles from 90 to 179 and from 270 to 359 count as sideways, so the text runs along the
    // rectangle's height. Other angles, 45 included, keep the sides.
    return (rotation >= 90 && rotation < 180) || (rotation >= 270 && rotation < 360);
}

int TfrxDrawText::LayoutWidth() const
{
    return SwapsSides(FRotation) ? FLayout.Height() : FLayout.Width();
}

int TfrxDrawText::LayoutHeight() const
{
    return SwapsSides(FRotation) ? FLayout.Width() : FLayout.Height();
}

// Returns one code unit's advance in pixels at `ppem`, passing the following unit (0 at the end)
// to the face. Subscript and superscript use two thirds of the size: 83 becomes 55.
int TfrxDrawText::AdvanceAt(const QString &text, int i, const std::vector<TfrxCharStyle> &styles,
                            int ppem)
{
    const char16_t unit = text.at(i).unicode();
    const char16_t next = i + 1 < text.size() ? text.at(i + 1).unicode() : 0;
    if (styles.empty())
        return FFaces[FBaseFace]->avancoPixels(unit, next, ppem);
    const TfrxCharStyle &s = styles[std::size_t(i)];
    const int size = (s.Flags & (TfrxCharStyle::Sub | TfrxCharStyle::Sup)) ? nint(ppem * 2.0 / 3.0) : ppem;
    return FaceFor(s.Flags).avancoPixels(unit, next, size);
}

// Fills FAdvances with running sums, each advance plus charSpacing. With advances 10, 12, 8 and
// spacing 2, the table holds 12, 26, 36 and 36 is returned. The width of [from, to) is then one
// subtraction.
int TfrxDrawText::Measure(const QString &text, const std::vector<TfrxCharStyle> &styles,
                          int charSpacing)
{
    const int n = int(text.size());
    // Past the usual limit the table grows instead of overrunning: a longer paragraph is rare
    // but must not corrupt anything.
    if (std::size_t(n) > FAdvances.size())
        FAdvances.resize(std::size_t(n));
    const int ppem = -FMeasuringHeight;
    std::int32_t sum = 0;
    std::int32_t *out = FAdvances.data();
    // Without styles every character uses the base face, so the per-character style lookup is
    // skipped.
    if (styles.empty()) {
        fontes::FaceFonte &face = *FFaces[FBaseFace];
        const QChar *data = text.constData();
        for (int i = 0; i < n; ++i) {
            const char16_t next = i + 1 < n ? data[i + 1].unicode() : 0;
            sum += face.avancoPixels(data[i].unicode(), next, ppem) + charSpacing;
            out[i] = sum;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            sum += AdvanceAt(text, i, styles, ppem) + charSpacing;
            out[i] = sum;
        }
    }
    return sum;
}

// Each string is one paragraph. The first line of a paragraph gets FParagraphGap less room. Widths
// and spacing are scaled by Ratio into the same units the advances are measured in.
void TfrxDrawText::SetText(const QStringList &lines)
{
    FLines.clear();
    FParagraphs = lines;
    const int w = LayoutWidth();
    const int fullMax = nint(w * Ratio);
    const int firstMax = nint((w - FParagraphGap) * Ratio);
    const int charSpacing = nint(FCharSpacing * Ratio);
    for (int p = 0; p < int(lines.size()); ++p) {
        const QString &source = lines.at(p);
        // An empty paragraph is laid out as one blank, so it still takes a line of full height.
        const QString paragraph = source.isEmpty() ? QStringLiteral(" ") : source;
        const std::size_t first = FLines.size();
        BreakParagraph(paragraph, firstMax, fullMax, charSpacing);
        if (FLines.size() > first) {
            FLines[first].Flags |= pfFirstLine;
            FLines.back().Flags |= pfLastLine;
        }
        for (std::size_t k = first; k < FLines.size(); ++k)
            FLines[k].Paragraph = p;
    }
}

// Rebuilds the text from the paragraphs, with a blank for an empty one and CRLF after each, the
// last included.
QString TfrxDrawText::PlainText() const
{
    QString text;
    for (const QString &paragraph : FParagraphs) {
        text += paragraph.isEmpty() ? QStringLiteral(" ") : paragraph;
        text += QLatin1String("\r\n");
    }
    return text;
}

void TfrxDrawText::BreakParagraph(const QString &source, int firstMax, int fullMax, int charSpacing)
{
    QString text;
    std::vector<TfrxCharStyle> styles;
    // HTML is parsed only when tags are enabled and a "<" is present. Otherwise `styles` stays
    // empty, which everywhere below means the base face for every character.
    if (FHTMLTags && source.contains(u'<')) {
        frxParseHTMLTags(source, text, styles);
        if (text.isEmpty()) { // only tags: keep the line's height
            text = QStringLiteral(" ");
            styles.assign(1, TfrxCharStyle());
        }
    } else {
        text = source;
    }
    const int n = int(text.size());
    Measure(text, styles, charSpacing);
    const std::int32_t *A = FAdvances.data();
    // Sum of the advances before index s, so A[i] - base(s) is the width of s..i inclusive.
    auto base = [&](int s) { return s > 0 ? A[s - 1] : 0; };
    int hyphenWidth = -1;
    auto addLine = [&](int from, int to, bool hyphen) {
        TfrxWrappedLine line;
        line.Text = text.mid(from, to - from);
        line.Start = from;
        line.End = to;
        // The stored width leaves out the character spacing: with sums 12, 26, 36 and spacing 2,
        // the line [1,3) has 36-12-2*2 = 20. MaxLineWidth and DrawText add the spacing back.
        line.Width = (to > from ? A[to - 1] - base(from) : 0) - (to - from) * charSpacing;
        if (!styles.empty())
            line.Styles.assign(styles.begin() + from, styles.begin() + to);
        // The hyphen takes the style of the character before it, so Styles stays as long as Text.
        if (hyphen) {
            line.Text += u'-';
            line.Width += hyphenWidth;
            if (!styles.empty())
                line.Styles.push_back(styles[std::size_t(to - 1)]);
        }
        FLines.push_back(std::move(line));
    };

    // A single character, wrapping turned off, or a whole paragraph narrower than the first line's
    // room gives one line. This test is strict, while the loop below accepts a line that fits
    // exactly.
    if (n <= 1 || !FWordWrap || A[n - 1] < firstMax) {
        addLine(0, n, false);
        return;
    }

    // s is the current line's start and c its last breakable blank, where c == s means none yet.
    // max is the room of the current line.
    int s = 0, c = 0, max = firstMax;
    for (int i = 0; i < n;) {
        // Blanks inside a <nowrap> run are not recorded as break points.
        if (IsBlank(text.at(i)) && (styles.empty() || !(styles[std::size_t(i)].Flags & TfrxCharStyle::NoWrap)))
            c = i;
        if (A[i] - base(s) <= max) {
            ++i;
            continue;
        }
        int next = -1;
        if (FWordBreak) {
            // The word that does not fit, from its start to the next blank.
            const int wordStart = c != s ? c + 1 : s;
            int wordEnd = i;
            while (wordEnd < n && !IsBlank(text.at(wordEnd)))
                ++wordEnd;
            if (hyphenWidth < 0)
                hyphenWidth = FFaces[FBaseFace]->avancoPixels(u'-', 0, -FMeasuringHeight) + charSpacing;
            // Split points are tried from right to left, starting no further right than the
            // overflow, so the longest part that fits together with its hyphen wins.
            for (int p = std::min(i, wordEnd - 2); p > wordStart; --p)
                if (MayHyphenate(text, p, wordStart, wordEnd) && A[p - 1] - base(s) + hyphenWidth <= max) {
                    addLine(s, p, true);
                    next = p;
                    break;
                }
        }
        if (next < 0) {
            if (c != s) {            // at the last blank that fits; the blank is dropped
                addLine(s, c, false);
                next = c + 1;
            } else if (i == s) {     // one character wider than the line
                // Taking one character even though it does not fit keeps the loop moving;
                // otherwise s would never advance.
                addLine(s, s + 1, false);
                next = s + 1;
            } else {                 // a word longer than the line
                addLine(s, i, false);
                next = i;
            }
        }
        // Everything restarts at the break, and every later line of the paragraph gets the full
        // width.
        s = next;
        c = s;
        i = s;
        max = fullMax;
    }
    // Whatever follows the last break becomes the paragraph's final line.
    if (s < n)
        addLine(s, n, false);
}

// Clearing the first-line flag removes the indent of the first line; clearing the last-line flag
// lets DrawText justify the final line like the others.
void TfrxDrawText::ApplyParaBreaks(bool FirstParaBreak, bool LastParaBreak)
{
    if (FLines.empty())
        return;
    if (FirstParaBreak)
        FLines.front().Flags &= ~pfFirstLine;
    if (LastParaBreak)
        FLines.back().Flags &= ~pfLastLine;
}

double TfrxDrawText::LineHeight() const
{
    // In layout units: the reference em size divided by Ratio, plus the line spacing.
    return -FMeasuringHeight / Ratio + FLineSpacing;
}

double TfrxDrawText::TextHeight() const
{
    return LinesHeight(int(FLines.size()));
}

double TfrxDrawText::LinesHeight(int count) const
{
    if (count <= 0)
        return 0;
    double h = LineHeight() * double(count);
    // With negative spacing the lines overlap only between each other, so one spacing is taken
    // back. With a 12-unit font and spacing -2, three lines measure 30 + 2 = 32.
    if (FLineSpacing < 0)
        h -= FLineSpacing;
    return h;
}

double TfrxDrawText::MaxLineWidth() const
{
    int widest = 0;
    const int indent = nint(FParagraphGap * Ratio);
    for (const TfrxWrappedLine &line : FLines) {
        // Adds back the character spacing that the stored widths leave out, and the indent of
        // first lines.
        int w = line.Width + nint(double(line.Text.size()) * FCharSpacing * Ratio);
        if (line.Flags & pfFirstLine)
            w += indent;
        widest = std::max(widest, w);
    }
    return widest / Ratio;
}

double TfrxDrawText::RemainingSpace() const
{
    // The room gets one extra unit, the same allowance DrawText uses when counting the lines that
    // fit.
    const double available = LayoutHeight() + 1;
    const double lh = LineHeight();
    if (lh <= 0)
        return 0;
    // The tolerance keeps a rounding error from losing a whole line. With height 29 and line
    // height 10, whole = 3 and nothing is left.
    const double whole = std::floor(available / lh + 1e-9);
    if (whole < 1)
        return 0;
    const double rest = available - lh * whole;
    // An exact fit returns 0.0001 rather than 0, so it differs from the 0 returned when not even
    // one line fits or the line height is zero.
    return rest <= 1e-9 ? 0.0001 : rest;
}

double TfrxDrawText::TextWidth(const QString &line)
{
    QString text = line;
    std::vector<TfrxCharStyle> styles;
    if (FHTMLTags && line.contains(u'<'))
        frxParseHTMLTags(line, text, styles);
    // Measured without spacing, then one spacing per character is added and the result is
    // converted back to layout units. This overwrites FAdvances, but the broken lines keep their
    // own widths.
    const int measured = Measure(text, styles, 0);
    return (measured + nint(double(text.size()) * FCharSpacing * Ratio)) / Ratio;
}

QStringList TfrxDrawText::WrappedText() const
{
    QStringList result;
    result.reserve(qsizetype(FLines.size()));
    for (const TfrxWrappedLine &line : FLines)
        result.append(line.Text);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

// Without a paint device, drawing assumes a 96-dpi screen.
struct Device {
    bool printer = false;
    double dpiX = 96, dpiY = 96;
};

Device DeviceOf(QPainter *canvas)
{
    Device d;
    if (QPaintDevice *dev = canvas->device()) {
        d.printer = dev->devType() == QInternal::Printer;
        d.dpiX = dev->logicalDpiX();
        d.dpiY = dev->logicalDpiY();
    }
    return d;
}

} // namespace

void TfrxDrawText::DrawText(QPainter *Canvas, TfrxHAlign HAlign, TfrxVAlign VAlign)
{
    // FDrawn is refilled on every call with each drawn line's text, x, baseline and advances.
    FDrawn.clear();
    if (FLines.empty() || !Canvas)
        return;
    const Device dev = DeviceOf(Canvas);
    const int refHeight = -FMeasuringHeight;
    // Output font: the em square in device pixels.
    const int ppem = dev.printer ? nint(dev.dpiY * FFont.Size * FPrintScale / 72.0)
                                 : nint(FFont.Size * FScaleY * 96.0 / 72.0);
    if (ppem <= 0)
        return;
    // Device pixels per reference dot.
    const double fx = dev.printer ? dev.dpiX * FPrintScale / ReferenceDPI : FScaleX / Ratio;
    const double fy = dev.printer ? dev.dpiY * FPrintScale / ReferenceDPI : FScaleY / Ratio;
    const int charSpacingRef = nint(FCharSpacing * Ratio);
    const int charSpacingDev = nint(FCharSpacing * Ratio * fx);
    const int n = int(FLines.size());

    const int lineAdvance = nint(FLineSpacing * FScaleY) + ppem;
    int total = lineAdvance * n;
    int spread = 0;
    // In WYSIWYG mode the block is as tall as the reference layout scaled to the device. The
    // difference from rounded line advances is spread over the n-1 gaps, so rounding does not pile
    // up: 2 pixels over two gaps add 1 each.
    if (FWysiwyg && n > 1) {
        const int target = nint((FLineSpacing * Ratio * n + double(refHeight) * n) * fy);
        spread = target - total;
        total = target;
    }

    // A clipped memo shows the lines that fit in it, counted as the layout counts them (the same
    // on every device). A line below them would show only what reaches above its top through
    // the clip's edge, the accents of capitals, which the PDF does not show.
    int first = 0, end = n;
    if (FClipped && FRotation == 0 && LineHeight() > 0) {
        const int fit = std::max(1, int(std::floor((LayoutHeight() + 1) / LineHeight() + 1e-9)));
        if (n > fit) {
            first = VAlign == vaBottom ? n - fit : (VAlign == vaCenter ? (n - fit) / 2 : 0);
            end = first + fit;
        }
    }

    // The clip and the rotation are undone by the restore at the end.
    Canvas->save();
    if (FClipped)
        Canvas->setClipRect(QRect(FClip.Left, FClip.Top, FClip.Width(), FClip.Height()), Qt::IntersectClip);
    // Rotated text is laid out in a local rectangle around the centre of the text rectangle.
    TfrxTextRect area = FClip;
    if (FRotation != 0) {
        const bool swap = SwapsSides(FRotation);
        const int w = swap ? FClip.Height() : FClip.Width();
        const int h = swap ? FClip.Width() : FClip.Height();
        // The drawing is turned around the centre of the clip rectangle. The angle is negated so
        // that a positive rotation turns counter-clockwise, since the device's y axis points down.
        Canvas->translate((FClip.Left + FClip.Right) / 2.0, (FClip.Top + FClip.Bottom) / 2.0);
        Canvas->rotate(-FRotation);
        area = {-w / 2, -h / 2, -w / 2 + w, -h / 2 + h};
    }

    // The vertical alignment uses the height of all lines, including those hidden by the clip, so
    // the visible lines keep their places.
    int y = area.Top;
    if (VAlign == vaBottom)
        y += area.Height() - total;
    else if (VAlign == vaCenter)
        y += nint((area.Height() - total) / 2.0);

    const fontes::MetricasContorno &metrics = FFaces[FBaseFace]->metricas();
    // The ascent comes in thousandths of the em; lines are placed by their top, and the baseline
    // lies this far below.
    const int ascent = nint(metrics.ascendenteCelula * ppem / 1000.0);
    const bool boldOrItalic = (FFont.Style & (fsBold | fsItalic)) != 0;
    std::vector<int> advances;

    for (int k = 0; k < n; ++k) {
        const TfrxWrappedLine &line = FLines[std::size_t(k)];
        const int len = int(line.Text.size());
        advances.assign(std::size_t(len), 0);
        int width = 0;
        // Device advances at the output size. The spacing after the last character is taken back
        // out of the width.
        for (int j = 0; j < len; ++j) {
            advances[std::size_t(j)] = AdvanceAt(line.Text, j, line.Styles, ppem) + charSpacingDev;
            width += advances[std::size_t(j)];
        }
        if (len > 0)
            width -= charSpacingDev;
        int t = width;
        // The device width is stretched or shrunk to the reference width scaled by fx. For a
        // 3-pixel shortfall over 10 characters, SpreadShare gives one pixel each to characters 3,
        // 6 and 9.
        if (FWysiwyg && len > 0) {
            const int refWidth = line.Width + len * charSpacingRef - charSpacingRef;
            t = nint(refWidth * fx);
            const int diff = t - width;
            for (int j = 0; j < len; ++j)
                advances[std::size_t(j)] += SpreadShare(diff, len, j);
        }
        const int available = area.Width() - t;
        const int indent = (line.Flags & pfFirstLine) ? nint(FParagraphGap * FScaleX) : 0;
        int x = area.Left;
        switch (HAlign) {
        case haLeft:
            x += indent;
            break;
        case haRight:
            x += available - (boldOrItalic && FRotation == 0 ? 1 : 0);
            break;
        case haCenter:
            x += nint(available / 2.0);
            break;
        // Justification counts both the space and the no-break space as blanks.
        case haBlock: {
            std::vector<int> blanks;
            for (int j = 0; j < len; ++j)
                if (line.Text.at(j).unicode() == 32 || line.Text.at(j).unicode() == 160)
                    blanks.push_back(j);
            if (!blanks.empty() && !(line.Flags & pfLastLine)) {
                // C++ division truncates, so `rest` has the sign of `extra`. For 7 pixels over 3
                // blanks the shares are 3, 2, 2; for an overfull line with -5 over 2 blanks they
                // are -3 and -2.
                const int extra = available - indent;
                // Even shares, the remainder one pixel each from the first blank.
                const int nb = int(blanks.size());
                const int share = extra / nb;
                const int rest = extra - share * nb;
                for (int b = 0; b < nb; ++b)
                    advances[std::size_t(blanks[std::size_t(b)])] += share + (b < std::abs(rest) ? (rest > 0 ? 1 : -1) : 0);
                x += indent;
            } else if (FRTLReading) {
                x += available;
            } else {
                x += indent;
            }
            break;
        }
        }
        // Lines outside the clipped window still move y down but are neither drawn nor recorded.
        if (k >= first && k < end) {
            FDrawn.push_back({line.Text, x, y + ascent, advances});
            DrawLine(Canvas, line, x, y + ascent, t, ppem, advances);
        }
        y += lineAdvance + SpreadShare(spread, n - 1, std::min(k, n - 2));
    }
    Canvas->restore();
}

void TfrxDrawText::DrawLine(QPainter *Canvas, const TfrxWrappedLine &line, int x, int baseline,
                            int width, int ppem, const std::vector<int> &advances)
{
    const QString &text = line.Text;
    const int len = int(text.size());
    if (len == 0)
        return;
    // Character slots in display order: each character owns its adjusted advance.
    const std::vector<int> order = VisualOrder(text, FRTLReading);
    // slot holds, for each logical character, the x of its left edge, assigned while walking the
    // characters in display order.
    std::vector<int> slot(static_cast<std::size_t>(len));
    int pos = x;
    for (int v = 0; v < len; ++v) {
        slot[std::size_t(order[std::size_t(v)])] = pos;
        pos += advances[std::size_t(order[std::size_t(v)])];
    }

    const QColor fontColor = frxColor(FFont.Color);
    // Without styles every character gets the default style, so the whole line forms one run.
    auto styleAt = [&](int j) { return line.Styles.empty() ? TfrxCharStyle() : line.Styles[std::size_t(j)]; };

    // Runs of one style; without HTML tags the whole line is one run.
    for (int a = 0; a < len;) {
        // Each run of equal style is shaped and drawn on its own, with its own face and size.
        const TfrxCharStyle style = styleAt(a);
        int b = a + 1;
        while (b < len && styleAt(b) == style)
            ++b;
        fontes::FaceFonte &face = line.Styles.empty() ? *FFaces[FBaseFace] : FaceFor(style.Flags);
        const bool small = style.Flags & (TfrxCharStyle::Sub | TfrxCharStyle::Sup);
        const int size = small ? nint(ppem * 2.0 / 3.0) : ppem;
        // Subscript is lowered by 0.15 em and superscript raised by 0.35 em; at 40 pixels that is
        // 6 down and 14 up.
        int runBaseline = baseline;
        if (style.Flags & TfrxCharStyle::Sub)
            runBaseline += nint(ppem * 0.15);
        else if (style.Flags & TfrxCharStyle::Sup)
            runBaseline -= nint(ppem * 0.35);

        const QString run = text.mid(a, b - a);
        // The glyph clusters index characters of `run`; unit converts the face's font units into
        // device pixels at the run's size.
        const auto glyphs = face.moldar(run, FRTLReading);
        const double unit = double(size) / face.unidadesPorEm();
        QVector<quint32> indexes;
        QVector<QPointF> positions;
        indexes.reserve(qsizetype(glyphs.size()));
        positions.reserve(qsizetype(glyphs.size()));
        // Each glyph sits at the leftmost slot of the characters of its cluster; several glyphs
        // of one cluster follow each other by their own advances.
        std::vector<std::uint32_t> clusters;
        for (const auto &g : glyphs)
            clusters.push_back(g.cluster);
        // A cluster covers the characters from its own start up to the next cluster's start (or
        // the run's end): with starts {0, 2, 3} in four characters, cluster 0 covers 0-1. Its
        // glyphs are placed from the leftmost slot of those characters.
        std::vector<std::uint32_t> sorted = clusters;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        std::uint32_t previousCluster = UINT32_MAX;
        double within = 0;
        for (std::size_t g = 0; g < glyphs.size(); ++g) {
            const std::uint32_t cl = glyphs[g].cluster;
            if (cl != previousCluster) {
                within = 0;
                previousCluster = cl;
            }
            auto it = std::upper_bound(sorted.begin(), sorted.end(), cl);
            const int end = it == sorted.end() ? int(run.size()) : int(*it);
            int left = slot[std::size_t(a + int(cl))];
            for (int j = int(cl) + 1; j < end; ++j)
                left = std::min(left, slot[std::size_t(a + j)]);
            indexes.append(glyphs[g].glifo);
            // The glyph offset is added to the slot. The y offset is negated because font units
            // point up, and it stays relative to the baseline passed to drawGlyphRun.
            positions.append(QPointF(left + within + glyphs[g].deslocX * unit, -glyphs[g].deslocY * unit));
            within += glyphs[g].avanco * unit;
        }
        QGlyphRun glyphRun;
        glyphRun.setRawFont(face.fonteCrua(size));
        glyphRun.setGlyphIndexes(indexes);
        glyphRun.setPositions(positions);
        const QColor color = style.Color != clNone ? frxColor(style.Color) : fontColor;
        Canvas->setPen(color);
        Canvas->drawGlyphRun(QPointF(0, runBaseline), glyphRun);
        // A style without a file of its own is emboldened by a second pass one pixel over.
        const bool wantsBold = (FFont.Style & fsBold) || (style.Flags & TfrxCharStyle::Bold);
        // The second pass draws one pixel to the right, only when the face has no real bold
        // design.
        if (wantsBold && !face.negritoReal())
            Canvas->drawGlyphRun(QPointF(1, runBaseline), glyphRun);

        const bool underline = (FFont.Style & fsUnderline) || (style.Flags & TfrxCharStyle::Underline);
        const bool strike = (FFont.Style & fsStrikeOut) || (style.Flags & TfrxCharStyle::StrikeOut);
        if (underline || strike) {
            // The rule spans from the leftmost slot to the furthest right edge of the run's
            // characters; a line without styles takes the whole width passed in instead.
            int runLeft = INT32_MAX, runRight = INT32_MIN;
            for (int j = a; j < b; ++j) {
                runLeft = std::min(runLeft, slot[std::size_t(j)]);
                runRight = std::max(runRight, slot[std::size_t(j)] + advances[std::size_t(j)]);
            }
            if (line.Styles.empty()) { // the whole line: exactly its device width
                runLeft = x;
                runRight = x + width;
            }
            const fontes::MetricasContorno &m = face.metricas();
            // Position and thickness are thousandths of the em, measured up from the baseline, so
            // a negative position lies below it. The rule is at least one pixel thick and reaches
            // down from its top.
            auto rule = [&](int position, int thickness) {
                const int h = std::max(1, nint(thickness * size / 1000.0));
                const int top = runBaseline - nint(position * size / 1000.0);
                Canvas->fillRect(QRect(runLeft, top, runRight - runLeft, h), color);
            };
            if (underline)
                rule(m.posicaoSublinhado, m.espessuraSublinhado);
            if (strike)
                rule(m.posicaoTachado + m.espessuraTachado, m.espessuraTachado);
        }
        a = b;
    }
}
