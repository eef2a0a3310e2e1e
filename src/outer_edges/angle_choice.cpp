/*
 * Picks the deskew angle from the four fitted side tilts. Each tilt is paired with whether its
 * side has a line, and a fixed order of checks runs: three sides agreeing, then pairs, then the
 * strictly smallest tilt, with the first that holds deciding.
 */
#include "outer_edges/angle_choice.h"

namespace orv::outer_edges {

double ChooseRotationAngle(int16_t width, int16_t height, const FittedSideLinesRecord& lines, double tolerance,
                           const ErrorBoxes& boxes) {
    // A side without a line agrees with no side and is never the smallest.
    struct Tilt {
        double value;
        bool present;
    };
    const auto& has = lines.SideHasLine;
    const Tilt T{lines.TopTilt, has[kFitTop]}, B{lines.BottomTilt, has[kFitBottom]};
    const Tilt R{lines.RightTilt, has[kFitRight]}, L{lines.LeftTilt, has[kFitLeft]};
    // The tolerance is added to the first-named tilt; both limits count as agreement.
    const auto agrees = [tolerance](const Tilt& a, const Tilt& b) {
        // Negated comparisons make both limits agree: with tolerance 0.5, a = 1.0 and b = 1.5
        // agree.
        return a.present && b.present && !(a.value + tolerance < b.value) && !(a.value - tolerance > b.value);
    };
    const auto smallest = [](const Tilt& a, const Tilt& b, const Tilt& c, const Tilt& d) {
        // The comparison is strict, so a tie with another present tilt fails.
        return a.present && (!b.present || a.value < b.value) && (!c.present || a.value < c.value) &&
               (!d.present || a.value < d.value);
    };
    // A square picture counts as landscape.
    const bool portrait = width < height;

    // Tolerance 0.25, width 800, height 1000, T 0.3, L 0.5, R 0.6: both pairs agree and the
    // picture is portrait, so 0.5 is returned.
    if (agrees(R, L) && agrees(T, L)) return portrait ? L.value : T.value;
    if (agrees(R, L) && agrees(B, L)) return portrait ? L.value : B.value;
    if (agrees(T, L) && agrees(B, L)) return portrait ? L.value : T.value;
    if (agrees(R, B) && agrees(T, B)) return portrait ? R.value : T.value;
    if (agrees(T, B)) return T.value;
    if (agrees(R, B)) return portrait ? R.value : B.value;
    if (agrees(L, B)) return portrait ? L.value : B.value;
    if (agrees(T, R)) return portrait ? R.value : T.value;
    // Two agreeing parallel sides give left or top whatever the orientation.
    if (agrees(L, R) || agrees(R, L)) return L.value;
    if (agrees(T, L)) return portrait ? L.value : T.value;
    if (smallest(L, R, T, B)) return L.value;
    if (smallest(R, L, T, B)) return R.value;
    if (smallest(T, L, R, B)) return T.value;
    if (smallest(B, L, R, T)) return B.value;
    // Reached, for instance, when no side has a line.
    boxes.show(QStringLiteral("AG Error #A1237, Please contact:"));
    return 0;
}

}  // namespace orv::outer_edges
