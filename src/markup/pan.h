#pragma once

#include <QPoint>
#include <QSize>

#include "markup/markup_state.h"

namespace orv::markup {

// Panning a picture (Picture1) inside its viewport (picBase) with the left button. The picture's position is its
// top-left corner in the viewport: 0 or negative on an axis where the picture is larger, 0 where it fits.

// A left press at `press` (the picture's own pixels): the window pans when its picture is larger than its own
// viewport on either axis; the limits are how far the picture may go below 0, so its far edge never comes inside
// the viewport.
PanState PanPress(QSize picture, QSize viewport, QPoint press);

// The position inside the window's limits.
QPoint ClampToLimits(QPoint position, const PanState& pan);

// A move with the left button to `pointer` (the picture's own pixels): the picture moves so that the grabbed point
// comes back under the pointer, sideways when it is wider than the viewport, up and down when it is taller, never
// past its limits. Nothing moves unless a pan is under way.
QPoint PanMove(const PanState& pan, QPoint position, QSize picture, QSize viewport, QPoint pointer);

// The markup picture following a step of the source picture: the same step scaled by the markup zoom (1, 2, 3),
// inside the markup window's own limits.
QPoint FollowPan(QPoint markupPosition, QPoint sourceStep, int zoomFactor, const PanState& markupPan);

// The recalculation keys: Ctrl pressed just before R or F3 asks for one recalculation. Returns whether to
// recalculate; CtrlPressed remembers whether this key was Ctrl. `key` is a Qt key code.
bool RecalculationKey(bool& ctrlPressed, int key);

}  // namespace orv::markup
