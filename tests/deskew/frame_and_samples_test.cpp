#include <gtest/gtest.h>

#include <QFile>

#include "outer_edges/deskew_sampling.h"
#include "outer_edges/frame_tests.h"
#include "outer_edges/point_files.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"

namespace orv::outer_edges {
namespace {

using orv::testing::MakeUniformPicture;

const QRgb kStamp = qRgb(200, 190, 170);
const int16_t kTolerance = 60;

// A near-black picture with stamp pixels at the given 0-based points.
WorkPicture Picture(int w, int h, std::initializer_list<std::pair<int, int>> stamp) {
    QImage image = MakeUniformPicture(w, h, 20, 22, 25);
    for (const auto& [x, y] : stamp) image.setPixel(x, y, kStamp);
    WorkPicture picture;
    picture.setPicture(image);
    return picture;
}

struct MeanCase {
    std::vector<int> distances;  // per examined row: the first stamp pixel's distance from the left, 0 for none
    bool touches;
};

TEST(FrameTests, MeanDistanceRoundsHalfToEvenAgainstTheLimit) {
    const MeanCase cases[] = {
        {{5, 5, 5}, true},   // exactly the limit
        {{4, 5, 0}, true},   // 4.5 rounds to 4; a row without a hit does not count
        {{5, 6, 0}, false},  // 5.5 rounds to 6
        {{9, 0, 0}, false},  // a single hit is the mean
        {{1, 1, 1}, true},   // against the edge on every row
        {{0, 0, 0}, true},   // nothing found at all
    };
    for (const MeanCase& c : cases) {
        const int h = static_cast<int>(c.distances.size()) + 1;  // the last row is never examined
        QImage image = MakeUniformPicture(20, h, 20, 22, 25);
        for (int row = 0; row < static_cast<int>(c.distances.size()); ++row)
            if (c.distances[row] > 0) image.setPixel(c.distances[row] - 1, row, kStamp);  // PixelBuffer x = d
        WorkPicture picture;
        picture.setPicture(image);
        PixelBuffer buffer;
        buffer.load(picture);
        DeskewState state;
        AverageLeftSide(picture, buffer, kTolerance, state);
        EXPECT_EQ(state.SideTouchesFrame[kFrameLeft], c.touches) << c.distances[0] << "," << c.distances[1];
    }
}

TEST(FrameTests, EachSideMeasuresFromItsOwnEdge) {
    // 30 x 20, a stamp block covering 0-based columns 8..25 and rows 3..17.
    QImage image = MakeUniformPicture(30, 20, 20, 22, 25);
    for (int y = 3; y <= 17; ++y)
        for (int x = 8; x <= 25; ++x) image.setPixel(x, y, kStamp);
    WorkPicture picture;
    picture.setPicture(image);
    PixelBuffer buffer;
    buffer.load(picture);
    DeskewState state;
    state.FrameTouchLimit = 4;
    // Distances: left 9 (PixelBuffer column 9), right 30 - 26 = 4, top 4, bottom 20 - 18 = 2.
    EXPECT_EQ(AverageLeftSide(picture, buffer, kTolerance, state), 15);
    AverageRightSide(picture, buffer, kTolerance, state);
    AverageTop(picture, buffer, kTolerance, state);
    AverageBottom(picture, buffer, kTolerance, state);
    EXPECT_EQ(state.SideTouchesFrame, (std::array<bool, 4>{false, true, true, true}));
    state.FrameTouchLimit = 3;
    AverageRightSide(picture, buffer, kTolerance, state);
    AverageTop(picture, buffer, kTolerance, state);
    EXPECT_FALSE(state.SideTouchesFrame[kFrameRight]);
    EXPECT_FALSE(state.SideTouchesFrame[kFrameTop]);
}

TEST(FrameTests, ABufferOfAnotherPictureFails) {
    WorkPicture picture = Picture(30, 30, {});
    PixelBuffer small;
    small.load(MakeUniformPicture(10, 10, 0, 0, 0));
    DeskewState state;
    EXPECT_THROW(AverageTop(picture, small, kTolerance, state), StepFailure);
}

TEST(StampCorners, ClockwiseAndCounterClockwiseExtremes) {
    const std::initializer_list<std::pair<int, int>> points = {{5, 3}, {15, 7}, {2, 10}, {12, 14}};
    WorkPicture picture = Picture(20, 16, points);
    DeskewState state;
    FindCornerPointsCW(picture, kTolerance, state);
    EXPECT_EQ(state.StampCorners, (std::array<StampCorner, 4>{{{5, 3}, {15, 7}, {2, 10}, {12, 14}}}));
    EXPECT_EQ(picture.point(5, 3), kRed);
    EXPECT_EQ(picture.point(15, 7), kBlue);
    EXPECT_EQ(picture.point(2, 10), kGreen);
    EXPECT_EQ(picture.point(12, 14), kMagenta);

    WorkPicture again = Picture(20, 16, points);
    FindCornerPointsCCW(again, kTolerance, state);
    EXPECT_EQ(state.StampCorners, (std::array<StampCorner, 4>{{{2, 10}, {5, 3}, {12, 14}, {15, 7}}}));
}

TEST(StampCorners, ScansSkipTheirUnexaminedRowsAndColumnsAndKeepOldEntries) {
    DeskewState state;
    state.StampCorners = {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}};
    // One stamp pixel in column SW - 2: the counter-clockwise right-to-left scan starts at SW - 3.
    WorkPicture picture = Picture(20, 16, {{18, 8}});
    FindCornerPointsCCW(picture, kTolerance, state);
    EXPECT_EQ(state.StampCorners, (std::array<StampCorner, 4>{{{18, 8}, {18, 8}, {18, 8}, {4, 4}}}));

