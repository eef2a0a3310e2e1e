#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

namespace orv::outer_edges {

// One fitted side line: two end points given along and across the side. Top and bottom read (x, y); right and
// left read (y, x), row first. Pixels of the picture the points were taken from.
struct SideFit {
    double Along1 = 0;
    double Across1 = 0;
    double Along2 = 0;
    double Across2 = 0;
    friend bool operator==(const SideFit&, const SideFit&) = default;
};

// The four fitted side lines and their tilts in degrees (each the size of the side's deviation from its axis).
struct FittedSideLinesRecord {
    SideFit top;
    SideFit bottom;
    SideFit right;
    SideFit left;
    double TopTilt = 0;
    double BottomTilt = 0;
    double RightTilt = 0;
    double LeftTilt = 0;
    // dy, dx, length, cosine, angle in radians of the last tilt computation.
    std::array<double, 5> TiltScratch{};
    // Whether each side (top, bottom, right, left) gave a line: the deskew's samples of a side with fewer than two
    // fitted points give none, and that side takes no part in the angle choice.
    std::array<bool, 4> SideHasLine{true, true, true, true};
    friend bool operator==(const FittedSideLinesRecord&, const FittedSideLinesRecord&) = default;
};

// One side's point lists for a fit: X along the side, Y across it, index 0 as the lowest index (not fitted).
struct SidePoints {
    std::vector<double> X{0.0};
    std::vector<double> Y{0.0};
};

// A point of the stamp's outline in the picture's own pixels (0 at the left and top edge).
struct StampCorner {
    int16_t x = 0;
    int16_t y = 0;
    friend bool operator==(const StampCorner&, const StampCorner&) = default;
};

// Order of StampCorners.
enum StampCornerIndex { kCornerTopLeft = 0, kCornerTopRight, kCornerBottomLeft, kCornerBottomRight };
// Order of SideTouchesFrame.
enum FrameSide { kFrameLeft = 0, kFrameRight, kFrameTop, kFrameBottom };
// Order of the point-list arrays.
enum FitSide { kFitTop = 0, kFitBottom, kFitRight, kFitLeft };

// Where the deskewed picture came from: the part `kept` of the canvas of the received picture (of size `source`)
// turned by `hundredths` of a degree, positive clockwise. An empty `source` when the deskew has not turned the picture
// it received.
struct KeptTurn {
    QSize source;
    int32_t hundredths = 0;
    QRect kept;
    friend bool operator==(const KeptTurn&, const KeptTurn&) = default;
};

// Side-line fits, tilt angles, frame tests and corners of the deskew.
struct DeskewState {
    FittedSideLinesRecord FittedSideLines;
    std::array<SidePoints, 4> EdgeSamplePoints;  // the deskew's lists: top, bottom, right, left
    std::array<SidePoints, 4> SideLinePoints;    // the inner-line fit's lists: top, bottom, right, left

    // True when the side lies on average at most FrameTouchLimit pixels from the picture's edge: left, right, top,
    // bottom.
    std::array<bool, 4> SideTouchesFrame{};
    int16_t FrameTouchLimit = 5;
    double AngleTolerance = 0.5;  // degrees
    std::array<StampCorner, 4> StampCorners{};

    // What the last deskew chose: the angle in degrees and the turn of the loaded picture in hundredths of a
    // degree, positive clockwise. Kept for the timing and the developer commands.
    double ChosenAngle = 0;
    int32_t Correction = 0;
    // The turn and trim that made the deskewed picture, so that the picture's own edges can be found in it.
    KeptTurn FinalTurn;
    // The picture as the deskew received it, the source of its final turn ("picHolding"); kept until the next one
    // (the automatic branch lets go of it once the deskew is done, so that its memory serves the next picture).
    QImage picHolding;

    // A new picture starts with nothing from the one before: fits, tilts, lists, corners and flags go back to their
    // starting values. The tolerances keep what the last deskew set.
    void resetForRun() {
        FittedSideLines = {};
        EdgeSamplePoints = {};
        SideLinePoints = {};
        SideTouchesFrame = {};
        StampCorners = {};
        ChosenAngle = 0;
        Correction = 0;
        FinalTurn = {};
    }
};

}  // namespace orv::outer_edges
