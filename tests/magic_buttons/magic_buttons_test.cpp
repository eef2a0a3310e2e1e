// The magic-button re-runs through the real grading services and windows, as the tool box's wands and the main
// window's hidden buttons start them.
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "design_edges/pixel_runs.h"
#include "grading/magic_buttons.h"
#include "markup/markup_state.h"
#include "platform/image_ops.h"
#include "shell/ui/toolbar_picture.h"
#include "support/program_windows.h"
#include "support/stamp_lines.h"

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

class MagicButtons : public orv::testing::ProgramWindows {
protected:
    void grade(const QString& path) {
        open(path);
        ASSERT_TRUE(grading().IsMarkupLoaded()) << prompter.last().text().toStdString();
        ASSERT_TRUE(session->grading.GradingCompleted);
        prompter.clear();
    }
    void clickWand(const QString& name) {
        if (!toolBox()) window->action(QStringLiteral("mnuShowToolBox"))->trigger();
        QTest::mouseClick(toolBox()->tool(name), Qt::LeftButton);
    }
    QPushButton* hiddenButton(const QString& name) { return window->findChild<QPushButton*>(name); }
};

// ---- The gamma loop ----

class GammaLoop : public MagicButtons {
protected:
    void SetUp() override {
        MagicButtons::SetUp();
        // A bordered picture to render from, as a grading run leaves it.
        session->workspace.picTemp.setPicture(orv::testing::MakeUniformPicture(20, 20, 90, 100, 110));
        session->workspace.picForMButton.setFrom(session->workspace.picTemp);
        session->workspace.picM1.setFrom(session->workspace.picForMButton);
    }
    // A brightness meter that answers from a list, then repeats its last answer.
    std::function<QString(Session&)> answers(QList<double> values) {
        return [this, values, i = 0](Session&) mutable {
            gammas << session->settings.hsGama1;
            const double v = values.value(std::min<qsizetype>(i++, values.size() - 1));
            return QString::number(v);
        };
    }
    QList<int> gammas;  // the gamma at each measurement
};

TEST_F(GammaLoop, AMeanOf125ChangesNothing) {
    const QImage start = session->workspace.picM1.picture();
    const GammaLoopResult r = RunGammaLoop(*session, answers({125}));
    EXPECT_EQ(r.passes, 1);
    EXPECT_FALSE(r.capped);
    EXPECT_EQ(session->settings.hsGama1, 90);
    EXPECT_EQ(session->workspace.picM1.picture(), start);  // never rendered again
}

TEST_F(GammaLoop, CloseToTheTargetOneHalfStepThenStop) {
    struct Case {
        double mean;
        int gamma;
    };
    // Half the distance from 125, rounded half to even; the pass that sets the stop mark still takes its step.
    // 122 and 128 are three away: the step of 1.5 from the exact half goes to the even neighbour, 91.5 to 92 and
    // 88.5 to 88.
    for (const Case c : {Case{121, 92}, Case{122, 92}, Case{123, 91}, Case{124, 90}, Case{126, 90}, Case{127, 89},
                         Case{128, 88}, Case{129, 88}, Case{122.6, 91}}) {
        session->settings.hsGama1 = 90;
        gammas.clear();
        const GammaLoopResult r = RunGammaLoop(*session, answers({c.mean, 200}));
        EXPECT_EQ(r.passes, 1) << c.mean;
        EXPECT_EQ(session->settings.hsGama1, c.gamma) << c.mean;
    }
    // 130 is not close: the loop measures again.
    session->settings.hsGama1 = 90;
    EXPECT_EQ(RunGammaLoop(*session, answers({130, 125})).passes, 2);
}

TEST_F(GammaLoop, ItStaysWithinItsBoundsAndItsPassLimit) {
    // A black picture: every pass asks for more gamma until the next step would reach 400.
    EXPECT_FALSE(RunGammaLoop(*session, answers({0})).capped);
    EXPECT_LE(session->settings.hsGama1, 400);
    EXPECT_GE(session->settings.hsGama1, 2);
    for (int g : gammas) EXPECT_LT(g, 400);

    // A brightness that swings from one side of the target to the other for ever: the cap ends it.
    session->settings.hsGama1 = 90;
    gammas.clear();
    QList<double> swing;
    for (int i = 0; i < 200; ++i) swing << (i % 2 ? 150 : 100);
    const GammaLoopResult r = RunGammaLoop(*session, answers(swing));
    EXPECT_TRUE(r.capped);
    EXPECT_EQ(r.passes, kGammaLoopPassLimit);
    EXPECT_EQ(gammas.size(), kGammaLoopPassLimit);
    EXPECT_EQ(session->workspace.picM1.picture(),
              platform::ApplyGamma(session->workspace.picTemp.picture(), session->settings.hsGama1));
}

