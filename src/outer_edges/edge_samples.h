#pragma once

#include <cstdint>
#include <functional>

#include "foundation/work_picture.h"

namespace orv {
struct Session;
}

namespace orv::outer_edges {

// Band width g of the edge samples for picImage's outer area: up to 499999 -> 8, up to 1499999 -> 18, below
// 3500000 -> 24, else 36 (pixels).
int SampleBandWidth(int64_t outerArea);

// Where the spread's minimum and a side's most-inward choice start. The fixed 3900 / 6500 / 2500 are
// kept for pictures smaller than them and raised past the picture's own size beyond, so that a large scan's right
// or bottom samples can still be chosen.
int SpreadMinimumStart(int side, int pictureWidth, int pictureHeight);
int ChoiceStart(int side, int pictureWidth, int pictureHeight);

// Samples in each end window of the normal end-point search, which looks for the deepest perforation hole near each
// end of a side: 91 at the sizes it was chosen for. A window shorter than one perforation pitch can hold no hole bottom at
// all, and then the outer line is laid on the flanks of the teeth (from about 4300 x 5100 pixels on a perforated
// stamp). Below the largest size band (outer area 4,500,000) the window stays 91; beyond it, it grows with the
// picture's side, 91 x sqrt(area / 4,500,000), as the perforation pitch does, but never past a quarter of the side's
// samples (nor below 91), so that the two ends stay apart and a small stamp on a large picture is still measured.
int EndWindow(int64_t outerArea, size_t samples);

// The outer edge steps of the four sides: read the side's raw point file, filter it (not the right side), measure
// the spread, choose the two end points (straight edge, deepest perforation near each end, or the Magic Cancel
// band), leave them in EdgePointPair and OuterLineEndCoords, draw the segment on `picture` in the side's marker
// colour and write the trace file. The Magic Cancel band is used while the grading run's MagicCancelMode is set.
// A trapped failure sets ErrorFlag. `picture` is picImage. `pendingEvents` (when given) is called on the calling
// thread between the rows the trace reads, to let window events run.
void ProcessDataFilesOuterLeft(Session& session, WorkPicture& picture, const std::function<void()>& pendingEvents = {});
void ProcessDataFilesOuterRight(Session& session, WorkPicture& picture,
                                const std::function<void()>& pendingEvents = {});
void processDataFilesOuterTop(Session& session, WorkPicture& picture, const std::function<void()>& pendingEvents = {});
void ProcessDataFilesOuterBottom(Session& session, WorkPicture& picture,
                                 const std::function<void()>& pendingEvents = {});

}  // namespace orv::outer_edges
