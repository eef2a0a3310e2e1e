/*
 * Forms the adjusted grade from the computed grade and the adjustment sum against the grade table,
 * then copies the result into the grading state and the scale.
 */
#include "grading/adjusted_grade.h"

#include "foundation/numbers.h"
#include "grading/grade_scale.h"
#include "grading/grading_state.h"

namespace orv::grading {

namespace {

double Clamp(double v) {
    // NaN passes through unchanged, since both comparisons are false.
    return v < 0 ? 0 : (v > 100 ? 100 : v);
}

}  // namespace

AdjustedGradeResult ComputeAdjustedGrade(double computedGrade, double adjustmentSum, const GradeTable& table) {
    AdjustedGradeResult r;
    r.AdjustedGradeName = QStringLiteral("0");
    // For example, 98.6 + 3 clamps to 100 and -2 + 1 to 0.
    r.AdjustedGrade = Clamp(computedGrade + adjustmentSum);
    // LookupGrade may rewrite both the grade and the name; the name stays "0" when it finds no
    // row.
    LookupGrade(table, r.AdjustedGrade, r.AdjustedGradeName);
    // Clamped again so that whatever the lookup left stays within 0..100.
    r.AdjustedGrade = Clamp(r.AdjustedGrade);
    r.lblAdjGrade = r.AdjustedGradeName + QStringLiteral("  ") + numbers::GeneralText(r.AdjustedGrade);
    r.AdjustedGradeShown = r.AdjustedGrade;
    r.scaleGrade = numbers::ToInt16(r.AdjustedGradeShown);
    return r;
}

void ApplyAdjustedGrade(GradingState& g, double adjustmentSum) {
    const AdjustedGradeResult r = ComputeAdjustedGrade(g.ComputedGrade, adjustmentSum, g.gradeTable);
    g.AdjustedGrade = r.AdjustedGrade;
    g.AdjustedGradeName = r.AdjustedGradeName;
    g.AdjustedGradeShown = r.AdjustedGradeShown;
    g.panel.lblAdjGrade = r.lblAdjGrade;
    // The scale is set from the int16 formed from the shown grade.
    ScaleAdjustedGrade(g, r.scaleGrade);
}

}  // namespace orv::grading
