// The markup and source-picture windows as the user reaches them: a cover loaded through Covers/Sheets > Load Image
// in the program as main builds it, then the View menu's Show and Hide Source Image and Switch MarkUp Window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "ball_colours.h"
#include "grading/ui/grading_services_impl.h"
#include "markup/ui/markup_widgets.h"
#include "markup/ui/markup_window.h"
#include "markup/ui/source_window.h"
#include "quarters.h"
#include "shell/data_files.h"
#include "shell/screens/ui/window_follower.h"
#include "support/test_program.h"

namespace orv::markup::ui {
namespace {

using orv::testing::TestProgram;
using platform::FakeScreenProvider;

class ViewMenuTest : public ::testing::Test {
protected:
    explicit ViewMenuTest(std::vector<platform::MonitorInfo> monitors = TestProgram::OneScreen())
        : p(QString(), std::move(monitors)) {}

    // Covers/Sheets > Load Image of a picture of the given size; it is shown on its 15-pixel black frame.
    void loadCover(int width, int height, const QString& name = QStringLiteral("cover.bmp")) {
        const QString path = QDir(p.folder()).filePath(name);
        ASSERT_TRUE(Quarters(width, height).save(path));
        p.files.script({path});
        p.act("mnuLoadImage")->trigger();
        ASSERT_TRUE(markup()) << p.prompter.titles().join(", ").toStdString();
    }

    OvlMarkUp* markup() { return p.program.grading().markupWindow(); }
    QelFeatures* source() { return markup() ? markup()->sourceWindow(false) : nullptr; }
    BallImage* ball(const char* name) { return markup()->findChild<BallImage*>(QString::fromLatin1(name)); }
    // The colour in the middle of a ball, as the user sees it.
    QRgb ballColour(const char* name) { return ball(name)->pixmap().toImage().pixel(5, 5) & 0xFFFFFF; }
    void showSource() { p.act("mnuShowSourceImage")->trigger(); }

    TestProgram p;
};

// Covers/Sheets > Load Image shows the default lines with their sixteen balls, ready to be moved by hand.
TEST_F(ViewMenuTest, CoverShowsSixteenBallsOnTheDefaultLines) {
    p.start();
    loadCover(170, 70);  // 200 x 100 on its frame
    EXPECT_TRUE(markup()->isVisible());
    for (int i = 0; i < kHandleCount; ++i) {
        BallImage* b = markup()->findChildren<BallImage*>().value(i);
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    }
    EXPECT_EQ(ball("imgBOL")->pos(), QPoint(5, 85));
    EXPECT_EQ(ball("imgLOT")->pos(), QPoint(0, 0));
    EXPECT_EQ(ball("imgROT")->pos(), QPoint(185, 0));

    // A right-click grabs an end, the handle drags it, and ReCalculate grades the moved line.
    QTest::mouseClick(ball("imgTOL"), Qt::RightButton, {}, QPoint(5, 5));
    QWidget* handle = markup()->findChild<QWidget*>(QStringLiteral("handle"));
    ASSERT_TRUE(handle && handle->isVisible());
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(handle, QPoint(8, 3));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(p.session.markup.Lines[LO].X1, 15);
    ASSERT_TRUE(p.enabled("mnuReCalculateMeasurement"));
    p.act("mnuReCalculateMeasurement")->trigger();
    EXPECT_FALSE(p.window->resultText(QStringLiteral("lblVorantPlus")).isEmpty());
    EXPECT_EQ(p.session.grading.SavedLineTable[LO].X1, 15);

    // Activating the window again puts the balls back on the line ends.
    ball("imgBOL")->move(40, 40);
    p.activate();
    markup()->activateWindow();
    QApplication::setActiveWindow(markup());
    ASSERT_TRUE(QTest::qWaitForWindowActive(markup()));
    EXPECT_EQ(ball("imgBOL")->pos(), QPoint(5, 85));
    EXPECT_TRUE(p.prompter.empty()) << p.prompter.titles().join(", ").toStdString();
}

// The markup and source-picture windows take the size their layout gives them, and the user cannot drag another.
TEST_F(ViewMenuTest, TheMarkupAndSourceWindowsKeepTheirLaidOutSize) {
    p.start();
    loadCover(300, 200);
    showSource();
    ASSERT_TRUE(source());
    for (QWidget* w : {static_cast<QWidget*>(markup()), static_cast<QWidget*>(source())}) {
        const QSize laidOut = w->size();
        EXPECT_EQ(laidOut, QSize(330, 230)) << w->objectName().toStdString();
        EXPECT_EQ(w->minimumSize(), laidOut) << w->objectName().toStdString();
        EXPECT_EQ(w->maximumSize(), laidOut) << w->objectName().toStdString();
        w->resize(laidOut + QSize(80, 60));
        EXPECT_EQ(w->size(), laidOut) << w->objectName().toStdString();
    }
}

// A recalculation gives every ball its normal look, and lets every end go with it: a yellow ball does not move
// with the arrow keys.
TEST_F(ViewMenuTest, RecalculationLetsTheSelectedEndsGo) {
    p.start();
    loadCover(170, 70);
    markup()->activateWindow();
    QApplication::setActiveWindow(markup());
    ASSERT_TRUE(QTest::qWaitForWindowActive(markup()));
    QTest::mouseClick(ball("imgTOR"), Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));
    QTest::mouseClick(ball("imgBOR"), Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));
    ASSERT_EQ(ballColour("imgTOR"), kDarkGreen);
    QTest::keyClick(markup()->picture1(), Qt::Key_Right);
    ASSERT_EQ(p.session.markup.Lines[RO].X1, 184);

