/*
 * Tests the steps that collect the drawn outer lines into EdgePointList, derive a span for each
 * side, and sample the margin colour just inside the lines. They also test the rotation sense
 * taken from line end coordinates. BuildBlueArayAll scans the pixel buffer and fills the list in
 * L, R, T, B blocks; GetSideSpans and GetBorderAvgAll then read that list. Each step reports
 * failure by setting ErrorFlag to 1.
 */
#include <gtest/gtest.h>

#include "outer_edges/margin_colour.h"
#include "outer_edges/orientation.h"
#include "outer_edges/side_spans.h"
#include "outer_test_util.h"

namespace orv::outer_edges {
namespace {

using test::LineFile;
using test::ReadAll;

TEST(Orientation, TableOfSenses) {
    testing::TempSession s;
    struct Case {
        int side;
        int a, b;
        const char* sense;
    };
    // For L and R a first end below the second gives CCW. For T and B a first end above the second
    // gives CCW. Equal ends and every other order give CW.
    for (const Case& c : {Case{kLeft, 40, 44, "CCW"}, Case{kLeft, 44, 40, "CW"}, Case{kLeft, 40, 40, "CW"},
                          Case{kRight, 40, 44, "CCW"}, Case{kTop, 30, 27, "CCW"}, Case{kTop, 27, 30, "CW"},
                          Case{kBottom, 30, 27, "CCW"}, Case{kBottom, 30, 30, "CW"}}) {
        // Only the end coordinates of the side under test are changed; the sense is recomputed
        // from them on each pass.
        s->outerEdges.outer.OuterLineEndCoords[c.side] = {int16_t(c.a), int16_t(c.b)};
        GetOrentationFromPerfLines(*s, QString(QLatin1Char(SideLetterOf(c.side))));
        EXPECT_EQ(s->outerEdges.outer.RotationSense, c.sense) << SideLetterOf(c.side) << c.a << "," << c.b;
    }
    s->outerEdges.outer.RotationSense = "CCW";
    s->outerEdges.outer.OuterLineEndCoords[kLeft] = {44, 40};
    // An unknown side letter leaves the sense that was already stored.
    GetOrentationFromPerfLines(*s, "X");
    EXPECT_EQ(s->outerEdges.outer.RotationSense, "CCW");
}

// A 60 x 50 picture with four full-length outer lines drawn as the builders leave them.
class EdgeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        WorkPicture& p = s->workspace.picImage;
        p.makeBlank(60, 50, PackColour(200, 190, 180));
        // Pixel-buffer coordinates run one past picture coordinates, so picture x 5 is buffer
        // column 6 and y 3 is row 4.
        p.drawLine(5, -1, 5, 51, kBlue);    // left, PixelBuffer column 6
        p.drawLine(50, -1, 54, 51, kBlue);  // right, leaning
        p.drawLine(-1, 3, 61, 3, kGreen);   // top, PixelBuffer row 4
        p.drawLine(-1, 45, 61, 45, kGreen); // bottom, row 46
        s->workspace.pixelBuffer.load(p);
    }
    // Keeps list order, so front and back are the first and last entries the scan produced for
    // that side.
    std::vector<EdgePoint> of(char side) {
        std::vector<EdgePoint> out;
        for (const EdgePoint& e : s->outerEdges.outer.EdgePointList)
            if (e.Side == side) out.push_back(e);
        return out;
    }
    testing::TempSession s;
};

