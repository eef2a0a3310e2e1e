#pragma once

#include <cstdint>

#include "outer_edges/deskew_state.h"
#include "outer_edges/side_line_fit.h"

namespace orv::outer_edges {

// The deskew angle in degrees, one of the four side tilts, chosen by agreement within `tolerance`: three sides of
// which two agree with the third first, then pairs; of two agreeing sides at right angles the one along the longer
// dimension (left or right for a portrait picture, width < height), of two parallel ones the top or the left; when
// no two agree, the strictly smallest tilt. A side without a line (SideHasLine) agrees with no side and is never
// the smallest, so the others decide. When nothing applies (no side with a line, or a tilt that is not a number) it
// shows "AG Error #A1237, Please contact:" and returns 0.
double ChooseRotationAngle(int16_t width, int16_t height, const FittedSideLinesRecord& lines, double tolerance,
                           const ErrorBoxes& boxes);

}  // namespace orv::outer_edges
