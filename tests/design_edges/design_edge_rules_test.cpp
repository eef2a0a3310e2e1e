// The rules of the design-edge scan and the inner lines on generated stamps with the features of real scans. Each
// test names the rule it guards; each fails when that rule is broken (left out, or its constant changed), which a
// clean generated stamp does not show.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "design_edges/design_mint.h"
#include "markup/markup_state.h"
#include "measure_fixture.h"
#include "outer_edges/edge_filter.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"

namespace orv::design_edges {
namespace {

using orv::testing::MakeSyntheticStamp;
using orv::testing::SyntheticStamp;
using orv::testing::SyntheticStampSpec;
using orv::testing::TempSession;
using testing::AcrossError;
using testing::DesignEdgeValue;
using testing::kBorder;
using testing::Measure;

// The design runs from column 89 to 418 and from row 98 to 492 (inclusive) of the end-to-end stamp.
SyntheticStampSpec Upright() {
    return orv::testing::EndToEndStampSpec();
}

void ExpectInnerLinesOnTheDesign(const Session& s, const SyntheticStamp& stamp, double tolerance) {
    const auto& t = s.markup.LineTable;
    EXPECT_LE(AcrossError(t[markup::LI], stamp.truth.innerLeft, true), tolerance) << "left inner line";
    EXPECT_LE(AcrossError(t[markup::RI], stamp.truth.innerRight, true), tolerance) << "right inner line";
    EXPECT_LE(AcrossError(t[markup::TI], stamp.truth.innerTop, false), tolerance) << "top inner line";
    EXPECT_LE(AcrossError(t[markup::BI], stamp.truth.innerBottom, false), tolerance) << "bottom inner line";
    for (int side = 0; side < 4; ++side) EXPECT_FALSE(s.designEdges.InnerFallbackUsed[side]) << "side " << side;
}

// Where the scans stop on an upright stamp, in PixelBuffer numbers (one more than the picture's own): the left and
// top scans store the last margin position (the design's first column or row in picture numbers); the right and
// bottom scans store the position two pixels inward of the one they examine, which is the design's last column or
// row in picture numbers. The inner lines' own walks stop at the same numbers, and draw the lines with them as
// picture coordinates, so the left and top lines lie on the design's first column and row and the right and bottom
// lines on its last ones.
TEST(DesignEdgeRules, UprightStampEdgesAreTheDesignsFirstAndLastColumnsAndRows) {
    TempSession s;
    const SyntheticStamp stamp = MakeSyntheticStamp(Upright());
    Measure(*s, stamp.image);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const int first = 89 + kBorder, last = 418 + kBorder, top = 98 + kBorder, bottom = 492 + kBorder;
    ASSERT_EQ(stamp.truth.innerLeft.x1() + kBorder, first);
    ASSERT_EQ(stamp.truth.innerRight.x1() + kBorder, last + 1);
    EXPECT_EQ(DesignEdgeValue(*s, "L"), first);
    EXPECT_EQ(DesignEdgeValue(*s, "R"), last) << "the right scan stores two pixels inward of the examined one";
    EXPECT_EQ(DesignEdgeValue(*s, "T"), top);
    EXPECT_EQ(DesignEdgeValue(*s, "B"), bottom) << "the bottom scan stores two pixels inward of the examined one";

    const auto& t = s->markup.LineTable;
    const int sw = s->workspace.picImage.width(), sh = s->workspace.picImage.height();
    EXPECT_EQ(t[markup::LI],
              (LineEnds{static_cast<int16_t>(first), 1, static_cast<int16_t>(first), static_cast<int16_t>(sh - 1)}));
    EXPECT_EQ(t[markup::RI],
              (LineEnds{static_cast<int16_t>(last), 1, static_cast<int16_t>(last), static_cast<int16_t>(sh - 1)}));
    EXPECT_EQ(t[markup::TI],
              (LineEnds{1, static_cast<int16_t>(top), static_cast<int16_t>(sw - 1), static_cast<int16_t>(top)}));
    EXPECT_EQ(t[markup::BI],
              (LineEnds{1, static_cast<int16_t>(bottom), static_cast<int16_t>(sw - 1), static_cast<int16_t>(bottom)}));
}

// The margin colour tolerance is 255 - (w - BaAdjust), 57 for every margin up to 223 bright. On paper with a real
// texture (+-15 per channel) a tolerance of 7 would stop every scan in the margin.
TEST(DesignEdgeRules, TexturedPaperStaysMarginWithinTheColourTolerance) {
    for (const double texture : {15.0, 25.0}) {
        SCOPED_TRACE(texture);
        TempSession s;
        SyntheticStampSpec spec = Upright();
        spec.paperTexture = texture;
        spec.tiltDegrees = 0.4;
        const SyntheticStamp stamp = MakeSyntheticStamp(spec);
        Measure(*s, stamp.image);
        ASSERT_EQ(s->status.ErrorFlag, 0);
        EXPECT_NEAR(DesignEdgeValue(*s, "L"), stamp.truth.innerLeft.center().x() + kBorder, 3);
        EXPECT_NEAR(DesignEdgeValue(*s, "T"), stamp.truth.innerTop.center().y() + kBorder, 3);
        ExpectInnerLinesOnTheDesign(*s, stamp, 2);
    }
}

// The size bands. The picture box's outer area raises the margin colour tolerance (and, in the design-edge scan,
// the run lengths, the start offset and the scan lines' distance from the corners): by 7 above 1,250,000, by 14
// above 2,875,001 and by 21 above 4,500,000 (the scan) or 6,125,000 (the inner lines). Toned edges whose clean paper
// differs from the margin colour measured at the edge by more than 57, but less than the banded tolerance, are margin
// only with the band's increment; without it both steps stop where the toning fades.
struct BandCase {
    const char* name;
    double side;    // the stamp's width (height 5 % more), pixels
    double toning;  // of the blue channel at the edges
    int64_t lowestArea, highestArea;
};

void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

class SizeBands : public ::testing::TestWithParam<BandCase> {};

SyntheticStampSpec BandStamp(double side, double toning) {
    SyntheticStampSpec spec = orv::testing::SizedStampSpec(side);
    spec.edgeToning = toning;
    return spec;
}

TEST_P(SizeBands, TonedEdgesAreMarginWithTheBandsTolerance) {
    const BandCase& c = GetParam();
    TempSession s;
    const SyntheticStamp stamp = MakeSyntheticStamp(BandStamp(c.side, c.toning));
    Measure(*s, stamp.image);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const int64_t area = outer_edges::OuterArea(s->workspace.picImage);
    ASSERT_GT(area, c.lowestArea);
    ASSERT_LT(area, c.highestArea);
    EXPECT_NEAR(DesignEdgeValue(*s, "L"), stamp.truth.innerLeft.x1() + kBorder, 1.5);
    EXPECT_NEAR(DesignEdgeValue(*s, "R"), stamp.truth.innerRight.x1() + kBorder, 1.5);
    EXPECT_NEAR(DesignEdgeValue(*s, "T"), stamp.truth.innerTop.y1() + kBorder, 1.5);
    EXPECT_NEAR(DesignEdgeValue(*s, "B"), stamp.truth.innerBottom.y1() + kBorder, 1.5);
    ExpectInnerLinesOnTheDesign(*s, stamp, 2);
}

INSTANTIATE_TEST_SUITE_P(Bands, SizeBands,
                         ::testing::Values(BandCase{"band1", 1100, 60, 1250001, 2875000},
                                           BandCase{"band2", 1700, 67, 2875002, 4500000},
                                           BandCase{"band3", 2450, 74, 6125001, 8000000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The band's run lengths are the sliders' values times 2 (or 4), and a slider holds 1 to 50: the left side, which
// starts from the values the sliders hold, takes 25 (50 pixels) but refuses 26, and the step ends with ErrorFlag
// before any side is scanned. Its sliders are back at their resting values either way.
TEST(DesignEdgeRules, BandedRunLengthsStayWithinTheSlidersRange) {
    TempSession s;
    Measure(*s, MakeSyntheticStamp(BandStamp(1100, 0)).image);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    ASSERT_GT(outer_edges::OuterArea(s->workspace.picImage), 1250000);
    struct Case {
        shell::Slider shell::MeasurementSettings::*slider;
        int value;
        bool refused;
    };
    const Case cases[] = {{&shell::MeasurementSettings::hsBorderControlH, 25, false},
                          {&shell::MeasurementSettings::hsBorderControlH, 26, true},
                          {&shell::MeasurementSettings::hsBorderControlV, 26, true}};
    for (const Case& c : cases) {
        s->status.ErrorFlag = 0;
        s->settings.*c.slider = c.value;
        GetDesignMint(*s);
        EXPECT_EQ(s->status.ErrorFlag, c.refused ? 1 : 0) << c.value;
        EXPECT_EQ(s->designEdges.DesignEdgeTable.size(), c.refused ? 0u : 4u) << c.value;
        EXPECT_EQ(s->settings.hsBorderControlH, 2);
        EXPECT_EQ(s->settings.hsBorderControlV, 2);
    }
}

// Between 4,500,000 and 6,125,000 the design-edge scan has its largest band and the inner lines none: a toning the
// scan passes stops every inner-line walk where the toning fades, far from the design-edge value, and every side
// falls back to a line 12 pixels inside its outer line. This is the rule as it stands, shown here so that a change
// of it is seen.
TEST(DesignEdgeRules, BetweenTheTwoHighestBandsTheInnerLinesHaveNoIncrement) {
    TempSession s;
    const SyntheticStamp stamp = MakeSyntheticStamp(BandStamp(2150, 60));
    Measure(*s, stamp.image);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const int64_t area = outer_edges::OuterArea(s->workspace.picImage);
    ASSERT_GE(area, 4500000);
    ASSERT_LE(area, 6125000);
    EXPECT_NEAR(DesignEdgeValue(*s, "L"), stamp.truth.innerLeft.x1() + kBorder, 1.5);
    for (int side = 0; side < 4; ++side) EXPECT_TRUE(s->designEdges.InnerFallbackUsed[side]) << "side " << side;
    EXPECT_NEAR(s->markup.LineTable[markup::LI].X1, s->outerEdges.outer.SideSpanTable[0].First + 12, 0);
}

// The black-and-marker test: a sample that leaves the margin colour but lies, in some channel, as far from the
// margin colour as the margin's own brightness (near-black ink, a drawn marker line) is no design edge; the scan
// goes on past it. Here a straight near-black cancel bar runs along the top margin over the left half of the stamp,
// its edges on pixel rows: the top design edge is still found, and the inner-line walks that stop on the bar lie
// outside the design-edge value's allowance and are dropped.
TEST(DesignEdgeRules, NearBlackInkInTheMarginIsPassedOver) {
    SyntheticStampSpec spec = Upright();
    spec.postmark.enabled = true;
    spec.postmark.ring = false;
    spec.postmark.wavyLines = 1;
    spec.postmark.waveAmplitude = 0;
    spec.postmark.lineWidth = 4;
    spec.postmark.lineOffset = 0;
    // Stamp coordinates: the outer top line at v = -250, the design's top at -205. The bar covers v -236 .. -232
    // (rows 67 to 70 of the picture) from u = -190 to u = 0.
    spec.postmark.centreV = -234;
    spec.postmark.radius = 20;
    spec.postmark.centreU = 20 - spec.postmark.ringWidth / 2;
    spec.postmark.lineLength = 190;
    const SyntheticStamp stamp = MakeSyntheticStamp(spec);
    ASSERT_LT(qRed(stamp.image.pixel(200, 68)), 12);
    ASSERT_GT(qRed(stamp.image.pixel(200, 66)), 200);
    ASSERT_GT(qRed(stamp.image.pixel(200, 71)), 200);

    TempSession s;
    Measure(*s, stamp.image);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(DesignEdgeValue(*s, "T"), 98 + kBorder);
    ExpectInnerLinesOnTheDesign(*s, stamp, 1);
}

// The right inner line is read back from the picture and then corrected: an end read on row 0 is stored at row 1,
// so a tilted right inner line starts at y 1 while the left one starts at y 0; both end at y = ScaleHeight.
TEST(DesignEdgeRules, TiltedRightInnerLineStartsAtRowOne) {
    SyntheticStampSpec spec = Upright();
    spec.tiltDegrees = 0.6;
    const SyntheticStamp stamp = MakeSyntheticStamp(spec);
    TempSession s;
    Measure(*s, stamp.image);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const auto& t = s->markup.LineTable;
    const int sh = s->workspace.picImage.height();
    EXPECT_EQ(t[markup::LI].Y1, 0);
    EXPECT_EQ(t[markup::RI].Y1, 1);
    EXPECT_EQ(t[markup::LI].Y2, sh);
    EXPECT_EQ(t[markup::RI].Y2, sh);
    ExpectInnerLinesOnTheDesign(*s, stamp, 2);
}

// Paper tilted one way and the design leaning the other: the left and right inner lines lean with the design,
// against the bottom outer line's sense of turn. Their red extensions leave from the line's own upper and lower
// ends; taken from the bottom outer line's sense, they would leave from the wrong ends and the lines read back would
// lean the wrong way.
TEST(DesignEdgeRules, InnerLinesLeanWithTheDesignAgainstTheTiltedPaper) {
    for (const double tilt : {0.5, -0.5}) {
        SCOPED_TRACE(tilt);
        SyntheticStampSpec spec = Upright();
        spec.width = 820;
        spec.height = 960;
        spec.tiltDegrees = tilt;
        spec.designTiltDegrees = -2 * tilt;
        const SyntheticStamp stamp = MakeSyntheticStamp(spec);
        TempSession s;
        Measure(*s, stamp.image);
        ASSERT_EQ(s->status.ErrorFlag, 0);
        ExpectInnerLinesOnTheDesign(*s, stamp, 1.5);
    }
}

}  // namespace
}  // namespace orv::design_edges
