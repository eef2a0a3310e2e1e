// The adjustments window's follower: the table that moves a window left across the border of two monitors, and
// the real window moved off the border half a second after it stopped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTimer>

#include "adjustments/ui/adjustments_services.h"
#include "adjustments/ui/adjustments_window.h"
// The grading services keep guarded pointers to these windows: their types must be complete here.
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "shell/screens/keep_on_screen.h"
#include "shell/screens/preferences_dialog.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/screens/ui/window_follower.h"
#include "shell/ui/main_window.h"
#include "support/graded_main_window.h"

namespace orv::adjustments::ui {
namespace {

using shell::screens::StraddleShift;

constexpr double kTpp = 15;
constexpr int kWidth = 475;  // the window's 7125 twips

WinRect At(int left) {
    return {left, 100, left + kWidth, 640};
}

// The new Left in pixels, or -1 when the window stays.
int Shift(const char* order, const char* primary, int monitor, int left, const WinRect& m1, const WinRect& m2) {
    const auto twips = StraddleShift(QString::fromLatin1(order), QString::fromLatin1(primary), monitor, At(left), m1,
                                     m2, left * kTpp, kTpp);
    return twips ? static_cast<int>(*twips / kTpp) : -1;
}

TEST(AdjustmentsFollower, TheTableForBothOrdersAndPrimaries) {
    // "1-2": monitor 1 on the left. "2-1": monitor 1 on the right.
    const WinRect left{0, 0, 1920, 1080};
    const WinRect right{1920, 0, 3840, 1080};
    struct Case {
        const char* what;
        const char* order;
        const char* primary;
        int monitor;
        int left;
        int newLeft;
    };
    const Case cases[] = {
        // "1-2", on monitor 1, across its right edge: 26 px back inside with monitor 1 primary, flush with the
        // border with monitor 2 primary, left alone with neither.
        {"1-2 on 1, primary 1", "1-2", "1", 1, 1600, 1920 - 26 - kWidth},
        {"1-2 on 1, primary 2", "1-2", "2", 1, 1600, 1920 - kWidth},
        {"1-2 on 1, no primary", "1-2", "", 1, 1600, -1},
        {"1-2 on 1, inside", "1-2", "1", 1, 1400, -1},
        // "1-2", on monitor 2, touching or across its left edge: 26 px into monitor 2.
        {"1-2 on 2, across", "1-2", "1", 2, 1700, 1920 + 26},
        {"1-2 on 2, touching", "1-2", "2", 2, 1920, 1920 + 26},
        {"1-2 on 2, inside", "1-2", "1", 2, 2000, -1},
        // "2-1", on monitor 1, across its left edge: onto monitor 1, 26 px past monitor 2's right edge.
        {"2-1 on 1, across", "2-1", "1", 1, 1700, 1920 + 26},
        {"2-1 on 1, across, primary 2", "2-1", "2", 1, 1800, 1920 + 26},
        {"2-1 on 1, inside", "2-1", "1", 1, 2000, -1},
        // "2-1", on monitor 2, out over monitor 1: back with its right edge on the border.
        {"2-1 on 2, across", "2-1", "1", 2, 1600, 1920 - kWidth},
        {"2-1 on 2, inside", "2-1", "2", 2, 1000, -1},
    };
    for (const Case& c : cases) {
        const bool order12 = QByteArray(c.order) == "1-2";
        EXPECT_EQ(Shift(c.order, c.primary, c.monitor, c.left, order12 ? left : right, order12 ? right : left),
                  c.newLeft)
            << c.what;
    }
    // "2-1" with a gap between the monitors: a window reaching less far past monitor 2 than the gap is wide jumps
    // onto monitor 1, 26 px in.
    const WinRect m2{0, 0, 1600, 1080};
    const WinRect m1{1920, 0, 3840, 1080};
    EXPECT_EQ(Shift("2-1", "1", 2, 1200, m1, m2), 1920 + 26);
    EXPECT_EQ(Shift("2-1", "1", 2, 1500, m1, m2), 1920 - kWidth);
    // An unknown order moves nothing.
    EXPECT_EQ(Shift("", "1", 1, 1600, left, right), -1);
}

TEST(AdjustmentsFollower, TheWindowLeavesTheBorderOnceItStops) {
    orv::testing::GradedMainWindow app;
    Session& s = app.session;
    ASSERT_TRUE(app.open(app.syntheticStampFile(QStringLiteral("stamp.bmp"))));
    app.screens.setMonitors({platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true),
                             platform::FakeScreenProvider::Monitor(1920, 0, 1920, 1080, false)});
    s.screens.MonitorOrder = QStringLiteral("1-2");
    s.screens.PrimaryMonitor = QStringLiteral("1");

    app.mainWindow().action(QStringLiteral("mnuOpenGradeAdjustemts"))->trigger();
    NewGradeAdjustments* w = app.services().adjustments().adjustmentsWindow();
    ASSERT_NE(w, nullptr);
    auto* follower = shell::screens::ui::WindowFollower::Of(w);
    ASSERT_NE(follower, nullptr);
    EXPECT_TRUE(follower->isActive());
    EXPECT_EQ(follower->timer()->interval(), 500);

    follower->tick();  // starts tracking where the window is
    // Dragged across the border, mostly still on monitor 1.
    shell::screens::ui::MoveWindowTo(w, QPoint(1600, 200));
    follower->tick();  // moving
    EXPECT_EQ(w->frameGeometry().left(), 1600);
    QFile::remove(s.paths.file(shell::screens::kWindowPositionFileName));
    follower->tick();  // stopped: moved off the border
    EXPECT_EQ(s.screens.AdjustmentsWindowMonitor, 1);
    EXPECT_EQ(w->frameGeometry().right() + 1, 1920 - 26);
    // The window position file is written after each such move.
    EXPECT_TRUE(QFile::exists(s.paths.file(shell::screens::kWindowPositionFileName)));
    w->close();
}

}  // namespace
}  // namespace orv::adjustments::ui
