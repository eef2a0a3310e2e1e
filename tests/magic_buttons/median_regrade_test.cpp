// Magic Wand 3 through the tool box re-grades the 5 x 5 median of the graded picture: the lines, the result panel, the
// grade scale and the markup picture after the click are those of a grading run that measured that median, and the user's stamp,
// whose design carries a hairline frame that the 5 x 5 median wipes out, gets its inner lines on the design's body.
#include <QScreen>
#include <QTest>

#include "grading/result_panel.h"
#include "platform/image_ops.h"
#include "support/program_windows.h"

namespace orv::grading {
namespace {

using markup::BI;
using markup::BO;
using markup::LI;
using markup::LO;
using markup::RI;
using markup::RO;
using markup::TI;
using markup::TO;

// A hairline frame 4 pixels outside the design's body: the grading finds the frame; a 5 x 5 median leaves no trace of
// it, so the lines move onto the body, while on the picture itself and on its 3 x 3 median they stay on the frame.
orv::testing::SyntheticStampSpec HairlineFrameSpec() {
    orv::testing::SyntheticStampSpec spec = orv::testing::EndToEndStampSpec();
    spec.frameLine = 1;
    spec.frameGap = 4;
    return spec;
}

// What a user sees of one grading: the lines, the results behind the panel and on it, the grade, the picture that was
// measured with the lines drawn on it, the markup window's picture, and the grade scale as the screen shows it (what
// the main window last painted there, not a fresh rendering of its state).
struct SeenGrading {
    std::array<LineF, markup::kLineCount> lines;
    std::array<LineEnds, markup::kLineCount> table;
    ResultPanel panel;
    QStringList shownLabels;
    int grade = -1;
    QImage measured;
    QImage markupPicture;
    QImage scaleOnScreen;
};

const char* const kShownLabels[] = {"lblVorantPlus",     "lblLeftSidePercent", "lblRightSidePercent",
                                    "lblTopSidePercent", "lblBottomSidePercent", "lblVH",
                                    "lblBalance",        "lblAvgMM",           "lblSpercendt",
                                    "lblEdgeRVal",       "lblHorizMM",         "lblVertMM"};

QImage GradeScaleOnScreen(shell::ui::MainWindow* window) {
    QWidget* scale = window->findChild<QWidget*>(QStringLiteral("picScaleContainer2"));
    if (!scale) return {};
    // The repaints asked for so far.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const QPoint at = scale->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), scale->width(), scale->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

SeenGrading Seen(orv::testing::GradedMainWindow& run) {
    SeenGrading seen;
    Session& s = run.session;
    seen.lines = s.markup.Lines;
    seen.table = s.markup.LineTable;
    seen.panel = s.grading.panel;
    for (const char* label : kShownLabels) seen.shownLabels << run.window->resultText(QString::fromLatin1(label));
    seen.grade = s.grading.ComputedGradeWhole;
    seen.measured = s.workspace.picImage.surface();
    if (markup::ui::OvlMarkUp* m = run.services().markupWindow()) seen.markupPicture = m->picture1()->grab().toImage();
    seen.scaleOnScreen = GradeScaleOnScreen(run.window);
    return seen;
}

void ExpectSameGrading(const SeenGrading& got, const SeenGrading& want, const char* what) {
    EXPECT_EQ(got.lines, want.lines) << what;
    EXPECT_EQ(got.table, want.table) << what;
    EXPECT_EQ(got.panel, want.panel) << what;
    EXPECT_EQ(got.shownLabels, want.shownLabels) << what;
    EXPECT_EQ(got.grade, want.grade) << what;
    EXPECT_TRUE(got.measured == want.measured) << what << ": the picture measured, with its lines";
    EXPECT_TRUE(got.markupPicture == want.markupPicture) << what << ": the markup window's picture";
    EXPECT_FALSE(got.scaleOnScreen.isNull());
    EXPECT_TRUE(got.scaleOnScreen == want.scaleOnScreen) << what << ": the grade scale on the screen";
}

// The file graded by a program of its own whose measuring steps are handed the `radius` median of the picture they
// would measure (0: the picture itself); what that program then shows.
SeenGrading GradedOnMedian(const QString& path, int radius) {
    orv::testing::GradedMainWindow run;
    bool replaced = false;
    run.services().steps().beforeStep = [&](const QString& step) {
        if (step != QLatin1String("FindEdges") || replaced || radius == 0) return;
        replaced = true;
        shell::ImageWorkspace& ws = run.session.workspace;
        ws.picImage.setPicture(platform::MedianFilter(ws.picImage.picture(), radius));
    };
    EXPECT_TRUE(run.open(path)) << run.prompter.last().text().toStdString();
    EXPECT_EQ(replaced, radius != 0);
    return Seen(run);
}

class MedianRegrade : public orv::testing::ProgramWindows {
protected:
    void clickWand3() {
        if (!toolBox()) window->action(QStringLiteral("mnuShowToolBox"))->trigger();
        QTest::mouseClick(toolBox()->tool(QStringLiteral("imgWand3")), Qt::LeftButton);
    }
    QString framedStampFile() {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("framed.bmp"));
        EXPECT_TRUE(orv::testing::SaveSyntheticStamp(orv::testing::MakeSyntheticStamp(HairlineFrameSpec()), path));
        return path;
    }
};

TEST_F(MedianRegrade, Wand3GivesTheGradingOfTheFiveByFiveMedianOfThePicture) {
    const QString path = framedStampFile();
    ASSERT_TRUE(run.open(path)) << prompter.last().text().toStdString();
    prompter.clear();
    const QImage clean = session->workspace.picTemp.picture();
    const SeenGrading before = Seen(run);

    // What the re-run's measuring steps are handed.
    QImage handed;
    grading().steps().beforeStep = [&](const QString& step) {
        if (step == QLatin1String("FindEdges")) handed = session->workspace.picM1.picture();
    };
    clickWand3();
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    const SeenGrading after = Seen(run);

    // The 5 x 5 median of the clean graded picture, every channel, at its size.
    const QImage median = platform::MedianFilter(clean, 2);
    EXPECT_EQ(handed.size(), clean.size());
    EXPECT_TRUE(handed == median) << "Magic Button 3 handed another picture than the 5 x 5 median of the graded one";
    // The markup window goes on showing the clean picture.
    EXPECT_TRUE(session->workspace.picTemp.picture() == clean);

    // The result is the grading of that median, as a grading run that measured it gives it.
    ExpectSameGrading(after, GradedOnMedian(path, 2), "Magic Wand 3 beside the grading of the 5 x 5 median");

    // On this stamp that grading differs from the picture's own and from its 3 x 3 median's: the frame is gone and
    // every inner line lies on the design's body, frame line and gap further in than before; the outer lines stay.
    EXPECT_NE(after.lines, before.lines);
    EXPECT_NE(after.grade, before.grade);
    EXPECT_FALSE(after.scaleOnScreen == before.scaleOnScreen) << "the scale goes on showing the grade before";
    ExpectSameGrading(before, GradedOnMedian(path, 0), "the first grading beside a grading of the picture itself");
    EXPECT_NE(GradedOnMedian(path, 1).lines, after.lines) << "a 3 x 3 median gives the same lines: no test of the size";
    const orv::testing::SyntheticStampSpec spec = HairlineFrameSpec();
    const int body = spec.frameLine + spec.frameGap;
    const auto& L = after.lines;
    for (int i : {LO, RO, TO, BO}) EXPECT_EQ(L[i], before.lines[i]) << "outer line " << i;
    EXPECT_EQ(L[LI].X1 - L[LO].X1, spec.insetLeft + body);
    EXPECT_EQ(L[LI].X2 - L[LO].X2, spec.insetLeft + body);
    EXPECT_EQ(L[RO].X1 - L[RI].X1, spec.insetRight + body);
    EXPECT_EQ(L[RO].X2 - L[RI].X2, spec.insetRight + body);
    EXPECT_EQ(L[TI].Y1 - L[TO].Y1, spec.insetTop + body);
    EXPECT_EQ(L[TI].Y2 - L[TO].Y2, spec.insetTop + body);
    EXPECT_EQ(L[BO].Y1 - L[BI].Y1, spec.insetBottom + body);
    EXPECT_EQ(L[BO].Y2 - L[BI].Y2, spec.insetBottom + body);
    // The markup window paints the inner lines there: magenta on the body's edge, nothing on the frame.
    const QImage& shot = after.markupPicture;
    const int row = shot.height() / 2;
    const auto magentaAt = [&](float x) { return (shot.pixel(int(x), row) & 0xFFFFFF) == 0xFF00FF; };
    EXPECT_TRUE(magentaAt(L[LI].X1) && magentaAt(L[RI].X1));
    EXPECT_FALSE(magentaAt(before.lines[LI].X1) || magentaAt(before.lines[RI].X1));

}

// Each press starts from the clean graded picture again, never from the median a press before made: a second press
// gives the same grading as the first.
TEST_F(MedianRegrade, ASecondPressGradesTheSameMedianAgain) {
    ASSERT_TRUE(run.open(framedStampFile())) << prompter.last().text().toStdString();
    prompter.clear();
    clickWand3();
    const SeenGrading first = Seen(run);
    QImage handed;
    grading().steps().beforeStep = [&](const QString& step) {
        if (step == QLatin1String("FindEdges")) handed = session->workspace.picM1.picture();
    };
    clickWand3();
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    EXPECT_TRUE(handed == platform::MedianFilter(session->workspace.picTemp.picture(), 2));
    ExpectSameGrading(Seen(run), first, "the second press beside the first");
}

}  // namespace
}  // namespace orv::grading
