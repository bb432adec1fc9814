/*
 * Implements the placement rules as arithmetic over plain inputs, so each can be checked with
 * numbers alone. computeShiftLists finds, once per band, which objects each object (or the band's
 * guide) pushes down. applyShifts then walks those lists with the measured growth to give every
 * object its new top. splitPage gives each remaining piece of a split band its share of one page,
 * asking the caller's measure callback for the part of a cut piece. restOfCut says where and how
 * tall that piece's remainder starts on the next page.
 */
#include "engine/band_engine_layout.h"

#include <algorithm>
#include <numeric>

namespace frx {

double freeSpace(const SpaceInput &in)
{
    if (in.endlessHeight)
        return 1000000;
    // A remembered footer height of zero counts as unset, so the live footer height is used
    // instead.
    const double footer = in.rememberedFooterHeight != 0 ? in.rememberedFooterHeight : in.footerHeight;
    return in.pageHeight - footer - in.curY;
}

bool doesNotFit(double space, double height)
{
    // Example: space 10 and height 10.00000005 gives 10 < 9.99999995, which is false, so the band
    // fits.
    return space < height - kFitTolerance;
}

Placement decidePlacement(const PlacementInput &in)
{
    // These bands are never moved or split; they always go at CurY.
    if (!in.visible || in.multiColumnDataBand || in.overlay || in.carrier)
        return Placement::Here;
    if (!doesNotFit(in.freeSpace, in.height))
        return Placement::Here;
    // A band taller than the whole area below the headers is split even without allowSplit, since
    // a new page would not hold it either. Example: 600 against 500 gives Split.
    if ((in.allowSplit && !in.keeping) || in.height > in.pageHeightBelowHeaders + kFitTolerance)
        return Placement::Split;
    return Placement::NewPage;
}

bool breaksBefore(const BreakBeforeInput &in)
{
    if (!in.startNewPage || !in.visible || in.fromOpenPage)
        return false;
    return !in.dataBandOrGroupHeader || in.recordCounter != 1;
}

bool keepAbandoned(double curY, double keepStartY, double keepingBandHeight,
                   double pageHeightBelowFooters)
{
    // Example: CurY 700, keep start 400, band 250 and 500 below the footers gives 550 > 500, so
    // the keep is given up.
    return curY - keepStartY + keepingBandHeight > pageHeightBelowFooters + kFitTolerance;
}

HeaderItemOutput headerItemOutput(const HeaderItemInput &in, bool printChildIfInvisible)
{
    if (in.kind == HeaderItemKind::Empty || in.isBreakingBand)
        return HeaderItemOutput::Skip;
    // This check comes before the keep and NoHeaders rules, so a first-page header left off is
    // decided here alone.
    if (in.kind == HeaderItemKind::PageHeader && in.firstPage && !in.printOnFirstPage)
        return printChildIfInvisible ? HeaderItemOutput::ChildOnly : HeaderItemOutput::Skip;
    if (((in.kind == HeaderItemKind::Header && in.headerKeep) || in.addedDuringKeep) && !in.footerKeep)
        return HeaderItemOutput::Skip;
    if (in.noHeaders && (in.kind == HeaderItemKind::Header || in.kind == HeaderItemKind::GroupHeader))
        return HeaderItemOutput::Skip;
    if (in.kind == HeaderItemKind::Header && in.isInterruptedBand)
        return HeaderItemOutput::Skip;
    return HeaderItemOutput::Print;
}

namespace {

bool overlap(double a0, double a1, double b0, double b1)
{
    // Edges that only touch, or overlap by less than the tolerance, do not count as overlapping.
    return a0 < b1 - kOverlapTolerance && b0 < a1 - kOverlapTolerance;
}

bool overlapVertically(const ShiftRect &a, const ShiftRect &b)
{
    return overlap(a.top, a.bottom(), b.top, b.bottom());
}

bool overlapHorizontally(double a0, double a1, double b0, double b1)
{
    return overlap(a0, a1, b0, b1);
}

}  // namespace

ShiftLists computeShiftLists(const ShiftRect &band, const std::vector<ShiftRect> &objects)
{
    const int n = int(objects.size());
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return objects[a].top < objects[b].top; });

    // Position 0 is the guide above the band; the others are the objects in order of Top.
    std::vector<ShiftRect> rects;
    rects.reserve(n + 1);
    // The guide lies above every object, so any object with nothing between it and the band's top
    // gets the band as its parent.
    rects.push_back({band.left, band.top - 2, band.width, 1});
    for (int i : order)
        rects.push_back(objects[i]);

    ShiftLists result;
    result.children.resize(n);
    for (int a = 0; a <= n; ++a) {
        const ShiftRect &ra = rects[a];
        for (int b = a + 1; b <= n; ++b) {
            const ShiftRect &rb = rects[b];
            // Only pairs where ra lies wholly above rb become parent and child.
            if (overlapVertically(ra, rb) || !(ra.top < rb.top))
                continue;
            if (!overlapHorizontally(ra.left, ra.right(), rb.left, rb.right()))
                continue;
            const double spanLeft = std::max(ra.left, rb.left);
            const double spanRight = std::min(ra.right(), rb.right());
            bool blocked = false;
            // An object lying between the two in Top order, clear of both vertically and inside
            // their shared horizontal span, takes the parent role itself, so this pair is dropped.
            for (int c = a + 1; c < b && !blocked; ++c) {
                const ShiftRect &rc = rects[c];
                blocked = !overlapVertically(rc, ra) && !overlapVertically(rc, rb)
                          && overlapHorizontally(rc.left, rc.right(), spanLeft, spanRight);
            }
            if (blocked)
                continue;
            // Sorted positions are one past the object indices because position 0 is the guide.
            auto &list = a == 0 ? result.bandChildren : result.children[order[a - 1]];
            list.push_back(order[b - 1]);
        }
    }
    return result;
}

