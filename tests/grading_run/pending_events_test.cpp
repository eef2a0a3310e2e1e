// Pending window events run from inside the grading's long steps, not only between them: on a large scan a single
// step (a border, the deskew's walks, the background region, the outer-edge sampling, the design-edge scans) takes
// long enough to freeze the window. The run's throttle is set to let events through at every chance, and the calls
// are counted step by step; nothing is timed.
#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QThreadPool>
#include <string>
#include <thread>

#include "fake_run_host.h"
#include "design_edges/pixel_runs.h"
#include "grading/automatic_branch.h"
#include "grading/developer_commands.h"
#include "grading/grading_run.h"
#include "grading/magic_buttons.h"
#include "outer_edges/deskew.h"
#include "outer_edges/side_line_fit.h"
#include "platform/fake_prompter.h"
#include "platform/file_chooser.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"

namespace orv::grading {
namespace {

using orv::testing::EndToEndStampSpec;
using orv::testing::MakeSyntheticStamp;
using orv::testing::SyntheticStampSpec;

SyntheticStampSpec TiltedStamp() {
    SyntheticStampSpec spec = EndToEndStampSpec();
    spec.tiltDegrees = 1.5;
    return spec;
}

// Counts the pending-event calls under the step running (the status bar's words, or the run's own step name), and
// those made from another thread than the run's.
class CountingHost : public testing::FakeRunHost {
public:
    using FakeRunHost::FakeRunHost;
    void ShowStep(const QString& words) override {
        current = words;
        if (!words.isEmpty() && (shown.isEmpty() || shown.back() != words)) shown << words;
    }
    void ProcessPendingEvents() override {
        ++counts[current];
        if (std::this_thread::get_id() != run) ++elsewhere;
    }
    QString current;
    QStringList shown;  // the status bar's steps in order
    QMap<QString, int> counts;
    std::thread::id run = std::this_thread::get_id();
    int elsewhere = 0;
};

// The steps spread rows and lines over the thread pool; only the run's own thread lets events run. With one thread
// every row and line is the run's own, so the calls can be counted.
class PendingEventsInSteps : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        allThreads_ = QThreadPool::globalInstance()->maxThreadCount();
        if (GetParam() > 0) QThreadPool::globalInstance()->setMaxThreadCount(GetParam());
    }
    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(allThreads_); }
    bool counted() const { return GetParam() == 1; }

    // The program's run on the tilted stamp (the markup window a flag); true when it graded the stamp, ready for
    // the magic buttons.
    bool graded(orv::testing::GradingSession& session, CountingHost& host, RunSteps steps = {}) {
        Session& s = *session;
        const QString path = QDir(session.folder()).filePath(QStringLiteral("stamp.bmp"));
        stamp_ = MakeSyntheticStamp(TiltedStamp());
        if (!orv::testing::SaveSyntheticStamp(stamp_, path)) return false;
        s.shell.CurrentImagePath = path;
        s.shell.CurrentImageName = QStringLiteral("stamp.bmp");
        ProcessEachOne(s, host, path, steps);
        return s.grading.GradingCompleted;
    }
    const QImage& stampImage() const { return stamp_.image; }

private:
    int allThreads_ = 0;
    orv::testing::SyntheticStamp stamp_;
};

