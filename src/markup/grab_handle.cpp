/*
 * Turns pointer moves over the grab handle into whole-pixel drag deltas along DragAxis and passes
 * them to moveTheLine. SetDragOrigin must start each drag, because it sets the origin and forgets
 * the last handled point.
 */
#include "markup/grab_handle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv::markup {

namespace {

// NaN or infinity gives 0, and values beyond the int16 range are clamped, so 40000.4 becomes
// 32767.
int16_t WholeDelta(float d) {
    const double r = std::nearbyint(double(d));  // halves to even
    if (!std::isfinite(r)) return 0;
    return int16_t(
        std::clamp(r, double(std::numeric_limits<int16_t>::min()), double(std::numeric_limits<int16_t>::max())));
}

}  // namespace

BallPlace HandlePlaceFor(BallPlace ball) {
    return {ball.Left + 2, ball.Top + 2};
}

void SetDragOrigin(MarkupState& state, float x, float y) {
    state.DragOriginX = x;
    state.DragOriginY = y;
    state.LastDragPoint.reset();
}

std::optional<EndMove> DragHandle(MarkupState& state, bool leftButtonAlone, float x, float y, QSize picture) {
    if (!leftButtonAlone) return std::nullopt;
    // A move of under one pixel on both axes is ignored, and LastDragPoint stays where it was.
    if (state.LastDragPoint && std::fabs(x - state.LastDragPoint->first) < 1 &&
        std::fabs(y - state.LastDragPoint->second) < 1) {
        return std::nullopt;
    }
    state.LastDragPoint = std::make_pair(x, y);
    if (state.DragAxis == QLatin1String("H")) {
        state.DragDeltaX = WholeDelta(x - state.DragOriginX);
    } else if (state.DragAxis == QLatin1String("V")) {
        state.DragDeltaY = WholeDelta(y - state.DragOriginY);
    } else {
        // A DragAxis that is neither "H" nor "V" moves nothing.
        return std::nullopt;
    }
    return moveTheLine(state, picture);
}

}  // namespace orv::markup
