// Large scans graded right: the end-to-end stamp scanned at 8, 10 and 12 times its resolution (up to about
// 6500 x 7400 pixels) and opened through File > Open gets all eight lines within 3 pixels of the truth and the
// design size of the stamp at its own size, within 0.3 mm, as the stamp at its own size does.
//
// The perforation pitch grows with the resolution (128, 160 and 192 pixels here); the outer edge's end-point search
// must still find a hole bottom near each end of every side, or the outer line lies on the teeth and the design
// scan, starting inside a hole, lays the left and right inner lines beside the outer ones.
//
// Each case grades a picture of 21 to 48 megapixels, which takes long in the sanitizer build: there only the 8 times
// scan runs (the smallest that the search got wrong), the 10 and 12 times scans run in the normal build only.
#include <gtest/gtest.h>

#include <QDir>
#include <optional>

#include "shell/session.h"
#include "support/graded_main_window.h"
#include "support/source_mapping.h"
#include "support/synthetic_stamp.h"
#include "support/test_data.h"

namespace orv::testing {
namespace {

constexpr double kTolerance = 3.0;      // pixels, across each line, at the ends of the true line
constexpr double kSizeTolerance = 0.3;  // mm
const char* const kCodes[8] = {"LO", "RO", "TO", "BO", "LI", "RI", "TI", "BI"};

struct LargeScan {
    const char* name;
    double scale;
    double tilt;
    bool sanitized;  // runs in the sanitizer build too
};

void PrintTo(const LargeScan& c, std::ostream* os) {
    *os << c.name;
}

struct Graded {
    double widthMM = 0, heightMM = 0;  // the design size the result panel shows
    QString grade;
};

// Opens the stamp through File > Open and checks its eight lines against the truth; nothing when it was not graded.
std::optional<Graded> GradeAndCheckLines(const SyntheticStampSpec& spec, const char* name) {
    const SyntheticStamp stamp = MakeSyntheticStamp(spec);
    GradedMainWindow program;
    const QString path = QDir(program.folder()).filePath(QStringLiteral("stamp.bmp"));
    EXPECT_TRUE(SaveSyntheticStamp(stamp, path));
    const bool graded = program.open(path);
    EXPECT_TRUE(graded && program.prompter.titles().isEmpty())
        << name << ": " << program.prompter.titles().join(QStringLiteral(", ")).toStdString();
    const auto lines = LinesInFile(program.session);
    EXPECT_TRUE(!graded || lines.has_value()) << name;
    if (!graded || !lines) return std::nullopt;
    const SyntheticStampTruth& t = stamp.truth;
    const QLineF truth[8] = {t.outerLeft, t.outerRight, t.outerTop, t.outerBottom,
                             t.innerLeft, t.innerRight, t.innerTop, t.innerBottom};
    for (int i = 0; i < 8; ++i)
        EXPECT_LE(AcrossDistance((*lines)[i], truth[i]), kTolerance) << name << ", " << kCodes[i];
    const auto& panel = program.session.grading.panel;
    return Graded{panel.lblHorizMM.toDouble(), panel.lblVertMM.toDouble(),
                  QString::number(program.session.grading.ComputedGradeWhole) + QLatin1Char(' ') +
                      program.session.grading.ComputedGradeName};
}

class LargeScans : public ::testing::TestWithParam<LargeScan> {};

TEST_P(LargeScans, GradedLikeTheStampAtItsOwnSize) {
    const LargeScan& c = GetParam();
    if (orv::testing::kSanitizedBuild && !c.sanitized) GTEST_SKIP() << "a large picture: run in the normal build only";

    SyntheticStampSpec own = ScaledEndToEndStampSpec(1);
    own.tiltDegrees = c.tilt;
    SyntheticStampSpec large = ScaledEndToEndStampSpec(c.scale);
    large.tiltDegrees = c.tilt;

    // The design's true size in mm, the same at every scale.
    const double trueWidth = (own.width - own.insetLeft - own.insetRight) / own.dpi * 25.4;
    const double trueHeight = (own.height - own.insetTop - own.insetBottom) / own.dpi * 25.4;

    const std::optional<Graded> small = GradeAndCheckLines(own, "own size");
    const std::optional<Graded> big = GradeAndCheckLines(large, c.name);
    ASSERT_TRUE(small && big);
    for (const Graded* g : {&*small, &*big}) {
        EXPECT_NEAR(g->widthMM, trueWidth, kSizeTolerance);
        EXPECT_NEAR(g->heightMM, trueHeight, kSizeTolerance);
    }
    EXPECT_EQ(big->grade.toStdString(), small->grade.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Scales, LargeScans,
                         ::testing::Values(LargeScan{"times8", 8, 1.5, true}, LargeScan{"times10", 10, -0.8, false},
                                           LargeScan{"times12", 12, 0.5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::testing
