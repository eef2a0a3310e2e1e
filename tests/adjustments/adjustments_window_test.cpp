// The adjustments window as the user reaches it: through the main window's menu, its picture and Ctrl+A, on a
// graded stamp, offscreen; what it shows, what closing it does to the main window, and what every picture source
// does to the choice.
#include "adjustments/ui/adjustments_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include "adjustments/catalog.h"
#include "adjustments/chosen_adjustments.h"
#include "adjustments/ui/adjustments_services.h"
#include "adjustments/ui/twips.h"
#include "grading/adjusted_grade.h"
// The grading services keep guarded pointers to these windows: their types must be complete here.
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "shell/data_files.h"
#include "shell/ui/main_window.h"
#include "support/graded_main_window.h"

namespace orv::adjustments::ui {
namespace {

void ClickRow(QListWidget* list, int row) {
    // ASSERT_LT stops only this helper, not the test: a row past the end is reported and nothing
    // is clicked.
    ASSERT_LT(row, list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void DoubleClickRow(QListWidget* list, int row) {
    ASSERT_LT(row, list->count());
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // A single click comes first, then the double click, so the row is already current when the
    // double click arrives, as with a real mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

class AdjustmentsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        stamp = app.syntheticStampFile(QStringLiteral("stamp.bmp"));
        // A stamp must be graded before the window can open. On failure, the prompter's last text
        // tells why.
        ASSERT_TRUE(app.open(stamp)) << app.prompter.last().text().toStdString();
    }

    Session& session() { return app.session; }
    shell::ui::MainWindow& main() { return app.mainWindow(); }
    AdjustmentsServices& adjustments() { return app.services().adjustments(); }
    // The services hold the window; this returns null once the window has closed.
    NewGradeAdjustments* window() { return adjustments().adjustmentsWindow(); }
    QListWidget* list(const char* name) { return window()->findChild<QListWidget*>(QString::fromLatin1(name)); }
    QString adjGradeFile() {
        QFile f(session().paths.file(kAdjustmentListFileName));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(missing)");
    }

    // Opens the window from the Edit menu.
    NewGradeAdjustments* openFromMenu() {
        // The action is looked up by its name exactly as the main window spells it.
        main().action(QStringLiteral("mnuOpenGradeAdjustemts"))->trigger();
        return window();
    }

    // Chooses Thins > Small thin (-8) and Colour > Fresh colour (+1.5), as a user does.
    void chooseTwo() {
        ClickRow(list("lstGradeCatagory"), 0);
        // These ASSERTs check that the catalog rows are where the clicks expect them, so a
        // reordered catalog fails here rather than in a later expectation.
        ASSERT_EQ(Rows(list("lstGradeAdjustment")).value(1), "Small thin");
        DoubleClickRow(list("lstGradeAdjustment"), 1);
        ClickRow(list("lstGradeCatagory"), 5);
        ASSERT_EQ(Rows(list("lstGradeAdjustment")).value(1), "Fresh colour");
        DoubleClickRow(list("lstGradeAdjustment"), 1);
    }

    void clickExit() {
        auto* exit = window()->findChild<QLabel*>(QStringLiteral("imgExit"));
        ASSERT_NE(exit, nullptr);
        QTest::mouseClick(exit, Qt::LeftButton);
        // The click closes the window through the event loop. Processing events lets it finish
        // closing and hand on the choice.
        QApplication::processEvents();
    }

    orv::testing::GradedMainWindow app;
    QString stamp;
};

TEST_F(AdjustmentsWindow, ChoosingAdjustmentsGivesTheAdjustedGradeAndRestoresTheSummary) {
    NewGradeAdjustments* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->windowTitle(), "Grade Adjustments");
    // 7125 x 8100 twips is its outer size: the frame the window system reports is counted in it. A caption that
    // needs more height in the desktop's font than the design gave it grows, and everything below it moves down as
    // far, the window with it: the lowest caption tells by how much.
    EXPECT_NE(w->frameGeometry().size(), w->size());
    // TwipsRect turns twips into pixels for this session, so this measures only how far Label6
    // sits below its designed position.
    const int grown = w->findChild<QLabel*>(QStringLiteral("Label6"))->y() - TwipsRect(session(), 0, 7320, 0, 0).y();
    EXPECT_GE(grown, 0);
    EXPECT_EQ(w->frameGeometry().size(), TwipsRect(session(), 0, 0, 7125, 8100).size() + QSize(0, grown));
    EXPECT_EQ(Rows(list("lstGradeCatagory")).size(), 10);
    // List1 is the hidden twin of the summary: it is filled alongside the summary but never shown.
    EXPECT_FALSE(list("List1")->isVisible());

    chooseTwo();
    const QStringList chosen = {QStringLiteral("Thins - Small thin"), QStringLiteral("Colour - Fresh colour")};
    EXPECT_EQ(Rows(list("lstGradeSummary")), chosen);
    EXPECT_EQ(Rows(list("List1")), chosen);

    session().grading.ComputedGrade = 70;  // 70 - 8 + 1.5 = 63.5: "VG-F" (55 to 65), rounded to 64
    clickExit();
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(main().resultText(QStringLiteral("lblAdjGrade")), "VG-F  64");
    EXPECT_TRUE(session().adjustments.AdjustmentsActive);
    // The sum is -8 + 1.5 = -6.5, and the marker is 64 × 4 = 256.
    EXPECT_EQ(session().adjustments.AdjustmentSum, -6.5);
    EXPECT_EQ(session().grading.scale.markerHeight, 256);
    EXPECT_EQ(adjGradeFile(), "Thins - Small thin\r\nColour - Fresh colour\r\n");

    // Opened again for the same stamp, the summary is back in its order.
    openFromMenu();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(Rows(list("lstGradeSummary")), chosen);
    EXPECT_EQ(Rows(list("List1")), chosen);
    // Removing a line removes the same line from the hidden twin.
    DoubleClickRow(list("lstGradeSummary"), 0);
    EXPECT_EQ(Rows(list("lstGradeSummary")), QStringList({chosen[1]}));
    EXPECT_EQ(Rows(list("List1")), QStringList({chosen[1]}));
    DoubleClickRow(list("lstGradeSummary"), 0);
    EXPECT_TRUE(Rows(list("List1")).isEmpty());
    // Closed with none: no adjusted grade, no file; the scale keeps its marker.
    window()->close();
    QApplication::processEvents();
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(main().resultText(QStringLiteral("lblAdjGrade")).isEmpty());
    EXPECT_FALSE(session().adjustments.AdjustmentsActive);
    EXPECT_EQ(adjGradeFile(), "(missing)");
    EXPECT_EQ(session().grading.scale.markerHeight, 256);
}

TEST_F(AdjustmentsWindow, EveryWayOfClosingAppliesTheChoiceOnce) {
    const QString file = session().paths.file(kAdjustmentListFileName);
    for (const char* way : {"exit picture", "close box", "Escape"}) {
        // The file is removed before each way of closing, so the line-end count below counts only
        // this round's writes. A file that is already gone passes as well.
        ASSERT_TRUE(QFile::remove(file) || !QFile::exists(file));
        NewGradeAdjustments* w = openFromMenu();
        ASSERT_NE(w, nullptr) << way;
        // The spy checks that adjustmentsChosen fires exactly once, whichever way the window is
        // closed.
        QSignalSpy handed(w, &NewGradeAdjustments::adjustmentsChosen);
        chooseTwo();
        session().grading.ComputedGrade = 70;
        if (QByteArray(way) == "exit picture") {
            clickExit();
        } else if (QByteArray(way) == "close box") {
            w->close();
        } else {
            QTest::keyClick(w, Qt::Key_Escape);
        }
        QApplication::processEvents();
        EXPECT_EQ(handed.count(), 1) << way;
        EXPECT_EQ(window(), nullptr) << way;
        EXPECT_EQ(main().resultText(QStringLiteral("lblAdjGrade")), "VG-F  64") << way;
        // The two lines chosen, written once.
        EXPECT_EQ(adjGradeFile().count(QStringLiteral("\r\n")), 2) << way;
    }
}

TEST_F(AdjustmentsWindow, OpenedByItsPictureAndByCtrlAWhileTheNotesHaveTheFocus) {
    QTest::mouseClick(main().findChild<QLabel*>(QStringLiteral("Image2")), Qt::LeftButton);
    ASSERT_NE(window(), nullptr);
    window()->close();
    QApplication::processEvents();
    ASSERT_EQ(window(), nullptr);

    main().activateWindow();
    // Ctrl+A goes to the focused widget of the active window, so the main window must be active
    // before the key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    auto* notes = main().findChild<QTextEdit*>(QStringLiteral("txtNotes"));
    notes->setFocus();
    // The window opens even though the focused text edit could take Ctrl+A for itself.
    QTest::keyClick(notes, Qt::Key_A, Qt::ControlModifier);
    EXPECT_NE(window(), nullptr);
}

TEST_F(AdjustmentsWindow, NothingOpensWithoutAMarkupWindow) {
    // Without a markup window, the menu opens nothing and window() stays null.
    app.services().UnloadMarkupWindow();
    QApplication::processEvents();
    EXPECT_EQ(openFromMenu(), nullptr);
}

TEST_F(AdjustmentsWindow, AddAndRemoveWithNothingSelectedAreIgnored) {
    NewGradeAdjustments* w = openFromMenu();
    // No category clicked yet, nothing selected: nothing is added.
    w->AddAdjustment();
    // Category row 3 shows its adjustments but none is selected, so Add still adds nothing.
    ClickRow(list("lstGradeCatagory"), 3);
    w->AddAdjustment();
    EXPECT_TRUE(Rows(list("List1")).isEmpty());
    DoubleClickRow(list("lstGradeAdjustment"), 0);
    ASSERT_EQ(Rows(list("List1")).size(), 1);
    list("lstGradeSummary")->clearSelection();
    // The selection and the current row are both cleared, so Remove has no line to act on.
    list("lstGradeSummary")->setCurrentRow(-1);
    w->RemoveAdjustment();
    EXPECT_EQ(Rows(list("lstGradeSummary")).size(), 1);
    EXPECT_EQ(Rows(list("List1")).size(), 1);
}

TEST_F(AdjustmentsWindow, AFailedCatalogDecodeLocksTheMainWindowAndChangesNothing) {
    // The choice of an earlier opening stays as it was.
    session().adjustments.AdjustmentsActive = true;
    session().adjustments.AdjustmentSum = -3;
    session().grading.panel.lblAdjGrade = QStringLiteral("VG-F  67");
    ASSERT_TRUE(WriteAdjustmentListFile(session().paths, {QStringLiteral("Thins - Tiny thin")}));
    // The codec is set to fail every decode, so opening the window cannot read its catalog.
    app.codec.failDecode = true;
    app.prompter.clear();
    NewGradeAdjustments* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(app.prompter.count(), 1);
    EXPECT_EQ(app.prompter.last().title, shell::kUnrecoverableErrorTitle);
    EXPECT_TRUE(session().shell.MainWindowLocked);
    EXPECT_FALSE(main().isElementEnabled(QStringLiteral("imgOpen")));
    EXPECT_FALSE(main().isElementEnabled(QStringLiteral("mnuDisplaySettings")));
    // The lists stay empty, so Add has nothing to add and closing hands nothing back to apply.
    EXPECT_TRUE(Rows(list("lstGradeCatagory")).isEmpty());
    EXPECT_TRUE(Rows(list("lstGradeSummary")).isEmpty());
    w->AddAdjustment();
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(session().adjustments.AdjustmentsActive);
    EXPECT_EQ(session().adjustments.AdjustmentSum, -3);
    EXPECT_EQ(session().grading.panel.lblAdjGrade, "VG-F  67");
    EXPECT_EQ(adjGradeFile(), "Thins - Tiny thin\r\n");
}

TEST_F(AdjustmentsWindow, EveryRecalculationAppliesTheChoiceAgain) {
    openFromMenu();
    chooseTwo();
    clickExit();
    ASSERT_TRUE(session().adjustments.AdjustmentsActive);
    // The label is cleared first, so only the recalculation can put the expected text back.
    session().grading.panel.lblAdjGrade.clear();
    app.services().ReCalculateMeasurement();
    // The expected grade comes from the same rule the window uses, applied to the summed choice of
    // -6.5.
    const auto expected =
        grading::ComputeAdjustedGrade(session().grading.ComputedGrade, -6.5, session().grading.gradeTable);
    EXPECT_EQ(main().resultText(QStringLiteral("lblAdjGrade")), expected.lblAdjGrade);
    EXPECT_EQ(session().grading.scale.markerHeight, expected.scaleGrade * 4);

    // Reload grades the same stamp again and keeps the choice.
    main().handlers().ReloadImage();
    ASSERT_TRUE(app.services().IsMarkupLoaded());
    EXPECT_TRUE(session().adjustments.AdjustmentsActive);
    EXPECT_EQ(main().resultText(QStringLiteral("lblAdjGrade")), expected.lblAdjGrade);
    EXPECT_NE(adjGradeFile(), "(missing)");
}

TEST_F(AdjustmentsWindow, ANewPictureStartsWithoutAdjustments) {
    openFromMenu();
    chooseTwo();
    clickExit();
    ASSERT_TRUE(session().adjustments.AdjustmentsActive);
    // Opening another picture drops the choice: the flag goes off, the label empties and the file
    // is deleted.
    ASSERT_TRUE(app.open(app.syntheticStampFile(QStringLiteral("second.bmp"))));
    EXPECT_FALSE(session().adjustments.AdjustmentsActive);
    EXPECT_TRUE(main().resultText(QStringLiteral("lblAdjGrade")).isEmpty());
    EXPECT_EQ(adjGradeFile(), "(missing)");
    openFromMenu();
    EXPECT_TRUE(Rows(list("lstGradeSummary")).isEmpty());
}

TEST_F(AdjustmentsWindow, ACoversPictureKeepsTheChoiceOnFileButNotActive) {
    openFromMenu();
    chooseTwo();
    clickExit();
    // The scripted file dialog answers with the cover picture.
    app.files.script({app.syntheticStampFile(QStringLiteral("cover.bmp"))});
    main().handlers().LoadCoverImage();
    ASSERT_TRUE(app.services().IsMarkupLoaded());
    EXPECT_FALSE(session().adjustments.AdjustmentsActive);
    // The list file survives the cover, so reopening the window shows both lines again even though
    // AdjustmentsActive is off.
    EXPECT_EQ(adjGradeFile(), "Thins - Small thin\r\nColour - Fresh colour\r\n");
    openFromMenu();
    EXPECT_EQ(Rows(list("lstGradeSummary")).size(), 2);
}

TEST_F(AdjustmentsWindow, EachStampOfABatchStartsWithoutAdjustments) {
    const QStringList batch = {app.syntheticStampFile(QStringLiteral("b1.bmp")),
                               app.syntheticStampFile(QStringLiteral("b2.bmp")),
                               app.syntheticStampFile(QStringLiteral("b3.bmp"))};
    // Dropping several files starts a rapid-process batch.
    main().handlers().DropImageFiles(batch);
    ASSERT_TRUE(session().shell.RapidProcessActive);
    ASSERT_TRUE(app.services().IsMarkupLoaded());
    for (const char* step : {"next", "previous"}) {
        openFromMenu();
        chooseTwo();
        clickExit();
        ASSERT_TRUE(session().adjustments.AdjustmentsActive) << step;
        // decodeCalls is read before the step, to show that moving to another stamp decodes no
        // catalog.
        const int decodes = app.codec.decodeCalls;
        if (QByteArray(step) == "next")
            main().handlers().NextRapidProcessImage();
        else
            main().handlers().PreviousRapidProcessImage();
        ASSERT_TRUE(app.services().IsMarkupLoaded()) << step;
        EXPECT_FALSE(session().adjustments.AdjustmentsActive) << step;
        EXPECT_TRUE(main().resultText(QStringLiteral("lblAdjGrade")).isEmpty()) << step;
        EXPECT_EQ(adjGradeFile(), "(missing)") << step;
        // Neither the window nor the catalog was touched for it.
        EXPECT_EQ(window(), nullptr) << step;
        EXPECT_EQ(app.codec.decodeCalls, decodes) << step;
    }
}

}  // namespace
}  // namespace orv::adjustments::ui
