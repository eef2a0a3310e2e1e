#pragma once

#include <QString>

#include "foundation/program_paths.h"
#include "foundation/run_status.h"
#include "outer_edges/deskew_state.h"
#include "outer_edges/side_line_fit.h"

namespace orv::outer_edges {

// The deskew's side lines: reads the four sample files ("tempTop.dat", "tempBottom.dat", "tempRight.dat",
// "tempLeft.dat" in the program folder), deletes them, fits each side and stores the four tilts. The first line of
// a file (and every line before the first one whose first number is not 0) takes index 0 and is not fitted.
// All four files are read before anything changes: a missing file or a malformed line is a StepFailure that leaves
// the files, the point lists and FittedSideLines as they were. A side with fewer than two fitted points gives no
// line: SideHasLine says so, and its fit and tilt keep what they held.
void LoadXYArays(const ProgramPaths& paths, DeskewState& state, const ErrorBoxes& boxes);

// The inner line of side "L", "R", "T" or "B" fitted through its point file ("Lines48.dat", "Lines61.dat",
// "Lines75.dat", "Lines09.dat" in the line-data folder), as the text "x1,y1,x2,y2" in the picture coordinates of
// the points. Clears the four SideFit records and point lists first; an empty file or one of a single line gives
// "0,0,0,0", two lines give "0,0," and the second point. Any other letter gives empty text. A missing or malformed
// file sets ErrorFlag (unless "Skip Error Trap" is on, when it passes the failure on), gives empty text and
// leaves FittedSideLines as it was.
QString GetSideLineEndpoints(const QString& side, const ProgramPaths& paths, DeskewState& state, RunStatus& status,
                             const ErrorBoxes& boxes);

}  // namespace orv::outer_edges
