#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

namespace orv::platform {

// One display monitor as the windowing system reports it, in screen pixels. Right and bottom are exclusive.
struct MonitorInfo {
    // The windowing system's identity of the monitor while it is connected; 0 when it gives none.
    intptr_t handle = 0;
    QString name;
    // The monitor's maker and model, and its serial number, as far as the monitor tells them (empty otherwise).
    QString description;
    QString serialNumber;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // The part of the monitor not taken by panels and task bars.
    int workLeft = 0;
    int workTop = 0;
    int workRight = 0;
    int workBottom = 0;
    bool primary = false;
};

// The monitors of the desk. The list order is the platform's own and is what "monitor 1" and "monitor 2" mean
// throughout the program; the primary monitor need not come first.
class ScreenProvider {
public:
    virtual ~ScreenProvider() = default;

    virtual std::vector<MonitorInfo> monitors() const = 0;
    // Whether the platform can have more than one monitor; without it, the desk is one screen at the origin.
    virtual bool multiMonitorSupport() const { return true; }
    // Twips per pixel of the primary screen: 1440 divided by its logical dots per inch (15 at 96 dpi).
    virtual double twipsPerPixelX() const = 0;
    virtual double twipsPerPixelY() const = 0;
    // The mouse cursor in screen pixels.
    virtual QPoint cursorPos() const = 0;
};

// The screens of the running QGuiApplication, in QGuiApplication::screens() order.
class QtScreenProvider : public ScreenProvider {
public:
    std::vector<MonitorInfo> monitors() const override;
    double twipsPerPixelX() const override;
    double twipsPerPixelY() const override;
    QPoint cursorPos() const override;
};

// A desk described by the test.
class FakeScreenProvider : public ScreenProvider {
public:
    FakeScreenProvider() = default;
    explicit FakeScreenProvider(std::vector<MonitorInfo> list) : list_(std::move(list)) {}

    std::vector<MonitorInfo> monitors() const override { return list_; }
    double twipsPerPixelX() const override { return tppX_; }
    double twipsPerPixelY() const override { return tppY_; }
    QPoint cursorPos() const override { return cursor_; }

    void setMonitors(std::vector<MonitorInfo> list) { list_ = std::move(list); }
    void setTwipsPerPixel(double x, double y) {
        tppX_ = x;
        tppY_ = y;
    }
    void setCursor(QPoint p) { cursor_ = p; }
    bool multiMonitorSupport() const override { return multiMonitor_; }
    void setMultiMonitorSupport(bool on) { multiMonitor_ = on; }

    // A monitor whose work area is the whole monitor.
    static MonitorInfo Monitor(int left, int top, int width, int height, bool primary, const QString& name = {}) {
        MonitorInfo m;
        m.name = name;
        m.left = m.workLeft = left;
        m.top = m.workTop = top;
        m.right = m.workRight = left + width;
        m.bottom = m.workBottom = top + height;
        m.primary = primary;
        return m;
    }

private:
    std::vector<MonitorInfo> list_;
    double tppX_ = 15;
    double tppY_ = 15;
    QPoint cursor_;
    bool multiMonitor_ = true;
};

}  // namespace orv::platform
