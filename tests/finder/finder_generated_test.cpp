#include <gtest/gtest.h>

#include <QDir>
#include <QLineF>
#include <array>
#include <cmath>
#include <functional>

#include "finder/find_design.h"
#include "finder/magic_wand2.h"
#include "finder_test_support.h"
#include "support/stamp_lines.h"
#include "grading/grading_run.h"
#include "platform/fake_prompter.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"

// Magic Wand 2 on generated stamps with an exact truth: all eight lines where the stamp's edges and design edges are.
namespace orv::finder {
namespace {

using markup::BI;
using markup::BO;
using markup::LI;
using markup::LO;
using markup::RI;
using markup::RO;
using markup::TI;
using markup::TO;
using orv::testing::MakeSyntheticStamp;
using orv::testing::SaveSyntheticStamp;
using orv::testing::SyntheticStamp;
using orv::testing::SyntheticStampSpec;

// The x of a near-vertical line of the truth at row y (continuous), or the y of a near-horizontal one at column x.
double XAt(const QLineF& l, double y) {
    return l.x1() + (l.x2() - l.x1()) * (y - l.y1()) / (l.y2() - l.y1());
}
double YAt(const QLineF& l, double x) {
    return l.y1() + (l.y2() - l.y1()) * (x - l.x1()) / (l.x2() - l.x1());
}

SyntheticStampSpec Spec(double tilt, bool perforated, double holeRadius = 5, double holePitch = 16) {
    SyntheticStampSpec spec = orv::testing::EndToEndStampSpec();
    spec.tiltDegrees = tilt;
    spec.perforated = perforated;
    spec.holeRadius = holeRadius;
    spec.holePitch = holePitch;
    return spec;
}

struct Case {
    const char* name;
    SyntheticStampSpec spec;
};

class GeneratedFinder : public ::testing::TestWithParam<Case> {};

// The finder alone on a generated picture: its run's outcome and each line end's distance from the truth, at the
// rows and columns the hand-over reads them on (LO top, LO bottom, RO top, ..., BI right).
struct FinderOutcome {
    RunStatus status;
    std::array<double, 16> errors{};
    double worst() const {
        double w = 0;
        for (double e : errors) w = std::max(w, std::abs(e));
        return w;
    }
};

FinderOutcome RunOn(const SyntheticStamp& stamp) {
    orv::testing::TempSession session;
    Session& s = *session;
    s.workspace.picFDSave.setPicture(stamp.image);
    s.markup.loaded = true;
    FinderContext ctx = FinderContextOf(s);
    RunFindDesign(ctx, s.workspace.picFDSave.picture(), s.markup);
    FinderOutcome out;
    out.status = s.status;
    const auto& L = s.markup.LineTable;
    const auto& t = stamp.truth;
    const double top = 1.5, bottom = stamp.image.height() - 2 + 0.5;
    const double left = 1.5, right = stamp.image.width() - 2 + 0.5;
    out.errors = {L[LO].X1 - XAt(t.outerLeft, top),    L[LO].X2 - XAt(t.outerLeft, bottom),
                  L[RO].X1 - XAt(t.outerRight, top),   L[RO].X2 - XAt(t.outerRight, bottom),
                  L[TO].Y1 - YAt(t.outerTop, left),    L[TO].Y2 - YAt(t.outerTop, right),
                  L[BO].Y1 - YAt(t.outerBottom, left), L[BO].Y2 - YAt(t.outerBottom, right),
                  L[LI].X1 - XAt(t.innerLeft, top),    L[LI].X2 - XAt(t.innerLeft, bottom),
                  L[RI].X1 - XAt(t.innerRight, top),   L[RI].X2 - XAt(t.innerRight, bottom),
                  L[TI].Y1 - YAt(t.innerTop, left),    L[TI].Y2 - YAt(t.innerTop, right),
                  L[BI].Y1 - YAt(t.innerBottom, left), L[BI].Y2 - YAt(t.innerBottom, right)};
    return out;
}

const char* const kEndNames[16] = {"LO top",  "LO bottom", "RO top",  "RO bottom", "TO left", "TO right",
                                   "BO left", "BO right",  "LI top",  "LI bottom", "RI top",  "RI bottom",
                                   "TI left", "TI right",  "BI left", "BI right"};

void ExpectOnTheTruth(const FinderOutcome& out, double tolerance, const std::string& what) {
    ASSERT_EQ(out.status.ErrorFlag, 0) << what << ": " << out.status.ErrorText.toStdString();
    for (int i = 0; i < 16; ++i) EXPECT_LE(std::abs(out.errors[i]), tolerance) << what << ", " << kEndNames[i];
}

TEST_P(GeneratedFinder, PlacesTheEightLinesOnTheTruth) {
    ExpectOnTheTruth(RunOn(MakeSyntheticStamp(GetParam().spec)), 2.0, GetParam().name);
}

SyntheticStampSpec Bigger() {
    SyntheticStampSpec spec = Spec(0.6, true, 11, 34);
    spec.width = 820;
    spec.height = 1000;
    spec.insetLeft = 70;
    spec.insetRight = 100;
    spec.insetTop = 90;
    spec.insetBottom = 120;
    spec.dpi = 600;
    return spec;
}

INSTANTIATE_TEST_SUITE_P(Stamps, GeneratedFinder,
                         ::testing::Values(Case{"perforated", Spec(0, true)}, Case{"imperforate", Spec(0, false)},
                                           Case{"deeperHoles", Spec(0, true, 7, 22)},
                                           Case{"roundHoles", Spec(0, true, 9, 26)},
                                           Case{"tiltedClockwise", Spec(1.2, true)},
                                           Case{"tiltedAnticlockwise", Spec(-0.7, true, 9, 26)},
                                           Case{"tiltedCut", Spec(-0.8, false)}, Case{"bigger", Bigger()}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The features of real scans ---------------------------------------------------------------------------------

// A slightly tilted stamp with round holes, perforated or cut, and one feature of real scans switched on.
SyntheticStampSpec WithFeature(bool perforated, const std::function<void(SyntheticStampSpec&)>& feature) {
    SyntheticStampSpec spec = Spec(0.5, perforated, 7, 22);
    feature(spec);
    return spec;
}

struct Feature {
    const char* name;
    std::function<void(SyntheticStampSpec&)> apply;
};

// Features whose edges the finder's rules can see: bright objects and an uneven surround stay outside the stamp's
// region (the wand's region is grown from the corner), irregular teeth leave the hole bottoms on the line, texture,
// toning and frame lines stay within the margin's tolerances.
TEST(RealScanFeatures, TheLinesStayOnTheTruthWhereTheRulesSeeTheEdges) {
    const Feature features[] = {
        {"dust specks", [](SyntheticStampSpec& s) { s.dustSpecks = 40; }},
        {"watermark text", [](SyntheticStampSpec& s) { s.watermarkText = true; }},
        {"surround gradient", [](SyntheticStampSpec& s) { s.surroundGradient = true; }},
        {"grey backing", [](SyntheticStampSpec& s) { s.greyBacking = true; }},
        {"irregular perforations", [](SyntheticStampSpec& s) { s.perfJitter = 2; }},
        {"a short tooth", [](SyntheticStampSpec& s) { s.shortTooth = true; }},
        {"paper texture", [](SyntheticStampSpec& s) { s.paperTexture = 12; }},
        {"toned edges", [](SyntheticStampSpec& s) { s.edgeToning = 40; }},
        {"frame line", [](SyntheticStampSpec& s) { s.frameLine = 2; }},
    };
    for (const Feature& f : features)
        for (const bool perforated : {true, false})
            ExpectOnTheTruth(RunOn(MakeSyntheticStamp(WithFeature(perforated, f.apply))), 2.0,
                             std::string(f.name) + (perforated ? ", perforated" : ", cut"));
}

// Features that defeat a rule of the finder, and what the run does then.
TEST(RealScanFeatures, WhatDefeatsTheRules) {
    // The neighbouring stamp lies in the right side's picture from its edge on: the row scan takes only stamp pixels
    // past the first column, and there are none; the run fails.
    FinderOutcome out = RunOn(MakeSyntheticStamp(WithFeature(true, [](auto& s) { s.neighbourStrip = true; })));
    EXPECT_EQ(out.status.ErrorText, QStringLiteral("Err: #205 LXA"));
    // Teeth cut by the picture's edge: the same on the left side.
    out = RunOn(
        MakeSyntheticStamp(WithFeature(true, [](auto& s) { CutByPictureEdge(s, orv::testing::StampSide::Left, 2); })));
    EXPECT_EQ(out.status.ErrorText, QStringLiteral("Err: #205 LXA"));
    // Pale ink is never more than 50 below the margin colour: no design edge, the run fails.
    out = RunOn(MakeSyntheticStamp(WithFeature(true, [](auto& s) { s.paleDesign = true; })));
    EXPECT_EQ(out.status.ErrorFlag, 1);
    // A postmark whose ink meets the paper's edge joins the background of the binarising wand: the edge there has
    // notches, and the outer line they bend is taken without complaint.
    out = RunOn(MakeSyntheticStamp(WithFeature(false, [](auto& s) { s.postmark.enabled = true; })));
    EXPECT_EQ(out.status.ErrorFlag, 0);
    EXPECT_GT(out.worst(), 10.0);
    // A design leaning against the paper: only the rows of one exact width are fitted, a short stretch of the side,
    // so the inner lines come out within 3 pixels rather than 2.
    out = RunOn(MakeSyntheticStamp(WithFeature(true, [](auto& s) {
        s.designTiltDegrees = 0.8;
        s.tiltDegrees = -0.6;
    })));
    ExpectOnTheTruth(out, 3.0, "leaning design");
}

// ---- Through the program's own run -----------------------------------------------------------------------------

// A stamp graded by the automatic run, then Magic Wand 2 on what the run shows: the finder's lines replace the run's
// and the recalculation grades them.
TEST(MagicWand2OnAGradedStamp, FindsTheMarginsAndIsGraded) {
    for (const bool perforated : {true, false}) {
        orv::testing::GradingSession session;
        Session& s = *session;
        const platform::FakePrompter& prompter = session.prompter;
        const SyntheticStampSpec spec = Spec(0.9, perforated, 7, 22);
        const QString path = QDir(session.folder()).filePath(QStringLiteral("stamp.bmp"));
        ASSERT_TRUE(SaveSyntheticStamp(MakeSyntheticStamp(spec), path));
        s.shell.CurrentImagePath = path;
        s.shell.CurrentImageName = QStringLiteral("stamp.bmp");
        testing::WandHost host(s);
        grading::ProcessEachOne(s, host, path);
        ASSERT_TRUE(s.markup.loaded);
        ASSERT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
        // Lines and results that are not the stamp's: everything checked below comes from Magic Wand 2.
        for (LineF& line : s.markup.Lines) line = LineF{5, 5, 5, 5};
        for (LineEnds& line : s.markup.LineTable) line = LineEnds{5, 5, 5, 5};
        s.grading.panel = {};
        s.grading.ComputedGradeWhole = 0;

        RunMagicWand2(s, host);
        ASSERT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
        EXPECT_EQ(host.reloads, 0);
        {
            SCOPED_TRACE(perforated ? "perforated" : "cut");
            orv::testing::ExpectLinesOnStamp(s.markup.Lines, spec, 2);
        }
        // Graded from these lines: the worse of the two centering ratios of the true margins.
        const double trueGrade =
            100 * std::min(std::min(spec.insetLeft, spec.insetRight) / std::max(spec.insetLeft, spec.insetRight),
                           std::min(spec.insetTop, spec.insetBottom) / std::max(spec.insetTop, spec.insetBottom));
        EXPECT_NEAR(s.grading.ComputedGradeWhole, trueGrade, 4) << perforated;
        EXPECT_FALSE(s.grading.panel.lblVorantPlus.isEmpty());
        EXPECT_FALSE(s.shell.Wand2Running);
    }
}

}  // namespace
}  // namespace orv::finder
