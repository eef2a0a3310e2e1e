#pragma once

#include <QPoint>
#include <QSize>
#include <optional>

#include "foundation/geometry.h"

// Placing the tool windows beside the main window and the zoom menu beside the cursor. Window positions are
// twips; monitor rectangles are screen pixels.
namespace orv::shell::screens {

struct DockInputs {
    int32_t mainWindowMonitor = 0;
    WinRect monitor1;
    WinRect monitor2;
    int32_t mainLeft = 0;  // twips
    int32_t mainTop = 0;
    int32_t mainWidth = 0;
    int32_t toolWidth = 0;  // the docked window's width, twips
    double twipsPerPixelX = 15;
};

// The docked window's Left and Top in twips: left of the main window when there is room on its monitor, else
// right of it, 10 twips away, at the main window's Top. Nothing (it stays) when the main window is on neither
// monitor 1 nor 2.
std::optional<QPoint> DockBesideMainWindow(const DockInputs& in);

// The zoom menu's Left and Top in twips: 300 twips right of and below the cursor, or left of / above it where it
// would leave the primary screen (above: its bottom 100 twips over the cursor).
QPoint ZoomPopUpPosition(QPoint cursorPixels, double twipsPerPixelX, double twipsPerPixelY, QSize popUpTwips,
                         QSize screenTwips);

}  // namespace orv::shell::screens
