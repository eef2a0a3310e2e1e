// A heavily cancelled stamp: three near-black bars cross the left margin into the design, a thin grey line runs
// over part of the top margin. With "Heavy Cancle" ticked every inner line lies on its design edge; without it the
// left inner line is pulled onto the bars, which is why the switch exists. Measured through the program's own
// design-edge steps, and graded through the real grading services behind the main window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <cmath>

#include "measure_fixture.h"
#include "support/graded_main_window.h"
#include "support/session_fixture.h"
#include "support/source_mapping.h"
#include "support/synthetic_stamp.h"

namespace orv::design_edges {
namespace {

using orv::testing::MakeSyntheticStamp;
using orv::testing::SyntheticStamp;
using orv::testing::SyntheticStampSpec;
using orv::testing::TempSession;
using testing::AcrossError;
using testing::kBorder;

SyntheticStampSpec CancelledSpec(bool perforated, double tilt) {
    SyntheticStampSpec spec;
    spec.width = 420;
    spec.height = 500;
    spec.insetLeft = 40;
    spec.insetRight = 46;
    spec.insetTop = 26;
    spec.insetBottom = 28;
    spec.surround = 20;
    spec.perforated = perforated;
    spec.tiltDegrees = tilt;
    spec.dpi = 300;
    return spec;
}

// The cancelled stamp with a postmark too: its ring on the design's top-right corner crosses the top and right
// margins; its three wavy lines cross the left margin among the bars. They run lower than the postmark's default
// (1.6 instead of 0.6 of the radius below the ring's centre): at the default height they reach the paper's left edge
// close to its top corner, where their near-black ink joins the surround for the magic wand and the left outer line
// leans about 15 pixels (the generated-postmark case of the scan-feature tests); lower down the outer line stays on
// the paper's edge, and only the design edges are put to the test.
SyntheticStampSpec Postmarked() {
    SyntheticStampSpec spec = CancelledSpec(true, 0);
    spec.postmark.enabled = true;
    spec.postmark.lineOffset = 1.6;
    return spec;
}

// Every pixel whose centre lies within width / 2 of the segment from a to b, in one flat colour.
void DrawBar(QImage& image, QPointF a, QPointF b, double width, QRgb colour) {
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPointF p(x + 0.5, y + 0.5);
            const double t = std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0);
            const QPointF q = a + t * d;
            if (std::hypot(p.x() - q.x(), p.y() - q.y()) <= width / 2) image.setPixel(x, y, colour);
        }
}

// The stamp with its cancellation. The bars, every channel at most 60 and 8 pixels wide, start 6 pixels inside the
// left outer line (clear of the pixels the margin colour is read from) and run down and inward at 30 degrees to the
// left edge, 140 pixels long; they cross the margin between 90 and 411 pixels below the top outer line, so the
// first and last scan rows (30 pixels inside the top and bottom outer lines) meet the design edge clear of them.
// The grey line, 3 pixels wide, runs 16 pixels inside the top outer line from just right of the design's left
// edge over 250 pixels: the top side's first scan column across the design meets it before the design.
SyntheticStamp CancelledStamp(const SyntheticStampSpec& spec) {
    SyntheticStamp stamp = MakeSyntheticStamp(spec);
    const auto& t = stamp.truth;
    const QPointF down = (t.outerLeft.p2() - t.outerLeft.p1()) / t.outerLeft.length();
    const QPointF right = (t.outerTop.p2() - t.outerTop.p1()) / t.outerTop.length();
    const double rad = 30 * std::acos(-1.0) / 180;
    const QPointF barDirection = std::cos(rad) * down + std::sin(rad) * right;
    for (const double along : {90.0, 190.0, 290.0}) {
        const QPointF start = t.outerLeft.p1() + along * down + 6 * right;
        DrawBar(stamp.image, start, start + 140 * barDirection, 8, qRgb(40, 38, 46));
    }
    const QPointF greyStart = t.outerTop.p1() + (spec.insetLeft + 2) * right + 16 * down;
    DrawBar(stamp.image, greyStart, greyStart + 250 * right, 3, qRgb(140, 140, 140));
    return stamp;
}

// How far the left inner line's ends lie outward of the design edge (towards the paper edge), at their own rows.
double OutwardOfDesign(const LineEnds& found, const QLineF& truth) {
    const QLineF t = truth.translated(kBorder, kBorder);
    const auto xAt = [&](double y) { return t.x1() + (y - t.y1()) / (t.y2() - t.y1()) * (t.x2() - t.x1()); };
    return std::max(xAt(found.Y1) - found.X1, xAt(found.Y2) - found.X2);
}

