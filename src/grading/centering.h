#pragma once

#include <QString>
#include <vector>

#include "grading/result_panel.h"

namespace orv::grading {

struct GradingState;

// A result label, for keeping track of which labels a recalculation wrote.
using PanelLabel = QString ResultPanel::*;

// A centering figure as its hidden label shows it: the ratio's 15-digit text through the pattern ("#.##"
// horizontally, "#.###" vertically), read back and multiplied by 100. A pattern result without any digit (a ratio
// below half the pattern's last place, such as a design touching the perforations) counts as 0.
QString CenteringFigureText(double ratio, const QString& pattern);

// 100 x (outer - inner) / outer rounded to two decimals (halves to even), as a number text: "% of Stamp".
QString StampPercentText(int32_t outerArea, int32_t innerArea);

// From MarginMeasures, OuterArea, InnerArea and the grade table: the side percentages, the two centering figures
// with their offsets, ComputedGrade with its name and whole number, "Vorant" and "% of Stamp". Labels written are
// appended to `written` when given. Fails (leaving what it wrote) when the largest margin or a centering pair is 0
// or the grade table is empty.
void ComputeCenteringGrade(GradingState& grading, std::vector<PanelLabel>* written = nullptr);

}  // namespace orv::grading
