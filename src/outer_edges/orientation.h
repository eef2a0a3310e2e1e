#pragma once

#include <QString>

namespace orv {
struct Session;
}

namespace orv::outer_edges {

// Sets RotationSense from the side's OuterLineEndCoords: "CCW" when for "L"/"R" the upper x is smaller than the
// lower x, or for "T"/"B" the left y is greater than the right y; otherwise "CW". Any other text changes nothing.
void GetOrentationFromPerfLines(Session& session, const QString& side);

// From the PixelBuffer (picImage with the four outer lines drawn) builds EdgePointList: per row the first pure-blue
// pixel from the left (whole row) and from the right (to half the width), per column the first pure-green pixel
// from the top and from the bottom (to half the height); writes "Lines06.dat". A trapped failure sets ErrorFlag.
// Finding no line pixel at all is a failure and leaves the previous list.
void BuildBlueArayAll(Session& session);

}  // namespace orv::outer_edges
