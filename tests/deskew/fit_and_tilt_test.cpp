/*
 * Checks the tilt and line-fit steps the deskew relies on. LineTiltAngle gives a segment's angle
 * in degrees, empty when the segment is parallel to an axis and a StepFailure when the cosine
 * leaves no finite angle. SideTiltAngle stores that angle's size into the side's tilt field of
 * FittedSideLinesRecord. FitSideLine returns how many points it fitted, writes the side's line
 * ends, and shows coded error boxes for an unknown side name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/run_status.h"
#include "outer_edges/side_line_fit.h"
#include "outer_edges/tilt_angles.h"
#include "platform/fake_prompter.h"

namespace orv::outer_edges {
namespace {

using platform::FakePrompter;

struct TiltCase {
    double x1, y1, x2, y2;
    std::optional<double> expected;  // empty: the segment is parallel to an axis
    double within;
};

TEST(LineTiltAngle, TableOfSegments) {
    const TiltCase cases[] = {
        {0, 0, 100, 5, 2.8624052261, 1e-9}, {0, 0, 100, -5, -2.8624052261, 1e-9},
        {100, 0, 0, 5, 2.8624052261, 1e-9},  // only dx squared counts
        {0, 0, 1, 1, 45.0, 1e-13},          {0, 0, 3, 4, 53.1301023542, 1e-9},
        {10, 20, 10, 30, std::nullopt, 0},  {10, 20, 40, 20, std::nullopt, 0},
        {7, 7, 7, 7, std::nullopt, 0},
    };
    for (const TiltCase& c : cases) {
        // For example, (0,0)-(100,5) gives atan(5/100) = 2.8624 degrees and (3,4) gives atan(4/3)
        // = 53.13; the sign follows dy, so swapping the x ends alone keeps it.
        const auto angle = LineTiltAngle(c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(angle.has_value(), c.expected.has_value()) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
        if (c.expected) {
            EXPECT_NEAR(*angle, *c.expected, c.within);
        }
    }
}

TEST(LineTiltAngle, SteepSegmentIsAStepFailureNotANaN) {
    // |dx| so small beside |dy| that the cosine rounds to 1: the arc cosine has no finite value.
    EXPECT_THROW(LineTiltAngle(0, 0, 1e-9, 1e6), StepFailure);
}

TEST(SideTiltAngle, StoresTheSizeOfTheTiltPerSide) {
    FittedSideLinesRecord lines;
    lines.top = {0, 0, 100, -5};
    lines.bottom = {0, 0, 100, 5};
    lines.right = {10, 20, 10, 30};  // degenerate: 0
    lines.left = {0, 0, 1, 1};
    // Each call reads one side's SideFit and writes only that side's tilt field.
    SideTiltAngle(lines, kFitTop);
    SideTiltAngle(lines, kFitBottom);
    SideTiltAngle(lines, kFitRight);
    SideTiltAngle(lines, kFitLeft);
    EXPECT_NEAR(lines.TopTilt, 2.8624052261, 1e-9);
    EXPECT_NEAR(lines.BottomTilt, 2.8624052261, 1e-9);
    // The vertical right segment gives no angle, which is stored as 0; the top's -2.86 degrees was
    // stored above as its size.
    EXPECT_EQ(lines.RightTilt, 0);
    EXPECT_NEAR(lines.LeftTilt, 45, 1e-13);
}

ErrorBoxes Boxes(FakePrompter& prompter) {
    // The contact lines follow the coded heading line in each error box, as the expected texts
    // show.
    return {&prompter, {"Maker", "Street 1", "Town  Tel: 1", "Email: m@x"}};
}

TEST(FitSideLine, PointsOnALineGiveEndsAtTheFirstAndLastFittedSample) {
    FakePrompter prompter;
    FittedSideLinesRecord lines;
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(i * 3.0);
        y.push_back(0.5 * i * 3.0 + 7);
    }
    // The return of 10 counts only indexes 1 to 10, so this far-off point changes nothing.
    x[0] = 999;  // index 0 never moves the line
    y[0] = -999;
    EXPECT_EQ(FitSideLine(x, y, "Top", lines, Boxes(prompter)), 10);
    // The ends sit at the first and last fitted x, 3 and 30, with y = 0.5 * x + 7, giving 8.5 and
    // 22.
    EXPECT_EQ(lines.top, (SideFit{3, 8.5, 30, 22}));
    EXPECT_TRUE(prompter.empty());
}

TEST(FitSideLine, FewPointsAndEqualAlongValues) {
    FakePrompter prompter;
    FittedSideLinesRecord lines;
    lines.left = {1, 2, 3, 4};
    // Nothing to fit: nothing written.
    EXPECT_EQ(FitSideLine({}, {}, "left", lines, Boxes(prompter)), 0);
    EXPECT_EQ(FitSideLine({5}, {6}, "left", lines, Boxes(prompter)), 0);
    EXPECT_EQ(lines.left, (SideFit{1, 2, 3, 4}));
    // One fitted point: only the last end, at the point itself.
    EXPECT_EQ(FitSideLine({0, 40}, {0, 3}, "LEFT", lines, Boxes(prompter)), 1);
    // Only the second end changes; the first keeps (1, 2) from before.
    EXPECT_EQ(lines.left, (SideFit{1, 2, 40, 3}));
    // All along-values equal: no slope, both ends at the mean.
    EXPECT_EQ(FitSideLine({0, 8, 8, 8}, {0, 1, 2, 6}, "bottom", lines, Boxes(prompter)), 3);
    // Points 1 to 3 have x 8 and y 1, 2 and 6, so both ends sit at the mean y, 3.
    EXPECT_EQ(lines.bottom, (SideFit{8, 3, 8, 3}));
}

TEST(FitSideLine, UnknownSideShowsBothCodedBoxesAndStoresNothing) {
    FakePrompter prompter;
    FittedSideLinesRecord lines;
    // The trailing space makes the name unknown: a box with code P1227 and then one with P1327,
    // and no field is set.
    FitSideLine({0, 1, 2, 3}, {0, 1, 2, 3}, "top ", lines, Boxes(prompter));
    EXPECT_EQ(lines, FittedSideLinesRecord{});
    ASSERT_EQ(prompter.count(), 2);
    EXPECT_EQ(prompter.boxes()[0].title, "Unrecoverable Error!");
    EXPECT_EQ(prompter.boxes()[0].icon, platform::PromptIcon::Critical);
    EXPECT_EQ(prompter.boxes()[0].lines,
              (QStringList{"PLR Error #P1227, Please contact:", "Maker", "Street 1", "Town  Tel: 1", "Email: m@x"}));
    EXPECT_EQ(prompter.boxes()[1].lines.first(), "PLR Error #P1327, Please contact:");

    prompter.clear();
    FitSideLine({0, 1}, {0, 1}, "middle", lines, Boxes(prompter));
    ASSERT_EQ(prompter.count(), 1);  // one point: only the last end's box
    EXPECT_EQ(prompter.last().lines.first(), "PLR Error #P1327, Please contact:");
}

}  // namespace
}  // namespace orv::outer_edges
