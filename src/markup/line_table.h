#pragma once

#include <QSize>

#include "markup/markup_state.h"

namespace orv::markup {

// Ball size in pixels (the balls are 11 x 11 pictures).
constexpr int kBallSize = 11;

// Copies the LineTable entry named by LineSelector into its Line control (exactly, as single precision) and shows
// the line. A LineSelector that names no line changes nothing. Returns whether a line was copied.
bool ReposLinesClick(MarkupState& state);

// The default lines of a cover or sheet on a picture of width x height pixels (the bordered picture on show):
// outer lines 5 % in from the left and top, inner lines 8 %, 7 pixels more on the right and bottom. Writes the
// eight Line controls, the LineTable fields the ball placement of the finders' lines relies on, and shows the
// lines. The balls are not moved.
void SetThLinesManual(MarkupState& state, int width, int height);

// The place of every ball, from the Line controls alone: a top ball at the top of the picture centred on its
// line's X, a bottom ball ending on its line's last row, a left ball starting one pixel left of its line's first
// X, a right ball ending on its line's last X, the balls of horizontal lines centred on the line's Y.
std::array<BallPlace, kHandleCount> BallPlacesFromLines(const MarkupState& state);

// Ball placement (ReposLines_GotFocus): puts every ball on its line end and shows the balls; does nothing while
// the markup picture is zoomed. Returns whether the balls were placed.
bool PlaceBalls(MarkupState& state);

// Moves one line end by `delta` whole pixels along its axis, and its ball with it by the same amount. The end
// stays inside the picture (0 .. size - 1); an end already outside may only come back towards it. Returns the
// distance actually moved.
int MoveEnd(MarkupState& state, HandleCode code, int delta, QSize picture);

// The whole-pixel value of a Line control coordinate, halves to even, kept in the 32-bit range.
int WholePixel(float v);

}  // namespace orv::markup
