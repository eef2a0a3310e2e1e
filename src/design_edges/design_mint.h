#pragma once

#include <functional>

namespace orv {
struct Session;
}

namespace orv::design_edges {

// The design-edge step for normal stamps. For each side (L, R, T, B) walks scan lines 15 pixels apart inward from
// the drawn outer line until a pixel run leaves the side's margin colour without being black or a marker colour;
// the first such position of each line is a candidate (TempD). The side's robust value goes into DesignEdgeTable.
// Traps its own failures (ErrorFlag); the five settings it changes are back at their resting values on every
// way out.
// `pendingEvents` (when given) is called after each scan line, to let window events run.
void GetDesignMint(Session& session, const std::function<void()>& pendingEvents = {});

}  // namespace orv::design_edges
