// The window while a picture is graded, on the program as `main` builds it: the status bar names each step of the run
// in order beside "Processing...Please Wait", pending events run during the run (a timer fires between the steps),
// and the commands stay disabled all the while, so a click cannot start a second run; closing the window waits for the
// end of the run.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "grading/automatic_branch.h"
#include "grading/ui/grading_services_impl.h"
#include "shell/ui/main_window.h"
#include "shell/ui/toolbar_picture.h"
#include "support/graded_main_window.h"

namespace orv::grading {
namespace {

TEST(RunProgress, TheStatusBarNamesEachStepInOrderWhileEventsRun) {
    orv::testing::GradedMainWindow run;
    shell::ui::MainWindow& window = run.mainWindow();
    const QString stamp = run.syntheticStampFile(QStringLiteral("stamp.bmp"));
    ASSERT_FALSE(stamp.isEmpty());

    QStringList shown;  // each step text as it first appears
    int ticks = 0;
    int ticksWithCommandsOn = 0;
    bool closeAsked = false;
    QTimer watcher;
    watcher.setInterval(0);  // fires whenever the run lets pending events run
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const QString step = window.stepPanel()->text();
        if (step.isEmpty()) return;  // before the steps begin, or after they end
        ++ticks;
        if (shown.isEmpty() || shown.back() != step) shown << step;
        EXPECT_EQ(window.statusPanel(5)->text(), QStringLiteral("Processing...Please Wait"));
        EXPECT_TRUE(window.stepPanel()->isVisible());
        if (window.isElementEnabled(QStringLiteral("imgOpen")) || window.isElementEnabled(QStringLiteral("mnuFile")))
            ++ticksWithCommandsOn;
        // The user clicks Open during the run: nothing happens, no file is asked for.
        QTest::mouseClick(window.picture(QStringLiteral("imgOpen")), Qt::LeftButton);
        // The user closes the window: it waits for the end of the run.
        if (!closeAsked) {
            closeAsked = true;
            window.close();
            EXPECT_TRUE(window.isVisible());
        }
    });
    watcher.start();
    const int asked = int(run.files.calls().size());
    run.open(stamp);  // the markup window goes with the close held till the end
    watcher.stop();

    EXPECT_TRUE(run.prompter.titles().isEmpty()) << run.prompter.last().text().toStdString();
    EXPECT_TRUE(run.session.grading.GradingCompleted);
    EXPECT_EQ(int(run.files.calls().size()), asked + 1);  // only the run's own Open
    EXPECT_EQ(ticksWithCommandsOn, 0);
    QStringList expected = {steps::kPreparing, steps::kStraightening, steps::kLayingOut};
    if (run.session.settings.UseAutoBorderToll && !run.session.settings.HeavyCancle) expected << steps::kBrightness;
    expected << steps::kOutline << steps::kLeftEdge << steps::kRightEdge << steps::kTopEdge << steps::kBottomEdge
             << steps::kMargins << steps::kDesignEdges << steps::kDesignLines << steps::kGrading;
    EXPECT_EQ(shown, expected);
    EXPECT_GE(ticks, expected.size());
    // The run over, the step and the processing text are gone.
    EXPECT_TRUE(window.stepPanel()->text().isEmpty());
    EXPECT_FALSE(window.stepPanel()->isVisible());
    EXPECT_FALSE(window.statusPanel(5)->isVisible());
    // Then the close asked for during the run takes place.
    EXPECT_TRUE(closeAsked);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace orv::grading