TEST_F(MagicButtons, MagicButton1RunsWithItsSettingsAndGivesThemBack) {
    grade(stampFile(QStringLiteral("stamp.bmp")));
    session->settings.HeavyCancle = true;  // as a developer might have left it
    int measured = 0;
    grading().steps().brightness = [&](Session& s) {
        EXPECT_EQ(s.settings.BaAdjust, 11);
        EXPECT_FALSE(s.settings.HeavyCancle);
        // The loop starts from the picture as it entered the measuring, and renders it anew at each step.
        const QImage expected = measured == 0 ? s.workspace.picForMButton.picture()
                                              : platform::ApplyGamma(s.workspace.picTemp.picture(), 102);
        EXPECT_EQ(s.workspace.picM1.picture(), expected);
        return QString::number(measured++ == 0 ? 100 : 125);
    };
    int findEdges = 0;
    grading().steps().beforeStep = [&](const QString& step) {
        if (step != QLatin1String("FindEdges")) return;
        ++findEdges;
        EXPECT_EQ(session->settings.hsGama1, 102);  // 90 + 25 / 2, halves to even
        EXPECT_TRUE(session->grading.WandRerun);
    };
    clickWand(QStringLiteral("imgWand1"));
    EXPECT_EQ(measured, 2);
    EXPECT_EQ(findEdges, 1);
    EXPECT_EQ(session->settings.BaAdjust, 25);
    EXPECT_TRUE(session->settings.HeavyCancle);
    EXPECT_EQ(session->settings.hsGama1, 90);
    EXPECT_FALSE(session->grading.WandRerun);
    EXPECT_TRUE(prompter.empty());
    EXPECT_TRUE(grading().IsMarkupLoaded());
    EXPECT_TRUE(window->isElementEnabled(QStringLiteral("imgReCalculate")));
}

// A re-run lets window events run inside its steps: while it measures, a second run is refused and a close of the
// main window waits for its end, as during a grading run.
TEST_F(MagicButtons, AReRunRefusesASecondRunAndHoldsACloseTillItEnds) {
    const QString path = stampFile(QStringLiteral("stamp.bmp"));
    grade(path);
    int runs = 0;
    bool asked = false, visibleAfterClose = false;
    grading().steps().beforeStep = [&](const QString& step) {
        if (step == QLatin1String("AddBorder5")) ++runs;
        if (step != QLatin1String("FindEdges") || asked) return;
        asked = true;
        // What an event could start in the middle of the re-run: a run of a picture, and the window's close.
        grading().ProcessEachOne(path);
        window->close();
        visibleAfterClose = window->isVisible();
    };
    clickWand(QStringLiteral("imgWand3"));
    EXPECT_TRUE(asked);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    // The close held comes once the re-run has ended.
    EXPECT_FALSE(window->isVisible());
}

// ---- Failures of the re-runs ----

TEST_F(MagicButtons, AFailedReRunSaysSoAndKeepsThePreviousLines) {
    grade(stampFile(QStringLiteral("stamp.bmp")));
    const auto lines = session->markup.Lines;
    const auto table = session->markup.LineTable;
    const ResultPanel panel = session->grading.panel;
    const QImage drawn = session->workspace.picImage.surface();
    for (const char* wand : {"imgWand1", "imgWand3"}) {
        // The measurement of the re-run fails half way, after the outer lines are placed anew.
        grading().steps().beforeStep = [this](const QString& step) {
            if (step == QLatin1String("ReCalculate")) session->status.setFailed();
        };
        prompter.clear();
        clickWand(QString::fromLatin1(wand));
        grading().steps().beforeStep = nullptr;
        ASSERT_EQ(prompter.count(), 1) << wand;
        EXPECT_EQ(prompter.last().title, QStringLiteral("Keeping Previous Lines..."));
        EXPECT_EQ(prompter.last().text(), QStringLiteral("Magic Button %1 can not process this Image!")
                                              .arg(QString::fromLatin1(wand).right(1)));
        EXPECT_EQ(session->markup.Lines, lines) << wand;
        EXPECT_EQ(session->markup.LineTable, table) << wand;
        EXPECT_EQ(session->grading.panel, panel) << wand;
        EXPECT_EQ(window->resultText(QStringLiteral("lblVorantPlus")), panel.lblVorantPlus);
        EXPECT_EQ(session->workspace.picImage.surface(), drawn);
        EXPECT_EQ(session->status.ErrorFlag, 0);
        EXPECT_EQ(session->settings.hsGama1, 90);
        EXPECT_TRUE(grading().IsMarkupLoaded());
        EXPECT_TRUE(window->isElementEnabled(QStringLiteral("imgWand1")));
    }
    // A brightness that cannot be measured: nothing is measured again.
    grading().steps().brightness = [](Session&) { return QStringLiteral("not a number"); };
    prompter.clear();
    clickWand(QStringLiteral("imgWand1"));
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Magic Button 1 can not process this Image!"));
    EXPECT_EQ(session->markup.Lines, lines);
    EXPECT_EQ(session->settings.BaAdjust, 25);
    EXPECT_EQ(session->status.ErrorFlag, 0);
    EXPECT_FALSE(session->grading.WandRerun);
}

