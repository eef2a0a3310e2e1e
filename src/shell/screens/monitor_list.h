#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geometry.h"
#include "platform/screens.h"

namespace orv::shell::screens {

// What the windowing system tells of the desk when a MonitorList is built: its monitors (each with a handle other
// than 0), whether it can have more than one, and the screen's twips per pixel. The list's entries refresh from it.
struct Desk {
    std::vector<platform::MonitorInfo> monitors;
    bool multiMonitorSupport = true;
    double tppX = 15;
    double tppY = 15;
};

// One entry of the MonitorList: a display monitor, or the virtual screen, the bounding rectangle of all monitors.
// A new entry describes the virtual screen (without multi-monitor support, the single screen) until its handle is
// set; setting the handle reads that monitor from the desk, and a handle the desk does not know leaves an empty
// rectangle, no flags and empty names. Rectangles are screen pixels unless PixelsToTwips is set.
class CMonitor {
public:
    explicit CMonitor(std::shared_ptr<const Desk> desk);

    intptr_t handle() const { return handle_; }
    void setHandle(intptr_t handle);
    int32_t Index() const { return index_; }
    // Without multi-monitor support the index also names the single screen's device.
    void setIndex(int32_t index);
    bool PixelsToTwips = false;

    // Part of the desktop. Every monitor the platform reports is; the virtual screen is no display device.
    bool AttachedToDesktop() const { return !multi_ || (stateFlags_ & kAttachedToDesktop) != 0; }
    QString Device() const { return device_; }
    // The platform's serial number of the monitor; empty when it gives none.
    QString DeviceID() const { return deviceId_; }
    // The registry key of the monitor's driver: this platform keeps none, so always empty.
    QString DeviceKey() const { return {}; }
    // The monitor's maker and model as the platform names them; empty when it gives none.
    QString DeviceString() const { return deviceString_; }
    bool DiminishedWorkarea() const { return !(rect_ == work_); }
    bool MultiMonitorSupport() const { return multi_; }
    bool Primary() const { return !multi_ || primary_; }
    // The platform tells neither whether a monitor is removable nor whether it is VGA compatible: both read as the
    // flags of a device that told nothing (false), except for the single screen.
    bool Removable() const { return multi_ && (stateFlags_ & kRemovable) != 0; }
    bool VgaCompatible() const { return !multi_ || (stateFlags_ & kVgaCompatible) != 0; }
    bool Visible() const { return !multi_ || (stateFlags_ & kMirroring) == 0; }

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

    // Clears the entry and reads it again from the desk.
    void Refresh();

private:
    // Display-device state flags.
    static constexpr int kAttachedToDesktop = 0x1;
    static constexpr int kMirroring = 0x8;
    static constexpr int kVgaCompatible = 0x10;
    static constexpr int kRemovable = 0x20;

    int32_t ToTwipsX(int32_t v) const;
    int32_t ToTwipsY(int32_t v) const;
    void SetSingleScreenDevice();

    std::shared_ptr<const Desk> desk_;
    bool multi_ = true;
    intptr_t handle_ = 0;
    int32_t index_ = 0;
    WinRect rect_;
    WinRect work_;
    bool primary_ = false;
    int stateFlags_ = 0;
    QString device_;
    QString deviceId_;
    QString deviceString_;
};

// The program's one list of monitors: entry 0 the virtual screen, entries 1 and up the monitors in the platform's
// order. "Monitor 1" and "monitor 2" everywhere mean entries 1 and 2. Rebuilt as a whole, never edited.
class MonitorList {
public:
    MonitorList() = default;
    // A monitor without a handle gets its place in the list, counted from 1.
    explicit MonitorList(std::vector<platform::MonitorInfo> monitors, double tppX = 15, double tppY = 15,
                         bool multiMonitorSupport = true);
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
