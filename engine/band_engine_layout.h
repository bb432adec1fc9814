#pragma once
// The decisions of band placement as plain functions: how much room is left on a page, whether
// a band goes on this page, moves to the next or is split, when a keep gives up, and how the
// objects of a band move down when an object above them grows. The engine calls these; they
// know nothing of pages or datasets, so each rule can be checked with a table of numbers.
#include <cstddef>
#include <functional>
#include <vector>

namespace frx {

// Overlap tests use this tolerance, so that bands and objects that only touch after a round
// trip through text do not count as overlapping.
constexpr double kOverlapTolerance = 0.0001;

// Heights are sums of design values with five decimals; a band whose height equals the space
// left must stay on the page even when the sums differ in the last bits.
constexpr double kFitTolerance = 1e-7;

struct SpaceInput {
    double pageHeight = 0;              // printable height of the page
    double footerHeight = 0;            // column footer + page footer, without their children
    double rememberedFooterHeight = 0;  // set at the end of the last page; replaces footerHeight
    double curY = 0;
    bool endlessHeight = false;
};

// Room left for bands between CurY and the footers.
double freeSpace(const SpaceInput &in);

// True when a band of `height` does not fit in `space`: a band exactly as high as the space
// left stays.
bool doesNotFit(double space, double height);

enum class Placement {
    Here,       // output at CurY on the current page
    NewPage,    // start a new column or page first, then output
    Split,      // output in parts over pages
};

struct PlacementInput {
    bool visible = true;
    bool multiColumnDataBand = false;
    bool overlay = false;
    bool carrier = false;
    bool allowSplit = false;
    bool keeping = false;
    double height = 0;
    double freeSpace = 0;
    double pageHeightBelowHeaders = 0;  // PageHeight − FooterHeight
};

Placement decidePlacement(const PlacementInput &in);

// Splitting a band over pages. What is left of the band is a list of pieces (its views that are
// still to be output), each with its box relative to the remaining content; a page receives the
// part of them that fits into `space` below CurY.
struct SplitPiece {
    double top = 0;
    double height = 0;
    bool splittable = false;  // can be cut between its lines (a stretching memo)
};

enum class SplitShare {
    Whole,  // goes on this page whole
    Cut,    // its part that fits goes on this page, the rest continues on the next
    Rest,   // waits for the next page
};

struct SplitPage {
    std::vector<SplitShare> share;  // per piece
    // Per piece: a cut piece's part, reaching down to the cut so that views cut side by side end
    // level; the box height for the others.
    std::vector<double> height;
    double bandHeight = 0;  // the band's part on this page; 0 when nothing goes on it
    // Room of this page the band takes: where the rest of each cut piece starts, and how far the
    // waiting pieces move up. A page already full (space negative) takes none.
    double used = 0;
};

// The height of a splittable piece's part that fits into `room` (with `atLeastOne`, its smallest
// part even when none fits), or 0 when no part fits. The engine measures with the view's
// SplitPart, which also makes the view that part; a piece is asked once, and once more with
// atLeastOne when it is the one forced onto a fresh page.
using SplitMeasure = std::function<double(std::size_t piece, double room, bool atLeastOne)>;

// A piece that fits whole goes on the page; a splittable one that starts above the page's end is
// cut when at least one of its lines fits. When nothing goes on a page that holds nothing else
// of the band yet (`freshPage`), another page would not do better: the topmost piece goes on it
// anyway (cut to one line at least), provided there is less than a pixel to gain by moving up.
SplitPage splitPage(double space, bool freshPage, const std::vector<SplitPiece> &pieces,
                    const SplitMeasure &measure);

// The rest of a cut piece on the next page, in the band's remaining content.
struct CutRest {
    double top = 0;     // where it starts: the room the page used
    double height = 0;  // what it still needs
    double growth = 0;  // how much lower its box now ends, which pushes the views below it
};

// The rest needs its remaining content, but never less than the box left below the cut: a box
// taller than its text keeps its height, so the views below it keep their distance.
CutRest restOfCut(double used, double top, double boxHeight, double partHeight,
                  double restContentHeight);

struct BreakBeforeInput {
    bool startNewPage = false;
    bool visible = true;
    bool fromOpenPage = false;
    bool dataBandOrGroupHeader = false;
    int recordCounter = 0;
};

// Whether a band's StartNewPage breaks the page before it; a data band or group header never
// breaks before its first record, or the first page of its run would be left empty.
bool breaksBefore(const BreakBeforeInput &in);

// A keep whose kept part plus the band being output would not fit on an empty page is given
// up, otherwise the engine would move it forever.
bool keepAbandoned(double curY, double keepStartY, double keepingBandHeight,
                   double pageHeightBelowFooters);

// Header list items reprinted at the top of a new page.
enum class HeaderItemKind { Empty, PageHeader, Header, GroupHeader, Other };

struct HeaderItemInput {
    HeaderItemKind kind = HeaderItemKind::Other;
    bool isBreakingBand = false;   // the band that forced this break
    bool isInterruptedBand = false;  // the band being output when the break happened
    bool firstPage = false;
    bool printOnFirstPage = true;  // page headers
    bool headerKeep = false;
    bool addedDuringKeep = false;
    bool footerKeep = false;
    bool noHeaders = false;
};

enum class HeaderItemOutput { Print, Skip, ChildOnly };

// `printChildIfInvisible` decides what a page header left off the first page still shows.
HeaderItemOutput headerItemOutput(const HeaderItemInput &in, bool printChildIfInvisible);

// Shift lists of one band. Rectangles are absolute; the band's own rectangle is given so that
// the guide above it can be placed.
enum class ShiftModeKind { DontShift, Always, WhenOverlapped };

struct ShiftRect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

struct ShiftLists {
    std::vector<int> bandChildren;               // the band's own shift list
    std::vector<std::vector<int>> children;      // per object
};

ShiftLists computeShiftLists(const ShiftRect &band, const std::vector<ShiftRect> &objects);

struct ShiftObject {
    double top = 0;        // before shifting
    double height = 0;     // after growing
    double growth = 0;     // what it grew by
    ShiftModeKind mode = ShiftModeKind::Always;
};

// New tops after the grown objects pushed the objects below them down. An object below two
// grown objects moves by the larger push, not by the sum of both.
std::vector<double> applyShifts(const ShiftLists &lists, const std::vector<ShiftObject> &objects);

}  // namespace frx
