#include <gtest/gtest.h>

#include <QTest>

#include "markup/ui/markup_widgets.h"
#include "markup/ui/markup_window.h"
#include "markup/ui/source_window.h"
#include "platform/fake_prompter.h"
#include "platform/screens.h"
#include "shell/grading_services.h"
#include "shell/screens/ui/adjust_image_window.h"
#include "support/session_fixture.h"

namespace orv::markup::ui {
namespace {

// A picture with a different colour in each quarter, so that any hue turn shows.
QImage Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x] = x < width / 2 ? (y < height / 2 ? qRgb(200, 40, 40) : qRgb(40, 160, 60))
                                   : (y < height / 2 ? qRgb(30, 60, 220) : qRgb(230, 200, 120));
        }
    }
    return image;
}

class PanSourceAdjustTest : public ::testing::Test {
protected:
    void SetUp() override {
        session->services.prompter = &prompter;
        markup = new OvlMarkUp(*session, &grading);
    }
    void TearDown() override { delete markup.data(); }

    void showMarkup(QSize picture, QSize area) {
        markup->setPicture(Picture(picture.width(), picture.height()));
        markup->resize(area);
        markup->show();
    }
    QWidget* picture1() const { return markup->picture1(); }

    testing::TempSession session;
    platform::FakePrompter prompter;
    shell::StandInGradingServices grading;
    QPointer<OvlMarkUp> markup;
};

TEST_F(PanSourceAdjustTest, ALeftDragPansALargePictureWithinItsLimits) {
    showMarkup({2000, 1500}, {1464, 1010});
    ASSERT_EQ(markup->picBase()->size(), QSize(1464, 1010));
    QTest::mousePress(picture1(), Qt::LeftButton, {}, QPoint(500, 500));
    QTest::mouseMove(picture1(), QPoint(200, 500));
    EXPECT_EQ(picture1()->pos(), QPoint(-300, 0));
    QTest::mouseMove(picture1(), QPoint(500 - 3000, 500));
    EXPECT_EQ(picture1()->pos(), QPoint(-536, 0));
    QTest::mouseRelease(picture1(), Qt::LeftButton, {}, QPoint(500 - 3000, 500));
    EXPECT_EQ(picture1()->pos(), QPoint(-536, 0));

    QTest::mousePress(picture1(), Qt::LeftButton, {}, QPoint(600, 600));
    QTest::mouseMove(picture1(), QPoint(600, -1000));
    QTest::mouseRelease(picture1(), Qt::LeftButton, {}, QPoint(600, -1000));
    EXPECT_EQ(picture1()->pos(), QPoint(-536, -490));
    // Moving with the right button does not pan.
    QTest::mousePress(picture1(), Qt::RightButton, {}, QPoint(600, 600));
    QTest::mouseMove(picture1(), QPoint(900, 900));
    QTest::mouseRelease(picture1(), Qt::RightButton, {}, QPoint(900, 900));
    EXPECT_EQ(picture1()->pos(), QPoint(-536, -490));
}

