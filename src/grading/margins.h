#pragma once

#include <array>
#include <cstdint>

#include "foundation/geometry.h"

namespace orv {
class WorkPicture;
namespace markup {
struct MarkupState;
}
}  // namespace orv

namespace orv::grading {

struct GradingState;

// A line handed to IntersectLines: a first and a second point, doubles.
struct LineD {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
};

struct PointD {
    double x = 0;
    double y = 0;
    friend bool operator==(const PointD&, const PointD&) = default;
};

using Corners = std::array<std::array<int32_t, 2>, 4>;  // P1..P4, (x, y)

// Replaces AreaLines from the eight Line controls, each end rounded halves to even into 16 bits.
void CaptureMarkupLines(GradingState& grading, const markup::MarkupState& lines);

// The lines of a corner: a vertical line through (X1, 2) and (X2, Y2), a horizontal one through (2, Y1) and
// (X2, Y2); the stored first y (vertical) and first x (horizontal) are never used.
LineD VerticalCornerLine(const LineEnds& line);
LineD HorizontalCornerLine(const LineEnds& line);

// The crossing point of two lines. Both are altered: a vertical line's second x and a horizontal line's second y
// are moved by 0.01 so that no slope is zero or infinite. Parallel lines give (0, 0); lines whose slopes agree to
// two decimals and whose intercepts are equal give line 1's first point.
PointD IntersectLines(LineD& line1, LineD& line2);

// |S / 2| of the shoelace sum S over the four corners, rounded halves to even; S is summed in 32-bit arithmetic
// and an overflow fails.
int32_t ShoelaceArea(const Corners& corners);

// The margin scans: hits of the side's pure green outer line in the rows (left, right) or columns (top, bottom)
// between the outer lines, counted from the picture's edge to its middle; magenta ends a row, and the pixel after
// a green one is skipped.
int32_t ScanLeftMargin(const GradingState& grading, const WorkPicture& picture);
int32_t ScanRightMargin(const GradingState& grading, const WorkPicture& picture);
int32_t ScanTopMargin(const GradingState& grading, const WorkPicture& picture);
int32_t ScanBottomMargin(const GradingState& grading, const WorkPicture& picture);

// Each runs its side's scan into ScanHitCount and returns the margin's area in square pixels.
int32_t LeftMarginArea(GradingState& grading, const WorkPicture& picture);
int32_t RightMarginArea(GradingState& grading, const WorkPicture& picture);
int32_t TopMarginArea(GradingState& grading, const WorkPicture& picture);
int32_t BottomMarginArea(GradingState& grading, const WorkPicture& picture);
// The areas inside the four outer and the four inner lines.
int32_t OuterFrameArea(GradingState& grading);
int32_t InnerFrameArea(GradingState& grading);

}  // namespace orv::grading
