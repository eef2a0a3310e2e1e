/*
 * Tests how side lines are fitted from point files. GetSideLineEndpoints reads one side's inner
 * point file, picked by a letter, fits a line and both returns and stores its endpoints.
 * LoadXYArays reads all four sample files, fits them, records each side's tilt and deletes the
 * files. The fixture gives every test a temporary session whose prompter is a fake. Tests check
 * results through the session's status and its outer-edge deskew state, which the code under test
 * writes to.
 */
#include "outer_edges/side_lines.h"

#include <gtest/gtest.h>

#include <QFile>

#include "outer_edges/point_files.h"
#include "platform/fake_prompter.h"
#include "support/session_fixture.h"

namespace orv::outer_edges {
namespace {

using orv::testing::TempSession;

class SideLines : public ::testing::Test {
protected:
    // Points the session's prompter at the fake before each test, so prompts raised during a test
    // reach the fake.
    void SetUp() override { session->services.prompter = &prompter; }

    // Inner point files and sample files are found by different path rules, so each kind has its
    // own helper.
    QString inner(const QString& name) { return PointFilePath(session->paths, name); }
    QString sample(const QString& name) { return session->paths.file(name); }
    DeskewState& state() { return session->outerEdges.deskew; }
    // Passes the session's own status, which lets tests read ErrorFlag from session->status
    // afterwards.
    QString endpoints(const QString& side) {
        return GetSideLineEndpoints(side, session->paths, state(), session->status, ErrorBoxesOf(*session));
    }

