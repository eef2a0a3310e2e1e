#pragma once

#include <QSize>
#include <optional>

#include "markup/selection.h"

namespace orv::markup {

// The grab handle is 6 x 6 pixels, orange (255, 153, 21).
constexpr int kHandleSize = 6;

// Where the handle sits for a ball: 2 pixels in from the ball's left edge, 2 below its top.
BallPlace HandlePlaceFor(BallPlace ball);

// A press on the handle: the drag origin in the handle's own pixels. A new drag starts afresh, so the first move
// is never compared with a point of an earlier drag.
void SetDragOrigin(MarkupState& state, float x, float y);

// A move over the handle with the pointer at (x, y) in the handle's own pixels. Only the left button alone drags,
// and only a move of at least one pixel from the last handled point counts. The distance from the origin along
// DragAxis, as whole pixels (halves to even), goes to DragDeltaX or DragDeltaY; the grabbed end and its ball then
// move by one and the same whole-pixel distance, inside the picture.
std::optional<EndMove> DragHandle(MarkupState& state, bool leftButtonAlone, float x, float y, QSize picture);

}  // namespace orv::markup