    // Row 0 and column 0: only the clockwise bottom-right scan runs down to both.
    state.StampCorners = {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}};
    WorkPicture edge = Picture(20, 16, {{0, 0}});
    FindCornerPointsCW(edge, kTolerance, state);
    EXPECT_EQ(state.StampCorners, (std::array<StampCorner, 4>{{{1, 1}, {2, 2}, {3, 3}, {0, 0}}}));
    WorkPicture column0 = Picture(20, 16, {{0, 5}});
    FindCornerPointsCW(column0, kTolerance, state);
    EXPECT_EQ(state.StampCorners, (std::array<StampCorner, 4>{{{1, 1}, {0, 5}, {3, 3}, {0, 5}}}));

    // Nothing at all: every entry stays.
    state.StampCorners = {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}};
    WorkPicture empty = Picture(20, 16, {});
    FindCornerPointsCW(empty, kTolerance, state);
    FindCornerPointsCCW(empty, kTolerance, state);
    EXPECT_EQ(state.StampCorners, (std::array<StampCorner, 4>{{{1, 1}, {2, 2}, {3, 3}, {4, 4}}}));
}

TEST(ConfirmedEdgePixel, TopFormLooksBelowTheCandidate) {
    // Probes read the picture at the candidate's PixelBuffer numbers plus the offset, that is one pixel right of
    // and below the PixelBuffer pixel meant. Candidate (10, 5): the main probe (0, +2) reads picture (10, 7).
    EXPECT_TRUE(IsConfirmedEdgePixel(Picture(20, 20, {{10, 7}}), kTolerance, 10, 5, EdgeForm::Top));
    EXPECT_TRUE(IsConfirmedEdgePixel(Picture(20, 20, {{12, 7}}), kTolerance, 10, 5, EdgeForm::Top));  // (+2, +2)
    EXPECT_TRUE(IsConfirmedEdgePixel(Picture(20, 20, {{9, 6}}), kTolerance, 10, 5, EdgeForm::Top));   // (-1, +1)
    // (0, +1) alone never confirms.
    EXPECT_FALSE(IsConfirmedEdgePixel(Picture(20, 20, {{10, 6}}), kTolerance, 10, 5, EdgeForm::Top));
    EXPECT_FALSE(IsConfirmedEdgePixel(Picture(20, 20, {{10, 5}}), kTolerance, 10, 5, EdgeForm::Top));
    // Bottom and side forms count the candidate's own PixelBuffer pixel, picture (x - 1, y - 1), as an alternate.
    EXPECT_TRUE(IsConfirmedEdgePixel(Picture(20, 20, {{9, 4}}), kTolerance, 10, 5, EdgeForm::Bottom));
    EXPECT_TRUE(IsConfirmedEdgePixel(Picture(20, 20, {{9, 4}}), kTolerance, 10, 5, EdgeForm::Side));
    EXPECT_FALSE(IsConfirmedEdgePixel(Picture(20, 20, {}), kTolerance, 10, 5, EdgeForm::Side));
    // Probes outside the picture read as surround.
    EXPECT_FALSE(IsConfirmedEdgePixel(Picture(20, 20, {}), kTolerance, 1, 1, EdgeForm::Bottom));
}