std::vector<double> applyShifts(const ShiftLists &lists, const std::vector<ShiftObject> &objects)
{
    const int n = int(objects.size());
    // Parents of every object; the band itself is parent -1.
    std::vector<std::vector<int>> parents(n);
    for (int c : lists.bandChildren)
        parents[c].push_back(-1);
    for (int p = 0; p < n; ++p)
        for (int c : lists.children[p])
            parents[c].push_back(p);

    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return objects[a].top < objects[b].top; });

    std::vector<double> moved(n, 0), passOn(n, 0);
    std::vector<double> tops(n);
    for (int i = 0; i < n; ++i)
        tops[i] = objects[i].top;
    // Parents have a strictly smaller Top, so walking in Top order settles every parent before its
    // children.
    for (int c : order) {
        const ShiftObject &o = objects[c];
        double move = 0, pass = 0;
        for (int p : parents[c]) {
            const double fromParent = p < 0 ? 0 : passOn[p];
            switch (o.mode) {
            case ShiftModeKind::Always:
                move = std::max(move, fromParent);
                break;
            case ShiftModeKind::DontShift:
                pass = std::max(pass, fromParent);
                break;
            // Only a real parent's shifted bottom counts here; the band guide never pushes such an
            // object.
            case ShiftModeKind::WhenOverlapped:
                if (p >= 0) {
                    const double parentBottom = tops[p] + objects[p].height;
                    if (o.top < parentBottom - kOverlapTolerance)
                        move = std::max(move, parentBottom - o.top);
                }
                break;
            }
        }
        if (o.mode != ShiftModeKind::DontShift)
            pass = move;
        moved[c] = move;
        tops[c] = o.top + move;
        // Example: a parent grown by 20 moves an Always child 20, and the child then passes on 20
        // plus its own growth.
        passOn[c] = pass + o.growth;
    }
    return tops;
}

SplitPage splitPage(double space, bool freshPage, const std::vector<SplitPiece> &pieces,
                    const SplitMeasure &measure)
{
    const std::size_t n = pieces.size();
    SplitPage out;
    out.share.assign(n, SplitShare::Rest);
    out.height.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        out.height[i] = pieces[i].height;
    // The room for a piece is measured from its own top; a result of 0 means no line fits and the
    // piece waits.
    auto cut = [&](std::size_t i, bool atLeastOne) {
        const double part = measure(i, space - pieces[i].top, atLeastOne);
        if (part <= 0)
            return false;
        out.share[i] = SplitShare::Cut;
        out.height[i] = part;
        return true;
    };

    bool placed = false;
    for (std::size_t i = 0; i < n; ++i) {
        const SplitPiece &p = pieces[i];
        if (p.top + p.height <= space + kFitTolerance) {
            out.share[i] = SplitShare::Whole;
            placed = true;
        } else if (p.splittable && p.top < space && cut(i, false)) {
            placed = true;
        }
    }
    // Nothing fitted on a page holding nothing else of the band: the topmost piece is forced on
    // only when space or its top is under one unit.
    if (!placed && freshPage && n > 0) {
        std::size_t topmost = 0;
        for (std::size_t i = 1; i < n; ++i)
            if (pieces[i].top < pieces[topmost].top)
                topmost = i;
        if (std::min(space, pieces[topmost].top) < 1) {
            if (!(pieces[topmost].splittable && cut(topmost, true)))
                out.share[topmost] = SplitShare::Whole;
            placed = true;
        }
    }

    out.used = std::max(0.0, space);
    if (!placed)
        return out;
    double height = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (out.share[i] == SplitShare::Rest)
            continue;
        // Example: cut piece with top 20 and part 60 on space 100 is extended to 80, so
        // side-by-side cuts end level and bandHeight becomes 100.
        if (out.share[i] == SplitShare::Cut)
            out.height[i] = std::max(out.height[i], space - pieces[i].top);
        height = std::max(height, pieces[i].top + out.height[i]);
    }
    out.bandHeight = height;
    out.used = std::max(space, height);
    return out;
}

CutRest restOfCut(double used, double top, double boxHeight, double partHeight, double restContentHeight)
{
    CutRest rest;
    rest.top = used;
    // Example: used 100, top 20, box 200, part 80, rest content 90 gives height 120 and growth 0.
    rest.height = std::max(restContentHeight, boxHeight - partHeight);
    rest.growth = used + rest.height - (top + boxHeight);
    return rest;
}

}  // namespace frx

