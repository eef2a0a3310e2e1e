#pragma once

namespace orv::outer_edges {

// Tables handed between the deskew and outer-edge steps.
struct OuterEdgesState {};

}  // namespace orv::outer_edges
