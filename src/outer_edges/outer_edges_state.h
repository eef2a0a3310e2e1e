#pragma once

#include "outer_edges/deskew_state.h"
#include "outer_edges/outer_line_state.h"

namespace orv::outer_edges {

// Tables handed between the deskew and outer-edge steps.
struct OuterEdgesState {
    DeskewState deskew;       // fits, tilt angles, corners and sense of the deskew
    OuterLineState outer;     // silhouette, edge points, samples, outer lines, margin colours, side spans
};

}  // namespace orv::outer_edges
