#pragma once

namespace orv::outer_edges {

// Background silhouette, raw edge points, edge samples, outer lines, margin colours and side spans.
struct OuterLineState {};

}  // namespace orv::outer_edges
