/*
 * Tests the recalculation of a stamp's margins from its markup lines. It checks what ReCalculate
 * and ReCalculateMeasurement write: margin measures, areas, panel labels, lines drawn into the
 * work pictures, saved line tables, the error flag and text, and prompts. The Recalc fixture wires
 * a fake prompter and markup window into a temporary session and serves the resolution and
 * adjustments through hooks. Because the hooks read the fixture's fields at call time, a test can
 * change those fields between recalculations. DrawLinesOnImage and PlaceLineHandles are also
 * tested on their own.
 */
#include "grading/recalculate.h"

#include <gtest/gtest.h>

#include "foundation/colour.h"
#include "grading/grade_scale.h"
#include "grading/line_capture.h"
#include "platform/fake_prompter.h"
#include "support/fake_markup_window.h"
#include "support/session_fixture.h"

namespace orv::grading {
namespace {

using orv::testing::FakeMarkupWindow;
using platform::FakePrompter;

// A 400 x 300 picture with outer lines at x 20 / 380 and y 20 / 280 and inner lines at x 50 / 360, y 45 / 252:
// margins of 30, 20, 25 and 28 pixels.
class Recalc : public ::testing::Test {
protected:
    // The hooks capture this, so each recalculation reads the current resolution and adjustment
    // fields. The picture is one flat colour, so only the drawn lines can hold green or magenta.
    void SetUp() override {
        Session& s = *session;
        s.services.prompter = &prompter;
        s.markup.window = &window;
        s.markup.loaded = true;
        s.grading.gradeTable = {
            {QStringLiteral("Low"), 0, 59}, {QStringLiteral("Mid"), 60, 79}, {QStringLiteral("High"), 80, 100}};
        s.grading.hooks.resolutionText = [this] { return resolution; };
        s.grading.hooks.adjustmentsActive = [this] { return adjustmentsActive; };
        s.grading.hooks.adjustmentSum = [this] { return adjustmentSum; };
        s.grading.ddlZoomText = QStringLiteral("100 %");
        QImage clean(400, 300, QImage::Format_RGB32);
        clean.fill(qRgb(200, 190, 180));
        s.workspace.picTemp.setPicture(clean);
        setLines(1, 20, 380, 20, 280, 50, 360, 45, 252);
    }

    // f is the zoom factor. With f = 2 every line lands at the same place on an 800 x 600 picture
    // as at f = 1 on 400 x 300. Vertical lines span 0 to 299 * f and horizontal ones 0 to 399 * f.
    void setLines(float f, float lo, float ro, float to, float bo, float li, float ri, float ti, float bi) {
        auto& L = session->markup.Lines;
        const float w = 399 * f, h = 299 * f;
        L[markup::LO] = LineF{lo * f, 0, lo * f, h};
        L[markup::RO] = LineF{ro * f, 0, ro * f, h};
        L[markup::LI] = LineF{li * f, 0, li * f, h};
        L[markup::RI] = LineF{ri * f, 0, ri * f, h};
        L[markup::TO] = LineF{0, to * f, w, to * f};
        L[markup::BO] = LineF{0, bo * f, w, bo * f};
        L[markup::TI] = LineF{0, ti * f, w, ti * f};
        L[markup::BI] = LineF{0, bi * f, w, bi * f};
    }

