/*
 * Checks the pure placement rules of the screens layer against fixed desks built from fake
 * monitors. These rules cover the markup and features work areas, picture sizing with scroll
 * hints, captions, and where the source window, tool box and zoom menu go. Each test builds its
 * inputs directly as a MonitorList, WinRects and sizes, and compares the returned rectangle or
 * point with a hand-worked value, so no window is ever shown. Tables of cases run through one loop
 * per test, streaming the case name so a failure names its row. The tool box and zoom menu cases
 * give positions in twips, 15 to the pixel: 1920 px is 28800 twips.
 */
#include <gtest/gtest.h>

#include "shell/screens/docking.h"
#include "shell/screens/window_layout.h"

namespace orv::shell::screens {
namespace {

using platform::FakeScreenProvider;

// One 1920x1080 primary with default inputs puts the markup area at (430, 26), 1464 by 1010. Every
// picture below is laid out in that one area, so the expected top-left never changes.
TEST(WindowLayout, OneScreenAreaAndPictureSizes) {
    const MonitorList list({FakeScreenProvider::Monitor(0, 0, 1920, 1080, true)});
    const WorkArea area = WorkAreaFor(LaidOutWindow::MarkUp, list, AreaInputs{});
    EXPECT_EQ(area, (WorkArea{430, 26, 1464, 1010}));

    struct Case {
        QSize picture;
        const char* hint;
        QSize client;
    };
    // A picture within 1464x1010 keeps its size with no hint. One pixel over in width or in height
    // caps that side and names that scroll direction, and over in both names both. The last row
    // shows each side is capped on its own: 2000 wide is cut to 1464, but 300 high stays 300.
    const Case cases[] = {
        {{1464, 1010}, "", {1464, 1010}},
        {{600, 400}, "", {600, 400}},
        {{1465, 1010}, " (Scroll Left/Right)", {1464, 1010}},
        {{1464, 1011}, " (Scroll Up/Down)", {1464, 1010}},
        {{3000, 2000}, " (Scroll Up/Down and Left/Right)", {1464, 1010}},
        {{2000, 300}, " (Scroll Left/Right)", {1464, 300}},
    };
    for (const auto& c : cases) {
        const PictureLayout l = LayoutPicture(area, c.picture);
        EXPECT_EQ(l.hint, c.hint) << c.picture.width() << "x" << c.picture.height();
        // The flag must follow the hint text: set exactly when the text is not empty.
        EXPECT_EQ(l.scrollHintActive, !QString(c.hint).isEmpty());
        EXPECT_EQ(l.clientSize, c.client);
        EXPECT_EQ(l.topLeft, QPoint(430, 26));
    }
}

// A rerun starts the area at the given corner (500, 40) and narrows it by the shift from the
// default left, 1464 - (500 - 430) = 1394, while the height stays 1010.
TEST(WindowLayout, WandRerunKeepsTheWindowsCorner) {
    const WinRect screen{0, 0, 1920, 1080};
    EXPECT_EQ(SetMarkUpArea(screen, true, QPoint(500, 40)), (WorkArea{500, 40, 1394, 1010}));
}

// The primary 1920x1080 is monitor 1, and the 1280x1024 at x 1920 is monitor 2.
TEST(WindowLayout, TwoMonitorAreas) {
    const MonitorList list(
        {FakeScreenProvider::Monitor(0, 0, 1920, 1080, true), FakeScreenProvider::Monitor(1920, 0, 1280, 1024, false)});
    struct Case {
        const char* what;
        LaidOutWindow which;
        AreaInputs in;
        WorkArea area;
    };
    // Each inputs set is copied from an earlier one and changes one field, so neighbouring cases
    // differ by a single rule.
    AreaInputs main1;
    main1.mainWindowMonitor = 1;
    AreaInputs main2 = main1;
    main2.mainWindowMonitor = 2;
    AreaInputs apart2 = main2;
    apart2.mainAndMarkUpOnDifferentMonitors = true;
    AreaInputs apart1 = main1;
    apart1.mainAndMarkUpOnDifferentMonitors = true;
    AreaInputs features;
    features.windowMonitor = 2;
    AreaInputs featuresWhole = features;
    featuresWhole.markUpUsesEntireScreen = true;
    // Beside the main window the area starts 435 in from its monitor's left: 1450x990 on monitor
    // 1, 810x934 on monitor 2. Apart from the main window, the area goes on the other monitor, 26
    // in: main on 2 gives (26, 26), main on 1 gives 1920 + 26 = 1946. Features stay on monitor 1
    // although windowMonitor is 2, and with the entire screen they start at 26 with height 1010.
    const Case cases[] = {
        {"beside main on 1", LaidOutWindow::MarkUp, main1, {435, 26, 1450, 990}},
        {"beside main on 2", LaidOutWindow::MarkUp, main2, {1920 + 435, 26, 810, 934}},
        {"apart, main on 2", LaidOutWindow::MarkUp, apart2, {26, 26, 1859, 990}},
        {"apart, main on 1", LaidOutWindow::MarkUp, apart1, {1946, 26, 1219, 934}},
        {"features on monitor 1 always", LaidOutWindow::Features, features, {435, 26, 1450, 990}},
        {"features, entire screen", LaidOutWindow::Features, featuresWhole, {26, 26, 1859, 1010}},
    };
    for (const auto& c : cases) EXPECT_EQ(WorkAreaFor(c.which, list, c.in), c.area) << c.what;
}

// No primary among monitors 1 and 2 leaves no area in the rules; the window must not shrink to nothing.
TEST(WindowLayout, DeskWithoutAreaFallsBackToTheWindowsMonitor) {
    // Neither monitor is flagged primary. The expected left, 1920 + 435, is the beside-main offset
    // on monitor 2, the window's monitor.
    const MonitorList list({FakeScreenProvider::Monitor(0, 0, 1920, 1080, false),
                            FakeScreenProvider::Monitor(1920, 0, 1280, 1024, false)});
    AreaInputs in;
    in.windowMonitor = 2;
    const WorkArea a = WorkAreaFor(LaidOutWindow::MarkUp, list, in);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.height, 0);
    EXPECT_EQ(a.left, 1920 + 435);
}

// With the third argument false, the hint is appended to the caption passed in.
TEST(WindowLayout, MarkUpCaption) {
    EXPECT_EQ(MarkUpCaption("Ovl Markup  a.jpg", " (Scroll Up/Down)", false, "a.jpg"),
              "Ovl Markup  a.jpg (Scroll Up/Down)");
    // The covers caption is built from the picture's name alone, not from the caption of the picture before.
    EXPECT_EQ(MarkUpCaption("Ovl Markup  old.jpg", "", true, "cover2.jpg"), "Ovl Markup  cover2.jpg");
}

// The source window goes right of the markup window with an 8-pixel gap when it fits in the work
// area, else directly below it with the same gap, else at its own place.
TEST(WindowLayout, SourceWindowBesideTheMarkupWindowWhereThereIsRoom) {
    struct Case {
        const char* what;
        QSize window;
        WinRect markup;
        QPoint at;
    };
    const WinRect work{0, 0, 1920, 1040};
    const QPoint own(419, 54);  // 6280, 815 twips
    // Right: 760 + 8 = 768 at top 26. Below: 400 + 8 = 408 at left 430. A window 1153 wide ends at
    // 768 + 1153 = 1921, past 1920, so it drops to 256 + 8 = 264. In the third row neither the
    // right nor below fits within 1920x1040.
    const Case cases[] = {
        {"room on the right", {330, 230}, {430, 26, 760, 256}, {768, 26}},
        {"a wide markup window: below it", {600, 300}, {430, 26, 1900, 400}, {430, 408}},
        {"no room beside it: its own place", {1470, 1010}, {430, 26, 1900, 1036}, own},
        {"just no room on the right: below", {1153, 230}, {430, 26, 760, 256}, {430, 264}},
        {"the markup window elsewhere: its own place", {300, 200}, {1000, 600, 1200, 800}, own},
        {"no markup window", {300, 200}, {0, 0, 0, 0}, own},
    };
    for (const Case& c : cases) EXPECT_EQ(SourceWindowPlace(c.window, own, c.markup, work), c.at) << c.what;
}

// The tool box goes left of the main window when mainLeft minus the monitor's left edge in twips
// is at least toolWidth, else right of it; a 10-twip gap is used on either side. Monitor 2 starts
// at 1920 * 15 = 28800, so mainLeft 28800 leaves no room, and 40000 leaves 11200. Exactly 1455
// still counts as room, even though the result is -10.
TEST(Docking, ToolBoxBesideTheMainWindow) {
    const WinRect m1{0, 0, 1920, 1080};
    const WinRect m2{1920, 0, 3200, 1024};
    struct Case {
        const char* what;
        int32_t monitor;
        int32_t mainLeft;
        // Empty when the main window's monitor is 0.
        std::optional<QPoint> at;
    };
    const Case cases[] = {
        {"no room on the left of monitor 1", 1, 480, QPoint(480 + 5775 + 10, 360)},
        {"room on the left", 1, 9000, QPoint(9000 - 1455 - 10, 360)},
        {"exactly room", 1, 1455, QPoint(1455 - 1455 - 10, 360)},
        {"far right on monitor 2", 2, 40000, QPoint(40000 - 1455 - 10, 360)},
        {"at monitor 2's left edge", 2, 28800, QPoint(28800 + 5775 + 10, 360)},
        {"on no monitor", 0, 480, std::nullopt},
    };
    for (const auto& c : cases) {
        DockInputs in;
        in.mainWindowMonitor = c.monitor;
        in.monitor1 = m1;
        in.monitor2 = m2;
        in.mainLeft = c.mainLeft;
        in.mainTop = 360;
        in.mainWidth = 5775;
        in.toolWidth = 1455;
        EXPECT_EQ(DockBesideMainWindow(in), c.at) << c.what;
    }
}

// The tool box docked right of the main window lies where the markup window opens: where it would cover a line end
// or its ball there, it goes right of the markup window, else below the main window, where the screen has room.
TEST(Docking, ToolBoxClearOfTheMarkupWindowsLineEnds) {
    // The box at (418, 24), 97x210, covers x 418..514 and y 24..233. This is why a ball with
    // corner (514, 233) moves it and one at (515, 234) does not.
    const QSize box(97, 210);
    const QPoint docked(418, 24);
    const WinRect main{32, 24, 417, 650};
    const std::vector<WinRect> oneMonitor{{0, 0, 1920, 1040}};
    const std::vector<WinRect> twoMonitors{{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};
    // Lies wholly inside the docked box.
    const WinRect ballUnderIt{436, 30, 452, 46};
    struct Case {
        const char* what;
        WinRect markup;
        std::vector<WinRect> spots;
        WinRect main;
        std::vector<WinRect> work;
        QPoint at;
    };
    // Right of the markup window is 760 + 8 = 768 at its top 26. Below the main window is 650 + 8
    // = 658 at its left 32, and a box 210 high there must end within 1040. With a main window
    // reaching 1000 that fails, and a ball at (40, 700) covers that spot. With two monitors, 1915
    // + 8 = 1923 lands on the second monitor's work area.
    const Case cases[] = {
        {"nothing under its docked place", {430, 26, 760, 256}, {{700, 200, 716, 216}}, main, oneMonitor, docked},
        {"no markup window", {}, {}, main, oneMonitor, docked},
        {"a ball under it: right of the markup window",
         {430, 26, 760, 256},
         {ballUnderIt},
         main,
         oneMonitor,
         {768, 26}},
        {"a ball one pixel off its corner: it stays",
         {430, 26, 760, 256},
         {{515, 234, 531, 250}},
         main,
         oneMonitor,
         docked},
        {"a ball at its last pixel: it moves",
         {430, 26, 760, 256},
         {{514, 233, 530, 249}},
         main,
         oneMonitor,
         {768, 26}},
        {"the markup window reaches the screen's edge: below the main window",
         {430, 26, 1915, 900},
         {ballUnderIt},
         main,
         oneMonitor,
         {32, 658}},
        {"no room there either: its docked place",
         {430, 26, 1915, 900},
         {ballUnderIt},
         {32, 24, 417, 1000},
         oneMonitor,
         docked},
        {"a ball below the main window too: its docked place",
         {20, 26, 1915, 1000},
         {ballUnderIt, {40, 700, 56, 716}},
         main,
         oneMonitor,
         docked},
        {"room on the second monitor", {430, 26, 1915, 900}, {ballUnderIt}, main, twoMonitors, {1923, 26}},
    };
    // The markup rectangle and its spots are passed together as one value.
    for (const Case& c : cases)
        EXPECT_EQ(ClearOfMarkupSpots(box, docked, {c.markup, c.spots}, c.main, c.work), c.at) << c.what;
}

// The menu is placed 300 twips right of and below the cursor, which is converted at 15 twips per
// pixel, so (100, 100) gives 1500 + 300. The row at 2500 px lies past the 28800-twip width yet
// still flips left of the cursor: 37500 - 1500 - 300.
TEST(Docking, ZoomMenuBesideTheCursor) {
    const QSize menu(1500, 2000);
    const QSize screen(28800, 16200);
    struct Case {
        QPoint cursor;
        QPoint at;
    };
    const Case cases[] = {
        {{100, 100}, {1500 + 300, 1500 + 300}},
        {{1900, 100}, {28500 - 1500 - 300, 1800}},  // near the right edge: left of the cursor
        {{100, 1070}, {1800, 16050 - 2000 - 100}},  // near the bottom: above, 100 twips over it
        {{2500, 100}, {37500 - 1500 - 300, 1800}},  // on a monitor right of the primary
    };
    for (const auto& c : cases) EXPECT_EQ(ZoomPopUpPosition(c.cursor, 15, 15, menu, screen), c.at);
}

}  // namespace
}  // namespace orv::shell::screens
