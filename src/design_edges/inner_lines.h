#pragma once

#include <functional>

namespace orv {
struct Session;
}

namespace orv::design_edges {

// The last step of the measuring pipeline: the four inner (design-edge) lines LI, RI, TI, BI. Per side it walks
// scan lines inward until a pixel run leaves the margin colour, keeps the points within the side's span of its
// design-edge value (DesignEdgeTable, or HeavyCancelEdgeTable with "Heavy Cancle" ticked) (point files "Lines48.dat", "Lines61.dat", "Lines75.dat", "Lines09.dat"), fits a line through
// them (or falls back to a line 12 pixels inside the outer line, recorded in InnerFallbackUsed), draws it with red
// extensions on picImage, reads its ends back where the extensions cross the border rows or columns, stores the
// LineTable entry and copies it into its Line control. Traps its own failures; HScroll1 and IAdjust are back at
// their values from before on every way out.
// `pendingEvents` (when given) is called after each scan line and while the picture is readied for drawing, to let
// window events run.
void CreateInnerAll(Session& session, const std::function<void()>& pendingEvents = {});

}  // namespace orv::design_edges
