#pragma once

namespace orv::outer_edges {

// Side-line fits, tilt angles, frame tests and corners of the deskew.
struct DeskewState {};

}  // namespace orv::outer_edges