    testing::TempSession session;
    FakePrompter prompter;
    FakeMarkupWindow window;
    // Read through the resolutionText hook; empty, zero, negative and non-numeric values are tried
    // below.
    QString resolution = QStringLiteral("300");
    bool adjustmentsActive = false;
    double adjustmentSum = 0;
};

// Worked numbers: left margin 50 - 20 = 30, right 380 - 360 = 20, top 45 - 20 = 25, bottom 280 -
// 252 = 28. Left measure is 30 x 260 over the 259 rows between y 20 and 280. Percentages are taken
// against the widest margin: 20/30 -> 67, 25/30 -> 83, 28/30 -> 93. Centering is 20/30 = 67 and
// 25/28 = 89.3, and the grade is the lower, 67 (Mid).
TEST_F(Recalc, FillsTheWholePanelFromTheLines) {
    Session& s = *session;
    ReCalculate(s);
    EXPECT_EQ(s.status.ErrorFlag, 0);
    EXPECT_TRUE(prompter.empty());
    const GradingState& g = s.grading;
    // Left: 30 x 260 pixels over 259 scanned rows; top: 360 x 25 over 359 columns.
    EXPECT_DOUBLE_EQ(g.MarginMeasures[kLeftSide], 7800.0 / 259);
    EXPECT_DOUBLE_EQ(g.MarginMeasures[kRightSide], 5200.0 / 259);
    EXPECT_DOUBLE_EQ(g.MarginMeasures[kTopSide], 9000.0 / 359);
    EXPECT_DOUBLE_EQ(g.MarginMeasures[kBottomSide], 10080.0 / 359);
    EXPECT_EQ(g.OuterArea, 360 * 260);
    EXPECT_EQ(g.InnerArea, 310 * 207);
    const ResultPanel& p = g.panel;
    EXPECT_EQ(p.lblLeftSidePercent, "100");
    EXPECT_EQ(p.lblRightSidePercent, "67");
    EXPECT_EQ(p.lblTopSidePercent, "83");
    EXPECT_EQ(p.lblBottomSidePercent, "93");
    EXPECT_EQ(p.lblCenteringH, "67");
    EXPECT_EQ(p.lblCenteringV, "89.3");
    EXPECT_EQ(p.lblVorantPlus, "Mid  67");
    EXPECT_EQ(p.lblSpercendt, "31");
    // The inner width of 310 px at 300 dpi is 310 / 300 x 25.4 = 26.25 mm, shown as 26.2. The
    // height of 207 px gives 17.53, shown as 17.5.
    EXPECT_EQ(p.lblHorizMM, "26.2");
    EXPECT_EQ(p.lblVertMM, "17.5");
    EXPECT_EQ(p.lblBalance, "Balance H/V");
    EXPECT_EQ(p.lblVH, "95");
    EXPECT_EQ(p.lblEdgeRVal, "1.50");
    EXPECT_EQ(p.lblAvgMM, "2.2");
    EXPECT_EQ(p.lblAdjGrade, "");
    // Both this test and the adjusted one fit 4 pixels per grade point: 67 x 4 = 268 and 82 x 4 =
    // 328.
    EXPECT_EQ(g.scale.markerHeight, 268);
    EXPECT_TRUE(g.scale.shown);

    // The lines are part of picImage's stored picture, in the marker colours; picTemp stays clean.
    EXPECT_EQ(FromQRgb(s.workspace.picImage.picture().pixel(20, 100)), kGreen);
    EXPECT_EQ(FromQRgb(s.workspace.picImage.picture().pixel(50, 100)), kMagenta);
    EXPECT_EQ(FromQRgb(s.workspace.picImage.picture().pixel(200, 252)), kMagenta);
    EXPECT_EQ(FromQRgb(s.workspace.picTemp.picture().pixel(20, 100)), PackColour(200, 190, 180));
}

// RO's ends 380.5 and 381.5 round to 380 and 382. The preset LineTable LO must survive: the left
// outer line goes to outerEdges.outer.EdgePointPair and LI to LeftInnerLineCopy. SavedLineTable
// must then match CurrentLine for every line.
TEST_F(Recalc, CaptureKeepsTheLinesAt100PercentAndLeavesTheFindersLeftLines) {
    Session& s = *session;
    s.markup.Lines[markup::RO].X1 = 380.5f;  // halves to even
    s.markup.Lines[markup::RO].X2 = 381.5f;
    s.markup.LineTable[markup::LO] = LineEnds{7, 7, 7, 7};
    ReCalculate(s);
    const LineEnds ro{380, 0, 382, 299};
    EXPECT_EQ(s.markup.LineTable[markup::RO], ro);
    EXPECT_EQ(s.grading.SavedLineTable[markup::RO], ro);
    EXPECT_EQ(s.markup.LineTable[markup::LO], (LineEnds{7, 7, 7, 7}));
    EXPECT_EQ(s.outerEdges.outer.EdgePointPair, (LineEnds{20, 0, 20, 299}));
    EXPECT_EQ(s.grading.LeftInnerLineCopy, (LineEnds{50, 0, 50, 299}));
    for (int i = 0; i < markup::kLineCount; ++i) EXPECT_EQ(s.grading.SavedLineTable[i], CurrentLine(s, i)) << i;
}

// The zoomed copy is 800 x 600 and the lines are doubled. The millimetre and edge-ratio labels
// must match the 100 % run, and SavedLineTable must stay as the 100 % run left it.
TEST_F(Recalc, SameStampAt200PercentGivesTheSameMillimetres) {
    Session& s = *session;
    ReCalculate(s);
    const ResultPanel at100 = s.grading.panel;
    const auto saved = s.grading.SavedLineTable;

    s.workspace.picZoomTemp.setPicture(s.workspace.picTemp.picture().scaled(800, 600));
    s.grading.ddlZoomText = QStringLiteral("200 %");
    setLines(2, 20, 380, 20, 280, 50, 360, 45, 252);
    ReCalculate(s);
    ASSERT_EQ(s.status.ErrorFlag, 0);
    EXPECT_EQ(s.grading.panel.lblHorizMM, at100.lblHorizMM);
    EXPECT_EQ(s.grading.panel.lblVertMM, at100.lblVertMM);
    EXPECT_EQ(s.grading.panel.lblEdgeRVal, at100.lblEdgeRVal);
    EXPECT_EQ(s.grading.SavedLineTable, saved);  // only a recalculation at 100 % keeps the lines
    // x 40 is LO at twice its 100 % position.
    EXPECT_EQ(s.workspace.picZoom.point(40, 100), kGreen);
    EXPECT_EQ(FromQRgb(s.workspace.picImage.picture().pixel(100, 100)), kMagenta);
}

// DrawLinesOnImage reports its failure with one prompt and a false return, not through ErrorFlag.
// Lines drawn before TO stay drawn and recorded.
TEST_F(Recalc, DrawingOnImageShowsItsOwnFailureAndKeepsWhatItDrew) {
    Session& s = *session;
    s.workspace.picImage.setPicture(s.workspace.picTemp.picture());
    s.markup.Lines[markup::TO].Y2 = 40000;  // TO comes after LO, LI, RO and RI
    EXPECT_FALSE(DrawLinesOnImage(s));
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, platform::ProgramTitle());
    EXPECT_FALSE(prompter.last().lines.join("").isEmpty());
    EXPECT_EQ(s.status.ErrorFlag, 0);
    EXPECT_EQ(s.workspace.picImage.point(360, 100), kMagenta);  // RI was drawn
    EXPECT_EQ(s.markup.LineTable[markup::RI], (LineEnds{360, 0, 360, 299}));
}

TEST_F(Recalc, LineOutside16BitsWhenZoomedIsAFailure) {
    // The zoomed picture receives the lines first and has no trap of its own, so the recalculation fails.
    Session& s = *session;
    s.workspace.picZoomTemp.setPicture(s.workspace.picTemp.picture().scaled(800, 600));
    s.grading.ddlZoomText = QStringLiteral("200 %");
    setLines(2, 20, 380, 20, 280, 50, 360, 45, 252);
    s.markup.Lines[markup::RI].X2 = 40000;
    ReCalculate(s);
    // Unlike the DrawLinesOnImage case above, the failure is recorded in the status with no
    // prompt.
    EXPECT_EQ(s.status.ErrorFlag, 1);
    EXPECT_EQ(s.status.ErrorText, "Err: #999");
    EXPECT_TRUE(prompter.empty());
}

// With no markup loaded there is a single OK prompt, and the panel and error flag stay as they
// were.
TEST_F(Recalc, NoMarkupWindowOnlySaysSo) {
    Session& s = *session;
    s.markup.loaded = false;
    const ResultPanel before = s.grading.panel;
    ReCalculate(s);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().lines, QStringList{"Nothing to ReCalculate"});
    EXPECT_EQ(prompter.last().buttons, platform::PromptButtons::OK);
    EXPECT_EQ(s.grading.panel, before);
    EXPECT_EQ(s.status.ErrorFlag, 0);
}