    // Ctrl then R in the markup window: the recalculation.
    QTest::keyClick(markup()->picture1(), Qt::Key_Control);
    QTest::keyClick(markup()->picture1(), Qt::Key_R);
    ASSERT_EQ(p.session.grading.SavedLineTable[RO].X1, 184);
    EXPECT_EQ(ballColour("imgTOR"), kYellow);
    EXPECT_EQ(ballColour("imgBOR"), kYellow);
    QTest::keyClick(markup()->picture1(), Qt::Key_Right);
    EXPECT_EQ(p.session.markup.Lines[RO].X1, 184);
    EXPECT_EQ(p.session.markup.Lines[RO].X2, 184);

    // A selection never passes on to the next picture either.
    QTest::mouseClick(ball("imgLOT"), Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));
    ASSERT_TRUE(p.session.markup.KeySelectFlags[LOT]);
    loadCover(170, 70, QStringLiteral("next.bmp"));
    EXPECT_FALSE(p.session.markup.KeySelectFlags[LOT]);
    EXPECT_EQ(ballColour("imgLOT"), kYellow);
}

// Going back from 200 % to 100 % lets a grabbed end go: no orange ball is left without its handle.
TEST_F(ViewMenuTest, ZoomBackTo100LetsTheGrabbedEndGo) {
    p.start();
    loadCover(300, 200);
    p.program.grading().ReCalculateMeasurement();
    p.program.grading().ApplyZoom(QStringLiteral("200 %"));
    ASSERT_TRUE(p.session.markup.MarkupZoomed);
    QTest::mouseClick(ball("imgLOT"), Qt::RightButton, {}, QPoint(5, 5));
    QWidget* handle = markup()->findChild<QWidget*>(QStringLiteral("handle"));
    ASSERT_TRUE(handle->isVisible());
    ASSERT_EQ(ballColour("imgLOT"), kOrange);

    p.program.grading().ApplyZoom(QStringLiteral("100 %"));
    ASSERT_FALSE(p.session.markup.MarkupZoomed);
    EXPECT_FALSE(handle->isVisible());
    EXPECT_EQ(ballColour("imgLOT"), kYellow);
    for (int i = 0; i < kHandleCount; ++i) EXPECT_FALSE(p.session.markup.DragSelectFlags[i]) << i;
}

TEST_F(ViewMenuTest, ShowSourceImageOpensTheSourceWindowBesideTheMarkupWindow) {
    p.start();
    loadCover(1970, 1470);  // 2000 x 1500 on its frame: larger than the work area of 1464 x 1010
    const QSize holding = p.session.workspace.picOvlHolding.picture().size();
    EXPECT_TRUE(p.enabled("mnuShowSourceImage"));
    EXPECT_FALSE(p.enabled("mnuHideSourceImage"));

    showSource();
    QelFeatures* window = source();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Source Image cover.bmp (Scroll Up/Down and Left/Right)"));
    // 6280 and 815 twips: left of the markup window's left edge and below its top, so its caption stays in view.
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(419, 54));
    EXPECT_EQ(markup()->frameGeometry().topLeft(), QPoint(430, 26));
    EXPECT_EQ(window->findChild<PictureBox*>(QStringLiteral("Picture1"))->picture(),
              p.session.workspace.picSource.picture());
    EXPECT_TRUE(p.enabled("mnuHideSourceImage"));
    EXPECT_TRUE(p.enabled("mnuShowSourceImage"));

    // Showing again refills the same window; the holding picture keeps its size and no file is left behind.
    showSource();
    EXPECT_EQ(source(), window);
    EXPECT_EQ(p.session.workspace.picOvlHolding.picture().size(), holding);
    EXPECT_FALSE(QFile::exists(p.session.paths.outputFile(QStringLiteral("tz.bmp"))));

    // Hide only hides: the window stays loaded and Show fills it again.
    p.act("mnuHideSourceImage")->trigger();
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(source(), window);
    EXPECT_FALSE(p.enabled("mnuHideSourceImage"));
    EXPECT_TRUE(p.enabled("mnuShowSourceImage"));
    showSource();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(p.enabled("mnuHideSourceImage"));

    // Closing it by its close box gives both entries back as they were before it was shown.
    QPointer<QelFeatures> closing = window;
    window->close();
    EXPECT_FALSE(p.enabled("mnuHideSourceImage"));
    EXPECT_TRUE(p.enabled("mnuShowSourceImage"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closing);

    // The source window goes with the markup window, and so do both entries.
    showSource();
    closing = source();
    ASSERT_TRUE(closing);
    markup()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closing);
    EXPECT_FALSE(p.enabled("mnuShowSourceImage"));
    EXPECT_FALSE(p.enabled("mnuHideSourceImage"));
    EXPECT_TRUE(p.prompter.empty()) << p.prompter.titles().join(", ").toStdString();
}

