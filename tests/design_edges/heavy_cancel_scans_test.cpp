// The two heavy-cancel scans and their merge on small generated stamps: marks drawn in the left margin on the first
// or last scan row show what each scan steps over and where it stops.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <functional>

#include "design_edges/heavy_cancel.h"
#include "measure_fixture.h"
#include "support/fake_markup_window.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"

namespace orv::design_edges {
namespace {

using orv::testing::MakeSyntheticStamp;
using orv::testing::SyntheticStamp;
using orv::testing::SyntheticStampSpec;
using orv::testing::TempSession;

using testing::kBorder;

SyntheticStampSpec SmallStamp() {
    SyntheticStampSpec spec;
    spec.width = 240;
    spec.height = 260;
    spec.insetLeft = 36;
    spec.insetRight = 22;
    spec.insetTop = 20;
    spec.insetBottom = 24;
    spec.surround = 12;
    spec.dpi = 300;
    return spec;
}

// Where the scans stop on a clean stamp: at the margin pixel next to the design (its pixel run, taken one pixel
// further in, meets the design first), in PixelBuffer numbers (the picture's own plus one). For a design edge at the
// continuous e of the bordered picture that is e on the left and top, e + 1 on the right and bottom.
struct Expected {
    int left, right, top, bottom;
};
Expected DesignEdgesOf(const SyntheticStamp& stamp) {
    const auto& t = stamp.truth;
    return {static_cast<int>(std::lround(t.innerLeft.x1())) + kBorder,
            static_cast<int>(std::lround(t.innerRight.x1())) + kBorder + 1,
            static_cast<int>(std::lround(t.innerTop.y1())) + kBorder,
            static_cast<int>(std::lround(t.innerBottom.y1())) + kBorder + 1};
}

void Measure(Session& s, const SyntheticStamp& stamp) {
    testing::MeasureAsGraded(s, stamp.image, true);
}

const HeavyCancelRow& RowOf(const Session& s, char side) {
    for (const auto& r : s.designEdges.HeavyCancelTable)
        if (r.Side == side) return r;
    throw std::runtime_error("no heavy-cancel row of the side");
}

// A strip of `colour` over the columns [from, to] (stamp picture, before the border) on the rows around the first
// (or last) scan row of the left side, which lies 30 pixels inside the top (bottom) outer line.
void LeftMarginStrip(SyntheticStamp& stamp, bool firstRow, int from, int to, QRgb colour) {
    const int row =
        static_cast<int>(std::lround(firstRow ? stamp.truth.outerTop.y1() + 30 : stamp.truth.outerBottom.y1() - 30));
    const int left = static_cast<int>(std::lround(stamp.truth.outerLeft.x1()));
    for (int y = row - 8; y <= row + 8; ++y)
        for (int x = left + from; x <= left + to; ++x) stamp.image.setPixel(x, y, colour);
}

TEST(Scans, BothScansFindTheDesignEdgesOfACleanStamp) {
    TempSession s;
    const SyntheticStamp stamp = MakeSyntheticStamp(SmallStamp());
    Measure(*s, stamp);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const Expected e = DesignEdgesOf(stamp);
    const std::pair<char, int> sides[] = {{'L', e.left}, {'R', e.right}, {'T', e.top}, {'B', e.bottom}};
    ASSERT_EQ(s->designEdges.HeavyCancelEdgeTable.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const auto [side, value] = sides[i];
        EXPECT_TRUE(RowOf(*s, side).AboveFound && RowOf(*s, side).BelowFound) << side;
        EXPECT_EQ(RowOf(*s, side).Above, value) << side;
        EXPECT_EQ(RowOf(*s, side).Below, value) << side;
        const HeavyCancelEdgeRow& merged = s->designEdges.HeavyCancelEdgeTable[i];
        EXPECT_EQ(merged.Side, side);
        EXPECT_EQ(merged.Value, value) << side;
        EXPECT_TRUE(merged.Found);
    }
    EXPECT_EQ(s->designEdges.EdgeChoiceSide, 'B');  // set for every merged row, equal results included
}

// Marks in the left margin on the first scan row: what the scan from above passes over and where it stops. The
// design begins 36 pixels inside the outer line; the margin colour is sampled 2 and 3 pixels inside it.
TEST(Scans, AboveStepsOverOneObstacleAndOverNearBlackInk) {
    struct Mark {
        int from, to;
        QRgb colour;
    };
    struct Case {
        const char* name;
        std::vector<Mark> marks;
        int stop;  // columns inside the outer line where the scan stops, or -1 for the design edge
    };
    const QRgb grey = qRgb(130, 130, 130);
    const Case cases[] = {
        {"a thin grey line is stepped over", {{7, 9, grey}}, -1},
        {"a second one is not", {{7, 9, grey}, {14, 16, grey}}, 14},
        {"a grey band too wide to step over", {{6, 21, grey}}, 6},
        // Every channel within the background tolerance (60) is near black and passed over; 61 is not.
        {"near-black ink is passed over", {{6, 21, qRgb(60, 60, 60)}}, -1},
        {"ink just above the tolerance is not", {{6, 21, qRgb(61, 40, 40)}}, 6},
        // Red 255 lies outside the window from above whatever the margin colour (green and blue here lie inside it,
        // and outside the skip's window).
        {"red 255", {{6, 21, qRgb(255, 160, 140)}}, 6},
    };
    for (const Case& c : cases) {
        TempSession s;
        SyntheticStamp stamp = MakeSyntheticStamp(SmallStamp());
        for (const Mark& m : c.marks) LeftMarginStrip(stamp, true, m.from, m.to, m.colour);
        Measure(*s, stamp);
        ASSERT_EQ(s->status.ErrorFlag, 0) << c.name;
        const int outerLeft = static_cast<int>(std::lround(stamp.truth.outerLeft.x1())) + kBorder;
        const int expected = c.stop < 0 ? DesignEdgesOf(stamp).left : outerLeft + c.stop;
        EXPECT_EQ(RowOf(*s, 'L').Above, expected) << c.name;
        EXPECT_EQ(RowOf(*s, 'L').Below, DesignEdgesOf(stamp).left) << c.name;
    }
}

// The scan from below counts red 255 as margin when every channel lies within H of the margin colour; the scan from
// above never does. Marks on both the first and the last scan row: the two results differ by the mark's distance
// from the design edge, and the left side's choice takes the smaller, the mark.
TEST(Scans, RedAtFullStrengthIsMarginOnlyFromBelow) {
    TempSession s;
    SyntheticStamp stamp = MakeSyntheticStamp(SmallStamp());
    LeftMarginStrip(stamp, true, 6, 21, qRgb(255, 160, 140));
    LeftMarginStrip(stamp, false, 6, 21, qRgb(255, 160, 140));
    Measure(*s, stamp);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const int outerLeft = static_cast<int>(std::lround(stamp.truth.outerLeft.x1())) + kBorder;
    EXPECT_EQ(RowOf(*s, 'L').Above, outerLeft + 6);
    EXPECT_EQ(RowOf(*s, 'L').Below, DesignEdgesOf(stamp).left);
    EXPECT_EQ(s->designEdges.HeavyCancelEdgeTable[0].Value, outerLeft + 6);
}

// A top design edge below the top fifth of the picture is out of the top scans' reach: neither scan finds it. The
// side keeps no value (not the right side's x, not the earlier run's value) and its inner line is the fallback 12
// pixels inside the top outer line.
TEST(Scans, ASideWithNoFindGetsTheFallbackLineNeverAnotherSidesValue) {
    // A first run that finds every side, so that a stale value would be at hand.
    TempSession s;
    Measure(*s, MakeSyntheticStamp(SmallStamp()));
    ASSERT_TRUE(s->designEdges.HeavyCancelEdgeTable[2].Found);

    SyntheticStampSpec spec = SmallStamp();
    spec.insetTop = 90;
    const SyntheticStamp stamp = MakeSyntheticStamp(spec);
    Measure(*s, stamp);
    ASSERT_EQ(s->status.ErrorFlag, 0);

    EXPECT_FALSE(RowOf(*s, 'T').AboveFound);
    EXPECT_FALSE(RowOf(*s, 'T').BelowFound);
    EXPECT_EQ(RowOf(*s, 'T').Above, 0);
    EXPECT_EQ(RowOf(*s, 'T').Below, 0);
    const HeavyCancelEdgeRow& top = s->designEdges.HeavyCancelEdgeTable[2];
    EXPECT_EQ(top.Side, 'T');
    EXPECT_FALSE(top.Found);
    // The other sides are found as before.
    EXPECT_EQ(s->designEdges.HeavyCancelEdgeTable[1].Value, DesignEdgesOf(stamp).right);

    int first = 0;
    for (const auto& r : s->outerEdges.outer.SideSpanTable)
        if (r.Side == 'T') first = r.First;
    EXPECT_TRUE(s->designEdges.InnerFallbackUsed[2]);
    const LineEnds ti = s->markup.LineTable[markup::TI];
    EXPECT_EQ(ti.Y1, first + 12);
    EXPECT_EQ(ti.Y2, first + 12);
    // The other inner lines lie on their design edges.
    EXPECT_FALSE(s->designEdges.InnerFallbackUsed[0]);
    EXPECT_NEAR(s->markup.LineTable[markup::LI].X1, stamp.truth.innerLeft.x1() + kBorder, 1.0);
}

// The right side's scan from below runs up to the top outer line's end itself, where every other side stops 30
// pixels short of the crossing outer line. The right half of the design is painted over with paper below the last
// scan line but one (between 15 and 30 pixels below the top outer line, on the design, whose top inset is 12): of the
// lines from below only that one sees the right design edge, and a scan stopping 30 pixels short would miss it.
TEST(Scans, FromBelowTheRightSideRunsUpToTheTopOuterLineItself) {
    SyntheticStampSpec spec = SmallStamp();
    spec.insetTop = 12;
    SyntheticStamp stamp = MakeSyntheticStamp(spec);
    TempSession clean;
    Measure(*clean, stamp);
    ASSERT_EQ(clean->status.ErrorFlag, 0);
    const auto& lines = clean->markup.LineTable;
    int lastLine = lines[markup::BO].Y2 - 30;
    while (lastLine - 15 >= lines[markup::TO].Y2) lastLine -= 15;
    const int seen = lastLine + 15;
    ASSERT_LT(seen, lines[markup::TO].Y2 + 30);
    ASSERT_GT(seen, stamp.truth.innerTop.y2() + kBorder + 2);

    const int middle = clean->workspace.picImage.width() / 2 - kBorder;
    const int designEnd = static_cast<int>(std::lround(stamp.truth.innerRight.x1()));
    const QRgb paper = ToQRgb(static_cast<PackedColour>(stamp.truth.paperColour));
    for (int y = seen + 8 - kBorder; y < std::lround(stamp.truth.innerBottom.y1()); ++y)
        for (int x = middle - 8; x < designEnd; ++x) stamp.image.setPixel(x, y, paper);

    TempSession s;
    Measure(*s, stamp);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_TRUE(RowOf(*s, 'R').BelowFound);
    EXPECT_EQ(RowOf(*s, 'R').Below, DesignEdgesOf(stamp).right);
    EXPECT_EQ(s->designEdges.HeavyCancelEdgeTable[1].Value, DesignEdgesOf(stamp).right);
}

// The scan from below takes the side's outer-line points in reverse list order, so that its walks start from the
// lower end of the side. On an imperforate stamp leaning left at its top, a start from the upper end lies in the
// surround on the bottom rows: its walk would spend the side's one step-over on the paper's own edge and stop at a
// grey line in the margin, which the walk from the lower end steps over.
TEST(Scans, FromBelowTheWalksStartFromTheLowerEndOfTheSide) {
    SyntheticStampSpec spec = SmallStamp();
    spec.perforated = false;
    spec.tiltDegrees = -2.5;
    SyntheticStamp stamp = MakeSyntheticStamp(spec);
    const QLineF& outer = stamp.truth.outerLeft;
    ASSERT_GT(outer.x2() - outer.x1(), 10);  // the upper end lies more than the start's 3 pixels left of the lower
    const int row = static_cast<int>(std::lround(stamp.truth.outerBottom.y1())) - 30;
    const double edge = outer.x1() + (row - outer.y1()) / (outer.y2() - outer.y1()) * (outer.x2() - outer.x1());
    for (int y = row - 8; y <= row + 8; ++y)
        for (int x = static_cast<int>(std::lround(edge)) + 8; x <= static_cast<int>(std::lround(edge)) + 10; ++x)
            stamp.image.setPixel(x, y, qRgb(130, 130, 130));

    TempSession s;
    Measure(*s, stamp);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    ASSERT_TRUE(RowOf(*s, 'L').BelowFound);
    // The design edge on that row, on the bordered picture (a start from the upper end stops at the grey line).
    const QLineF& design = stamp.truth.innerLeft;
    const double designAt = design.x1() + (row - design.y1()) / (design.y2() - design.y1()) * (design.x2() - design.x1());
    EXPECT_NEAR(RowOf(*s, 'L').Below, designAt + kBorder, 2.0);
}

// The scan from above counts a sample as margin only below the margin colour plus the red channel's headroom, in
// all three channels. A pale blue design, whose red and green lie inside the margin window, leaves it in blue only
// by that headroom: the scans from above find it where a clean stamp's design is. With each channel's own headroom
// (255 - its margin value), or with the tolerance above as below, the blue would count as margin.
TEST(Scans, AboveTakesTheRedHeadroomForEveryChannel) {
    SyntheticStamp stamp = MakeSyntheticStamp(SmallStamp());
    const auto& t = stamp.truth;
    const QRgb paleBlue = qRgb(180, 200, 240);
    for (int y = static_cast<int>(std::lround(t.innerTop.y1())); y < std::lround(t.innerBottom.y1()); ++y)
        for (int x = static_cast<int>(std::lround(t.innerLeft.x1())); x < std::lround(t.innerRight.x1()); ++x)
            stamp.image.setPixel(x, y, paleBlue);
    TempSession s;
    Measure(*s, stamp);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    // The margin colour the blue has to leave: more headroom in blue than in red.
    const outer_edges::BorderColorRow& margin = s->outerEdges.outer.BorderColorTable.front();
    ASSERT_LT(margin.Blue + (255 - margin.Red), 240);
    ASSERT_GT(margin.Blue + (255 - margin.Blue), 240);
    const Expected e = DesignEdgesOf(stamp);
    const std::pair<char, int> sides[] = {{'L', e.left}, {'R', e.right}, {'T', e.top}, {'B', e.bottom}};
    for (const auto& [side, value] : sides) {
        EXPECT_TRUE(RowOf(*s, side).AboveFound) << side;
        EXPECT_EQ(RowOf(*s, side).Above, value) << side;
    }
}

// The scans on their own, over a picture made pixel by pixel: paper of one colour (the margin colour of every side
// and LastBorderColor), "Heavy Cancle" ticked with the border tolerance 80 and the background tolerance 60.
class ScanBench : public ::testing::Test {
protected:
    static constexpr QRgb kPaper = qRgb(230, 225, 210);
    static constexpr QRgb kInk = qRgb(92, 70, 118);

