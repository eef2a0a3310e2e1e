#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "platform/image_ops.h"
#include "shell/workspace.h"

namespace orv::shell {

// A hidden slider's whole-number value, kept inside its range: assigning a value outside it is a failure of the
// step that assigns it (a StepFailure), and the old value stays. Some sliders have a hidden caption beside them that
// follows every change of the value, the program's own changes included ("Get 4").
class Slider {
public:
    Slider(int16_t min, int16_t max, int16_t value, const char* captionBefore = "", const char* captionAfter = "")
        : min_(min), max_(max), value_(value), before_(captionBefore), after_(captionAfter) {}

    operator int16_t() const { return value_; }
    Slider& operator=(int value) {
        if (value < min_ || value > max_)
            Fail("slider set to " + std::to_string(value) + ", outside " + std::to_string(min_) + ".." +
                 std::to_string(max_));
        value_ = static_cast<int16_t>(value);
        return *this;
    }
    int16_t min() const { return min_; }
    int16_t max() const { return max_; }
    // The hidden caption; empty for a slider without one.
    QString caption() const {
        if (*before_ == 0 && *after_ == 0) return {};
        return QLatin1String(before_) + QString::number(value_) + QLatin1String(after_);
    }

private:
    int16_t min_, max_, value_;
    const char* before_;
    const char* after_;
};

// Tolerances and switches of the measuring steps, held by hidden controls of the main window with fixed starting
// values that no user action changes. The main window's hidden controls show these values and write back into
// them; the measuring steps read and write them here.
struct MeasurementSettings {
    Slider hsBackToll{10, 200, 80};  // "Bk Grd Toll": tolerance of the first outer-edge step's region fills
    Slider HScroll1{1, 125, 50, "Border Toll   (", ")"};  // the border tolerance; 80 when "Heavy Cancle" is ticked
    Slider hsBorderControlH{1, 50, 2, "Get "};            // run length in pixels of the across samples
    Slider hsBorderControlV{1, 50, 2, "Get "};            // run length in pixels of the upward and downward samples
    Slider hsGama1{1, 500, 90};                           // "Gama": gamma in hundredths that makes picM1 from picTemp

    // Text boxes and their copies.
    QString txtWhiteSetting = QStringLiteral("185");
    QString txtBaAdjust = QStringLiteral("25");
    QString txtIAdjust = QStringLiteral("3");
    int16_t WhiteSetting = 185;  // copied from txtWhiteSetting at the start of every grading run
    int16_t BaAdjust = 25;       // copied from txtBaAdjust at start-up
    int16_t IAdjust = 3;         // copied from txtIAdjust at start-up

    // Copied from hsBackToll at start-up; the deskew, the design-edge step and the finder change it.
    int16_t BackgroundTolerance = 80;

    // "Skip Error Trap" lives in RunStatus, where the step trap reads it.
    bool TimeCheck = false;          // "Time Check"
    bool Debug = false;              // "Debug"
    bool HeavyCancle = false;        // "Heavy Cancle"
    bool ChangeContrast = false;     // "Change Contrast"
    bool ChangeToBlack = false;      // "Change to Black"
    bool UseAutoBorderToll = false;  // "Use Auto Border Toll"
    bool UseOriginalImage = false;   // "Use Original Image"
};

// picM1 := picTemp's picture at gamma g; run on every change of hsGama1.
inline void RecomputeGammaPicture(ImageWorkspace& workspace, int16_t g) {
    if (!workspace.picTemp.hasPicture()) {
        workspace.picM1.clear();
        return;
    }
    workspace.picM1.setPicture(platform::ApplyGamma(workspace.picTemp.picture(), g));
}

// Sets hsGama1 and recomputes picM1, as moving the slider does.
inline void SetGama1(MeasurementSettings& settings, ImageWorkspace& workspace, int value) {
    settings.hsGama1 = value;
    RecomputeGammaPicture(workspace, settings.hsGama1);
}

// Start-up, before the splash window: IAdjust and BaAdjust from their text boxes.
inline void CopyStartupAdjustments(MeasurementSettings& settings) {
    settings.IAdjust = numbers::ToInt16(numbers::ParseNumberOrFail(settings.txtIAdjust));
    settings.BaAdjust = numbers::ToInt16(numbers::ParseNumberOrFail(settings.txtBaAdjust));
}

// Start-up, after the result panel is reset: BackgroundTolerance from hsBackToll.
inline void CopyStartupTolerance(MeasurementSettings& settings) {
    settings.BackgroundTolerance = settings.hsBackToll;
}

// Each grading run, before measuring: the border tolerance and the white setting.
inline void CopyRunSettings(MeasurementSettings& settings) {
    settings.HScroll1 = settings.HeavyCancle ? 80 : 50;
    settings.WhiteSetting = numbers::ToInt16(numbers::ParseNumberOrFail(settings.txtWhiteSetting));
}

}  // namespace orv::shell
