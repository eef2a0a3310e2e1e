#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cmath>

#include "fake_run_host.h"
#include "grading/grading_run.h"
#include "grading/timing_report.h"
#include "platform/clock.h"
#include "platform/fake_prompter.h"
#include "platform/picture_memory.h"
#include "support/session_fixture.h"
#include "support/stamp_lines.h"
#include "support/synthetic_stamp.h"

namespace orv::grading {
namespace {

using orv::testing::MakeSyntheticStamp;
using orv::testing::SaveSyntheticStamp;
using orv::testing::SyntheticStampSpec;
using platform::FakePrompter;
using testing::FakeRunHost;

SyntheticStampSpec Spec(double tilt, bool perforated = true, bool dark = false) {
    SyntheticStampSpec spec = orv::testing::EndToEndStampSpec();
    spec.tiltDegrees = tilt;
    spec.perforated = perforated;
    spec.darkMargin = dark;
    return spec;
}

class AutomaticRun : public ::testing::Test {
protected:
    void SetUp() override {
        Session& s = *session;
        s.services.prompter = &prompter;
        s.services.clock = &clock;
        s.grading.gradeTable = {
            {QStringLiteral("Low"), 0, 59}, {QStringLiteral("Mid"), 60, 79}, {QStringLiteral("High"), 80, 100}};
        s.grading.hooks.resolutionText = [] { return QStringLiteral("300"); };
    }

    QString save(const SyntheticStampSpec& spec, const QString& name) {
        const QString path = QDir(session.folder()).filePath(name);
        EXPECT_TRUE(SaveSyntheticStamp(MakeSyntheticStamp(spec), path));
        return path;
    }

    void grade(const QString& path, const QString& name) {
        session->shell.CurrentImagePath = path;
        session->shell.CurrentImageName = name;
        ProcessEachOne(*session, host, path);
    }

    // The run of the picture at `path` ended graded, with lines, margins, size and grade as `spec` drew them.
    void ExpectGradedAsDrawn(const SyntheticStampSpec& spec) {
        EXPECT_FALSE(prompter.titles().contains(QStringLiteral("Not Graded"))) << prompter.last().text().toStdString();
        ASSERT_TRUE(session->markup.loaded);
        EXPECT_TRUE(session->grading.GradingCompleted);
        EXPECT_TRUE(host.markupShown);
        EXPECT_EQ(host.caption, QStringLiteral("Ovl MarkUp  stamp.bmp"));
        for (bool fallback : session->designEdges.InnerFallbackUsed) EXPECT_FALSE(fallback);

        // Margin widths at both ends of each side; the stamp between its outer lines keeps its size.
        orv::testing::ExpectLinesOnStamp(session->markup.Lines, spec, 3);

        // The design size in millimetres at 300 dpi, within 0.3 mm of the truth.
        const double designWidthMm = (spec.width - spec.insetLeft - spec.insetRight) / 300.0 * 25.4;
        const double designHeightMm = (spec.height - spec.insetTop - spec.insetBottom) / 300.0 * 25.4;
        EXPECT_NEAR(session->grading.panel.lblHorizMM.toDouble(), designWidthMm, 0.3);
        EXPECT_NEAR(session->grading.panel.lblVertMM.toDouble(), designHeightMm, 0.3);
        // The grade the true margins give: the worse of the two centering ratios (narrower over wider margin).
        const double trueGrade =
            100 * std::min(std::min(spec.insetLeft, spec.insetRight) / std::max(spec.insetLeft, spec.insetRight),
                           std::min(spec.insetTop, spec.insetBottom) / std::max(spec.insetTop, spec.insetBottom));
        EXPECT_NEAR(session->grading.ComputedGradeWhole, trueGrade, 4);

        EXPECT_FALSE(session->grading.panel.lblVorantPlus.isEmpty());
        EXPECT_TRUE(
            host.calls.contains(QStringLiteral("ScaleAdjustedGrade %1").arg(session->grading.ComputedGradeWhole)));
        EXPECT_FALSE(host.processing);
    }

