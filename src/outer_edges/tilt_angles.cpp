/*
 * Turns a fitted side's two end points into a tilt angle in degrees. SideTiltAngle picks the
 * side's SideFit and tilt field, calls LineTiltAngle with the fit's ends and the record's
 * TiltScratch, and stores the size of the result.
 */
#include "outer_edges/tilt_angles.h"

#include <cmath>

#include "foundation/run_status.h"

namespace orv::outer_edges {

std::optional<double> LineTiltAngle(double x1, double y1, double x2, double y2, std::array<double, 5>* scratch) {
    std::array<double, 5> local{};
    std::array<double, 5>& s = scratch ? *scratch : local;
    const double dy = y2 - y1;
    const double dx = x2 - x1;
    s[0] = dy;
    s[1] = dx;
    const double length = std::sqrt(std::pow(dx, 2) + std::pow(dy, 2));
    s[2] = length;
    if (dy == 0 || dx == 0) return std::nullopt;
    // This is the law of cosines solved for the angle against dy, and since length² = dx² + dy² it
    // reduces to dy / length. For example, dx 3 and dy 4 give length 5 and c = 0.8.
    const double c = (std::pow(dx, 2) - std::pow(dy, 2) - std::pow(length, 2)) / (length * dy * -2);
    s[3] = c;
    const double radicand = -c * c + 1;
    if (!(radicand > 0)) Fail("tilt of a segment too steep to measure");
    // atan(-c / sqrt(1 - c²)) + π/2 is the arc cosine of c. For c = 0.8 it is about 0.6435 rad, so
    // the angle is 90 - 36.87 = 53.13 degrees.
    const double a = std::atan(-c / std::sqrt(radicand)) + 2 * std::atan(1.0);
    s[4] = a;
    const double angle = 90 - (180 / 3.14159265358979) * a;
    if (!std::isfinite(angle)) Fail("tilt is not a number");
    return angle;
}

void SideTiltAngle(FittedSideLinesRecord& lines, FitSide side) {
    const SideFit* fit = nullptr;
    double* tilt = nullptr;
    switch (side) {
        case kFitTop:
            fit = &lines.top, tilt = &lines.TopTilt;
            break;
        case kFitBottom:
            fit = &lines.bottom, tilt = &lines.BottomTilt;
            break;
        case kFitRight:
            fit = &lines.right, tilt = &lines.RightTilt;
            break;
        case kFitLeft:
            fit = &lines.left, tilt = &lines.LeftTilt;
            break;
    }
    const auto angle = LineTiltAngle(fit->Along1, fit->Across1, fit->Along2, fit->Across2, &lines.TiltScratch);
    *tilt = angle ? std::abs(*angle) : 0.0;
}

}  // namespace orv::outer_edges
