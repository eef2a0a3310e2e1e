/*
 * Checks the centering grade against hand-worked margins. Each side's margin is shown as a percent
 * of the largest of the four, and each axis as the smaller margin of its pair over the larger. The
 * grade is the smaller axis figure, rounded from its shown text and named by the first grade-table
 * row that holds it. The file also checks the small figure formatters (stamp percent, millimetre
 * dimensions, average margin, edge ratio, V/H balance) and the adjusted grade, which shifts the
 * computed grade, clamps it and places the scale marker. Failures come out as StepFailure.
 */
#include "grading/centering.h"

#include <gtest/gtest.h>

#include "foundation/run_status.h"
#include "grading/adjusted_grade.h"
#include "grading/grading_state.h"
#include "grading/recalculate.h"

namespace orv::grading {
namespace {

// Rows leave gaps between whole numbers (59 to 60, 79 to 80), so a value such as 59.5 belongs to
// no row.
GradeTable ThreeRows() {
    return {{QStringLiteral("Low"), 0, 59}, {QStringLiteral("Mid"), 60, 79}, {QStringLiteral("High"), 80, 100}};
}

// Margins go in left, right, top, bottom order; outer and inner areas of 10000 and 8000 give the
// stamp percent "20".
GradingState WithMargins(double left, double right, double top, double bottom) {
    GradingState g;
    g.gradeTable = ThreeRows();
    g.MarginMeasures = {left, right, top, bottom};
    g.OuterArea = 10000;
    g.InnerArea = 8000;
    return g;
}

TEST(Centering, WorkedExample) {
    // The largest margin is 30, so the sides read 30/30 = 100, 20/30 → 67, 25/30 → 83 and 28/30 →
    // 93. Horizontal 20/30 shows "67", offset toward the narrower right, and vertical 25/28 =
    // 0.8929 shows "89.3", offset to top. The grade is the smaller, 67, in row Mid, and the label
    // is the name, two spaces and the figure.
    GradingState g = WithMargins(30, 20, 25, 28);
    ComputeCenteringGrade(g);
    const ResultPanel& p = g.panel;
    EXPECT_EQ(p.lblLeftSidePercent, "100");
    EXPECT_EQ(p.lblRightSidePercent, "67");
    EXPECT_EQ(p.lblTopSidePercent, "83");
    EXPECT_EQ(p.lblBottomSidePercent, "93");
    EXPECT_EQ(p.lblCenteringH, "67");
    EXPECT_EQ(p.lblCenteringOffsetH, "Offset to Right");
    EXPECT_EQ(p.lblCenteringV, "89.3");
    EXPECT_EQ(p.lblCenteringOffsetV, "Offset to Top");
    EXPECT_EQ(g.ComputedGrade, 67);
    EXPECT_EQ(g.ComputedGradeWhole, 67);
    EXPECT_EQ(g.ComputedGradeName, "Mid");
    EXPECT_EQ(p.lblVorantPlus, "Mid  67");
    EXPECT_EQ(p.lblVorant, "Mid");
    EXPECT_EQ(p.lblSpercendt, "20");
}

// The pattern sets how many decimals of the ratio survive: "#.##" gives whole percents and "#.###"
// one decimal of percent. A ratio too small to leave any digit counts as 0, so 0.004 gives "0"
// while 0.005 gives "1".
TEST(Centering, FiguresGoThroughTheirTexts) {
    struct Case {
        double ratio;
        const char* pattern;
        const char* figure;
    } cases[] = {
        {0.125, "#.##", "13"},  // the pattern rounds the half upwards
        {0.8745, "#.###", "87.5"}, {0.865, "#.###", "86.5"}, {0.575, "#.###", "57.5"},
        {1.0, "#.##", "100"},      {1.0, "#.###", "100"},    {0.004, "#.##", "0"},  // no digits left: counts as 0
        {0.0004, "#.###", "0"},    {0.0, "#.##", "0"},       {0.005, "#.##", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenteringFigureText(c.ratio, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.figure))
            << c.ratio;
}

TEST(Centering, GradeIsTheSmallerFigureRoundedFromItsText) {
    struct Case {
        double left, right, top, bottom;
        double grade;
    } cases[] = {
        {100, 100, 57.5, 100, 58},   // 0.575 shows 57.5, which rounds to 58 (57 in doubles)
        {100, 100, 86.5, 100, 86},   // 86.5 goes to the even 86
        {100, 100, 87.45, 100, 88},  // 87.5
        {90, 100, 89.5, 100, 90},    // 90 and 89.5 -> 90
        {90, 100, 88.5, 100, 88},    // 90 and 88.5 -> 88
        {100, 0.4, 100, 100, 0},     // a design touching the perforation: grade 0, not "Not Graded"
        {100, 100, 100, 0.04, 0},
    };
    for (const Case& c : cases) {
        GradingState g = WithMargins(c.left, c.right, c.top, c.bottom);
        ComputeCenteringGrade(g);
        EXPECT_EQ(g.ComputedGrade, c.grade) << c.left << " " << c.right << " " << c.top << " " << c.bottom;
    }
    // A zero margin on one side of a pair is not a failure: that axis reads 0, the grade lands in
    // Low and the label shows "Low  0".
    GradingState zero = WithMargins(100, 0, 100, 100);
    ComputeCenteringGrade(zero);
    EXPECT_EQ(zero.panel.lblCenteringH, "0");
    EXPECT_EQ(zero.panel.lblVorantPlus, "Low  0");
}

TEST(Centering, EqualMarginsAndTies) {
    // Equal margins give 100 on that axis, and the offset falls back to Left and Top. Side
    // percents still use the largest of all four margins, so a top of 30 against 40 reads 75.
    GradingState g = WithMargins(40, 40, 30, 30);
    ComputeCenteringGrade(g);
    EXPECT_EQ(g.panel.lblCenteringH, "100");
    EXPECT_EQ(g.panel.lblCenteringOffsetH, "Offset to Left");
    EXPECT_EQ(g.panel.lblCenteringV, "100");
    EXPECT_EQ(g.panel.lblCenteringOffsetV, "Offset to Top");
    EXPECT_EQ(g.panel.lblLeftSidePercent, "100");
    EXPECT_EQ(g.panel.lblRightSidePercent, "100");
    EXPECT_EQ(g.panel.lblTopSidePercent, "75");

    GradingState eighth = WithMargins(80, 10, 80, 80);  // 0.125 of the largest rounds to the even 12
    ComputeCenteringGrade(eighth);
    EXPECT_EQ(eighth.panel.lblRightSidePercent, "12");
}

// When no row holds the grade, ComputedGradeName keeps its earlier value and the label reuses it,
// while ComputedGrade is still set.
TEST(Centering, NoMatchingRowKeepsThePreviousName) {
    GradingState g = WithMargins(30, 20, 25, 28);
    g.gradeTable = {{QStringLiteral("Top"), 90, 100}};
    g.ComputedGradeName = QStringLiteral("Earlier");
    ComputeCenteringGrade(g);
    EXPECT_EQ(g.ComputedGrade, 67);
    EXPECT_EQ(g.panel.lblVorantPlus, "Earlier  67");
}

// All four margins at zero, a zero left-right pair, or an empty grade table each raise
// StepFailure.
TEST(Centering, Failures) {
    GradingState allZero = WithMargins(0, 0, 0, 0);
    EXPECT_THROW(ComputeCenteringGrade(allZero), StepFailure);
    GradingState pairZero = WithMargins(0, 0, 10, 10);
    EXPECT_THROW(ComputeCenteringGrade(pairZero), StepFailure);
    GradingState noTable = WithMargins(30, 20, 25, 28);
    noTable.gradeTable.clear();
    EXPECT_THROW(ComputeCenteringGrade(noTable), StepFailure);
}

TEST(Figures, DimensionsAverageEdgeRatioAndBalance) {
    // Stamp percent is the share of the outer area outside the inner one: (10000 − 6500) / 10000 →
    // "35".
    EXPECT_EQ(StampPercentText(10000, 6500), "35");
    EXPECT_EQ(StampPercentText(10000, 8000), "20");
    EXPECT_THROW(StampPercentText(0, 0), StepFailure);
    // This is the pixel distance divided by the zoom in the fourth argument, at the given dpi, in
    // millimetres with one decimal: (700 − 100) / 1 / 300 = 2 inches = 50.8. A result under 1
    // loses its leading zero, so 0.45 mm shows ".5".
    EXPECT_EQ(DimensionText(100, 700, 300, 1), "50.8");
    EXPECT_EQ(DimensionText(200, 1400, 300, 2), "50.8");
    EXPECT_EQ(DimensionText(0, 1800, 300, 3), "50.8");
    EXPECT_EQ(DimensionText(0, 4.5f, 254, 1), ".5");
    EXPECT_EQ(DimensionText(0, 30.4f, 254, 1), "3.0");
    // Average margins: 3.04 mm and 0.45 mm at 254 dpi (10 pixels a millimetre).
    EXPECT_EQ(AverageMarginText({30.4, 30.4, 30.4, 30.4}, 254, 1), "3");
    EXPECT_EQ(AverageMarginText({4.5, 4.5, 4.5, 4.5}, 254, 1), "0.5");
    // The zoom divides the averaged pixel margin first: 60.8 / 2 = 30.4 pixels = 3.04 mm, shown as
    // "3" with no ".0". Unlike DimensionText, this keeps the leading zero ("0.5").
    EXPECT_EQ(AverageMarginText({60.8, 60.8, 60.8, 60.8}, 254, 2), "3");
    // Edge ratio is the first edge over the second, with two decimals ("1.50"); a zero second edge
    // raises StepFailure.
    EXPECT_EQ(EdgeRatioText(500, 400), "1.25");
    EXPECT_EQ(EdgeRatioText(450, 300), "1.50");
    EXPECT_THROW(EdgeRatioText(450, 0), StepFailure);

    ResultPanel p;
    p.lblLeftSidePercent = "100";
    p.lblRightSidePercent = "80";
    p.lblTopSidePercent = "90";
    p.lblBottomSidePercent = "70";
    // Balance compares summed side percents: horizontal 100 + 80 = 180 and vertical 90 + 70 = 160,
    // so 160/180 gives "89" under V/H, the smaller sum named first. With a vertical of 200 it
    // flips to H/V with 180/200 = "90", and a tie of 180 and 180 gives "100" under V/H.
    ComputeBalance(p);
    EXPECT_EQ(p.lblBalance, "Balance V/H");
    EXPECT_EQ(p.lblVH, "89");
    p.lblTopSidePercent = "100";
    p.lblBottomSidePercent = "100";
    ComputeBalance(p);
    EXPECT_EQ(p.lblBalance, "Balance H/V");
    EXPECT_EQ(p.lblVH, "90");
    p.lblTopSidePercent = "80";
    ComputeBalance(p);
    EXPECT_EQ(p.lblBalance, "Balance V/H");
    EXPECT_EQ(p.lblVH, "100");
}

// The correction is added and the sum clamped to 0–100 (98 + 5 → 100, 2 − 5 → 0). The row is found
// with the unrounded value and only then rounded half to even, so 82.5 lands in VF and shows 82,
// while 83.5 shows 84.
TEST(AdjustedGrade, TheOneRule) {
    const GradeTable table{
        {QStringLiteral("Fine"), 0, 79.99}, {QStringLiteral("VF"), 80, 89.99}, {QStringLiteral("XF"), 90, 100}};
    struct Case {
        double computed, sum;
        const char* label;
        double grade;
        int16_t scale;
    } cases[] = {
        {85, -2.5, "VF  82", 82, 82},                                // 82.5 named by its row, then to the even 82
        {85, -3, "VF  82", 82, 82},   {98, 5, "XF  100", 100, 100},  // clamped before the lookup
        {2, -5, "Fine  0", 0, 0},     {83, 0.5, "VF  84", 84, 84},   // 83.5 goes to 84
    };
    for (const Case& c : cases) {
        const AdjustedGradeResult r = ComputeAdjustedGrade(c.computed, c.sum, table);
        EXPECT_EQ(r.lblAdjGrade, QString::fromLatin1(c.label)) << c.computed << c.sum;
        EXPECT_EQ(r.AdjustedGrade, c.grade);
        EXPECT_EQ(r.AdjustedGradeShown, c.grade);
        EXPECT_EQ(r.scaleGrade, c.scale);
    }
    // A grade no row covers: name "0", the fraction kept, the scale at the even neighbour.
    const GradeTable gappy{
        {QStringLiteral("Low"), 0, 59}, {QStringLiteral("Mid"), 60, 79}, {QStringLiteral("High"), 83, 100}};
    // 82.5 lies between Mid (up to 79) and High (from 83). The name becomes "0", the label keeps
    // the fraction, and only the scale grade is rounded, to 82.
    const AdjustedGradeResult r = ComputeAdjustedGrade(85, -2.5, gappy);
    EXPECT_EQ(r.AdjustedGradeName, "0");
    EXPECT_EQ(r.lblAdjGrade, "0  82.5");
    EXPECT_EQ(r.AdjustedGrade, 82.5);
    EXPECT_EQ(r.scaleGrade, 82);
    const AdjustedGradeResult high = ComputeAdjustedGrade(85, 2.5, gappy);  // 87.5 within a row
    EXPECT_EQ(high.lblAdjGrade, "High  88");

    GradingState g;
    g.gradeTable = gappy;
    g.ComputedGrade = 85;
    // The result goes into the state, and the marker is placed from the scale grade: 82 × 4 = 328
    // pixels tall, top at 400 − 328 = 72.
    ApplyAdjustedGrade(g, -2.5);
    EXPECT_EQ(g.panel.lblAdjGrade, "0  82.5");
    EXPECT_EQ(g.AdjustedGradeShown, 82.5);
    EXPECT_EQ(g.scale.markerHeight, 328);
    EXPECT_EQ(g.scale.markerTop, 72);
    EXPECT_TRUE(g.scale.shown);
}

}  // namespace
}  // namespace orv::grading
