// The placement rules of the band engine on plain numbers and band descriptions.
#include "engine/band_engine_layout.h"
#include "engine/band_engine_structure.h"

#include <QStringList>
#include <gtest/gtest.h>

#include "listing_geometry.h"

using namespace frx;

namespace {

// Builds one "resourceKey bandName" string per structure error, in the order linkBands reported
// them, so a failed expectation prints readable text and StructureErrors can compare whole lists.
QStringList errorTexts(const PageStructure &s)
{
    QStringList out;
    for (const auto &e : s.errors)
        out << QString::fromLatin1(e.resourceKey) + QLatin1Char(' ') + e.bandName;
    return out;
}

}  // namespace

TEST(BandSortKey, TwoDecimalsRightAligned)
{
    // The key rounds to two decimals and pads to nine characters: 132.28355 becomes 132.28, while
    // 241.88992 rounds up to 241.89, so bands are compared at this precision rather than by their
    // raw tops.
    EXPECT_EQ(bandSortKey(132.28355), QStringLiteral("   132.28"));
    EXPECT_EQ(bandSortKey(241.88992), QStringLiteral("   241.89"));
    EXPECT_EQ(bandSortKey(0), QStringLiteral("     0.00"));
    // Text order: ten thousand and more still sorts after smaller values of nine characters.
    EXPECT_LT(bandSortKey(999.99), bandSortKey(10000.0));
}

// The template of the inconsistency report, in its stored order.
TEST(LinkBands, ListingTemplate)
{
    // Each slot is kind, top, a flag that is true here exactly for the data bands, and name; the
    // expectations below refer to bands by their position in this list, not by their top.
    const std::vector<BandSlot> bands = {
        {bnReportTitle, 18.89765, false, "ReportTitle1"},
        {bnMasterData, 241.88992, true, "MasterData1"},
        {bnGroupHeader, 132.28355, false, "GroupHeader1"},
        {bnPageFooter, 453.5436, false, "PageFooter1"},
        {bnHeader, 309.92146, false, "Header1"},
        {bnMasterData, 370.39394, true, "MasterData2"},
    };
    const PageStructure s = linkBands(bands);
    EXPECT_TRUE(s.errors.empty()) << errorTexts(s).join('\n').toStdString();
    // Only the two MasterData bands, indices 1 and 5, become data bands, listed in top order.
    EXPECT_EQ(s.dataBands, (std::vector<int>{1, 5}));
    // GroupHeader1 at 132.28 is above MasterData1 at 241.89, so it is that band's group; Header1
    // at 309.92 lies between MasterData1 and MasterData2, so it becomes MasterData2's header.
    EXPECT_EQ(s.bands[1].group, 2);
    EXPECT_EQ(s.bands[1].header, -1);
    EXPECT_EQ(s.bands[2].groupList, (std::vector<int>{2}));
    EXPECT_EQ(s.bands[5].header, 4);
    EXPECT_EQ(s.bands[5].group, -1);
    // The title (index 0) and the page footer (index 3) are left out, and the rest follow their
    // tops: 132.28, 241.89, 309.92, 370.39.
    EXPECT_EQ(s.designOrder, (std::vector<int>{2, 1, 4, 5}));
}

