/*
 * Computes window positions: where a tool window docks beside the main window, where it moves so
 * that it stays off the markup spots the user must reach, and where the zoom menu pops up next to
 * the cursor. Each function takes sizes and rectangles and only returns a position; moving the
 * window is left to the caller.
 */
#include "shell/screens/docking.h"

#include <algorithm>
#include <cmath>

namespace orv::shell::screens {

namespace {

constexpr int32_t kDockGap = 10;         // twips between the main window and the docked window
constexpr int32_t kPopUpOffset = 300;    // twips from the cursor
constexpr int32_t kPopUpAboveGap = 100;  // twips between the cursor and a menu opened above it

}  // namespace

std::optional<QPoint> DockBesideMainWindow(const DockInputs& in) {
    WinRect m;
    if (in.mainWindowMonitor == 1) {
        m = in.monitor1;
    } else if (in.mainWindowMonitor == 2) {
        m = in.monitor2;
    } else {
        return std::nullopt;
    }
    // A twips-per-pixel of 0 or less falls back to 15, so the division below never divides by
    // zero. The room test converts twips to pixels: mainLeft 6000, toolWidth 3000 and tpp 15 give
    // 200 pixels, which is at or right of a monitor starting at 0, so the window docks at 6000 -
    // 3000 - 10 = 2990 twips.
    const double tpp = in.twipsPerPixelX > 0 ? in.twipsPerPixelX : 15;
    const bool roomOnLeft = (in.mainLeft - in.toolWidth) / tpp >= m.Left;
    const int32_t left = roomOnLeft ? in.mainLeft - in.toolWidth - kDockGap : in.mainLeft + in.mainWidth + kDockGap;
    return QPoint(left, in.mainTop);
}

bool CoversASpot(const WinRect& r, const DockClearance& clear) {
    return std::any_of(clear.spots.begin(), clear.spots.end(), [&](const WinRect& s) {
        // Rectangles count as overlapping only when they share area; touching edges, one's Right
        // equal to another's Left, do not count.
        return r.Left < s.Right && s.Left < r.Right && r.Top < s.Bottom && s.Top < r.Bottom;
    });
}

QPoint ClearOfMarkupSpots(QSize window, QPoint docked, const DockClearance& clear, const WinRect& main,
                          const std::vector<WinRect>& work, int32_t gap) {
    const auto at = [&](int32_t left, int32_t top) {
        return WinRect{left, top, left + window.width(), top + window.height()};
    };
    const auto coversASpot = [&](const WinRect& r) { return CoversASpot(r, clear); };
    const auto inside = [&](const WinRect& r) {
        return std::any_of(work.begin(), work.end(), [&](const WinRect& w) {
            return r.Left >= w.Left && r.Top >= w.Top && r.Right <= w.Right && r.Bottom <= w.Bottom;
        });
    };
    if (!coversASpot(at(docked.x(), docked.y()))) return docked;
    // Right of the markup window is tried first, then below the main window. Each place must fit
    // wholly inside one work area and touch no spot.
    for (const WinRect& beside : {at(clear.markup.Right + gap, clear.markup.Top), at(main.Left, main.Bottom + gap)})
        if (inside(beside) && !coversASpot(beside)) return {beside.Left, beside.Top};
    return docked;
}

QPoint ZoomPopUpPosition(QPoint cursorPixels, double twipsPerPixelX, double twipsPerPixelY, QSize popUp, QSize screen) {
    const int32_t x = static_cast<int32_t>(std::nearbyint(cursorPixels.x() * twipsPerPixelX));
    const int32_t y = static_cast<int32_t>(std::nearbyint(cursorPixels.y() * twipsPerPixelY));
    // For example, with the cursor at 900 pixels and 15 twips per pixel, x is 13500. A 3000-twip
    // menu on a 15000-twip screen gives 13500 + 3000 + 300 > 15000, so left becomes 13500 - 3000 -
    // 300 = 10200.
    const int32_t left =
        x + popUp.width() + kPopUpOffset > screen.width() ? x - popUp.width() - kPopUpOffset : x + kPopUpOffset;
    const int32_t top =
        y + popUp.height() + kPopUpOffset > screen.height() ? y - popUp.height() - kPopUpAboveGap : y + kPopUpOffset;
    return QPoint(left, top);
}

}  // namespace orv::shell::screens