TEST_F(MagicButtons, AFailureLeftBehindDoesNotStopTheNextReRun) {
    grade(stampFile(QStringLiteral("stamp.bmp")));
    // The user has moved the markup window; a wand's re-run leaves it there.
    markup()->move(markup()->pos() + QPoint(37, 21));
    const QPoint place = markup()->pos();
    // Outer lines deliberately moved by the user; the re-run must find them again.
    auto& lo = session->markup.Lines[LO];
    const float found = lo.X1;
    lo.X1 += 12;
    lo.X2 += 12;
    session->status.ErrorFlag = 1;  // as an earlier failing step left it
    clickWand(QStringLiteral("imgWand3"));
    EXPECT_TRUE(prompter.empty());
    EXPECT_NEAR(session->markup.Lines[LO].X1, found, 3);
    EXPECT_EQ(session->status.ErrorFlag, 0);
    EXPECT_EQ(markup()->pos(), place);
}

// ---- Magic Cancel ----

TEST_F(MagicButtons, MagicCancelThatFailsShowsItsBoxReloadsOnceAndKeepsTheBatchIndex) {
    const QString a = stampFile(QStringLiteral("a.bmp"));
    const QString b = stampFile(QStringLiteral("b.bmp"));
    window->handlers().DropImageFiles({b, a});
    ASSERT_TRUE(session->shell.RapidProcessActive);
    ASSERT_TRUE(grading().IsMarkupLoaded());
    window->handlers().NextRapidProcessImage();  // entry 2 of 2 on show
    ASSERT_EQ(session->shell.RapidProcessIndex, 2);
    prompter.clear();

    QStringList runs;  // the picture of each run that reached its measuring, with the mode it ran in
    grading().steps().beforeStep = [&](const QString& step) {
        if (step != QLatin1String("FindEdges")) return;
        runs << QFileInfo(session->shell.CurrentImageName).fileName() +
                    (session->grading.MagicCancelMode ? QStringLiteral(" cancel") : QString());
        if (session->grading.MagicCancelMode) session->status.setFailed();
    };
    clickWand(QStringLiteral("imgWand4"));
    EXPECT_EQ(runs, (QStringList{"b.bmp cancel", "b.bmp"}));
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Reloading Original Image..."));
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Magic Button 4 can not process this Image!"));
    EXPECT_EQ(prompter.last().icon, platform::PromptIcon::Critical);
    EXPECT_EQ(session->shell.RapidProcessIndex, 2);
    EXPECT_FALSE(session->grading.MagicCancelMode);
    EXPECT_FALSE(session->shell.Wand4Running);
    EXPECT_EQ(session->status.ErrorFlag, 0);
    // The reload graded the picture: the markup window and the results are back.
    EXPECT_TRUE(grading().IsMarkupLoaded());
    EXPECT_TRUE(session->grading.GradingCompleted);
    EXPECT_FALSE(window->resultText(QStringLiteral("lblVorantPlus")).isEmpty());
}

// In the middle of a Rapid Process batch, Magic Cancel and Magic Button 2 grade the picture on show (neither the
// next one nor the batch's first or last) and leave the batch where it was.
TEST_F(MagicButtons, InTheMiddleOfABatchTheReRunsGradeThePictureOnShow) {
    const QString a = stampFile(QStringLiteral("a.bmp"));
    const QString b = stampFile(QStringLiteral("b.bmp"));
    const QString c = stampFile(QStringLiteral("c.bmp"));
    window->handlers().DropImageFiles({a, b, c});
    ASSERT_TRUE(session->shell.RapidProcessActive);
    window->handlers().NextRapidProcessImage();  // entry 2 of 3 on show
    ASSERT_EQ(session->shell.RapidProcessIndex, 2);
    ASSERT_EQ(QFileInfo(session->shell.CurrentImageName).fileName(), QStringLiteral("b.bmp"));
    prompter.clear();

    QStringList runs;  // the picture of each run that reached its measuring
    grading().steps().beforeStep = [&](const QString& step) {
        if (step == QLatin1String("FindEdges")) runs << QFileInfo(session->shell.CurrentImageName).fileName();
    };
    clickWand(QStringLiteral("imgWand4"));
    hiddenButton(QStringLiteral("cmdMagic2"))->click();
    EXPECT_EQ(runs, (QStringList{"b.bmp", "b.bmp"}));
    EXPECT_EQ(session->shell.RapidProcessIndex, 2);
    EXPECT_TRUE(session->shell.RapidProcessActive);
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
}

