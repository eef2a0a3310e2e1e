#include "app/startup.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/clock.h"
#include "platform/safe_file.h"
#include "platform/screens.h"
#include "shell/data_files.h"
#include "shell/screens/preferences_dialog.h"
#include "shell/session.h"

namespace orv::app {

// Start-up and shutdown work on the shell's own parts throughout.
using namespace shell;

void SetEditionFlags(ShellState& shell, const QString& editionText) {
    const QString t = editionText.trimmed();
    shell.FlatWindows = shell.VistaWindows = shell.W8Windows = shell.W7Windows = shell.XPWindows = false;
    if (t.contains(QLatin1String("Windows 10")))
        shell.FlatWindows = true;
    else if (t.contains(QLatin1String("Windows Vista")))
        shell.VistaWindows = true;
    else if (t.contains(QLatin1String("Windows 8")))
        shell.W8Windows = true;
    else if (t.contains(QLatin1String("Windows 7")))
        shell.W7Windows = true;
    else if (t.contains(QLatin1String("Windows XP")))
        shell.XPWindows = true;
}

TwipsPosition ReadMainWindowPosition(Session& session) {
    const QString path = session.paths.file(screens::kWindowPositionFileName);
    return screens::ReadWindowPositionFile(path).value_or(kDefaultMainWindowPosition);
}

bool MainWindowPlaceIsOnScreen(const TwipsPosition& place, bool flatWindows, double twipsPerPixelX,
                               double twipsPerPixelY, const std::vector<platform::MonitorInfo>& monitors) {
    if (monitors.empty() || !(twipsPerPixelX > 0) || !(twipsPerPixelY > 0)) return true;
    const double left = place.Left / twipsPerPixelX;
    const double top = place.Top / twipsPerPixelY;
    const double right = left + (flatWindows ? 5880 : 5775) / twipsPerPixelX;
    const double bottom = top + (flatWindows ? 10110 : 10005) / twipsPerPixelY;
    for (const platform::MonitorInfo& m : monitors) {
        const double wide = std::min<double>(right, m.workRight) - std::max<double>(left, m.workLeft);
        const double high = std::min<double>(bottom, m.workBottom) - std::max<double>(top, m.workTop);
        if (wide >= kMinimumVisiblePixels && high >= kMinimumVisiblePixels) return true;
    }
    return false;
}

QStringList RemoveLeftoverTemporaries(const ProgramPaths& paths, const QString& defaultImageFolder) {
    QStringList removed;
    QStringList folders{paths.programFolder, paths.userDataFolder(), paths.outputFolder()};
    // The automatic saves of graded pictures go to the user's own folder when one is chosen.
    if (!defaultImageFolder.isEmpty() && QFileInfo(defaultImageFolder).isDir()) folders << defaultImageFolder;
    for (const QString& folder : folders) removed << platform::RemoveInterruptedWrites(folder);
    return removed;
}

namespace {

int16_t WholeTwips(double v) {
    return static_cast<int16_t>(v > 0 ? v + 0.5 : 15);
}

}  // namespace

StartupOutcome StartUp(Session& session, StartupHost& host) {
    ShellState& shell = session.shell;

    shell.ShowClipboardWarning = true;
    shell.Wand4Running = false;
    shell.Wand2Running = false;
    shell.StartUpDate = session.services.clock ? session.services.clock->now().date() : QDate::currentDate();
    host.HideStatusPanel3();

    SetEditionFlags(shell, host.WindowsVersionText());

    // Monitors and the stored monitor set-up.
    const int32_t monitorCount = host.RefreshMonitors();
    if (monitorCount <= 1) {
        host.SetMenuEnabled(QStringLiteral("mnuSwitchScreens"), false);
    } else {
        shell.RestartRequired = false;
        host.SetMenuEnabled(QStringLiteral("mnuDisplaySettings"), true);
        host.SetMenuEnabled(QStringLiteral("mnuSwitchScreens"), true);
        host.SetMenuEnabled(QStringLiteral("mnuSwitchMarkupWindow"), false);
        if (host.CheckMonitorSetup() == screens::MonitorSetupStatus::Changed) {
            // The user is to check the display settings and start again; the window waits at its default place.
            shell.MainWindowPosition = kDefaultMainWindowPosition;
            host.SizeMainWindow(shell.FlatWindows);
            host.MoveMainWindow(shell.MainWindowPosition);
            return StartupOutcome::MonitorSetupChanged;
        }
    }

    if (const platform::ScreenProvider* screens = session.services.screens) {
        shell.ScreenTwipsPerPixelX = WholeTwips(screens->twipsPerPixelX());
        shell.ScreenTwipsPerPixelY = WholeTwips(screens->twipsPerPixelY());
    }
    shell.ToolBoxPinned = false;
    CopyStartupAdjustments(session.settings);

    host.ShowSplash();
    host.ProcessEvents();

    shell.prefs.AutoSaveSourceImage = false;
    shell.prefs.AutoSaveMarkUpImage = false;
    session.paths.ensureFolders();
    screens::LoadStartupPreferences(session);
    QFile::remove(session.paths.userDataFolder() + QStringLiteral("/History.txt"));
    shell.MainWindowPosition = ReadMainWindowPosition(session);
    // A place stored on a monitor that is gone would open the window where nobody can see or reach it.
    if (const platform::ScreenProvider* screens = session.services.screens) {
        if (!MainWindowPlaceIsOnScreen(shell.MainWindowPosition, shell.FlatWindows, shell.ScreenTwipsPerPixelX,
                                       shell.ScreenTwipsPerPixelY, screens->monitors()))
            shell.MainWindowPosition = kDefaultMainWindowPosition;
    }
    if (!shell.prefs.MainAndMarkUpOnDifferentMonitors) session.screens.MarkUpWindowMonitor = 1;
    host.SizeMainWindow(shell.FlatWindows);
    host.MoveMainWindow(shell.MainWindowPosition);

    // Decimal symbol, then the single running instance.
    switch (host.CheckDecimalSymbol()) {
        case DecimalSymbolCheck::EndProgram:
            host.CloseSplash();
            return StartupOutcome::ProgramEnded;
        case DecimalSymbolCheck::Locked:
            host.LockMainWindow();
            host.WriteInstanceMarker(kDesignCaption);
            break;
        case DecimalSymbolCheck::Continue:
            if (host.AnotherInstanceRunning()) {
                host.CloseSplash();
                return StartupOutcome::ProgramEnded;
            }
            host.SetCaption(kRunningCaption);
            host.WriteInstanceMarker(kRunningCaption);
            // Only now is this the one instance, so a temporary file found here is no other's write in progress.
            RemoveLeftoverTemporaries(session.paths, shell.prefs.DefaultImageFolder);
            break;
    }

    // The lock itself, not the look of a toolbar picture, tells whether the program may go on.
    if (shell.MainWindowLocked) {
        host.CloseSplash();
        host.DisableMenusExceptHelp();
        return StartupOutcome::Locked;
    }

    // The system clipboard is the user's: start-up leaves what other programs put there alone.
    host.ResetResultPanel();
    host.ProcessEvents();
    host.DisableImageCommands();
    shell.ResolutionEdited = false;
    CopyStartupTolerance(session.settings);

    if (std::optional<grading::GradeTable> table = host.LoadGradeTable()) {
        session.grading.gradeTable = std::move(*table);
    } else {
        session.grading.gradeTable.clear();
        host.LockMainWindow();
        host.SetMenuEnabled(QStringLiteral("mnuDisplaySettings"), false);
    }
    host.DrawEmptyGradeScale();

    host.Pause(1500);
    host.CloseSplash();
    host.StartFollower();
    return shell.MainWindowLocked ? StartupOutcome::Locked : StartupOutcome::Ready;
}

void ShutDown(Session& session, StartupHost& host) {
    host.RestoreDecimalSymbol();
    host.DeleteInstanceMarker();
    session.shell.MainWindowPosition = host.MainWindowPlace();
    // After a change of the monitor set-up the old position means nothing: the user restarts to place anew.
    if (!session.shell.RestartRequired) {
        const platform::FileWriteResult written = screens::SaveWindowPosition(session);
        if (!written)
            ShowFileNotSaved(session, session.paths.file(screens::kWindowPositionFileName), written.reason,
                             AfterNotSaved::NextClose);
    }
    host.UnloadOtherWindows();
    host.StopFollower();
}

}  // namespace orv::app