// An unusable resolution only empties the millimetre labels. The edge ratio does not use it, so it
// stays 1.50.
TEST_F(Recalc, EmptyOrZeroResolutionLeavesTheMillimetresEmpty) {
    Session& s = *session;
    for (const char* text : {"", "0", "-5"}) {
        resolution = QString::fromLatin1(text);
        ReCalculate(s);
        EXPECT_EQ(s.status.ErrorFlag, 0) << text;
        EXPECT_EQ(s.grading.panel.lblHorizMM, "") << text;
        EXPECT_EQ(s.grading.panel.lblVertMM, "") << text;
        EXPECT_EQ(s.grading.panel.lblAvgMM, "") << text;
        EXPECT_EQ(s.grading.panel.lblEdgeRVal, "1.50") << text;
    }
}

TEST_F(Recalc, AdjustmentsActiveGiveTheAdjustedGradeOnTheScale) {
    Session& s = *session;
    adjustmentsActive = true;
    adjustmentSum = 15.5;  // 67 + 15.5 = 82.5 -> 82
    ReCalculate(s);
    EXPECT_EQ(s.grading.panel.lblAdjGrade, "High  82");
    EXPECT_EQ(s.grading.AdjustedGrade, 82);
    // The scale marker follows the adjusted grade, not the computed 67.
    EXPECT_EQ(s.grading.scale.markerHeight, 328);
}

