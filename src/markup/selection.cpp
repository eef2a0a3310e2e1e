/*
 * Keeps the line-end flags and the balls' pictures in step. whichBall names the pressed end,
 * DragSelectFlags mark the end on the grab handle within one orientation, and KeySelectFlags mark
 * the ends the arrow keys move. BallPress, BallRelease and PictureRelease are the event entry
 * points, and they call the helpers in an order where later resets override earlier ones.
 */
#include "markup/selection.h"

#include "markup/handle_codes.h"
#include "markup/line_table.h"

namespace orv::markup {

namespace {

std::optional<HandleCode> WhichBall(const MarkupState& state) {
    return HandleCodeOf(state.whichBall);
}

// Ends of one orientation: the vertical lines' ends are codes 0..7, the horizontal lines' 8..15.
int FirstOfOrientation(HandleCode code) {
    return IsVerticalLineEnd(code) ? 0 : LOT;
}

// Normal pictures, except that an end still selected for the arrow keys keeps its look.
void ResetBallImagesKeepingSelection(MarkupState& state) {
    for (int i = 0; i < kHandleCount; ++i) {
        if (!state.KeySelectFlags[i]) state.BallPictures[i] = InfoOf(static_cast<HandleCode>(i)).normal;
    }
}

}  // namespace

void ResetBallImages(MarkupState& state) {
    for (int i = 0; i < kHandleCount; ++i) state.BallPictures[i] = InfoOf(static_cast<HandleCode>(i)).normal;
}

void TurnEmOff(MarkupState& state) {
    const auto code = WhichBall(state);
    if (!code) return;
    const int first = FirstOfOrientation(*code);
    // Only the eight flags of whichBall's orientation clear; a drag flag of the other orientation
    // stays set.
    for (int i = first; i < first + 8; ++i) state.DragSelectFlags[i] = false;
}

void TurnOfKeyMovement(MarkupState& state) {
    state.KeySelectFlags.fill(false);
}

void ControlChange(MarkupState& state) {
    const auto code = WhichBall(state);
    if (!code) return;
    const int first = FirstOfOrientation(*code);
    // Example: with whichBall at code 10, codes 8..15 clear and 10 alone is set; DragAxis becomes
    // V for horizontal-line ends and H for vertical-line ends.
    for (int i = first; i < first + 8; ++i) state.DragSelectFlags[i] = (i == *code);
    state.DragAxis = IsVerticalLineEnd(*code) ? QStringLiteral("H") : QStringLiteral("V");
}

void TurnSomeOff(MarkupState& state) {
    const auto code = WhichBall(state);
    if (!code) return;
    const LineIndex line = InfoOf(*code).line;
    std::optional<HandleCode> keep;
    if (state.KeySelectFlags[FirstEndOf(line)]) {
        keep = FirstEndOf(line);
    } else if (state.KeySelectFlags[SecondEndOf(line)]) {
        keep = SecondEndOf(line);
    }
    TurnOfKeyMovement(state);
    if (keep) state.KeySelectFlags[*keep] = true;
}

bool AnySelectionFlag(const MarkupState& state) {
    for (int i = 0; i < kHandleCount; ++i) {
        if (state.KeySelectFlags[i] || state.DragSelectFlags[i]) return true;
    }
    return false;
}

std::optional<EndMove> moveTheLine(MarkupState& state, QSize picture) {
    const auto code = WhichBall(state);
    if (!code) return std::nullopt;
    // horizontalDrag chooses which drag delta applies, and the result carries the pixels MoveEnd
    // actually applied, not the requested delta.
    const int delta = InfoOf(*code).horizontalDrag ? state.DragDeltaX : state.DragDeltaY;
    return EndMove{*code, MoveEnd(state, *code, delta, picture)};
}

BallPressResult BallPress(MarkupState& state, HandleCode code, int button, int shift) {
    // Only shift 0 or 1 qualifies, so any Ctrl or Alt in the combination makes the press do
    // nothing.
    if (button != kRight || (shift != 0 && shift != 1)) return {};
    state.whichBall = QLatin1String(InfoOf(code).code);
    ControlChange(state);
    ResetBallImages(state);
    return {true};
}

BallReleaseResult BallRelease(MarkupState& state, HandleCode code, int button, int shift) {
    // Every release first clears all drag flags of whichBall's orientation, whatever the button.
    TurnEmOff(state);
    const bool grab = button == kRight && shift == 0;
    const bool select = button == kRight && shift == 1;
    if (!grab && !select) {
        // The selection stays, so its look stays too: an end that the arrow keys move never looks unselected.
        ResetBallImagesKeepingSelection(state);
        return {};
    }
    ResetBallImages(state);
    const HandleInfo& info = InfoOf(code);
    if (grab) {
        state.BallPictures[code] = info.grabbed;
        state.DragSelectFlags[code] = true;
        TurnOfKeyMovement(state);
        return {};
    }
    TurnSomeOff(state);
    const HandleCode other = OtherEnd(code);
    // When the other end of the same line was already selected, the selection becomes that pair:
    // every other key flag clears, and the other end gets otherEndGets.
    if (state.KeySelectFlags[other]) {
        TurnOfKeyMovement(state);
        state.KeySelectFlags[other] = true;
        state.BallPictures[other] = info.otherEndGets;
    }
    state.BallPictures[code] = info.selected;
    state.KeySelectFlags[code] = true;
    return {true};
}

void DropSelection(MarkupState& state) {
    state.KeySelectFlags.fill(false);
    state.DragSelectFlags.fill(false);
    ResetBallImages(state);
}

PictureReleaseResult PictureRelease(MarkupState& state, int button, int shift) {
    ControlChange(state);
    if (button == kRight && shift == 0) {
        // ControlChange has just set whichBall's drag flag, so this early return happens only when
        // whichBall names no end and no flag was already set.
        if (!AnySelectionFlag(state)) return {};
        DropSelection(state);
        return {true, true};
    }
    return {false, true};
}

}  // namespace orv::markup