TEST_F(PanSourceAdjustTest, ASmallerPictureComesBackInsideTheFrame) {
    showMarkup({2000, 1500}, {1464, 1010});
    QTest::mousePress(picture1(), Qt::LeftButton, {}, QPoint(1000, 1000));
    QTest::mouseMove(picture1(), QPoint(100, 100));
    QTest::mouseRelease(picture1(), Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_EQ(picture1()->pos(), QPoint(-536, -490));
    markup->setPicture(Picture(1600, 900));
    EXPECT_EQ(picture1()->pos(), QPoint(-136, 0));
}

TEST_F(PanSourceAdjustTest, APictureThatFitsDoesNotPan) {
    showMarkup({300, 200}, {400, 300});
    QTest::mousePress(picture1(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(picture1(), QPoint(10, 10));
    QTest::mouseRelease(picture1(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(picture1()->pos(), QPoint(0, 0));
}

// Each window keeps its own limits: a source picture that fits its window leaves a 200 % markup picture free to
// pan, and a source pan moves the markup picture by its own step times the zoom, inside the markup's limits.
TEST_F(PanSourceAdjustTest, TheSourcePanMovesTheMarkupPictureByTheSameStep) {
    showMarkup({2000, 1500}, {1464, 1010});
    session->workspace.picSource.setPicture(Picture(2000, 1500));
    session->workspace.picOvlHolding.setPicture(Picture(1970, 1470));
    QelFeatures* source = ShowSourceWindow(*session, *markup, QStringLiteral("stamp.bmp"), QRect(0, 0, 1464, 1010));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->windowTitle(), QStringLiteral("Source Image stamp.bmp (Scroll Up/Down and Left/Right)"));
    QWidget* sourcePicture = source->picture1();
    QTest::mousePress(sourcePicture, Qt::LeftButton, {}, QPoint(500, 500));
    QTest::mouseMove(sourcePicture, QPoint(460, 490));
    EXPECT_EQ(sourcePicture->pos(), QPoint(-40, -10));
    EXPECT_EQ(picture1()->pos(), QPoint(-40, -10));
    QTest::mouseMove(sourcePicture, QPoint(-5000, 500));
    QTest::mouseRelease(sourcePicture, Qt::LeftButton, {}, QPoint(-5000, 500));
    EXPECT_EQ(sourcePicture->pos(), QPoint(-536, -10));
    EXPECT_EQ(picture1()->pos(), QPoint(-536, -10));

    // After a fitting source picture the markup picture still pans by its own limits.
    session->workspace.picSource.setPicture(Picture(600, 400));
    ShowSourceWindow(*session, *markup, QStringLiteral("stamp.bmp"), QRect(0, 0, 1464, 1010));
    QTest::mousePress(picture1(), Qt::LeftButton, {}, QPoint(800, 800));
    QTest::mouseMove(picture1(), QPoint(900, 700));
    QTest::mouseRelease(picture1(), Qt::LeftButton, {}, QPoint(900, 700));
    EXPECT_EQ(picture1()->pos(), QPoint(-436, -110));
}

TEST_F(PanSourceAdjustTest, ZoomedMarkupFollowsTheSourceScaled) {
    showMarkup({1200, 1000}, {500, 400});
    session->markup.MarkupZoomFactor = 2;
    session->workspace.picSource.setPicture(Picture(600, 500));
    QelFeatures* source = ShowSourceWindow(*session, *markup, QStringLiteral("s"), QRect(0, 0, 500, 400));
    ASSERT_TRUE(source);
    QTest::mousePress(source->picture1(), Qt::LeftButton, {}, QPoint(500, 500));
    QTest::mouseMove(source->picture1(), QPoint(470, 480));
    QTest::mouseRelease(source->picture1(), Qt::LeftButton, {}, QPoint(470, 480));
    EXPECT_EQ(source->picture1()->pos(), QPoint(-30, -20));
    EXPECT_EQ(picture1()->pos(), QPoint(-60, -40));
}

TEST_F(PanSourceAdjustTest, ShowSourceImageLeavesTheHoldingPictureAlone) {
    showMarkup({300, 200}, {300, 200});
    session->workspace.picOvlHolding.setPicture(Picture(170, 70));
    session->workspace.picZoomTemp.setPicture(Picture(20, 10));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(ShowSourceWindow(*session, *markup, QStringLiteral("c.jpg")));
    EXPECT_EQ(session->workspace.picOvlHolding.picture().size(), QSize(170, 70));
    EXPECT_EQ(session->workspace.picZoomTemp.picture().size(), QSize(20, 10));
    EXPECT_FALSE(QFile::exists(session.folder() + QStringLiteral("/outputfiles/tz.bmp")));
    // Without a picture of its own the window shows the holding picture on its 15-pixel black frame.
    auto* source = markup->sourceWindow(false);
    ASSERT_TRUE(source);
    auto* shown = source->findChild<PictureBox*>(QStringLiteral("Picture1"));
    EXPECT_EQ(shown->picture().size(), QSize(200, 100));
    EXPECT_EQ(shown->picture().pixel(3, 3) & 0xFFFFFF, 0u);
    EXPECT_TRUE(prompter.empty());

    HideSourceWindow(*markup);
    EXPECT_TRUE(source->isHidden());
    EXPECT_EQ(markup->sourceWindow(false), source);  // still loaded
}

TEST_F(PanSourceAdjustTest, ShowSourceImageWithoutAHoldingPictureSaysSo) {
    showMarkup({300, 200}, {300, 200});
    EXPECT_EQ(ShowSourceWindow(*session, *markup, QStringLiteral("c.jpg")), nullptr);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("No Source Image"));
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Source Image not available."));
    EXPECT_EQ(prompter.last().icon, platform::PromptIcon::Critical);
}

TEST_F(PanSourceAdjustTest, TheSourceWindowClosesWithTheMarkupWindow) {
    showMarkup({300, 200}, {300, 200});
    session->workspace.picSource.setPicture(Picture(100, 100));
    QPointer<QelFeatures> source = ShowSourceWindow(*session, *markup, QStringLiteral("x"));
    ASSERT_TRUE(source);
    markup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(source);
}

TEST_F(PanSourceAdjustTest, ADoubleClickSendsTheSourceWindowToTheNextMonitor) {
    using platform::FakeScreenProvider;
    FakeScreenProvider one({FakeScreenProvider::Monitor(0, 0, 1920, 1080, true)});
    session->services.screens = &one;
    showMarkup({300, 200}, {300, 200});
    session->workspace.picSource.setPicture(Picture(200, 150));
    QelFeatures* source = ShowSourceWindow(*session, *markup, QStringLiteral("x"), QRect(0, 0, 800, 600));
    ASSERT_TRUE(source);
    source->move(100, 100);
    const QPoint start = source->frameGeometry().topLeft();
    QTest::mouseDClick(source->picture1(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(source->frameGeometry().topLeft(), start);  // one monitor: nothing

    FakeScreenProvider two(
        {FakeScreenProvider::Monitor(0, 0, 1920, 1080, true), FakeScreenProvider::Monitor(1920, 0, 1920, 1080, false)});
    session->services.screens = &two;
    markup->sourceWindow(false)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    source = ShowSourceWindow(*session, *markup, QStringLiteral("x"), QRect(0, 0, 800, 600));
    ASSERT_TRUE(source);
    source->move(100, 100);
    QTest::mouseDClick(source->picture1(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_GE(source->frameGeometry().left(), 1920);
    EXPECT_EQ(session->screens.FeaturesWindowMonitor, 2);
    QTest::mouseDClick(source->picture1(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_LT(source->frameGeometry().left(), 1920);
    EXPECT_EQ(session->screens.FeaturesWindowMonitor, 1);
    session->services.screens = nullptr;
}

TEST_F(PanSourceAdjustTest, AdjustImageAlwaysStartsFromTheOpeningPicture) {
    showMarkup({120, 80}, {120, 80});
    const QImage opening = markup->picture();
    using shell::screens::ui::AdjustImageCommand;
    auto* adjust = AdjustImageCommand(*session, markup, nullptr);
    ASSERT_TRUE(adjust);
    EXPECT_TRUE(session->shell.ManualMarkup);
    auto* slider = adjust->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->value(), 180);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 360);

    slider->setValue(190);
    EXPECT_NE(markup->picture(), opening);
    EXPECT_EQ(adjust->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("10"));
    const QImage at190 = markup->picture();
    slider->setValue(170);
    slider->setValue(190);
    EXPECT_EQ(markup->picture(), at190);
    slider->setValue(180);
    EXPECT_EQ(markup->picture(), opening.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(session->workspace.picTemp.picture(), opening.convertToFormat(QImage::Format_RGB32));

    // A second command shows the same window; the opening picture is not renewed.
    slider->setValue(200);
    EXPECT_EQ(AdjustImageCommand(*session, markup, nullptr), adjust);
    slider->setValue(180);
    EXPECT_EQ(markup->picture(), opening.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(prompter.empty());
}

TEST_F(PanSourceAdjustTest, AdjustImageMessages) {
    using shell::screens::ui::AdjustImageCommand;
    EXPECT_EQ(AdjustImageCommand(*session, nullptr, nullptr), nullptr);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Adjust Image"));
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Nothing to Adjust"));
    EXPECT_EQ(prompter.last().icon, platform::PromptIcon::Information);

    EXPECT_EQ(AdjustImageCommand(*session, markup, nullptr), nullptr);  // loaded but not shown
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Nothing to Adjust"));

    showMarkup({120, 80}, {120, 80});
    session->markup.MarkupZoomed = true;
    EXPECT_EQ(AdjustImageCommand(*session, markup, nullptr), nullptr);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Image is Zoomed"));
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Not available if image is zoomed in"));

    session->markup.MarkupZoomed = false;
    auto* adjust = AdjustImageCommand(*session, markup, nullptr);
    ASSERT_TRUE(adjust);
    const QImage before = markup->picture();
    session->markup.MarkupZoomed = true;
    prompter.clear();
    adjust->slider()->setValue(200);
    EXPECT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Image is Zoomed"));
    EXPECT_EQ(markup->picture(), before);
}

}  // namespace
}  // namespace orv::markup::ui
