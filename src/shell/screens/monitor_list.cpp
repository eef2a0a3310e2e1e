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
    const int64_t w = int64_t(std::min(a.Right, b.Right)) - std::max(a.Left, b.Left);
    const int64_t h = int64_t(std::min(a.Bottom, b.Bottom)) - std::max(a.Top, b.Top);
    return (w > 0 && h > 0) ? w * h : 0;
}

// Squared distance between two rectangles; 0 when they touch or overlap.
int64_t GapSquared(const WinRect& a, const WinRect& b) {
    const int64_t dx = std::max<int64_t>({0, int64_t(b.Left) - a.Right, int64_t(a.Left) - b.Right});
    const int64_t dy = std::max<int64_t>({0, int64_t(b.Top) - a.Bottom, int64_t(a.Top) - b.Bottom});
    return dx * dx + dy * dy;
}

}  // namespace

CMonitor CMonitor::VirtualScreen(const std::vector<platform::MonitorInfo>& monitors, double tppX, double tppY) {
    CMonitor c;
    c.Index = 0;
    c.device_ = QStringLiteral("Virtual");
    c.tppX_ = tppX;
    c.tppY_ = tppY;
    if (!monitors.empty()) {
        WinRect r = RectOf(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
        for (const auto& m : monitors) {
            r.Left = std::min(r.Left, m.left);
            r.Top = std::min(r.Top, m.top);
            r.Right = std::max(r.Right, m.right);
            r.Bottom = std::max(r.Bottom, m.bottom);
        }
        c.rect_ = r;
    }
    c.work_ = c.rect_;
    return c;
}

CMonitor CMonitor::Monitor(const platform::MonitorInfo& info, int32_t index, double tppX, double tppY) {
    CMonitor c;
    c.Index = index;
    c.device_ = info.name;
    c.rect_ = RectOf(info.left, info.top, info.right, info.bottom);
    c.work_ = RectOf(info.workLeft, info.workTop, info.workRight, info.workBottom);
    c.primary_ = info.primary;
    c.tppX_ = tppX;
    c.tppY_ = tppY;
    return c;
}

int32_t CMonitor::ToTwipsX(int32_t v) const {
    return PixelsToTwips ? static_cast<int32_t>(std::nearbyint(v * tppX_)) : v;
}

int32_t CMonitor::ToTwipsY(int32_t v) const {
    return PixelsToTwips ? static_cast<int32_t>(std::nearbyint(v * tppY_)) : v;
}

MonitorList::MonitorList(const std::vector<platform::MonitorInfo>& monitors, double tppX, double tppY) {
    entries_.push_back(CMonitor::VirtualScreen(monitors, tppX, tppY));
    for (const auto& m : monitors) {
        entries_.push_back(CMonitor::Monitor(m, static_cast<int32_t>(entries_.size()), tppX, tppY));
    }
}

MonitorList MonitorList::From(const platform::ScreenProvider& provider) {
    return MonitorList(provider.monitors(), provider.twipsPerPixelX(), provider.twipsPerPixelY());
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
    int32_t found = 0;
    for (int32_t i = 1; i < size(); ++i) {
        if (entries_[static_cast<size_t>(i)].Primary()) found = i;
    }
    return found;
}

int32_t MonitorList::MonitorAtPoint(int32_t x, int32_t y) const {
    return MonitorOfRect(WinRect{x, y, x + 1, y + 1});
}

int32_t MonitorList::MonitorOfRect(const WinRect& r) const {
    int32_t best = 0;
    int64_t bestArea = 0;
    for (int32_t i = 1; i < size(); ++i) {
        const int64_t a = OverlapArea(r, entries_[static_cast<size_t>(i)].rect());
        if (a > bestArea) {
            bestArea = a;
            best = i;
        }
    }
    if (best != 0) return best;
    int64_t bestGap = INT64_MAX;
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
    const WinRect m = MonitorRect(MonitorOfRect(r));
    return Offset(r, -m.Left, -m.Top);
}

WinRect MonitorList::MoveRectToMonitor(const WinRect& r, int32_t index) const {
    const WinRect target = MonitorRect(index);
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
