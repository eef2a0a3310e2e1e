/*
 * Tests the four outer-line builders on a blank black 300 x 400 picture. pair() loads a side's two
 * edge points into EdgePointPair and OuterLineEndCoords, runs that side's orientation step and
 * sets LineSelector; the builder then fills its LineTable, Lines and LineVisible entries and draws
 * blue into picImage. The tests check where the ends land, that a line past a third of the picture
 * fails and leaves its entry unchanged, and that inner entries are left alone.
 */
#include <gtest/gtest.h>

#include "outer_edges/orientation.h"
#include "outer_edges/outer_lines.h"
#include "outer_test_util.h"

namespace orv::outer_edges {
namespace {

class BuilderTest : public ::testing::Test {
protected:
    // Also called by hand to reset the pictures between loop cases; it does not reset the markup.
    void SetUp() override { test::SetPictures(*s, 300, 400, kBlack); }
    // The side's edge points, the orientation the pipeline runs before the builder, and the selector.
    void pair(LineEnds e, int side, const char* code) {
        auto& o = s->outerEdges.outer;
        o.EdgePointPair = e;
        const bool acrossIsX = side == kLeft || side == kRight;
        // Left and right sides store their two x values, top and bottom their two y values.
        o.OuterLineEndCoords[side] = acrossIsX ? std::array<int16_t, 2>{e.X1, e.X2} : std::array<int16_t, 2>{e.Y1, e.Y2};
        GetOrentationFromPerfLines(*s, QString(QLatin1Char(SideLetterOf(side))));
        s->markup.LineSelector = QString::fromLatin1(code);
    }
    LineEnds entry(int i) { return s->markup.LineTable[i]; }
    testing::TempSession s;
};

TEST_F(BuilderTest, VerticalLeftLineFromTwoPointsWithTheSameX) {
    pair({40, 10, 40, 380}, kLeft, "LO");
    CreateLeftOuter(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    // The ends move to rows 1 and 399, one row in from the picture's top and bottom, and x stays
    // 40.
    EXPECT_EQ(entry(markup::LO), (LineEnds{40, 1, 40, 399}));
    EXPECT_EQ(s->markup.Lines[markup::LO], (LineF{40, 1, 40, 399}));
    EXPECT_TRUE(s->markup.LineVisible[markup::LO]);
    // The blue line covers every row from 0 to 399, not only the span between the stored ends.
    for (int y = 0; y < 400; ++y) ASSERT_EQ(s->workspace.picImage.point(40, y), kBlue) << y;
}

TEST_F(BuilderTest, LeaningLeftLinesCrossTheTopAndBottomRows) {
    struct Case {
        LineEnds points;
        const char* sense;
    };
    // Leaning right going down (CCW) and leaning left (CW): 8 px over 370 rows.
    for (const Case& c : {Case{{40, 10, 48, 380}, "CCW"}, Case{{48, 10, 40, 380}, "CW"}}) {
        SetUp();
        pair(c.points, kLeft, "LO");
        // RotationSense comes from the orientation step run in pair(), not from the builder.
        EXPECT_EQ(s->outerEdges.outer.RotationSense, c.sense);
        CreateLeftOuter(*s);
        ASSERT_EQ(s->status.ErrorFlag, 0);
        const LineEnds lo = entry(markup::LO);
        // The true line's x at rows 1 and 399.
        const double slope = double(c.points.X2 - c.points.X1) / (c.points.Y2 - c.points.Y1);
        const double top = c.points.X1 + (1 - c.points.Y1) * slope;
        const double bottom = c.points.X1 + (399 - c.points.Y1) * slope;
        EXPECT_NEAR(lo.X1, top, 1.0) << c.sense;
        EXPECT_EQ(lo.Y1, 1);
        EXPECT_NEAR(lo.X2, bottom, 1.0) << c.sense;
        EXPECT_EQ(lo.Y2, 399);
    }
}

TEST_F(BuilderTest, RightLineIsReadBackFromTheRight) {
    pair({260, 5, 262, 390}, kRight, "RO");
    CreateRightOuter(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const LineEnds ro = entry(markup::RO);
    EXPECT_NEAR(ro.X1, 260, 1.0);
    EXPECT_NEAR(ro.X2, 262, 1.0);
    EXPECT_EQ(ro.Y1, 1);
    EXPECT_EQ(ro.Y2, 399);
}

TEST_F(BuilderTest, LeftLineBeyondAThirdIsNotFoundAndFailsTheStep) {
    // Leaving LO at (0, 0) here would grade a diagonal line.
    s->markup.LineTable[markup::LO] = LineEnds{7, 7, 7, 7};
    pair({150, 10, 150, 380}, kLeft, "LO");
    CreateLeftOuter(*s);
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_EQ(entry(markup::LO), (LineEnds{7, 7, 7, 7}));
}

TEST_F(BuilderTest, APureBluePixelLeftOfTheLineIsTakenAsTheUpperEnd) {
    // The builder reads the line back by its blue pixels, so a pure blue pixel on row 1 at x 12
    // becomes the upper end while the lower end stays at x 40.
    s->workspace.picImage.pset(12, 1, kBlue);
    pair({40, 10, 40, 380}, kLeft, "LO");
    CreateLeftOuter(*s);
    EXPECT_EQ(entry(markup::LO), (LineEnds{12, 1, 40, 399}));
}

TEST_F(BuilderTest, TopLineStoresTheColumnsItReads) {
    pair({0, 30, 300, 30}, kTop, "TO");
    CreateTopOuter(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    // The x ends are the columns read, 1 and 299, rather than the picture's edges.
    EXPECT_EQ(entry(markup::TO), (LineEnds{1, 30, 299, 30}));
}

TEST_F(BuilderTest, TiltedTopLine) {
    pair({20, 30, 280, 36}, kTop, "TO");
    CreateTopOuter(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const LineEnds to = entry(markup::TO);
    // A rise of 6 over 260 columns: at column 1 y is 30 - 19 * 6 / 260, about 29.56, and at column
    // 299 it is 30 + 279 * 6 / 260, about 36.44.
    const double slope = 6.0 / 260;
    EXPECT_NEAR(to.Y1, 30 + (1 - 20) * slope, 1.0);
    EXPECT_NEAR(to.Y2, 30 + (299 - 20) * slope, 1.0);
}

TEST_F(BuilderTest, TopLineBelowAThirdFails) {
    // Row 200 lies past a third of the 400-row height.
    pair({0, 200, 300, 200}, kTop, "TO");
    CreateTopOuter(*s);
    EXPECT_EQ(s->status.ErrorFlag, 1);
}

TEST_F(BuilderTest, BottomLineStoresItsEndsAtThePictureEdges) {
    pair({0, 350, 300, 350}, kBottom, "BO");
    CreateBottomOuter(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    // Unlike the top line, the bottom line's ends sit at x 0 and the picture's full width of 300.
    EXPECT_EQ(entry(markup::BO), (LineEnds{0, 350, 300, 350}));
    EXPECT_EQ(s->markup.Lines[markup::BO], (LineF{0, 350, 300, 350}));
}

TEST_F(BuilderTest, OuterBuildersLeaveTheInnerEntries) {
    // Each inner entry gets a distinct value, so any write by an outer builder shows up in the
    // comparison.
    for (int i = markup::LI; i <= markup::BI; ++i) s->markup.LineTable[i] = LineEnds{int16_t(i), 2, 3, 4};
    const auto before = s->markup.LineTable;
    pair({40, 10, 42, 380}, kLeft, "LO");
    CreateLeftOuter(*s);
    pair({0, 30, 300, 31}, kTop, "TO");
    CreateTopOuter(*s);
    for (int i = markup::LI; i <= markup::BI; ++i) EXPECT_EQ(s->markup.LineTable[i], before[i]);
}

}  // namespace
}  // namespace orv::outer_edges
