/*
 * Tests screen-window placement against a fake desk at 15 twips per pixel: window rectangles,
 * followers that snap dragged windows back on screen, tool-box docking, monitor switching, sizing
 * of the picture windows, the zoom pop-up and the monitor set-up checks. Each test picks its
 * monitors first (useTwoMonitors replaces the fixture's single monitor) and only then creates
 * windows and calls the code under test. The lock hooks only count or record their calls, so a
 * test can see which locks and dialogs a check asked for. The last test instead lets the real
 * display-settings dialog open and presses its OK button from a timer.
 */
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include "screens_fixture.h"
#include "shell/data_files.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/screens/ui/window_follower.h"

namespace orv::shell::screens::ui {
namespace {

using platform::FakeScreenProvider;

// Adds lock hooks that record instead of acting, plus a helper that writes a stored monitor set-up
// line.
class ScreenWindowsTest : public testing::ScreensFixture {
protected:
    ScreenWindowsTest() {
        locks.lockMainWindow = [this] { ++locked; };
        locks.disableMenusExceptHelp = [this] { ++menusDisabled; };
        locks.disableDisplaySettings = [this] { ++displaySettingsDisabled; };
        // Keeps one entry per opening, holding the hideOk argument: false means the dialog shows
        // its OK button, true means it does not.
        locks.openDisplaySettings = [this](bool hideOk) { opened.push_back(hideOk); };
    }
    // Ticks until the follower has had the chance to snap: one to start tracking, one to see the move, one to
    // see it stopped.
    static void dragAndStop(WindowFollower* f, QWidget* w, QPoint to) {
        f->tick();
        w->move(to);
        f->tick();
        f->tick();
    }
    // Encodes the single line with the session's codec into the set-up data file, the same file
    // the start-up and pre-run checks read.
    void store(const QString& line) { ASSERT_TRUE(EncodeDataLines(*session, {line}, QStringLiteral("RaVez.dat"))); }

