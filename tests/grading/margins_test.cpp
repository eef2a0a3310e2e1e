/*
 * Tests the margin geometry and scanning helpers. Corner lines built from stored line ends are
 * intersected, four-corner areas are taken by the shoelace rule with halves rounded to even, and
 * green pixels are counted along rows or columns between the outer lines. L, Cross, WithOuter and
 * Blank build the inputs each test needs. Several cases expect StepFailure where a value leaves 16
 * bits or an area overflows.
 */
#include "grading/margins.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include "foundation/colour.h"
#include "foundation/run_status.h"
#include "foundation/work_picture.h"
#include "grading/grading_state.h"
#include "markup/markup_state.h"

namespace orv::grading {
namespace {

// Each coordinate is narrowed to int16_t, so callers must stay within its range; the 32767 used
// later is the largest value that fits.
LineEnds L(int x1, int y1, int x2, int y2) {
    return LineEnds{int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)};
}

// Turns a stored vertical and horizontal line into corner lines and intersects them, the same two
// steps the grading uses to find a frame corner.
PointD Cross(const LineEnds& vertical, const LineEnds& horizontal) {
    LineD v = VerticalCornerLine(vertical);
    LineD h = HorizontalCornerLine(horizontal);
    return IntersectLines(v, h);
}

TEST(Corners, UprightLinesCrossAtTheirCoordinates) {
    const PointD p = Cross(L(20, 1, 20, 400), L(1, 30, 500, 30));
    EXPECT_NEAR(p.x, 20, 0.01);
    EXPECT_NEAR(p.y, 30, 0.01);
}

// The three calls differ only in the first stored end (y of the vertical line, x of the horizontal
// one: 1, 0 and 2). Equal results show that stored value has no effect on the corner.
TEST(Corners, FirstEndIsTakenAtTwoWhateverIsStored) {
    const PointD a = Cross(L(20, 1, 25, 400), L(1, 30, 500, 40));
    const PointD b = Cross(L(20, 0, 25, 400), L(0, 30, 500, 40));
    const PointD c = Cross(L(20, 2, 25, 400), L(2, 30, 500, 40));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
}

// Distinct parallel lines give (0, 0), and coincident ones give the first line's first point. A
// zero-length first line is changed in place, since it is passed by non-const reference, and gets
// a second end of (5.01, 5.01).
TEST(Corners, ParallelAndCoincidentLines) {
    LineD a{0, 0, 10, 10}, b{0, 5, 10, 15};
    EXPECT_EQ(IntersectLines(a, b), (PointD{0, 0}));
    LineD c{1, 1, 10, 10}, d{3, 3, 20, 20};  // same slope and intercept: line 1's first point
    EXPECT_EQ(IntersectLines(c, d), (PointD{1, 1}));
    LineD e{5, 5, 5, 5}, f{0, 0, 7, 7};  // a point gets both nudges: slope 1 through (5, 5)
    IntersectLines(e, f);
    EXPECT_EQ(e.x2, 5.01);
    EXPECT_EQ(e.y2, 5.01);
}

// A 100 x 50 rectangle gives 5000. In the degenerate cases twice the area is 10001 or 10003;
// halving gives 5000.5 and 5001.5, which round to the even 5000 and 5002. Clockwise order gives
// the same positive area. A 100000 square (1e10) does not fit 32 bits and throws.
TEST(Areas, ShoelaceHalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(ShoelaceArea(Corners{{{10, 10}, {110, 10}, {110, 60}, {10, 60}}}), 5000);
    EXPECT_EQ(ShoelaceArea(Corners{{{0, 0}, {10001, 0}, {10001, 1}, {10001, 1}}}), 5000);  // S = 10001
    EXPECT_EQ(ShoelaceArea(Corners{{{0, 0}, {10003, 0}, {10003, 1}, {10003, 1}}}), 5002);  // S = 10003
    EXPECT_EQ(ShoelaceArea(Corners{{{10, 60}, {110, 60}, {110, 10}, {10, 10}}}), 5000);    // clockwise
    EXPECT_THROW(ShoelaceArea(Corners{{{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}}}), StepFailure);
}

// Vertical lines run from y 0 to 999 and horizontal ones from x 0 to 999, so they span any picture
// used here.
GradingState WithOuter(int lo, int ro, int to, int bo, int li, int ri, int ti, int bi) {
    GradingState g;
    g.AreaLines[markup::LO] = L(lo, 0, lo, 999);
    g.AreaLines[markup::RO] = L(ro, 0, ro, 999);
    g.AreaLines[markup::LI] = L(li, 0, li, 999);
    g.AreaLines[markup::RI] = L(ri, 0, ri, 999);
    g.AreaLines[markup::TO] = L(0, to, 999, to);
    g.AreaLines[markup::BO] = L(0, bo, 999, bo);
    g.AreaLines[markup::TI] = L(0, ti, 999, ti);
    g.AreaLines[markup::BI] = L(0, bi, 999, bi);
    return g;
}

// Outer area is 100 x 50, inner is 80 x 30. InnerFrameArea also stores the inner top-left corner
// (20, 20) in AreaCorners[0].
TEST(Areas, OuterRectangle) {
    GradingState g = WithOuter(10, 110, 10, 60, 20, 100, 20, 50);
    EXPECT_EQ(OuterFrameArea(g), 5000);
    EXPECT_EQ(InnerFrameArea(g), 80 * 30);
    EXPECT_EQ(g.AreaCorners[0], (std::array<int32_t, 2>{20, 20}));
}

WorkPicture Blank(int w, int h) {
    WorkPicture p;
    p.makeBlank(w, h, kBlack);
    return p;
}

// Green lies exactly on the outer lines, so each scanned row from 21 to 169 gives one hit: 170 -
// 20 - 1 = 149, which ScanHitCount keeps. LeftMarginArea is the width LI - LO = 20 times the
// height BO - TO = 150.
TEST(Scans, EveryRowBetweenTheOuterLinesCountsOnce) {
    WorkPicture pic = Blank(200, 200);
    pic.drawLine(20, 0, 20, 199, kGreen);
    pic.drawLine(179, 0, 179, 199, kGreen);
    pic.drawLine(0, 20, 199, 20, kGreen);
    pic.drawLine(0, 170, 199, 170, kGreen);
    GradingState g = WithOuter(20, 179, 20, 170, 40, 150, 50, 140);
    EXPECT_EQ(ScanLeftMargin(g, pic), 170 - 20 - 1);
    EXPECT_EQ(ScanRightMargin(g, pic), 170 - 20 - 1);
    EXPECT_EQ(ScanTopMargin(g, pic), 179 - 20 - 1);
    EXPECT_EQ(ScanBottomMargin(g, pic), 179 - 20 - 1);
    EXPECT_EQ(LeftMarginArea(g, pic), 20 * 150);
    EXPECT_EQ(g.ScanHitCount, 149);
}

// A green line one or two pixels wide gives one hit per row, and three or four pixels give two. A
// magenta line met before the green gives none. Each of the 39 rows (50 - 10 - 1) is checked.
TEST(Scans, LineWidthAndMagenta) {
    struct Case {
        int greenWidth;
        bool magentaFirst;
        int hitsPerRow;
    } cases[] = {{1, false, 1}, {2, false, 1}, {3, false, 2}, {4, false, 2}, {1, true, 0}};
    for (const Case& c : cases) {
        WorkPicture pic = Blank(100, 60);
        if (c.magentaFirst) pic.drawLine(5, 0, 5, 59, kMagenta);
        for (int i = 0; i < c.greenWidth; ++i) pic.drawLine(10 + i, 0, 10 + i, 59, kGreen);
        GradingState g = WithOuter(10, 90, 10, 50, 20, 80, 20, 40);
        EXPECT_EQ(ScanLeftMargin(g, pic), c.hitsPerRow * (50 - 10 - 1)) << c.greenWidth << c.magentaFirst;
    }
}

TEST(Scans, SingleRowsBesideTheInnerLinesAreScannedTwiceAndTheInnerRowsNot) {
    // Green only in the rows TI.Y1 and TI.Y1 + 3: the first is skipped, the second counted twice.
    WorkPicture pic = Blank(100, 60);
    pic.pset(10, 20, kGreen);
    pic.pset(10, 23, kGreen);
    GradingState g = WithOuter(10, 90, 10, 50, 20, 80, 20, 40);
    EXPECT_EQ(ScanLeftMargin(g, pic), 2);
}

// For width 801 half is 400.5, which rounds to 400, so green at 400 counts and at 401 does not.
// For 803, 401.5 rounds to 402.
TEST(Scans, HalfWidthRoundsToEven) {
    struct Case {
        int width;
        int greenAt;
        bool counted;
    } cases[] = {{801, 400, true}, {801, 401, false}, {803, 402, true}, {803, 403, false}};
    for (const Case& c : cases) {
        WorkPicture pic = Blank(c.width, 20);
        pic.pset(c.greenAt, 10, kGreen);
        // Only row 10 holds green: once in the middle band and once for each extra row.
        GradingState g = WithOuter(0, 0, 0, 0, 0, 0, 7, 13);
        EXPECT_EQ(ScanLeftMargin(g, pic), c.counted ? 3 : 0) << c.width << " " << c.greenAt;
    }
}

// Lines beyond a 50 x 50 picture give no hits. A top outer line at 32767 makes the scan throw
// instead.
TEST(Scans, LinesOutsideThePictureCountNothing) {
    WorkPicture pic = Blank(50, 50);
    GradingState g = WithOuter(100, 200, 100, 200, 120, 180, 120, 180);
    EXPECT_EQ(ScanLeftMargin(g, pic), 0);
    GradingState far = WithOuter(0, 0, 32767, 0, 0, 0, 0, 0);
    EXPECT_THROW(ScanLeftMargin(far, pic), StepFailure);
}

// A picture of green and magenta lines and dots with its lines, and the same turned over its diagonal (x and y
// swapped): the column walks of one are the row walks of the other, on one thread and on several. The dots fall on
// every column, so walks end at different rows, skip the pixel after a hit, and some run to the middle.
TEST(Scans, ColumnWalksAreTheRowWalksOfThePictureTurnedOverItsDiagonal) {
    // Width and height differ, so swapping x and y is really exercised.
    const int w = 157, h = 203;
    WorkPicture pic = Blank(w, h), turned = Blank(h, w);
    uint32_t v = 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A fixed linear congruential sequence makes the same picture on each run. Its top
            // byte picks green, magenta, a colour near green that is not kGreen, or black.
            v = v * 1664525u + 1013904223u;
            const uint32_t r = v >> 24;
            const PackedColour c = r < 30 ? kGreen : r < 34 ? kMagenta : r < 40 ? PackColour(0, 250, 0) : kBlack;
            if (c == kBlack) continue;
            pic.pset(x, y, c);
            turned.pset(y, x, c);
        }
    pic.drawLine(12, 0, 12, h - 1, kGreen);
    turned.drawLine(0, 12, h - 1, 12, kGreen);
    GradingState g = WithOuter(5, 150, 7, 196, 30, 120, 40, 170);
    // t swaps the x and y line positions of g, so g's top and bottom scans match t's left and
    // right scans.
    GradingState t = WithOuter(7, 196, 5, 150, 40, 170, 30, 120);
    // The pool's thread limit is set for the scans and restored before the checks, so later tests
    // see the original count.
    for (const int threads : {1, 4}) {
        QThreadPool* pool = QThreadPool::globalInstance();
        const int before = pool->maxThreadCount();
        pool->setMaxThreadCount(threads);
        const int32_t top = ScanTopMargin(g, pic), bottom = ScanBottomMargin(g, pic);
        const int32_t left = ScanLeftMargin(t, turned), right = ScanRightMargin(t, turned);
        pool->setMaxThreadCount(before);
        EXPECT_EQ(top, left) << threads;
        EXPECT_EQ(bottom, right) << threads;
        EXPECT_GT(top, 0);
        EXPECT_GT(bottom, 0);
    }
}

// 10.5 -> 10, 11.5 -> 12, -2.5 -> -2 and 3.5 -> 4 are halves to even. 40000 does not fit 16 bits
// and throws.
TEST(Capture, ControlsAreRoundedHalvesToEven) {
    markup::MarkupState m;
    m.Lines[markup::TO] = LineF{10.5f, 11.5f, -2.5f, 3.5f};
    GradingState g;
    CaptureMarkupLines(g, m);
    EXPECT_EQ(g.AreaLines[markup::TO], L(10, 12, -2, 4));
    m.Lines[markup::LI] = LineF{40000.f, 0, 0, 0};
    EXPECT_THROW(CaptureMarkupLines(g, m), StepFailure);
}

}  // namespace
}  // namespace orv::grading
