#pragma once

#include <QString>
#include <array>
#include <vector>

#include "grading/centering.h"

namespace orv {
struct Session;
}

namespace orv::grading {

// How a recalculation ended.
enum class RecalcEnd {
    NothingToRecalculate,  // no markup window: the box "Nothing to ReCalculate"
    ZoomDrawingFailed,     // the lines could not be drawn at 200 %: zoom text back to "100 %", nothing recorded
    Completed,
    Failed,  // ErrorFlag set, ErrorText holds the code
};

struct RecalcOutcome {
    RecalcEnd end = RecalcEnd::Completed;
    std::vector<PanelLabel> written;  // result labels written, in order
};

// The zoom factor the recalculation reads from the zoom text: 2 for "200 %", 3 for "300 %", else 1.
int ZoomFactorOf(const QString& zoomText);

// "Dimensions (mm)": the distance between two first ends of inner lines (taken in single precision) in
// millimetres at `resolution` dots per inch, divided by the zoom factor, through "###.0".
QString DimensionText(float from, float to, int resolution, int zoomFactor);

// "Avg (mm)": the mean of the four margins (summed bottom, top, left, right) in millimetres, read back from its
// "###.0" text and shown as a number text (3.04 gives "3", 0.45 gives "0.5").
QString AverageMarginText(const std::array<double, 4>& marginMeasures, int resolution, int zoomFactor);

// "Edge Ratio": design width to height, each a whole number, through "0.#0". A height of 0 fails.
QString EdgeRatioText(float widthSpan, float heightSpan);

// Balance from the four side-percentage texts: the smaller of the horizontal and vertical sums as a percentage of
// the larger; sets lblBalance and lblVH.
void ComputeBalance(ResultPanel& panel, std::vector<PanelLabel>* written = nullptr);

// Measures the eight lines of the markup window and fills the result panel, the measurement results and the
// grade scale. A failure sets ErrorFlag and ErrorText and shows nothing.
RecalcOutcome ReCalculateWithOutcome(Session& session);
void ReCalculate(Session& session);

// The "ReCalculate Measurement" command. Starts with ErrorFlag cleared so an earlier failure cannot end it; when
// the recalculation fails, the labels it could not compute are emptied and the status text reads ErrorText,
// " - " and "This image can not be graded". No message box.
void ReCalculateMeasurement(Session& session);

}  // namespace orv::grading