TEST_F(MagicButtons, AfterASuccessfulMagicCancelAFailingRunIsNotGraded) {
    grade(stampFile(QStringLiteral("stamp.bmp")));
    bool cancelSeen = false;
    grading().steps().beforeStep = [&](const QString& step) {
        if (step == QLatin1String("FindEdges") && session->grading.MagicCancelMode) cancelSeen = true;
    };
    clickWand(QStringLiteral("imgWand4"));
    EXPECT_TRUE(cancelSeen);
    EXPECT_TRUE(prompter.empty());
    EXPECT_FALSE(session->shell.Wand4Running);
    EXPECT_FALSE(session->grading.MagicCancelMode);
    EXPECT_TRUE(grading().IsMarkupLoaded());

    grading().steps().beforeStep = [this](const QString& step) {
        if (step == QLatin1String("FindEdges")) session->status.setFailed();
    };
    open(stampFile(QStringLiteral("other.bmp")));
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Not Graded"));
}

// ---- Magic Button 2 ----

TEST_F(MagicButtons, MagicButton2GradesAgainWithCoarseSamplesAndTheHeavyCancelSteps) {
    grade(stampFile(QStringLiteral("stamp.bmp")));
    QPushButton* button = hiddenButton(QStringLiteral("cmdMagic2"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisibleTo(window));
    EXPECT_EQ(button->text(), QStringLiteral("Magic Button 2"));
    bool seen = false;
    grading().steps().beforeStep = [&](const QString& step) {
        if (step != QLatin1String("FindEdges")) return;
        seen = true;
        EXPECT_EQ(session->settings.hsBorderControlH, 15);
        EXPECT_EQ(session->settings.hsBorderControlV, 15);
        EXPECT_TRUE(session->settings.HeavyCancle);
        EXPECT_EQ(session->settings.HScroll1, 80);  // the run's tolerance for heavy cancels
    };
    EXPECT_TRUE(session->designEdges.HeavyCancelEdgeTable.empty());  // the ordinary run took the normal scan
    button->click();
    EXPECT_TRUE(seen);
    // The heavy-cancel scans found the design edge of every side.
    EXPECT_EQ(session->designEdges.HeavyCancelEdgeTable.size(), 4u);
    EXPECT_EQ(session->settings.hsBorderControlH, 2);
    EXPECT_EQ(session->settings.hsBorderControlV, 2);
    EXPECT_FALSE(session->settings.HeavyCancle);
    EXPECT_FALSE(session->grading.MagicCancelMode);
    EXPECT_TRUE(grading().IsMarkupLoaded());

    grading().steps().beforeStep = [this](const QString& step) {
        if (step == QLatin1String("FindEdges")) session->status.setFailed();
    };
    prompter.clear();
    button->click();
    EXPECT_EQ(prompter.last().title, QStringLiteral("Not Graded"));
    EXPECT_FALSE(session->settings.HeavyCancle);
}

// ---- Magic Wand 1 on a dark scan ----

// A stamp scanned far too dark: Magic Wand 1 brightens it towards a mean of 125 and finds the lines where the
// stamp has them.
TEST_F(MagicButtons, Wand1RegradesADarkStampWithTheTrueLines) {
    orv::testing::SyntheticStamp stamp = orv::testing::MakeSyntheticStamp(StampSpec());
    QImage& img = stamp.image;
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            sum += (qBlue(p) + 3 * qGreen(p) + 2 * qRed(p)) / 6.0;
        }
    const double factor = 70 / (sum / (double(img.width()) * img.height()));
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = qRgb(int(qRed(row[x]) * factor), int(qGreen(row[x]) * factor), int(qBlue(row[x]) * factor));
    }
    const QString path = QDir(folder.path()).filePath(QStringLiteral("dark.bmp"));
    ASSERT_TRUE(orv::testing::SaveSyntheticStamp(stamp, path));
    open(path);
    ASSERT_TRUE(grading().IsMarkupLoaded());
    prompter.clear();

    QStringList means;
    grading().steps().brightness = [&](Session& s) {
        means << design_edges::MagicButton1(s);
        return means.back();
    };
    clickWand(QStringLiteral("imgWand1"));
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    ASSERT_GE(means.size(), 2);
    EXPECT_LT(means.front().toDouble(), 80);
    EXPECT_NEAR(means.back().toDouble(), 125, 12);

    orv::testing::ExpectLinesOnStamp(session->markup.Lines, StampSpec(), 3);
}

}  // namespace
}  // namespace orv::grading
