/*
 * Tests where the main window, 385 by 667 pixels, is placed on one or two monitors.
 * KeepWindowOnScreen and SnapWindowToMonitor pull a window that sticks out back inside a monitor,
 * keeping 26 pixels from the left, right and top edges and 44 from the bottom, except where the
 * monitors' arrangement lets it stay flush. StraddleShift gives a new left edge, in twips, for a
 * window across the border of two monitors. PlaceStoppedWindow runs the snap first and then the
 * shift on the snapped rectangle. FollowerTick watches the left edge tick by tick and asks for a
 * snap once a move stops.
 */
#include "shell/screens/keep_on_screen.h"

#include <gtest/gtest.h>

#include "shell/screens/monitor_list.h"

namespace orv::shell::screens {
namespace {

// Rectangles are left, top, right, bottom: monitor 2, to the right, spans 1920 to 3200 and is 1024
// high.
constexpr WinRect kScreen{0, 0, 1920, 1080};
constexpr WinRect kRight{1920, 0, 3200, 1024};  // second monitor right of the first
constexpr WinRect kLeft{-1280, 0, 0, 1024};     // second monitor left of the first
constexpr int32_t kW = 385;                     // the main window: 5775 by 10005 twips at 15 twips per pixel
constexpr int32_t kH = 667;

// Gives a rectangle of the main window's size with its top-left corner at (x, y).
WinRect Win(int32_t x, int32_t y) {
    return RectAt(x, y, kW, kH);
}

// Sets up one monitor with the window on it; named is the window's own rectangle.
SnapInputs OneMonitor(const WinRect& window) {
    SnapInputs in;
    in.named = window;
    in.monitor1 = kScreen;
    in.windowMonitor = 1;
    in.monitorCount = 1;
    in.monitorOrder = "1-2";
    in.primaryMonitor = "1";
    return in;
}

TEST(KeepWindowOnScreen, OneMonitorTable) {
    struct Case {
        const char* drop;
        WinRect window;
        std::optional<QPoint> to;
    };
    // In the half-off-the-right case, left 1715 gives right 2100, past 1920, so the left becomes
    // 1920 - 26 - 385 = 1509. In the below case, top 600 gives bottom 1267, past 1080, so the top
    // becomes 1080 - 44 - 667 = 369. Each axis is corrected on its own, and the far-away window
    // ends in the bottom-right corner.
    const Case cases[] = {
        {"inside", Win(100, 100), std::nullopt},
        {"half off the right edge", Win(1715, 100), QPoint(1920 - 26 - kW, 100)},
        {"below the bottom", Win(500, 600), QPoint(500, 1080 - 44 - kH)},
        {"past the left edge", Win(-100, 200), QPoint(26, 200)},
        {"above and left", Win(-100, -50), QPoint(26, 26)},
        {"above", Win(500, -50), QPoint(500, 26)},
        {"above, off the right", Win(1700, -50), QPoint(1920 - 26 - kW, 26)},
        {"below, off the left", Win(-50, 600), QPoint(26, 1080 - 44 - kH)},
        {"below, off the right", Win(1700, 600), QPoint(1920 - 26 - kW, 1080 - 44 - kH)},
        {"far away", Win(9000, 9000), QPoint(1920 - 26 - kW, 1080 - 44 - kH)},
    };
    for (const auto& c : cases) {
        const KeepResult r = KeepWindowOnScreen(c.window, kScreen, OneMonitor(c.window));
        // In this table, differs is true exactly when a move is expected.
        EXPECT_EQ(r.differs, c.to.has_value()) << c.drop;
        ASSERT_EQ(r.moveTo.has_value(), c.to.has_value()) << c.drop;
        if (c.to) {
            EXPECT_EQ(*r.moveTo, RectAt(c.to->x(), c.to->y(), kW, kH)) << c.drop;
        }
    }
}

// FitRectOnScreen returns the screen itself for a rectangle larger than it, and the move takes
// that full size with no margins.
TEST(KeepWindowOnScreen, WindowLargerThanTheScreenIsCutToItsSize) {
    const WinRect huge{-10, -10, 3000, 2000};
    EXPECT_EQ(FitRectOnScreen(huge, kScreen), kScreen);
    const KeepResult r = KeepWindowOnScreen(huge, kScreen, OneMonitor(huge));
    ASSERT_TRUE(r.moveTo.has_value());
    EXPECT_EQ(r.moveTo->width(), 1920);
    EXPECT_EQ(r.moveTo->height(), 1080);
}

// Monitor 0 means the window lies on no monitor: it is reported as differing, but no move is
// given.
TEST(KeepWindowOnScreen, WindowOnNoMonitorStaysWhereItIs) {
    SnapInputs in = OneMonitor(Win(1715, 100));
    in.windowMonitor = 0;
    const KeepResult r = KeepWindowOnScreen(Win(1715, 100), kScreen, in);
    EXPECT_TRUE(r.differs);
    EXPECT_FALSE(r.moveTo.has_value());
}

TEST(SnapWindowToMonitor, RightEdgeRowsByArrangement) {
    // Proposed rectangle flush with monitor 1's right edge, the window itself sticking out past it.
    const WinRect p = RectAt(1920 - kW, 100, kW, kH);
    struct Case {
        int32_t count;
        const char* order;
        const char* primary;
        std::optional<QPoint> to;
    };
    // Only order "1-2" with primary 1 leaves the window flush at 1920 - 385 = 1535, with monitor 2
    // continuing past that edge. The other known arrangements pull it 26 in, to 1509, and an empty
    // order or an unknown primary gives no snap.
    const Case cases[] = {
        {1, "", "", QPoint(1920 - kW - 26, 100)},
        {2, "1-2", "1", QPoint(1920 - kW, 100)},
        {2, "1-2", "2", QPoint(1920 - kW - 26, 100)},
        {2, "2-1", "1", QPoint(1920 - kW - 26, 100)},
        {2, "2-1", "2", QPoint(1920 - kW - 26, 100)},
        {2, "", "", std::nullopt},
        {2, "1-2", "x", std::nullopt},
    };
    for (const auto& c : cases) {
        SnapInputs in;
        in.proposed = p;
        in.named = Win(1800, 100);
        in.monitor1 = kScreen;
        in.monitor2 = kRight;
        in.windowMonitor = 1;
        in.monitorCount = c.count;
        in.monitorOrder = c.order;
        in.primaryMonitor = c.primary;
        EXPECT_EQ(SnapWindowToMonitor(in), c.to) << c.count << c.order << c.primary;
    }
}

// The result is built from the proposed rectangle. Below, proposed top 413 becomes 413 - 44 = 369;
// on its left edge, 1920 becomes 1946.
TEST(SnapWindowToMonitor, MonitorTwoTable) {
    struct Case {
        const char* drop;
        WinRect named;
        WinRect proposed;
        std::optional<QPoint> to;
    };
    const Case cases[] = {
        {"off the right", Win(3000, 100), Win(3200 - kW, 100), QPoint(3200 - kW - 26, 100)},
        {"below", Win(2500, 600), Win(2500, 413), QPoint(2500, 413 - 44)},
        {"above", Win(2500, -20), Win(2500, 0), QPoint(2500, 26)},
        {"on its left edge", Win(1920, 100), Win(1920, 100), QPoint(1946, 100)},
        {"above, on its left edge", Win(1920, -5), Win(1920, 0), QPoint(1946, 26)},
        {"below, off the right", Win(3000, 600), Win(3200 - kW, 413), QPoint(3200 - kW - 26, 413 - 44)},
        {"inside", Win(2500, 100), Win(2500, 100), std::nullopt},
    };
    for (const auto& c : cases) {
        SnapInputs in;
        in.proposed = c.proposed;
        in.named = c.named;
        in.monitor1 = kScreen;
        in.monitor2 = kRight;
        in.windowMonitor = 2;
        in.monitorCount = 2;
        EXPECT_EQ(SnapWindowToMonitor(in), c.to) << c.drop;
    }
}

TEST(StraddleShift, Table) {
    struct Case {
        const char* what;
        const char* order;
        const char* primary;
        int32_t k;
        WinRect m1;
        WinRect m2;
        WinRect w;
        std::optional<double> leftPx;  // the new Left in pixels
    };
    // With most of the window on monitor 1 and primary 1, the left becomes 1920 - 26 - 385 = 1509;
    // with primary 2, the right edge meets the border at left 1535; with most on monitor 2, the
    // left goes 26 past the border, to 1946. On a "2-1" desk with most on 2, the right edge lands
    // on 0, so the left is -385. When monitor 2 stops at -100, leaving a gap, the window goes 26
    // into monitor 1 instead.
    const Case cases[] = {
        {"1-2, most on 1, primary 1", "1-2", "1", 1, kScreen, kRight, Win(1700, 100), 1920 - 26 - kW},
        {"1-2, most on 1, primary 2", "1-2", "2", 1, kScreen, kRight, Win(1700, 100), 1920 - kW},
        {"1-2, most on 1, no primary", "1-2", "", 1, kScreen, kRight, Win(1700, 100), std::nullopt},
        {"1-2, most on 2", "1-2", "1", 2, kScreen, kRight, Win(1800, 100), 1920 + 26},
        {"1-2, wholly on 1", "1-2", "1", 1, kScreen, kRight, Win(1000, 100), std::nullopt},
        {"2-1, most on 1", "2-1", "1", 1, kScreen, kLeft, Win(-100, 100), 26},
        {"2-1, most on 2", "2-1", "1", 2, kScreen, kLeft, Win(-300, 100), -kW},
        {"2-1, most on 2, gap", "2-1", "1", 2, kScreen, WinRect{-1280, 0, -100, 1024}, RectAt(-445, 100, kW, kH), 26},
        {"unknown order", "", "1", 1, kScreen, kRight, Win(1700, 100), std::nullopt},
    };
    for (const auto& c : cases) {
        // Left is passed in twips at 15 per pixel, and the result is compared in twips too.
        const auto left = StraddleShift(c.order, c.primary, c.k, c.w, c.m1, c.m2, c.w.Left * 15.0, 15.0);
        ASSERT_EQ(left.has_value(), c.leftPx.has_value()) << c.what;
        if (left) {
            EXPECT_DOUBLE_EQ(*left, *c.leftPx * 15.0) << c.what;
        }
    }
}

// The shift measures the rectangle the snap left: a window snapped 26 px left on a "1-2" desk with primary 2 ends
// exactly on the border, not 26 px short of it.
TEST(PlaceStoppedWindow, StraddleShiftUsesTheRectangleAfterTheSnap) {
    const WinRect dropped = Win(1700, 600);  // across the border and below monitor 1's bottom
    SnapInputs in;
    in.named = dropped;
    in.monitor1 = kScreen;
    in.monitor2 = kRight;
    in.windowMonitor = 1;
    in.monitorCount = 2;
    in.monitorOrder = "1-2";
    in.primaryMonitor = "2";
    // The snap gives left 1700 - 26 = 1674 and top 1080 - 667 - 44 = 369. The shift then measures
    // that rectangle and gives a left of 1535, so that 1535 + 385 = 1920.
    const StoppedPlacement p = PlaceStoppedWindow(dropped, WinRect{0, 0, 3200, 1080}, in, 1, 15.0);
    ASSERT_TRUE(p.keep.moveTo.has_value());
    EXPECT_EQ(p.afterSnap, Win(1700 - 26, 1080 - kH - 44));
    ASSERT_TRUE(p.shiftedLeft.has_value());
    EXPECT_DOUBLE_EQ(*p.shiftedLeft / 15.0 + kW, 1920.0);
}

TEST(PlaceStoppedWindow, OneMonitorHasNoShift) {
    // With one monitor only the snap applies: the right edge ends at 1920 - 26 = 1894.
    const StoppedPlacement p = PlaceStoppedWindow(Win(1715, 100), kScreen, OneMonitor(Win(1715, 100)), 1, 15.0);
    EXPECT_FALSE(p.shiftedLeft.has_value());
    EXPECT_EQ(p.afterSnap.Right, 1920 - 26);
}

TEST(FollowerTick, SnapsOnTheFirstStillTickAfterAMove) {
    struct Step {
        double left;
        FollowerAction action;
    };
    const Step steps[] = {
        {7200, FollowerAction::Wait},  // starts tracking
        {7200, FollowerAction::Wait},  // not moved
        {9000, FollowerAction::Wait},  // moving
        {9300, FollowerAction::Wait},  // still moving
        {9300, FollowerAction::Snap},  // stopped
        {9300, FollowerAction::Wait},  // tracking afresh
        {9300, FollowerAction::Wait},
    };
    // A snap comes only on the first unchanged tick after the left edge has changed, and tracking
    // starts over after it.
    FollowerState s;
    int i = 0;
    for (const auto& step : steps) EXPECT_EQ(FollowerTick(s, step.left), step.action) << "tick " << i++;
}

TEST(FollowerTick, PurelyVerticalMovesAreNotNoticed) {
    FollowerState s;
    // Only the left edge is passed, so a window moved straight up or down never asks for a snap.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(FollowerTick(s, 7200), FollowerAction::Wait);
}

}  // namespace
}  // namespace orv::shell::screens
