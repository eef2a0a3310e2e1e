/*
 * Builds the list of monitor entries from one snapshot of the platform's monitors, held in a Desk
 * that every entry shares, and answers geometry questions against it. Each CMonitor clears and
 * refills its fields from the Desk in Refresh. The constructor and setHandle trigger that refresh,
 * while setIndex names the device of the virtual or single screen. The MonitorList constructor
 * pushes the virtual screen as entry 0, then one entry per monitor, or a single-screen entry
 * without multi-monitor support. MonitorOfRect picks a monitor by largest overlap, else by
 * smallest gap, and the other lookups build on it.
 */
#include "shell/screens/monitor_list.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace orv::shell::screens {

namespace {

WinRect RectOf(int left, int top, int right, int bottom) {
    return WinRect{left, top, right, bottom};
}

int64_t OverlapArea(const WinRect& a, const WinRect& b) {
    // Computed in 64 bits so wide coordinates cannot overflow. Example: (0,0,100,100) and
    // (50,50,200,200) give 50 × 50 = 2500. A negative width or height means no overlap.
    const int64_t w = int64_t(std::min(a.Right, b.Right)) - std::max(a.Left, b.Left);
    const int64_t h = int64_t(std::min(a.Bottom, b.Bottom)) - std::max(a.Top, b.Top);
    return (w > 0 && h > 0) ? w * h : 0;
}

// Squared distance between two rectangles; 0 when they touch or overlap.
int64_t GapSquared(const WinRect& a, const WinRect& b) {
    // Example: a = (0,0,10,10) and b = (13,14,20,20) give dx = 3 and dy = 4, so 25. Squaring keeps
    // the nearest-first order without a square root.
    const int64_t dx = std::max<int64_t>({0, int64_t(b.Left) - a.Right, int64_t(a.Left) - b.Right});
    const int64_t dy = std::max<int64_t>({0, int64_t(b.Top) - a.Bottom, int64_t(a.Top) - b.Bottom});
    return dx * dx + dy * dy;
}

}  // namespace

CMonitor::CMonitor(std::shared_ptr<const Desk> desk) : desk_(std::move(desk)) {
    // Read before Refresh, because Refresh branches on it.
    multi_ = desk_->multiMonitorSupport;
    Refresh();
}

void CMonitor::setHandle(intptr_t handle) {
    handle_ = handle;
    Refresh();
}

void CMonitor::setIndex(int32_t index) {
    index_ = index;
    // In multi-monitor mode the device name comes from Refresh instead. For the virtual screen,
    // Refresh calls SetSingleScreenDevice while index_ is still 0.
    if (!multi_) SetSingleScreenDevice();
}

void CMonitor::Refresh() {
    // Everything is reset first, so a handle the desk does not know leaves an empty entry.
    rect_ = work_ = WinRect{};
    primary_ = false;
    stateFlags_ = 0;
    device_.clear();
    deviceId_.clear();
    deviceString_.clear();
    const std::vector<platform::MonitorInfo>& monitors = desk_->monitors;
    if (multi_ && handle_ != 0) {
        for (const auto& m : monitors) {
            if (m.handle != handle_) continue;
            rect_ = RectOf(m.left, m.top, m.right, m.bottom);
            work_ = RectOf(m.workLeft, m.workTop, m.workRight, m.workBottom);
            primary_ = m.primary;
            device_ = m.name;
            deviceId_ = m.serialNumber;
            deviceString_ = m.description;
            stateFlags_ = kAttachedToDesktop;
            break;
        }
    } else if (multi_) {
        // Starts at the extremes so the first monitor replaces every edge. Example:
        // (0,0,1920,1080) and (-1280,0,0,1024) give (-1280,0,1920,1080). An empty list leaves the
        // zero rectangle.
        if (!monitors.empty()) {
            WinRect r = RectOf(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
            for (const auto& m : monitors) {
                r.Left = std::min(r.Left, m.left);
                r.Top = std::min(r.Top, m.top);
                r.Right = std::max(r.Right, m.right);
                r.Bottom = std::max(r.Bottom, m.bottom);
            }
            rect_ = r;
        }
        SetSingleScreenDevice();
    } else {
        // The single screen: the primary monitor's (else the first one's) size from the origin, and its work area.
        auto primary = std::find_if(monitors.begin(), monitors.end(), [](const auto& m) { return m.primary; });
        if (primary == monitors.end()) primary = monitors.begin();
        if (primary != monitors.end()) {
            rect_ = RectOf(0, 0, primary->right - primary->left, primary->bottom - primary->top);
            work_ = RectOf(primary->workLeft, primary->workTop, primary->workRight, primary->workBottom);
        }
    }
}

void CMonitor::SetSingleScreenDevice() {
    // Index 0 is the virtual screen, whose work area is its whole rectangle. Any other index gets
    // the fixed device name.
    if (index_ == 0) {
        work_ = rect_;
        device_ = QStringLiteral("Virtual");
    } else {
        device_ = QStringLiteral("\\\\.\\DISPLAY1");
    }
}

int32_t CMonitor::ToTwipsX(int32_t v) const {
    // Rounds to the nearest integer. For example, 100 pixels at 15 twips per pixel gives 1500.
    return PixelsToTwips ? static_cast<int32_t>(std::nearbyint(v * desk_->tppX)) : v;
}

int32_t CMonitor::ToTwipsY(int32_t v) const {
    return PixelsToTwips ? static_cast<int32_t>(std::nearbyint(v * desk_->tppY)) : v;
}

MonitorList::MonitorList(std::vector<platform::MonitorInfo> monitors, double tppX, double tppY,
                         bool multiMonitorSupport) {
    // Handle 0 would make a CMonitor describe the virtual screen, so each such monitor is given
    // its position plus 1 before the Desk is frozen.
    for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].handle == 0) monitors[i].handle = static_cast<intptr_t>(i + 1);
    const auto desk = std::make_shared<const Desk>(Desk{std::move(monitors), multiMonitorSupport, tppX, tppY});
    CMonitor virtualScreen(desk);
    virtualScreen.setIndex(0);
    entries_.push_back(virtualScreen);
    if (virtualScreen.MultiMonitorSupport()) {
        for (const auto& m : desk->monitors) {
            CMonitor monitor(desk);
            monitor.setHandle(m.handle);
            // The index is taken before the push, so it equals the entry's position in entries_.
            monitor.setIndex(size());
            entries_.push_back(monitor);
        }
    } else {
        CMonitor single(desk);
        // The constructor's Refresh has already given this entry the single-screen rectangle.
        // Index 1 only sets its device name.
        single.setIndex(1);
        entries_.push_back(single);
    }
}

