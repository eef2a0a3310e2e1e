// Start-up and shutdown as steps over the session, driven through a recording host.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/clock.h"
#include "platform/fake_prompter.h"
#include "platform/screens.h"
#include "shell/command_state.h"
#include "shell/screens/preferences_dialog.h"
#include "support/session_fixture.h"

namespace orv::shell {
namespace {

using screens::MonitorSetupStatus;

// Stands in for the real host: each step StartUp or ShutDown asks of it is recorded as a string in
// calls, and the public fields set what its queries answer, so a test can script one path through
// start-up and then compare the exact order of the calls.
class RecordingHost : public StartupHost {
public:
    explicit RecordingHost(Session& s) : session(s) {}

    Session& session;
    // Holds the recorded steps in call order; tests either compare the whole list or look up
    // single entries with contains or indexOf.
    QStringList calls;
    // RefreshMonitors reports this count without recording a call; at 1 the tests expect
    // mnuSwitchScreens off and no CheckMonitorSetup, at 2 the monitor menus are turned on and the
    // stored set-up is checked.
    int32_t monitors = 1;
    MonitorSetupStatus setup = MonitorSetupStatus::Matches;
    DecimalSymbolCheck decimal = DecimalSymbolCheck::Continue;
    bool otherInstance = false;
    // Starts as a one-row table so a plain run loads it; reset() to an empty optional to play a
    // grade file that could not be decoded.
    std::optional<grading::GradeTable> table = grading::GradeTable{{QStringLiteral("Gem"), 95, 100}};
    // Only what MainWindowPlace returns, which ShutDown stores; start-up moves the window to the
    // position read from the position file, so with no file the Ready run moves to 480 360, not
    // here.
    TwipsPosition place{1500, 750};
    QString caption = kDesignCaption;

    void HideStatusPanel3() override { calls << QStringLiteral("HideStatusPanel3"); }
    void SetMenuEnabled(const QString& name, bool enabled) override {
        calls << name + (enabled ? QStringLiteral(" on") : QStringLiteral(" off"));
    }
    // Also sets the real lock on the session, because start-up reads MainWindowLocked afterwards
    // to choose its outcome; recording alone would leave the flag false.
    void LockMainWindow() override {
        shell::LockMainWindow(session.shell, {});
        calls << QStringLiteral("LockMainWindow");
    }
    void DisableMenusExceptHelp() override { calls << QStringLiteral("DisableMenusExceptHelp"); }
    void DisableImageCommands() override { calls << QStringLiteral("DisableImageCommands"); }
    // QString::arg has no bool overload, so the flag goes through as an int and prints as "Size 0"
    // or "Size 1".
    void SizeMainWindow(bool flat) override { calls << QStringLiteral("Size %1").arg(flat); }
    void MoveMainWindow(const TwipsPosition& p) override {
        calls << QStringLiteral("Move %1 %2").arg(p.Left).arg(p.Top);
    }
    TwipsPosition MainWindowPlace() override { return place; }
    void SetCaption(const QString& c) override {
        caption = c;
        calls << QStringLiteral("Caption ") + c;
    }
    void ResetResultPanel() override { calls << QStringLiteral("ResetResultPanel"); }
    // Records nothing, so the expected call lists never contain event processing, whatever the
    // number of times start-up asks for it.
    void ProcessEvents() override {}
    void DrawEmptyGradeScale() override { calls << QStringLiteral("DrawEmptyGradeScale"); }
    void StartFollower() override { calls << QStringLiteral("StartFollower"); }
    void StopFollower() override { calls << QStringLiteral("StopFollower"); }
    void UnloadOtherWindows() override { calls << QStringLiteral("UnloadOtherWindows"); }
    void ShowSplash() override { calls << QStringLiteral("ShowSplash"); }
    void CloseSplash() override { calls << QStringLiteral("CloseSplash"); }
    void Pause(int ms) override { calls << QStringLiteral("Pause %1").arg(ms); }
    // Names no edition of the platform that SetEditionFlags looks for, so every edition flag ends
    // false and the window is sized with flat false, as "Size 0".
    QString WindowsVersionText() override { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); }
    int32_t RefreshMonitors() override { return monitors; }
    MonitorSetupStatus CheckMonitorSetup() override {
        calls << QStringLiteral("CheckMonitorSetup");
        return setup;
    }
    DecimalSymbolCheck CheckDecimalSymbol() override {
        calls << QStringLiteral("CheckDecimalSymbol");
        return decimal;
    }
    bool AnotherInstanceRunning() override {
        calls << QStringLiteral("AnotherInstanceRunning");
        return otherInstance;
    }
    void WriteInstanceMarker(const QString& c) override { calls << QStringLiteral("WriteInstanceMarker ") + c; }
    void DeleteInstanceMarker() override { calls << QStringLiteral("DeleteInstanceMarker"); }
    void RestoreDecimalSymbol() override { calls << QStringLiteral("RestoreDecimalSymbol"); }
    std::optional<grading::GradeTable> LoadGradeTable() override {
        calls << QStringLiteral("LoadGradeTable");
        return table;
    }
};

// ASSERT_TRUE here only returns from this helper on failure; the calling test goes on and fails
// later on the missing file. The file is flushed and closed when f goes out of scope.
void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A missing or unreadable file reads as empty, so a comparison fails rather than the test
// stopping; it cannot tell a missing file from an empty one.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class StartUpTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the session exists before host takes a reference
    // to it; the prompter and screen provider are wired into the session's services only
    // afterwards, in the body.
    StartUpTest() : host(*s) {
        s->services.prompter = &prompter;
        s->services.screens = &screens;
    }
    testing::TempSession s;
    platform::FakePrompter prompter;
    // One primary monitor of 1920 x 1080 at the origin; the position tests reason about the window
    // being reachable on this monitor.
    platform::FakeScreenProvider screens{{platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true)}};
    RecordingHost host;
};

