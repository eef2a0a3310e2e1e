/*
 * Turns one arrow press into one-pixel moves of the selected line ends. NudgeModeOf picks which
 * ends may move from the held keys. NudgeSelectedEnds walks the four lines that cross the arrow's
 * axis, asks MoveEnd to move each eligible end, and collects the ends that actually moved.
 */
#include "markup/nudge.h"

#include "markup/handle_codes.h"
#include "markup/line_table.h"

namespace orv::markup {

NudgeMode NudgeModeOf(bool zDown, bool xDown) {
    if (zDown) return NudgeMode::FirstEnds;
    if (xDown) return NudgeMode::SecondEnds;
    return NudgeMode::BothEnds;
}

std::vector<EndMove> NudgeSelectedEnds(MarkupState& state, Arrow arrow, NudgeMode mode, QSize picture) {
    static const LineIndex horizontalLines[4] = {TO, TI, BO, BI};
    static const LineIndex verticalLines[4] = {LO, LI, RO, RI};
    const bool acrossY = arrow == Arrow::Up || arrow == Arrow::Down;
    const int step = (arrow == Arrow::Up || arrow == Arrow::Left) ? -1 : 1;
    const LineIndex* lines = acrossY ? horizontalLines : verticalLines;

    std::vector<EndMove> moved;
    for (int i = 0; i < 4; ++i) {
        HandleCode ends[2] = {FirstEndOf(lines[i]), SecondEndOf(lines[i])};
        for (int e = 0; e < 2; ++e) {
            if (e == 0 && mode == NudgeMode::SecondEnds) continue;
            if (e == 1 && mode == NudgeMode::FirstEnds) continue;
            const HandleCode code = ends[e];
            // An end attached to the grab handle is skipped even when it is selected for the arrow
            // keys.
            if (!state.KeySelectFlags[code] || state.DragSelectFlags[code]) continue;
            const int applied = MoveEnd(state, code, step, picture);
            // An end that MoveEnd could not move (applied 0) is left out of the result.
            if (applied != 0) moved.push_back({code, applied});
        }
    }
    return moved;
}

}  // namespace orv::markup
