// The zoom menu as the user reaches it: a release on the zoom picture of the started program with a graded stamp.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "grading/ui/zoom_popup.h"
#include "shell/ui/toolbar_picture.h"
#include "support/program_windows.h"

namespace orv::grading {
namespace {

class ZoomMenu : public orv::testing::ProgramWindows {
protected:
    void SetUp() override {
        ProgramWindows::SetUp();
        open(stampFile(QStringLiteral("stamp.bmp")));
        ASSERT_TRUE(grading().IsMarkupLoaded()) << prompter.last().text().toStdString();
        prompter.clear();
    }
    // Opens the zoom menu with a left release on the zoom picture; `inMenu` runs while the menu is up.
    void withZoomMenu(const std::function<void(ui::ZoomPopUp&)>& inMenu) {
        shell::ui::ToolbarPicture* zoom = window->picture(QStringLiteral("imgZoom"));
        ASSERT_TRUE(zoom->isEnabled());
        bool ran = false;
        QTimer::singleShot(0, window, [&] {
            auto* menu = window->findChild<ui::ZoomPopUp*>();
            ASSERT_NE(menu, nullptr);
            ran = true;
            inMenu(*menu);
        });
        QTest::mousePress(zoom, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(zoom, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(ran);
    }
    static void choose(ui::ZoomPopUp& menu, const char* label) {
        QTest::mouseClick(menu.findChild<QLabel*>(QString::fromLatin1(label)), Qt::LeftButton);
    }
    QLabel* panel(int n) { return window->statusPanel(n); }
};

// The menu hides the indicator panel 3 when the pointer crosses its background and when an entry is chosen, and
// leaves the hint in panel 4 as it is.
TEST_F(ZoomMenu, ItHidesTheIndicatorPanelAndLeavesTheHint) {
    QTest::mouseMove(window->picture(QStringLiteral("imgOpen")), QPoint(5, 5));
    ASSERT_TRUE(panel(3)->isVisible());
    ASSERT_TRUE(panel(4)->isVisible());
    withZoomMenu([&](ui::ZoomPopUp& menu) {
        QTest::mouseMove(&menu, QPoint(3, 80));
        EXPECT_FALSE(panel(3)->isVisible());
        EXPECT_TRUE(panel(4)->isVisible());
        panel(3)->show();  // as a hint over the toolbar would leave it
        choose(menu, "Label1");
    });
    EXPECT_FALSE(panel(3)->isVisible());
    EXPECT_TRUE(panel(4)->isVisible());
    EXPECT_EQ(panel(4)->text(), QStringLiteral("Open Image File"));
    EXPECT_TRUE(prompter.empty());
}

// A zoom asked for from the menu measures the lines on show first; when that recalculation fails, its status text
// stands in panel 5 once the zoom has ended, as after ReCalculate from the toolbar.
TEST_F(ZoomMenu, AFailedRecalculationBeforeTheZoomLeavesItsStatusText) {
    window->action(QStringLiteral("mnuEditResolution"))->trigger();
    auto* resolution = window->findChild<QLineEdit*>(QStringLiteral("txtResolution"));
    ASSERT_TRUE(resolution->isEnabled());
    resolution->setText(QStringLiteral("abc"));
    withZoomMenu([&](ui::ZoomPopUp& menu) { choose(menu, "Label3"); });
    EXPECT_TRUE(panel(5)->isVisible());
    EXPECT_EQ(panel(5)->text(), QStringLiteral("Err: #999 - This image can not be graded"));

    // The toolbar's ReCalculate says the same, and takes the text down once it succeeds again.
    panel(5)->hide();
    QTest::mouseClick(window->picture(QStringLiteral("imgReCalculate")), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(panel(5)->isVisible());
    EXPECT_EQ(panel(5)->text(), QStringLiteral("Err: #999 - This image can not be graded"));
    resolution->setText(QStringLiteral("300"));
    QTest::mouseClick(window->picture(QStringLiteral("imgReCalculate")), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(panel(5)->isVisible());
    EXPECT_TRUE(panel(5)->text().isEmpty());
}

}  // namespace
}  // namespace orv::grading
