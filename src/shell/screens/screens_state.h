#pragma once

#include <QString>
#include <cstdint>

#include "foundation/geometry.h"

namespace orv::shell::screens {

// Where the markup or source-picture window may lie: screen pixels, left and top in screen coordinates.
struct WorkArea {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const WorkArea&, const WorkArea&) = default;
};

// Monitors, window monitors and placement state. (RestartRequired, the twips per pixel and ToolBoxPinned live in
// the shell's state.)
struct ScreensState {
    // The two-monitor arrangement: "1-2" (monitor 1 left of monitor 2) or "2-1"; primary "1" or "2". Empty until
    // first probed or read.
    QString MonitorOrder;
    QString PrimaryMonitor;
    // As read back from "RaVez.dat".
    QString StoredMonitorOrder;
    QString StoredPrimaryMonitor;

    // Copies of MonitorList entries 0, 1 and 2 (screen pixels), filled at start-up and by the docking routines.
    WinRect VirtualScreenRect;
    WinRect Monitor1Rect;
    WinRect Monitor2Rect;

    // MonitorList index of the monitor each window is on; 0 is no monitor of the list.
    int32_t MainWindowMonitor = 0;
    int32_t MarkUpWindowMonitor = 0;
    int32_t FeaturesWindowMonitor = 0;
    int32_t AdjustmentsWindowMonitor = 0;

    // Window layout of the markup and source-picture windows.
    WorkArea MarkUpArea;
    WorkArea FeaturesArea;
    bool ScrollHintActive = false;  // the picture last laid out is larger than its area: panning is on
    QString ScrollHintText;         // hint of the last source-picture layout

    // Number of the monitor the Switch Main Window command last sent the main window to (the hidden button's Tag).
    QString MainSwitchTag;
};

}  // namespace orv::shell::screens
