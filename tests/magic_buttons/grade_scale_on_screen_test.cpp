// The grade scale as the screen shows it, after every way a grade reaches it: the grading run, ReCalculate from the
// toolbar after a line was moved, the zoom, Magic Wands 1, 2 and 3, the grade adjustments, and a picture that cannot
// be graded. Before, the recalculation changed the scale's state and nothing repainted it: Magic Wand 2 made a
// "G-VG 44" stamp "VG 50" while the marker stayed at 44.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "adjustments/ui/adjustments_window.h"
#include "foundation/numbers.h"
#include "grading/grade_scale.h"
#include "grading/ui/grade_scale_widget.h"
#include "grading/zoom.h"
#include "markup/ui/markup_widgets.h"
#include "platform/bmp_file.h"
#include "shell/ui/toolbar_picture.h"
#include "support/program_windows.h"

namespace orv::grading {
namespace {

// The pixels of `widget` as they stand on the screen: its window's backing store, which holds each widget's last
// paint. (The widget's own grab() paints it anew from its state, so it would show a marker that never reached the
// screen.) Pending paints run first, as the event loop runs them after the command that asked for them.
QImage OnScreen(QWidget* widget) {
    QApplication::processEvents();
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    return top->screen()->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height()).toImage();
}

// The row of the scale where the marker bar on screen begins (a grade g begins at 400 - 4 g, less the 2 pixels the
// strip stands above the container), or -1 when the screen shows no strip: the scale as start-up draws it.
int MarkerTopOnScreen(QWidget* scale) {
    const QImage shown = OnScreen(scale);
    const QImage strip = GradeScalePicture();
    const int pictureTop = kStripTop + kStripPictureTop;  // the strip picture's row 0 in the scale's rows
    const auto stripColour = [&](int y) { return strip.pixel(0, y - pictureTop); };
    // Left of the marker the strip picture always shows.
    if (shown.pixel(kStripLeft + 1, 100) != stripColour(100)) return -1;
    const int x = kStripLeft + kMarkerLeft + kMarkerWidth / 2;
    const int lastPictureRow = pictureTop + kScaleHeight - 1;
    for (int y = 0; y <= lastPictureRow; ++y)
        if (shown.pixel(x, y) != stripColour(y)) return y;
    return lastPictureRow + 1;  // grade 0: no bar
}

int MarkerTopOf(int grade) {
    return kScaleHeight - 4 * grade + kStripTop;
}

// The whole number a result label ends with ("G-VG  44"; an adjusted grade no row names keeps its fraction).
int GradeIn(const QString& label) {
    return numbers::ToInt16(numbers::ParseNumberOrFail(label.section(QLatin1Char(' '), -1)));
}

class GradeScaleOnScreen : public orv::testing::ProgramWindows {
protected:
    GradeScaleWidget* scale() { return window->findChild<GradeScaleWidget*>(); }
    // The grade the result panel shows and the scale should stand at: the adjusted one while adjustments are active.
    int gradeShown() {
        const QString adjusted = window->resultText(QStringLiteral("lblAdjGrade"));
        return GradeIn(adjusted.isEmpty() ? window->resultText(QStringLiteral("lblVorantPlus")) : adjusted);
    }
    // After `step` the scale on screen stands at the grade the panel shows, and that grade is a new one, so a marker
    // left standing would be seen.
    void expectMarkerFollowed(const char* step) {
        SCOPED_TRACE(step);
        const int grade = gradeShown();
        EXPECT_NE(grade, lastGrade) << "the step must change the grade";
        EXPECT_EQ(MarkerTopOnScreen(scale()), MarkerTopOf(grade)) << "grade " << grade;
        lastGrade = grade;
    }
    // The user drags an end of a line through its handle: a right-click on the end's ball, then the handle.
    void dragEnd(const char* ball, QPoint by) {
        auto* end = markup()->findChild<markup::ui::BallImage*>(QString::fromLatin1(ball));
        ASSERT_NE(end, nullptr);
        QTest::mouseClick(end, Qt::RightButton, {}, QPoint(5, 5));
        QWidget* handle = markup()->findChild<QWidget*>(QStringLiteral("handle"));
        ASSERT_TRUE(handle && handle->isVisible());
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(handle, QPoint(3, 3) + by);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(3, 3) + by);
    }
    // The left outer line moved `by` pixels sideways, both ends.
    void moveLeftOuterLine(int by) {
        dragEnd("imgTOL", QPoint(by, 0));
        dragEnd("imgBOL", QPoint(by, 0));
    }
    void clickToolbar(const char* name) {
        QTest::mouseClick(window->picture(QString::fromLatin1(name)), Qt::LeftButton);
    }
    void clickWand(const char* name) {
        if (!toolBox()) window->action(QStringLiteral("mnuShowToolBox"))->trigger();
        QTest::mouseClick(toolBox()->tool(QString::fromLatin1(name)), Qt::LeftButton);
    }
    int lastGrade = -1;
};

