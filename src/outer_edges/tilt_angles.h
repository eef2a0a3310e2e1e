#pragma once

#include <array>
#include <optional>

#include "outer_edges/deskew_state.h"

namespace orv::outer_edges {

// The signed tilt in degrees of the segment (x1, y1)-(x2, y2): the arc tangent of dy / |dx|, positive when y2 > y1,
// computed as 90 minus the arc cosine of dy / length with 180 / 3.14159265358979 so that results match the stored
// grades to the digit. Empty when dx or dy is exactly 0. A segment so steep that the cosine rounds to 1 or more in
// size is a StepFailure. `scratch` receives dy, dx, length, cosine and the angle in radians.
std::optional<double> LineTiltAngle(double x1, double y1, double x2, double y2,
                                    std::array<double, 5>* scratch = nullptr);

// Stores the size of the tilt of one fitted side (0 for a line parallel to an axis) as that side's tilt: top and
// bottom against the horizontal, right and left (held row first) against the vertical.
void SideTiltAngle(FittedSideLinesRecord& lines, FitSide side);

}  // namespace orv::outer_edges
