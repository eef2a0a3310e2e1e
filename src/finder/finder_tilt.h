#pragma once

#include <array>
#include <optional>

#include "foundation/run_status.h"

namespace orv::finder {

// The tilt in degrees of the line from (x1, y1) to (x2, y2), y growing downwards: its angle to the horizontal,
// positive when the second point lies lower. Empty when the two points share a row or a column (ErrorFlag
// untouched). A failure of the computation leaves "Err: #206 FAE" (when it is the run's first) and an empty result.
// `scratch` receives dy, dx, the length, the cosine and the angle in radians (the shared TiltScratch).
std::optional<double> FinderTiltAngle(RunStatus& status, double x1, double y1, double x2, double y2,
                                      std::array<double, 5>* scratch = nullptr);

}  // namespace orv::finder
