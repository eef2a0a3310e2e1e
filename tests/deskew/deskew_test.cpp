#include "outer_edges/deskew.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/fake_prompter.h"
#include "platform/image_ops.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"

namespace orv::outer_edges {
namespace {

using orv::testing::MakeSyntheticStamp;
using orv::testing::MakeUniformPicture;
using orv::testing::SyntheticStampSpec;
using orv::testing::TempSession;

TEST(CorrectionHundredths, SignedBySenseAndReferredToTheEntryPicture) {
    struct Case {
        double angle;
        const char* sense;
        int32_t v;
    };
    const Case cases[] = {{2.35, "CW", -35},   {2.35, "CCW", 435},   {2.00, "CW", 0},      {0.004, "CW", 200},
                          {0.004, "CCW", 200}, {12.00, "CW", -1000}, {14.50, "CW", -1250}, {0.5, "CW", 150},
                          {0.5, "CCW", 250},   {1.75, "cw", 25},     {2.40, "Cw", -40}};
    for (const Case& c : cases) EXPECT_EQ(CorrectionHundredths(c.angle, c.sense), c.v) << c.angle << c.sense;
}

// The tilt in degrees (clockwise positive) of the paper's top, bottom, left and right edges, each fitted by least
// squares through the first paper pixel of the middle half of its columns or rows.
struct Residual {
    double top, bottom, left, right;
};

double Slope(const std::vector<std::pair<double, double>>& points) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(points.size());
    for (const auto& [x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

Residual PaperEdgeTilts(const QImage& image) {
    const auto paper = [&](int x, int y) {
        const QRgb c = image.pixel(x, y);
        return std::max({qRed(c), qGreen(c), qBlue(c)}) > 60;
    };
    const int w = image.width(), h = image.height();
    std::vector<std::pair<double, double>> top, bottom, left, right;
    for (int x = w / 4; x < 3 * w / 4; ++x) {
        for (int y = 0; y < h; ++y)
            if (paper(x, y)) {
                top.emplace_back(x, y);
                break;
            }
        for (int y = h - 1; y >= 0; --y)
            if (paper(x, y)) {
                bottom.emplace_back(x, y);
                break;
            }
    }
    for (int y = h / 4; y < 3 * h / 4; ++y) {
        for (int x = 0; x < w; ++x)
            if (paper(x, y)) {
                left.emplace_back(y, x);
                break;
            }
        for (int x = w - 1; x >= 0; --x)
            if (paper(x, y)) {
                right.emplace_back(y, x);
                break;
            }
    }
    const auto deg = [](double slope) { return std::atan(slope) * 180 / std::numbers::pi; };
    return {deg(Slope(top)), deg(Slope(bottom)), -deg(Slope(left)), -deg(Slope(right))};
}

class Deskew : public ::testing::Test {
protected:
    void SetUp() override { session->services.prompter = &prompter; }
    void run(const QImage& image) {
        session->workspace.picImage.setPicture(image);
        newRotateAndTrim(*session);
    }
    const QImage& result() { return session->workspace.picImage.picture(); }

    TempSession session;
    platform::FakePrompter prompter;
};

TEST_F(Deskew, StraightensSyntheticStamps) {
    struct Case {
        double tilt;
        double width, height;
        bool perforated, darkMargin, cancellation;
    };
    // Small stamps too: the trim leaves a little surround, so a stamp of 300 pixels is not taken for one that runs
    // off the picture after the trial turn.
    const Case cases[] =
        {
            {0.0, 660, 720, true, false, false},  {1.5, 660, 720, true, false, false},
            {-3.0, 660, 720, true, false, false}, {8.0, 660, 720, true, false, false},
            {-3.0, 760, 660, true, false, false},  // landscape: the sense scan runs along the rows
            {-0.5, 640, 700, false, true, true},   // imperforate, dark margin, cancelled
            {-2.5, 300, 360, true, false, false}, {1.5, 300, 360, true, false, false},
            {-3.0, 260, 220, false, false, false},  // small landscape, imperforate
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tilt << " " << c.width << "x" << c.height);
        SyntheticStampSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.tiltDegrees = c.tilt;
        spec.perforated = c.perforated;
        spec.darkMargin = c.darkMargin;
        spec.cancellation = c.cancellation;
        spec.seed = static_cast<uint32_t>(c.tilt * 10 + 100);
        const QImage entry = MakeSyntheticStamp(spec).image;
        session->status = RunStatus{};
        run(entry);
        ASSERT_EQ(session->status.ErrorFlag, 0);
        const DeskewState& state = session->outerEdges.deskew;
        EXPECT_NEAR(state.ChosenAngle, std::abs(c.tilt + 2), 0.05);
        EXPECT_EQ(session->outerEdges.outer.RotationSense, c.tilt + 2 > 0 ? "CW" : "CCW");
        const Residual r = PaperEdgeTilts(result());
        EXPECT_LT(std::abs(r.top), 0.1);
        EXPECT_LT(std::abs(r.bottom), 0.1);
        EXPECT_LT(std::abs(r.left), 0.1);
        EXPECT_LT(std::abs(r.right), 0.1);
        // The sample files are read and gone; the picture kept for the final turn is the entry picture.
        EXPECT_FALSE(QFile::exists(session->paths.file("tempTop.dat")));
        EXPECT_EQ(state.picHolding, entry);
        EXPECT_EQ(session->settings.BackgroundTolerance, 60);
        EXPECT_TRUE(prompter.empty());
    }
}

TEST_F(Deskew, TimingLinesWithTimeCheck) {
    QStringList labels;
    session->settings.TimeCheck = true;
    auto runTimed = [&](const QImage& image) {
        labels.clear();
        session->workspace.picImage.setPicture(image);
        DeskewRun deskew = DeskewRunOf(*session);
        deskew.timing = [&](const QString& label, std::optional<double> seconds) {
            labels << label + (seconds ? QStringLiteral("s") : QString());
        };
        newRotateAndTrim(deskew);
    };
    SyntheticStampSpec spec;
    spec.width = 400;
    spec.height = 440;
    runTimed(MakeSyntheticStamp(spec).image);
    EXPECT_EQ(labels, (QStringList{"Lead Module", "    Lead Clean Image = s", "    Lead Inital Rotate = s",
                                   "    AverageTop = s", "    AverageBottom = s", "    AverageRightSide = s",
                                   "    AverageLeftSide = s", "    OnlyTheTop = s", "    OnlyTheBottom = s",
                                   "    OnlyTheLeft = s", "    OnlyTheRight = s", "    LoadXYArays = s",
                                   "    Lead Final Rotate = s"}));
    runTimed(MakeUniformPicture(24, 100, 200, 200, 200));
    EXPECT_TRUE(labels.isEmpty());
    runTimed(MakeUniformPicture(100, 100, 200, 200, 200));  // against the frame everywhere
    EXPECT_EQ(labels.last(), "    AverageLeftSide = s");
}

TEST_F(Deskew, DegeneratePicturesEndCleanly) {
    struct Case {
        const char* name;
        QImage image;
        int errorFlag;
        bool unchanged;
    };
    SyntheticStampSpec corner;
    corner.width = 300;
    corner.height = 300;
    corner.canvasWidth = 330;
    corner.canvasHeight = 330;
    corner.shiftX = 20;  // the stamp runs off the right and bottom edges
    corner.shiftY = 20;
    QImage speck = MakeUniformPicture(100, 100, 0, 0, 0);
    for (int y = 46; y < 54; ++y)
        for (int x = 46; x < 54; ++x) speck.setPixel(x, y, qRgb(236, 229, 208));
    const Case cases[] = {
        {"1x1", MakeUniformPicture(1, 1, 200, 190, 180), 0, true},
        {"24 wide", MakeUniformPicture(24, 300, 200, 190, 180), 0, true},
        {"24 high", MakeUniformPicture(300, 24, 200, 190, 180), 0, true},
        {"all black", MakeUniformPicture(200, 200, 0, 0, 0), 1, false},
        {"all paper", MakeUniformPicture(200, 160, 236, 229, 208), 0, false},
        {"touching two edges", MakeSyntheticStamp(corner).image, 0, false},
        {"small paper", MakeUniformPicture(120, 120, 236, 229, 208), 0, false},
        {"25 by 25 paper", MakeUniformPicture(25, 25, 236, 229, 208), 0, false},
        // Too small for any side to give a line: nothing is left to straighten it by.
        {"8 by 8 paper alone", speck, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session->status = RunStatus{};
        session->settings.BackgroundTolerance = 80;
        run(c.image);
        EXPECT_EQ(session->status.ErrorFlag, c.errorFlag);
        if (c.unchanged) {
            EXPECT_EQ(result(), c.image);
            EXPECT_EQ(session->settings.BackgroundTolerance, 80);
        }
        EXPECT_TRUE(prompter.empty());
    }
}

// A small stamp cut by two picture edges: after the trial turn the surround is trimmed away, so it lies within a few
// pixels of every edge on average.
SyntheticStampSpec AgainstTheFrame() {
    SyntheticStampSpec spec;
    spec.width = 100;
    spec.height = 110;
    spec.canvasWidth = 130;
    spec.canvasHeight = 140;
    spec.shiftX = 20;
    spec.shiftY = 20;
    return spec;
}

TEST_F(Deskew, StampAgainstTheFrameKeepsTheTrialTurn) {
    const QImage entry = MakeSyntheticStamp(AgainstTheFrame()).image;
    run(entry);
    EXPECT_EQ(session->status.ErrorFlag, 0);
    const auto& flags = session->outerEdges.deskew.SideTouchesFrame;
    EXPECT_GE(int(flags[0]) + int(flags[1]) + int(flags[2]) + int(flags[3]), 2);
    // No angle was chosen: the result is the trial turn.
    EXPECT_EQ(session->outerEdges.deskew.ChosenAngle, 0);
    EXPECT_EQ(session->outerEdges.deskew.picHolding, entry);
}

// Where the picture's own edges lie after the deskew is worked out from the turn it records: the deskewed picture is
// exactly the kept part of the received picture turned by the recorded angle, whichever way the deskew ended.
TEST_F(Deskew, RecordsTheTurnThatMadeThePicture) {
    struct Case {
        const char* name;
        double tilt;
        bool againstTheFrame;
        int32_t turn;  // the turn recorded, hundredths of a degree
    };
    const Case cases[] = {
        {"straightened", 1.5, false, 200 - 350},
        {"already straight: the trial turn undone, no turn left", 0, false, 0},
        {"against the frame: the trial turn kept", 0, true, kTrialTurn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticStampSpec spec;
        spec.width = 300;
        spec.height = 360;
        spec.tiltDegrees = c.tilt;
        if (c.againstTheFrame) spec = AgainstTheFrame();
        const QImage entry = MakeSyntheticStamp(spec).image;
        session->status = RunStatus{};
        run(entry);
        ASSERT_EQ(session->status.ErrorFlag, 0);
        const KeptTurn& turn = session->outerEdges.deskew.FinalTurn;
        EXPECT_EQ(turn.source, entry.size());
        EXPECT_NEAR(turn.hundredths, c.turn, 2);
        const QImage turned = platform::RotatePicture(entry, turn.hundredths, qRgb(0, 0, 0));
        EXPECT_EQ(turned.copy(turn.kept).convertToFormat(QImage::Format_RGB32),
                  result().convertToFormat(QImage::Format_RGB32));
    }
    // A picture too small to straighten is left as it was, with no turn to record.
    run(MakeUniformPicture(20, 20, 200, 200, 200));
    EXPECT_EQ(session->outerEdges.deskew.FinalTurn, KeptTurn{});
}

TEST_F(Deskew, NothingOfThePreviousPictureLeaksIntoTheNext) {
    SyntheticStampSpec spec;
    spec.width = 400;
    spec.height = 460;
    spec.tiltDegrees = 1;
    run(MakeSyntheticStamp(spec).image);
    ASSERT_EQ(session->status.ErrorFlag, 0);
    EXPECT_NE(session->outerEdges.deskew.FittedSideLines.TopTilt, 0);
    // A picture that fails leaves no fits, tilts or corners of the one before.
    run(MakeUniformPicture(200, 160, 0, 0, 0));
    EXPECT_EQ(session->status.ErrorFlag, 1);
    const DeskewState& state = session->outerEdges.deskew;
    EXPECT_EQ(state.FittedSideLines, FittedSideLinesRecord{});
    EXPECT_EQ(state.StampCorners[kCornerBottomRight], StampCorner{});
    EXPECT_EQ(state.ChosenAngle, 0);
}

TEST_F(Deskew, SkipErrorTrapPassesTheFailureOn) {
    session->status.SkipErrorTrap = true;
    session->workspace.picImage.setPicture(MakeUniformPicture(100, 100, 0, 0, 0));
    EXPECT_THROW(newRotateAndTrim(*session), StepFailure);
}

}  // namespace
}  // namespace orv::outer_edges
