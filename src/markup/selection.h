#pragma once

#include <QSize>
#include <optional>

#include "markup/markup_state.h"

namespace orv::markup {

// Mouse values as the rules use them: button 1 left, 2 right, 4 middle; shift the sum of 1 Shift, 2 Ctrl, 4 Alt.
enum MouseButtonCode { kLeft = 1, kRight = 2, kMiddle = 4 };

// Every ball its normal picture; no flag changes.
void ResetBallImages(MarkupState& state);
// The DragSelectFlags of whichBall's orientation off; nothing when whichBall names no end.
void TurnEmOff(MarkupState& state);
// Every KeySelectFlag off.
void TurnOfKeyMovement(MarkupState& state);
// whichBall's end becomes the one attached to the grab handle: its DragSelectFlag on, the others of its orientation
// off, DragAxis set. Nothing when whichBall names no end.
void ControlChange(MarkupState& state);
// Keeps at most one selected end of whichBall's line (its first end wins) and drops every other selection.
void TurnSomeOff(MarkupState& state);
// No end grabbed or selected any more, and every ball its normal picture: what a ball looks like and whether it
// moves stay together. whichBall is kept.
void DropSelection(MarkupState& state);
bool AnySelectionFlag(const MarkupState& state);

// The grabbed end (whichBall) moved by DragDeltaX or DragDeltaY along its axis, inside the picture; its ball moves
// by the same whole pixels. Nothing when whichBall names no end.
struct EndMove {
    HandleCode code;
    int applied;  // pixels actually moved
};
std::optional<EndMove> moveTheLine(MarkupState& state, QSize picture);

// A press on a ball. The grab handle is always hidden first; a right press alone or with Shift alone makes the
// ball whichBall and attaches the grab handle to it.
struct BallPressResult {
    bool attachHandle = false;
};
BallPressResult BallPress(MarkupState& state, HandleCode code, int button, int shift);

// A release on a ball: a plain right release grabs the end, a Shift+right release selects it for the arrow keys
// (both ends of one line when the other end was selected). Any other release leaves the selection as it was and
// keeps the selected ends looking selected.
struct BallReleaseResult {
    bool hideHandle = false;
};
BallReleaseResult BallRelease(MarkupState& state, HandleCode code, int button, int shift);

// A release on the markup picture, after any pan has ended: the end named by whichBall is marked grabbed again, and
// a right release without Shift drops every selection once any flag is set.
struct PictureReleaseResult {
    bool hideHandle = false;
    bool raiseBalls = false;  // bring the balls in front of the lines
};
PictureReleaseResult PictureRelease(MarkupState& state, int button, int shift);

}  // namespace orv::markup
