#include "finder/finder_tilt.h"

#include "finder/finder_context.h"
#include "outer_edges/tilt_angles.h"

namespace orv::finder {

std::optional<double> FinderTiltAngle(RunStatus& status, double x1, double y1, double x2, double y2,
                                      std::array<double, 5>* scratch) {
    std::optional<double> angle;
    // The same computation as the outer-edge tilt routines; only the failure handling is the finder's.
    FinderTrap(status, codes::kTiltAngle, [&] { angle = outer_edges::LineTiltAngle(x1, y1, x2, y2, scratch); });
    return angle;
}

}  // namespace orv::finder
