#include "shell/screens/docking.h"

#include <cmath>

namespace orv::shell::screens {

namespace {

constexpr int32_t kDockGap = 10;         // twips between the main window and the docked window
constexpr int32_t kPopUpOffset = 300;    // twips from the cursor
constexpr int32_t kPopUpAboveGap = 100;  // twips between the cursor and a menu opened above it
constexpr int32_t kAdjustInset = 26;     // pixels
constexpr int32_t kAdjustJump = 390;     // twips right of monitor 2's left edge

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
    const double tpp = in.twipsPerPixelX > 0 ? in.twipsPerPixelX : 15;
    const bool roomOnLeft = (in.mainLeft - in.toolWidth) / tpp >= m.Left;
    const int32_t left = roomOnLeft ? in.mainLeft - in.toolWidth - kDockGap : in.mainLeft + in.mainWidth + kDockGap;
    return QPoint(left, in.mainTop);
}

QPoint ZoomPopUpPosition(QPoint cursorPixels, double twipsPerPixelX, double twipsPerPixelY, QSize popUp, QSize screen) {
    const int32_t x = static_cast<int32_t>(std::nearbyint(cursorPixels.x() * twipsPerPixelX));
    const int32_t y = static_cast<int32_t>(std::nearbyint(cursorPixels.y() * twipsPerPixelY));
    const int32_t left =
        x + popUp.width() + kPopUpOffset > screen.width() ? x - popUp.width() - kPopUpOffset : x + kPopUpOffset;
    const int32_t top =
        y + popUp.height() + kPopUpOffset > screen.height() ? y - popUp.height() - kPopUpAboveGap : y + kPopUpOffset;
    return QPoint(left, top);
}

AdjustmentsKeep KeepAdjustmentsWindowOnOneMonitor(int32_t monitorCount, const WinRect& r, double widthTwips,
                                                  const WinRect& m1, const WinRect& m2, int32_t current,
                                                  int32_t previous, double t) {
    AdjustmentsKeep k;
    k.monitor = current;
    if (monitorCount <= 1) return k;
    if (t <= 0) t = 15;
    const double centre = r.Left + widthTwips / t / 2;
    if (r.Right < m1.Right) {
        k.monitor = 1;
        return k;
    }
    if (r.Left > m2.Left) {
        k.monitor = 2;
        return k;
    }
    if (r.Right == m1.Right) return k;
    if (centre < m1.Right) {
        k.newLeft = (m1.Right - kAdjustInset) * t - widthTwips;
        if (previous == 2) k.monitor = 1;
    } else if (centre > m1.Right) {
        if (previous == 1) {
            k.monitor = 2;
            k.newLeft = m2.Left * t + kAdjustJump;
        } else if (current == 2) {
            k.newLeft = (m2.Left + kAdjustInset) * t;
        }
    }
    return k;
}

}  // namespace orv::shell::screens
