// Generated stamps with the features of real scans, graded as a user grades them (File > Open, the program's own
// services): where the rules of the finders can see the edges all eight lines lie within 3 pixels of the truth;
// where a feature defeats a rule, the wrong lines are written down here with the rule that fails, so that any
// change of that behaviour shows.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <set>

#include "shell/session.h"
#include "support/graded_main_window.h"
#include "support/source_mapping.h"
#include "support/synthetic_stamp.h"

namespace orv::testing {
namespace {

// One bound holds for all eight lines: a line listed as wrong must exceed it, and every other line
// must stay within it.
constexpr double kTolerance = 3.0;  // pixels, across each line, at the ends of the true line
// The index order is shared with the truth array in the test and with the lines LinesInFile
// returns, so index i pairs each found line with its truth.
const char* const kCodes[8] = {"LO", "RO", "TO", "BO", "LI", "RI", "TI", "BI"};

// Describes one generated picture: a base spec, the change that switches a feature on, and the
// outcome expected from grading it.
struct FeatureCase {
    const char* name;
    double side;                                       // 0: the end-to-end stamp; otherwise SizedStampSpec(side)
    std::function<void(SyntheticStampSpec&)> feature;  // switches the feature on
    // Holds codes from kCodes; a code not listed here must lie within kTolerance.
    std::set<std::string> wrong{};                     // lines the rules place wrongly on this picture
    const char* why = "";                              // which rule the feature defeats
    // When set, the lines are not checked at all; the test checks only for the single box titled
    // "Not Graded".
    bool notGraded = false;                            // the run ends "Not Graded" instead
};

// gtest prints a parameter with PrintTo in failure messages, and printing the name alone keeps the
// std::function out of them.
void PrintTo(const FeatureCase& c, std::ostream* os) {
    *os << c.name;
}

class ScanFeatures : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(ScanFeatures, GradedWithTheLinesTheRulesGive) {
    const FeatureCase& c = GetParam();
    // A side of 0 picks the end-to-end spec; any other value, such as 1100, sizes the stamp with
    // SizedStampSpec.
    SyntheticStampSpec spec = c.side > 0 ? SizedStampSpec(c.side) : EndToEndStampSpec();
    // The feature changes the spec before the picture is drawn, so the picture and its truth lines
    // come from the same spec.
    c.feature(spec);
    const SyntheticStamp stamp = MakeSyntheticStamp(spec);
    GradedMainWindow program;
    const QString path = QDir(program.folder()).filePath(QStringLiteral("stamp.bmp"));
    ASSERT_TRUE(SaveSyntheticStamp(stamp, path));
    // Opening goes through the program's own File > Open path, and every box it shows is recorded
    // by the fake prompter.
    const bool graded = program.open(path);
    const QStringList titles = program.prompter.titles();
    if (c.notGraded) {
        EXPECT_FALSE(graded) << "was expected Not Graded: " << c.why;
        EXPECT_EQ(titles, QStringList{QStringLiteral("Not Graded")});
        return;
    }
    // A graded run must show no box at all; if one appears, its title is printed.
    ASSERT_TRUE(graded && titles.isEmpty()) << titles.join(QStringLiteral(", ")).toStdString();
    const auto lines = LinesInFile(program.session);
    ASSERT_TRUE(lines.has_value());
    const SyntheticStampTruth& t = stamp.truth;
    const QLineF truth[8] = {t.outerLeft, t.outerRight, t.outerTop, t.outerBottom,
                             t.innerLeft, t.innerRight, t.innerTop, t.innerBottom};
    for (int i = 0; i < 8; ++i) {
        const double error = AcrossDistance((*lines)[i], truth[i]);
        // A line expected wrong is checked the other way round: once it comes within tolerance the
        // test fails, so the case has to be updated.
        if (c.wrong.count(kCodes[i]))
            EXPECT_GT(error, kTolerance) << kCodes[i] << " was expected wrong: " << c.why;
        else
            EXPECT_LE(error, kTolerance) << kCodes[i];
    }
}

// Each case's name becomes its test name, so names must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Features, ScanFeatures,
    ::testing::Values(
        FeatureCase{"dustSpecks", 0, [](SyntheticStampSpec& s) { s.dustSpecks = 25; }},
        FeatureCase{"irregularPerforations", 0,
                    [](SyntheticStampSpec& s) {
                        // Jitter and a short tooth together still leave every line within
                        // tolerance.
                        s.perfJitter = 2;
                        s.shortTooth = true;
                    }},
        FeatureCase{"teethCutByThePictureEdge", 0,
                    [](SyntheticStampSpec& s) { CutByPictureEdge(s, StampSide::Left, 2); }},
        FeatureCase{"paperTexture", 0, [](SyntheticStampSpec& s) { s.paperTexture = 20; }},
        FeatureCase{"tonedEdges", 0, [](SyntheticStampSpec& s) { s.edgeToning = 40; }},
        FeatureCase{"frameLine", 0, [](SyntheticStampSpec& s) { s.frameLine = 2; }},
        FeatureCase{"frameLineAroundPaleInk", 0,
                    [](SyntheticStampSpec& s) {
                        // Pale ink inside a frame line is graded with all lines right, unlike the
                        // same pale ink without a frame, which ends Not Graded.
                        s.frameLine = 2;
                        s.paleDesign = true;
                    }},
        FeatureCase{"tiltedPaperLeaningDesign", 0,
                    [](SyntheticStampSpec& s) {
                        // Paper and design lean in opposite directions, yet every line is expected
                        // within tolerance.
                        s.tiltDegrees = 1.5;
                        s.designTiltDegrees = -0.6;
                    }},
        FeatureCase{"everythingTheRulesSee", 0,
                    [](SyntheticStampSpec& s) {
                        // The features that pass alone are combined here at milder strengths, and
                        // all eight lines are still expected within tolerance.
                        s.dustSpecks = 15;
                        s.perfJitter = 2;
                        s.shortTooth = true;
                        s.paperTexture = 15;
                        s.edgeToning = 30;
                        s.frameLine = 2;
                        s.tiltDegrees = -1;
                        s.designTiltDegrees = 0.4;
                    }},
        FeatureCase{"sizeBand1Toned", 1100,
                    [](SyntheticStampSpec& s) {
                        // Toning rises with each size band: 60, 67 and 74 on sides of 1100, 1700
                        // and 2450, with every line expected right. The same toning of 60 on the
                        // end-to-end stamp, which has no band, leaves the four inner lines wrong.
                        s.edgeToning = 60;
                        s.tiltDegrees = 1.2;
                    }},
        FeatureCase{"sizeBand2Toned", 1700,
                    [](SyntheticStampSpec& s) {
                        s.edgeToning = 67;
                        s.tiltDegrees = -0.8;
                    }},
        FeatureCase{"sizeBand3Toned", 2450,
                    [](SyntheticStampSpec& s) {
                        s.edgeToning = 74;
                        s.tiltDegrees = 0.7;
                    }},
        FeatureCase{"watermarkText",
                    0,
                    [](SyntheticStampSpec& s) { s.watermarkText = true; },
                    {"BO", "RI", "BI"},
                    "bright text below the stamp is no background for the scans that come from the picture's edge "
                    "(background is what lies within a tolerance of the black border): the deskew's bottom samples "
                    "and the bottom edge points lie on the text, the picture is turned by a wrong angle and the "
                    "bottom lines follow the text"},
        FeatureCase{"neighbourStrip",
                    0,
                    [](SyntheticStampSpec& s) { s.neighbourStrip = true; },
                    {"RO", "RI"},
                    "the neighbouring stamp's paper is not background: the right edge points lie on it"},
        FeatureCase{"surroundGradient",
                    0,
                    [](SyntheticStampSpec& s) { s.surroundGradient = true; },
                    {},
                    "most of the picture's edge is brighter than the background tolerance: no dark background "
                    "round a stamp (otherwise the surround brighter than the magic-wand tolerance, 80 from the black "
                    "border, would be taken for stamp and the right outer line laid on the picture's edge)",
                    true},
        FeatureCase{"greyBacking",
                    0,
                    [](SyntheticStampSpec& s) { s.greyBacking = true; },
                    {},
                    "a grey backing is no dark background round a stamp (it would be taken for the stamp)",
                    true},
        FeatureCase{"tonedBeyondTheTolerance",
                    0,
                    [](SyntheticStampSpec& s) { s.edgeToning = 60; },
                    {"LI", "RI", "TI", "BI"},
                    "a picture this small has no size band: the margin colour tolerance is 57 and the clean paper "
                    "60 away from the toned margin colour ends every scan where the toning fades"},
        FeatureCase{"paleInkWithoutFrame",
                    0,
                    [](SyntheticStampSpec& s) { s.paleDesign = true; },
                    {},
                    "ink within 26 of the paper is margin colour (tolerance 57): the scans cross the design, no side "
                    "finds a design edge, and lines 12 pixels inside the outer ones measure nothing",
                    true},
        FeatureCase{"postmark",
                    0,
                    [](SyntheticStampSpec& s) { s.postmark.enabled = true; },
                    {"LO"},
                    "near-black ink reaching the paper's edge is joined to the background by the magic wand"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::testing
