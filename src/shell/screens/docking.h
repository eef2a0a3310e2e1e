#pragma once

#include <QPoint>
#include <QSize>
#include <optional>
#include <vector>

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

// What a docked tool window must leave in view, screen pixels: the markup window and the spots in it the user has
// to reach (its line ends and their balls). No spots: nothing to keep clear.
struct DockClearance {
    WinRect markup;
    std::vector<WinRect> spots;
};

// The window (outer rectangle, screen pixels) covers one of the spots.
bool CoversASpot(const WinRect& window, const DockClearance& clear);

// Where the docked tool window goes (outer rectangles in screen pixels): at its docked place `docked`, unless it
// covers one of the spots there; then right of the markup window, else below the main window `main`, `gap` pixels
// away, wherever it lies wholly inside one of the monitors' work areas `work` and covers none of the spots; when
// neither does, at its docked place.
QPoint ClearOfMarkupSpots(QSize window, QPoint docked, const DockClearance& clear, const WinRect& main,
                          const std::vector<WinRect>& work, int32_t gap = 8);

// The zoom menu's Left and Top in twips: 300 twips right of and below the cursor, or left of / above it where it
// would leave the primary screen (above: its bottom 100 twips over the cursor).
QPoint ZoomPopUpPosition(QPoint cursorPixels, double twipsPerPixelX, double twipsPerPixelY, QSize popUpTwips,
                         QSize screenTwips);

}  // namespace orv::shell::screens