// A source picture that leaves room beside the markup window is shown there, so that the two can be compared.
TEST_F(ViewMenuTest, ASmallSourceWindowGoesBesideTheMarkupWindow) {
    p.start();
    loadCover(300, 200);
    showSource();
    ASSERT_TRUE(source());
    EXPECT_EQ(source()->windowTitle(), QStringLiteral("Source Image cover.bmp"));
    const QRect markupFrame = markup()->frameGeometry();
    const QRect sourceFrame = source()->frameGeometry();
    EXPECT_FALSE(sourceFrame.intersects(markupFrame));
    EXPECT_EQ(sourceFrame.topLeft(), QPoint(markupFrame.right() + 1 + 8, markupFrame.top()));
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(sourceFrame));
}

TEST_F(ViewMenuTest, ShowSourceImageWithoutASourcePictureSaysSo) {
    p.start();
    loadCover(170, 70);
    p.session.workspace.picOvlHolding.clear();
    p.session.workspace.picSource.clear();
    showSource();
    ASSERT_EQ(p.prompter.count(), 1);
    EXPECT_EQ(p.prompter.last().title, QStringLiteral("No Source Image"));
    EXPECT_EQ(p.prompter.last().text(), QStringLiteral("Source Image not available."));
    EXPECT_EQ(p.prompter.last().icon, platform::PromptIcon::Critical);
    EXPECT_EQ(source(), nullptr);
    EXPECT_FALSE(p.enabled("mnuHideSourceImage"));
}

// Each window keeps its own limits: a source pan moves the markup picture by the same step, and each picture is
// put back inside its own window's limits at the release.
TEST_F(ViewMenuTest, TheSourcePanMovesTheMarkupPictureByTheSameStep) {
    p.start();
    loadCover(1970, 1470);
    showSource();
    ASSERT_TRUE(source());
    QWidget* sourcePicture = source()->picture1();
    QWidget* markupPicture = markup()->picture1();
    ASSERT_EQ(source()->picBase()->size(), QSize(1464, 1010));
    ASSERT_EQ(markup()->picBase()->size(), QSize(1464, 1010));
    QTest::mousePress(sourcePicture, Qt::LeftButton, {}, QPoint(500, 500));
    QTest::mouseMove(sourcePicture, QPoint(460, 490));
    EXPECT_EQ(sourcePicture->pos(), QPoint(-40, -10));
    EXPECT_EQ(markupPicture->pos(), QPoint(-40, -10));
    QTest::mouseMove(sourcePicture, QPoint(-5000, 500));
    QTest::mouseRelease(sourcePicture, Qt::LeftButton, {}, QPoint(-5000, 500));
    EXPECT_EQ(sourcePicture->pos(), QPoint(-536, -10));
    EXPECT_EQ(markupPicture->pos(), QPoint(-536, -10));
}

// On a small screen a cover zoomed to 200 % follows a source pan by twice the step.
class SmallScreenViewMenuTest : public ViewMenuTest {
protected:
    SmallScreenViewMenuTest() : ViewMenuTest({FakeScreenProvider::Monitor(0, 0, 1024, 768, true)}) {}
};

TEST_F(SmallScreenViewMenuTest, ZoomedMarkupFollowsTheSourceScaled) {
    p.start();
    loadCover(600, 500);  // 630 x 530 on its frame: wider than the work area of 568 x 698
    // As the zoom menu does: recalculate, then zoom.
    p.program.grading().ReCalculateMeasurement();
    p.program.grading().ApplyZoom(QStringLiteral("200 %"));
    ASSERT_TRUE(p.session.markup.MarkupZoomed)
        << p.prompter.titles().join(", ").toStdString() << " | " << p.prompter.last().text().toStdString();
    showSource();
    ASSERT_TRUE(source());
    EXPECT_EQ(source()->windowTitle(), QStringLiteral("Source Image cover.bmp (Scroll Left/Right)"));
    QWidget* sourcePicture = source()->picture1();
    QTest::mousePress(sourcePicture, Qt::LeftButton, {}, QPoint(500, 300));
    QTest::mouseMove(sourcePicture, QPoint(470, 280));
    QTest::mouseRelease(sourcePicture, Qt::LeftButton, {}, QPoint(470, 280));
    EXPECT_EQ(sourcePicture->pos(), QPoint(-30, 0));
    EXPECT_EQ(markup()->picture1()->pos(), QPoint(-60, 0));
}

