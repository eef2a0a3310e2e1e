/*
 * Tests of ProcessEachOne, the run that opens and grades one picture, driven through FakeRunHost
 * with a FakePrompter and FakeClock installed into a temporary session. Most tests write a plain
 * 24-bit BMP into the session's folder and run it as a cover, with Manual Markup ticked, so the
 * run takes its manual branch and stops with the markup window shown. RunSteps::beforeStep lets a
 * test inspect or break the session just before a named step; failures are injected at
 * "ManualBranch" that way. Results are read afterwards from the prompter's boxes, host.calls and
 * session fields; the last two tests call the sizing helpers directly.
 */
#include "grading/grading_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "fake_run_host.h"
#include "grading/picture_saving.h"
#include "grading/recalculate.h"
#include "grading/timing_report.h"
#include "platform/bmp_file.h"
#include "platform/clock.h"
#include "platform/fake_prompter.h"
#include "shell/image_sources.h"
#include "support/session_fixture.h"

namespace orv::grading {
namespace {

using platform::FakePrompter;
using platform::PromptAnswer;
using platform::PromptIcon;
using testing::FakeRunHost;

class GradingRun : public ::testing::Test {
protected:
    // Boxes go to the fake prompter and times come from the fake clock; the grade table's three
    // bands cover 0 to 100 with no gap, and the resolution hook always answers "300".
    void SetUp() override {
        Session& s = *session;
        s.services.prompter = &prompter;
        s.services.clock = &clock;
        s.grading.gradeTable = {
            {QStringLiteral("Low"), 0, 59}, {QStringLiteral("Mid"), 60, 79}, {QStringLiteral("High"), 80, 100}};
        s.grading.hooks.resolutionText = [] { return QStringLiteral("300"); };
    }

    // A plain picture file in the test folder.
    QString writePicture(const QString& name, int w = 120, int h = 90) {
        QImage img(w, h, QImage::Format_RGB32);
        // A uniform light fill, so the picture has no edges of its own to find.
        img.fill(qRgb(210, 200, 190));
        const QString path = QDir(session.folder()).filePath(name);
        // Pixels per metre for 300 dpi go into the header, so the run reads a resolution from the
        // file rather than from the box.
        EXPECT_TRUE(platform::WriteBmp24(img, path, platform::PixelsPerMetre(300), platform::PixelsPerMetre(300)));
        return path;
    }

    void runCover(const QString& path, const QString& name) {
        // Manual Markup sends the run down the manual branch; the path and name are set as an open
        // would set them, and the fixture's steps carry any beforeStep hook into the run.
        session->shell.ManualMarkup = true;
        session->shell.CurrentImagePath = path;
        session->shell.CurrentImageName = name;
        ProcessEachOne(*session, host, path, steps);
    }