TEST(LinkBands, NestedGroupsFootersAndDetails)
{
    // Sorted by top the order is GH1, GH2, H1, MD, DD1, SD, DD2, F1, GF2, GF1; the footers pair
    // from the inside out, so GF2 at 300 takes the inner header and GF1 at 400 the outer one.
    const std::vector<BandSlot> bands = {
        {bnGroupFooter, 400, false, "GF1"},      // 0: pairs with the outer header
        {bnGroupHeader, 100, false, "GH1"},      // 1
        {bnGroupHeader, 120, false, "GH2"},      // 2
        {bnHeader, 140, false, "H1"},            // 3
        {bnMasterData, 160, true, "MD"},         // 4
        {bnDetailData, 180, true, "DD1"},        // 5
        {bnSubdetailData, 200, true, "SD"},      // 6
        {bnDetailData, 220, true, "DD2"},        // 7
        {bnFooter, 240, false, "F1"},            // 8: right below DD2, so it is DD2's footer
        {bnGroupFooter, 300, false, "GF2"},      // 9: pairs with the inner header
    };
    const PageStructure s = linkBands(bands);
    EXPECT_TRUE(s.errors.empty()) << errorTexts(s).join('\n').toStdString();
    // The data band points at the outermost header, 1, which holds the whole chain {1, 2} from
    // outer to inner.
    EXPECT_EQ(s.bands[4].group, 1);
    EXPECT_EQ(s.bands[1].groupList, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.bands[2].groupFooter, 9);
    EXPECT_EQ(s.bands[1].groupFooter, 0);
    EXPECT_EQ(s.bands[4].header, 3);
    // Both DetailData bands hang under the master; the SubdetailData band hangs under DD1, the
    // nearest detail above it.
    EXPECT_EQ(s.bands[4].details, (std::vector<int>{5, 7}));
    EXPECT_EQ(s.bands[5].details, (std::vector<int>{6}));
    EXPECT_EQ(s.bands[7].footer, 8);
    EXPECT_EQ(s.dataBands, (std::vector<int>{4}));
}

TEST(LinkBands, StructureErrors)
{
    struct Case {
        const char *what;
        std::vector<BandSlot> bands;
        QStringList errors;
    };
    // In the third case the footer is expected under enUnconnHeader too, the same key as the
    // header, not a footer key.
    const std::vector<Case> cases = {
        {"header not directly above its data band",
         {{bnHeader, 10, false, "Header1"}, {bnGroupFooter, 20, false, "GF"},
          {bnMasterData, 30, true, "MD"}},
         {"enUnconnGFooter GF", "enUnconnHeader Header1"}},
        {"header below every data band",
         {{bnMasterData, 10, true, "MD"}, {bnHeader, 30, false, "Header1"}},
         {"enUnconnHeader Header1"}},
        {"a header and a footer standing between two data bands",
         {{bnMasterData, 10, true, "MD"}, {bnHeader, 20, false, "H"},
          {bnFooter, 30, false, "F"}, {bnMasterData, 40, true, "MD2"}},
         {"enUnconnHeader F", "enUnconnHeader H"}},
        {"group header without a data band",
         {{bnMasterData, 10, true, "MD"}, {bnGroupHeader, 30, false, "GH"}},
         {"enUnconnGroup GH"}},
        {"group footer above every group header",
         {{bnGroupFooter, 5, false, "GF"}, {bnGroupHeader, 10, false, "GH"},
          {bnMasterData, 20, true, "MD"}},
         {"enUnconnGFooter GF"}},
        {"detail band without a master",
         {{bnDetailData, 10, true, "DD"}, {bnMasterData, 20, true, "MD"}},
         {"enBandPos DD"}},
        {"detail skipping a level",
         {{bnMasterData, 10, true, "MD"}, {bnSubdetailData, 20, true, "SD"}},
         {"enBandPos SD"}},
    };
    for (const Case &c : cases) {
        // Both lists are sorted so only which errors appear matters, not the order linkBands finds
        // them in; joining with " | " makes a mismatch print both lists whole.
        QStringList got = errorTexts(linkBands(c.bands));
        got.sort();
        QStringList want = c.errors;
        want.sort();
        EXPECT_EQ(got.join(" | ").toStdString(), want.join(" | ").toStdString()) << c.what;
    }
}