// Lines wholly outside the picture give no hits, so the recalculation fails. An error text set
// earlier is kept rather than replaced, and no prompt appears.
TEST_F(Recalc, FailureKeepsAnEarlierCodeAndShowsNothing) {
    Session& s = *session;
    s.status.ErrorText = QStringLiteral("Err: #1234");
    setLines(1, 500, 600, 400, 450, 520, 580, 410, 440);  // outside the picture: no hit
    ReCalculate(s);
    EXPECT_EQ(s.status.ErrorFlag, 1);
    EXPECT_EQ(s.status.ErrorText, "Err: #1234");
    EXPECT_TRUE(prompter.empty());
}

// With picTemp cleared there is no picture to scan. The run must end with the failure flag and
// "Err: #999" instead of crashing.
TEST_F(Recalc, NoPictureIsAFailureNotACrash) {
    Session& s = *session;
    s.workspace.picTemp.clear();
    ReCalculate(s);
    EXPECT_EQ(s.status.ErrorFlag, 1);
    EXPECT_EQ(s.status.ErrorText, "Err: #999");
}

TEST_F(Recalc, UserRecalculationAfterAFailureStartsAfresh) {
    Session& s = *session;
    s.status.ErrorFlag = 1;  // left by an earlier failed recalculation
    // A grabbed end and a selected line: the recalculation lets them go with their looks.
    s.markup.whichBall = QStringLiteral("TOL");
    s.markup.DragSelectFlags[markup::TOL] = true;
    s.markup.BallPictures[markup::TOL] = markup::BallPicture::TU;
    s.markup.KeySelectFlags[markup::LOT] = s.markup.KeySelectFlags[markup::ROT] = true;
    s.markup.BallPictures[markup::LOT] = s.markup.BallPictures[markup::ROT] = markup::BallPicture::T;
    // The user entry point clears the leftover ErrorFlag, releases every key and drag selection,
    // resets the handle looks, hides the handles and ends with the window's refresh.
    ReCalculateMeasurement(s);
    for (int i = 0; i < markup::kHandleCount; ++i) {
        EXPECT_FALSE(s.markup.KeySelectFlags[i]) << i;
        EXPECT_FALSE(s.markup.DragSelectFlags[i]) << i;
    }
    EXPECT_EQ(s.markup.BallPictures[markup::TOL], markup::BallPicture::TY);
    EXPECT_EQ(s.markup.BallPictures[markup::ROT], markup::BallPicture::BY);
    EXPECT_EQ(s.status.ErrorFlag, 0);
    EXPECT_EQ(s.grading.panel.lblVorantPlus, "Mid  67");
    EXPECT_TRUE(s.grading.UserRecalculated);
    EXPECT_EQ(s.grading.recalcStatusText, "");
    EXPECT_TRUE(window.calls.contains("HideHandles"));
    EXPECT_EQ(window.calls.last(), "refreshFromState");
}