TEST_P(PendingEventsInSteps, TheLongStepsOfTheAutomaticBranchLetEventsRunFromWithin) {
    orv::testing::GradingSession session;
    Session& s = *session;
    platform::FakePrompter& prompter = session.prompter;
    const QString path = QDir(session.folder()).filePath(QStringLiteral("stamp.bmp"));
    const orv::testing::SyntheticStamp stamp = MakeSyntheticStamp(TiltedStamp());
    ASSERT_TRUE(orv::testing::SaveSyntheticStamp(stamp, path));
    s.shell.CurrentImagePath = path;
    s.shell.CurrentImageName = QStringLiteral("stamp.bmp");

    CountingHost host(s);
    RunSteps steps;
    steps.pendingEventsIntervalMs = 0;
    steps.beforeStep = [&](const QString& name) { host.current = name; };
    ProcessEachOne(s, host, path, steps);
    ASSERT_TRUE(s.grading.GradingCompleted) << prompter.last().text().toStdString();
    EXPECT_EQ(host.elsewhere, 0);
    if (!counted()) return;

    // The measured picture: straightened, trimmed round the stamp and bordered.
    const int rows = s.workspace.picImage.height();
    ASSERT_GT(rows, 100);
    // Each border row by row (without: none at all).
    EXPECT_GE(host.counts.value(QStringLiteral("AddBorder5")), stamp.image.height());
    EXPECT_EQ(host.counts.value(QStringLiteral("AddBorder15")), rows);
    // The outline stage (which the status bar already names when the run's step "FindEdges" begins): the background
    // region row by row and at most once every 256 pixels it floods; then the corner search reads the silhouette
    // row by row, and the sides' scan lines look for the stamp and take their points line by line, at least twice
    // the rows more in all.
    const int pixels = rows * s.workspace.picImage.width();
    EXPECT_GE(host.counts.value(QStringLiteral("FindEdges")), rows + pixels / 256 + 2 * rows);
    // The left side's picture made its own for the outer line row by row, beside three boundaries; the outer lines
    // of the left and right sides traced row by row, along at least half the rows.
    EXPECT_GE(host.counts.value(steps::kLeftEdge), rows + rows / 2);
    EXPECT_GE(host.counts.value(steps::kRightEdge), rows / 2);
    // The design-edge scan every scan line (15 pixels apart, on four sides), beside two boundaries; the inner lines
    // the same after their picture is made its own for drawing row by row.
    const int scanLines = rows / 15;
    EXPECT_GE(host.counts.value(steps::kDesignEdges), 2 + scanLines);
    EXPECT_GE(host.counts.value(steps::kDesignLines), 2 + rows + scanLines);
}

// The deskew, as the branch runs it with "Time Check" ticked: between two timing lines events run once at the
// step boundary, and many times more inside the steps that walk the picture.
TEST_P(PendingEventsInSteps, TheDeskewLetsEventsRunInsideItsWalksAndTurns) {
    orv::testing::TempSession session;
    Session& s = *session;
    s.settings.TimeCheck = true;
    const orv::testing::SyntheticStamp stamp = MakeSyntheticStamp(TiltedStamp());
    s.workspace.picImage.setPicture(stamp.image);

    int calls = 0, elsewhere = 0;
    const std::thread::id caller = std::this_thread::get_id();
    QMap<QString, int> inside;  // calls before each timing line, after the one before it
    int atLast = 0;
    outer_edges::DeskewRun run = outer_edges::DeskewRunOf(s, [&] {
        ++calls;
        if (std::this_thread::get_id() != caller) ++elsewhere;
    });
    run.timing = [&](const QString& label, std::optional<double>) {
        inside[label.trimmed()] = calls - atLast;
        atLast = calls;
    };
    outer_edges::newRotateAndTrim(run);
    ASSERT_EQ(s.status.ErrorFlag, 0);
    ASSERT_NE(s.outerEdges.deskew.ChosenAngle, 0);  // the final turn ran
    EXPECT_EQ(elsewhere, 0);
    if (!counted()) return;

    // The trial picture is trimmed round the stamp: half the scan's size is a safe floor for its rows and columns.
    const int rows = stamp.image.height() / 2, columns = stamp.image.width() / 2;
    // The trial turn's trim reads the picture row by row.
    EXPECT_GE(inside.value(QStringLiteral("Lead Inital Rotate =")), rows);
    // The trial scans walk one line after another: columns from the top and the bottom, rows from the sides.
    EXPECT_GE(inside.value(QStringLiteral("AverageTop =")), columns);
    EXPECT_GE(inside.value(QStringLiteral("AverageBottom =")), columns);
    EXPECT_GE(inside.value(QStringLiteral("AverageRightSide =")), rows);
    EXPECT_GE(inside.value(QStringLiteral("AverageLeftSide =")), rows);
    // The final turn: its trim row by row, then its rows.
    EXPECT_GE(inside.value(QStringLiteral("Lead Final Rotate =")), rows);
}

// The manual branch (a cover, "Manual Markup" ticked): its wide border lets events run row by row, and the status
// bar names its two steps.
TEST_P(PendingEventsInSteps, TheManualBranchLetsEventsRunInsideItsBorder) {
    orv::testing::GradingSession session;
    platform::FakePrompter& prompter = session.prompter;
    CountingHost host(*session);
    session->shell.ManualMarkup = true;
    RunSteps steps;
    steps.pendingEventsIntervalMs = 0;
    steps.beforeStep = [&](const QString& name) { host.current = name; };
    graded(session, host, steps);  // the user grades it, once the lines are placed
    EXPECT_TRUE(prompter.titles().isEmpty()) << prompter.last().text().toStdString();
    ASSERT_TRUE(host.calls.contains(QStringLiteral("SetThLinesManual")));
    EXPECT_EQ(host.elsewhere, 0);
    EXPECT_EQ(host.shown, QStringList({steps::kPreparing, steps::kLayingOut}));
    if (!counted()) return;
    // The bordered picture's rows, under the border's step (before the markup window is laid out).
    EXPECT_GE(host.counts.value(steps::kPreparing), session->workspace.picImage.height());
}

