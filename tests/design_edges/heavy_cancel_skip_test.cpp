// The heavy-cancel skip (how far and in which colour window it looks for the margin again, which pixel runs it
// takes) and the choice between the two scan results of a side, on tiny pictures and plain values.
#include <gtest/gtest.h>

#include <functional>

#include "design_edges/heavy_cancel.h"
#include "support/session_fixture.h"

namespace orv::design_edges {
namespace {

using orv::testing::TempSession;

constexpr int kWidth = 40, kHeight = 20;

// Skips look at a 40 x 20 picture, black unless `colour` says otherwise for a PixelBuffer position (1-based).
class Skip : public ::testing::Test {
protected:
    void SetUp() override {
        s->settings.HeavyCancle = true;
        s->settings.HScroll1 = 50;
        s->outerEdges.outer.LastBorderColor = {120, 130, 140};
        // Outer lines that leave the vertical runs at their length of 2.
        s->markup.LineTable[markup::TO].Y1 = 5;
        s->markup.LineTable[markup::BO].Y1 = 0;
    }
    void picture(const std::function<QRgb(int x, int y)>& colour) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 1; y <= kHeight; ++y)
            for (int x = 1; x <= kWidth; ++x) image.setPixel(x - 1, y - 1, colour(x, y));
        s->workspace.picImage.setPicture(image);
        s->workspace.pixelBuffer.load(s->workspace.picImage);
    }
    // Column `column` in `c`, everything else black.
    void column(int column, QRgb c) {
        picture([&](int x, int) { return x == column ? c : qRgb(0, 0, 0); });
    }

    TempSession s;
};

// With LastBorderColor c the skip's window is c - H/2 < s < c + H in every channel, both ends strict.
TEST_F(Skip, MatchesHalfTheToleranceBelowTheMarginColourAndAllOfItAbove) {
    struct Case {
        int16_t h;
        int offset;
        bool matches;
    };
    const Case cases[] = {{50, -25, false}, {50, -24, true}, {50, 49, true}, {50, 50, false},
                          {51, -26, false}, {51, -25, true}, {51, 50, true}, {51, 51, false}};
    for (const Case& c : cases)
        for (int channel = 0; channel < 3; ++channel) {
            int rgb[3] = {120, 130, 140};
            rgb[channel] += c.offset;
            column(15, qRgb(rgb[0], rgb[1], rgb[2]));
            s->settings.HScroll1 = c.h;
            s->designEdges.HeavyCancelFound = -7;
            const bool found = HeavyCancelSkipRight(*s, 10, 5);
            EXPECT_EQ(found, c.matches) << "H " << c.h << ", offset " << c.offset << ", channel " << channel;
            EXPECT_EQ(s->designEdges.HeavyCancelFound, c.matches ? 15 : -7);
        }
}

TEST_F(Skip, LooksTwelvePixelsFurtherAndNoMore) {
    column(22, qRgb(120, 130, 140));
    EXPECT_TRUE(HeavyCancelSkipRight(*s, 10, 5));
    EXPECT_EQ(s->designEdges.HeavyCancelFound, 22);

    // The margin colour met first at the 13th pixel is not found.
    column(23, qRgb(120, 130, 140));
    s->designEdges.HeavyCancelFound = -7;
    EXPECT_FALSE(HeavyCancelSkipRight(*s, 10, 5));
    EXPECT_EQ(s->designEdges.HeavyCancelFound, -7);
}

TEST_F(Skip, RefusesAfterTheFirstObstacleAndWithoutTheSwitch) {
    column(11, qRgb(120, 130, 140));
    s->designEdges.HeavyCancelSeen = true;
    EXPECT_FALSE(HeavyCancelSkipRight(*s, 10, 5));
    s->designEdges.HeavyCancelSeen = false;
    s->settings.HeavyCancle = false;
    EXPECT_FALSE(HeavyCancelSkipRight(*s, 10, 5));
    s->settings.HeavyCancle = true;
    EXPECT_TRUE(HeavyCancelSkipRight(*s, 10, 5));
}