    MainWindowLocks locks;
    int locked = 0;
    int menusDisabled = 0;
    int displaySettingsDisabled = 0;
    std::vector<bool> opened;
};

// Right is exclusive: QRect::right() is inclusive, so a window at x 100 that is 300 wide has
// right() 399 and Right 400.
TEST_F(ScreenWindowsTest, WindowRectIsTheOuterRectangleWithExclusiveEdges) {
    auto w = window(100, 50, 300, 200);
    const WinRect r = WindowRect(w.get());
    EXPECT_EQ(r.Left, w->frameGeometry().x());
    EXPECT_EQ(r.width(), w->frameGeometry().width());
    EXPECT_EQ(r.Right, w->frameGeometry().right() + 1);
    // Round trip: moving to a rectangle and reading it back gives the same four edges.
    MoveWindowToRect(w.get(), WinRect{10, 20, 410, 320});
    EXPECT_EQ(WindowRect(w.get()), (WinRect{10, 20, 410, 320}));
}

// Main window 385 px wide dropped at x 1715, so its right edge is at 2100 on a 1920 px monitor; it
// snaps back to 26 px inside that edge, at right edge 1894, and keeps its y.
TEST_F(ScreenWindowsTest, MainWindowDroppedOffTheRightEdgeEndsOnScreenAtTheSnapDistance) {
    auto main = window(400, 100);
    WindowFollower* f = MainWindowFollower(*session, main.get(), nullptr);
    dragAndStop(f, main.get(), QPoint(2100 - 385, 100));
    EXPECT_EQ(WindowRect(main.get()).Right, 1920 - 26);
    EXPECT_EQ(main->frameGeometry().y(), 100);
    // Nothing more happens once it rests.
    f->tick();
    f->tick();
    EXPECT_EQ(WindowRect(main.get()).Right, 1920 - 26);
}

// Dropped past both the top and left edges, it is pulled in on both axes to the 26 px margin.
TEST_F(ScreenWindowsTest, MainWindowDroppedAboveAndLeftEndsAt26_26) {
    auto main = window(400, 100);
    WindowFollower* f = MainWindowFollower(*session, main.get(), nullptr);
    dragAndStop(f, main.get(), QPoint(-120, -80));
    EXPECT_EQ(main->frameGeometry().topLeft(), QPoint(26, 26));
}

// From y 100 to 900 the 667 px window ends at 1567, below the 1080 px screen, yet the follower
// leaves it where it was put.
TEST_F(ScreenWindowsTest, WindowMovedOnlyUpOrDownIsNeverSnapped) {
    auto w = window(400, 100);
    WindowFollower* f = WindowFollower::Ensure(w.get(), *session, "Markup", &ScreensState::MarkUpWindowMonitor);
    dragAndStop(f, w.get(), QPoint(400, 900));
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(400, 900));
}

// After a snap the markup and source-picture windows write the window position file with the main window's place
// as start-up read it; the main window's own follower does not, and a window moved only up or down is not snapped.
TEST_F(ScreenWindowsTest, MarkupAndSourceFollowersWriteTheWindowPositionAfterASnap) {
    // The window position file; each case deletes it first so its presence shows that a write
    // happened.
    const QString file = session->paths.file(QStringLiteral("QelWPos.txt"));
    session->shell.MainWindowPosition = {1500, 750};
    const auto written = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct Case {
        const char* snapName;
        int32_t ScreensState::*monitor;
    };
    for (const Case& c :
         {Case{"Markup", &ScreensState::MarkUpWindowMonitor}, Case{"Features", &ScreensState::FeaturesWindowMonitor}}) {
        SCOPED_TRACE(c.snapName);
        QFile::remove(file);
        auto w = window(400, 100);
        WindowFollower* f = WindowFollower::Ensure(w.get(), *session, QString::fromLatin1(c.snapName), c.monitor);
        // A vertical-only move is not snapped, so nothing is written yet.
        dragAndStop(f, w.get(), QPoint(400, 900));
        EXPECT_FALSE(QFile::exists(file));
        // Moving to x 2000 starts the window off the right edge, so it snaps, and the file gets
        // the stored main-window place, one value per CRLF line.
        dragAndStop(f, w.get(), QPoint(2000, 100));
        EXPECT_EQ(written(), QByteArray("1500\r\n750\r\n"));
        EXPECT_TRUE(f->isActive());
    }
    QFile::remove(file);
    auto main = window(400, 100);
    // The same snapping drag on the main window's follower leaves the file absent.
    dragAndStop(MainWindowFollower(*session, main.get(), nullptr), main.get(), QPoint(2000, 100));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ScreenWindowsTest, FollowerRunsEvery500msAndNeverTouchesErrorFlag) {
    auto w = window(400, 100);
    WindowFollower* f = WindowFollower::Ensure(w.get(), *session, "Markup", &ScreensState::MarkUpWindowMonitor);
    EXPECT_TRUE(f->isActive());
    // Ensure hands back the follower already attached to a widget, so a second call gives the same
    // object.
    EXPECT_EQ(f->timer()->interval(), 500);
    EXPECT_EQ(WindowFollower::Ensure(w.get(), *session, "Markup", &ScreensState::MarkUpWindowMonitor), f);

    // An exception in the after-snap hook must neither stop the follower nor set the session's
    // ErrorFlag, and the monitor number is still recorded.
    f->afterSnap = [] { throw std::runtime_error("window gone"); };
    session->status.ErrorFlag = 0;
    dragAndStop(f, w.get(), QPoint(2000, 100));
    EXPECT_EQ(session->status.ErrorFlag, 0);
    EXPECT_TRUE(f->isActive());
    EXPECT_EQ(session->screens.MarkUpWindowMonitor, 1);
}

TEST_F(ScreenWindowsTest, ToolBoxFollowsTheMainWindowUnlessPinned) {
    auto main = window(600, 100);
    // 97 px is 1455 twips, the width used in the docking sums below.
    auto toolBox = window(0, 0, 97, 400);  // 1455 twips wide
    WindowFollower* f = MainWindowFollower(*session, main.get(), [&] { return toolBox.get(); });
    dragAndStop(f, main.get(), QPoint(2100 - 385, 100));
    // Room on the left of the main window: the tool box docks there, 10 twips away.
    const int mainLeftTwips = main->frameGeometry().x() * 15;
    // After the snap the main window's left edge is 1894 - 385 = 1509 px, or 22635 twips; the tool
    // box goes 1455 + 10 twips further left, at 21170 twips, which rounds to x 1411 px.
    EXPECT_EQ(toolBox->frameGeometry().x(), qRound((mainLeftTwips - 1455 - 10) / 15.0));
    EXPECT_EQ(toolBox->frameGeometry().y(), 100);
    EXPECT_TRUE(toolBox->isVisible());

    // Once pinned, moving the main window leaves the tool box wherever the user put it.
    session->shell.ToolBoxPinned = true;
    toolBox->move(50, 60);
    dragAndStop(f, main.get(), QPoint(-100, 100));
    EXPECT_EQ(main->frameGeometry().x(), 26);
    EXPECT_EQ(toolBox->frameGeometry().topLeft(), QPoint(50, 60));
}

TEST_F(ScreenWindowsTest, ToolBoxDocksRightOfAMainWindowAt480Twips) {
    // The main window sits at 480 x 360 twips, too near the left edge for 1455 + 10 twips, so the
    // tool box goes to the right instead.
    auto main = window(480 / 15, 360 / 15);
    auto toolBox = window(0, 0, 97, 400);
    RefreshDisplay(*session, main.get());
    DockToolWindow(*session, main.get(), toolBox.get());
    // 480 + 5775 + 10 = 6265 twips, which rounds to x 418 px.
    EXPECT_EQ(toolBox->frameGeometry().x(), qRound((480 + 5775 + 10) / 15.0));
    EXPECT_EQ(toolBox->frameGeometry().y(), 360 / 15);
    // RefreshDisplay records the monitor rectangles in the session.
    EXPECT_EQ(session->screens.Monitor1Rect, (WinRect{0, 0, 1920, 1080}));
}

TEST_F(ScreenWindowsTest, TwoMonitorsStraddlingWindowMovesOntoTheMonitorHoldingMostOfIt) {
    useTwoMonitors();
    session->screens.MonitorOrder = "1-2";
    session->screens.PrimaryMonitor = "1";
    auto main = window(400, 100);
    WindowFollower* f = MainWindowFollower(*session, main.get(), nullptr);
    // From 1700 to 2085, 220 px lie on monitor 1 and 165 on monitor 2, so the window snaps inside
    // monitor 1's right edge.
    dragAndStop(f, main.get(), QPoint(1700, 100));  // 220 px on monitor 1, 165 on monitor 2
    EXPECT_EQ(WindowRect(main.get()).Right, 1920 - 26);
    // From 1800 to 2185 only 120 px stay on monitor 1, so the window goes to monitor 2's left edge
    // plus 26 px.
    dragAndStop(f, main.get(), QPoint(1800, 100));  // most of it on monitor 2
    EXPECT_EQ(main->frameGeometry().x(), 1920 + 26);
}

TEST_F(ScreenWindowsTest, SwitchMainWindowGoesToTheNextMonitorAndBack) {
    useTwoMonitors();
    auto main = window(100, 50);
    session->screens.MainSwitchTag = "1";
    SwitchMainWindowMonitor(*session, main.get());
    // Monitor 2 starts at x 1920, so the window keeps its offset of 100 and lands at 2020; the tag
    // then names the new monitor.
    EXPECT_EQ(main->frameGeometry().topLeft(), QPoint(2020, 50));
    EXPECT_EQ(session->screens.MainSwitchTag, "2");
    SwitchMainWindowMonitor(*session, main.get());
    EXPECT_EQ(main->frameGeometry().topLeft(), QPoint(100, 50));
    EXPECT_EQ(session->screens.MainSwitchTag, "1");
}

// The switch goes on from the monitor in the window's tag, wherever the user has put the window since.
TEST_F(ScreenWindowsTest, SwitchMarkUpWindowGoesOnFromItsTag) {
    useTwoMonitors();
    // The window already sits on monitor 2 while its tag still says 1.
    auto markup = window(2020, 50);
    markup->setProperty(kMarkUpSwitchTag, QStringLiteral("1"));  // loaded on monitor 1, then dragged to 2
    SwitchMarkUpWindowMonitor(*session, markup.get());
    // The switch counts from the tagged monitor 1, so it targets monitor 2 and the position is
    // unchanged.
    EXPECT_EQ(markup->frameGeometry().topLeft(), QPoint(2020, 50));
    EXPECT_EQ(markup->property(kMarkUpSwitchTag).toString(), QStringLiteral("2"));
    SwitchMarkUpWindowMonitor(*session, markup.get());
    EXPECT_EQ(markup->frameGeometry().topLeft(), QPoint(100, 50));
    // A null window is passed as well, and the test expects the call to return without failing.
    SwitchMarkUpWindowMonitor(*session, nullptr);
}

TEST_F(ScreenWindowsTest, MarkUpWindowSizedToItsPictureWithTheScrollHint) {
    struct Case {
        QSize picture;
        QString hint;
        QSize client;
    };
    // The markup client area is at most 1464 x 1010 px: one pixel too wide adds the left/right
    // hint and clips the width; too tall clips the height and adds the up/down hint.
    const Case cases[] = {
        {{1464, 1010}, "", {1464, 1010}},
        {{1465, 1010}, " (Scroll Left/Right)", {1464, 1010}},
        {{300, 2000}, " (Scroll Up/Down)", {300, 1010}},
    };
    for (const auto& c : cases) {
        auto markup = window(5, 5, 100, 100);
        const auto l = JustResize(*session, markup.get(), c.picture, "Ovl Markup  stamp.jpg");
        ASSERT_TRUE(l.has_value());
        EXPECT_EQ(markup->size(), c.client);
        EXPECT_EQ(markup->frameGeometry().topLeft(), QPoint(430, 26));
        EXPECT_EQ(markup->windowTitle(), "Ovl Markup  stamp.jpg" + c.hint);
        EXPECT_EQ(session->screens.ScrollHintActive, !c.hint.isEmpty());
        EXPECT_EQ(session->screens.MarkUpArea, (WorkArea{430, 26, 1464, 1010}));
        ASSERT_NE(WindowFollower::Of(markup.get()), nullptr);
        EXPECT_TRUE(WindowFollower::Of(markup.get())->isActive());
    }
}

// With a failed run the markup area is still worked out, but the window is neither resized nor
// given a follower.
TEST_F(ScreenWindowsTest, JustResizeStopsAfterTheAreaWhenARunHasFailed) {
    auto markup = window(5, 5, 100, 100);
    session->status.ErrorFlag = 1;
    EXPECT_FALSE(JustResize(*session, markup.get(), QSize(500, 400), "Ovl Markup  x").has_value());
    EXPECT_EQ(session->screens.MarkUpArea.width, 1464);
    EXPECT_EQ(markup->frameGeometry().size(), QSize(100, 100));
    EXPECT_EQ(WindowFollower::Of(markup.get()), nullptr);
}

// In covers mode the caption takes the session's current picture name, not the one in the passed
// caption.
TEST_F(ScreenWindowsTest, CoversCaptionComesFromTheCurrentPictureName) {
    auto markup = window(5, 5, 100, 100);
    session->shell.CoversMode = true;
    session->shell.CurrentImageName = "cover2.jpg";
    JustResize(*session, markup.get(), QSize(500, 400), "Ovl Markup  cover1.jpg");
    EXPECT_EQ(markup->windowTitle(), "Ovl Markup  cover2.jpg");
}

TEST_F(ScreenWindowsTest, SourcePictureWindowCaptionIsTheHintAlone) {
    auto features = window(5, 5, 100, 100);
    // 2000 x 2000 exceeds both limits, so the caption is the combined hint alone and the size is
    // clipped on both axes.
    ShowFeaturesWindow(*session, features.get(), QSize(2000, 2000));
    EXPECT_EQ(features->windowTitle(), " (Scroll Up/Down and Left/Right)");
    EXPECT_EQ(session->screens.ScrollHintText, " (Scroll Up/Down and Left/Right)");
    EXPECT_EQ(features->size(), QSize(1464, 1010));
    // A picture that fits clears both the hint text and the active flag.
    ShowFeaturesWindow(*session, features.get(), QSize(200, 100));
    EXPECT_EQ(session->screens.ScrollHintText, "");
    EXPECT_FALSE(session->screens.ScrollHintActive);
}

TEST_F(ScreenWindowsTest, ZoomMenuOpensBesideTheCursor) {
    // 100 x 140 px is 1500 x 2100 twips at 15 twips per pixel.
    auto popUp = window(0, 0, 100, 140);  // 1500 x 2100 twips
    screens.setCursor(QPoint(100, 100));
    PlaceZoomPopUpAtCursor(*session, popUp.get());
    // With room below and to the right, the pop-up opens 20 px right of and below the cursor.
    EXPECT_EQ(popUp->frameGeometry().topLeft(), QPoint(120, 120));
    screens.setCursor(QPoint(1900, 1070));
    PlaceZoomPopUpAtCursor(*session, popUp.get());
    // Near the bottom-right corner it goes to the cursor's other side: x 1900 - 100 - 20 = 1780, y
    // (16050 - 2100 - 100) / 15 = 923.33, rounded to 923.
    EXPECT_EQ(popUp->frameGeometry().topLeft(), QPoint(1900 - 100 - 20, qRound((1070 * 15 - 2100 - 100) / 15.0)));
}

// With one monitor there is no arrangement to check: no prompt, no dialog, and the virtual screen
// equals the only monitor.
TEST_F(ScreenWindowsTest, StartUpWithOneMonitorChecksNothing) {
    auto main = window(32, 24);
    EXPECT_EQ(MonitorSetupAtStartUp(*session, main.get(), locks), MonitorSetupStatus::OneMonitor);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(prompter.empty());
    EXPECT_EQ(session->screens.VirtualScreenRect, (WinRect{0, 0, 1920, 1080}));
}

// With two monitors and no stored set-up, the settings dialog opens with its OK button, the
// restart flag is cleared and nothing is locked.
TEST_F(ScreenWindowsTest, FirstStartWithTwoMonitorsOpensDisplaySettingsWithItsOkButton) {
    useTwoMonitors();
    auto main = window(32, 24);
    session->shell.RestartRequired = true;
    EXPECT_EQ(MonitorSetupAtStartUp(*session, main.get(), locks), MonitorSetupStatus::NoFile);
    EXPECT_EQ(opened, std::vector<bool>{false});
    EXPECT_FALSE(session->shell.RestartRequired);
    EXPECT_EQ(session->screens.MainSwitchTag, "1");
    // Edges are exclusive: 1920 + 1280 = 3200 and 0 + 1024 = 1024.
    EXPECT_EQ(session->screens.Monitor2Rect, (WinRect{1920, 0, 3200, 1024}));
    EXPECT_EQ(locked, 0);
}

// The stored line gives order 2-1 while this desk probes 1-2, so the arrangement counts as
// changed.
TEST_F(ScreenWindowsTest, ChangedArrangementAtStartUpWarnsLocksAndDropsTheWindowPosition) {
    useTwoMonitors();
    store("2-1^2~Now is the time");
    {
        QFile f(session->paths.file("QelWPos.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto main = window(32, 24);
    EXPECT_EQ(MonitorSetupAtStartUp(*session, main.get(), locks), MonitorSetupStatus::Changed);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "Display Settings Have Changed");
    EXPECT_EQ(prompter.last().icon, platform::PromptIcon::Information);
    EXPECT_EQ(prompter.last().lines, (QStringList{"Orvalis has detected that the Display Settings have Changed.",
                                                  "Please verify your settings and then restart Orvalis"}));
    // A changed arrangement deletes the window position file that was created just above.
    EXPECT_FALSE(QFile::exists(session->paths.file("QelWPos.txt")));
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(menusDisabled, 1);
    // Here the dialog opens with its OK button hidden, after the main window and the menus are
    // locked.
    EXPECT_EQ(opened, std::vector<bool>{true});
}

TEST_F(ScreenWindowsTest, MatchingArrangementStartsQuietly) {
    useTwoMonitors();
    // The stored line gives order 1-2 and primary 1, which this desk also probes.
    store("1-2^1~Now is the time");
    auto main = window(32, 24);
    EXPECT_EQ(MonitorSetupAtStartUp(*session, main.get(), locks), MonitorSetupStatus::Matches);
    EXPECT_TRUE(prompter.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(MonitorSetupBeforeRun(*session, locks));
}

// The monitor set-up is the user's own file: a damaged one is said once and asked for again, with the OK button as
// on a first start, at start-up and before a run; nothing is locked and no internal error is claimed.
TEST_F(ScreenWindowsTest, DamagedSetupFileAsksForTheSettingsAgain) {
    // Covers a damaged file at both checks: the same prompt and the same OK-button dialog each
    // time, and no lock or error flag.
    useTwoMonitors();
    auto damage = [this] {
        QFile f(session->paths.file("RaVez.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a stored file");
    };
    damage();
    auto main = window(32, 24);
    EXPECT_EQ(MonitorSetupAtStartUp(*session, main.get(), locks), MonitorSetupStatus::Damaged);
    EXPECT_EQ(prompter.titles(), QStringList{kDamagedSetupTitle});
    EXPECT_EQ(prompter.last().lines, DamagedSetupLines());
    EXPECT_EQ(opened, std::vector<bool>{false});
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(displaySettingsDisabled, 0);
    EXPECT_EQ(session->status.ErrorFlag, 0);

    prompter.clear();
    EXPECT_TRUE(MonitorSetupBeforeRun(*session, locks));
    EXPECT_EQ(prompter.titles(), QStringList{kDamagedSetupTitle});
    EXPECT_EQ(opened, (std::vector<bool>{false, false}));
    EXPECT_EQ(locked, 0);
}

// The checked arrangement is set in the session, so the pre-run check passes before the desk
// changes.
TEST_F(ScreenWindowsTest, GradingRunStopsWhenTheMonitorsChanged) {
    useTwoMonitors();
    store("1-2^1~Now is the time");
    session->screens.MonitorOrder = "1-2";
    session->screens.PrimaryMonitor = "1";
    EXPECT_TRUE(MonitorSetupBeforeRun(*session, locks));
    // The second monitor now lies to the left, so the probe no longer matches and the run is
    // stopped with a lock.
    screens.setMonitors({FakeScreenProvider::Monitor(0, 0, 1920, 1080, true),
                         FakeScreenProvider::Monitor(-1280, 0, 1280, 1024, false)});
    EXPECT_FALSE(MonitorSetupBeforeRun(*session, locks));
    EXPECT_EQ(prompter.last().title, "Display Settings Have Changed");
    EXPECT_EQ(opened, std::vector<bool>{true});
    EXPECT_EQ(locked, 1);
}

}  // namespace
}  // namespace orv::shell::screens::ui

namespace orv::shell::screens::ui {
namespace {

// The whole first start on two monitors with the real dialog: it opens modal, and OK stores what it shows.
TEST_F(ScreenWindowsTest, FirstStartStoresTheArrangementConfirmedWithOk) {
    useTwoMonitors();
    auto main = window(32, 24);
    // The copied hooks keep the counters, but with no recorder for the settings hook the real
    // dialog opens instead.
    MainWindowLocks real = locks;
    real.openDisplaySettings = nullptr;
    int attempts = 0;
    QTimer pressOk;
    pressOk.setInterval(10);
    // Polls every 10 ms for up to 200 tries for a modal window; if none turns up, the timer stops
    // and the test goes on.
    QObject::connect(&pressOk, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && ++attempts < 200) return;
        pressOk.stop();
        if (modal == nullptr) return;
        EXPECT_EQ(modal->objectName(), "DisplaySettings");
        // Pressing OK should store the arrangement the dialog shows; without such a button,
        // rejecting still ends the modal loop.
        if (auto* ok = modal->findChild<QPushButton*>("cmdOk")) {
            ok->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();  // the scripted prompter lets it close
        }
    });
    pressOk.start();
    EXPECT_EQ(MonitorSetupAtStartUp(*session, main.get(), real), MonitorSetupStatus::NoFile);
    pressOk.stop();
    // The set-up file must now decode, and its first line must start with the order and primary
    // found on this desk.
    const auto plain = DecodeDataFile(*session, "RaVez.dat");
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(SplitDataLines(*plain).value(0).startsWith("1-2^1~Now is the time"));
    // No prompt may have been raised along the way; on failure the last prompt's text is printed.
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    EXPECT_EQ(locked, 0);
}

}  // namespace
}  // namespace orv::shell::screens::ui
