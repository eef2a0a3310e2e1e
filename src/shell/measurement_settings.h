#pragma once

#include <QString>
#include <cstdint>

namespace orv::shell {

// Tolerances and switches of the measuring steps, held by hidden controls of the main window with fixed starting
// values that no user action changes.
struct MeasurementSettings {
    int16_t hsBackToll = 80;        // copied into BackgroundTolerance at start-up
    int16_t BackgroundTolerance = 80;
    int16_t HScroll1 = 50;          // border tolerance; 80 when "Heavy Cancle" is ticked
    int16_t hsBorderControlH = 2;   // sample run lengths
    int16_t hsBorderControlV = 2;
    int16_t hsGama1 = 90;
    QString txtWhiteSetting = QStringLiteral("185");
    int16_t WhiteSetting = 185;
    int16_t BaAdjust = 25;
    int16_t IAdjust = 3;

    // "Skip Error Trap" lives in RunStatus, where the step trap reads it.
    bool TimeCheck = false;         // "Time Check"
    bool Debug = false;             // "Debug"
    bool HeavyCancle = false;       // "Heavy Cancle"
    bool ChangeContrast = false;    // "Change Contrast"
    bool ChangeToBlack = false;     // "Change to Black"
    bool UseAutoBorderToll = false; // "Use Auto Border Toll"
    bool UseOriginalImage = false;  // "Use Original Image"
};

}  // namespace orv::shell
