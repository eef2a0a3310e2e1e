/*
 * Keeps a draggable window on screen. A 500 ms QTimer owned by the follower calls tick(). tick()
 * stores the window's monitor in the ScreensState field named by the member pointer and feeds the
 * window's Left in twips to FollowerTick. When FollowerTick answers Snap, tick() places the window
 * with PlaceStoppedWindow, runs afterSnap and may save the position file. The follower is a
 * QObject child of its window and is found again by its object name, so Ensure reuses an existing
 * follower instead of making a second one.
 */
#include "shell/screens/ui/window_follower.h"

#include <QTimer>
#include <QWidget>
#include <exception>

#include "platform/screens.h"
#include "shell/screens/preferences_dialog.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/session.h"

namespace orv::shell::screens::ui {

namespace {

constexpr int kFollowerIntervalMs = 500;

}  // namespace

WindowFollower::WindowFollower(QWidget* window, Session& session, const QString& snapName,
                               int32_t ScreensState::*monitorOf)
    : QObject(window),
      window_(window),
      session_(session),
      snapName_(snapName),
      monitorOf_(monitorOf),
      // The markup, source-picture and adjustments windows write the window position file after each snap.
      savesPosition_(snapName != QLatin1String("Main")) {
    // Of() finds the follower by this exact name among the window's direct children; a different
    // name would make Ensure create duplicates.
    setObjectName(QStringLiteral("WindowFollower"));
    timer_ = new QTimer(this);
    timer_->setInterval(kFollowerIntervalMs);
    connect(timer_, &QTimer::timeout, this, &WindowFollower::tick);
}

void WindowFollower::start() {
    timer_->start();
}
void WindowFollower::stop() {
    timer_->stop();
}
bool WindowFollower::isActive() const {
    return timer_->isActive();
}

WindowFollower* WindowFollower::Of(QWidget* window) {
    return window ? window->findChild<WindowFollower*>(QStringLiteral("WindowFollower"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

WindowFollower* WindowFollower::Ensure(QWidget* window, Session& session, const QString& snapName,
                                       int32_t ScreensState::*monitorOf) {
    WindowFollower* f = Of(window);
    // An existing follower keeps its original snapName and monitorOf; only start() is repeated.
    if (!f) f = new WindowFollower(window, session, snapName, monitorOf);
    f->start();
    return f;
}

void WindowFollower::tick() {
    QWidget* w = window_;
    if (!w) return;
    // Read before the snap stops the timer, so a follower whose own timer never ran (driven by
    // tick() from elsewhere) is not started at the end.
    const bool wasRunning = timer_->isActive();
    // A follower's failure ends its tick and nothing else: it never reaches the grading run's ErrorFlag.
    try {
        const MonitorList list = RefreshMonitorList(session_);
        const int32_t monitor = list.MonitorOfRect(WindowRect(w));
        // Written on every tick, snap or not, so the stored monitor follows the window while it is
        // being dragged.
        session_.screens.*monitorOf_ = monitor;

        const double tpp = Screens(session_).twipsPerPixelX();
        if (FollowerTick(state_, WindowLeftTwips(w, tpp)) != FollowerAction::Snap) return;

        // The timer stays stopped while the window is moved, re-docked and saved, and is restarted
        // only if it was running before.
        timer_->stop();
        const WinRect now = WindowRect(w);
        SnapInputs in;
        in.named = now;  // the window SnapWindowName names is this one
        // Monitor rectangles as they are now, so a follower never measures against stale copies.
        in.monitor1 = list.MonitorRect(1);
        in.monitor2 = list.MonitorRect(2);
        in.windowMonitor = list.MonitorOfRect(now);
        in.monitorCount = list.MonitorCount();
        in.monitorOrder = session_.screens.MonitorOrder;
        in.primaryMonitor = session_.screens.PrimaryMonitor;
        // The placement gets the rectangle read after FollowerTick and the monitor found at the
        // top of this tick. Its keep.moveTo is applied first and its shiftedLeft last.
        const StoppedPlacement placed = PlaceStoppedWindow(now, list.MonitorRect(0), in, monitor, tpp);
        if (placed.keep.moveTo) MoveWindowToRect(w, *placed.keep.moveTo);
        if (afterSnap) afterSnap();
        if (savesPosition_) SaveWindowPosition(session_);
        if (wasRunning) timer_->start();
        // The border shift comes after SaveWindowPosition, so the saved position is the one before
        // this shift.
        if (placed.shiftedLeft) SetWindowLeftTwips(w, *placed.shiftedLeft, tpp);
    } catch (const std::exception&) {
        // Moves already made in this tick stay; the timer is restarted only if it ran and the
        // window still exists.
        if (wasRunning && window_) timer_->start();
    }
}

}  // namespace orv::shell::screens::ui
