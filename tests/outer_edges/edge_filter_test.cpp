/*
 * Tests the filter that keeps edge samples near their mean coordinate, the area-based band width
 * it uses, and the edge-point text files. FilterEdgePoints reads X for L and R and Y for T and B,
 * writes the surviving points to that side's file, and empties the vector on success. Failures set
 * ErrorFlag to 1, or throw StepFailure when SkipErrorTrap is set.
 */
#include <gtest/gtest.h>

#include "outer_edges/edge_filter.h"
#include "outer_edges/outer_line_state.h"
#include "outer_test_util.h"

namespace orv::outer_edges {
namespace {

using test::LineFile;
using test::Points;
using test::ReadAll;

// Each bound already takes the next band: below 500000 the band is 35, below 2875000 it is 40,
// below 4500000 it is 120, and from 4500000 on it is 240.
TEST(FilterBandWidth, ChangesAtTheAreaBounds) {
    struct Case {
        int64_t area;
        int band;
    };
    for (const Case& c : {Case{0, 35}, Case{499999, 35}, Case{500000, 40}, Case{2874999, 40}, Case{2875000, 120},
                          Case{4499999, 120}, Case{4500000, 240}, Case{90000000, 240}})
        EXPECT_EQ(FilterBandWidth(c.area), c.band) << c.area;
}

// A 100 x 50 picture counts as 104 x 54 = 5616.
TEST(OuterArea, IncludesTheTwoPixelFrameOnEverySide) {
    WorkPicture p;
    p.makeBlank(100, 50, kBlack);
    EXPECT_EQ(OuterArea(p), 104 * 54);
}

class FilterTest : public ::testing::Test {
protected:
    // The outer area is 104 x 104 = 10816, well under 500000.
    void SetUp() override { test::SetPictures(*s, 100, 100, kBlack); }  // band 35
    testing::TempSession s;
};

TEST_F(FilterTest, Band35KeepsMeanPlusMinus17AndDropsPlusMinus18) {
    // Mean 100: the four test points sum to 400 around it, the 100s hold it.
    auto points = Points({{83, 5}, {117, 6}, {100, 7}, {100, 8}});
    // Band 35 keeps values within 17 of the mean, so 83 and 117 survive at exactly 17 off.
    // Survivors are written in input order as x,y lines ending in CRLF.
    ASSERT_TRUE(FilterEdgePoints(*s, points, "L"));
    EXPECT_EQ(ReadAll(LineFile(*s, "Lines46.dat")), QByteArray("83,5\r\n117,6\r\n100,7\r\n100,8\r\n"));
    EXPECT_TRUE(points.empty());

    // 82 and 118 keep the mean at 100 but lie 18 off; the new file replaces the four lines written
    // before.
    points = Points({{82, 5}, {118, 6}, {100, 7}, {100, 8}});
    ASSERT_TRUE(FilterEdgePoints(*s, points, "L"));
    EXPECT_EQ(ReadAll(LineFile(*s, "Lines46.dat")), QByteArray("100,7\r\n100,8\r\n"));
    EXPECT_EQ(s->status.ErrorFlag, 0);
}

TEST_F(FilterTest, UsesYForTopAndBottomAndTheSidesFile) {
    auto points = Points({{5, 40}, {6, 41}, {7, 90}});  // mean 57: 90 lies 33 away and goes
    // Top filters on Y into Lines73.dat; bottom and right below write Lines08.dat and Lines59.dat.
    ASSERT_TRUE(FilterEdgePoints(*s, points, "T"));
    EXPECT_EQ(ReadAll(LineFile(*s, "Lines73.dat")), QByteArray("5,40\r\n6,41\r\n"));
    points = Points({{5, 40}, {6, 41}});
    ASSERT_TRUE(FilterEdgePoints(*s, points, "B"));
    EXPECT_EQ(ReadAll(LineFile(*s, "Lines08.dat")), QByteArray("5,40\r\n6,41\r\n"));
    points = Points({{5, 40}, {6, 41}});
    ASSERT_TRUE(FilterEdgePoints(*s, points, "R"));
    EXPECT_EQ(ReadAll(LineFile(*s, "Lines59.dat")), QByteArray("5,40\r\n6,41\r\n"));
}

TEST_F(FilterTest, MeanRoundsHalvesToEvenBeforeTheBand) {
    // Mean 40.5 -> 40: with band 35, 57.5 is the upper bound, so 57 stays and 23 (exactly 17 below) stays.
    auto points = Points({{23, 1}, {58, 2}});  // sum 81, mean 40.5 -> 40; 58 is 18 above -> dropped
    ASSERT_TRUE(FilterEdgePoints(*s, points, "L"));
    EXPECT_EQ(ReadAll(LineFile(*s, "Lines46.dat")), QByteArray("23,1\r\n"));
    // Mean 41.5 -> 42: 24 is 18 below -> dropped, 59 is 17 above -> kept.
    points = Points({{24, 1}, {59, 2}});
    ASSERT_TRUE(FilterEdgePoints(*s, points, "L"));
    EXPECT_EQ(ReadAll(LineFile(*s, "Lines46.dat")), QByteArray("59,2\r\n"));
}

TEST_F(FilterTest, AllPointsOutsideFailsWithAnEmptyFile) {
    test::SetPictures(*s, 100, 100, kBlack);
    auto points = Points({{0, 1}, {100, 2}});  // mean 50, both 50 away
    // Losing every point is a failure: false is returned, ErrorFlag is 1, the file is empty and
    // the vector holds one default point.
    EXPECT_FALSE(FilterEdgePoints(*s, points, "L"));
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_EQ(ReadAll(LineFile(*s, "Lines46.dat")), QByteArray());
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], RawPoint{});
}

