// Generated stamps with the features of real scans, graded as a user grades them (File > Open, the program's own
// services): where the rules of the finders can see the edges all eight lines lie within 3 pixels of the truth;
// where a feature defeats a rule, the wrong lines are written down here with the rule that fails, so that any
// change of that behaviour shows.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <set>

#include "shell/session.h"
#include "support/program_grading.h"
#include "support/synthetic_stamp.h"

namespace orv::testing {
namespace {

constexpr double kTolerance = 3.0;  // pixels, across each line, at the ends of the true line
const char* const kCodes[8] = {"LO", "RO", "TO", "BO", "LI", "RI", "TI", "BI"};

// The stamp of the end-to-end tests: 420 x 500 pixels between the outer lines at 300 dpi.
SyntheticStampSpec Small() {
    SyntheticStampSpec spec;
    spec.width = 420;
    spec.height = 500;
    spec.insetLeft = 36;
    spec.insetRight = 54;
    spec.insetTop = 45;
    spec.insetBottom = 60;
    spec.dpi = 300;
    return spec;
}

// A stamp about `side` pixels wide, so that the picture's outer area falls into a chosen size band.
SyntheticStampSpec Large(double side) {
    SyntheticStampSpec spec;
    spec.width = side;
    spec.height = side * 1.05;
    spec.insetLeft = side * 0.09;
    spec.insetRight = side * 0.12;
    spec.insetTop = side * 0.1;
    spec.insetBottom = side * 0.13;
    spec.holePitch = side * 0.04;
    spec.holeRadius = side * 0.012;
    spec.dpi = 1200;
    return spec;
}

struct FeatureCase {
    const char* name;
    std::function<SyntheticStampSpec()> spec;
    std::set<std::string> wrong{};  // lines the rules place wrongly on this picture
    const char* why = "";           // which rule the feature defeats
    bool notGraded = false;         // the run ends "Not Graded" instead
};

void PrintTo(const FeatureCase& c, std::ostream* os) {
    *os << c.name;
}

class ScanFeatures : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(ScanFeatures, GradedWithTheLinesTheRulesGive) {
    const FeatureCase& c = GetParam();
    const SyntheticStamp stamp = MakeSyntheticStamp(c.spec());
    ProgramGrading run;
    const QString path = QDir(run.folder()).filePath(QStringLiteral("stamp.bmp"));
    ASSERT_TRUE(SaveSyntheticStamp(stamp, path));
    if (c.notGraded) {
        EXPECT_FALSE(run.grade(path)) << "was expected Not Graded: " << c.why;
        EXPECT_TRUE(run.boxes().join(QStringLiteral("; ")).startsWith(QStringLiteral("Not Graded: ")));
        return;
    }
    ASSERT_TRUE(run.grade(path)) << run.boxes().join(QStringLiteral("; ")).toStdString();
    const auto lines = run.linesInFile();
    ASSERT_TRUE(lines.has_value());
    const SyntheticStampTruth& t = stamp.truth;
    const QLineF truth[8] = {t.outerLeft, t.outerRight, t.outerTop, t.outerBottom,
                             t.innerLeft, t.innerRight, t.innerTop, t.innerBottom};
    for (int i = 0; i < 8; ++i) {
        const double error = AcrossDistance((*lines)[i], truth[i]);
        if (c.wrong.count(kCodes[i]))
            EXPECT_GT(error, kTolerance) << kCodes[i] << " was expected wrong: " << c.why;
        else
            EXPECT_LE(error, kTolerance) << kCodes[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Features, ScanFeatures,
    ::testing::Values(
        FeatureCase{"dustSpecks",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.dustSpecks = 25;
                        return s;
                    }},
        FeatureCase{"irregularPerforations",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.perfJitter = 2;
                        s.shortTooth = true;
                        return s;
                    }},
        FeatureCase{"teethCutByThePictureEdge",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.leftEdgeCut = 2;
                        return s;
                    }},
        FeatureCase{"paperTexture",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.paperTexture = 20;
                        return s;
                    }},
        FeatureCase{"tonedEdges",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.edgeToning = 40;
                        return s;
                    }},
        FeatureCase{"frameLine",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.frameLine = 2;
                        return s;
                    }},
        FeatureCase{"frameLineAroundPaleInk",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.frameLine = 2;
                        s.paleDesign = true;
                        return s;
                    }},
        FeatureCase{"tiltedPaperLeaningDesign",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.tiltDegrees = 1.5;
                        s.designTiltDegrees = -0.6;
                        return s;
                    }},
        FeatureCase{"everythingTheRulesSee",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.dustSpecks = 15;
                        s.perfJitter = 2;
                        s.shortTooth = true;
                        s.paperTexture = 15;
                        s.edgeToning = 30;
                        s.frameLine = 2;
                        s.tiltDegrees = -1;
                        s.designTiltDegrees = 0.4;
                        return s;
                    }},
        FeatureCase{"sizeBand1Toned",
                    [] {
                        SyntheticStampSpec s = Large(1100);
                        s.edgeToning = 60;
                        s.tiltDegrees = 1.2;
                        return s;
                    }},
        FeatureCase{"sizeBand2Toned",
                    [] {
                        SyntheticStampSpec s = Large(1700);
                        s.edgeToning = 67;
                        s.tiltDegrees = -0.8;
                        return s;
                    }},
        FeatureCase{"sizeBand3Toned",
                    [] {
                        SyntheticStampSpec s = Large(2450);
                        s.edgeToning = 74;
                        s.tiltDegrees = 0.7;
                        return s;
                    }},
        FeatureCase{"watermarkText",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.watermarkText = true;
                        return s;
                    },
                    {"BO", "RI", "BI"},
                    "the background is the surround joined to the picture's corner within the magic-wand tolerance: "
                    "bright text is not background, so the bottom edge points lie on the text"},
        FeatureCase{"neighbourStrip",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.neighbourStrip = true;
                        return s;
                    },
                    {"RO", "RI"},
                    "the neighbouring stamp's paper is not background: the right edge points lie on it"},
        FeatureCase{"surroundGradient",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.surroundGradient = true;
                        return s;
                    },
                    {},
                    "most of the picture's edge is brighter than the background tolerance: no dark background "
                    "round a stamp (otherwise the surround brighter than the magic-wand tolerance, 80 from the black "
                    "border, would be taken for stamp and the right outer line laid on the picture's edge)",
                    true},
        FeatureCase{"greyBacking",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.greyBacking = true;
                        return s;
                    },
                    {},
                    "a grey backing is no dark background round a stamp (it would be taken for the stamp)",
                    true},
        FeatureCase{"tonedBeyondTheTolerance",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.edgeToning = 60;
                        return s;
                    },
                    {"LI", "RI", "TI", "BI"},
                    "a picture this small has no size band: the margin colour tolerance is 57 and the clean paper "
                    "60 away from the toned margin colour ends every scan where the toning fades"},
        FeatureCase{"paleInkWithoutFrame",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.paleDesign = true;
                        return s;
                    },
                    {"LI", "RI", "TI", "BI"},
                    "ink within 26 of the paper is margin colour (tolerance 57): the scans cross the design"},
        FeatureCase{"postmark",
                    [] {
                        SyntheticStampSpec s = Small();
                        s.postmark.enabled = true;
                        return s;
                    },
                    {"LO"},
                    "near-black ink reaching the paper's edge is joined to the background by the magic wand"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::testing
