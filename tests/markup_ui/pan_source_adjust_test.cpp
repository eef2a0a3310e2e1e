/*
 * Tests panning of the markup picture by mouse drags and the Adjust Image command that turns its
 * hue. A fixture builds an OvlMarkUp on a temporary session whose prompts go to a fake prompter,
 * and showMarkup loads a four-colour Quarters picture into an area of a given size. The pan tests
 * check that a left drag moves picture1 only inside the range where it still covers the area, and
 * that a smaller picture is pulled back into range. The adjust tests check the slider's range,
 * that every position is worked out from the opening picture, and the messages shown when nothing
 * can be adjusted.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "markup/ui/markup_widgets.h"
#include "markup/ui/markup_window.h"
#include "markup/ui/source_window.h"
#include "platform/fake_prompter.h"
#include "platform/screens.h"
#include "quarters.h"
#include "shell/screens/ui/adjust_image_window.h"
#include "support/recording_grading_services.h"
#include "support/session_fixture.h"

namespace orv::markup::ui {
namespace {

class PanSourceAdjustTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The prompter is wired in before the markup is built, so every prompt from the markup or
        // the command lands in the fake and can be checked.
        session->services.prompter = &prompter;
        markup = new OvlMarkUp(*session, &grading);
    }
    void TearDown() override { delete markup.data(); }

    // The picture is set before the resize and show, so the size the area gets applies to a
    // picture that is already loaded.
    void showMarkup(QSize picture, QSize area) {
        markup->setPicture(Quarters(picture.width(), picture.height()));
        markup->resize(area);
        markup->show();
    }
    QWidget* picture1() const { return markup->picture1(); }

    testing::TempSession session;
    platform::FakePrompter prompter;
    testing::RecordingGradingServices grading;
    QPointer<OvlMarkUp> markup;
};

TEST_F(PanSourceAdjustTest, ALeftDragPansALargePictureWithinItsLimits) {
    // The area is 1464 x 1010, so a 2000 x 1500 picture can pan from 0 down to 1464 - 2000 = -536
    // in x and 1010 - 1500 = -490 in y.
    showMarkup({2000, 1500}, {1464, 1010});
    ASSERT_EQ(markup->picBase()->size(), QSize(1464, 1010));
    QTest::mousePress(picture1(), Qt::LeftButton, {}, QPoint(500, 500));
    QTest::mouseMove(picture1(), QPoint(200, 500));
    EXPECT_EQ(picture1()->pos(), QPoint(-300, 0));
    // A 3000 px drag to the left stops at the limit of -536, and releasing the button leaves the
    // picture there.
    QTest::mouseMove(picture1(), QPoint(500 - 3000, 500));
    EXPECT_EQ(picture1()->pos(), QPoint(-536, 0));
    QTest::mouseRelease(picture1(), Qt::LeftButton, {}, QPoint(500 - 3000, 500));
    EXPECT_EQ(picture1()->pos(), QPoint(-536, 0));

    // The picture is already at its x limit, so this drag moves it only in y, again up to the
    // limit of -490.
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
    // The new 1600 x 900 picture can go no further left than 1464 - 1600 = -136, and at 900 px it
    // is shorter than the 1010 px area, so its y goes back to 0.
    markup->setPicture(Quarters(1600, 900));
    EXPECT_EQ(picture1()->pos(), QPoint(-136, 0));
}

TEST_F(PanSourceAdjustTest, APictureThatFitsDoesNotPan) {
    showMarkup({300, 200}, {400, 300});
    QTest::mousePress(picture1(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(picture1(), QPoint(10, 10));
    QTest::mouseRelease(picture1(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(picture1()->pos(), QPoint(0, 0));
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
    // The slider starts at 180, which means no turn, and the label shows the offset from it: 190
    // gives "10".
    EXPECT_EQ(slider->value(), 180);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 360);

    slider->setValue(190);
    EXPECT_NE(markup->picture(), opening);
    EXPECT_EQ(adjust->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("10"));
    const QImage at190 = markup->picture();
    // Going to 170 and back to 190 gives the same picture as the first move to 190, so each
    // position is worked from the opening picture and turns do not add up.
    slider->setValue(170);
    slider->setValue(190);
    EXPECT_EQ(markup->picture(), at190);
    slider->setValue(180);
    EXPECT_EQ(markup->picture(), opening.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(session->workspace.picTemp.picture(), opening.convertToFormat(QImage::Format_RGB32));

    // A second command shows the same window; the opening picture is not renewed.
    slider->setValue(200);
    // While the window is open, a second command hands back the same window, and 180 still gives
    // back the first opening picture.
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

    // The markup has a picture loaded but is not shown yet, and this gets the same message as
    // having no markup at all.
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
    // Zoom is switched on after the window opens, so moving the slider shows one prompt and leaves
    // the picture unchanged.
    session->markup.MarkupZoomed = true;
    prompter.clear();
    adjust->slider()->setValue(200);
    EXPECT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Image is Zoomed"));
    EXPECT_EQ(markup->picture(), before);
}

}  // namespace
}  // namespace orv::markup::ui