    void SetUp() override {
        s->settings.HeavyCancle = true;
        s->settings.HScroll1 = 80;
        s->settings.BackgroundTolerance = 60;
        auto& outer = s->outerEdges.outer;
        outer.LastBorderColor = {230, 225, 210};
        for (const char side : {'L', 'R', 'T', 'B'}) outer.BorderColorTable.push_back({side, 230, 225, 210});
    }
    // The picture, `colour` given for PixelBuffer positions (1-based).
    void picture(int width, int height, const std::function<QRgb(int x, int y)>& colour) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 1; y <= height; ++y)
            for (int x = 1; x <= width; ++x) image.setPixel(x - 1, y - 1, colour(x, y));
        s->workspace.picImage.setPicture(image);
        s->workspace.pixelBuffer.load(s->workspace.picImage);
    }
    // Straight outer lines at these columns and rows.
    void outerLines(int16_t left, int16_t right, int16_t top, int16_t bottom) {
        const int16_t w = static_cast<int16_t>(s->workspace.picImage.width());
        const int16_t h = static_cast<int16_t>(s->workspace.picImage.height());
        auto& lines = s->markup.LineTable;
        lines[markup::LO] = {left, 0, left, h};
        lines[markup::RO] = {right, 0, right, h};
        lines[markup::TO] = {0, top, w, top};
        lines[markup::BO] = {0, bottom, w, bottom};
    }
    void points(std::vector<outer_edges::EdgePoint> list) {
        s->outerEdges.outer.EdgePointList = std::move(list);
        s->outerEdges.outer.EdgePointListBuilt = true;
    }

