#pragma once

#include "foundation/geometry.h"

namespace orv {
struct Session;
class WorkPicture;
}  // namespace orv

namespace orv::grading {

// The CurrentLineSet entry of a line (index by markup::LineIndex): the left outer line from the outer-edge
// EdgePointPair, the left inner line from LeftInnerLineCopy, the others from the markup LineTable.
LineEnds CurrentLine(const Session& session, int lineIndex);

// The eight Line controls, in the order LO, LI, RO, RI, TO, TI, BO, BI: each end rounded (halves to the even
// neighbour) into the CurrentLineSet the moment it is read, then the line drawn one pixel wide on `target`, outer
// lines pure green and inner lines pure magenta. With `saveAt100` each value goes into the SavedLineTable too.
// A value outside 16 bits fails, leaving what was read and drawn before it.
void ReadAndDrawLines(Session& session, WorkPicture& target, bool saveAt100);

// The same onto picImage; a failure is shown in a box with its own description and gives false.
bool DrawLinesOnImage(Session& session);
// The same onto picZoom; failures pass to the caller.
void DrawLinesOnZoom(Session& session);
// At 100 %: the same onto picImage, keeping the lines in the SavedLineTable; failures pass to the caller.
void CaptureLines(Session& session);

// Puts the sixteen balls of the markup window on the ends of the CurrentLineSet and makes them visible. The balls
// of vertical lines sit at the top and bottom edges of Picture1 (scaleWidth x scaleHeight pixels).
void PlaceLineHandles(Session& session, int scaleWidth, int scaleHeight, int ballWidth = 11, int ballHeight = 11);

}  // namespace orv::grading