TEST_F(EdgeListTest, BlocksInOrderWithTheCrossingRowsMissing) {
    BuildBlueArayAll(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const auto& list = s->outerEdges.outer.EdgePointList;
    // Blocks L, R, T, B in that order.
    std::string order;
    for (const EdgePoint& e : list)
        if (order.empty() || order.back() != e.Side) order += e.Side;
    EXPECT_EQ(order, "LRTB");
    // Rows 1..49, less the two rows painted green by the top and bottom lines.
    EXPECT_EQ(of('L').size(), 47u);
    EXPECT_EQ(of('L').front(), (EdgePoint{'L', 6, 1}));
    EXPECT_EQ(of('R').size(), 47u);
    EXPECT_EQ(of('T').size(), 59u);
    EXPECT_EQ(of('T').front(), (EdgePoint{'T', 1, 4}));
    EXPECT_EQ(of('B').back(), (EdgePoint{'B', 59, 46}));
    // Lines06.dat lists every entry as side, x, y; row 4 is absent between rows 3 and 5.
    EXPECT_TRUE(ReadAll(LineFile(*s, "Lines06.dat")).startsWith("L, 6, 1\r\nL, 6, 2\r\nL, 6, 3\r\nL, 6, 5\r\n"));
}

// A picture whose width and height add up to more than 16400 pixels (any scan above 67 megapixels) has more than
// 32768 line pixels in its list; the list is built and written whole.
TEST_F(EdgeListTest, AListOfMoreThan32768PointsIsBuiltAndWrittenWhole) {
    // This replaces the fixture picture with two green lines across 17000 columns, which gives 2 x
    // 16999 = 33998 entries.
    WorkPicture& p = s->workspace.picImage;
    p.makeBlank(17000, 12, PackColour(200, 190, 180));
    p.drawLine(-1, 2, 17001, 2, kGreen);
    p.drawLine(-1, 9, 17001, 9, kGreen);
    s->workspace.pixelBuffer.load(p);
    BuildBlueArayAll(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(of('T').size(), 16999u);
    EXPECT_EQ(of('B').size(), 16999u);
    // The bottom line at picture y 9 ends the file at buffer row 10.
    EXPECT_TRUE(ReadAll(LineFile(*s, "Lines06.dat")).endsWith("B, 16999, 10\r\n"));
}

TEST_F(EdgeListTest, NearMarkerColoursAreNoLinePixels) {
    WorkPicture& p = s->workspace.picImage;
    p.makeBlank(20, 20, kBlack);
    // Colours one step off pure blue, (0, 0, 254) and (1, 0, 255), are not taken as line pixels.
    p.pset(3, 2, PackColour(0, 0, 254));
    p.pset(4, 2, PackColour(1, 0, 255));
    p.pset(8, 2, kBlue);
    s->workspace.pixelBuffer.load(p);
    BuildBlueArayAll(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    ASSERT_EQ(s->outerEdges.outer.EdgePointList.size(), 1u);
    // Only the exact blue at picture (8, 2) is listed, at buffer (9, 3).
    EXPECT_EQ(s->outerEdges.outer.EdgePointList[0], (EdgePoint{'L', 9, 3}));
}

TEST_F(EdgeListTest, NoLinePixelFailsAndKeepsThePreviousList) {
    BuildBlueArayAll(*s);
    const auto before = s->outerEdges.outer.EdgePointList;
    s->workspace.picImage.makeBlank(20, 20, kBlack);
    s->workspace.pixelBuffer.load(s->workspace.picImage);
    // A picture without any line pixel fails and leaves the earlier list unchanged.
    BuildBlueArayAll(*s);
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_EQ(s->outerEdges.outer.EdgePointList, before);
}

TEST_F(EdgeListTest, SideSpansAndMarginColoursFromTheDrawnLines) {
    BuildBlueArayAll(*s);
    GetSideSpans(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const auto& spans = s->outerEdges.outer.SideSpanTable;
    ASSERT_EQ(spans.size(), 4u);
    // A vertical line gives equal ends and a spread of 0, which is reported as 4. The leaning
    // right line runs from buffer column 51 to 55.
    EXPECT_EQ(spans[kLeft], (SideSpanRow{'L', 6, 6, 4}));
    EXPECT_EQ(spans[kRight].First, 51);
    EXPECT_EQ(spans[kRight].Last, 55);
    EXPECT_EQ(spans[kRight].Diff, 4);
    EXPECT_EQ(spans[kTop], (SideSpanRow{'T', 4, 4, 4}));
}

// EdgePointList built by hand over a uniform 400 x 400 buffer.
class MarginTest : public ::testing::Test {
protected:
    // Builds a 400 x 400 margin of one colour and a hand-built list: L at X 10, R at X 390, T at Y
    // 15, B at Y 380. The pixel buffer is never scanned here.
    void SetUp() override {
        s->workspace.picImage.makeBlank(400, 400, PackColour(230, 228, 225));
        s->workspace.pixelBuffer.load(s->workspace.picImage);
        auto& list = s->outerEdges.outer.EdgePointList;
        list.clear();
        for (int y = 1; y <= 399; ++y) list.push_back({'L', 10, int16_t(y)});
        for (int y = 1; y <= 399; ++y) list.push_back({'R', 390, int16_t(y)});
        for (int x = 1; x <= 399; ++x) list.push_back({'T', int16_t(x), 15});
        for (int x = 1; x <= 399; ++x) list.push_back({'B', int16_t(x), 380});
        // The flag is set by hand because BuildBlueArayAll is not run.
        s->outerEdges.outer.EdgePointListBuilt = true;
    }
    void paint(int x, int y, PackedColour c) { s->workspace.pixelBuffer.setColour(x, y, c); }
    const auto& table() { return s->outerEdges.outer.BorderColorTable; }
    testing::TempSession s;
};

TEST_F(MarginTest, SidesAreSampledAtTheirOffsetsInsideTheLines) {
    // Left entries at x 10 read 13 and 14, right at x 390 read 386 and 385; top at y 15 read 18 and 19, bottom at
    // y 380 read 376 and 375. Paint those columns and rows in their own colours.
    for (int y = 1; y <= 400; ++y) {
        paint(13, y, PackColour(100, 100, 100));
        paint(14, y, PackColour(102, 102, 102));
        paint(386, y, PackColour(110, 110, 110));
        paint(385, y, PackColour(112, 112, 112));
    }
    for (int x = 20; x <= 380; ++x) {
        paint(x, 18, PackColour(120, 120, 120));
        paint(x, 19, PackColour(122, 122, 122));
        paint(x, 376, PackColour(130, 130, 130));
        paint(x, 375, PackColour(132, 132, 132));
    }
    GetBorderAvgAll(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    ASSERT_EQ(table().size(), 4u);
    // Each side averages its two sample columns or rows, so 100 and 102 give 101.
    EXPECT_EQ(table()[kLeft], (BorderColorRow{'L', 101, 101, 101}));
    EXPECT_EQ(table()[kRight], (BorderColorRow{'R', 111, 111, 111}));
    EXPECT_EQ(table()[kTop], (BorderColorRow{'T', 121, 121, 121}));
    EXPECT_EQ(table()[kBottom], (BorderColorRow{'B', 131, 131, 131}));
    // LastBorderColor holds the bottom side, the last one processed.
    EXPECT_EQ(s->outerEdges.outer.LastBorderColor, (MarginColour{131, 131, 131}));
    // The dark margins set HScroll1 to 60.
    EXPECT_EQ(s->settings.HScroll1, 60);
}

TEST_F(MarginTest, LimitsKeepTwentyPixelsFromTheCrossingLines) {
    // First T entry at Y 15: an L entry at Y 34 is skipped and one at 35 used; the first B entry at Y 380: 360 used,
    // 361 skipped. Mark rows 34 and 361 dark at the left sample columns: the average must not see them.
    paint(13, 34, kBlack);
    paint(14, 34, kBlack);
    paint(13, 361, kBlack);
    paint(14, 361, kBlack);
    // Row 35 is the first row sampled for the left side, so its red of 0 must show in the average.
    paint(13, 35, PackColour(0, 228, 225));
    paint(14, 35, PackColour(0, 228, 225));
    GetBorderAvgAll(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    // 2 x 326 samples, two with red 0 (row 35): 230 * 650 / 652 = 229.3 -> 229; without row 35 it would be 230,
    // and the black rows 34 and 361 would pull red to 228 and green to 227.
    EXPECT_EQ(table()[kLeft].Red, 229);
    EXPECT_EQ(table()[kLeft].Green, 228);
}

TEST_F(MarginTest, DarkMarginWidensTheBorderTolerance) {
    struct Case {
        PackedColour colour;
        int16_t hscroll;
    };
    // From a starting value of 50, the margins 230/228/225 and 215/215/215 leave it at 50, while
    // 215/215/214 raises it to 60.
    for (const Case& c : {Case{PackColour(230, 228, 225), 50}, Case{PackColour(215, 215, 214), 60},
                          Case{PackColour(215, 215, 215), 50}}) {
        s->workspace.picImage.makeBlank(400, 400, c.colour);
        s->workspace.pixelBuffer.load(s->workspace.picImage);
        s->settings.HScroll1 = 50;
        GetBorderAvgAll(*s);
        ASSERT_EQ(s->status.ErrorFlag, 0);
        EXPECT_EQ(s->settings.HScroll1, c.hscroll) << RedOf(c.colour) << "," << GreenOf(c.colour) << ","
                                                   << BlueOf(c.colour);
    }
}

TEST_F(MarginTest, SideWithoutSamplesFailsWithoutAnAverage) {
    // Top and bottom lines 30 px apart: the left side has no row within its limits.
    for (EdgePoint& e : s->outerEdges.outer.EdgePointList)
        if (e.Side == 'B') e.Y = 45;
    // With T at Y 15 and B at Y 45, the left rows would have to run from 35 to 25, so the left
    // side has none. The preset one-row table shows the failed step does not add rows.
    s->outerEdges.outer.BorderColorTable = {{'L', 1, 2, 3}};
    GetBorderAvgAll(*s);
    EXPECT_EQ(s->status.ErrorFlag, 1);
    // The failure resets LastBorderColor to a default-constructed MarginColour.
    EXPECT_EQ(s->outerEdges.outer.LastBorderColor, MarginColour{});
    EXPECT_EQ(table().size(), 1u);
}

TEST_F(MarginTest, EmptyEdgePointListFails) {
    s->outerEdges.outer.EdgePointList.clear();
    GetBorderAvgAll(*s);
    EXPECT_EQ(s->status.ErrorFlag, 1);
}

TEST_F(MarginTest, ContrastRunsOnlyForDarkPicturesWithTheSwitch) {
    int calls = 0;
    // The stub counts its calls, checks the strength of 150 and returns the picture unchanged.
    const ContrastOperation contrast = [&calls](const QImage& picture, int strength) {
        ++calls;
        EXPECT_EQ(strength, 150);
        return picture;
    };
    struct Case {
        int grey;
        bool ticked;
        int calls;
    };
    // Every side averages `grey`, so the overall brightness is that grey.
    for (const Case& c : {Case{222, true, 1}, Case{223, true, 0}, Case{100, false, 0}}) {
        calls = 0;
        s->settings.ChangeContrast = c.ticked;
        s->workspace.picImage.makeBlank(400, 400, PackColour(c.grey, c.grey, c.grey));
        s->workspace.pixelBuffer.load(s->workspace.picImage);
        GetBorderAvgAll(*s, contrast);
        EXPECT_EQ(s->status.ErrorFlag, 0);
        EXPECT_EQ(calls, c.calls) << c.grey;
    }
}

TEST(OverallBrightness, RoundsEachChannelThenTheMean) {
    // The inputs are per-channel sums over the four sides, so 4 x 222 in every channel gives back
    // 222.
    EXPECT_EQ(OverallBrightness(4 * 222, 4 * 222, 4 * 222), 222);
    // 250.25 -> 250, 250.5 -> 250, 251.5 -> 252; (250 + 250 + 252) / 3 = 250.67 -> 251
    EXPECT_EQ(OverallBrightness(1001, 1002, 1006), 251);
}

TEST(BorderColorAvg, RaisesChannelsFarBelowTheMaximum) {
    testing::TempSession s;
    auto& t = s->outerEdges.outer.BorderColorTable;
    // Channels are compared with the largest value of the same channel over all sides.
    t = {{'L', 240, 200, 100}, {'R', 230, 124, 100}, {'T', 164, 125, 24}, {'B', 165, 200, 25}};
    GetBorderColorAvg(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(t[0], (BorderColorRow{'L', 240, 200, 100}));
    // Green 124 is 76 below the largest green of 200 and is raised to 200.
    EXPECT_EQ(t[1], (BorderColorRow{'R', 230, 200, 100}));
    // Red 164 and blue 24 are each 76 below their maxima of 240 and 100, so both are raised.
    EXPECT_EQ(t[2], (BorderColorRow{'T', 240, 125, 100}));
    // Red 165 and blue 25 are only 75 below their maxima and stay.
    EXPECT_EQ(t[3], (BorderColorRow{'B', 165, 200, 25}));
    t.clear();
    // An empty table fails.
    GetBorderColorAvg(*s);
    EXPECT_EQ(s->status.ErrorFlag, 1);
}

TEST(SideSpans, TableOfSpans) {
    testing::TempSession s;
    auto& o = s->outerEdges.outer;
    o.EdgePointListBuilt = true;
    // Spans use X for L and R and Y for T and B. The reported spread is the absolute difference
    // between the first and last entries, with 0 or 1 raised to 4.
    o.EdgePointList = {{'L', 17, 1}, {'L', 20, 2}, {'L', 23, 3},  // 17 .. 23: 6
                       {'R', 20, 1}, {'R', 19, 2},                // 1 apart: 4
                       {'T', 1, 30},                              // single entry: 4, not 30
                       {'B', 1, 40}, {'B', 2, 43}};               // 3 stays 3
    GetSideSpans(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    ASSERT_EQ(o.SideSpanTable.size(), 4u);
    EXPECT_EQ(o.SideSpanTable[0], (SideSpanRow{'L', 23, 17, 6}));
    EXPECT_EQ(o.SideSpanTable[1], (SideSpanRow{'R', 19, 20, 4}));
    EXPECT_EQ(o.SideSpanTable[2], (SideSpanRow{'T', 30, 30, 4}));
    EXPECT_EQ(o.SideSpanTable[3], (SideSpanRow{'B', 43, 40, 3}));

    o.EdgePointList = {{'L', 17, 1}, {'L', 17, 2}};
    GetSideSpans(*s);
    EXPECT_EQ(o.SideSpanTable[0], (SideSpanRow{'L', 17, 17, 4}));
    // A side without entries gets zero coordinates and a spread of 4.
    EXPECT_EQ(o.SideSpanTable[1], (SideSpanRow{'R', 0, 0, 4}));  // no entries
}

TEST(SideSpans, DebugFileAndMissingList) {
    testing::TempSession s;
    auto& o = s->outerEdges.outer;
    // A fresh session has no built list, so the step fails and leaves the table empty.
    GetSideSpans(*s);
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_TRUE(o.SideSpanTable.empty());

    s->status.ErrorFlag = 0;
    o.EdgePointListBuilt = true;
    o.EdgePointList = {{'L', 17, 1}, {'L', 23, 2}};
    // With Debug set, the spans are also written to Lines05.dat, one line per side in L, R, T, B
    // order.
    s->settings.Debug = true;
    GetSideSpans(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(ReadAll(LineFile(*s, "Lines05.dat")),
              QByteArray("L, 6, 17,  6 \r\nR, 4, 0,  4 \r\nT, 4, 0,  4 \r\nB, 4, 0,  4 \r\n"));
}

}  // namespace
}  // namespace orv::outer_edges