struct Case {
    const char* name;
    SyntheticStampSpec spec;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CancelledStampLines : public ::testing::TestWithParam<Case> {};

TEST_P(CancelledStampLines, HeavyCancleKeepsEveryInnerLineOnTheDesign) {
    const SyntheticStamp stamp = CancelledStamp(GetParam().spec);
    const auto& truth = stamp.truth;
    {
        TempSession s;
        testing::MeasureAsGraded(*s, stamp.image, true);
        ASSERT_EQ(s->status.ErrorFlag, 0);
        const auto& t = s->markup.LineTable;
        EXPECT_LE(AcrossError(t[markup::LO], truth.outerLeft, true), 3.0);
        EXPECT_LE(AcrossError(t[markup::RO], truth.outerRight, true), 3.0);
        EXPECT_LE(AcrossError(t[markup::TO], truth.outerTop, false), 3.0);
        EXPECT_LE(AcrossError(t[markup::BO], truth.outerBottom, false), 3.0);
        EXPECT_LE(AcrossError(t[markup::LI], truth.innerLeft, true), 3.0);
        EXPECT_LE(AcrossError(t[markup::RI], truth.innerRight, true), 3.0);
        EXPECT_LE(AcrossError(t[markup::TI], truth.innerTop, false), 3.0);
        EXPECT_LE(AcrossError(t[markup::BI], truth.innerBottom, false), 3.0);
        for (bool fallback : s->designEdges.InnerFallbackUsed) EXPECT_FALSE(fallback);
    }
    {
        TempSession s;
        testing::MeasureAsGraded(*s, stamp.image, false);
        ASSERT_EQ(s->status.ErrorFlag, 0);
        // The outer line is where it belongs: the inner line itself is pulled onto the bars.
        EXPECT_LE(AcrossError(s->markup.LineTable[markup::LO], truth.outerLeft, true), 3.0);
        EXPECT_GT(OutwardOfDesign(s->markup.LineTable[markup::LI], truth.innerLeft), 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Stamps, CancelledStampLines,
                         ::testing::Values(Case{"perforated", CancelledSpec(true, 0)},
                                           Case{"imperforate", CancelledSpec(false, 0)},
                                           Case{"leaning", CancelledSpec(true, 0.3)}, Case{"postmarked", Postmarked()}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same stamp opened through the File menu of the program as main builds it, with the hidden check box
// "Heavy Cancle" ticked and then unticked: the margins shown follow the design, then the bars. The lines shown,
// carried back onto the picture file through the deskew's turn and trim, are compared with the stamp's truth too.
TEST(CancelledStampGraded, HeavyCancleSwitchKeepsTheLeftMarginOffTheBars) {
    orv::testing::GradedMainWindow program;
    const SyntheticStampSpec spec = Postmarked();
    const SyntheticStamp stamp = CancelledStamp(spec);
    const auto& t = stamp.truth;
    const QLineF truth[8] = {t.outerLeft, t.outerRight, t.outerTop, t.outerBottom,
                             t.innerLeft, t.innerRight, t.innerTop, t.innerBottom};
    const auto errorOf = [&](int line) {
        const auto lines = orv::testing::LinesInFile(program.session);
        EXPECT_TRUE(lines.has_value());
        return lines ? orv::testing::AcrossDistance((*lines)[line], truth[line]) : 1e9;
    };
    const QString path = QDir(program.folder()).filePath(QStringLiteral("cancelled.bmp"));
    ASSERT_TRUE(orv::testing::SaveSyntheticStamp(stamp, path));
    auto* heavy = program.mainWindow().findChild<QCheckBox*>(QStringLiteral("cbHeavyCancle"));
    ASSERT_NE(heavy, nullptr);
    const auto open = [&] {
        const bool graded = program.open(path);
        EXPECT_FALSE(program.prompter.titles().contains(QStringLiteral("Not Graded")));
        return graded;
    };

    heavy->setChecked(true);
    ASSERT_TRUE(open());
    const auto& L = program.session.markup.Lines;  // what the markup window's Line controls hold
    EXPECT_NEAR(L[markup::LI].X1 - L[markup::LO].X1, spec.insetLeft, 3);
    EXPECT_NEAR(L[markup::LI].X2 - L[markup::LO].X2, spec.insetLeft, 3);
    EXPECT_NEAR(L[markup::RO].X1 - L[markup::RI].X1, spec.insetRight, 3);
    EXPECT_NEAR(L[markup::TI].Y1 - L[markup::TO].Y1, spec.insetTop, 3);
    EXPECT_NEAR(L[markup::TI].Y2 - L[markup::TO].Y2, spec.insetTop, 3);
    EXPECT_NEAR(L[markup::BO].Y1 - L[markup::BI].Y1, spec.insetBottom, 3);
    EXPECT_EQ(program.session.designEdges.HeavyCancelEdgeTable.size(), 4u);
    for (int line = markup::LO; line <= markup::BI; ++line) EXPECT_LE(errorOf(line), 3.0) << "line " << line;

    heavy->setChecked(false);
    ASSERT_TRUE(open());
    const int leftMargin = std::min(L[markup::LI].X1 - L[markup::LO].X1, L[markup::LI].X2 - L[markup::LO].X2);
    EXPECT_LT(leftMargin, spec.insetLeft - 3);
    EXPECT_LE(errorOf(markup::LO), 3.0);
    EXPECT_GT(errorOf(markup::LI), 3.0);
}

}  // namespace
}  // namespace orv::design_edges
