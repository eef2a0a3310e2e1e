#include <gtest/gtest.h>

#include "outer_edges/edge_filter.h"
#include "outer_edges/edge_samples.h"
#include "outer_test_util.h"

namespace orv::outer_edges {
namespace {

using test::LineFile;
using test::Points;
using test::ReadAll;

TEST(SampleBandWidth, ChangesAtTheAreaBounds) {
    struct Case {
        int64_t area;
        int g;
    };
    for (const Case& c : {Case{499999, 8}, Case{500000, 18}, Case{1499999, 18}, Case{1500000, 24}, Case{3499999, 24},
                          Case{3500000, 36}})
        EXPECT_EQ(SampleBandWidth(c.area), c.g) << c.area;
}

TEST(SampleLimits, KeepTheFixedStartsBelowThemAndGrowWithLargePictures) {
    // (side, width, height) -> spread minimum start, choice start
    struct Case {
        int side, w, h, minStart, choice;
    };
    for (const Case& c : {Case{kLeft, 800, 600, 3900, 0}, Case{kRight, 800, 600, 3900, 6500},
                          Case{kTop, 800, 600, 3900, 0}, Case{kBottom, 800, 600, 2500, 2500},
                          Case{kRight, 5000, 600, 5001, 6500}, Case{kRight, 7000, 600, 7001, 7001},
                          Case{kBottom, 800, 3000, 3001, 3001}, Case{kTop, 800, 4200, 4201, 0},
                          Case{kBottom, 800, 2499, 2500, 2500}}) {
        EXPECT_EQ(SpreadMinimumStart(c.side, c.w, c.h), c.minStart) << c.side << " " << c.w << "x" << c.h;
        EXPECT_EQ(ChoiceStart(c.side, c.w, c.h), c.choice) << c.side << " " << c.w << "x" << c.h;
    }
}

class SamplesTest : public ::testing::Test {
protected:
    void picture(int w, int h) { test::SetPictures(*s, w, h, kBlack); }
    void raw(int side, const std::vector<RawPoint>& points) {
        WriteEdgePointFile(LineFile(*s, RawEdgeFileName(side)), points);
    }
    const LineEnds& pair() { return s->outerEdges.outer.EdgePointPair; }
    testing::TempSession s;
};

TEST_F(SamplesTest, StraightLeftEdgeUsesTheSecondAndLastSample) {
    picture(400, 600);
    raw(kLeft, Points({{31, 10}, {30, 11}, {31, 12}, {30, 13}}));
    ProcessDataFilesOuterLeft(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(pair(), (LineEnds{29, 0, 29, 600}));
    EXPECT_EQ(s->markup.LineSelector, "LO");
    EXPECT_EQ(s->outerEdges.outer.OuterLineEndCoords[kLeft], (std::array<int16_t, 2>{29, 29}));
    EXPECT_EQ(s->outerEdges.outer.lblTL, "O=29");
    EXPECT_EQ(s->outerEdges.outer.lblBL, "O=29");
    // The segment is drawn in blue and traced from row 1 to 599.
    EXPECT_EQ(s->workspace.picImage.point(29, 300), kBlue);
    const QByteArray trace = ReadAll(LineFile(*s, "Lines47.dat"));
    EXPECT_TRUE(trace.startsWith("29,1\r\n29,2\r\n"));
    EXPECT_TRUE(trace.endsWith("29,599\r\n"));
}

TEST_F(SamplesTest, StraightTopEdgeSpansThePictureWithoutSubtraction) {
    picture(800, 500);
    raw(kTop, Points({{10, 12}, {11, 13}, {12, 12}}));
    processDataFilesOuterTop(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(pair(), (LineEnds{0, 13, 800, 12}));
    EXPECT_EQ(s->markup.LineSelector, "TO");
    EXPECT_EQ(s->workspace.picImage.point(0, 13), kGreen);
}

TEST_F(SamplesTest, SingleSampleFails) {
    picture(400, 600);
    raw(kRight, Points({{300, 10}}));
    ProcessDataFilesOuterRight(*s, s->workspace.picImage);
    EXPECT_EQ(s->status.ErrorFlag, 1);
}

// Samples of a perforated left edge: x 40 on the paper, 44 at the hole bottoms.
std::vector<RawPoint> Perforated(int count, int paper, int hole, std::initializer_list<int> holeRows) {
    std::vector<RawPoint> points;
    for (int i = 0; i < count; ++i) points.push_back({static_cast<int16_t>(paper), static_cast<int16_t>(i + 1)});
    for (int r : holeRows) points[r].X = static_cast<int16_t>(hole);
    return points;
}

TEST_F(SamplesTest, NormalSearchTakesTheEarliestAndLatestMostInwardSample) {
    picture(400, 600);
    // Exactly 91 samples: both windows cover all; the deepest holes at rows 3 and 70.
    raw(kLeft, Perforated(91, 40, 45, {2, 69}));
    ProcessDataFilesOuterLeft(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(pair(), (LineEnds{44, 2, 44, 69}));
}

TEST(EndWindow, StaysAt91BelowTheLargestBandAndGrowsWithTheSideBeyond) {
    struct Case {
        int64_t area;
        size_t samples;
        int window;
    };
    for (const Case& c : {Case{4499999, 5000, 91}, Case{4500000, 5000, 91}, Case{9000000, 5000, 128},
                          Case{18000000, 5000, 182}, Case{100000000, 10000, 428},
                          // never past a quarter of the samples, nor below 91
                          Case{18000000, 400, 100}, Case{18000000, 200, 91}})
        EXPECT_EQ(EndWindow(c.area, c.samples), c.window) << c.area << " " << c.samples;
}

TEST_F(SamplesTest, LargePicturesSearchAWindowAsLongAsTheirPerforationPitch) {
    // Holes 580 rows apart, the first and last 110 rows from the ends: the fixed 91 samples hold no hole bottom, so
    // the line would lie on the paper between the holes; on a picture of outer area 9,000,000 the windows of 128
    // samples reach the holes. Below the largest size band the windows stay at 91 samples.
    const std::vector<RawPoint> edge = Perforated(800, 40, 45, {109, 689});
    picture(2996, 2996);
    raw(kLeft, edge);
    ProcessDataFilesOuterLeft(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(pair(), (LineEnds{44, 109, 44, 689}));
    picture(2000, 2000);
    raw(kLeft, edge);
    ProcessDataFilesOuterLeft(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(pair(), (LineEnds{39, 0, 39, 799}));
}

TEST_F(SamplesTest, NormalSearchNeeds91Samples) {
    picture(400, 600);
    raw(kLeft, Perforated(90, 40, 45, {2, 69}));
    ProcessDataFilesOuterLeft(*s, s->workspace.picImage);
    EXPECT_EQ(s->status.ErrorFlag, 1);
}

TEST_F(SamplesTest, SpreadOfFourIsStraightAndFiveIsSearched) {
    picture(400, 600);
    raw(kLeft, Perforated(100, 40, 44, {5}));
    ProcessDataFilesOuterLeft(*s, s->workspace.picImage);
    EXPECT_EQ(pair(), (LineEnds{39, 0, 39, 600}));
    raw(kLeft, Perforated(100, 40, 45, {5}));
    ProcessDataFilesOuterLeft(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    // The second window (samples 99 down to 9) misses the hole: its first sample of the common depth is kept.
    EXPECT_EQ(pair(), (LineEnds{44, 5, 39, 99}));
}

TEST_F(SamplesTest, RisingRunLeavesTheMinimumAtItsStartAndTheBandApplies) {
    picture(400, 600);
    // Right side (no filter): 5, 6, 7 each a new maximum; spread 3893 starts the band, which keeps them all, and
    // the spread stays large, so the end-point search runs and fails for want of 91 samples.
    raw(kRight, Points({{5, 1}, {6, 2}, {7, 3}}));
    ProcessDataFilesOuterRight(*s, s->workspace.picImage);
    EXPECT_EQ(s->status.ErrorFlag, 1);
    // 5, 5, 6: spread 1, straight.
    s->status.ErrorFlag = 0;
    raw(kRight, Points({{5, 1}, {5, 2}, {6, 3}}));
    ProcessDataFilesOuterRight(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(pair(), (LineEnds{4, 0, 5, 600}));
}

TEST_F(SamplesTest, RightStepNeverFiltersItsRawFile) {
    picture(400, 600);
    std::vector<RawPoint> points = Perforated(100, 360, 355, {10, 90});
    points[50].X = 200;  // a filter would drop it from the file; only the step's own band drops it here
    raw(kRight, points);
    ProcessDataFilesOuterRight(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(ReadEdgePointFile(LineFile(*s, "Lines59.dat")), points);
    EXPECT_EQ(pair(), (LineEnds{354, 10, 354, 90}));
    EXPECT_EQ(s->outerEdges.outer.RawEdgePoints, points);
}

TEST_F(SamplesTest, LeftStepWhoseFilterFailsDrawsNothing) {
    picture(400, 600);
    s->outerEdges.outer.EdgePointPair = LineEnds{1, 2, 3, 4};
    WriteEdgePointFile(LineFile(*s, "Lines47.dat"), Points({{7, 7}}));
    raw(kLeft, Points({{0, 1}, {100, 2}}));
    ProcessDataFilesOuterLeft(*s, s->workspace.picImage);
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_EQ(pair(), (LineEnds{1, 2, 3, 4}));
    EXPECT_EQ(ReadAll(LineFile(*s, "Lines47.dat")), QByteArray("7,7\r\n"));
    EXPECT_EQ(s->workspace.picImage.surface(), s->workspace.picImage.picture());
}

TEST_F(SamplesTest, EmptyOrMissingRawFileFails) {
    picture(400, 600);
    ProcessDataFilesOuterBottom(*s, s->workspace.picImage);
    EXPECT_EQ(s->status.ErrorFlag, 1);
    s->status.ErrorFlag = 0;
    raw(kBottom, {});
    ProcessDataFilesOuterBottom(*s, s->workspace.picImage);
    EXPECT_EQ(s->status.ErrorFlag, 1);
}

TEST_F(SamplesTest, BottomLineOfATallPictureIsFound) {
    // A 1200-dpi scan 3000 px tall: the bottom edge lies below row 2500, where a fixed start would
    // never choose a sample and would leave the end at (-1, 2499).
    picture(200, 3000);
    std::vector<RawPoint> points;
    for (int x = 1; x <= 180; ++x) points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(2955)});
    points[20].Y = 2950;
    points[150].Y = 2950;
    raw(kBottom, points);
    ProcessDataFilesOuterBottom(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(pair(), (LineEnds{20, 2949, 150, 2949}));
}

TEST_F(SamplesTest, RightLineOfAWidePictureIsFound) {
    picture(7000, 300);
    std::vector<RawPoint> points;
    for (int y = 1; y <= 200; ++y) points.push_back({static_cast<int16_t>(6905), static_cast<int16_t>(y)});
    points[30].X = 6900;
    points[170].X = 6900;
    raw(kRight, points);
    ProcessDataFilesOuterRight(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(pair(), (LineEnds{6899, 30, 6899, 170}));
}

TEST_F(SamplesTest, MagicCancelTakesTheBandAroundTheReference) {
    picture(400, 600);  // g = 8
    // 120 left samples cycling x 40, 43, 46; sorted, the reference is 32 places below the largest.
    std::vector<RawPoint> points;
    for (int i = 0; i < 120; ++i)
        points.push_back({static_cast<int16_t>(40 + 3 * (i % 3)), static_cast<int16_t>(i + 1)});
    raw(kLeft, points);
    s->settings.Debug = true;
    s->grading.MagicCancelMode = true;
    ProcessDataFilesOuterLeft(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    // Sorted: 40 x40, 43 x40, 46 x40; index 119 - 32 = 87 holds 46, so the band 42 < v < 52 holds the 43s and
    // 46s alternating (80 entries). First end: entries 8..24, the first 46 is entry 9 (sample 14). Second end:
    // entries 71 down to 55, the first 46 met is entry 71 (sample 107).
    EXPECT_EQ(pair(), (LineEnds{45, 14, 45, 107}));
    const QByteArray sorted = ReadAll(LineFile(*s, "Lines64.dat"));
    EXPECT_TRUE(sorted.startsWith("40\r\n40\r\n"));
    EXPECT_TRUE(sorted.endsWith("46\r\n"));
}

TEST_F(SamplesTest, MagicCancelWithAShortBandLeavesTheEndsAtTheChoiceStart) {
    picture(400, 600);
    // Right side, no filter: 33 samples at x 60, then 8 at 66. The reference (index 4g = 32 of the sorted copy)
    // is 60 and the band 56 < v < 66 holds the 33 samples at 60: ends at band entries 8 and 24.
    std::vector<RawPoint> points;
    for (int i = 0; i < 33; ++i) points.push_back({static_cast<int16_t>(60), static_cast<int16_t>(i + 1)});
    for (int i = 0; i < 8; ++i) points.push_back({static_cast<int16_t>(66), static_cast<int16_t>(i + 40)});
    raw(kRight, points);
    s->grading.MagicCancelMode = true;
    ProcessDataFilesOuterRight(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(pair(), (LineEnds{59, 8, 59, 24}));

    // 26 samples at 60 and 7 at 66: the reference is 66 and its band holds only those 7, so both windows are
    // empty and the ends stay at the choice start.
    points.clear();
    for (int i = 0; i < 33; ++i)
        points.push_back({static_cast<int16_t>(i % 5 == 0 ? 66 : 60), static_cast<int16_t>(i + 1)});
    raw(kRight, points);
    s->grading.MagicCancelMode = true;
    ProcessDataFilesOuterRight(*s, s->workspace.picImage);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(pair(), (LineEnds{6499, -1, 6499, -1}));
}

TEST_F(SamplesTest, MagicCancelNeeds4gPlusOneSamples) {
    picture(400, 600);
    std::vector<RawPoint> points;
    for (int i = 0; i < 32; ++i) points.push_back({static_cast<int16_t>(60 + (i % 7)), static_cast<int16_t>(i + 1)});
    raw(kRight, points);
    s->grading.MagicCancelMode = true;
    ProcessDataFilesOuterRight(*s, s->workspace.picImage);
    EXPECT_EQ(s->status.ErrorFlag, 1);
}

}  // namespace
}  // namespace orv::outer_edges
