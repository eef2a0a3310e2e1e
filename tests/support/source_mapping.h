#pragma once

#include <QLineF>
#include <QPointF>
#include <array>
#include <optional>

#include "foundation/geometry.h"

namespace orv {
struct Session;
}

namespace orv::testing {

// Where the points of the measured picture lie in the picture file as it was loaded. After an automatic grading
// run the measured picture (picImage, on which the eight lines are placed) is the loaded picture on a 5-pixel
// border, turned by the deskew's correction, trimmed, and put on a 15-pixel border. The turn and the trim are
// recovered from the deskew's kept picture and the deskewed picture, so the lines can be compared with lines
// measured on the file itself (or with a generated stamp's truth).
//
// Continuous coordinates on both sides: pixel (x, y) covers [x, x + 1) x [y, y + 1). A line at whole pixel column
// X stands for the continuous position X + 0.5, the centre of its column.
class SourceMapping {
public:
    QPointF toSource(QPointF measured) const;
    // A Line control's two ends (pixel indices) as a line in the loaded picture.
    QLineF toSource(const LineF& line) const;
    QLineF toSource(const LineEnds& line) const;
    double turnDegrees() const { return turnHundredths_ / 100.0; }

private:
    friend std::optional<SourceMapping> MapMeasuredToSource(const Session& session);
    int turnHundredths_ = 0;
    QPointF offset_;         // of the trimmed picture in the turned one
    QPointF turnedCentre_;   // centre of the turned canvas
    QPointF holdingCentre_;  // centre of the picture the deskew kept (loaded picture on its narrow border)
};

// The mapping of the last automatic run, or nothing when the deskewed picture is not a part of the kept picture
// turned by the recorded correction or by the trial turn alone (a run that failed before the deskew ended).
std::optional<SourceMapping> MapMeasuredToSource(const Session& session);

// The eight Line controls of the markup window after an automatic run, in LineTable order (LO, RO, TO, BO, LI, RI,
// TI, BI), as lines of the picture file as it was loaded; nothing when the mapping cannot be made.
std::optional<std::array<QLineF, 8>> LinesInFile(const Session& session);

// The distance across a reference segment from an (endless) found line, taken at the segment's two ends: the
// larger of the two. Zero when the found line passes through both ends.
double AcrossDistance(const QLineF& found, const QLineF& reference);

}  // namespace orv::testing