// With two monitors: Switch MarkUp Window is offered only while the markup window is loaded, and a double-click
// sends the source-picture window to the other monitor.
class TwoScreenViewMenuTest : public ViewMenuTest {
protected:
    TwoScreenViewMenuTest()
        : ViewMenuTest({FakeScreenProvider::Monitor(0, 0, 1920, 1080, true),
                        FakeScreenProvider::Monitor(1920, 0, 1920, 1080, false)}) {}
    void SetUp() override {
        // The monitor set-up as stored by an earlier start, so that start-up asks nothing.
        ASSERT_TRUE(shell::EncodeDataLines(p.session, {QStringLiteral("1-2^1~")}, QStringLiteral("RaVez.dat")));
    }
};

TEST_F(TwoScreenViewMenuTest, SwitchMarkUpWindowFollowsTheMarkupWindow) {
    ASSERT_EQ(p.start(), app::StartupOutcome::Ready);
    ASSERT_TRUE(p.enabled("mnuSwitchScreens"));
    EXPECT_FALSE(p.enabled("mnuSwitchMarkupWindow"));
    loadCover(300, 200);
    EXPECT_TRUE(p.enabled("mnuSwitchMarkupWindow"));
    const int before = markup()->frameGeometry().left();
    ASSERT_LT(before, 1920);
    p.act("mnuSwitchMarkupWindow")->trigger();
    EXPECT_GE(markup()->frameGeometry().left(), 1920);
    p.act("mnuSwitchMarkupWindow")->trigger();
    EXPECT_EQ(markup()->frameGeometry().left(), before);
    markup()->close();
    EXPECT_FALSE(p.enabled("mnuSwitchMarkupWindow"));
}

// The markup window's switch counts from the monitor the window was loaded on: after the user has dragged it to the
// other monitor, the first switch sends it to the monitor it is already on, the next one back.
TEST_F(TwoScreenViewMenuTest, SwitchMarkUpWindowCountsFromTheMonitorItLoadedOn) {
    ASSERT_EQ(p.start(), app::StartupOutcome::Ready);
    loadCover(300, 200);
    const QPoint loaded = markup()->frameGeometry().topLeft();
    ASSERT_LT(loaded.x(), 1920);
    const QPoint dragged = loaded + QPoint(1920, 0);
    markup()->move(dragged);
    p.act("mnuSwitchMarkupWindow")->trigger();
    EXPECT_EQ(markup()->frameGeometry().topLeft(), dragged);
    p.act("mnuSwitchMarkupWindow")->trigger();
    EXPECT_EQ(markup()->frameGeometry().topLeft(), loaded);
}

// Activating the markup window notes the monitor it is on, without waiting for its follower.
TEST_F(TwoScreenViewMenuTest, ActivatingTheMarkupWindowNotesItsMonitor) {
    ASSERT_EQ(p.start(), app::StartupOutcome::Ready);
    loadCover(300, 200);
    shell::screens::ui::WindowFollower::Of(markup())->stop();
    markup()->move(markup()->pos() + QPoint(1920, 0));
    ASSERT_EQ(p.session.screens.MarkUpWindowMonitor, 1);
    p.activate();
    markup()->activateWindow();
    QApplication::setActiveWindow(markup());
    ASSERT_TRUE(QTest::qWaitForWindowActive(markup()));
    EXPECT_EQ(p.session.screens.MarkUpWindowMonitor, 2);
}

TEST_F(TwoScreenViewMenuTest, ADoubleClickSendsTheSourceWindowToTheNextMonitor) {
    p.start();
    loadCover(200, 150);
    showSource();
    ASSERT_TRUE(source());
    const QPoint start = source()->frameGeometry().topLeft();
    ASSERT_LT(start.x(), 1920);
    QTest::mouseDClick(source()->picture1(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(source()->frameGeometry().topLeft(), start + QPoint(1920, 0));
    EXPECT_EQ(p.session.screens.FeaturesWindowMonitor, 2);
    QTest::mouseDClick(source()->picture1(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(source()->frameGeometry().topLeft(), start);
    EXPECT_EQ(p.session.screens.FeaturesWindowMonitor, 1);
}

}  // namespace
}  // namespace orv::markup::ui
