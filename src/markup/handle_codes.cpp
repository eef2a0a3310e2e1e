/*
 * Holds the fixed table of the sixteen line ends, indexed by HandleCode, and the lookups from a
 * code to its entry, from a text to its code, and from a line to its control name and its first
 * end. Each line's two ends are neighbours at an even and an odd index, which is what OtherEnd's
 * low-bit flip relies on.
 */
#include "markup/handle_codes.h"

namespace orv::markup {

namespace {

using P = BallPicture;

// Order of HandleCode. The second ends of the horizontal lines take TU and T (not BU and B) when grabbed or
// selected, and a horizontal line's other end always gets B.
const HandleInfo kHandles[kHandleCount] = {
    {"TOL", "imgTOL", "Left Side Top Outer Line", LO, true, true, P::TY, P::TU, P::T, P::B},
    {"BOL", "imgBOL", "Left Side Bottom Outer Line", LO, false, true, P::BY, P::BU, P::B, P::T},
    {"TIL", "imgTIL", "Left Side Top Inner Line", LI, true, true, P::TY, P::TU, P::T, P::B},
    {"BIL", "imgBIL", "Left Side Bottom Inner Line", LI, false, true, P::BY, P::BU, P::B, P::T},
    {"TOR", "imgTOR", "Right Side Top Otter Line", RO, true, true, P::TY, P::TU, P::T, P::B},
    {"BOR", "imgBOR", "Right Side Bottom Outer Line", RO, false, true, P::BY, P::BU, P::B, P::T},
    {"TIR", "imgTIR", "Right Side Top Inner Line", RI, true, true, P::TY, P::TU, P::T, P::B},
    {"BIR", "imgBIR", "Right Side Bottom Inner Line", RI, false, true, P::BY, P::BU, P::B, P::T},
    {"LOT", "imgLOT", "Top Side Left Outer Line", TO, true, false, P::TY, P::TU, P::T, P::B},
    {"ROT", "imgROT", "Top Side Right Outer Line", TO, false, false, P::BY, P::TU, P::T, P::B},
    {"LIT", "imgLIT", "Top Side Left Inner Line", TI, true, false, P::TY, P::TU, P::T, P::B},
    {"RIT", "imgRIT", "Top Side Right Inner Line", TI, false, false, P::BY, P::TU, P::T, P::B},
    {"LOB", "imgLOB", "Bottom Side Left Outer Line", BO, true, false, P::TY, P::TU, P::T, P::B},
    {"ROB", "imgROB", "Bottom Side Right Outer Line", BO, false, false, P::BY, P::TU, P::T, P::B},
    {"LIB", "imgLIB", "Bottom Side Left Inner line", BI, true, false, P::TY, P::TU, P::T, P::B},
    {"RIB", "imgRIB", "Bottom Side Right Inner Line", BI, false, false, P::BY, P::TU, P::T, P::B},
};

}  // namespace

// There is no range check, so code must be one of the sixteen values below kHandleCount.
const HandleInfo& InfoOf(HandleCode code) {
    return kHandles[code];
}

std::optional<HandleCode> HandleCodeOf(const QString& text) {
    // This is a linear search in HandleCode order, and a text that matches no code gives nullopt.
    for (int i = 0; i < kHandleCount; ++i) {
        if (text == QLatin1String(kHandles[i].code)) return static_cast<HandleCode>(i);
    }
    return std::nullopt;
}

// The table is indexed by LineIndex, so it follows that enum: the four outer lines first (left,
// right, top, bottom), then the four inner lines.
const char* LineControlName(LineIndex line) {
    static const char* const names[kLineCount] = {"linLeftOuter", "linRightOuter", "linTopOuter", "linBottomOuter",
                                                  "linLeftInner", "linRightInner", "linTopInner", "linBottomInner"};
    return names[line];
}

HandleCode FirstEndOf(LineIndex line) {
    // A line's first end is its top end on a vertical line and its left end on a horizontal one.
    // For example, TO maps to LOT (8), and OtherEnd flips the low bit to reach ROT (9).
    static const HandleCode firsts[kLineCount] = {TOL, TOR, LOT, LOB, TIL, TIR, LIT, LIB};
    return firsts[line];
}

}  // namespace orv::markup
