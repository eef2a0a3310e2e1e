#pragma once

namespace orv::design_edges {

// Design-edge candidates and tables.
struct DesignEdgesState {};

}  // namespace orv::design_edges