    TempSession s;
};

// A margin sample past the middle gives up the whole scan line, not only the walk from the point at hand. The left
// side's first walk on the first line (row 40) meets nothing but paper up to column 102, past the middle of the
// 203-pixel-wide picture. Had the line gone on with the side's next point, that walk, starting in the black frame,
// would spend the side's one step-over there; on the next line (row 55) the grey obstacle at columns 20 to 22
// would then end the scan instead of being stepped over on the way to the design at column 60.
TEST_F(ScanBench, AMarginSamplePastTheMiddleGivesUpTheWholeLine) {
    picture(203, 120, [](int x, int y) {
        if (x <= 6) return qRgb(0, 0, 0);
        if (x >= 20 && x <= 22 && y >= 50 && y <= 56) return qRgb(130, 130, 130);
        if (x >= 60 && x <= 150 && y >= 45) return kInk;
        return kPaper;
    });
    outerLines(6, 196, 10, 110);
    points({{'L', 6, 10}, {'L', 0, 60}});
    GetDesignEdgeAbove(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_TRUE(RowOf(*s, 'L').AboveFound);
    EXPECT_EQ(RowOf(*s, 'L').Above, 59);
}

// The top side's scan from below averages its runs rightward (from the scan column on), the scan from above
// leftward. At Magic Button 2's run length of 15 the direction moves a run 14 columns. The design's top is stepped at
// the first column from below (column 150, right of the middle, so the step-over looks rightward too): row 30 from
// column 151 on, row 44 up to column 150. The run rightward meets the design at row 30; one leftward would only at
// row 44.
TEST_F(ScanBench, FromBelowTheTopSideAveragesItsRunsRightward) {
    s->settings.hsBorderControlH = 15;
    picture(200, 300, [](int x, int y) {
        if (x >= 151 && x <= 170 && y >= 30 && y <= 250) return kInk;
        if (x >= 120 && x <= 150 && y >= 44 && y <= 250) return kInk;
        return kPaper;
    });
    outerLines(20, 180, 10, 290);
    points({{'T', 100, 10}});
    GetDesignEdgeAbove(*s);
    GetDesignEdgeBelow(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_TRUE(RowOf(*s, 'T').BelowFound);
    EXPECT_EQ(RowOf(*s, 'T').Below, 29);
}

// A failed upward run (the run above the top outer line at row 1 asks for a length of 0) ends the step and shows the
// markup window again.
TEST_F(ScanBench, AFailedUpwardRunShowsTheMarkupWindowAgain) {
    orv::testing::FakeMarkupWindow window;
    s->markup.window = &window;
    s->markup.loaded = true;
    picture(100, 100, [](int, int) { return kPaper; });
    outerLines(5, 95, 1, 95);
    points({{'L', 5, 40}});
    GetDesignEdgeAbove(*s);
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_EQ(window.calls, QStringList{"ShowWindow"});
    EXPECT_EQ(s->settings.hsBorderControlV, 2);
    // Not while the window is unloaded.
    window.calls.clear();
    s->markup.loaded = false;
    s->status.ErrorFlag = 0;
    GetDesignEdgeAbove(*s);
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST(Merge, OneFoundValueIsUsedAndNoneLeavesTheSideWithout) {
    TempSession s;
    s->designEdges.HeavyCancelTable = {
        {'L', 100, 100, true, true},
        {'R', 300, 310, true, true},  // d 10: the right side takes the smaller
        {'T', 0, 50, false, true},
        {'B', 400, 0, true, false},
    };
    s->designEdges.HeavyCancelEdgeTable.assign(6, HeavyCancelEdgeRow{'X', 9, true});  // a longer earlier table
    MergeAboveBelow(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const auto& merged = s->designEdges.HeavyCancelEdgeTable;
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].Value, 100);
    EXPECT_EQ(merged[1].Value, 300);
    EXPECT_EQ(merged[2].Value, 50);
    EXPECT_EQ(merged[3].Value, 400);
    for (const auto& r : merged) EXPECT_TRUE(r.Found);

    s->designEdges.HeavyCancelTable = {{'L', 0, 0, false, false}};
    MergeAboveBelow(*s);
    ASSERT_EQ(s->designEdges.HeavyCancelEdgeTable.size(), 1u);
    EXPECT_FALSE(s->designEdges.HeavyCancelEdgeTable[0].Found);
}

TEST(Scans, DebugWritesTheTwoScanTablesAndTheMerge) {
    TempSession s;
    const SyntheticStamp stamp = MakeSyntheticStamp(SmallStamp());
    s->settings.Debug = true;
    Measure(*s, stamp);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const Expected e = DesignEdgesOf(stamp);
    const auto read = [&s](const char* name) {
        QFile f(s->paths.outputFile(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return QString::fromLatin1(f.readAll());
    };
    // After the scan from above the Below values are those of the rebuilt table: 0.
    EXPECT_EQ(read("tod.txt"), QStringLiteral("L, %1, 0\r\nR, %2, 0\r\nT, %3, 0\r\nB, %4, 0\r\n")
                                   .arg(e.left)
                                   .arg(e.right)
                                   .arg(e.top)
                                   .arg(e.bottom));
    EXPECT_EQ(read("bod.txt"), QStringLiteral("L, %1, %1\r\nR, %2, %2\r\nT, %3, %3\r\nB, %4, %4\r\n")
                                   .arg(e.left)
                                   .arg(e.right)
                                   .arg(e.top)
                                   .arg(e.bottom));
    EXPECT_EQ(read("TorB.txt"),
              QStringLiteral("L, %1\r\nR, %2\r\nT, %3\r\nB, %4\r\n").arg(e.left).arg(e.right).arg(e.top).arg(e.bottom));
}

TEST(ScansFail, WithoutTheirTablesAndPassFailuresOnWithSkipErrorTrap) {
    TempSession s;
    s->workspace.picImage.makeBlank(100, 100, PackColour(200, 190, 170));
    s->workspace.pixelBuffer.load(s->workspace.picImage);
    for (const auto step : {GetDesignEdgeAbove, GetDesignEdgeBelow, MergeAboveBelow}) {
        s->status.ErrorFlag = 0;
        step(*s);
        EXPECT_EQ(s->status.ErrorFlag, 1);
    }
    s->status.ErrorFlag = 0;
    s->status.SkipErrorTrap = true;
    EXPECT_THROW(GetDesignEdgeAbove(*s), StepFailure);
    EXPECT_THROW(MergeAboveBelow(*s), StepFailure);
}

}  // namespace
}  // namespace orv::design_edges
