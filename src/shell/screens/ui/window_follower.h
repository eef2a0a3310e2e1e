#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "shell/screens/keep_on_screen.h"
#include "shell/screens/screens_state.h"

class QTimer;
class QWidget;

namespace orv {
struct Session;
}

namespace orv::shell::screens::ui {

// The WindowFollower of a window that the user may drag anywhere: every 500 ms it notes the window's Left; on the
// first tick after a move in which the window did not move further it pushes the window back onto the screen and
// 26 px in from the edge it was pushed against (44 px up from the bottom), and with two monitors shifts it off the
// border between them. Every window but the main window then writes the window position file (the main window's
// position as start-up read it). It never touches the shared ErrorFlag: a follower's trouble must not end a
// grading run.
class WindowFollower : public QObject {
    Q_OBJECT
public:
    // `snapName` is the window's SnapWindowName ("Main", "Markup", "Features", "Adjustments"); `monitorOf` the
    // ScreensState field that keeps the window's monitor (MainWindowMonitor, MarkUpWindowMonitor, ...). The
    // follower is a child of the window and dies with it.
    WindowFollower(QWidget* window, Session& session, const QString& snapName, int32_t ScreensState::*monitorOf);

    // The window-specific step after a snap (the main window re-docks its tool box).
    std::function<void()> afterSnap;

    // Starts or stops the own 500 ms timer. A window whose timer lives elsewhere calls tick() from it instead.
    void start();
    void stop();
    bool isActive() const;
    QTimer* timer() const { return timer_; }

    // One tick of the pattern.
    void tick();

    // The follower of a window, made and started when the window has none yet.
    static WindowFollower* Ensure(QWidget* window, Session& session, const QString& snapName,
                                  int32_t ScreensState::*monitorOf);
    static WindowFollower* Of(QWidget* window);

private:
    QPointer<QWidget> window_;
    Session& session_;
    QString snapName_;
    int32_t ScreensState::*monitorOf_;
    QTimer* timer_ = nullptr;
    FollowerState state_;
    bool savesPosition_ = false;
};

}  // namespace orv::shell::screens::ui