    orv::testing::TempSession session;
    FakePrompter prompter;
    platform::FakeClock clock;
    FakeRunHost host{*session};
};

struct Case {
    const char* name;
    SyntheticStampSpec spec;
};

class GeneratedStamps : public AutomaticRun, public ::testing::WithParamInterface<Case> {};

// An opened stamp is bordered, straightened, measured and graded with no help: its margins come out as drawn.
TEST_P(GeneratedStamps, GradedEndToEnd) {
    const SyntheticStampSpec spec = GetParam().spec;
    grade(save(spec, QStringLiteral("stamp.bmp")), QStringLiteral("stamp.bmp"));
    ExpectGradedAsDrawn(spec);
}

INSTANTIATE_TEST_SUITE_P(Stamps, GeneratedStamps,
                         ::testing::Values(Case{"straight", Spec(0)}, Case{"tiltedPlus1_5", Spec(1.5)},
                                           Case{"tiltedMinus2_5", Spec(-2.5)}, Case{"imperforate", Spec(0, false)},
                                           Case{"darkMargin", Spec(0, true, true)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A speck of dust in the surround near a corner can leave one side of the deskew with no line; the other sides
// straighten the stamp, which is then graded as drawn, whichever corner the speck is near.
TEST_F(AutomaticRun, SpeckNearACornerStillGrades) {
    const char* const corners[4] = {"top left", "top right", "bottom left", "bottom right"};
    for (double tilt : {-2.5, 1.5}) {
        for (int corner = 0; corner < 4; ++corner) {
            SCOPED_TRACE(::testing::Message() << "tilt " << tilt << ", speck near the " << corners[corner]);
            const SyntheticStampSpec spec = Spec(tilt);
            orv::testing::SyntheticStamp stamp = MakeSyntheticStamp(spec);
            // 2 x 2 pixels of paper colour, 10 pixels beyond the teeth, on the diagonal through the corner.
            const QPointF c = stamp.truth.outerCorners[corner];
            QPointF out = c - stamp.truth.centre;
            out /= std::hypot(out.x(), out.y());
            const QPoint at = (c + out * (stamp.truth.teeth + 10)).toPoint();
            const int32_t p = stamp.truth.paperColour;
            const QRgb paper = qRgb(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) stamp.image.setPixel(at + QPoint(dx, dy), paper);
            const QString path = QDir(session.folder()).filePath(QStringLiteral("stamp.bmp"));
            ASSERT_TRUE(SaveSyntheticStamp(stamp, path));
            prompter.clear();
            grade(path, QStringLiteral("stamp.bmp"));
            ExpectGradedAsDrawn(spec);
        }
    }
}

// The grading keeps no picture twice: the deskewed picture kept for the source window is the inside of the final
// frame, sharing its pixels, and the picture the deskew turned is let go once turned. What each holds is unchanged.
TEST_F(AutomaticRun, TheDeskewedPictureIsTheInsideOfTheFinalFrame) {
    grade(save(Spec(1.5), QStringLiteral("stamp.bmp")), QStringLiteral("stamp.bmp"));
    ASSERT_TRUE(session->markup.loaded);
    const auto& ws = session->workspace;
    const QImage framed = ws.picSource.picture();
    const QImage deskewed = ws.picOvlHolding.picture();
    ASSERT_EQ(deskewed.size(), framed.size() - QSize(30, 30));
    EXPECT_EQ(deskewed, framed.copy(15, 15, deskewed.width(), deskewed.height()));
    EXPECT_EQ(deskewed.constBits(), framed.constBits() + 15 * framed.bytesPerLine() + 15 * 4);
    EXPECT_TRUE(session->outerEdges.deskew.picHolding.isNull());
    EXPECT_EQ(platform::FreePictureBlocks(), 0);

    // With the picture turned to black and white before the frame (which this stamp does not survive), the frame's
    // inside is not the deskewed picture: that keeps a picture of its own, in colour.
    session->settings.ChangeToBlack = true;
    grade(save(Spec(1.5), QStringLiteral("stamp.bmp")), QStringLiteral("stamp.bmp"));
    const QImage& blackAndWhite = ws.picSource.picture();
    const QImage& own = ws.picOvlHolding.picture();
    ASSERT_EQ(own.size(), blackAndWhite.size() - QSize(30, 30));
    EXPECT_NE(own, blackAndWhite.copy(15, 15, own.width(), own.height()));
    EXPECT_EQ(own, deskewed);
}

TEST_F(AutomaticRun, SavedMarkUpPictureHoldsTheLines) {
    clock.setNow(QDateTime(QDate(2022, 3, 7), QTime(9, 5, 1)));
    session->shell.prefs.AutoSaveMarkUpImage = true;
    grade(save(Spec(0), QStringLiteral("lines.bmp")), QStringLiteral("lines.bmp"));
    ASSERT_TRUE(session->markup.loaded);
    const QImage saved(session->paths.userDataFolder() + QStringLiteral("/MarkUp-lines-3-7-2022 (09 05 01).bmp"));
    ASSERT_FALSE(saved.isNull());
    const auto& L = session->markup.Lines;
    const int midY = static_cast<int>((L[markup::LO].Y1 + L[markup::LO].Y2) / 2);
    auto hasColour = [&](int x, int y, QRgb colour) {
        for (int dx = -1; dx <= 1; ++dx)
            if ((saved.pixel(x + dx, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
        return false;
    };
    const int xo = static_cast<int>((L[markup::LO].X1 + L[markup::LO].X2) / 2);
    const int xi = static_cast<int>((L[markup::LI].X1 + L[markup::LI].X2) / 2);
    EXPECT_TRUE(hasColour(xo, midY, qRgb(0, 255, 0)));
    EXPECT_TRUE(hasColour(xi, midY, qRgb(255, 0, 255)));
    EXPECT_FALSE(
        QFile::exists(session->paths.userDataFolder() + QStringLiteral("/Source-lines-3-7-2022 (09 05 01).bmp")));
}

TEST_F(AutomaticRun, TimeCheckWritesTheReportInItsOrder) {
    session->settings.TimeCheck = true;
    grade(save(Spec(0), QStringLiteral("time.bmp")), QStringLiteral("time.bmp"));
    ASSERT_TRUE(session->markup.loaded);
    QFile f(TimingReport::path(*session));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("Lead Module"));
    EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("    Lead Clean Image = ")));
    // The run's own lines, in order, each where the last one left off.
    const QStringList expected = {QStringLiteral("    House Keeping Average'S = "),
                                  QStringLiteral("    newRotateAndTrim Average'S = "),
                                  QString(),
                                  QStringLiteral("AddBorder Average'S = "),
                                  QString(),
                                  QStringLiteral("JustResize Average'S = "),
                                  QString(),
                                  QStringLiteral("FindEdges Module"),
                                  QStringLiteral("    setRegion Average'S = "),
                                  QStringLiteral("    CreateInnerAll Average'S = "),
                                  QStringLiteral("FindEdges Average'S = "),
                                  QString(),
                                  QStringLiteral("ReCalculate Average'S = "),
                                  QString(),
                                  QStringLiteral("Overall House Keeping Average'S= "),
                                  QStringLiteral("Overall Average'S = ")};
    int at = 0;
    for (const QString& label : expected) {
        int found = -1;
        for (int i = at; i < lines.size(); ++i) {
            const bool match = label.isEmpty() ? lines[i].isEmpty() : lines[i].startsWith(label);
            if (match) {
                found = i;
                break;
            }
        }
        ASSERT_GE(found, 0) << "missing after line " << at << ": " << label.toStdString();
        at = found + 1;
    }
    // The fake clock stands still: every block took 0 seconds.
    EXPECT_EQ(lines.value(at - 1), QStringLiteral("Overall Average'S = 0"));
}

// With "Heavy Cancle" ticked the heavy-cancel scans find the design edges in place of the normal scan.
TEST_F(AutomaticRun, HeavyCancleFindsTheDesignEdgesWithItsOwnScans) {
    session->settings.HeavyCancle = true;
    const SyntheticStampSpec spec = Spec(0);
    grade(save(spec, QStringLiteral("heavy.bmp")), QStringLiteral("heavy.bmp"));
    EXPECT_FALSE(prompter.titles().contains(QStringLiteral("Not Graded"))) << prompter.last().text().toStdString();
    ASSERT_TRUE(session->markup.loaded);
    EXPECT_EQ(session->designEdges.HeavyCancelEdgeTable.size(), 4u);
    EXPECT_TRUE(session->designEdges.DesignEdgeTable.empty());
    for (bool fallback : session->designEdges.InnerFallbackUsed) EXPECT_FALSE(fallback);
    const auto& L = session->markup.Lines;
    EXPECT_NEAR(L[markup::LI].X1 - L[markup::LO].X1, spec.insetLeft, 3);
    EXPECT_NEAR(L[markup::BO].Y1 - L[markup::BI].Y1, spec.insetBottom, 3);
}

TEST_F(AutomaticRun, FailingEdgeFindingSaysNotGradedWithNoMarkupWindow) {
    RunSteps steps;
    steps.beforeStep = [this](const QString& step) {
        if (step == QLatin1String("FindEdges")) session->status.setFailed();
    };
    const QString path = save(Spec(0), QStringLiteral("fail.bmp"));
    session->shell.CurrentImageName = QStringLiteral("fail.bmp");
    ProcessEachOne(*session, host, path, steps);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Err: #999 - This image can not be graded"));
    EXPECT_FALSE(session->markup.loaded);
    EXPECT_EQ(session->grading.panel.lblVorantPlus, QString());
    EXPECT_TRUE(host.calls.contains("EnableMainTools"));
}

}  // namespace
}  // namespace orv::grading
