/*
 * Grades synthetic stamps through FindEdges on a picture with the final black border added, and
 * checks the four outer LineTable entries against the stamp's known truth lines. Each test builds
 * a picture, borders it with shell::AddBorder and calls run(). run() passes fake design-edge steps
 * that only record their names, a timing writer that collects report lines, and a clock that
 * advances 16 ms per call. Other tests cover the deskewed path, the order of timing labels, the
 * HeavyCancle branch, failures on degenerate pictures and the SkipErrorTrap rethrow.
 */
#include <gtest/gtest.h>

#include <QLineF>
#include <cmath>

#include "foundation/numbers.h"
#include "outer_edges/deskew.h"
#include "outer_edges/find_edges.h"
#include "outer_test_util.h"
#include "shell/workspace_ops.h"
#include "support/synthetic_stamp.h"

namespace orv::outer_edges {
namespace {

// Width of the border added around every picture; the truth lines are in the unbordered stamp's
// coordinates, so XAt and YAt shift both their ends by this much on each axis.
constexpr int kFinalBorder = 15;

// Design-edge steps that only record that they ran.
struct FakeDesignSteps {
    QStringList ran;
    DesignEdgeSteps steps() {
        // Each step is a closure that appends its name to ran, so a test can compare ran with the
        // steps FindEdges chose and their order; the closures capture this, so the FakeDesignSteps
        // object must outlive the run.
        auto record = [this](const char* name) { return [this, name](Session&) { ran << name; }; };
        return {record("GetDesignMint"), record("GetDesignEdgeAbove"), record("GetDesignEdgeBelow"),
                record("MergeAboveBelow"), record("CreateInnerAll")};
    }
};

// x of a truth line (left, right) at row y, or y of a truth line (top, bottom) at column x, in the bordered picture.
double XAt(const QLineF& line, double y) {
    const QPointF a = line.p1() + QPointF(kFinalBorder, kFinalBorder), b = line.p2() + QPointF(kFinalBorder, kFinalBorder);
    // Linear interpolation along the shifted line: for a truth line from (100, 0) to (104, 400),
    // at bordered row 215 this gives 115 + (215 - 15) * 4 / 400 = 117. A horizontal line would
    // divide by zero here, so XAt suits only left and right lines.
    return a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
}
double YAt(const QLineF& line, double x) {
    const QPointF a = line.p1() + QPointF(kFinalBorder, kFinalBorder), b = line.p2() + QPointF(kFinalBorder, kFinalBorder);
    // XAt with the axes swapped; it divides by the x span, so it suits only top and bottom lines.
    return a.y() + (x - a.x()) * (b.y() - a.y()) / (b.x() - a.x());
}

class FindEdgesTest : public ::testing::Test {
protected:
    // picImage and picTemp: the picture on the final black border, as the grading run hands it over.
    void bordered(const QImage& picture) {
        s->workspace.picImage.setPicture(picture);
        // The border is added after setPicture so that the pictures FindEdges reads carry it; a
        // fatal ASSERT_EQ inside a void helper returns only from the helper, not from the calling
        // test.
        shell::AddBorder(s->workspace, s->status, kFinalBorder);
        ASSERT_EQ(s->status.ErrorFlag, 0);
    }
    void run() {
        FindEdgesOptions options;
        // Every run gets fresh recording closures over the same design object, so design.ran grows
        // across runs unless a test clears it.
        options.designEdges = design.steps();
        options.timing.writeLine = [this](const QString& line) { report << line; };
        // Each call advances the fake clock by 16 ms and returns the new value, so timing lines do
        // not depend on the machine's speed.
        options.timing.ticksMs = [this] { return ticks += 16; };
        // FindEdges reports failure through s->status.ErrorFlag rather than a return value, so
        // callers check the flag afterwards.
        FindEdges(*s, options);
    }
    // Each outer LineTable entry within `tolerance` of the truth at the rows or columns it was read at.
    void expectLines(const testing::SyntheticStampTruth& truth, double tolerance) {
        const auto& t = s->markup.LineTable;
        // Entries are indexed by markup::LO, RO, TO and BO; each LineEnds holds the ends (X1, Y1)
        // and (X2, Y2).
        const LineEnds lo = t[markup::LO], ro = t[markup::RO], to = t[markup::TO], bo = t[markup::BO];
        // Each stored x is compared with the truth's x at the same stored row, so the check does
        // not depend on which rows the builder chose for the ends.
        EXPECT_NEAR(lo.X1, XAt(truth.outerLeft, lo.Y1), tolerance) << "left, top end";
        EXPECT_NEAR(lo.X2, XAt(truth.outerLeft, lo.Y2), tolerance) << "left, bottom end";
        EXPECT_NEAR(ro.X1, XAt(truth.outerRight, ro.Y1), tolerance) << "right, top end";
        EXPECT_NEAR(ro.X2, XAt(truth.outerRight, ro.Y2), tolerance) << "right, bottom end";
        EXPECT_NEAR(to.Y1, YAt(truth.outerTop, to.X1), tolerance) << "top, left end";
        EXPECT_NEAR(to.Y2, YAt(truth.outerTop, to.X2), tolerance) << "top, right end";
        // The bottom line's ends are stored at x 0 and W but read at columns 1 and W - 1.
        EXPECT_NEAR(bo.Y1, YAt(truth.outerBottom, 1), tolerance) << "bottom, left end";
        EXPECT_NEAR(bo.Y2, YAt(truth.outerBottom, s->workspace.picImage.width() - 1), tolerance) << "bottom, right";
    }
    testing::TempSession s;
    FakeDesignSteps design;
    QStringList report;
    // Fake clock in milliseconds, advanced only by the ticksMs closure.
    double ticks = 0;
};

// One parameter set: teeth or a plain edge, tilt in degrees passed to tiltDegrees, and whether the
// margin is dark.
struct StampCase {
    const char* name;
    bool perforated;
    double tilt;
    bool dark;
};

class FindEdgesOnStamps : public FindEdgesTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(FindEdgesOnStamps, OuterLinesLieOnTheTruth) {
    const StampCase c = GetParam();
    testing::SyntheticStampSpec spec;
    spec.perforated = c.perforated;
    spec.tiltDegrees = c.tilt;
    spec.darkMargin = c.dark;
    const testing::SyntheticStamp stamp = testing::MakeSyntheticStamp(spec);
    bordered(stamp.image);
    // Copy taken before the run so the test can show that FindEdges leaves picTemp as it found it.
    const QImage clean = s->workspace.picTemp.picture();
    run();
    ASSERT_EQ(s->status.ErrorFlag, 0) << c.name;
    expectLines(stamp.truth, 2);
    // Without HeavyCancle only GetDesignMint and then CreateInnerAll run, in that order.
    EXPECT_EQ(design.ran, (QStringList{"GetDesignMint", "CreateInnerAll"}));
    EXPECT_EQ(s->workspace.picTemp.picture(), clean);
    EXPECT_EQ(s->outerEdges.outer.BorderColorTable.size(), 4u);
    EXPECT_EQ(s->outerEdges.outer.SideSpanTable.size(), 4u);
    // The test expects HScroll1 to be set to 60 for a dark margin and 50 otherwise.
    EXPECT_EQ(s->settings.HScroll1, c.dark ? 60 : 50);
    // The loop runs from LO to BO, so it relies on the four outer indices being contiguous.
    for (int i = markup::LO; i <= markup::BO; ++i) EXPECT_TRUE(s->markup.LineVisible[i]);
}

INSTANTIATE_TEST_SUITE_P(Stamps, FindEdgesOnStamps,
                         ::testing::Values(StampCase{"perforated", true, 0, false},
                                           StampCase{"imperforate", false, 0, false},
                                           StampCase{"perforated dark", true, 0, true},
                                           StampCase{"imperforate dark", false, 0, true},
                                           StampCase{"perforated +1.5", true, 1.5, false},
                                           StampCase{"imperforate +1.5", false, 1.5, false},
                                           StampCase{"perforated -2.5", true, -2.5, false},
                                           StampCase{"imperforate -2.5", false, -2.5, true}),
                         [](const auto& info) {
                             std::string n;
                             // gtest names allow only letters, digits and underscores, so every
                             // other character becomes '_': "perforated +1.5" becomes
                             // "perforated__1_5". The cast to unsigned char keeps std::isalnum
                             // defined for bytes above 127.
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST_F(FindEdgesTest, BottomLineOfAStampTallerThan2500Pixels) {
    // As a 1200-dpi scan of a large stamp: the bottom edge lies near row 3000.
    testing::SyntheticStampSpec spec;
    spec.height = 2950;
    // A slight tilt makes the bottom line's two ends lie on different rows, both past row 2500.
    spec.tiltDegrees = 0.3;
    const testing::SyntheticStamp stamp = testing::MakeSyntheticStamp(spec);
    bordered(stamp.image);
    run();
    ASSERT_EQ(s->status.ErrorFlag, 0);
    expectLines(stamp.truth, 2);
}

TEST_F(FindEdgesTest, AfterTheDeskewTheLinesAreStraightAndOnTheStamp) {
    for (double tilt : {1.5, -2.5}) {
        for (bool perforated : {true, false}) {
            // One session serves all four combinations, so a flag left from an earlier round is
            // cleared first.
            s->status.ErrorFlag = 0;
            testing::SyntheticStampSpec spec;
            spec.perforated = perforated;
            spec.tiltDegrees = tilt;
            const testing::SyntheticStamp stamp = testing::MakeSyntheticStamp(spec);
            s->workspace.picImage.setPicture(stamp.image);
            // The deskew runs on the unbordered picture and the border is added afterwards; after
            // the turn the truth lines no longer apply, so only uprightness and spacing are
            // checked.
            newRotateAndTrim(*s);
            ASSERT_EQ(s->status.ErrorFlag, 0);
            shell::AddBorder(s->workspace, s->status, kFinalBorder);
            run();
            ASSERT_EQ(s->status.ErrorFlag, 0) << tilt << (perforated ? " perforated" : " imperforate");
            // The deskewed stamp has its own coordinates: check that the lines are upright and lie as far apart
            // as the stamp is wide and high.
            const auto& t = s->markup.LineTable;
            EXPECT_NEAR(t[markup::LO].X1, t[markup::LO].X2, 3);
            EXPECT_NEAR(t[markup::RO].X1, t[markup::RO].X2, 3);
            EXPECT_NEAR(t[markup::TO].Y1, t[markup::TO].Y2, 3);
            EXPECT_NEAR(t[markup::BO].Y1, t[markup::BO].Y2, 3);
            // The spacing must match the spec's width and height within 3 pixels, so both lines of
            // each pair must sit on the stamp's outer edges.
            EXPECT_NEAR(t[markup::RO].X1 - t[markup::LO].X1, spec.width, 3);
            EXPECT_NEAR(t[markup::BO].Y1 - t[markup::TO].Y1, spec.height, 3);
        }
    }
}

TEST_F(FindEdgesTest, TimeCheckWritesTheLabelsInOrder) {
    bordered(testing::MakeSyntheticStamp().image);
    s->settings.TimeCheck = true;
    run();
    ASSERT_EQ(s->status.ErrorFlag, 0);
    QStringList labels;
    for (const QString& line : report) {
        // A timing line is "label = number": the label is kept up to and including " = " and the
        // rest must parse as a number; a line without " = ", such as the GetMiddleAvg Module
        // header, is kept whole.
        const int end = line.indexOf(QLatin1String(" = "));
        labels << (end < 0 ? line : line.left(end + 3));
        if (end >= 0) {
            EXPECT_TRUE(numbers::ParseNumber(line.mid(end + 3)).has_value()) << line.toStdString();
        }
    }
    // The indentation is part of each label, with eight spaces for the timing nested in
    // GetMiddleAvg. GetBorderColorAvg appears twice, and the design steps appear because FindEdges
    // times the recording fakes as well.
    const QStringList expected = {"    setRegion Average'S = ",
                                  "    GetMiddleAvg Module",
                                  "        GetTLandBRcornersAgain Average'S = ",
                                  "    GetMiddleAvg Average'S = ",
                                  "    ProcessDataFilesOuterLeft Average'S = ",
                                  "    GetOrentationFromPerfLines(L) Average'S = ",
                                  "    ProcessDataFilesOuterRight Average'S = ",
                                  "    GetOrentationFromPerfLines(R) Average'S = ",
                                  "    processDataFilesOuterTop Average'S = ",
                                  "    GetOrentationFromPerfLines(T) Average'S = ",
                                  "    ProcessDataFilesOuterBottom Average'S = ",
                                  "    GetOrentationFromPerfLines(B) Average'S = ",
                                  "    BuildBlueArayAll Average'S = ",
                                  "    GetBorderAvgAll Average'S = ",
                                  "    GetBorderColorAvg Average'S = ",
                                  "    GetBorderColorAvg Average'S = ",
                                  "    GetDesignMint Average'S = ",
                                  "    CreateInnerAll Average'S = "};
    EXPECT_EQ(labels, expected);
}

TEST_F(FindEdgesTest, HeavyCancleRunsTheThreeScansWithoutTimingLines) {
    bordered(testing::MakeSyntheticStamp().image);
    s->settings.TimeCheck = true;
    s->settings.HeavyCancle = true;
    run();
    ASSERT_EQ(s->status.ErrorFlag, 0);
    // With HeavyCancle set, the two design-edge scans and their merge run in place of
    // GetDesignMint.
    EXPECT_EQ(design.ran, (QStringList{"GetDesignEdgeAbove", "GetDesignEdgeBelow", "MergeAboveBelow", "CreateInnerAll"}));
    // The test checks only that GetDesignMint is absent from the report and that the
    // CreateInnerAll timing comes last.
    EXPECT_FALSE(report.join('\n').contains("GetDesignMint"));
    EXPECT_TRUE(report.last().startsWith("    CreateInnerAll Average'S = "));
}

TEST_F(FindEdgesTest, WithoutTimeCheckNothingIsWritten) {
    bordered(testing::MakeSyntheticStamp().image);
    run();
    ASSERT_EQ(s->status.ErrorFlag, 0);
    // TimeCheck is left at its default here, and the writer is never called.
    EXPECT_TRUE(report.isEmpty());
}

TEST_F(FindEdgesTest, MissingDesignEdgeStepsFailTheRun) {
    bordered(testing::MakeSyntheticStamp().image);
    // Called with default FindEdgesOptions, which carry no design-edge steps, so the run finds all
    // four outer lines and then sets ErrorFlag to 1 at the design stage.
    FindEdges(*s);
    EXPECT_EQ(s->status.ErrorFlag, 1);
    // The outer lines were found before the stand-in failed.
    EXPECT_NE(s->markup.LineTable[markup::BO], LineEnds{});
}

TEST_F(FindEdgesTest, FailureInALineBuilderStopsTheLaterSides) {
    // A left edge right of a third of the width (x about 380 of 930) cannot be read back at the top row.
    testing::SyntheticStampSpec spec;
    spec.canvasWidth = 900;
    spec.shiftX = 65;
    bordered(testing::MakeSyntheticStamp(spec).image);
    s->settings.TimeCheck = true;
    // A marker in RO: the right side is built after the left, so an unchanged RO shows the run
    // stopped at the left side's failure.
    s->markup.LineTable[markup::RO] = LineEnds{9, 9, 9, 9};
    run();
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_EQ(s->markup.LineTable[markup::RO], (LineEnds{9, 9, 9, 9}));
    // The last timing line is the left orientation, so no later side was timed.
    EXPECT_TRUE(report.last().startsWith("    GetOrentationFromPerfLines(L)"));
    EXPECT_TRUE(design.ran.isEmpty());
}

TEST_F(FindEdgesTest, DegeneratePicturesEndAsFailuresWithoutCrashing) {
    struct Case {
        const char* name;
        QImage picture;
    };
    testing::SyntheticStampSpec touching;
    touching.canvasWidth = 360;
    touching.canvasHeight = 420;
    touching.shiftX = 40;
    touching.shiftY = 60;
    // Four of these pictures have no stamp to find; only "touching two sides" may end with
    // ErrorFlag 0, and the test accepts either outcome for it. Getting through the loop without a
    // crash is part of what is checked.
    const Case cases[] = {
        {"no stamp", testing::MakeUniformPicture(300, 300, 10, 10, 10)},
        {"all paper", testing::MakeUniformPicture(300, 300, 230, 225, 210)},
        {"25 x 25", testing::MakeUniformPicture(25, 25, 200, 200, 200)},
        {"1 x 1", testing::MakeUniformPicture(1, 1, 200, 200, 200)},
        {"touching two sides", testing::MakeSyntheticStamp(touching).image},
    };
    for (const Case& c : cases) {
        // The session is shared by all cases, so the flag and the recorded steps are reset for
        // each one.
        s->status.ErrorFlag = 0;
        design.ran.clear();
        bordered(c.picture);
        run();
        // A picture without four findable edges must not grade.
        if (s->status.ErrorFlag == 0) {
            EXPECT_STREQ(c.name, "touching two sides");
        }
    }
}

TEST_F(FindEdgesTest, SkipErrorTrapLetsAFailureReachTheCaller) {
    bordered(testing::MakeUniformPicture(300, 300, 10, 10, 10));
    s->status.SkipErrorTrap = true;
    FindEdgesOptions options;
    options.designEdges = design.steps();
    // With SkipErrorTrap set, the failure on a stampless picture leaves FindEdges as a
    // std::exception instead of being turned into ErrorFlag.
    EXPECT_THROW(FindEdges(*s, options), std::exception);
}

}  // namespace
}  // namespace orv::outer_edges