TEST_F(GradeScaleOnScreen, TheMarkerMovesWithEveryRecalculation) {
    open(stampFile(QStringLiteral("stamp.bmp")));
    ASSERT_TRUE(grading().IsMarkupLoaded()) << prompter.last().text().toStdString();
    ASSERT_NE(scale(), nullptr);
    expectMarkerFollowed("grading run");

    moveLeftOuterLine(-10);
    clickToolbar("imgReCalculate");
    expectMarkerFollowed("ReCalculate after the line was moved");

    moveLeftOuterLine(6);
    ZoomMenuChoice(*session, grading(), QStringLiteral("Zoom 200 %"));
    ASSERT_EQ(session->grading.PreviousZoom, QStringLiteral("200 %"));
    expectMarkerFollowed("zoom to 200 %, which recalculates first");
    ZoomMenuChoice(*session, grading(), QStringLiteral("Zoom 100 %"));
    ASSERT_EQ(session->grading.PreviousZoom, QStringLiteral("100 %"));
    lastGrade = gradeShown();
    ASSERT_EQ(MarkerTopOnScreen(scale()), MarkerTopOf(lastGrade));

    clickWand("imgWand3");
    ASSERT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    expectMarkerFollowed("Magic Wand 3, which finds the lines again");

    moveLeftOuterLine(-10);
    clickToolbar("imgReCalculate");
    expectMarkerFollowed("ReCalculate");
    clickWand("imgWand2");
    ASSERT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    expectMarkerFollowed("Magic Wand 2");

    moveLeftOuterLine(-10);
    clickToolbar("imgReCalculate");
    expectMarkerFollowed("ReCalculate");
    clickWand("imgWand1");
    ASSERT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    expectMarkerFollowed("Magic Wand 1");

    // Thins > Small thin (-8): the adjusted grade goes on the scale, and a recalculation puts the adjusted grade of
    // its new computed grade there.
    window->action(QStringLiteral("mnuOpenGradeAdjustemts"))->trigger();
    auto* adjustments = grading().adjustments().adjustmentsWindow();
    ASSERT_NE(adjustments, nullptr);
    auto* categories = adjustments->findChild<QListWidget*>(QStringLiteral("lstGradeCatagory"));
    auto* choices = adjustments->findChild<QListWidget*>(QStringLiteral("lstGradeAdjustment"));
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                      categories->visualItemRect(categories->item(0)).center());
    ASSERT_EQ(choices->item(1)->text(), QStringLiteral("Small thin"));
    const QPoint smallThin = choices->visualItemRect(choices->item(1)).center();
    QTest::mouseClick(choices->viewport(), Qt::LeftButton, {}, smallThin);
    QTest::mouseDClick(choices->viewport(), Qt::LeftButton, {}, smallThin);
    QTest::mouseClick(adjustments->findChild<QLabel*>(QStringLiteral("imgExit")), Qt::LeftButton);
    ASSERT_TRUE(session->adjustments.AdjustmentsActive);
    expectMarkerFollowed("the adjustments closed");
    moveLeftOuterLine(-10);
    clickToolbar("imgReCalculate");
    expectMarkerFollowed("ReCalculate with adjustments");
}

// A picture that cannot be graded takes the grade of the picture before off the scale with the rest of the results;
// the next graded picture puts its own on.
TEST_F(GradeScaleOnScreen, ANotGradedPictureLeavesNoMarker) {
    open(stampFile(QStringLiteral("stamp.bmp")));
    ASSERT_TRUE(grading().IsMarkupLoaded());
    const int grade = gradeShown();
    ASSERT_EQ(MarkerTopOnScreen(scale()), MarkerTopOf(grade));

    const QString white = QDir(folder.path()).filePath(QStringLiteral("white.bmp"));
    QFile file(white);
    const QByteArray bytes =
        platform::EncodeBmp24(orv::testing::MakeUniformPicture(540, 640, 255, 255, 255), 11811, 11811);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    open(white);
    ASSERT_EQ(prompter.titles(), QStringList{QStringLiteral("Not Graded")});
    EXPECT_TRUE(window->resultText(QStringLiteral("lblVorantPlus")).isEmpty());
    EXPECT_EQ(MarkerTopOnScreen(scale()), -1);

    prompter.clear();
    open(stampFile(QStringLiteral("again.bmp")));
    ASSERT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    EXPECT_EQ(MarkerTopOnScreen(scale()), MarkerTopOf(grade));
}

}  // namespace
}  // namespace orv::grading