// Each member steps its own way and, from the picture's middle row (or column) on, takes its second kind of pixel
// run: a margin colour that only the right run reaches proves which run was taken.
TEST_F(Skip, MembersStepTheirWayAndSwitchRunsAtTheMiddle) {
    using Member = bool (*)(Session&, int16_t, int16_t);
    struct Case {
        const char* name;
        Member skip;
        int x, y;     // scan position
        int fx, fy;   // the pixel three steps further
        bool across;  // the middle test is made on x (horizontal runs), else on y (vertical runs)
        int found;
    };
    const Case cases[] = {
        {"Right", HeavyCancelSkipRight, 10, 0, 13, 0, false, 13},
        {"Left", HeavyCancelSkipLeft, 30, 0, 27, 0, false, 27},
        {"Down", HeavyCancelSkipDown, 0, 5, 0, 8, true, 8},
        {"Up", HeavyCancelSkipUp, 0, 15, 0, 12, true, 12},
    };
    const QRgb margin = qRgb(120, 130, 140);
    for (const Case& c : cases) {
        // On the middle line (row 10 of 20, column 20 of 40) the run goes down or right; one before it, up or left.
        const int middle = c.across ? kWidth / 2 : kHeight / 2;
        for (const bool onMiddle : {true, false}) {
            const int at = onMiddle ? middle : middle - 1;
            const int x = c.across ? at : c.x, y = c.across ? c.y : at;
            // Margin colour on the target line only on the side of the middle that the expected run covers.
            picture([&](int px, int py) {
                const bool onTarget = c.across ? py == c.fy : px == c.fx;
                const int along = c.across ? px : py;
                const bool covered = onMiddle ? along >= middle : along <= middle - 1;
                return onTarget && covered ? margin : qRgb(0, 0, 0);
            });
            s->designEdges.HeavyCancelFound = -7;
            EXPECT_TRUE(c.skip(*s, static_cast<int16_t>(x), static_cast<int16_t>(y)))
                << c.name << (onMiddle ? " on the middle" : " before the middle");
            EXPECT_EQ(s->designEdges.HeavyCancelFound, c.found) << c.name;
        }
    }
}

// ChooseEdge for the two results a = 100 and b = 100 + d of every side, in both modes.
TEST(ChooseEdge, TableOfSidesAndDistances) {
    TempSession s;
    struct Case {
        int d;
        bool magicCancel;
        int16_t left, right, top, bottom;
    };
    // The means: 205 / 2 = 102.5 gives 102, 206 / 2 = 103, 211 / 2 = 105.5 gives 106, 212 / 2 = 106.
    const Case cases[] = {
        {5, false, 102, 102, 102, 102},
        {6, false, 100, 100, 103, 103},
        {11, false, 100, 100, 106, 106},
        {12, false, 100, 112, 106, 106},
        {13, false, 100, 113, 100, 100},
        // Magic Cancel: the left and right sides choose the other way; the top and bottom sides keep the normal rule
        // (on their own they would be put at row 0).
        {5, true, 102, 102, 102, 102},
        {6, true, 106, 106, 103, 103},
        {11, true, 111, 111, 106, 106},
        {12, true, 112, 100, 106, 106},
        {13, true, 113, 100, 100, 100},
    };
    for (const Case& c : cases) {
        s->grading.MagicCancelMode = c.magicCancel;
        const int16_t a = 100, b = static_cast<int16_t>(100 + c.d);
        const std::pair<char, int16_t> expected[] = {{'L', c.left}, {'R', c.right}, {'T', c.top}, {'B', c.bottom}};
        for (const auto& [side, value] : expected) {
            s->designEdges.EdgeChoiceSide = side;
            EXPECT_EQ(ChooseEdge(*s, a, b), value) << side << " d " << c.d << (c.magicCancel ? " Magic Cancel" : "");
            EXPECT_EQ(ChooseEdge(*s, b, a), value) << side << " d " << c.d << ", results swapped";
        }
    }
}

TEST(ChooseEdge, MeansRoundHalvesToEvenAndSumsAre16Bit) {
    TempSession s;
    s->designEdges.EdgeChoiceSide = 'T';
    EXPECT_EQ(ChooseEdge(*s, 50, 51), 50);    // 101 / 2
    EXPECT_EQ(ChooseEdge(*s, 51, 52), 52);    // 103 / 2
    EXPECT_EQ(ChooseEdge(*s, -10, -13), 12);  // |-23| / 2 = 11.5
    EXPECT_THROW(ChooseEdge(*s, 20000, 20004), StepFailure);
    s->designEdges.EdgeChoiceSide = 'L';
    EXPECT_EQ(ChooseEdge(*s, 20000, 20100), 20000);            // no mean taken, no sum needed
    EXPECT_THROW(ChooseEdge(*s, -20000, 20000), StepFailure);  // the difference leaves 16 bits
}

}  // namespace
}  // namespace orv::design_edges
