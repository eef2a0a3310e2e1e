#pragma once

#include <QString>
#include <optional>

#include "markup/markup_state.h"

namespace orv::markup {

// Everything fixed about one line end: its ball, its line and coordinate, the axis it is dragged along and the
// pictures its ball takes.
struct HandleInfo {
    const char* code;          // "TOL"
    const char* ballName;      // "imgTOL"
    const char* toolTip;       // the ball's tool tip, as the program shows it
    LineIndex line;            // LineTable / Line control index
    bool firstEnd;             // (X1, Y1): the top end of a vertical line, the left end of a horizontal line
    bool horizontalDrag;       // axis "H": an end of a vertical line, its X changes; else axis "V", its Y changes
    BallPicture normal;        // not grabbed, not selected
    BallPicture grabbed;       // attached to the grab handle
    BallPicture selected;      // selected for the arrow keys
    BallPicture otherEndGets;  // the line's other end, when it stays selected by a select on this end
};

const HandleInfo& InfoOf(HandleCode code);
// The other end of the same line.
inline HandleCode OtherEnd(HandleCode code) {
    return static_cast<HandleCode>(code ^ 1);
}
// The code of a HandleCode text; exact, case-sensitive.
std::optional<HandleCode> HandleCodeOf(const QString& text);
// The objectName of each Line control, in LineTable order.
const char* LineControlName(LineIndex line);
// The two ends of a line: first, second.
HandleCode FirstEndOf(LineIndex line);
inline HandleCode SecondEndOf(LineIndex line) {
    return OtherEnd(FirstEndOf(line));
}
// True for the ends of the four vertical lines.
inline bool IsVerticalLineEnd(HandleCode code) {
    return code < LOT;
}

}  // namespace orv::markup