TEST_F(FilterTest, NoPointsFailsAndLeavesTheFile) {
    WriteEdgePointFile(LineFile(*s, "Lines46.dat"), Points({{1, 2}}));
    std::vector<RawPoint> points;
    // Empty input fails before the file is touched, so the line written above survives.
    EXPECT_FALSE(FilterEdgePoints(*s, points, "L"));
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_EQ(ReadAll(LineFile(*s, "Lines46.dat")), QByteArray("1,2\r\n"));
}

TEST_F(FilterTest, OtherSideLetterWritesNothingAndSucceeds) {
    auto points = Points({{1, 2}});
    // An unknown letter still empties the vector and reports success.
    EXPECT_TRUE(FilterEdgePoints(*s, points, "X"));
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(s->status.ErrorFlag, 0);
}

TEST_F(FilterTest, SkipErrorTrapPassesTheFailureOn) {
    s->status.SkipErrorTrap = true;
    std::vector<RawPoint> points;
    // With SkipErrorTrap set, the empty-input failure comes out as a StepFailure exception instead
    // of a false return.
    EXPECT_THROW(FilterEdgePoints(*s, points, "L"), StepFailure);
}

TEST(EdgePointFile, NegativeValuesRoundTripAndRewritingDropsOldLines) {
    testing::TempSession s;
    const QString path = LineFile(*s, "Lines46.dat");
    WriteEdgePointFile(path, Points({{1, 1}, {2, 2}, {3, 3}}));
    // Writing truncates the file, and a negative X is written and read back unchanged.
    WriteEdgePointFile(path, Points({{-3, 40}}));
    EXPECT_EQ(ReadAll(path), QByteArray("-3,40\r\n"));
    EXPECT_EQ(ReadEdgePointFile(path), Points({{-3, 40}}));
}

TEST(EdgePointFile, MalformedLinesAndMissingFilesFail) {
    testing::TempSession s;
    const QString path = LineFile(*s, "Lines46.dat");
    // No file exists yet, so reading throws.
    EXPECT_THROW(ReadEdgePointFile(path), StepFailure);
    // The texts are, in order: no comma, a letter for X, an empty Y, and an X of 40000, which a
    // 16-bit coordinate cannot hold.
    for (const char* text : {"12\r\n", "a,3\r\n", "4,\r\n", "40000,1\r\n"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        EXPECT_THROW(ReadEdgePointFile(path), StepFailure) << text;
    }
}

}  // namespace
}  // namespace orv::outer_edges