// The first run succeeds. With "abc" as resolution the failure comes after the grade, so labels
// computed earlier keep their values, while every later one is emptied and the status text is set
// with no prompt.
TEST_F(Recalc, FailedUserRecalculationSaysSoAndEmptiesWhatItCouldNotCompute) {
    Session& s = *session;
    ReCalculateMeasurement(s);
    ASSERT_EQ(s.grading.panel.lblHorizMM, "26.2");
    resolution = QStringLiteral("abc");  // fails after the centering grade
    ReCalculateMeasurement(s);
    const ResultPanel& p = s.grading.panel;
    EXPECT_EQ(s.status.ErrorFlag, 1);
    EXPECT_TRUE(prompter.empty());
    EXPECT_EQ(s.grading.recalcStatusText, "Err: #999 - This image can not be graded");
    EXPECT_EQ(p.lblVorantPlus, "Mid  67");
    EXPECT_EQ(p.lblSpercendt, "31");
    EXPECT_EQ(p.lblHorizMM, "");
    EXPECT_EQ(p.lblVertMM, "");
    EXPECT_EQ(p.lblBalance, "");
    EXPECT_EQ(p.lblVH, "");
    EXPECT_EQ(p.lblEdgeRVal, "");
    EXPECT_EQ(p.lblAvgMM, "");
    EXPECT_TRUE(s.grading.UserRecalculated);
    EXPECT_TRUE(window.calls.contains("HideHandles"));

    // Lines off the picture fail before any label: everything is emptied.
    resolution = QStringLiteral("300");
    setLines(1, 500, 600, 400, 450, 520, 580, 410, 440);
    ReCalculateMeasurement(s);
    // Here the failure comes before any label, so the whole panel equals a default ResultPanel.
    EXPECT_EQ(s.grading.panel, ResultPanel{});
    EXPECT_EQ(s.grading.recalcStatusText, "Err: #999 - This image can not be graded");
}

// With the loaded picture's edges at x 20 and 390, y 10 and 290, only the left outer line (x 20) lies on an edge.
TEST_F(Recalc, MarksTheSidesWhoseOuterLineLiesOnThePicturesEdge) {
    Session& s = *session;
    // Only x 20 matches an outer line (LO); the others sit at 380, 20 and 280 against edges at
    // 390, 10 and 290.
    s.grading.PictureEdge = {true, {QPointF(20, 10), QPointF(390, 10), QPointF(390, 290), QPointF(20, 290)}};
    ReCalculateMeasurement(s);
    ASSERT_EQ(s.status.ErrorFlag, 0);
    EXPECT_EQ(s.grading.panel.SideOnPictureEdge, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(PictureEdgeStatusText(s.grading.panel), "Outer line on the picture's edge: Left");
    // The left line moved 3 pixels in: nothing is marked.
    setLines(1, 23, 380, 20, 280, 50, 360, 45, 252);
    ReCalculateMeasurement(s);
    EXPECT_EQ(s.grading.panel.SideOnPictureEdge, (std::array<bool, 4>{}));
    // A failed recalculation marks nothing, whatever the lines.
    setLines(1, 20, 380, 20, 280, 50, 360, 45, 252);
    resolution = QStringLiteral("abc");
    ReCalculateMeasurement(s);
    ASSERT_EQ(s.status.ErrorFlag, 1);
    EXPECT_EQ(s.grading.panel.SideOnPictureEdge, (std::array<bool, 4>{}));
    EXPECT_EQ(PictureEdgeStatusText(s.grading.panel), "");
    // Covers and lines placed by hand: where the picture's edge lies is not known.
    resolution = QStringLiteral("300");
    s.grading.PictureEdge = {};
    ReCalculateMeasurement(s);
    ASSERT_EQ(s.status.ErrorFlag, 0);
    EXPECT_EQ(s.grading.panel.SideOnPictureEdge, (std::array<bool, 4>{}));
}

// Handles for the left outer line come from outerEdges.outer.EdgePointPair, and others from
// LineTable. A place such as ROB's y of -5 can fall outside the 400 x 300 picture. The call also
// makes the handles visible.
TEST(Balls, PlacedOnTheLineEnds) {
    testing::TempSession session;
    Session& s = *session;
    s.outerEdges.outer.EdgePointPair = LineEnds{20, 3, 22, 290};
    s.markup.LineTable[markup::TI] = LineEnds{10, 40, 200, 42};
    s.markup.LineTable[markup::TO] = LineEnds{10, 30, 390, 33};
    PlaceLineHandles(s, 400, 300);
    EXPECT_EQ(s.markup.BallPlaces[markup::TOL], (markup::BallPlace{15, 0}));
    EXPECT_EQ(s.markup.BallPlaces[markup::BOL], (markup::BallPlace{17, 289}));
    EXPECT_EQ(s.markup.BallPlaces[markup::RIT], (markup::BallPlace{189, 37}));
    EXPECT_EQ(s.markup.BallPlaces[markup::LIT], (markup::BallPlace{10, 35}));
    EXPECT_EQ(s.markup.BallPlaces[markup::ROT], (markup::BallPlace{389, 28}));
    EXPECT_EQ(s.markup.BallPlaces[markup::ROB], (markup::BallPlace{389, -5}));
    EXPECT_TRUE(s.markup.BallsVisible);
}

}  // namespace
}  // namespace orv::grading
