#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "foundation/geometry.h"
#include "shell/screens/docking.h"
#include "shell/screens/monitor_arrangement.h"
#include "shell/screens/monitor_list.h"
#include "shell/screens/window_layout.h"

class QWidget;

namespace orv {
struct Session;
}
namespace orv::platform {
class ScreenProvider;
}

// Applying the monitor and layout rules to real windows, and the commands built on them.
namespace orv::shell::screens::ui {

// The session's screen provider, or the running application's screens when the session has none.
platform::ScreenProvider& Screens(Session& session);
// A fresh MonitorList.
MonitorList RefreshMonitorList(Session& session);

// A window's outer rectangle in screen pixels (right and bottom exclusive): the one place QRect's inclusive edges
// become the program's.
WinRect WindowRect(const QWidget* window);
// The window's outer rectangle becomes `r`.
void MoveWindowToRect(QWidget* window, const WinRect& r);
// The window's outer top-left corner goes to `p`; its size stays.
void MoveWindowTo(QWidget* window, QPoint p);
// Gives a window of fixed size the outer size `outer` (pixels, frame and caption included): its client area is what
// the frame leaves of it. The frame is the window system's and known once the window is on the screen; until then
// it counts as nothing, so a window calls this again when it is shown and when the frame arrives (its first move).
void SetFixedOuterSize(QWidget* window, QSize outer);
// A window's outer Left and Top in twips, and setting them.
double WindowLeftTwips(const QWidget* window, double twipsPerPixelX);
void SetWindowLeftTwips(QWidget* window, double leftTwips, double twipsPerPixelX);
void SetWindowTopTwips(QWidget* window, double topTwips, double twipsPerPixelY);

// The monitor holding most of the window (0: none).
int32_t MonitorOfWindow(Session& session, const QWidget* window);

// RefreshDisplay of the main window: MainWindowMonitor from where the window is now.
void RefreshDisplay(Session& session, QWidget* mainWindow);
// RefreshDisplay of the markup window: MarkUpWindowMonitor from where the window is now.
void RefreshMarkUpDisplay(Session& session, QWidget* markupWindow);

// The main window's follower step: RefreshDisplay, the pattern with SnapWindowName "Main", and after a snap the
// tool box docked again unless it is pinned (`toolBox` may be null or hidden: then nothing is docked), by
// `dockToolBox` when given (the program's DockToolBox), else by DockToolWindow.
// Call tick() of the returned follower from the main window's Timer2, or start() it.
class WindowFollower;
WindowFollower* MainWindowFollower(Session& session, QWidget* mainWindow, std::function<QWidget*()> toolBox,
                                   std::function<void()> dockToolBox = {});

// View > Switch Monitors > Switch Main Window: to the monitor after the one last reached by this command
// (ScreensState::MainSwitchTag), keeping the window's offset from its monitor's corner.
void SwitchMainWindowMonitor(Session& session, QWidget* mainWindow);
// The same for any window with its own tag (the markup window's hidden button, the source window's): the tag
// holds the number of the monitor the window was last sent to and becomes the new one.
void SwitchWindowToNextMonitor(Session& session, QWidget* window, QString& tag);
// Switch MarkUp Window: the markup window's own tag (its property kMarkUpSwitchTag, set when the window loads to
// the monitor it is on then) is kept on the window; nothing when there is no window.
inline constexpr char kMarkUpSwitchTag[] = "cmdSwitchMonitorsTag";
void SwitchMarkUpWindowMonitor(Session& session, QWidget* markupWindow);

// DockToolBox and DockAdjustImage: beside the main window, then shown (non-modal). Refreshes the three stored
// monitor rectangles. Where the docked place would cover one of the spots of `clear`, the window goes beside the
// markup window or below the main window instead, where the screen has room (ClearOfMarkupSpots).
void DockToolWindow(Session& session, QWidget* mainWindow, QWidget* toolWindow, const DockClearance& clear = {});

// Places the zoom menu beside the cursor; the caller shows it modal.
void PlaceZoomPopUpAtCursor(Session& session, QWidget* popUp);

// A dialog of its final size centred on its owner (or on the primary monitor without one), then moved wholly onto
// the work area of the owner's monitor as far as its size allows: an owner near a screen edge never pushes it off.
void PlaceDialogOnOwnersMonitor(Session& session, QWidget* dialog, const QWidget* owner);

// JustResize: lays out the markup window for a picture of `picture` pixels: work area, scroll hint, client size
// (the picture's, or the area's where the picture overflows), place and caption, and starts its follower.
// `markupCaptionText` is the grading run's caption. Stops after the area when ErrorFlag is already 1 (nothing
// returned then).
std::optional<PictureLayout> JustResize(Session& session, QWidget* markupWindow, QSize picture,
                                        const QString& markupCaptionText, bool wandRerun = false);
// ShowFeaturesWindow: the same for the source-picture window; its caption becomes the hint alone.
PictureLayout ShowFeaturesWindow(Session& session, QWidget* featuresWindow, QSize picture, bool wandRerun = false);

// What the monitor set-up check needs of the main window.
struct MainWindowLocks {
    std::function<void()> lockMainWindow;          // LockMainWindow
    std::function<void()> disableMenusExceptHelp;  // DisableMenusExceptHelp
    std::function<void()> disableDisplaySettings;  // mnuDisplaySettings off
    // Opens Display Settings modal (hideOk: without its OK button). By default the real dialog.
    std::function<void(bool hideOk)> openDisplaySettings;
};

// Start-up steps 3 and 4: the monitor rectangles, the switch tag and the set-up check with its message and
// dialog. Returns what it found; on Changed the main window is locked and start-up must end after placing the
// main window at 480, 360 twips; on OneMonitor "Switch Monitors" is to be disabled. A damaged "RaVez.dat" is said
// once ("Display Settings Damaged") and the dialog asks for the settings as on a first start.
inline const QString kDamagedSetupTitle = QStringLiteral("Display Settings Damaged");
QStringList DamagedSetupLines();

MonitorSetupStatus MonitorSetupAtStartUp(Session& session, QWidget* mainWindow, const MainWindowLocks& locks,
                                         MonitorSetupStore* store = nullptr);
// The same check before each grading run; false when the run must not go on. A damaged file asks for the settings
// again and lets the run go on.
bool MonitorSetupBeforeRun(Session& session, const MainWindowLocks& locks, MonitorSetupStore* store = nullptr);

// File > Display Settings: the dialog, modal.
void ShowDisplaySettings(Session& session, QWidget* parent, const MainWindowLocks& locks, bool hideOk = false);

}  // namespace orv::shell::screens::ui
