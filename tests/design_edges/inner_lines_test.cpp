/*
 * Measures generated stamps through the program's design-edge steps and checks that each inner
 * line lies within 3 pixels of the stamp's truth along its length, with no side using its inner
 * fallback. The cases vary perforation, margin darkness, tilt of the whole picture and lean of the
 * design against the paper. The tests also check that the lines reach the Line controls and that
 * settings the steps change for their own use hold their earlier values, after success and after
 * failure.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "design_edges/design_mint.h"
#include "design_edges/inner_lines.h"
#include "measure_fixture.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"

namespace orv::design_edges {
namespace {

using orv::testing::MakeSyntheticStamp;
using orv::testing::SyntheticStamp;
using orv::testing::SyntheticStampSpec;
using orv::testing::TempSession;
using testing::AcrossError;

struct InnerLinesCase {
    const char* name;
    SyntheticStampSpec spec;
};

class InnerLinesOnGeneratedStamps : public ::testing::TestWithParam<InnerLinesCase> {};

TEST_P(InnerLinesOnGeneratedStamps, LieOnTheDesignEdges) {
    TempSession s;
    const SyntheticStamp stamp = MakeSyntheticStamp(GetParam().spec);
    testing::Measure(*s, stamp.image);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const auto& t = s->markup.LineTable;
    // Setting ORV_SHOW_LINES prints every line's code and end points for a failing case; it
    // changes no check.
    if (qEnvironmentVariableIsSet("ORV_SHOW_LINES"))
        for (int i = 0; i < markup::kLineCount; ++i)
            std::printf("%s %d %d %d %d\n", markup::LineCodeOf(i), t[i].X1, t[i].Y1, t[i].X2, t[i].Y2);
    EXPECT_LE(AcrossError(t[markup::LI], stamp.truth.innerLeft, true), 3.0);
    EXPECT_LE(AcrossError(t[markup::RI], stamp.truth.innerRight, true), 3.0);
    EXPECT_LE(AcrossError(t[markup::TI], stamp.truth.innerTop, false), 3.0);
    EXPECT_LE(AcrossError(t[markup::BI], stamp.truth.innerBottom, false), 3.0);
    // Each side has its own flag, and any set flag fails the case even when the line lies close to
    // the truth.
    for (bool fallback : s->designEdges.InnerFallbackUsed) EXPECT_FALSE(fallback);
    // The Line controls received the lines.
    EXPECT_EQ(s->markup.Lines[markup::LI].X1, t[markup::LI].X1);
    EXPECT_EQ(s->markup.Lines[markup::BI].Y2, t[markup::BI].Y2);
    // The settings the steps borrow are back.
    EXPECT_EQ(s->settings.HScroll1, 50);
    // These are fixed numbers, so the check holds only while the session starts with exactly these
    // settings.
    EXPECT_EQ(s->settings.IAdjust, 3);
    EXPECT_EQ(s->settings.hsBorderControlH, 2);
    EXPECT_EQ(s->settings.hsBorderControlV, 2);
}

// Tilt defaults to 0, so only the "leaning" case turns the whole picture.
SyntheticStampSpec Spec(bool perforated, bool dark, double tilt = 0) {
    SyntheticStampSpec spec = orv::testing::EndToEndStampSpec();
    spec.perforated = perforated;
    spec.darkMargin = dark;
    spec.tiltDegrees = tilt;
    return spec;
}

// A design leaning against the paper edges: the inner lines must lean with the design, not with the paper. On a
// picture about 1000 pixels tall a lean of 0.25 degrees moves a line end by 4 pixels.
SyntheticStampSpec LeaningDesign(double designTilt) {
    // The fixed 960-pixel height makes the 0.25-degree lean worth about 960 × tan 0.25° ≈ 4.2
    // pixels at a line end, more than the 3-pixel limit.
    SyntheticStampSpec spec = Spec(true, false);
    spec.width = 820;
    spec.height = 960;
    spec.designTiltDegrees = designTilt;
    return spec;
}

INSTANTIATE_TEST_SUITE_P(Stamps, InnerLinesOnGeneratedStamps,
                         ::testing::Values(InnerLinesCase{"perforated", Spec(true, false)},
                                           InnerLinesCase{"imperforate", Spec(false, false)},
                                           InnerLinesCase{"dark", Spec(true, true)},
                                           InnerLinesCase{"leaning", Spec(true, false, 0.25)},
                                           InnerLinesCase{"designLeansRight", LeaningDesign(0.25)},
                                           InnerLinesCase{"designLeansLeft", LeaningDesign(-0.25)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InnerLines, SettingsComeBackAfterAFailure) {
    TempSession s;
    // No outer lines and no tables: the design-edge steps fail inside their traps.
    s->workspace.picImage.makeBlank(200, 200, PackColour(200, 190, 170));
    // Known values are set first so that their return after the failure can be checked against
    // them.
    s->settings.HScroll1 = 50;
    s->settings.IAdjust = 3;
    s->settings.BackgroundTolerance = 80;
    GetDesignMint(*s);
    CreateInnerAll(*s);
    // ErrorFlag 1 marks the failure; the settings still matching shows they are put back on the
    // failing path too, while hsBorderControlH is expected at 2 without being set here.
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_EQ(s->settings.HScroll1, 50);
    EXPECT_EQ(s->settings.IAdjust, 3);
    EXPECT_EQ(s->settings.BackgroundTolerance, 80);
    EXPECT_EQ(s->settings.hsBorderControlH, 2);
}

}  // namespace
}  // namespace orv::design_edges