TEST(LinkBands, SameTopToTwoDecimalsKeepsTheFirstInObjectOrder)
{
    // 99.996 rounds to 100.00, the same key as 100.004, so the later band in object order is
    // dropped; 100.006 rounds to 100.01 and stays.
    const std::vector<BandSlot> bands = {
        {bnMasterData, 100.004, true, "MDa"},
        {bnMasterData, 99.996, true, "MDb"},  // also "   100.00": left out, no error
        {bnMasterData, 100.006, true, "MDc"},  // "   100.01": kept
    };
    const PageStructure s = linkBands(bands);
    EXPECT_TRUE(s.errors.empty());
    EXPECT_EQ(s.dataBands, (std::vector<int>{0, 2}));
    // dropped is indexed like the input, so it can be checked against the original objects.
    EXPECT_EQ(s.dropped, (std::vector<bool>{false, true, false}));
}

TEST(FreeSpace, FootersAndRememberedHeight)
{
    struct Case {
        SpaceInput in;
        double want;
    };
    // The first two cases read as FooterTop minus curY: 141.06308 below the top leaves 667.75634.
    // With the last flag set the space becomes 1000000 even at curY 5000.
    const std::vector<Case> cases = {
        {{listing::PrintableHeight, listing::FooterHeight, 0, 0, false}, listing::FooterTop},
        {{listing::PrintableHeight, listing::FooterHeight, 0, 141.06308, false}, 667.75634},
        {{listing::PrintableHeight, listing::FooterHeight, 30, 100, false}, 701.4966},  // remembered height wins
        {{listing::PrintableHeight, listing::FooterHeight, 0, 5000, true}, 1000000},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(freeSpace(c.in), c.want, 1e-9) << c.in.curY;
}

TEST(Placement, ExactFitStaysSlightlyTallerMoves)
{
    const double page = listing::PrintableHeight - listing::FooterHeight;
    // CurY after the title, the group heading and 14 rows, summed as the engine sums them.
    double curY = listing::TitleHeight + listing::HeadingHeight;
    for (int i = 0; i < 14; ++i)
        curY += listing::RowHeight;
    const double space = freeSpace({listing::PrintableHeight, listing::FooterHeight, 0, curY, false});

    struct Case {
        double height;
        bool allowSplit;
        bool keeping;
        Placement want;
    };
    // An exact fit stays, while a ten-thousandth more moves the band, so the comparison allows no
    // tolerance.
    const std::vector<Case> cases = {
        {space, false, false, Placement::Here},
        {space + 0.0001, false, false, Placement::NewPage},
        {listing::RowHeight, false, false, Placement::NewPage},  // a 15th row does not fit ...
        {space + 0.0001, true, false, Placement::Split},
        {space + 0.0001, true, true, Placement::NewPage},  // a keep moves instead of splitting
        {page + 1, false, true, Placement::Split},          // taller than a page: always split
    };
    for (const Case &c : cases) {
        PlacementInput in;
        in.height = c.height;
        // The free space and the page height stay fixed for every case; only height and the two
        // flags change.
        in.freeSpace = space;
        in.allowSplit = c.allowSplit;
        in.keeping = c.keeping;
        // The "taller than a page" rule compares against this height, and it overrides both
        // keeping and a refused split.
        in.pageHeightBelowHeaders = page;
        EXPECT_EQ(decidePlacement(in), c.want) << c.height;
    }
    // ... because only 21.88 pixels are left.
    EXPECT_NEAR(space, 21.88188, 1e-6);

    // An invisible band takes no room, so even a height of 1000 is placed here.
    PlacementInput invisible;
    invisible.visible = false;
    invisible.height = 1000;
    EXPECT_EQ(decidePlacement(invisible), Placement::Here);
}

TEST(BreaksBefore, FirstRecordNeverBreaks)
{
    struct Case {
        BreakBeforeInput in;
        bool want;
    };
    // With the first flag false the band never breaks, even at record 5; for data bands the
    // counter decides, so record 1 stays and record 2 breaks, while non-data bands pass 0 and
    // ignore it.
    const std::vector<Case> cases = {
        {{true, true, false, true, 1}, false},   // data band, first record
        {{true, true, false, true, 2}, true},
        {{true, true, false, false, 0}, true},   // a title with StartNewPage
        {{true, false, false, false, 0}, false}, // invisible
        {{true, true, true, false, 0}, false},   // printed by OpenPage itself
        {{false, true, false, true, 5}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(breaksBefore(c.in), c.want) << c.in.recordCounter;
}

TEST(Keep, AbandonedWhenItCannotFitOnAnEmptyPage)
{
    // 762.68553, exactly a page, is still kept, so only a keep strictly taller than that is
    // abandoned.
    EXPECT_FALSE(keepAbandoned(700, 400, 100, listing::FooterTop));
    EXPECT_TRUE(keepAbandoned(800, 0, listing::RowHeight, listing::FooterTop));
    EXPECT_FALSE(keepAbandoned(762.68553, 0, listing::RowHeight, listing::FooterTop));  // exactly a page
}

TEST(HeaderItems, ReprintRules)
{
    struct Case {
        const char *what;
        HeaderItemInput in;
        bool childIfInvisible;
        HeaderItemOutput want;
    };
    // Each case starts from a default input with only the kind set, so the flag under test is the
    // only difference.
    auto item = [](HeaderItemKind kind) {
        HeaderItemInput in;
        in.kind = kind;
        return in;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", item(HeaderItemKind::Empty), false, HeaderItemOutput::Skip});
    cases.push_back({"page header", item(HeaderItemKind::PageHeader), false, HeaderItemOutput::Print});
    {
        auto in = item(HeaderItemKind::PageHeader);
        in.firstPage = true;
        in.printOnFirstPage = false;
        cases.push_back({"page header off the first page", in, false, HeaderItemOutput::Skip});
        // The same skipped page header gives ChildOnly when the second argument asks for a child
        // of an invisible band.
        cases.push_back({"its child still shown", in, true, HeaderItemOutput::ChildOnly});
    }
    {
        auto in = item(HeaderItemKind::GroupHeader);
        in.isBreakingBand = true;
        cases.push_back({"the breaking band", in, false, HeaderItemOutput::Skip});
    }
    {
        auto in = item(HeaderItemKind::Header);
        in.headerKeep = true;
        cases.push_back({"header during a header keep", in, false, HeaderItemOutput::Skip});
        // footerKeep is added on top of headerKeep, and that alone turns Skip into Print.
        in.footerKeep = true;
        cases.push_back({"... unless the footer is kept", in, false, HeaderItemOutput::Print});
    }
    {
        auto in = item(HeaderItemKind::GroupHeader);
        in.addedDuringKeep = true;
        cases.push_back({"added during a keep", in, false, HeaderItemOutput::Skip});
    }
    {
        auto in = item(HeaderItemKind::GroupHeader);
        in.noHeaders = true;
        cases.push_back({"no headers", in, false, HeaderItemOutput::Skip});
    }
    {
        auto in = item(HeaderItemKind::Header);
        in.isInterruptedBand = true;
        cases.push_back({"the interrupted header", in, false, HeaderItemOutput::Skip});
        // The interrupted flag skips a plain Header but not a GroupHeader, which is printed again.
        in.kind = HeaderItemKind::GroupHeader;
        cases.push_back({"an interrupted group header", in, false, HeaderItemOutput::Print});
    }
    for (const Case &c : cases)
        EXPECT_EQ(headerItemOutput(c.in, c.childIfInvisible), c.want) << c.what;
}

// Two memos side by side in the top row, a wide memo under both, a line below the left one
// only, and a memo to the right that does not overlap the others horizontally.
TEST(ShiftLists, ChildrenFollowTheNearestObjectAbove)
{
    const ShiftRect band{0, 100, 1000, 200};
    const std::vector<ShiftRect> objects = {
        {0, 110, 100, 20},    // 0 top left
        {200, 110, 100, 20},  // 1 top right
        {0, 140, 400, 20},    // 2 wide, under 0 and 1
        {50, 170, 0, 30},     // 3 vertical line under 2 (and under 0, but 2 is between)
        {600, 150, 50, 20},   // 4 alone on the right: a child of the band
    };
    const ShiftLists lists = computeShiftLists(band, objects);
    EXPECT_EQ(lists.bandChildren, (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(lists.children[0], (std::vector<int>{2}));
    EXPECT_EQ(lists.children[1], (std::vector<int>{2}));
    EXPECT_EQ(lists.children[2], (std::vector<int>{3}));
    EXPECT_TRUE(lists.children[3].empty());

    struct Case {
        const char *what;
        double grow0, grow1;
        ShiftModeKind modeOf2;
        std::vector<double> tops;
    };
    // Left grows 10: object 0 ends at 140, so 2 moves 140 to 150 and 3 moves 170 to 180.
    // WhenOverlapped with 25: 0 ends at 155, past 2's top at 140, so 2 moves to 155 and 3 by the
    // same 15 to 185; with 5, 0 ends at 135 and nothing moves.
    const std::vector<Case> cases = {
        {"left grows", 10, 0, ShiftModeKind::Always, {110, 110, 150, 180, 150}},
        {"both grow: the larger push", 10, 25, ShiftModeKind::Always, {110, 110, 165, 195, 150}},
        {"wide memo does not shift, passes the push", 10, 0, ShiftModeKind::DontShift,
         {110, 110, 140, 180, 150}},
        {"overlapped: moves to the bottom of the grown memo", 25, 0,
         ShiftModeKind::WhenOverlapped, {110, 110, 155, 185, 150}},
        {"not overlapped: stays", 5, 0, ShiftModeKind::WhenOverlapped, {110, 110, 140, 170, 150}},
    };
    for (const Case &c : cases) {
        std::vector<ShiftObject> objs;
        for (const ShiftRect &r : objects)
            objs.push_back({r.top, r.height, 0, ShiftModeKind::Always});
        // Growth and height are raised together: growth sets the push, and the grown height sets
        // the bottom that WhenOverlapped compares with.
        objs[0].growth = c.grow0;
        objs[0].height += c.grow0;
        objs[1].growth = c.grow1;
        objs[1].height += c.grow1;
        objs[2].mode = c.modeOf2;
        const std::vector<double> tops = applyShifts(lists, objs);
        ASSERT_EQ(tops.size(), c.tops.size());
        for (size_t i = 0; i < tops.size(); ++i)
            EXPECT_NEAR(tops[i], c.tops[i], 1e-9) << c.what << " object " << i;
    }
}

// ---------------------------------------------------------------------------------------------
// Splitting a band over pages. A splittable piece here is text of equal lines: the part that
// fits into a room is its whole lines that fit (with atLeastOne, one line at least).

namespace {

struct SplitCase {
    const char *why;
    double space;
    bool freshPage;
    std::vector<SplitPiece> pieces;
    std::vector<double> lineHeight;  // per piece; 0 for pieces that do not split
    std::vector<SplitShare> share;
    std::vector<double> height;
    double bandHeight;
    double used;
    std::vector<int> asked;  // the pieces measured, in order
};

}  // namespace

TEST(SplitPage, WhatGoesOnThePage)
{
    using S = SplitShare;
    // Each case is why, space, freshPage, pieces (top, height, splittable), line heights, then the
    // expected shares, heights, bandHeight, used and measured pieces.
    const SplitCase cases[] = {
        {"a view that fits goes whole; the page's room is used up to its end", 100, false,
         {{0, 50, false}}, {0}, {S::Whole}, {50}, 50, 100, {}},
        {"a memo crossing the page's end is cut after its last whole line (4 x 20 in 90) and its "
         "part reaches down to the cut",
         100, false, {{10, 200, true}}, {20}, {S::Cut}, {90}, 100, 100, {0}},
        {"a view too tall that cannot split waits; one beside it that fits goes", 100, false,
         {{0, 5, false}, {10, 200, false}}, {0, 0}, {S::Whole, S::Rest}, {5, 200}, 5, 100, {}},
        {"a memo starting below the page's end waits and is not even measured", 100, false,
         {{120, 50, true}}, {20}, {S::Rest}, {50}, 0, 100, {}},
        {"no whole line fits into the 10 pixels left: the memo waits", 100, false,
         {{90, 50, true}}, {20}, {S::Rest}, {50}, 0, 100, {0}},
        {"nothing fits on a page that holds nothing else of the band: the topmost memo goes "
         "anyway with one line, or the band would move from page to page forever",
         10, true, {{0, 50, true}}, {20}, {S::Cut}, {20}, 20, 20, {0, 0}},
        {"the same with a view that cannot split: it goes whole and overflows", 10, true,
         {{0, 50, false}}, {0}, {S::Whole}, {50}, 50, 50, {}},
        {"on a fresh page with 5 pixels above the topmost view there is room to gain by lifting "
         "it: nothing is forced",
         10, true, {{5, 50, false}}, {0}, {S::Rest}, {50}, 0, 10, {}},
        {"a page already full (space negative) takes no room, so nothing moves down", -5, false,
         {{0, 10, false}}, {0}, {S::Rest}, {10}, 0, 0, {}},
        {"two memos cut side by side end level at the cut (40 and 45 reach down to 50)", 50, false,
         {{0, 100, true}, {0, 100, true}}, {20, 15}, {S::Cut, S::Cut}, {50, 50}, 50, 50, {0, 1}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<int> asked;
        // Gives the whole lines that fit in room, capped at the piece's height, or one line if
        // atLeastOne asks for it; the 1e-9 keeps an exact multiple such as 80 in 80 from losing a
        // line to rounding.
        const SplitMeasure measure = [&](std::size_t i, double room, bool atLeastOne) {
            asked.push_back(int(i));
            const double line = c.lineHeight[i];
            const int lines = int((room + 1e-9) / line);
            if (lines >= 1)
                return std::min(lines * line, c.pieces[i].height);
            return atLeastOne ? line : 0.0;
        };
        // In the forced case asked is {0, 0}: the memo is measured twice, and the 20 returned for
        // 10 pixels can only come from a call with atLeastOne.
        const SplitPage page = splitPage(c.space, c.freshPage, c.pieces, measure);
        EXPECT_EQ(page.share, c.share);
        // A cut memo's height is the room down to the cut, not its measured lines: the memo at 10
        // fits 80 pixels of lines but gets 90.
        EXPECT_EQ(page.height, c.height);
        EXPECT_DOUBLE_EQ(page.bandHeight, c.bandHeight);
        EXPECT_DOUBLE_EQ(page.used, c.used);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(SplitPage, RestOfACutView)
{
    struct Case {
        const char *why;
        double used, top, box, part, restContent;
        double restHeight, growth;
    };
    // Every case fits height = max(restContent, top + box − used) and growth = height − (top + box
    // − used): in the first, 10 + 150 − 100 = 60 against 120 gives height 120 and growth 60; in
    // the last, 40 against 60 gives growth 20.
    const Case cases[] = {
        {"the rest needs more than the box left below the cut: the box grows by the difference, "
         "which pushes the views below it",
         100, 10, 150, 90, 120, 120, 60},
        {"a box taller than its text keeps the box below the cut (300 − 100), not just the 20 "
         "pixels of text, so the views below keep their distance",
         100, 0, 300, 100, 20, 200, 0},
        {"text that ends exactly with the box leaves the views below where they were", 100, 0, 200,
         100, 100, 100, 0},
        {"the part stopped short of the page's end (used 120, part 90 from 10): the rest starts at "
         "the used room and the box grows by the gap",
         120, 10, 150, 90, 60, 60, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const CutRest r = restOfCut(c.used, c.top, c.box, c.part, c.restContent);
        // The rest always starts at the room used on the page, whatever the part's own end.
        EXPECT_DOUBLE_EQ(r.top, c.used);
        EXPECT_DOUBLE_EQ(r.height, c.restHeight);
        EXPECT_DOUBLE_EQ(r.growth, c.growth);
    }
}