    TempSession session;
    platform::FakePrompter prompter;
};

TEST_F(SideLines, InnerLineOfAnExactLine) {
    QStringList lines;
    for (int x = 1; x <= 100; ++x) lines << PointLineText(x, 2 * x + 10);
    WriteTextLines(inner(point_file::kInnerTop), lines);
    // The endpoints begin at the second point: x = 2 gives 2*2+10 = 14, and x = 100 gives 210. An
    // exact line comes back exactly.
    EXPECT_EQ(endpoints("T"), "2,14,100,210");
    EXPECT_EQ(state().FittedSideLines.top, (SideFit{2, 14, 100, 210}));
    EXPECT_EQ(session->status.ErrorFlag, 0);
}

TEST_F(SideLines, LeftAndRightFileHoldXThenYButFitXOnY) {
    QStringList lines;
    // Integer division makes a staircase: rows 10..19 get x = 30, and row 50 gets x = 34. A fit of
    // x on y can only land within about half a step of those values.
    for (int y = 10; y <= 50; ++y) lines << PointLineText(30 + (y - 10) / 10, y);  // a steep line, x = 30 .. 34
    WriteTextLines(inner(point_file::kInnerLeft), lines);
    const QStringList ends = endpoints("L").split(',');
    ASSERT_EQ(ends.size(), 4);
    EXPECT_NEAR(ends[1].toDouble(), 11, 1e-12);  // y of the first fitted point
    EXPECT_NEAR(ends[3].toDouble(), 50, 1e-12);
    EXPECT_NEAR(ends[0].toDouble(), 30, 0.6);
    EXPECT_NEAR(ends[2].toDouble(), 34, 0.6);
}

TEST_F(SideLines, ShortFilesAndUnknownLetters) {
    WriteTextLines(inner(point_file::kInnerBottom), {});
    // With fewer than two lines, every endpoint is zero. With two lines, only the second point is
    // reported.
    EXPECT_EQ(endpoints("B"), "0,0,0,0");
    WriteTextLines(inner(point_file::kInnerBottom), {"5,6"});
    EXPECT_EQ(endpoints("B"), "0,0,0,0");
    WriteTextLines(inner(point_file::kInnerBottom), {"5,6", "7,8"});
    EXPECT_EQ(endpoints("B"), "0,0,7,8");
    WriteTextLines(inner(point_file::kInnerRight), {"5,6", "7,8"});
    EXPECT_EQ(endpoints("R"), "0,0,7,8");

    state().FittedSideLines.left = {1, 2, 3, 4};
    state().FittedSideLines.LeftTilt = 1.5;
    // Letters are case-sensitive, so a lowercase "l" is refused the same way as "X". After these
    // calls the left fit is zero, its tilt is unchanged and no error is flagged.
    EXPECT_EQ(endpoints("l"), "");
    EXPECT_EQ(endpoints("X"), "");
    EXPECT_EQ(state().FittedSideLines.left, SideFit{});  // still cleared
    EXPECT_EQ(state().FittedSideLines.LeftTilt, 1.5);    // tilts are not the inner fit's
    EXPECT_EQ(session->status.ErrorFlag, 0);
}

TEST_F(SideLines, MalformedOrMissingFileFailsAndChangesNothing) {
    // Each case is bad in a different way: a wrong separator, a field that is not a number, 40000
    // (past the 16-bit range the point files hold), and a line with three fields.
    const QStringList bad[] = {{"1,2", "3;4", "5,6"}, {"1,2", "3,x"}, {"1,2", "3,40000"}, {"1,2,3"}};
    for (const QStringList& lines : bad) {
        session->status = RunStatus{};
        WriteTextLines(inner(point_file::kInnerTop), lines);
        state().FittedSideLines.top = {9, 9, 9, 9};
        EXPECT_EQ(endpoints("T"), "") << lines.join('|').toStdString();
        EXPECT_EQ(session->status.ErrorFlag, 1);
        EXPECT_EQ(state().FittedSideLines.top, (SideFit{9, 9, 9, 9}));
        EXPECT_TRUE(QFile::exists(inner(point_file::kInnerTop)));
    }
    session->status = RunStatus{};
    EXPECT_EQ(endpoints("R"), "");  // no such file
    EXPECT_EQ(session->status.ErrorFlag, 1);

    session->status = RunStatus{};
    session->status.SkipErrorTrap = true;
    // If SkipErrorTrap is set, the failure is thrown as StepFailure instead of being flagged.
    EXPECT_THROW(endpoints("R"), StepFailure);
}

void WriteSamples(const QString& path, int count, double slope, int across) {
    QStringList lines;
    // Line i holds along = 10 + i. For example, i = 1 gives along 11 and across = across + round(i
    // * slope).
    for (int i = 1; i <= count; ++i) lines << SampleLineText(10 + i, across + static_cast<int>(std::lround(i * slope)));
    WriteTextLines(path, lines);
}

TEST_F(SideLines, LoadXYAraysFitsDeletesAndMeasuresTheFourSides) {
    WriteSamples(sample(point_file::kSampleTop), 200, 0.0, 20);
    WriteSamples(sample(point_file::kSampleBottom), 200, 0.0, 300);
    WriteSamples(sample(point_file::kSampleRight), 100, 0.05, 250);
    WriteSamples(sample(point_file::kSampleLeft), 100, 0.05, 20);
    LoadXYArays(session->paths, state(), ErrorBoxesOf(*session));
    for (const QString& name :
         {point_file::kSampleTop, point_file::kSampleBottom, point_file::kSampleRight, point_file::kSampleLeft})
        EXPECT_FALSE(QFile::exists(sample(name))) << name.toStdString();
    const FittedSideLinesRecord& f = state().FittedSideLines;
    EXPECT_EQ(f.TopTilt, 0);
    EXPECT_EQ(f.BottomTilt, 0);
    // A slope of 0.05 gives atan(0.05), about 2.862 degrees. The samples are rounded to whole
    // pixels, which moves the fit a little.
    EXPECT_NEAR(f.RightTilt, 2.8624, 0.1);  // the samples are whole pixels
    EXPECT_NEAR(f.LeftTilt, 2.8624, 0.1);
    EXPECT_EQ(f.top.Along1, 12);  // the first line (x = 11) takes index 0
    // The top fit's ends run from x = 12 to x = 10 + 200 = 210, because the first line does not
    // count as a fitted point.
    EXPECT_EQ(f.top.Along2, 210);
}

TEST_F(SideLines, LoadXYAraysFailureLeavesFilesAndFitsAsTheyWere) {
    WriteSamples(sample(point_file::kSampleTop), 20, 0, 20);
    WriteSamples(sample(point_file::kSampleBottom), 20, 0, 300);
    // " 3 4" has no comma, so reading the right file fails. That failure must also undo the top,
    // bottom and left work.
    WriteTextLines(sample(point_file::kSampleRight), {" 1, 2", " 3 4"});
    WriteSamples(sample(point_file::kSampleLeft), 20, 0, 20);
    state().FittedSideLines.TopTilt = 0.75;
    const FittedSideLinesRecord before = state().FittedSideLines;
    EXPECT_THROW(LoadXYArays(session->paths, state(), ErrorBoxesOf(*session)), StepFailure);
    EXPECT_EQ(state().FittedSideLines, before);
    for (const QString& name :
         {point_file::kSampleTop, point_file::kSampleBottom, point_file::kSampleRight, point_file::kSampleLeft})
        EXPECT_TRUE(QFile::exists(sample(name))) << name.toStdString();

    QFile::remove(sample(point_file::kSampleRight));
    // A missing file throws too, without any help from SkipErrorTrap.
    EXPECT_THROW(LoadXYArays(session->paths, state(), ErrorBoxesOf(*session)), StepFailure);
    EXPECT_EQ(state().FittedSideLines, before);
}

TEST_F(SideLines, ASideWithFewerThanTwoFittedPointsGivesNoLine) {
    // Two lines give one fitted point (the first takes index 0), an empty file none: no line can be had from them.
    // That side keeps its fit and tilt and says it has no line; the others are fitted as usual.
    for (int lines : {2, 1, 0}) {
        SCOPED_TRACE(lines);
        WriteSamples(sample(point_file::kSampleTop), 20, 0, 20);
        WriteSamples(sample(point_file::kSampleBottom), 20, 0, 300);
        WriteSamples(sample(point_file::kSampleRight), lines, 0, 250);
        WriteSamples(sample(point_file::kSampleLeft), 20, 0.05, 20);
        state().FittedSideLines = {};
        state().FittedSideLines.RightTilt = 0.75;
        LoadXYArays(session->paths, state(), ErrorBoxesOf(*session));
        const FittedSideLinesRecord& f = state().FittedSideLines;
        // SideHasLine is in top, bottom, right, left order. Only the right side, which was short
        // of points, has no line. Its tilt of 0.75 is kept, yet its file is still deleted.
        EXPECT_EQ(f.SideHasLine, (std::array<bool, 4>{true, true, false, true}));
        EXPECT_EQ(f.right, SideFit{});
        EXPECT_EQ(f.RightTilt, 0.75);
        // The top file has 20 lines, so its fit ends at along 10 + 20 = 30.
        EXPECT_EQ(f.top.Along2, 30);
        EXPECT_GT(f.LeftTilt, 1);
        EXPECT_FALSE(QFile::exists(sample(point_file::kSampleRight)));
    }
}

TEST_F(SideLines, LeadingZeroLinesKeepOverwritingIndexZero) {
    WriteTextLines(sample(point_file::kSampleTop), {" 0, 5", " 0, 6", " 10, 7", " 20, 7", " 30, 7"});
    WriteSamples(sample(point_file::kSampleBottom), 20, 0, 300);
    WriteSamples(sample(point_file::kSampleRight), 20, 0, 250);
    WriteSamples(sample(point_file::kSampleLeft), 20, 0, 20);
    LoadXYArays(session->paths, state(), ErrorBoxesOf(*session));
    const SidePoints& top = state().EdgeSamplePoints[kFitTop];
    // The two leading lines with along 0 leave nothing in the stored points. Only the three lines
    // at across 7 remain.
    EXPECT_EQ(top.X, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(top.Y, (std::vector<double>{7, 7, 7}));
}

TEST(PointFiles, RoundTripWithNegativeNumbersAndRewrite) {
    TempSession session;
    const QString path = PointFilePath(session->paths, point_file::kRawLeft);
    WritePointFile(path, {{1, 2}, {-3, 40}, {32767, -32768}, {5, 6}});
    // The second write replaces the whole file, so the fourth point of the first write is gone.
    WritePointFile(path, {{1, 2}, {-3, 40}, {32767, -32768}});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line ends in CRLF, and the int16 extremes survive both writing and reading.
    EXPECT_EQ(file.readAll(), QByteArray("1,2\r\n-3,40\r\n32767,-32768\r\n"));
    EXPECT_EQ(ReadPointFile(path), (std::vector<RawPoint>{{1, 2}, {-3, 40}, {32767, -32768}}));
    // A number that is not negative gets a leading space, so " 57, 12" and "-1, 0" differ by one
    // character.
    EXPECT_EQ(SampleLineText(57, 12), " 57, 12");
    EXPECT_EQ(SampleLineText(-1, 0), "-1, 0");
    EXPECT_THROW(ReadPointFile(path + "x"), StepFailure);
}

}  // namespace
}  // namespace orv::outer_edges
