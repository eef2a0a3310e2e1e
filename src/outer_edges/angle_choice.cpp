#include "outer_edges/angle_choice.h"

namespace orv::outer_edges {

double ChooseRotationAngle(int16_t width, int16_t height, const FittedSideLinesRecord& lines, double tolerance,
                           const ErrorBoxes& boxes) {
    const double T = lines.TopTilt, B = lines.BottomTilt, R = lines.RightTilt, L = lines.LeftTilt;
    // The tolerance is added to the first-named tilt; both limits count as agreement.
    const auto agrees = [tolerance](double a, double b) { return !(a + tolerance < b) && !(a - tolerance > b); };
    const bool portrait = width < height;

    if (agrees(R, L) && agrees(T, L)) return portrait ? L : T;
    if (agrees(R, L) && agrees(B, L)) return portrait ? L : B;
    if (agrees(T, L) && agrees(B, L)) return portrait ? L : T;
    if (agrees(R, B) && agrees(T, B)) return portrait ? R : T;
    if (agrees(T, B)) return T;
    if (agrees(R, B)) return portrait ? R : B;
    if (agrees(L, B)) return portrait ? L : B;
    if (agrees(T, R)) return portrait ? R : T;
    if (agrees(L, R) || agrees(R, L)) return L;
    if (agrees(T, L)) return portrait ? L : T;
    if (L < R && L < T && L < B) return L;
    if (R < L && R < T && R < B) return R;
    if (T < L && T < R && T < B) return T;
    if (B < L && B < R && B < T) return B;
    boxes.show(QStringLiteral("AG Error #A1237, Please contact:"));
    return 0;
}

}  // namespace orv::outer_edges