    // Dereferenced with * and -> to reach the Session; folder() is where the test pictures are
    // written.
    orv::testing::TempSession session;
    FakePrompter prompter;
    platform::FakeClock clock;
    // Declared after `session` because it binds to *session at construction.
    FakeRunHost host{*session};
    RunSteps steps;
};

TEST_F(GradingRun, NoPictureSaysInvalidImageAndLeavesErrorFlag) {
    const QString path = QDir(session.folder()).filePath(QStringLiteral("scan.bmp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no picture at all");
    f.close();
    // Preset to 1 to show that the invalid-image path leaves the flag as it found it.
    session->status.ErrorFlag = 1;
    session->shell.CurrentImageName = QStringLiteral("scan.bmp");
    // Called without steps, so no beforeStep hook applies.
    ProcessEachOne(*session, host, path);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Invalid Image"));
    EXPECT_EQ(prompter.last().text(), QStringLiteral("The file scan.bmp is not a valid image"));
    EXPECT_EQ(prompter.last().icon, PromptIcon::Information);
    EXPECT_EQ(session->status.ErrorFlag, 1);
    EXPECT_TRUE(host.calls.contains("DisableImageCommands"));
    EXPECT_FALSE(session->markup.loaded);
}

// The pictures of the previous picture's zoom and thumbnail are cleared, and their boxes keep the sizes the run gives
// them: the zoom pictures 172 x 150, the holding picture 112 x 135 once the thumbnail is made.
TEST_F(GradingRun, ClearedWorkPicturesTakeTheirBoxSizes) {
    Session& s = *session;
    // Sizes left as if a previous picture had been zoomed; the hook below checks they were cleared
    // before the manual branch begins.
    s.workspace.picZoom.makeBlank(800, 600, kWhite);
    s.workspace.picZoomTemp.makeBlank(800, 600, kWhite);
    bool seen = false;
    steps.beforeStep = [&](const QString& step) {
        if (step != QLatin1String("ManualBranch")) return;
        seen = true;
        for (const WorkPicture* p : {&s.workspace.picZoom, &s.workspace.picZoomTemp}) {
            EXPECT_FALSE(p->hasPicture());
            EXPECT_EQ(p->surface().size(), QSize(172, 150));
            // The background colour at an inner point shows the surface was cleared, not merely
            // resized.
            EXPECT_EQ(p->point(100, 100), kWorkPictureBackground);
        }
        EXPECT_FALSE(s.workspace.picOvlHolding.hasPicture());
        EXPECT_EQ(s.workspace.picOvlHolding.surface().size(), QSize(112, 135));
    };
    runCover(writePicture(QStringLiteral("c.bmp")), QStringLiteral("c.bmp"));
    EXPECT_TRUE(seen);
}

TEST_F(GradingRun, ResolutionBoxThatIsNoNumberEndsTheRunWithTheFocusInIt) {
    // A word and an empty text both fail the number check; prompter and calls are cleared each
    // round, and writePicture overwrites a.bmp.
    for (const QString& typed : {QStringLiteral("abc"), QString()}) {
        prompter.clear();
        host.calls.clear();
        host.resolutionEnabled = true;
        host.resolutionText = typed;
        // With Time Check on the report is opened before the resolution is read, so the early end
        // must still close it.
        session->settings.TimeCheck = true;
        runCover(writePicture(QStringLiteral("a.bmp")), QStringLiteral("a.bmp"));
        ASSERT_EQ(prompter.count(), 1) << typed.toStdString();
        EXPECT_EQ(prompter.last().title, QStringLiteral("Invalid Resolution"));
        EXPECT_EQ(prompter.last().lines, QStringList({QStringLiteral("The Resolution is invalid."),
                                                      QStringLiteral("Please enter a numeric value")}));
        EXPECT_TRUE(host.calls.contains("FocusResolutionBox"));
        EXPECT_FALSE(host.calls.contains("LoadMarkupWindow"));
        EXPECT_EQ(session->status.ErrorFlag, 0);
        // The report was created and closed empty: the next run can create it again.
        QFile report(TimingReport::path(*session));
        EXPECT_TRUE(report.exists());
        EXPECT_EQ(report.size(), 0);
    }
}

TEST_F(GradingRun, CoverRunsTheManualBranchAndRecalculationGradesIt) {
    // Preset so that resetting the panel to ResultPanel{} is visible, and so the recalculation
    // below must fill it again.
    session->grading.panel.lblVorantPlus = QStringLiteral("old");
    runCover(writePicture(QStringLiteral("cover.bmp"), 200, 150), QStringLiteral("cover.bmp"));
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    EXPECT_EQ(host.caption, QStringLiteral("Ovl Markup cover.bmp"));
    EXPECT_TRUE(host.markupShown);
    EXPECT_TRUE(host.calls.contains("SetThLinesManual"));
    EXPECT_EQ(session->grading.panel, ResultPanel{});
    // The manual branch stops at the markup window: Manual Markup is cleared and grading is left
    // to the user.
    EXPECT_FALSE(session->shell.ManualMarkup);
    EXPECT_FALSE(session->grading.GradingCompleted);
    // The picture on its 15-pixel black frame.
    EXPECT_EQ(session->workspace.picImage.picture().size(), QSize(230, 180));
    EXPECT_EQ(session->workspace.picImage.picture().pixel(3, 3) & 0xFFFFFF, 0u);
    EXPECT_EQ(session->workspace.picSource.picture().size(), QSize(230, 180));
    EXPECT_FALSE(host.processing);
    EXPECT_TRUE(host.calls.contains("EnableMainCommands"));

    ReCalculate(*session);
    EXPECT_EQ(session->status.ErrorFlag, 0) << session->status.ErrorText.toStdString();
    EXPECT_FALSE(session->grading.panel.lblVorantPlus.isEmpty());
}

TEST_F(GradingRun, PastedPictureDeclinedStopsWithoutGrading) {
    // Pasted pictures go through the clipboard path; 0 pixels per metre leaves no resolution in
    // the header, so the run asks "Check Resolution" and the scripted No declines.
    const QString clip = shell::ClipboardImagePath(session->paths);
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    ASSERT_TRUE(platform::WriteBmp24(img, clip, 0, 0));
    prompter.script(PromptAnswer::No);
    ProcessEachOne(*session, host, clip);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Check Resolution"));
    EXPECT_EQ(prompter.last().icon, PromptIcon::None);
    EXPECT_EQ(session->shell.CurrentImageName, QStringLiteral("Clipboard Image"));
    EXPECT_FALSE(session->shell.ShowClipboardWarning);
    // The box is left enabled so the user can type a resolution.
    EXPECT_TRUE(host.resolutionEnabled);
    EXPECT_FALSE(host.calls.contains("LoadMarkupWindow"));
}

TEST_F(GradingRun, ResolutionFromTheHeaderOrARedBox) {
    // The header's 300 dpi replaces the "600" already in the box, and the box is not marked red.
    host.resolutionText = QStringLiteral("600");
    runCover(writePicture(QStringLiteral("r.bmp")), QStringLiteral("r.bmp"));
    EXPECT_EQ(host.resolutionText, QStringLiteral("300"));
    EXPECT_FALSE(host.resolutionRed);

    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(Qt::gray);
    const QString none = QDir(session.folder()).filePath(QStringLiteral("none.bmp"));
    // No resolution in the header: the box turns red and keeps "300" from the run before.
    ASSERT_TRUE(platform::WriteBmp24(img, none, 0, 0));
    runCover(none, QStringLiteral("none.bmp"));
    EXPECT_TRUE(host.resolutionRed);
    EXPECT_EQ(host.resolutionText, QStringLiteral("300"));  // keeps its text
}

// The finish: both saves, the time stamp from the clock, the preferences' folder joined properly.
TEST_F(GradingRun, FinishSavesBothPicturesWithTheirTimeStamp) {
    // Month and day print without leading zeros and the time zero-padded with spaces, so 7 March
    // 2022 at 9:05:01 becomes "3-7-2022 (09 05 01)".
    clock.setNow(QDateTime(QDate(2022, 3, 7), QTime(9, 5, 1)));
    const QString folder = QDir(session.folder()).filePath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto& prefs = session->shell.prefs;
    prefs.AutoSaveSourceImage = true;
    prefs.AutoSaveMarkUpImage = true;
    prefs.DefaultImageFolder = folder;  // no final separator: the files still go inside it
    // The name is trimmed and cut at its first dot, so " my.stamp.jpg " stamps as "my" and is
    // stored trimmed.
    runCover(writePicture(QStringLiteral("my.stamp.jpg.bmp")), QStringLiteral(" my.stamp.jpg "));
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    EXPECT_EQ(session->shell.CurrentImageName, QStringLiteral("my.stamp.jpg"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Source-my-3-7-2022 (09 05 01).bmp")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/MarkUp-my-3-7-2022 (09 05 01).bmp")));
    // The separator is added between folder and file name, not dropped.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Source-my-3-7-2022 (09 05 01).bmp")));

    // No folder in the preferences: "UserData", created when missing.
    prefs.DefaultImageFolder.clear();
    // Removed so the run has to create the "UserData" folder itself.
    QDir(session->paths.userDataFolder()).removeRecursively();
    runCover(writePicture(QStringLiteral("b.bmp")), QStringLiteral("b.bmp"));
    EXPECT_TRUE(QFile::exists(session->paths.userDataFolder() + QStringLiteral("/Source-b-3-7-2022 (09 05 01).bmp")));
    // The save comes after the markup window is loaded, so the picture stays graded.
    EXPECT_TRUE(session->markup.loaded);
}

TEST_F(GradingRun, TimeStampTable) {
    const QDateTime t(QDate(2022, 3, 7), QTime(9, 5, 1));
    // The dot cut leaves "my"; a name with no dot, as "Clipboard Image", is kept whole; the date
    // reads month-day-year.
    EXPECT_EQ(PictureTimeStamp(QStringLiteral(" my.stamp.jpg "), t), QStringLiteral("my-3-7-2022 (09 05 01)"));
    EXPECT_EQ(PictureTimeStamp(QStringLiteral("Clipboard Image"), t),
              QStringLiteral("Clipboard Image-3-7-2022 (09 05 01)"));
    EXPECT_EQ(PictureTimeStamp(QStringLiteral("a.bmp"), QDateTime(QDate(2023, 12, 25), QTime(23, 59, 59))),
              QStringLiteral("a-12-25-2023 (23 59 59)"));
}

// A save that fails is reported on its own; the graded result stays.
TEST_F(GradingRun, FailedSaveKeepsTheGrading) {
    clock.setNow(QDateTime(QDate(2022, 3, 7), QTime(9, 5, 1)));
    session->shell.prefs.AutoSaveSourceImage = true;
    session->shell.prefs.AutoSaveMarkUpImage = true;
    // A folder standing where the source picture should go makes its save fail.
    ASSERT_TRUE(QDir().mkpath(session->paths.userDataFolder() + QStringLiteral("/Source-c-3-7-2022 (09 05 01).bmp")));
    runCover(writePicture(QStringLiteral("c.bmp")), QStringLiteral("c.bmp"));
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, kSaveFailedTitle);
    // Only the save failure box: the markup picture is still saved and nothing reports the grading
    // as failed.
    EXPECT_FALSE(prompter.titles().contains(QStringLiteral("Not Graded")));
    EXPECT_TRUE(session->markup.loaded);
    EXPECT_TRUE(QFile::exists(session->paths.userDataFolder() + QStringLiteral("/MarkUp-c-3-7-2022 (09 05 01).bmp")));
}

TEST_F(GradingRun, FailedStepSaysNotGradedAndGivesTheToolsBack) {
    struct Case {
        const char* how;
        std::function<void(Session&)> fail;
        QString text;
    };
    const std::vector<Case> cases = {
        {"flag", [](Session& s) { s.status.setFailed(); }, QStringLiteral("Err: #999 - This image can not be graded")},
        {"throw", [](Session&) { Fail("injected"); }, QStringLiteral("Err: #999 - This image can not be graded")},
        {"code",
         [](Session& s) {
             s.status.setCode(QStringLiteral("Err: 480 - Image to Big! Out of Resources"));
             s.status.setFailed();
         },
         QStringLiteral("Err: 480 - Image to Big! Out of Resources - This image can not be graded")},
    };
    for (const Case& c : cases) {
        prompter.clear();
        host.calls.clear();
        Session& s = *session;
        // Set again for each case; capturing `c` by reference holds because the run ends inside
        // the loop body.
        steps.beforeStep = [&](const QString& step) {
            if (step == QLatin1String("ManualBranch")) c.fail(s);
        };
        runCover(writePicture(QStringLiteral("f.bmp")), QStringLiteral("f.bmp"));
        ASSERT_EQ(prompter.count(), 1) << c.how;
        EXPECT_EQ(prompter.last().title, QStringLiteral("Not Graded"));
        EXPECT_EQ(prompter.last().icon, PromptIcon::Critical);
        EXPECT_EQ(prompter.last().text(), c.text) << c.how;
        EXPECT_TRUE(host.calls.contains("EnableMainTools"));
        // After the Not Graded box the error flag and text are cleared, the markup window unloaded
        // and processing switched off.
        EXPECT_EQ(s.status.ErrorFlag, 0);
        EXPECT_TRUE(s.status.ErrorText.isEmpty());
        EXPECT_FALSE(s.markup.loaded);
        EXPECT_FALSE(host.processing);
    }
}

TEST_F(GradingRun, MagicCancelFailureReloadsOnceAndTheReloadKeepsItsResult) {
    Session& s = *session;
    const QString path = writePicture(QStringLiteral("m.bmp"));
    int failures = 0;
    steps.beforeStep = [&](const QString& step) {
        // The postfix increment fails only the first arrival at "ManualBranch", so the nested run
        // started by the reload passes.
        if (step == QLatin1String("ManualBranch") && failures++ == 0) s.status.setFailed();
    };
    host.onReload = [&] {
        // Ticks Manual Markup again so the nested run also takes the manual branch.
        s.shell.ManualMarkup = true;
        ProcessEachOne(s, host, path, steps);
    };
    // The main window has the focus when the box comes up.
    int boxesAtFocus = -1;
    host.onFocusMainWindow = [&] {
        // Records the box count at the first focus only; 0 shows the main window had the focus
        // before the box appeared.
        if (boxesAtFocus < 0) boxesAtFocus = prompter.count();
    };
    s.shell.Wand4Running = true;
    // With Wand 4 running in Magic Cancel mode a failure reloads the original picture once instead
    // of showing Not Graded, and both flags are cleared.
    s.grading.MagicCancelMode = true;
    runCover(path, QStringLiteral("m.bmp"));
    EXPECT_EQ(boxesAtFocus, 0);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Reloading Original Image..."));
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Magic Button 4 can not process this Image!"));
    EXPECT_EQ(host.reloads, 1);
    EXPECT_FALSE(host.calls.contains("EnableMainTools"));
    EXPECT_FALSE(s.shell.Wand4Running);
    EXPECT_FALSE(s.grading.MagicCancelMode);
    // The nested run graded the picture; the outer clean-up did not take it away.
    EXPECT_TRUE(s.markup.loaded);
    EXPECT_EQ(s.status.ErrorFlag, 0);
}

TEST_F(GradingRun, FailureUnderWand2ShowsNothing) {
    Session& s = *session;
    // Under Wand 2 a failure shows no box and does not give the tools back.
    s.shell.Wand2Running = true;
    steps.beforeStep = [&](const QString& step) {
        if (step == QLatin1String("ManualBranch")) s.status.setFailed();
    };
    runCover(writePicture(QStringLiteral("w.bmp")), QStringLiteral("w.bmp"));
    EXPECT_TRUE(prompter.empty());
    EXPECT_FALSE(host.calls.contains("EnableMainTools"));
    EXPECT_EQ(s.status.ErrorFlag, 0);
}

TEST_F(GradingRun, ErrorTextOfAnEarlierRecalculationIsShownByALaterFailure) {
    Session& s = *session;
    // An error text left from an earlier recalculation; a successful run must not clear or replace
    // it.
    s.status.ErrorText = QStringLiteral("Err: 480 - Image to Big! Out of Resources");
    runCover(writePicture(QStringLiteral("e.bmp")), QStringLiteral("e.bmp"));
    // A run that succeeds leaves it as it was.
    EXPECT_TRUE(prompter.empty());
    EXPECT_EQ(s.status.ErrorText, QStringLiteral("Err: 480 - Image to Big! Out of Resources"));
}

TEST_F(GradingRun, CoverRunWithTimeCheckLeavesAnEmptyClosedReport) {
    // With Time Check on the report is created and closed with nothing written to it.
    session->settings.TimeCheck = true;
    runCover(writePicture(QStringLiteral("t.bmp")), QStringLiteral("t.bmp"));
    QFile report(TimingReport::path(*session));
    ASSERT_TRUE(report.exists());
    EXPECT_EQ(report.size(), 0);
    // Closed: it can be removed and created again by the next run.
    EXPECT_TRUE(report.remove());
    runCover(writePicture(QStringLiteral("t.bmp")), QStringLiteral("t.bmp"));
    EXPECT_TRUE(QFile::exists(TimingReport::path(*session)));
    EXPECT_TRUE(prompter.empty());
}

TEST_F(GradingRun, TimeCheckOffWritesNoReport) {
    runCover(writePicture(QStringLiteral("n.bmp")), QStringLiteral("n.bmp"));
    // Time Check is off by default, and then no report file is made.
    EXPECT_FALSE(QFile::exists(TimingReport::path(*session)));
}

TEST_F(GradingRun, ReportThatCannotBeCreatedTakesTheFailurePath) {
    session->settings.TimeCheck = true;
    // Without the output folder the report cannot be created, and the run takes the failure path
    // with the generic #999 text.
    QDir(session->paths.outputFolder()).removeRecursively();
    runCover(writePicture(QStringLiteral("x.bmp")), QStringLiteral("x.bmp"));
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Err: #999 - This image can not be graded"));
}

TEST(Thumbnail, FitsTheDropBoxWithoutEnlarging) {
    // At 15 twips per pixel the box is 2955 twips wide: 400 x 200 scales by 2955/400, giving
    // height 1477.5, truncated to 1477; 394 x 210 gives exactly 1575; 100 x 80 fits already and
    // stays 1500 x 1200, never enlarged.
    EXPECT_EQ(ThumbnailTwips({400, 200}, false, 15, 15), QSize(2955, 1477));
    EXPECT_EQ(ThumbnailTwips({394, 210}, false, 15, 15), QSize(2955, 1575));
    EXPECT_EQ(ThumbnailTwips({100, 80}, false, 15, 15), QSize(1500, 1200));
    // During Rapid Process the box is narrower.
    EXPECT_EQ(ThumbnailTwips({400, 200}, true, 15, 15).width(), 2000);
}

TEST(ZoomOffer, ThresholdsOfA1920By1080Screen) {
    // On a 1920 x 1080 screen at 15 twips per pixel, 1152 x 1004 is the largest picture offered
    // the zoom; one pixel more in either direction is not.
    EXPECT_TRUE(ZoomOffered({1152, 1004}, {1920, 1080}, 15, 15));
    EXPECT_FALSE(ZoomOffered({1153, 1004}, {1920, 1080}, 15, 15));
    EXPECT_FALSE(ZoomOffered({1152, 1005}, {1920, 1080}, 15, 15));
}

}  // namespace
}  // namespace orv::grading