class Samplers : public ::testing::Test {
protected:
    void SetUp() override {
        // A paper block at 0-based columns 5..34 and rows 8..25 (PixelBuffer 6..35 and 9..26), and a lone
        // stamp pixel above it in PixelBuffer column 15.
        QImage image = MakeUniformPicture(40, 30, 20, 22, 25);
        for (int y = 8; y <= 25; ++y)
            for (int x = 5; x <= 34; ++x) image.setPixel(x, y, kStamp);
        image.setPixel(14, 2, kStamp);
        picture.setPicture(image);
        buffer.load(picture);
    }
    QByteArray file(const QString& name) {
        QFile f(session->paths.file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }

    orv::testing::TempSession session;
    WorkPicture picture;
    PixelBuffer buffer;
    DeskewState state;
};

TEST_F(Samplers, TopSkipsAnUnconfirmedPixelAndWritesBlankedNumbers) {
    state.StampCorners[kCornerTopLeft] = {10, 0};
    state.StampCorners[kCornerTopRight] = {20, 0};  // exactly 10 apart: one column, 15
    OnlyTheTop(picture, buffer, kTolerance, state, session->paths);
    EXPECT_EQ(file(point_file::kSampleTop), " 15, 9\r\n");
    state.StampCorners[kCornerTopRight] = {19, 0};  // 9 apart: no column, an empty file
    OnlyTheTop(picture, buffer, kTolerance, state, session->paths);
    EXPECT_EQ(file(point_file::kSampleTop), "");
}

TEST_F(Samplers, BottomLeftAndRightTakeTheFirstStampPixel) {
    state.StampCorners = {{{0, 10}, {0, 12}, {9, 16}, {21, 17}}};
    OnlyTheBottom(picture, buffer, kTolerance, state, session->paths);
    EXPECT_EQ(file(point_file::kSampleBottom), " 14, 26\r\n 15, 26\r\n 16, 26\r\n");
    OnlyTheLeft(picture, buffer, kTolerance, state, session->paths);  // rows 15 .. 11: none
    EXPECT_EQ(file(point_file::kSampleLeft), "");
    state.StampCorners[kCornerBottomLeft] = {9, 21};
    OnlyTheLeft(picture, buffer, kTolerance, state, session->paths);  // rows 15 .. 16, row first
    EXPECT_EQ(file(point_file::kSampleLeft), " 15, 6\r\n 16, 6\r\n");
    OnlyTheRight(picture, buffer, kTolerance, state, session->paths);  // rows 17 .. 12: none
    EXPECT_EQ(file(point_file::kSampleRight), "");
    state.StampCorners[kCornerBottomRight] = {21, 26};
    OnlyTheRight(picture, buffer, kTolerance, state, session->paths);  // rows 17 .. 21
    EXPECT_EQ(file(point_file::kSampleRight), " 17, 35\r\n 18, 35\r\n 19, 35\r\n 20, 35\r\n 21, 35\r\n");
}

TEST_F(Samplers, CornersOfALargerPictureFailAndKeepWhatWasWritten) {
    state.StampCorners[kCornerTopLeft] = {30, 0};
    state.StampCorners[kCornerTopRight] = {60, 0};  // columns 35 .. 55; the buffer ends at 40
    EXPECT_THROW(OnlyTheTop(picture, buffer, kTolerance, state, session->paths), StepFailure);
    EXPECT_EQ(file(point_file::kSampleTop), " 35, 9\r\n");
}

}  // namespace
}  // namespace orv::outer_edges
