#pragma once

#include <QSize>
#include <vector>

#include "markup/selection.h"

namespace orv::markup {

// Which ends of a line the arrow keys move: with Z held only first ends (left or top), with X held only second
// ends (right or bottom), Z winning when both are held; both ends otherwise.
enum class NudgeMode { BothEnds, FirstEnds, SecondEnds };
NudgeMode NudgeModeOf(bool zDown, bool xDown);

enum class Arrow { Up, Down, Left, Right };

// One arrow press: every end that is selected for the arrow keys, not attached to the grab handle and allowed by
// the mode moves one pixel across its line (Up and Down the ends of the top and bottom lines, Left and Right those
// of the left and right lines), its ball with it, never out of the picture. The LineTable is not touched. Returns
// the ends that moved, in the order handled.
std::vector<EndMove> NudgeSelectedEnds(MarkupState& state, Arrow arrow, NudgeMode mode, QSize picture);

}  // namespace orv::markup