MonitorList MonitorList::From(const platform::ScreenProvider& provider) {
    return MonitorList(provider.monitors(), provider.twipsPerPixelX(), provider.twipsPerPixelY(),
                       provider.multiMonitorSupport());
}

const CMonitor* MonitorList::entry(int32_t index) const {
    if (index < 0 || index >= size()) return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

WinRect MonitorList::MonitorRect(int32_t index) const {
    const CMonitor* e = entry(index);
    return e ? e->rect() : WinRect{};
}

int32_t MonitorList::PrimaryIndex() const {
    // The last flagged monitor wins. Without multi-monitor support, entry 1 always reads as
    // primary, so the result is 1.
    int32_t found = 0;
    for (int32_t i = 1; i < size(); ++i) {
        if (entries_[static_cast<size_t>(i)].Primary()) found = i;
    }
    return found;
}

int32_t MonitorList::MonitorAtPoint(int32_t x, int32_t y) const {
    // A one-pixel rectangle, so the overlap test covers the point itself.
    return MonitorOfRect(WinRect{x, y, x + 1, y + 1});
}

int32_t MonitorList::MonitorOfRect(const WinRect& r) const {
    int32_t best = 0;
    int64_t bestArea = 0;
    // Strictly greater, so ties keep the lower index and zero overlap never counts. Entry 0, the
    // virtual screen, is skipped.
    for (int32_t i = 1; i < size(); ++i) {
        const int64_t a = OverlapArea(r, entries_[static_cast<size_t>(i)].rect());
        if (a > bestArea) {
            bestArea = a;
            best = i;
        }
    }
    if (best != 0) return best;
    int64_t bestGap = INT64_MAX;
    // Reached only when nothing overlaps. This pass also keeps the lower index on a tie. With no
    // monitors both loops are empty and 0 is returned.
    for (int32_t i = 1; i < size(); ++i) {
        const int64_t g = GapSquared(r, entries_[static_cast<size_t>(i)].rect());
        if (g < bestGap) {
            bestGap = g;
            best = i;
        }
    }
    return best;
}

WinRect MonitorList::RectOnMonitor(const WinRect& r) const {
    // Example: r = (2000,100,2400,400) on a monitor starting at (1920,0) gives (80,100,480,400).
    const WinRect m = MonitorRect(MonitorOfRect(r));
    return Offset(r, -m.Left, -m.Top);
}

WinRect MonitorList::MoveRectToMonitor(const WinRect& r, int32_t index) const {
    const WinRect target = MonitorRect(index);
    // Continuing the example, moving that rectangle onto a monitor at (-1280,0) gives
    // (-1200,100,-800,400).
    return Offset(RectOnMonitor(r), target.Left, target.Top);
}

QString RectToText(const WinRect& r) {
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

WinRect Offset(const WinRect& r, int32_t dx, int32_t dy) {
    return WinRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

WinRect RectAt(int32_t x, int32_t y, int32_t width, int32_t height) {
    return WinRect{x, y, x + width, y + height};
}

}  // namespace orv::shell::screens
