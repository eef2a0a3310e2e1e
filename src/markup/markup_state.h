#pragma once

#include <QString>
#include <array>

#include "foundation/geometry.h"

namespace orv::markup {

// LineTable order (and LineCode): left outer, right outer, top outer, bottom outer, left inner, right inner,
// top inner, bottom inner.
enum LineIndex { LO = 0, RO, TO, BO, LI, RI, TI, BI, kLineCount };

inline const char* LineCodeOf(int index) {
    static const char* const codes[kLineCount] = {"LO", "RO", "TO", "BO", "LI", "RI", "TI", "BI"};
    return codes[index];
}

// The eight lines: the LineTable filled by the line finders, and the Line controls of the markup window, which are
// the master copy for measuring (edits change only them).
struct MarkupState {
    std::array<LineEnds, kLineCount> LineTable{};
    std::array<LineF, kLineCount> Lines{};  // the Line controls: linLeftOuter ... linBottomInner
    QString LineSelector;                   // LineCode of the entry ReposLines_Click copies next
    bool loaded = false;                    // the markup window is loaded
};

}  // namespace orv::markup
