/*
 * Turns the four margin measures into the result panel's centering labels and grade.
 * ComputeCenteringGrade writes each side as a percentage of the largest margin. It then forms the
 * horizontal and vertical ratios of the smaller to the larger margin of each pair through
 * CenteringFigureText, reads those label texts back, keeps the lower as ComputedGrade and names it
 * from the grade table. Every label goes through one lambda, so the optional list of written
 * labels always matches what was written.
 */
#include "grading/centering.h"

#include <limits>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "grading/grade_table.h"
#include "grading/grading_state.h"

namespace orv::grading {

namespace {

bool HasDigit(const QString& text) {
    for (QChar c : text)
        if (c.isDigit()) return true;
    return false;
}

}  // namespace

QString CenteringFigureText(double ratio, const QString& pattern) {
    const QString shown = numbers::FormatPattern(ratio, pattern);
    // A pattern result with no digit becomes 0 instead of a parse failure. For example, 0.75
    // through "#.##" reads back as 0.75 and is shown as 75.
    const double figure = HasDigit(shown) ? numbers::ParseNumberOrFail(shown) : 0.0;
    return numbers::GeneralText(figure * 100);
}

QString StampPercentText(int32_t outerArea, int32_t innerArea) {
    // The difference is formed in 64 bits so two extreme 32-bit areas cannot wrap; a result
    // outside 32-bit range fails rather than being shown.
    const int64_t margin = int64_t{outerArea} - innerArea;
    if (margin < std::numeric_limits<int32_t>::min() || margin > std::numeric_limits<int32_t>::max())
        Fail("overflow: area difference out of 32-bit range");
    // Example: outer 10000, inner 8000 gives margin 2000, 2000 / 10000 = 0.2, shown as "20".
    return numbers::GeneralText(100 * numbers::RoundTo(numbers::CheckedDivide(double(margin), outerArea), 2));
}

void ComputeCenteringGrade(GradingState& g, std::vector<PanelLabel>* written) {
    ResultPanel& panel = g.panel;
    auto write = [&](PanelLabel label, const QString& text) {
        panel.*label = text;
        if (written) written->push_back(label);
    };
    const auto& mm = g.MarginMeasures;

    // Strict > keeps the earliest side on ties (left, right, top, bottom). With every margin 0,
    // left stays largest with value 0, and the other sides reach CheckedDivide with a zero
    // divisor.
    int largest = kLeftSide;
    double largestValue = 0;
    for (int side = kLeftSide; side < kSideCount; ++side) {
        if (mm[side] > largestValue) {
            largestValue = mm[side];
            largest = side;
        }
    }
    const PanelLabel sideLabels[kSideCount] = {&ResultPanel::lblLeftSidePercent, &ResultPanel::lblRightSidePercent,
                                               &ResultPanel::lblTopSidePercent, &ResultPanel::lblBottomSidePercent};
    for (int side = kLeftSide; side < kSideCount; ++side) {
        if (side == largest) {
            write(sideLabels[side], QStringLiteral("100"));
        } else {
            // Example: a side of 30 against a largest margin of 40 gives 0.75, shown as "75".
            const double ratio = numbers::CheckedDivide(mm[side], largestValue);
            write(sideLabels[side], numbers::GeneralText(100 * numbers::RoundTo(ratio, 2)));
        }
    }

    const double left = mm[kLeftSide], right = mm[kRightSide], top = mm[kTopSide], bottom = mm[kBottomSide];
    // Equal margins take the else branch: ratio 1 and "Offset to Left". Example: left 40, right 30
    // gives 30 / 40 = 0.75 and "Offset to Right".
    if (left > right) {
        write(&ResultPanel::lblCenteringH, CenteringFigureText(numbers::CheckedDivide(right, left), "#.##"));
        write(&ResultPanel::lblCenteringOffsetH, QStringLiteral("Offset to Right"));
    } else {
        write(&ResultPanel::lblCenteringH, CenteringFigureText(numbers::CheckedDivide(left, right), "#.##"));
        write(&ResultPanel::lblCenteringOffsetH, QStringLiteral("Offset to Left"));
    }
    if (top > bottom) {
        // The vertical pattern keeps three places, so 0.8333 can show as 83.3 where the horizontal
        // pattern would give 83.
        write(&ResultPanel::lblCenteringV, CenteringFigureText(numbers::CheckedDivide(bottom, top), "#.###"));
        write(&ResultPanel::lblCenteringOffsetV, QStringLiteral("Offset to bottom"));
    } else {
        write(&ResultPanel::lblCenteringV, CenteringFigureText(numbers::CheckedDivide(top, bottom), "#.###"));
        write(&ResultPanel::lblCenteringOffsetV, QStringLiteral("Offset to Top"));
    }

    // The grade is formed from the figures as shown, so "57.5" gives 58 where the double 57.4999... would give 57.
    const int16_t horizontal = numbers::ToInt16(numbers::ParseNumberOrFail(panel.lblCenteringH));
    const int16_t vertical = numbers::ToInt16(numbers::ParseNumberOrFail(panel.lblCenteringV));
    // The grade is the lower of the two figures, so the worse-centred direction decides it.
    g.ComputedGrade = horizontal > vertical ? vertical : horizontal;

    // Checked before LookupGrade, which is given no empty table.
    if (g.gradeTable.empty()) Fail("the grade table holds no rows");
    LookupGrade(g.gradeTable, g.ComputedGrade, g.ComputedGradeName);

    write(&ResultPanel::lblVorantPlus,
          g.ComputedGradeName + QStringLiteral("  ") + numbers::GeneralText(g.ComputedGrade));
    write(&ResultPanel::lblVorant, g.ComputedGradeName);
    g.ComputedGradeWhole = numbers::ToInt16(g.ComputedGrade);
    write(&ResultPanel::lblSpercendt, StampPercentText(g.OuterArea, g.InnerArea));
}

}  // namespace orv::grading