TEST_F(StartUpTest, ReadyRunsEveryStepInOrder) {
    EXPECT_EQ(StartUp(*s, host), StartupOutcome::Ready);
    // A run with one monitor: no monitor-set-up check, the splash shows, the instance check
    // passes, and the splash closes only after the grade scale is drawn and the 1500 ms pause,
    // before the follower starts.
    const QStringList expected = {"HideStatusPanel3",
                                  "mnuSwitchScreens off",
                                  "ShowSplash",
                                  "Size 0",
                                  "Move 480 360",
                                  "CheckDecimalSymbol",
                                  "AnotherInstanceRunning",
                                  "Caption Orvalis v3.0",
                                  "WriteInstanceMarker Orvalis v3.0",
                                  "ResetResultPanel",
                                  "DisableImageCommands",
                                  "LoadGradeTable",
                                  "DrawEmptyGradeScale",
                                  "Pause 1500",
                                  "CloseSplash",
                                  "StartFollower"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(s->grading.gradeTable.size(), 1u);
    EXPECT_EQ(s->settings.BackgroundTolerance, 80);
    EXPECT_EQ(s->settings.IAdjust, 3);
    EXPECT_EQ(s->settings.BaAdjust, 25);
    EXPECT_EQ(s->screens.MarkUpWindowMonitor, 1);
    EXPECT_TRUE(QDir(s->paths.lineDataFolder()).exists());
    EXPECT_FALSE(s->shell.MainWindowLocked);
}

// With a changed set-up start-up stops right after sizing and moving the window, before the splash
// and the decimal check, clears RestartRequired and puts the stored position back to the default.
TEST_F(StartUpTest, TwoMonitorsCheckTheStoredSetUpAndChangedSetUpEndsAtTheDefaultPlace) {
    host.monitors = 2;
    host.setup = MonitorSetupStatus::Changed;
    s->shell.RestartRequired = true;
    EXPECT_EQ(StartUp(*s, host), StartupOutcome::MonitorSetupChanged);
    const QStringList expected = {"HideStatusPanel3",    "mnuDisplaySettings on",
                                  "mnuSwitchScreens on", "mnuSwitchMarkupWindow off",
                                  "CheckMonitorSetup",   "Size 0",
                                  "Move 480 360"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_FALSE(s->shell.RestartRequired);
    EXPECT_EQ(s->shell.MainWindowPosition, kDefaultMainWindowPosition);
}

TEST_F(StartUpTest, RefusedDecimalSymbolOrAnotherInstanceEndsTheProgram) {
    host.decimal = DecimalSymbolCheck::EndProgram;
    EXPECT_EQ(StartUp(*s, host), StartupOutcome::ProgramEnded);
    EXPECT_FALSE(host.calls.contains("AnotherInstanceRunning"));
    EXPECT_FALSE(host.calls.filter("WriteInstanceMarker").size());

    // A second session and host, so nothing recorded or set by the first run carries over into the
    // case of another instance.
    testing::TempSession other;
    RecordingHost second(*other);
    second.otherInstance = true;
    EXPECT_EQ(StartUp(*other, second), StartupOutcome::ProgramEnded);
    EXPECT_FALSE(second.calls.filter("WriteInstanceMarker").size());
    EXPECT_FALSE(second.calls.contains("StartFollower"));
}

TEST_F(StartUpTest, DecimalSymbolNotStoredLocksAndSkipsTheInstanceCheck) {
    host.decimal = DecimalSymbolCheck::Locked;
    EXPECT_EQ(StartUp(*s, host), StartupOutcome::Locked);
    // The marker is still written in the locked case, but with a shorter caption than the Ready
    // run's; the lock skips the instance check and the grade table, and disabling the menus is the
    // last step.
    EXPECT_TRUE(host.calls.contains("WriteInstanceMarker Orvalis"));
    EXPECT_FALSE(host.calls.contains("AnotherInstanceRunning"));
    EXPECT_TRUE(host.calls.contains("DisableMenusExceptHelp"));
    EXPECT_FALSE(host.calls.contains("LoadGradeTable"));
    EXPECT_FALSE(host.calls.contains("StartFollower"));
    EXPECT_EQ(host.calls.back(), "DisableMenusExceptHelp");
}

TEST_F(StartUpTest, MonitorSetUpThatCouldNotBeStoredLocksBeforeTheResultPanelIsReset) {
    // The display-settings dialog of the check could not store the set-up and locked the window itself; start-up
    // reads the lock, not a picture's look.
    host.monitors = 2;
    // NoFile alone does not lock: the lock is set in advance here as the dialog would set it, and
    // start-up ends Locked, skipping the result panel but still closing the splash.
    host.setup = MonitorSetupStatus::NoFile;
    s->shell.MainWindowLocked = true;
    EXPECT_EQ(StartUp(*s, host), StartupOutcome::Locked);
    EXPECT_FALSE(host.calls.contains("ResetResultPanel"));
    EXPECT_TRUE(host.calls.contains("CloseSplash"));
}

TEST_F(StartUpTest, GradeFileThatCannotBeDecodedLocksTheWindowAndGoesOn) {
    host.table.reset();
    EXPECT_EQ(StartUp(*s, host), StartupOutcome::Locked);
    EXPECT_TRUE(s->grading.gradeTable.empty());
    const int lock = host.calls.indexOf("LockMainWindow");
    ASSERT_GE(lock, 0);
    // The display-settings menu is turned off immediately after the lock, and the run still goes
    // on to start the follower, unlike the decimal-symbol lock.
    EXPECT_EQ(host.calls.at(lock + 1), "mnuDisplaySettings off");
    EXPECT_TRUE(host.calls.contains("StartFollower"));
}

// Files ending in .orv-tmp- and six characters are removed, in the data folder, the user data
// folder and the Default Image Directory named by the preferences; the user's own files differ (no
// suffix, seven characters, or the marker not at the end) and are kept with their contents.
TEST_F(StartUpTest, LeftoversOfKilledSavesGoOnceThisIsTheOnlyInstance) {
    QDir().mkpath(s->paths.userDataFolder());
    // The automatic saves go to the user's Default Image Directory when one is chosen.
    QTemporaryDir picturesFolder;
    const QString pictures = picturesFolder.path();
    // The fourth line of the preferences file is the Default Image Directory, written with a
    // trailing slash; this is how start-up learns the third folder to clean.
    const QByteArray preferences = "1\r\n1\r\n0\r\n" + QFile::encodeName(pictures) + "/\r\n0\r\n0\r\n";
    const QStringList leftovers = {s->paths.file("OrvalisPreferences.txt.orv-tmp-k3Jd9Q"),
                                   s->paths.file("RaVez.dat.orv-tmp-Zx81aB"),
                                   s->paths.userDataFolder() + "/MarkUp-stamp-3-7-2022 (09 05 01).bmp.orv-tmp-a1B2c3",
                                   pictures + "/Source-stamp-3-7-2022 (09 05 01).bmp.orv-tmp-Q9w8E7"};
    for (const QString& f : leftovers) WriteFile(f, "half");
    WriteFile(s->paths.file("OrvalisPreferences.txt"), preferences);
    const QStringList users = {s->paths.file("OrvalisPreferences.txt.backup"),
                               s->paths.userDataFolder() + "/stamp.bmp.backup", pictures + "/stamp.bmp.orv-tmp-",
                               pictures + "/stamp.bmp.orv-tmp-1234567", pictures + "/stamp.orv-tmp-a1b2c3.bmp"};
    for (const QString& f : users) WriteFile(f, "mine");

    // Another instance runs: its writes may be under way, so nothing is touched.
    host.otherInstance = true;
    // With another instance running nothing is removed, since that instance may be midway through
    // one of these writes.
    StartUp(*s, host);
    for (const QString& f : leftovers) EXPECT_TRUE(QFile::exists(f)) << f.toStdString();

    // A fresh host with otherInstance false on the same session plays the next start-up as the
    // only instance; only now do the leftovers go, and the real preferences file stays byte for
    // byte.
    RecordingHost only(*s);
    StartUp(*s, only);
    for (const QString& f : leftovers) EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    EXPECT_EQ(ReadFile(s->paths.file("OrvalisPreferences.txt")), preferences);
    for (const QString& f : users) EXPECT_EQ(ReadFile(f), "mine") << f.toStdString();
}

// A position stored while another monitor was attached would open the window where nobody can reach it.
TEST_F(StartUpTest, APlaceOffEveryMonitorFallsBackToTheDefault) {
    // Worked numbers: 28500 twips is 1900 pixels, so only 20 of the 385-pixel width stays on the
    // 1920-pixel monitor and the default is used; 28200 twips is 1880 pixels and leaves 40
    // showing, which is kept. A top of 16200 twips sits at the bottom edge, off the monitor.
    struct Case {
        const char* what;
        const char* file;
        const char* move;
    };
    // One monitor of 1920 x 1080 pixels at 15 twips per pixel (28800 x 16200 twips); the window 385 x 667 pixels.
    const Case one[] = {
        {"on the monitor", "1500\r\n750\r\n", "Move 1500 750"},
        {"on a monitor to the right that is gone", "30000\r\n750\r\n", "Move 480 360"},
        {"far above and left", "-30000\r\n-30000\r\n", "Move 480 360"},
        {"below the monitor", "1500\r\n16200\r\n", "Move 480 360"},
        {"half off the left edge, still reachable", "-2880\r\n750\r\n", "Move -2880 750"},
        {"all but 20 pixels off the right edge", "28500\r\n750\r\n", "Move 480 360"},
        {"40 pixels showing at the right edge", "28200\r\n750\r\n", "Move 28200 750"},
    };
    // Each case rewrites the position file and starts again with a new host, so the checked Move
    // comes from that case alone.
    for (const Case& c : one) {
        SCOPED_TRACE(c.what);
        WriteFile(s->paths.file("QelWPos.txt"), c.file);
        RecordingHost h(*s);
        StartUp(*s, h);
        EXPECT_TRUE(h.calls.contains(c.move)) << h.calls.join(", ").toStdString();
    }
    // With a second monitor to the right, its place is kept.
    screens.setMonitors({platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true),
                         platform::FakeScreenProvider::Monitor(1920, 0, 1280, 1024, false)});
    // 30000 twips is 2000 pixels, inside the second monitor that starts at x 1920, so the stored
    // place is now reachable and used as read.
    WriteFile(s->paths.file("QelWPos.txt"), "30000\r\n750\r\n");
    RecordingHost h(*s);
    StartUp(*s, h);
    EXPECT_TRUE(h.calls.contains("Move 30000 750")) << h.calls.join(", ").toStdString();
}

TEST_F(StartUpTest, DeletesTheHistoryFile) {
    QDir().mkpath(s->paths.userDataFolder());
    WriteFile(s->paths.userDataFolder() + "/History.txt", "x");
    StartUp(*s, host);
    EXPECT_FALSE(QFile::exists(s->paths.userDataFolder() + "/History.txt"));
}

// Preferences as start-up reads them.
struct PrefCase {
    const char* name;
    const char* user;      // nullptr: no file
    const char* defaults;  // nullptr: no file
    // Line three of the file sets ClipboardWarningOff and, when read, ShowClipboardWarning comes
    // out as its opposite, as the user and default cases show; the other four flags take one line
    // each.
    bool autoSource, autoMarkUp, showWarning, warningOff, wholeScreen, different;
    const char* folder;
};

class StartupPreferences : public ::testing::TestWithParam<PrefCase> {};

TEST_P(StartupPreferences, AreTakenLineByLine) {
    const PrefCase& c = GetParam();
    testing::TempSession s;
    if (c.user) WriteFile(s->paths.file("OrvalisPreferences.txt"), c.user);
    if (c.defaults) WriteFile(s->paths.file("OrvalisPreferencesDefault.txt"), c.defaults);
    RecordingHost host(*s);
    StartUp(*s, host);
    const PreferencesGlobals& p = s->shell.prefs;
    EXPECT_EQ(p.AutoSaveSourceImage, c.autoSource);
    EXPECT_EQ(p.AutoSaveMarkUpImage, c.autoMarkUp);
    EXPECT_EQ(s->shell.ShowClipboardWarning, c.showWarning);
    EXPECT_EQ(p.ClipboardWarningOff, c.warningOff);
    EXPECT_EQ(p.MarkUpUsesEntireScreen, c.wholeScreen);
    EXPECT_EQ(p.MainAndMarkUpOnDifferentMonitors, c.different);
    EXPECT_EQ(p.DefaultImageFolder, QString::fromUtf8(c.folder));
}

// A user file too short or empty gives way to the values shown, leading or trailing spaces around
// a 1 still read as on, and a damaged default file leaves every flag off.
INSTANTIATE_TEST_SUITE_P(
    Files, StartupPreferences,
    ::testing::Values(
        PrefCase{"none", nullptr, nullptr, false, false, false, false, false, false, ""},
        PrefCase{"user", "1\r\n0\r\n1\r\n/home/a/stamps/\r\n0\r\n0\r\n", nullptr, true, false, false, true, false,
                 false, "/home/a/stamps/"},
        PrefCase{"blank before one", "0\r\n0\r\n 1\r\n\r\n 1\r\n1 \r\n", nullptr, false, false, true, false, true, true,
                 ""},
        PrefCase{"default file", nullptr, "0\r\n1\r\n0\r\n\r\n0\r\n0\r\n", false, true, true, false, false, false, ""},
        PrefCase{"user before default", "0\r\n0\r\n0\r\n\r\n0\r\n0\r\n", "1\r\n1\r\n1\r\n\r\n1\r\n1\r\n", false, false,
                 true, false, false, false, ""},
        PrefCase{"empty file changes nothing", "", "1\r\n1\r\n1\r\n\r\n1\r\n1\r\n", false, false, true, false, false,
                 false, ""},
        // A short file cannot be read line by line: the default file stands in.
        PrefCase{"short user file", "1\r\n1\r\n", "0\r\n1\r\n0\r\n\r\n0\r\n0\r\n", false, true, true, false, false,
                 false, ""},
        // A damaged default file is replaced by the one delivered with the program (all off).
        PrefCase{"short files everywhere", "1\r\n", "1\r\n1\r\n", false, false, true, false, false, false, ""}),
    [](const auto& info) {
        // Parameter names may hold only letters, digits and underscores, so spaces and other signs
        // in the case names become '_'.
        std::string n = info.param.name;
        // isalnum is given an unsigned char because passing a negative char value to it is
        // undefined behaviour.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

struct PositionCase {
    const char* name;
    const char* file;  // nullptr: no file
    int left, top;
};

class WindowPositionFile : public ::testing::TestWithParam<PositionCase> {};

TEST_P(WindowPositionFile, GivesThePlaceOrTheDefault) {
    const PositionCase& c = GetParam();
    testing::TempSession s;
    if (c.file) WriteFile(s->paths.file("QelWPos.txt"), c.file);
    EXPECT_EQ(ReadMainWindowPosition(*s), (TwipsPosition{c.left, c.top}));
}

// Any file that does not hold two whole numbers on its first two lines, including a missing,
// empty, one-line, non-numeric or fractional one, gives the default 480 360.
INSTANTIATE_TEST_SUITE_P(Files, WindowPositionFile,
                         ::testing::Values(PositionCase{"missing", nullptr, 480, 360},
                                           PositionCase{"two_numbers", "1500\r\n750\r\n", 1500, 750},
                                           PositionCase{"negative", "-2400\r\n120\r\n", -2400, 120},
                                           PositionCase{"one_line", "1500\r\n", 480, 360},
                                           PositionCase{"empty", "", 480, 360},
                                           PositionCase{"not_numbers", "left\r\ntop\r\n", 480, 360},
                                           PositionCase{"fraction", "1500.5\r\n750\r\n", 480, 360}),
                         [](const auto& info) { return std::string(info.param.name); });

// ShutDown stores the host's place as two lines ending in CRLF, then restores the decimal symbol,
// deletes the instance marker, unloads the other windows and stops the follower, in that order.
TEST(ShutDown, StoresThePlaceUnlessARestartIsPending) {
    testing::TempSession s;
    RecordingHost host(*s);
    ShutDown(*s, host);
    EXPECT_EQ(ReadFile(s->paths.file("QelWPos.txt")), QByteArray("1500\r\n750\r\n"));
    const QStringList expected = {"RestoreDecimalSymbol", "DeleteInstanceMarker", "UnloadOtherWindows", "StopFollower"};
    EXPECT_EQ(host.calls, expected);

    // With a restart pending the position file is not written, so the restart opens at the default
    // place, yet the instance marker is still deleted.
    testing::TempSession pending;
    pending->shell.RestartRequired = true;
    RecordingHost pendingHost(*pending);
    ShutDown(*pending, pendingHost);
    EXPECT_FALSE(QFile::exists(pending->paths.file("QelWPos.txt")));
    EXPECT_TRUE(pendingHost.calls.contains("DeleteInstanceMarker"));
}

struct EditionCase {
    const char* text;
    bool flat, vista, w8, w7, xp;
};

TEST(EditionFlags, FirstEditionNameFoundSetsItsFlag) {
    const EditionCase cases[] = {
        {"Windows 10 Pro", true, false, false, false, false},
        {" Windows 8.1 ", false, false, true, false, false},
        {"Windows 7 Service Pack 1", false, false, false, true, false},
        {"Windows Vista", false, true, false, false, false},
        {"Windows XP", false, false, false, false, true},
        {"Windows Server 2016", false, false, false, false, false},
        {"Debian GNU/Linux 12 (bookworm)", false, false, false, false, false},
    };
    for (const EditionCase& c : cases) {
        ShellState shell;
        // Set beforehand so the case without the XP name proves the call clears it rather than
        // leaving it as found.
        shell.XPWindows = true;
        SetEditionFlags(shell, QString::fromLatin1(c.text));
        EXPECT_EQ(shell.FlatWindows, c.flat) << c.text;
        EXPECT_EQ(shell.VistaWindows, c.vista) << c.text;
        EXPECT_EQ(shell.W8Windows, c.w8) << c.text;
        EXPECT_EQ(shell.W7Windows, c.w7) << c.text;
        EXPECT_EQ(shell.XPWindows, c.xp) << c.text;
    }
}

// The clock starts 30 seconds before midnight; advancing a minute crosses into the next day, so
// the check shows StartUpDate is taken once during StartUp and not read from the clock again
// later.
TEST_F(StartUpTest, TakesTheDayOfTheStartFromTheClock) {
    platform::FakeClock clock;
    clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30)));
    s->services.clock = &clock;
    StartUp(*s, host);
    clock.advanceMs(60 * 1000);  // past midnight: the certificate still shows the day the program started
    EXPECT_EQ(s->shell.StartUpDate, QDate(2024, 3, 5));
}

}  // namespace
}  // namespace orv::shell
