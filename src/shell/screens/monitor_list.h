#pragma once

#include <QPoint>
#include <QString>
#include <vector>

#include "foundation/geometry.h"
#include "platform/screens.h"

namespace orv::shell::screens {

// One entry of the MonitorList: a display monitor, or (Index 0) the virtual screen, the bounding rectangle of all
// monitors. Rectangles are screen pixels unless PixelsToTwips is set.
class CMonitor {
public:
    // The virtual screen over the given monitors.
    static CMonitor VirtualScreen(const std::vector<platform::MonitorInfo>& monitors, double tppX, double tppY);
    static CMonitor Monitor(const platform::MonitorInfo& info, int32_t index, double tppX, double tppY);

    int32_t Index = 0;
    bool PixelsToTwips = false;

    QString Device() const { return device_; }
    bool Primary() const { return primary_; }
    bool DiminishedWorkarea() const { return !(rect_ == work_); }
    bool MultiMonitorSupport() const { return true; }

    int32_t Left() const { return ToTwipsX(rect_.Left); }
    int32_t Top() const { return ToTwipsY(rect_.Top); }
    int32_t Right() const { return ToTwipsX(rect_.Right); }
    int32_t Bottom() const { return ToTwipsY(rect_.Bottom); }
    int32_t Width() const { return ToTwipsX(rect_.width()); }
    int32_t Height() const { return ToTwipsY(rect_.height()); }
    int32_t WorkLeft() const { return ToTwipsX(work_.Left); }
    int32_t WorkTop() const { return ToTwipsY(work_.Top); }
    int32_t WorkRight() const { return ToTwipsX(work_.Right); }
    int32_t WorkBottom() const { return ToTwipsY(work_.Bottom); }
    int32_t WorkWidth() const { return ToTwipsX(work_.width()); }
    int32_t WorkHeight() const { return ToTwipsY(work_.height()); }

    // Always pixels, whatever PixelsToTwips says.
    const WinRect& rect() const { return rect_; }
    const WinRect& workRect() const { return work_; }

private:
    int32_t ToTwipsX(int32_t v) const;
    int32_t ToTwipsY(int32_t v) const;

    WinRect rect_;
    WinRect work_;
    bool primary_ = false;
    QString device_;
    double tppX_ = 15;
    double tppY_ = 15;
};

// The program's one list of monitors: entry 0 the virtual screen, entries 1 and up the monitors in the platform's
// order. "Monitor 1" and "monitor 2" everywhere mean entries 1 and 2. Rebuilt as a whole, never edited.
class MonitorList {
public:
    MonitorList() = default;
    explicit MonitorList(const std::vector<platform::MonitorInfo>& monitors, double tppX = 15, double tppY = 15);
    static MonitorList From(const platform::ScreenProvider& provider);

    // Number of monitors (entries other than the virtual screen).
    int32_t MonitorCount() const { return static_cast<int32_t>(entries_.size()) - 1; }
    int32_t size() const { return static_cast<int32_t>(entries_.size()); }
    const CMonitor* entry(int32_t index) const;
    // The entry's rectangle in pixels; (0, 0, 0, 0) when there is no such entry.
    WinRect MonitorRect(int32_t index) const;
    // The index of the last monitor flagged primary; 0 when none is.
    int32_t PrimaryIndex() const;

    // The monitor holding the point, else the nearest one; 0 without monitors.
    int32_t MonitorAtPoint(int32_t x, int32_t y) const;
    // The monitor holding the largest part of the rectangle, else the one nearest to it; 0 without monitors.
    int32_t MonitorOfRect(const WinRect& r) const;
    // The rectangle relative to the top-left corner of the monitor it is on.
    WinRect RectOnMonitor(const WinRect& r) const;
    // The rectangle moved onto monitor `index` with the same size and the same offset from its monitor's
    // top-left corner; a missing index lands it at that offset from 0, 0.
    WinRect MoveRectToMonitor(const WinRect& r, int32_t index) const;

private:
    std::vector<CMonitor> entries_;
};

// "(left,top)-(right,bottom)" in plain decimals without blanks.
QString RectToText(const WinRect& r);

WinRect Offset(const WinRect& r, int32_t dx, int32_t dy);
// The rectangle of the given size with its top-left corner at x, y.
WinRect RectAt(int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace orv::shell::screens
