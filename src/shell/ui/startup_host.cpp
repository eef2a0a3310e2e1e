/*
 * Lets the start-up steps drive the main window through a set of small methods. Most methods
 * forward to the window, its session or its grading part. Others call an optional callback in the
 * StartupParts given to the constructor, and use a built-in default when that callback is empty.
 * WireMainWindow fills the window's handlers with lambdas that capture the window, its session and
 * the host by reference, so all three must outlive those handlers.
 */
#include "shell/ui/startup_host.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "grading/grade_file.h"
#include "platform/prompter.h"
#include "shell/data_files.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/screens/ui/window_follower.h"
#include "shell/services.h"
#include "shell/session.h"
#include "shell/ui/main_window.h"
#include "shell/ui/splash_window.h"

namespace orv::shell::ui {

namespace {

// Builds the three lock actions the monitor code receives; each lambda holds the window by
// reference. Display settings are disabled by applying a one-entry list that names the menu, sets
// it disabled and keeps its look.
screens::ui::MainWindowLocks LocksOf(MainWindow& w) {
    screens::ui::MainWindowLocks locks;
    locks.lockMainWindow = [&w] { w.LockMainWindow(); };
    locks.disableMenusExceptHelp = [&w] { w.DisableMenusExceptHelp(); };
    locks.disableDisplaySettings = [&w] { w.apply({{QStringLiteral("mnuDisplaySettings"), false, {}, Look::Keep}}); };
    return locks;
}

}  // namespace

// Any callback in parts_ may be empty; each method below checks its callback before calling it.
MainWindowStartupHost::MainWindowStartupHost(MainWindow& window, StartupParts parts)
    : window_(window), parts_(std::move(parts)) {}

MainWindowStartupHost::~MainWindowStartupHost() {
    if (splash_) delete splash_;
}

void MainWindowStartupHost::HideStatusPanel3() {
    window_.statusPanel(3)->hide();
}

void MainWindowStartupHost::SetMenuEnabled(const QString& name, bool enabled) {
    window_.apply({{name, enabled, {}, Look::Keep}});
}

void MainWindowStartupHost::LockMainWindow() {
    window_.LockMainWindow();
}
void MainWindowStartupHost::DisableMenusExceptHelp() {
    window_.DisableMenusExceptHelp();
}
void MainWindowStartupHost::DisableImageCommands() {
    window_.DisableImageCommands();
}
// The window sizes itself for the edition; flatWindows is passed on unchanged.
void MainWindowStartupHost::SizeMainWindow(bool flatWindows) {
    window_.sizeForEdition(flatWindows);
}
void MainWindowStartupHost::MoveMainWindow(const TwipsPosition& place) {
    window_.moveToTwips(place.Left, place.Top);
}
TwipsPosition MainWindowStartupHost::MainWindowPlace() {
    return window_.positionTwips();
}
void MainWindowStartupHost::SetCaption(const QString& caption) {
    window_.setWindowTitle(caption);
}
void MainWindowStartupHost::ResetResultPanel() {
    window_.ResetResultPanel();
}
void MainWindowStartupHost::ProcessEvents() {
    QApplication::processEvents();
}
void MainWindowStartupHost::DrawEmptyGradeScale() {
    window_.grading().cmdCreateScale2();
}
// Starts Timer2 with a 500 ms interval; StopFollower stops the same timer.
void MainWindowStartupHost::StartFollower() {
    window_.Timer2()->start(500);
}
void MainWindowStartupHost::StopFollower() {
    window_.Timer2()->stop();
}

// The grading windows are unloaded first; then each named dialog is looked up among the window's
// children and closed, and a name with no open child is skipped.
void MainWindowStartupHost::UnloadOtherWindows() {
    window_.grading().UnloadAllWindows();
    // The preferences dialog and the about box, when open.
    for (const char* name : {"QelPreferences", "OrvalisAbout"})
        if (auto* w = window_.findChild<QWidget*>(QString::fromLatin1(name))) w->close();
}

// The splash is created once, at the session's screen twips per pixel, and the same window is
// shown again on later calls.
void MainWindowStartupHost::ShowSplash() {
    Session& s = window_.session();
    if (!splash_) splash_ = new SplashWindow(s.shell.ScreenTwipsPerPixelX, s.shell.ScreenTwipsPerPixelY);
    splash_->show();
}

void MainWindowStartupHost::CloseSplash() {
    if (splash_) {
        splash_->close();
        delete splash_;
    }
}

void MainWindowStartupHost::Pause(int milliseconds) {
    // The splash picture stays on show; nothing else runs meanwhile.
    PauseMs(window_.session(), milliseconds);
}

// A callback in parts_ takes the place of the shell's own version text.
QString MainWindowStartupHost::WindowsVersionText() {
    return parts_.windowsVersionText ? parts_.windowsVersionText() : shell::WindowsVersionText();
}

// Rebuilds the session's monitor list and returns how many monitors it now holds.
int32_t MainWindowStartupHost::RefreshMonitors() {
    return screens::ui::RefreshMonitorList(window_.session()).MonitorCount();
}

// An injected check replaces the real one; otherwise the start-up monitor check gets the window as
// parent and the lock actions from LocksOf.
screens::MonitorSetupStatus MainWindowStartupHost::CheckMonitorSetup() {
    if (parts_.checkMonitorSetup) return parts_.checkMonitorSetup();
    return screens::ui::MonitorSetupAtStartUp(window_.session(), &window_, LocksOf(window_));
}

// With no callback the check answers Continue, so start-up goes on.
DecimalSymbolCheck MainWindowStartupHost::CheckDecimalSymbol() {
    return parts_.checkDecimalSymbol ? parts_.checkDecimalSymbol() : DecimalSymbolCheck::Continue;
}

// An empty callback reports no other instance: the && stops before calling it.
bool MainWindowStartupHost::AnotherInstanceRunning() {
    return parts_.anotherInstanceRunning && parts_.anotherInstanceRunning();
}

// The marker and decimal-symbol steps below do nothing when their callback is empty.
void MainWindowStartupHost::WriteInstanceMarker(const QString& caption) {
    if (parts_.writeInstanceMarker) parts_.writeInstanceMarker(caption);
}

void MainWindowStartupHost::DeleteInstanceMarker() {
    if (parts_.deleteInstanceMarker) parts_.deleteInstanceMarker();
}

void MainWindowStartupHost::RestoreDecimalSymbol() {
    if (parts_.restoreDecimalSymbol) parts_.restoreDecimalSymbol();
}

// Returns no value when loading fails; on success it returns the table the session holds after
// loading.
std::optional<grading::GradeTable> MainWindowStartupHost::LoadGradeTable() {
    Session& s = window_.session();
    if (!grading::LoadGradeTable(s)) return std::nullopt;
    return s.grading.gradeTable;
}

// Replaces the window's handlers; the display handlers pass the window as parent, and the settings
// handler also passes the lock actions.
void WireMainWindow(MainWindow& window, StartupHost& host) {
    Session& session = window.session();
    MainWindowHandlers& h = window.handlers();
    h.ShowDisplaySettings = [&window, &session] {
        screens::ui::ShowDisplaySettings(session, &window, LocksOf(window));
    };
    h.SwitchMainWindowMonitor = [&window, &session] { screens::ui::SwitchMainWindowMonitor(session, &window); };
    h.RefreshDisplay = [&window, &session] { screens::ui::RefreshDisplay(session, &window); };
    // The follower gets one lambda that returns the toolbox window and one that shows it.
    screens::ui::WindowFollower* follower = screens::ui::MainWindowFollower(
        session, &window, [&window] { return window.grading().ToolBoxWindow(); },
        [&window] { window.grading().ShowToolBox(); });
    // The QPointer turns null once the follower object is destroyed, so TrackMainWindow then does
    // nothing instead of calling into a deleted object.
    QPointer<screens::ui::WindowFollower> guard(follower);
    h.TrackMainWindow = [guard] {
        if (guard) guard->tick();
    };
    // Shutting down runs the shell's ShutDown with this session and host.
    h.ShutDown = [&session, &host] { ShutDown(session, host); };
}

}  // namespace orv::shell::ui
