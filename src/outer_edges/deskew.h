#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "foundation/pixel_buffer.h"
#include "foundation/program_paths.h"
#include "foundation/run_status.h"
#include "foundation/work_picture.h"
#include "outer_edges/deskew_state.h"
#include "outer_edges/side_line_fit.h"
#include "shell/measurement_settings.h"

namespace orv {
struct Session;
}

namespace orv::outer_edges {

// What the deskew works on and leaves behind.
struct DeskewRun {
    WorkPicture& picImage;                 // input and output
    PixelBuffer& buffer;                   // loaded once, after the first turn
    shell::MeasurementSettings& settings;  // BackgroundTolerance becomes 60 for good
    DeskewState& state;
    QString& RotationSense;     // "CW" or "CCW" from the sense scan
    const ProgramPaths& paths;  // the sample files live in the program folder
    RunStatus& status;
    ErrorBoxes boxes;
    // With "Time Check" ticked: each timed step's label and seconds ("Lead Module" comes without seconds).
    std::function<void(const QString& label, std::optional<double> seconds)> timing;
    // Lets pending window events run (throttled by the caller); called between the steps. May be empty.
    std::function<void()> pendingEvents;
};

// The first turn of every deskew, hundredths of a degree (clockwise).
constexpr int32_t kTrialTurn = 200;
// The trim tolerance of every deskew pass: the near-black surround and the black fill are cut away.
constexpr int kDeskewTrimTolerance = 64;

// The line the "Not Graded" box adds when the deskew finds not one stamp pixel: every pixel of the picture is within
// the background tolerance of black (a scan or photograph taken in the dark, or of nothing).
inline const QString kDarkPictureText = QStringLiteral(
    "No stamp was found: the picture is dark all over, with nothing lighter than a dark background in "
    "it. Check that the stamp is in the picture and lit, then scan or photograph it again.");

// The turn of the loaded picture, hundredths of a degree positive clockwise, for a chosen angle in degrees
// measured after the trial turn: the angle rounded to hundredths ("00.00"), negated for a stamp found turned
// clockwise ("CW" in any letter case), plus the trial turn. 2.35 CW gives -35, 2.35 CCW 435, 2.00 CW 0.
int32_t CorrectionHundredths(double angle, const QString& sense);

// Straightens the picture before its edges are measured: keeps the picture in picHolding, turns it by the trial
// turn and trims it, tests the frame, finds the turn's sense and the stamp's corners, samples and fits the four
// sides, chooses the angle and turns the kept picture by the correction, then trims. A picture under 25 pixels
// either way is left alone; a stamp against two or more frame edges keeps the trial turn. A picture with no
// stamp pixel at all ends with ErrorFlag set and kDarkPictureText as the failure's detail; every failure of a step
// ends with ErrorFlag set (failures pass on with "Skip Error Trap").
void newRotateAndTrim(DeskewRun& run);
// The deskew of the Session's picture, with the Session's settings, state, files and error boxes.
DeskewRun DeskewRunOf(Session& session, std::function<void()> pendingEvents = {});

// On the Session's picture; `pendingEvents` (when given) lets window events run inside the long steps.
void newRotateAndTrim(Session& session, const std::function<void()>& pendingEvents = {});

}  // namespace orv::outer_edges
