#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "grading/grade_table.h"
#include "platform/screens.h"
#include "shell/screens/monitor_arrangement.h"
#include "shell/shell_state.h"

namespace orv {
struct Session;
struct ProgramPaths;
}

namespace orv::shell {

// How start-up ended.
enum class StartupOutcome {
    Ready,                // every step ran; the main window is shown with the follower running
    MonitorSetupChanged,  // the monitors differ from the stored set-up: shown locked, to be restarted
    Locked,               // a step locked the main window: shown with only File > Exit and Help
    ProgramEnded,         // the user refused the decimal symbol, or another instance runs: never shown
};

// The decimal-symbol check's verdict.
enum class DecimalSymbolCheck {
    Continue,    // the symbol is (now) a period
    EndProgram,  // the user refused; the program has said it cannot go on
    Locked,      // storing the period failed; the coded error has been shown
};

// What start-up and shutdown do through the windows and the services of other parts of the program. The program's
// host works on the real main window; tests record the calls.
class StartupHost {
public:
    virtual ~StartupHost() = default;

    // Main window.
    virtual void HideStatusPanel3() = 0;
    virtual void SetMenuEnabled(const QString& name, bool enabled) = 0;  // "mnuSwitchScreens", "mnuDisplaySettings"
    virtual void LockMainWindow() = 0;
    virtual void DisableMenusExceptHelp() = 0;
    virtual void DisableImageCommands() = 0;
    virtual void SizeMainWindow(bool flatWindows) = 0;
    virtual void MoveMainWindow(const TwipsPosition& place) = 0;
    virtual TwipsPosition MainWindowPlace() = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void ResetResultPanel() = 0;
    virtual void ProcessEvents() = 0;
    virtual void DrawEmptyGradeScale() = 0;
    virtual void StartFollower() = 0;
    virtual void StopFollower() = 0;
    // Unloads every other window that is loaded: zoom pop-up, markup, source picture, tool box, preferences,
    // adjustments, finder, certificate.
    virtual void UnloadOtherWindows() = 0;

    // Splash window and the display-settings dialog (modal).
    virtual void ShowSplash() = 0;
    virtual void CloseSplash() = 0;
    virtual void Pause(int milliseconds) = 0;

    // Other parts of the program.
    virtual QString WindowsVersionText() = 0;
    // Number of monitors on the desk.
    virtual int32_t RefreshMonitors() = 0;
    // The monitor set-up check of start-up with what it does itself: the monitor rectangles and the switch tag;
    // without a stored set-up, or with a damaged one, the display-settings dialog; a changed one shows "Display
    // Settings Have Changed", removes the window position file, locks the main window with only Help and File >
    // Exit, and shows the dialog without its OK button.
    virtual screens::MonitorSetupStatus CheckMonitorSetup() = 0;
    virtual DecimalSymbolCheck CheckDecimalSymbol() = 0;
    // True when another instance runs; it has been brought forward.
    virtual bool AnotherInstanceRunning() = 0;
    virtual void WriteInstanceMarker(const QString& caption) = 0;
    virtual void DeleteInstanceMarker() = 0;
    virtual void RestoreDecimalSymbol() = 0;
    // The GradeTable from "grades.dat"; nothing when it cannot be decoded (the user has been told).
    virtual std::optional<grading::GradeTable> LoadGradeTable() = 0;
};

// The default place of the main window, in twips.
inline constexpr TwipsPosition kDefaultMainWindowPosition{480, 360};

// Edition flags from the edition text: the first of "Windows 10", "Windows Vista", "Windows 8", "Windows 7",
// "Windows XP" found in it sets its flag; any other text sets none.
void SetEditionFlags(ShellState& shell, const QString& editionText);

// The main window's position from "QelWPos.txt", or 480, 360 twips when the file is missing or damaged.
TwipsPosition ReadMainWindowPosition(Session& session);

// Whether the main window (its size by edition) placed at `place` shows at least 32 x 32 pixels of itself in the work
// area of some monitor; start-up puts a window that would not at the default place. True when the monitors are
// unknown.
inline constexpr int kMinimumVisiblePixels = 32;
bool MainWindowPlaceIsOnScreen(const TwipsPosition& place, bool flatWindows, double twipsPerPixelX,
                               double twipsPerPixelY, const std::vector<platform::MonitorInfo>& monitors);

// The temporary files that writes cut short by a crash or a kill left in the program folder, "UserData",
// "outputfiles" and the Default Image Directory of the preferences (where graded pictures are saved automatically):
// removed; returns their names. Start-up calls it once it knows it is the only instance.
QStringList RemoveLeftoverTemporaries(const ProgramPaths& paths, const QString& defaultImageFolder);

// The program's start-up: the main window's Load.
StartupOutcome StartUp(Session& session, StartupHost& host);
// The program's shutdown: the main window's Unload.
void ShutDown(Session& session, StartupHost& host);

inline const QString kDesignCaption = QStringLiteral("Orvalis");
inline const QString kRunningCaption = QStringLiteral("Orvalis v3.0");

}  // namespace orv::shell
