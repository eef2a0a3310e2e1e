/*
 * Checks the `OvlMarkUp` widget on its own, with a temporary session, a fake prompter and grading
 * services that record each call by name. `SetUp` builds a fresh window for every test and
 * `TearDown` deletes it. `showWithDefaultLines` gives a test a shown, active window with the
 * default lines and balls, and the helpers reach each child widget by its object name. Tests drive
 * the window with `QTest` mouse and key events and check the line controls, the ball pixmaps and
 * the session's flags.
 */
#include "markup/ui/markup_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "ball_colours.h"
#include "markup/handle_codes.h"
#include "markup/ui/markup_widgets.h"
#include "platform/fake_prompter.h"
#include "support/recording_grading_services.h"
#include "support/session_fixture.h"

namespace orv::markup::ui {
namespace {

// A plain one-colour picture; only its size matters to the lines and balls.
QImage Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 180, 150));
    return image;
}

class MarkupWindowTest : public ::testing::Test {
protected:
    // The prompter is installed before the window is built, so anything the window shows goes to
    // the fake.
    void SetUp() override {
        session->services.prompter = &prompter;
        window = new OvlMarkUp(*session, &grading);
    }
    // `window` is a `QPointer`, so after a test that closes and deletes the window this deletes a
    // null pointer, which does nothing.
    void TearDown() override { delete window.data(); }

    // A window showing a picture of the given size, with the default lines and the balls placed.
    void showWithDefaultLines(int width, int height) {
        // The window is shown and made active before the lines are set. Arrow keys are ignored
        // while another window is active, so later key tests rely on this order.
        window->setPicture(Picture(width, height));
        window->resize(width, height);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->SetThLinesManual();
        // Places the balls on the ends of the default lines, as the window does when it regains
        // focus.
        window->ReposLines_GotFocus();
    }

    LineF line(const char* name) const {
        auto* l = window->findChild<LineControl*>(QString::fromLatin1(name));
        // A missing line control yields −1s, so the test fails on the comparison instead of
        // dereferencing a null pointer.
        return l ? LineF{l->X1(), l->Y1(), l->X2(), l->Y2()} : LineF{-1, -1, -1, -1};
    }
    BallImage* ball(const char* name) const { return window->findChild<BallImage*>(QString::fromLatin1(name)); }
    QWidget* handle() const { return window->findChild<QWidget*>(QStringLiteral("handle")); }
    QWidget* picture1() const { return window->findChild<QWidget*>(QStringLiteral("Picture1")); }
    // The colour in the middle of a ball, as the user sees it.
    QRgb ballColour(const char* name) const { return ball(name)->pixmap().toImage().pixel(5, 5) & 0xFFFFFF; }

    void click(QWidget* w, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}) {
        // Clicks at (5, 5), inside a ball whatever its place.
        QTest::mouseClick(w, button, modifiers, QPoint(5, 5));
    }

    testing::TempSession session;
    platform::FakePrompter prompter;
    testing::RecordingGradingServices grading;
    QPointer<OvlMarkUp> window;
};

// For a 200 x 100 picture, LO runs from (10, 1) to (10, 95), RO sits at x 183, TO at y 5 and BI at
// y 85. Outer lines are green and inner lines magenta. Every listed ball is shown yellow at its
// place.
TEST_F(MarkupWindowTest, CoverGetsTheDefaultLinesAndBalls) {
    showWithDefaultLines(200, 100);  // 170 x 70 on its 15-pixel frame
    EXPECT_EQ(line("linLeftOuter"), (LineF{10, 1, 10, 95}));
    EXPECT_EQ(line("linRightOuter").X1, 183);
    EXPECT_EQ(line("linTopOuter").Y1, 5);
    EXPECT_EQ(line("linBottomInner").Y1, 85);
    for (const char* name : {"linLeftOuter", "linRightInner", "linTopInner", "linBottomOuter"}) {
        EXPECT_TRUE(window->findChild<LineControl*>(QString::fromLatin1(name))->isVisible()) << name;
    }
    EXPECT_EQ(window->findChild<LineControl*>(QStringLiteral("linLeftOuter"))->colour(), QColor(0, 255, 0));
    EXPECT_EQ(window->findChild<LineControl*>(QStringLiteral("linLeftInner"))->colour(), QColor(255, 0, 255));
    struct Case {
        const char* ball;
        QPoint place;
    } cases[] = {{"imgBOL", {5, 85}}, {"imgLOT", {0, 0}}, {"imgROT", {185, 0}}, {"imgTOL", {5, 0}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ball(c.ball)) << c.ball;
        EXPECT_EQ(ball(c.ball)->pos(), c.place) << c.ball;
        EXPECT_TRUE(ball(c.ball)->isVisible()) << c.ball;
        EXPECT_EQ(ballColour(c.ball), kYellow) << c.ball;
    }
    EXPECT_EQ(ball("imgTOR")->toolTip(), QStringLiteral("Right Side Top Otter Line"));
}

