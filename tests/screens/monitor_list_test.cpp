/*
 * Checks the monitor list built from fake platform monitors. Entry 0 is a virtual screen spanning
 * all monitors, and entries 1 and up are the monitors in the order passed; MonitorRect,
 * MonitorOfRect, MonitorAtPoint and MoveRectToMonitor answer over those entries. The CMonitor
 * tests cover pixel and twip readings and device fields read by handle. The probe tests turn
 * monitors 1 and 2 into an order ("1-2" or "2-1") and the primary's number. CheckMonitorSetup
 * compares that probe with an arrangement from a store at start-up or before a grading run, and
 * MemoryStore lets each case set whether a stored file exists, is damaged or holds a given
 * arrangement.
 */
#include "shell/screens/monitor_list.h"

#include <gtest/gtest.h>

#include "shell/screens/monitor_arrangement.h"

namespace orv::shell::screens {
namespace {

using platform::FakeScreenProvider;
using platform::MonitorInfo;

MonitorInfo Mon(int left, int top, int width, int height, bool primary) {
    return FakeScreenProvider::Monitor(left, top, width, height, primary);
}

// With one monitor, the virtual entry 0 and monitor 1 share a rectangle. The virtual entry is not
// primary and its work rect is its full rect. A rectangle off every monitor still maps to monitor
// 1.
TEST(MonitorList, OneMonitorGivesTheVirtualScreenAndMonitorOneWithTheSameRectangle) {
    const MonitorList list({Mon(0, 0, 1920, 1080, true)});
    EXPECT_EQ(list.MonitorCount(), 1);
    EXPECT_EQ(list.MonitorRect(0), (WinRect{0, 0, 1920, 1080}));
    EXPECT_EQ(list.MonitorRect(1), (WinRect{0, 0, 1920, 1080}));
    EXPECT_EQ(list.entry(0)->Device(), "Virtual");
    EXPECT_FALSE(list.entry(0)->Primary());
    EXPECT_EQ(list.entry(0)->workRect(), list.entry(0)->rect());
    EXPECT_EQ(list.MonitorOfRect(WinRect{5000, 5000, 5100, 5100}), 1);
}

// WinRect holds left, top, right, bottom, so a 1280-wide monitor at -1280 is {-1280, 0, 0, 1024}.
// The virtual screen takes left -1280 from it, and right 1920 and bottom 1080 from the primary.
// Indexes past the last monitor or below 0 give an empty rectangle.
TEST(MonitorList, SecondMonitorLeftOfThePrimaryWidensTheVirtualScreenToNegativeCoordinates) {
    const MonitorList list({Mon(0, 0, 1920, 1080, true), Mon(-1280, 0, 1280, 1024, false)});
    EXPECT_EQ(list.MonitorRect(0), (WinRect{-1280, 0, 1920, 1080}));
    EXPECT_EQ(list.MonitorRect(2), (WinRect{-1280, 0, 0, 1024}));
    EXPECT_EQ(list.MonitorRect(3), (WinRect{}));
    EXPECT_EQ(list.MonitorRect(-1), (WinRect{}));
}

// {1700..2000} has 220 px on 1 against 80 on 2. {2000, 1050..1150} overlaps neither monitor: it is
// 26 px below monitor 2 but 80 px right of monitor 1, so 2 is nearest.
TEST(MonitorList, WindowCountsOnTheMonitorHoldingMostOfItElseTheNearest) {
    const MonitorList list({Mon(0, 0, 1920, 1080, true), Mon(1920, 0, 1280, 1024, false)});
    struct Case {
        WinRect window;
        int32_t monitor;
    };
    const Case cases[] = {
        {{100, 100, 500, 500}, 1},     {{1800, 100, 2100, 500}, 2},  // 120 px on 1, 180 px on 2
        {{1700, 100, 2000, 500}, 1},   {{4000, 100, 4100, 200}, 2},  // right of both: nearest
        {{-500, -500, -400, -400}, 1}, {{2000, 1050, 2100, 1150}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.MonitorOfRect(c.window), c.monitor) << RectToText(c.window).toStdString();
    // Right edges are exclusive: x 1919 is monitor 1's last column and 1920 is monitor 2's first.
    EXPECT_EQ(list.MonitorAtPoint(1919, 0), 1);
    EXPECT_EQ(list.MonitorAtPoint(1920, 0), 2);
}

// The offset from the source monitor's corner is kept: 100 from 0 becomes 1920 + 100 = 2020. The
// third check shows an out-of-range monitor number lands on monitor 1.
TEST(MonitorList, MoveToMonitorKeepsSizeAndOffsetFromTheMonitorCorner) {
    const MonitorList list({Mon(0, 0, 1920, 1080, true), Mon(1920, 0, 1280, 1024, false)});
    EXPECT_EQ(list.MoveRectToMonitor(WinRect{100, 50, 500, 350}, 2), (WinRect{2020, 50, 2420, 350}));
    EXPECT_EQ(list.MoveRectToMonitor(WinRect{2020, 50, 2420, 350}, 1), (WinRect{100, 50, 500, 350}));
    EXPECT_EQ(list.MoveRectToMonitor(WinRect{2020, 50, 2420, 350}, 7), (WinRect{100, 50, 500, 350}));
}

TEST(MonitorList, RectToTextHasNoBlanks) {
    EXPECT_EQ(RectToText(WinRect{0, 0, 1920, 1080}), "(0,0)-(1920,1080)");
    EXPECT_EQ(RectToText(WinRect{-1280, 0, 0, 1024}), "(-1280,0)-(0,1024)");
}

// Entry 1's work bottom, 1040, is above its bottom, 1080, so its work area is diminished, while
// entry 2's is not. The flag is set on a copy: with it, measures come back times 15, so 1920
// becomes 28800 and the work height 1040 becomes 15600.
TEST(CMonitor, TwipsAndDiminishedWorkArea) {
    MonitorInfo withBar = Mon(0, 0, 1920, 1080, true);
    withBar.workBottom = 1040;
    const MonitorList list({withBar, Mon(1920, 0, 1920, 1080, false)});
    CMonitor c = *list.entry(1);
    EXPECT_TRUE(c.DiminishedWorkarea());
    EXPECT_EQ(c.Width(), 1920);
    c.PixelsToTwips = true;
    EXPECT_EQ(c.Width(), 28800);
    EXPECT_EQ(c.WorkHeight(), 1040 * 15);
    EXPECT_FALSE(list.entry(2)->DiminishedWorkarea());
}

// A monitor entry reads its monitor by handle, with what the platform tells of it; the virtual screen is no display
// device; a handle the desk does not know leaves nothing.
TEST(CMonitor, EntriesReadTheirMonitorByHandle) {
    // A monitor with its own handle, output name, description and serial: DeviceString reads the
    // description, DeviceID the serial, and DeviceKey stays empty.
    MonitorInfo named = FakeScreenProvider::Monitor(0, 0, 1920, 1080, true, QStringLiteral("HDMI-1"));
    named.handle = 77;
    named.description = QStringLiteral("Dell U2412M");
    named.serialNumber = QStringLiteral("YMYH13AR0W5L");
    const MonitorList list({named, Mon(1920, 0, 1280, 1024, false)});

    const CMonitor& monitor = *list.entry(1);
    EXPECT_EQ(monitor.handle(), 77);
    EXPECT_EQ(monitor.Index(), 1);
    EXPECT_EQ(monitor.Device(), "HDMI-1");
    EXPECT_EQ(monitor.DeviceString(), "Dell U2412M");
    EXPECT_EQ(monitor.DeviceID(), "YMYH13AR0W5L");
    EXPECT_EQ(monitor.DeviceKey(), "");
    EXPECT_TRUE(monitor.Primary());
    EXPECT_TRUE(monitor.AttachedToDesktop());
    EXPECT_TRUE(monitor.Visible());
    EXPECT_FALSE(monitor.Removable());
    EXPECT_FALSE(monitor.VgaCompatible());
    EXPECT_TRUE(monitor.MultiMonitorSupport());
    // A monitor that tells nothing of itself, without a handle of its own: its place in the list.
    EXPECT_EQ(list.entry(2)->handle(), 2);
    EXPECT_EQ(list.entry(2)->DeviceString(), "");
    EXPECT_FALSE(list.entry(2)->Primary());

    // The virtual entry has handle 0 and spans both monitors to right 3200. It is visible but
    // neither primary nor attached to the desktop.
    const CMonitor& virtualScreen = *list.entry(0);
    EXPECT_EQ(virtualScreen.handle(), 0);
    EXPECT_EQ(virtualScreen.Device(), "Virtual");
    EXPECT_EQ(virtualScreen.rect(), (WinRect{0, 0, 3200, 1080}));
    EXPECT_EQ(virtualScreen.workRect(), virtualScreen.rect());
    EXPECT_FALSE(virtualScreen.Primary());
    EXPECT_FALSE(virtualScreen.AttachedToDesktop());
    EXPECT_TRUE(virtualScreen.Visible());

    // Setting the handle reads again: another monitor, or nothing for a handle the desk does not know.
    CMonitor c = virtualScreen;
    // Setting a handle rereads from the list: handle 2 gives monitor 2's rectangle, and an unknown
    // handle empties the rects and device and clears the flags.
    c.setHandle(2);
    EXPECT_EQ(c.rect(), (WinRect{1920, 0, 3200, 1024}));
    c.setHandle(12345);
    EXPECT_EQ(c.rect(), WinRect{});
    EXPECT_EQ(c.workRect(), WinRect{});
    EXPECT_EQ(c.Device(), "");
    EXPECT_FALSE(c.Primary());
    EXPECT_FALSE(c.AttachedToDesktop());
}

// Without multi-monitor support the desk is one screen at the origin: entry 1 with the primary monitor's size and
// work area, named "\\.\DISPLAY1" and primary; entry 0 the same rectangle as its work area, named "Virtual".
TEST(CMonitor, WithoutMultiMonitorSupportTheSingleScreen) {
    // The provider lists a monitor left of the origin first and the primary second. With support
    // off, only the primary is kept, so a rectangle on the dropped monitor maps to 1.
    MonitorInfo primary = Mon(0, 0, 1600, 900, true);
    primary.workBottom = 860;
    FakeScreenProvider screens({Mon(-1280, 0, 1280, 1024, false), primary});
    screens.setMultiMonitorSupport(false);
    const MonitorList list = MonitorList::From(screens);
    ASSERT_EQ(list.MonitorCount(), 1);
    const CMonitor& single = *list.entry(1);
    EXPECT_FALSE(single.MultiMonitorSupport());
    EXPECT_EQ(single.rect(), (WinRect{0, 0, 1600, 900}));
    EXPECT_EQ(single.workRect(), (WinRect{0, 0, 1600, 860}));
    EXPECT_EQ(single.Device(), "\\\\.\\DISPLAY1");
    // The C++ literal holds two backslashes, a dot and a backslash before the letters: 12
    // characters.
    EXPECT_EQ(single.Device().size(), 12);
    EXPECT_TRUE(single.Primary());
    EXPECT_TRUE(single.AttachedToDesktop());
    EXPECT_TRUE(single.VgaCompatible());
    EXPECT_TRUE(single.Visible());
    EXPECT_FALSE(single.Removable());
    const CMonitor& virtualScreen = *list.entry(0);
    EXPECT_EQ(virtualScreen.rect(), (WinRect{0, 0, 1600, 900}));
    EXPECT_EQ(virtualScreen.workRect(), virtualScreen.rect());
    EXPECT_EQ(virtualScreen.Device(), "Virtual");
    EXPECT_EQ(list.MonitorOfRect(WinRect{-1000, 10, -900, 110}), 1);
}

// The probe: order from the relative position of monitors 1 and 2, primary from the platform.
TEST(ProbeArrangement, TableOfDesks) {
    struct Case {
        const char* desk;
        std::vector<MonitorInfo> monitors;
        const char* order;
        const char* primary;
    };
    // The order is "1-2" when monitor 1 lies left of monitor 2, or above it on a shared left edge,
    // and "2-1" otherwise. The primary is the number of the monitor flagged primary. Equal
    // positions, as when mirrored, and a single monitor both give "1-2".
    const Case cases[] = {
        {"one monitor", {Mon(0, 0, 1920, 1080, true)}, "1-2", "1"},
        {"secondary right, primary first", {Mon(0, 0, 1920, 1080, true), Mon(1920, 0, 1280, 1024, false)}, "1-2", "1"},
        {"secondary right, enumerated first",
         {Mon(1920, 0, 1280, 1024, false), Mon(0, 0, 1920, 1080, true)},
         "2-1",
         "2"},
        {"secondary left as monitor 1", {Mon(-1280, 0, 1280, 1024, false), Mon(0, 0, 1920, 1080, true)}, "1-2", "2"},
        {"secondary left as monitor 2", {Mon(0, 0, 1920, 1080, true), Mon(-1280, 0, 1280, 1024, false)}, "2-1", "1"},
        // X11: the leftmost monitor starts at 0 whichever is primary.
        {"X11, primary on the right", {Mon(0, 0, 1280, 1024, false), Mon(1280, 0, 1920, 1080, true)}, "1-2", "2"},
        {"stacked", {Mon(0, 0, 1920, 1080, true), Mon(0, 1080, 1920, 1080, false)}, "1-2", "1"},
        {"stacked, lower one first", {Mon(0, 1080, 1920, 1080, false), Mon(0, 0, 1920, 1080, true)}, "2-1", "2"},
        {"neither at 0", {Mon(100, 0, 1920, 1080, true), Mon(2020, 0, 1280, 1024, false)}, "1-2", "1"},
        {"mirrored", {Mon(0, 0, 1920, 1080, true), Mon(0, 0, 1920, 1080, false)}, "1-2", "1"},
    };
    for (const auto& c : cases) {
        const auto a = ProbeArrangement(MonitorList(c.monitors));
        ASSERT_TRUE(a.has_value()) << c.desk;
        EXPECT_EQ(a->MonitorOrder, c.order) << c.desk;
        EXPECT_EQ(a->PrimaryMonitor, c.primary) << c.desk;
    }
}

// Where the four left-edge rules name an arrangement on a desk whose primary starts at 0, the probe agrees.
TEST(ProbeArrangement, AgreesWithTheLeftEdgeRulesWhereTheyApply) {
    // Left-edge pairs for monitors 1 and 2. The one at 0 is flagged primary, and a negative left
    // gets width 1280 so it ends at 0.
    const int lefts[][2] = {{0, 1920}, {-1280, 0}, {0, -1280}, {1920, 0}};
    for (const auto& l : lefts) {
        const bool firstPrimary = l[0] == 0;
        const MonitorList list({Mon(l[0], 0, l[0] < 0 ? 1280 : 1920, 1080, firstPrimary),
                                Mon(l[1], 0, l[1] < 0 ? 1280 : 1920, 1080, !firstPrimary)});
        const auto rule = ArrangementByLeftEdges(l[0], l[1]);
        ASSERT_TRUE(rule.has_value());
        EXPECT_EQ(ProbeArrangement(list), rule) << l[0] << " " << l[1];
    }
    // Equal left edges, or neither edge at 0, name nothing. A missing second edge gives "1-2" with
    // primary 1.
    EXPECT_FALSE(ArrangementByLeftEdges(0, 0).has_value());
    EXPECT_FALSE(ArrangementByLeftEdges(100, 2000).has_value());
    EXPECT_EQ(ArrangementByLeftEdges(0, std::nullopt), (MonitorArrangement{"1-2", "1"}));
}

// An empty monitor list must leave an earlier order and primary as they were.
TEST(ProbeArrangement, NoMonitorsLeavesTheArrangementAlone) {
    ScreensState s;
    s.MonitorOrder = "2-1";
    s.PrimaryMonitor = "2";
    ProbeMonitorArrangement(s, MonitorList(std::vector<platform::MonitorInfo>{}));
    EXPECT_EQ(s.MonitorOrder, "2-1");
    EXPECT_EQ(s.PrimaryMonitor, "2");
}

// Keeps one arrangement in memory. exists reports present; read counts each call and returns
// nothing while damaged; write always succeeds and marks the file present.
class MemoryStore : public MonitorSetupStore {
public:
    bool exists() const override { return present; }
    std::optional<MonitorArrangement> read() override {
        ++reads;
        if (damaged) return std::nullopt;
        return stored;
    }
    bool write(const MonitorArrangement& a) override {
        stored = a;
        present = true;
        return true;
    }
    bool present = false;
    bool damaged = false;
    int reads = 0;
    MonitorArrangement stored;
};

// S is start-up and G the check before a grading run. One monitor gives OneMonitor whatever is
// stored. No file gives NoFile at start-up but Changed before a run. An empty stored primary does
// not equal the probed "1", so it reads as Changed. Stacked monitors probe as "1-2", primary 1,
// and so match that stored pair.
TEST(CheckMonitorSetup, OutcomesAtStartUpAndBeforeARun) {
    const MonitorList two({Mon(0, 0, 1920, 1080, true), Mon(1920, 0, 1280, 1024, false)});
    const MonitorList one({Mon(0, 0, 1920, 1080, true)});
    const MonitorList stacked({Mon(0, 0, 1920, 1080, true), Mon(0, 1080, 1920, 1080, false)});
    struct Case {
        const char* what;
        const MonitorList* list;
        bool present;
        bool damaged;
        MonitorArrangement stored;
        SetupCheckMoment moment;
        MonitorSetupStatus status;
    };
    const auto S = SetupCheckMoment::StartUp;
    const auto G = SetupCheckMoment::GradingRun;
    const Case cases[] = {
        {"one monitor", &one, true, false, {"2-1", "2"}, S, MonitorSetupStatus::OneMonitor},
        {"one monitor, run", &one, false, false, {}, G, MonitorSetupStatus::OneMonitor},
        {"no file", &two, false, false, {}, S, MonitorSetupStatus::NoFile},
        {"no file, run", &two, false, false, {}, G, MonitorSetupStatus::Changed},
        {"same", &two, true, false, {"1-2", "1"}, S, MonitorSetupStatus::Matches},
        {"same, run", &two, true, false, {"1-2", "1"}, G, MonitorSetupStatus::Matches},
        {"changed", &two, true, false, {"2-1", "2"}, S, MonitorSetupStatus::Changed},
        {"changed, run", &two, true, false, {"2-1", "2"}, G, MonitorSetupStatus::Changed},
        {"primary field missing", &two, true, false, {"1-2", ""}, S, MonitorSetupStatus::Changed},
        {"damaged", &two, true, true, {}, S, MonitorSetupStatus::Damaged},
        {"damaged, run", &two, true, true, {}, G, MonitorSetupStatus::Damaged},
        {"stacked, stored as probed", &stacked, true, false, {"1-2", "1"}, G, MonitorSetupStatus::Matches},
    };
    for (const auto& c : cases) {
        ScreensState s;
        // Probing first fills s with the current arrangement, as at start-up.
        ProbeMonitorArrangement(s, *c.list);  // as start-up left it
        MemoryStore store;
        store.present = c.present;
        store.damaged = c.damaged;
        store.stored = c.stored;
        EXPECT_EQ(CheckMonitorSetup(s, *c.list, store, c.moment), c.status) << c.what;
        // On a match the state must hold the stored pair, which in these rows equals the probe.
        if (c.status == MonitorSetupStatus::Matches) {
            EXPECT_EQ(s.MonitorOrder, c.stored.MonitorOrder) << c.what;
            EXPECT_EQ(s.PrimaryMonitor, c.stored.PrimaryMonitor) << c.what;
        }
    }
}

// A stacked desk used to name no arrangement, so what was stored never matched and every run locked the program.
TEST(CheckMonitorSetup, StackedDeskStoredOnceMatchesEveryLaterRun) {
    const MonitorList stacked({Mon(0, 0, 1920, 1080, true), Mon(0, 1080, 1920, 1080, false)});
    ScreensState s;
    MemoryStore store;
    // Even with no file, the check leaves the probed pair in s, and that pair is then written as
    // the stored value.
    EXPECT_EQ(CheckMonitorSetup(s, stacked, store, SetupCheckMoment::StartUp), MonitorSetupStatus::NoFile);
    store.write(MonitorArrangement{s.MonitorOrder, s.PrimaryMonitor});
    // Three later runs in a row all match the one stored pair.
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(CheckMonitorSetup(s, stacked, store, SetupCheckMoment::GradingRun), MonitorSetupStatus::Matches);
    }
}

}  // namespace
}  // namespace orv::shell::screens
