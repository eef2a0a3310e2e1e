#pragma once

namespace orv {
struct Session;
}

namespace orv::outer_edges {

// The outer line builders. Each extends the segment between the side's two edge points (EdgePointPair) across the
// whole of picImage in the side's marker colour (left and right pure blue, top and bottom pure green), reads back
// where it crosses two rows (left, right) or columns (top, bottom) near the picture's edges, stores those crossings
// in the side's outer LineTable entry and copies the entry into its Line control. A crossing that cannot be read
// back fails the step: the line was not found.
void CreateLeftOuter(Session& session);
void CreateRightOuter(Session& session);
void CreateTopOuter(Session& session);
void CreateBottomOuter(Session& session);

// Copies the LineTable entry named by LineSelector into its Line control (the markup window's ReposLines_Click,
// for the outer codes and the inner ones); any other selector changes nothing.
void CopySelectedLineToControl(Session& session);

}  // namespace orv::outer_edges
