#pragma once

#include <QString>
#include <cstdint>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "platform/image_ops.h"
#include "shell/workspace.h"

namespace orv::shell {

// Tolerances and switches of the measuring steps, held by hidden controls of the main window with fixed starting
// values that no user action changes. The main window's hidden controls show these values and write back into
// them; the measuring steps read and write them here.
struct MeasurementSettings {
    // Sliders: whole numbers kept inside their ranges (SliderRange).
    int16_t hsBackToll = 80;       // "Bk Grd Toll": tolerance of the first outer-edge step's region fills
    int16_t HScroll1 = 50;         // "Border Toll"; 80 when "Heavy Cancle" is ticked
    int16_t hsBorderControlH = 2;  // run length in pixels of the across samples
    int16_t hsBorderControlV = 2;  // run length in pixels of the upward and downward samples
    int16_t hsGama1 = 90;          // "Gama": gamma in hundredths that makes picM1 from picTemp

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

struct SliderLimits {
    int16_t min;
    int16_t max;
};

// The range of a settings slider, by its control name; {0, 0} for an unknown name.
inline SliderLimits SliderRange(const QString& name) {
    if (name == QLatin1String("hsBackToll")) return {10, 200};
    if (name == QLatin1String("HScroll1")) return {1, 125};
    if (name == QLatin1String("hsBorderControlH") || name == QLatin1String("hsBorderControlV")) return {1, 50};
    if (name == QLatin1String("hsGama1")) return {1, 500};
    return {0, 0};
}

// Sets a slider value. A value outside the slider's range is a failure of the step that assigns it.
inline void SetSlider(int16_t& slider, const QString& name, int value) {
    const SliderLimits r = SliderRange(name);
    if (value < r.min || value > r.max) Fail("slider " + name.toStdString() + " set outside its range");
    slider = static_cast<int16_t>(value);
}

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
    SetSlider(settings.hsGama1, QStringLiteral("hsGama1"), value);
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
