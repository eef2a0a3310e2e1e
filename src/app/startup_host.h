#pragma once

#include <QPointer>
#include <functional>

#include "app/startup.h"
#include "shell/ui/splash_window.h"

namespace orv::shell::ui {
class MainWindow;
}

namespace orv::app {

// The parts of start-up and shutdown that other parts of the program supply. A part that is not set behaves as on
// a desk where nothing stands in the way: the decimal symbol is a period, no other instance runs, no marker is kept.
struct StartupParts {
    std::function<QString()> windowsVersionText;  // default: the system's edition text
    std::function<DecimalSymbolCheck()> checkDecimalSymbol;
    std::function<bool()> anotherInstanceRunning;
    std::function<void(const QString& caption)> writeInstanceMarker;
    std::function<void()> deleteInstanceMarker;
    std::function<void()> restoreDecimalSymbol;
    // The monitor set-up check; default: the screens' own check with the real display-settings dialog.
    std::function<shell::screens::MonitorSetupStatus()> checkMonitorSetup;
};

// Start-up and shutdown on the real main window.
class MainWindowStartupHost : public StartupHost {
public:
    MainWindowStartupHost(shell::ui::MainWindow& window, StartupParts parts = {});
    ~MainWindowStartupHost() override;

    void HideStatusPanel3() override;
    void SetMenuEnabled(const QString& name, bool enabled) override;
    void LockMainWindow() override;
    void DisableMenusExceptHelp() override;
    void DisableImageCommands() override;
    void SizeMainWindow(bool flatWindows) override;
    void MoveMainWindow(const shell::TwipsPosition& place) override;
    shell::TwipsPosition MainWindowPlace() override;
    void SetCaption(const QString& caption) override;
    void ResetResultPanel() override;
    void ProcessEvents() override;
    void DrawEmptyGradeScale() override;
    void StartFollower() override;
    void StopFollower() override;
    void UnloadOtherWindows() override;
    void ShowSplash() override;
    void CloseSplash() override;
    void Pause(int milliseconds) override;
    QString WindowsVersionText() override;
    int32_t RefreshMonitors() override;
    shell::screens::MonitorSetupStatus CheckMonitorSetup() override;
    DecimalSymbolCheck CheckDecimalSymbol() override;
    bool AnotherInstanceRunning() override;
    void WriteInstanceMarker(const QString& caption) override;
    void DeleteInstanceMarker() override;
    void RestoreDecimalSymbol() override;
    std::optional<grading::GradeTable> LoadGradeTable() override;

    shell::ui::SplashWindow* splash() const { return splash_; }

private:
    shell::ui::MainWindow& window_;
    StartupParts parts_;
    QPointer<shell::ui::SplashWindow> splash_;
};

// Connects the main window's monitor commands and its follower to the screens part, and its Unload to ShutDown
// through `host`, which must live as long as the window.
void WireMainWindow(shell::ui::MainWindow& window, StartupHost& host);

}  // namespace orv::app
