#pragma once

#include <QSize>
#include <array>

#include "foundation/geometry.h"
#include "outer_edges/deskew_state.h"

namespace orv::outer_edges {

// The outline after the automatic branch: the loaded picture (`loaded`) on a black border `narrowBorder` wide,
// turned and trimmed as `turn` records, on a black border `finalBorder` wide. Not known when `turn` was not made
// from the loaded picture on its narrow border.
PictureOutline OutlineAfterDeskew(QSize loaded, int narrowBorder, const KeptTurn& turn, int finalBorder);

// The band across a side of the picture's edge in which an outer line counts as lying on the edge: the centre of the
// line's pixel less than kOnEdgeInside pixels inside the picture, or less than kOnEdgeOutside pixels outside it. So
// a line on the picture's two outermost pixels, or on the pixel outside that the turn mixed with them, lies on the
// edge; one on the third pixel in (a hole bottom 2 pixels inside a picture that cut the teeth) does not.
constexpr double kOnEdgeInside = 2.0;
constexpr double kOnEdgeOutside = 1.0;
// The share of a side, between the two outer lines that cross it, along which its outer line must lie on the
// picture's edge for the side to count as lying on it: a twentieth. A line that only crosses the edge (one end
// dragged out beyond the picture) does not run along it.
constexpr double kOnEdgeShare = 0.05;

// Which outer lines (left, right, top, bottom) lie on the picture's edge along at least kOnEdgeShare of their side:
// there the finder met the picture's edge, which may or may not be the stamp's own, so the margin is not measured.
// `outer` holds the outer lines LO, RO, TO, BO as pixels of the picture on show, enlarged `zoom` times. Nothing when
// the outline is not known.
std::array<bool, 4> OuterLinesOnPictureEdge(const std::array<LineEnds, 4>& outer, const PictureOutline& outline,
                                            int zoom = 1);

}  // namespace orv::outer_edges
