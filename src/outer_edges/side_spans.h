#pragma once

namespace orv {
struct Session;
}

namespace orv::outer_edges {

// Fills SideSpanTable (rows L, R, T, B) from EdgePointList: the coordinate across the line of the side's first and
// last entry and their distance, 4 for a distance of 2 or less and for a side with a single entry. With "Debug"
// ticked writes "Lines05.dat". Without an EdgePointList the step fails.
void GetSideSpans(Session& session);

}  // namespace orv::outer_edges
