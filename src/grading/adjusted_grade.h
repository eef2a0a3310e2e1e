#pragma once

#include <QString>
#include <cstdint>

#include "grading/grade_table.h"

namespace orv::grading {

struct GradingState;

// The adjusted grade as the recalculation, the grading run and the adjustments dialog all form it.
struct AdjustedGradeResult {
    double AdjustedGrade = 0;
    QString AdjustedGradeName;  // "0" when no row holds the grade
    double AdjustedGradeShown = 0;
    QString lblAdjGrade;     // name, two blanks, grade
    int16_t scaleGrade = 0;  // what goes on the grade scale
    friend bool operator==(const AdjustedGradeResult&, const AdjustedGradeResult&) = default;
};

// ComputedGrade plus AdjustmentSum, kept within 0..100; the first table row holding it names it and rounds it
// (halves to even); a grade no row holds keeps its fraction and the name "0". The scale gets it rounded.
AdjustedGradeResult ComputeAdjustedGrade(double computedGrade, double adjustmentSum, const GradeTable& table);

// Applies the rule to the state: the three adjusted-grade values, "Adjusted Grade" and the scale marker.
void ApplyAdjustedGrade(GradingState& grading, double adjustmentSum);

}  // namespace orv::grading
