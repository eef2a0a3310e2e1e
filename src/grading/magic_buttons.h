#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace orv {
struct Session;
}

namespace orv::grading {

class RunHost;
struct RunSteps;

// The magic-button re-runs of the main window. Magic Buttons 1 and 3 change the bordered picture of the last
// grading run into the work picture picM1 and measure it again without reloading the file (ProcessEachOneMB);
// Magic Cancel and Magic Button 2 change settings that the measuring steps read and grade the current file again.
struct MagicButtonContext {
    Session& session;
    RunHost& host;
    const RunSteps& steps;
    // The grading services' grading run for one file (it reports its own failures).
    std::function<void(const QString& path)> ProcessEachOne;
    // The Rapid Process next-picture arrow imgRP is on show.
    bool rapidArrowVisible = false;
};

// The gamma loop's limit: an oscillating brightness cannot hold the command for ever.
constexpr int kGammaLoopPassLimit = 50;
// The mean brightness Magic Button 1 steers picM1 towards.
constexpr int kGammaTargetBrightness = 125;
// hsGama1's value at start-up, which every re-run puts back unless Magic Button 1 found it otherwise.
constexpr int16_t kStartGamma = 90;

struct GammaLoopResult {
    int passes = 0;       // brightness measurements taken
    bool capped = false;  // the pass limit ended the loop
};

// Magic Button 1's gamma loop: measures picM1's mean brightness (MagicButton1 into lblM1) and moves hsGama1 by half
// the distance from 125 per pass, which renders picM1 from picTemp at the new gamma, until the mean is within 4 of
// 125 or the next gamma would leave 1..400 (exclusive); the pass that sets the stop mark still applies its step.
// After kGammaLoopPassLimit passes the loop ends and the run goes on with the gamma it has reached.
// `measure` stands in for MagicButton1 in tests; empty uses it.
GammaLoopResult RunGammaLoop(Session& session, const std::function<QString(Session&)>& measure = {});

// The shortened grading run of Magic Buttons 1 and 3 on picM1: FindEdges, the markup window shown, ReCalculate,
// the window laid out, the line ends refreshed, ReCalculate again, the commands enabled, hsGama1 back to
// `gammaAfter`, WandRerun and ManualMarkup cleared. It starts with ErrorFlag cleared, so a failure left by an
// earlier step cannot make it skip its work. Lines that measure no stamp fail it as they fail the grading run
// (CheckFoundLines). When one of its steps fails it puts back the lines, the result panel and the pictures it found,
// says so with the button's name (and why, where known) in the box, and clears the failure. True when it completed.
bool ProcessEachOneMB(MagicButtonContext& ctx, int buttonNumber, int16_t gammaAfter = kStartGamma);

// Magic Button 1 (cmdMagic_Click): BaAdjust 11 and "Heavy Cancle" off for the run, picM1 := picForMButton, the
// gamma loop, ProcessEachOneMB, the settings back. Does nothing without a loaded markup window.
void cmdMagic_Click(MagicButtonContext& ctx);
// Magic Button 3 (cmdMagic3_Click): picM1 := picTemp through the kit's filter 304 with 2, then ProcessEachOneMB.
void cmdMagic3_Click(MagicButtonContext& ctx);
// Magic Cancel (cmdMBCancel_Click): the current picture graded again with MagicCancelMode set.
void cmdMBCancel_Click(MagicButtonContext& ctx);
// Magic Button 2 (cmdMagic2_Click): the current picture graded again with both run lengths at 15 and "Heavy Cancle"
// ticked; the three settings are given back afterwards.
void cmdMagic2_Click(MagicButtonContext& ctx);

// The file Magic Cancel and Magic Button 2 grade again: the Rapid Process entry on show while the batch's next arrow
// is visible, else CurrentImagePath.
QString CurrentPictureToRegrade(const Session& session, bool rapidArrowVisible);

// The box of a re-run that could not place new lines.
inline const QString kLinesKeptTitle = QStringLiteral("Keeping Previous Lines...");
QString MagicButtonFailureText(int buttonNumber);

}  // namespace orv::grading