TEST_F(MarkupWindowTest, GrabHandleDragsOneEndAlongItsAxis) {
    showWithDefaultLines(200, 100);
    click(ball("imgTOL"), Qt::RightButton);
    ASSERT_TRUE(handle()->isVisible());
    EXPECT_EQ(handle()->palette().color(QPalette::Window), QColor(255, 153, 21));
    EXPECT_EQ(ballColour("imgTOL"), kOrange);
    const QPoint ballBefore = ball("imgTOL")->pos();

    // The handle sits 2 pixels right and below its ball. Pressing at (3, 3) and moving to (10, 6)
    // is a step of (7, 3), and only x counts for TOL.
    QTest::mousePress(handle(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(handle(), QPoint(10, 6));
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, QPoint(3, 3));

    // Only LO's first end moves, from 10 to 17, and RO is unchanged. Focus goes back to Picture1
    // so the arrow keys work at once.
    EXPECT_EQ(line("linLeftOuter"), (LineF{17, 1, 10, 95}));
    EXPECT_EQ(line("linRightOuter"), (LineF{183, 1, 183, 95}));
    EXPECT_EQ(ball("imgTOL")->pos(), ballBefore + QPoint(7, 0));
    EXPECT_EQ(handle()->pos(), ball("imgTOL")->pos() + QPoint(2, 2));
    EXPECT_TRUE(picture1()->hasFocus());
}

TEST_F(MarkupWindowTest, SelectedEndsMoveWithTheArrowKeys) {
    showWithDefaultLines(200, 100);
    // No selection: the arrows change nothing.
    QTest::keyClick(picture1(), Qt::Key_Right);
    EXPECT_EQ(line("linRightOuter"), (LineF{183, 1, 183, 95}));

    click(ball("imgTOR"), Qt::RightButton, Qt::ShiftModifier);
    click(ball("imgBOR"), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(ballColour("imgTOR"), kDarkGreen);
    EXPECT_EQ(ballColour("imgBOR"), kDarkGreen);
    EXPECT_EQ(ball("imgTOR")->property("look").toString(), QStringLiteral("T"));
    EXPECT_EQ(ball("imgBOR")->property("look").toString(), QStringLiteral("B"));
    EXPECT_FALSE(handle()->isVisible());

    // Both selected ends of RO move from 183 to 184, and their balls follow one pixel to 179.
    QTest::keyClick(picture1(), Qt::Key_Right);
    EXPECT_EQ(line("linRightOuter"), (LineF{184, 1, 184, 95}));
    EXPECT_EQ(ball("imgTOR")->pos().x(), 179);
    EXPECT_EQ(ball("imgBOR")->pos().x(), 179);

    // Holding Z moves only the first end: X1 goes from 184 to 185.
    QTest::keyPress(picture1(), Qt::Key_Z);
    QTest::keyClick(picture1(), Qt::Key_Right);
    QTest::keyRelease(picture1(), Qt::Key_Z);
    EXPECT_EQ(line("linRightOuter"), (LineF{185, 1, 184, 95}));

    // Holding X moves only the second end: X2 goes from 184 to 183 with Left.
    QTest::keyPress(picture1(), Qt::Key_X);
    QTest::keyClick(picture1(), Qt::Key_Left);
    QTest::keyRelease(picture1(), Qt::Key_X);
    EXPECT_EQ(line("linRightOuter"), (LineF{185, 1, 183, 95}));

    // No end goes past the picture.
    for (int i = 0; i < 30; ++i) QTest::keyClick(picture1(), Qt::Key_Right);
    EXPECT_EQ(line("linRightOuter"), (LineF{199, 1, 199, 95}));
    for (int i = 0; i < 230; ++i) QTest::keyClick(picture1(), Qt::Key_Left);
    EXPECT_EQ(line("linRightOuter"), (LineF{0, 1, 0, 95}));
    EXPECT_EQ(session->markup.LineTable[RO].X2, 183);  // the LineTable keeps the finders' value
}

// A held arrow moves a selected end by one pixel, however X delivers the key's auto-repeat: as release and press
// pairs with one time stamp, some flagged as repeats and some not.
TEST_F(MarkupWindowTest, AHeldArrowMovesOnePixel) {
    showWithDefaultLines(200, 100);
    click(ball("imgTOR"), Qt::RightButton, Qt::ShiftModifier);
    // Builds key events with a chosen time stamp and repeat flag and sends them straight to
    // Picture1, as X would deliver them.
    const auto send = [&](QEvent::Type type, Qt::Key key, bool repeat, quint64 at) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
        event.setTimestamp(at);
        QApplication::sendEvent(picture1(), &event);
    };
    // Held for 1.5 s: the first repeat after 500 ms, then one every 33 ms.
    send(QEvent::KeyPress, Qt::Key_Right, false, 10000);
    int n = 0;
    // About thirty release-and-press pairs share one time stamp each, and two pairs in three are
    // flagged as repeats. None of them may add a pixel beyond the first press.
    for (quint64 at = 10500; at < 11500; at += 33, ++n) {
        const bool flagged = n % 3 != 0;
        send(QEvent::KeyRelease, Qt::Key_Right, flagged, at);
        send(QEvent::KeyPress, Qt::Key_Right, flagged, at);
    }
    send(QEvent::KeyRelease, Qt::Key_Right, false, 11500);
    EXPECT_EQ(line("linRightOuter").X1, 184);

    // A second press a moment later is a new press.
    send(QEvent::KeyPress, Qt::Key_Right, false, 11650);
    send(QEvent::KeyRelease, Qt::Key_Right, false, 11730);
    EXPECT_EQ(line("linRightOuter").X1, 185);
}

// With another widget's window active, the Right key sent to Picture1 leaves X1 at 183.
TEST_F(MarkupWindowTest, ArrowsDoNothingWhileAnotherWindowIsActive) {
    showWithDefaultLines(200, 100);
    click(ball("imgTOR"), Qt::RightButton, Qt::ShiftModifier);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(picture1(), Qt::Key_Right);
    EXPECT_EQ(line("linRightOuter").X1, 183);
}

// Neither the left nor the middle click on LOT clears the selection or its green look, and Right
// still moves both ends of RO.
TEST_F(MarkupWindowTest, ALeftClickOnABallKeepsTheSelectionAndItsLook) {
    showWithDefaultLines(200, 100);
    click(ball("imgTOR"), Qt::RightButton, Qt::ShiftModifier);
    click(ball("imgBOR"), Qt::RightButton, Qt::ShiftModifier);
    click(ball("imgLOT"), Qt::LeftButton);
    click(ball("imgLOT"), Qt::MiddleButton);
    EXPECT_EQ(ballColour("imgTOR"), kDarkGreen);
    EXPECT_EQ(ballColour("imgBOR"), kDarkGreen);
    QTest::keyClick(picture1(), Qt::Key_Right);
    EXPECT_EQ(line("linRightOuter"), (LineF{184, 1, 184, 95}));
}

// A plain right click on the picture clears both flag sets and gives yellow back, so Right then
// moves nothing.
TEST_F(MarkupWindowTest, ARightClickOnThePictureDropsEverySelection) {
    showWithDefaultLines(200, 100);
    click(ball("imgTOR"), Qt::RightButton, Qt::ShiftModifier);
    click(ball("imgBOR"), Qt::RightButton, Qt::ShiftModifier);
    QTest::mouseClick(picture1(), Qt::RightButton, Qt::ShiftModifier, QPoint(100, 50));
    EXPECT_EQ(ballColour("imgTOR"), kDarkGreen);  // with Shift the selection stays
    QTest::mouseClick(picture1(), Qt::RightButton, {}, QPoint(100, 50));
    for (int i = 0; i < kHandleCount; ++i) {
        EXPECT_FALSE(session->markup.KeySelectFlags[i]);
        EXPECT_FALSE(session->markup.DragSelectFlags[i]);
    }
    EXPECT_EQ(ballColour("imgTOR"), kYellow);
    EXPECT_EQ(ballColour("imgBOR"), kYellow);
    QTest::keyClick(picture1(), Qt::Key_Right);
    EXPECT_EQ(line("linRightOuter"), (LineF{183, 1, 183, 95}));
}

// Control, then R, records one `ReCalculateMeasurement` call, and a further R records none. A
// mouse move between Control and R breaks the pair. Control sent to `picBase` followed by F3 sent
// to the window still counts, so the Ctrl state is shared across the window's widgets. F3 without
// Control does not count.
TEST_F(MarkupWindowTest, CtrlThenROrF3AsksForOneRecalculation) {
    showWithDefaultLines(200, 100);
    auto count = [&] { return grading.calls.count(QStringLiteral("ReCalculateMeasurement")); };
    QTest::keyClick(picture1(), Qt::Key_Control);
    QTest::keyClick(picture1(), Qt::Key_R);
    EXPECT_EQ(count(), 1);
    QTest::keyClick(picture1(), Qt::Key_R);
    EXPECT_EQ(count(), 1);

    QTest::keyClick(picture1(), Qt::Key_Control);
    QTest::mouseMove(picture1(), QPoint(50, 40));
    QTest::keyClick(picture1(), Qt::Key_R);
    EXPECT_EQ(count(), 1);

    QTest::keyClick(window->picBase(), Qt::Key_Control);
    QTest::keyClick(window, Qt::Key_F3);
    EXPECT_EQ(count(), 2);
    QTest::keyClick(picture1(), Qt::Key_F3);
    EXPECT_EQ(count(), 2);
}

// The hidden ReposLines button is not reachable from the keyboard: Enter and space never copy a LineTable entry
// over the user's edit.
TEST_F(MarkupWindowTest, EnterOrSpaceNeverRecopiesALine) {
    // The ReposLines button takes no focus and is hidden. After Down moves BI's first end from 85
    // to 86, Return, Enter, Space and Tab sent to the window and to the picture all leave it at
    // 86, even though `LineSelector` names BI.
    showWithDefaultLines(200, 100);
    auto* repos = window->findChild<QPushButton*>(QStringLiteral("ReposLines"));
    ASSERT_TRUE(repos);
    EXPECT_EQ(repos->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(repos->isVisible());
    session->markup.LineSelector = QStringLiteral("BI");
    click(ball("imgLIB"), Qt::RightButton, Qt::ShiftModifier);
    QTest::keyClick(picture1(), Qt::Key_Down);
    ASSERT_EQ(line("linBottomInner").Y1, 86);
    for (auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Tab}) {
        QTest::keyClick(window, key);
        QTest::keyClick(picture1(), key);
    }
    EXPECT_EQ(line("linBottomInner").Y1, 86);
}

TEST_F(MarkupWindowTest, ReposLinesCopiesTheNamedEntry) {
    // No show is needed: `ReposLines_Click`, reached through the window pointer the session holds,
    // copies the named `LineTable` entry into its line control. It shows that line while the other
    // inner line stays hidden.
    window->setPicture(Picture(300, 200));
    session->markup.LineTable[RI] = {250, 2, 251, 190};
    session->markup.LineSelector = QStringLiteral("RI");
    session->markup.window->ReposLines_Click();
    EXPECT_EQ(line("linRightInner"), (LineF{250, 2, 251, 190}));
    EXPECT_FALSE(window->findChild<LineControl*>(QStringLiteral("linRightInner"))->isHidden());
    EXPECT_TRUE(window->findChild<LineControl*>(QStringLiteral("linLeftInner"))->isHidden());
}

// Closing the window deletes it once deferred deletes run, emits `unloaded` and clears
// `ManualMarkup`, `MarkupZoomed`, `loaded` and the session's window pointer. The `QPointer` then
// reads null.
TEST_F(MarkupWindowTest, UnloadClearsTheMarkupFlags) {
    session->shell.ManualMarkup = true;
    session->markup.MarkupZoomed = true;
    bool unloaded = false;
    QObject::connect(window, &OvlMarkUp::unloaded, [&] { unloaded = true; });
    window->show();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(unloaded);
    EXPECT_FALSE(window);
    EXPECT_FALSE(session->shell.ManualMarkup);
    EXPECT_FALSE(session->markup.MarkupZoomed);
    EXPECT_EQ(session->markup.window, nullptr);
    EXPECT_FALSE(session->markup.loaded);
}

}  // namespace
}  // namespace orv::markup::ui
