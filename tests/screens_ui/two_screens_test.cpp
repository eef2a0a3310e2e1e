// Real two-monitor runs: the offscreen platform presents the screens of a config file, which it reads only when
// the application starts, so each desk runs in a child process of this executable.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QWidget>

#include "platform/screens.h"
#include "shell/screens/monitor_arrangement.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/screens/ui/window_follower.h"
#include "support/screens_child.h"
#include "support/session_fixture.h"

namespace orv::shell::screens::ui {
namespace {

const char* kChildVariable = "ORV_SCREENS_CHILD_EXPECT";

using orv::testing::ChildScreen;

// Runs the child tests on the given screens; the child checks the probe against `expect` ("order primary").
void RunChild(const std::vector<ChildScreen>& desk, const QString& expect, const QString& filter) {
    QProcessEnvironment extra;
    extra.insert(QLatin1String(kChildVariable), expect);
    orv::testing::RunOnScreens(desk, filter, extra);
}

TEST(TwoScreens, SideBySideProbesOneTwoWithPrimaryOne) {
    RunChild({{"A", 0, 0, 1920, 1080}, {"B", 1920, 0, 1280, 1024}}, "1-2 1", "TwoScreensChild.*");
}

TEST(TwoScreens, SecondScreenOnTheLeftProbesTwoOne) {
    RunChild({{"A", 0, 0, 1920, 1080}, {"B", -1280, 0, 1280, 1024}}, "2-1 1", "TwoScreensChild.Probe");
}

TEST(TwoScreens, StackedScreensGiveAStableArrangement) {
    RunChild({{"A", 0, 0, 1920, 1080}, {"B", 0, 1080, 1920, 1080}}, "1-2 1", "TwoScreensChild.Probe");
}

// The child side: skipped unless a parent started this process on its desk.
class TwoScreensChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "runs only on a desk set up by TwoScreens";
        const QStringList expect = qEnvironmentVariable(kChildVariable).split(QLatin1Char(' '));
        expected = MonitorArrangement{expect.value(0), expect.value(1)};
    }
    MonitorArrangement expected;
};

TEST_F(TwoScreensChild, Probe) {
    const platform::QtScreenProvider screens;
    const MonitorList list = MonitorList::From(screens);
    ASSERT_EQ(list.MonitorCount(), 2);
    EXPECT_DOUBLE_EQ(screens.twipsPerPixelX(), 15.0);
    EXPECT_EQ(ProbeArrangement(list), expected);

    // What is stored once keeps matching: no lock at the next start or run.
    ScreensState state;
    ProbeMonitorArrangement(state, list);
    class Store : public MonitorSetupStore {
    public:
        bool exists() const override { return true; }
        std::optional<MonitorArrangement> read() override { return stored; }
        bool write(const MonitorArrangement& a) override {
            stored = a;
            return true;
        }
        MonitorArrangement stored;
    } store;
    store.write(MonitorArrangement{state.MonitorOrder, state.PrimaryMonitor});
    EXPECT_EQ(CheckMonitorSetup(state, list, store, SetupCheckMoment::StartUp), MonitorSetupStatus::Matches);
    EXPECT_EQ(CheckMonitorSetup(state, list, store, SetupCheckMoment::GradingRun), MonitorSetupStatus::Matches);
}

TEST_F(TwoScreensChild, StraddlingWindowMovesOntoOneMonitor) {
    orv::testing::TempSession session;  // no screen provider: the running application's screens
    session->screens.MonitorOrder = QStringLiteral("1-2");
    session->screens.PrimaryMonitor = QStringLiteral("1");
    QWidget main;
    main.resize(385, 667);
    main.show();
    main.move(400, 100);
    WindowFollower* f = MainWindowFollower(*session, &main, nullptr);
    f->tick();
    main.move(1700, 100);  // most of it on the left-hand screen
    f->tick();
    f->tick();
    EXPECT_EQ(WindowRect(&main).Right, 1920 - 26);
    EXPECT_EQ(session->screens.MainWindowMonitor, 1);

    SwitchMainWindowMonitor(*session, &main);  // tag empty: counts from 0, so to monitor 1
    session->screens.MainSwitchTag = QStringLiteral("1");
    const QPoint before = main.frameGeometry().topLeft();
    SwitchMainWindowMonitor(*session, &main);
    EXPECT_EQ(main.frameGeometry().topLeft(), before + QPoint(1920, 0));
}

}  // namespace
}  // namespace orv::shell::screens::ui
