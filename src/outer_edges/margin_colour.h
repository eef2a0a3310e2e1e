#pragma once

#include <QImage>
#include <functional>

namespace orv {
struct Session;
}

namespace orv::outer_edges {

// The imaging kit's contrast change (operation 300 with the strength 150) as the margin-colour step calls it;
// null when no kit operation is at hand, which fails the contrast sequence as a missing kit control would.
using ContrastOperation = std::function<QImage(const QImage& picture, int strength)>;

// Averages the margin colour of each side (L, R, T, B) from two PixelBuffer pixels just inside every EdgePointList
// entry, 20 pixels clear of the crossing lines, into BorderColorTable and LastBorderColor; a side darker than 215
// sets HScroll1 to 60. With "Change Contrast" ticked and an overall brightness below 223 it runs the contrast
// sequence on picImage and reloads the PixelBuffer. A side with no sample fails the step (ErrorFlag 1).
void GetBorderAvgAll(Session& session, const ContrastOperation& contrast = {});

// Raises every BorderColorTable channel value lying more than 75 below that channel's maximum over the sides to the
// maximum. Without a table the step fails.
void GetBorderColorAvg(Session& session);

// The overall brightness of four sides' averages from the three channel totals.
int OverallBrightness(int32_t totalRed, int32_t totalGreen, int32_t totalBlue);

}  // namespace orv::outer_edges