// The magic buttons measure the graded picture again without a run of their own: the same long steps let events
// run from within (each side's outer line, the design-edge scan, the inner lines), and the status bar names them.
// Magic Button 1 also lets them run between the passes of its brightness loop, Magic Button 3 between the rows of
// its filter.
TEST_P(PendingEventsInSteps, TheMagicButtonsReRunsLetEventsRunInsideTheirSteps) {
    for (const int button : {1, 3}) {
        SCOPED_TRACE(button);
        orv::testing::GradingSession session;
        platform::FakePrompter& prompter = session.prompter;
        CountingHost host(*session);
        ASSERT_TRUE(graded(session, host)) << prompter.last().text().toStdString();
        host.counts.clear();
        host.shown.clear();
        RunSteps steps;
        steps.pendingEventsIntervalMs = 0;
        int passes = 0;
        steps.brightness = [&](Session& s) {
            ++passes;
            return design_edges::MagicButton1(s);
        };
        steps.beforeStep = [&](const QString& name) { host.current = name; };
        MagicButtonContext ctx{*session, host, steps, {}, false};
        if (button == 1)
            cmdMagic_Click(ctx);
        else
            cmdMagic3_Click(ctx);
        EXPECT_TRUE(prompter.titles().isEmpty()) << prompter.last().text().toStdString();
        EXPECT_EQ(host.elsewhere, 0);
        ASSERT_FALSE(host.shown.isEmpty());
        EXPECT_EQ(host.shown.front(), button == 1 ? steps::kBrightness : steps::kFiltering);
        EXPECT_TRUE(host.shown.contains(steps::kLeftEdge));
        EXPECT_TRUE(host.shown.contains(steps::kDesignLines));
        EXPECT_FALSE(host.processing);
        if (!counted()) continue;
        const int rows = session->workspace.picImage.height();
        const int scanLines = rows / 15;
        EXPECT_GE(host.counts.value(steps::kLeftEdge), rows);
        EXPECT_GE(host.counts.value(steps::kDesignEdges), scanLines);
        EXPECT_GE(host.counts.value(steps::kDesignLines), rows + scanLines);
        if (button == 1) {
            ASSERT_GE(passes, 1);
            EXPECT_GE(host.counts.value(QStringLiteral("GammaLoop")), passes);
        } else {
            // The filter row by row.
            EXPECT_GE(host.counts.value(QStringLiteral("Filter")), session->workspace.picTemp.height());
        }
    }
}

// The older open command behind a hidden developer button measures a chosen picture as the run does: its deskew,
// border and measuring let events run from within, not only once before them.
TEST_P(PendingEventsInSteps, TheOlderOpenCommandLetsEventsRunInsideItsSteps) {
    orv::testing::TempSession session;
    Session& s = *session;
    platform::FakeFileChooser files;
    s.services.fileChooser = &files;
    const QString path = QDir(session.folder()).filePath(QStringLiteral("stamp.bmp"));
    const orv::testing::SyntheticStamp stamp = MakeSyntheticStamp(TiltedStamp());
    ASSERT_TRUE(orv::testing::SaveSyntheticStamp(stamp, path));
    files.script({path});
    CountingHost host(s);
    OpenFileOld(s, host, 0);
    ASSERT_TRUE(s.markup.loaded);
    EXPECT_EQ(host.elsewhere, 0);
    if (!counted()) return;
    // At least the bordered picture's rows (the border alone gives those) beside the rows of the picture as
    // opened (the deskew's trims read those).
    const int calls = host.counts.value(QString());
    EXPECT_GE(calls, s.workspace.picImage.height() + stamp.image.height());
}

// One thread (every call counted), and all of the pool's (no call from another thread).
INSTANTIATE_TEST_SUITE_P(Threads, PendingEventsInSteps, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("OneThread") : std::string("AllThreads");
                         });

}  // namespace
}  // namespace orv::grading
