#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "foundation/geometry.h"
#include "foundation/pixel_buffer.h"
#include "foundation/run_status.h"
#include "foundation/work_picture.h"
#include "shell/measurement_settings.h"

namespace orv {
struct Session;
}

// Pixel-run samples: the mean colour of a short run of PixelBuffer pixels starting at (x, y), PixelBuffer indices,
// as the text "red,green,blue" of three whole numbers (each mean rounded half to even). The run length comes from
// hsBorderControlH for the horizontal runs and hsBorderControlV for the vertical ones. A run that leaves the
// PixelBuffer is a StepFailure.
namespace orv::design_edges {

// Rightwards: (x, y) .. (x + N - 1, y).
QString Get10Accross(const PixelBuffer& buffer, const shell::MeasurementSettings& settings, int16_t x, int16_t y);
// Leftwards: (x, y) .. (x - N + 1, y).
QString Get10AccrossRtoL(const PixelBuffer& buffer, const shell::MeasurementSettings& settings, int16_t x, int16_t y);

// Upwards: (x, y) .. (x, y - N + 1). First caps hsBorderControlV for good at topOuterY1 - 1 when it is greater than
// topOuterY1 (Y1 of the top outer line). Traps its own failures whatever "Skip Error Trap" says: returns empty text
// at once when ErrorFlag is already set; otherwise a failure sets ErrorFlag, calls `showMarkupAgain` (when given)
// and gives empty text. A refused cap keeps the old run length.
QString Get10Up(const PixelBuffer& buffer, shell::MeasurementSettings& settings, int16_t topOuterY1, RunStatus& status,
                const std::function<void()>& showMarkupAgain, int16_t x, int16_t y);

// Downwards: (x, y) .. (x, y + N - 1). First caps hsBorderControlV for good at d - 1 when d, the picture height
// minus Y1 of the bottom outer line, is smaller than it. No trap.
QString Get10Down(const PixelBuffer& buffer, shell::MeasurementSettings& settings, int16_t bottomOuterY1,
                  int pictureHeight, int16_t x, int16_t y);

// The three means of a sample text: red, green and blue, each taken as the nearest 16-bit whole number. A text
// without three numbers (the empty text of a trapped upward run, for one) is a StepFailure.
struct SampleColour {
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;
};
SampleColour SplitSample(const QString& sample);

// The same runs as numbers: the three means that SplitSample reads from the text, without making the text. The scans
// take these. Get10UpSample gives nothing where Get10Up gives the empty text; SampleOf reads that as SplitSample
// reads the empty text, a StepFailure.
SampleColour Get10AccrossSample(const PixelBuffer& buffer, const shell::MeasurementSettings& settings, int16_t x,
                                int16_t y);
SampleColour Get10AccrossRtoLSample(const PixelBuffer& buffer, const shell::MeasurementSettings& settings, int16_t x,
                                    int16_t y);
std::optional<SampleColour> Get10UpSample(const PixelBuffer& buffer, shell::MeasurementSettings& settings,
                                          int16_t topOuterY1, RunStatus& status,
                                          const std::function<void()>& showMarkupAgain, int16_t x, int16_t y);
SampleColour Get10DownSample(const PixelBuffer& buffer, shell::MeasurementSettings& settings, int16_t bottomOuterY1,
                             int pictureHeight, int16_t x, int16_t y);
SampleColour SampleOf(const std::optional<SampleColour>& sample);

// Asks the processor ahead of time for the bytes of a run along row y from column x, `length` pixels in direction
// dx (1 or -1), as a scan across the rows will read it a few steps later: each of its steps reads a new row, which
// the processor cannot guess. Reads nothing and changes nothing; a row outside the buffer is passed over.
inline void PrefetchRunAlongRow(const PixelBuffer& buffer, int length, int x, int y, int dx) {
    if (y < 1 || y > buffer.height() || length < 1) return;
    const int from = std::clamp(std::min(x, x + dx * (length - 1)), 1, buffer.width());
    const int to = std::clamp(std::max(x, x + dx * (length - 1)), 1, buffer.width());
    const uint8_t* row = buffer.row(y);
    __builtin_prefetch(row + ptrdiff_t(from - 1) * 4);
    __builtin_prefetch(row + ptrdiff_t(to - 1) * 4 + 3);
}

// The mean brightness (blue + 3 green + 2 red) / 6 of picM1 over all but its last column and row, loading the
// PixelBuffer from picM1 first; the text that lblM1 receives ("128.333333333333"). A picture one pixel wide or high
// has nothing to average: a StepFailure.
QString MagicButton1(const WorkPicture& picM1, PixelBuffer& buffer);

// The same, reached through the session: the PixelBuffer, the settings, the outer lines of the LineTable, picImage's
// height, ErrorFlag; MagicButton1 loads the PixelBuffer from picM1 and returns the text for lblM1.
QString Get10Accross(Session& session, int16_t x, int16_t y);
QString Get10AccrossRtoL(Session& session, int16_t x, int16_t y);
QString Get10Up(Session& session, int16_t x, int16_t y);
QString Get10Down(Session& session, int16_t x, int16_t y);
QString MagicButton1(Session& session);
SampleColour Get10AccrossSample(Session& session, int16_t x, int16_t y);
SampleColour Get10AccrossRtoLSample(Session& session, int16_t x, int16_t y);
std::optional<SampleColour> Get10UpSample(Session& session, int16_t x, int16_t y);
SampleColour Get10DownSample(Session& session, int16_t x, int16_t y);
// What a failed upward run does besides setting ErrorFlag: the markup window, when it is loaded, is shown again.
void ShowMarkupAgain(Session& session);

}  // namespace orv::design_edges
