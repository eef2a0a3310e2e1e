#pragma once

#include <QImage>

namespace orv {
struct Session;
}

namespace orv::grading {

class RunHost;
class TimingReport;
struct RunSteps;

// The automatic branch of the grading run: the narrow border, the deskew, the final border, the markup window laid
// out, the eight lines found, the recalculation and the grade display. True when it reached its end; false when a
// step left ErrorFlag set (the run then takes the failure path).
bool RunAutomaticBranch(Session& session, RunHost& host, TimingReport& report, const RunSteps& steps);

// "Change to Black": every pixel whose mean brightness is above `threshold` becomes white, every other black.
QImage BinarisePicture(const QImage& picture, int threshold = 128);

// The mean brightness (0..255) of a picture; 0 for an empty one.
double MeanBrightness(const QImage& picture);

}  // namespace orv::grading
