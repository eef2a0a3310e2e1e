/*
 * Tests the line functions on a MarkupState. ReposLinesClick copies one LineTable entry into Lines
 * and shows it. SetThLinesManual lays out default lines for a picture size. PlaceBalls puts the
 * handle balls on the ends of Lines. MoveEnd drags one line end, kept inside the picture, and
 * moves its ball by the same amount. Each test builds a fresh state, and the ball and drag tests
 * run SetThLinesManual first so there are lines to place balls on.
 */
#include "markup/line_table.h"

#include <gtest/gtest.h>

#include "markup/handle_codes.h"

namespace orv::markup {
namespace {

// BI's table entry is filled too, so the test shows the copy is limited to the entry the selector
// names and that BI stays hidden.
TEST(ReposLines, CopiesOnlyTheNamedEntryAndShowsIt) {
    MarkupState s;
    s.LineTable[RI] = {120, 3, 121, 90};
    s.LineTable[BI] = {4, 80, 150, 81};
    s.LineSelector = QStringLiteral("RI");
    EXPECT_TRUE(ReposLinesClick(s));
    EXPECT_EQ(s.Lines[RI], (LineF{120, 3, 121, 90}));
    EXPECT_TRUE(s.LineVisible[RI]);
    EXPECT_EQ(s.Lines[BI], LineF{});
    EXPECT_FALSE(s.LineVisible[BI]);
}

TEST(ReposLines, ASelectorNamingNoLineChangesNothing) {
    // The selector must match a code exactly. Lower case, an unknown code, a longer text and a
    // leading space are all rejected without touching Lines or visibility.
    for (const char* selector : {"", "ri", "XX", "LOX", " LO"}) {
        MarkupState s;
        s.LineTable[LO] = {1, 2, 3, 4};
        s.LineSelector = QString::fromLatin1(selector);
        EXPECT_FALSE(ReposLinesClick(s)) << selector;
        EXPECT_EQ(s.Lines[LO], LineF{}) << selector;
        EXPECT_FALSE(s.LineVisible[LO]) << selector;
    }
}

// A cover of 170 x 70 pixels on its 15-pixel frame.
TEST(DefaultLines, CoverOf200By100) {
    MarkupState s;
    SetThLinesManual(s, 200, 100);
    struct Case {
        LineIndex line;
        LineF expected;
    } cases[] = {
        {LO, {10, 1, 10, 95}}, {LI, {16, 1, 16, 95}}, {RO, {183, 1, 183, 95}}, {RI, {177, 1, 177, 95}},
        {TO, {1, 5, 195, 5}},  {TI, {1, 8, 195, 8}},  {BO, {1, 88, 195, 88}},  {BI, {1, 85, 195, 85}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.Lines[c.line], c.expected) << LineCodeOf(c.line);
        EXPECT_TRUE(s.LineVisible[c.line]) << LineCodeOf(c.line);
    }
    // The table's ends differ from the Lines set beside them. TO is {0,5,191,5} in the table
    // against {1,5,195,5} in Lines, so the two are checked apart.
    EXPECT_EQ(s.LineTable[LO].Y2, 96);
    EXPECT_EQ(s.LineTable[RO].X2, 183);
    EXPECT_EQ(s.LineTable[RI].X2, 177);
    EXPECT_EQ(s.LineTable[TO], (LineEnds{0, 5, 191, 5}));
    EXPECT_EQ(s.LineTable[BI], (LineEnds{0, 85, 191, 85}));
}

TEST(DefaultLines, HalvesGoToTheEvenNeighbour) {
    struct Case {
        int width, height, leftOuter, topOuter;
    } cases[] = {{510, 100, 26, 5}, {530, 100, 26, 5}, {200, 50, 10, 2}, {210, 70, 10, 4}};
    for (const auto& c : cases) {
        MarkupState s;
        SetThLinesManual(s, c.width, c.height);
        EXPECT_EQ(s.Lines[LO].X1, c.leftOuter) << c.width;
        EXPECT_EQ(s.Lines[TO].Y1, c.topOuter) << c.height;
    }
}

TEST(BallPlacement, DefaultLinesOf200By100) {
    MarkupState s;
    SetThLinesManual(s, 200, 100);
    ASSERT_TRUE(PlaceBalls(s));
    EXPECT_TRUE(s.BallsVisible);
    struct Case {
        HandleCode code;
        BallPlace place;
    } cases[] = {{TOL, {5, 0}}, {BOL, {5, 85}},  {TOR, {178, 0}}, {BOR, {178, 85}},
                 {LOT, {0, 0}}, {ROT, {185, 0}}, {LIB, {0, 80}},  {RIB, {185, 80}}};
    for (const auto& c : cases) EXPECT_EQ(s.BallPlaces[c.code], c.place) << InfoOf(c.code).code;
}

// The balls come from the Line controls alone: after an edit of a line, and before the LineTable is refreshed by a
// recalculation, every ball still sits on its line end.
TEST(BallPlacement, FollowsEditedLinesNotTheStaleTable) {
    MarkupState s;
    SetThLinesManual(s, 200, 100);
    // Only Lines is edited here. BOR moves with RO's second end by 170 − 183 = −13, from 178 to
    // 165, and LOT moves from {0,0} by TO's first-end edits (+2, +4).
    s.Lines[RO].X2 = 170;
    s.Lines[TO].Y1 = 9;
    s.Lines[TO].X1 = 3;
    PlaceBalls(s);
    EXPECT_EQ(s.BallPlaces[BOR].Left, 165);
    EXPECT_EQ(s.BallPlaces[LOT], (BallPlace{2, 4}));
}

TEST(BallPlacement, NothingWhileZoomed) {
    MarkupState s;
    SetThLinesManual(s, 200, 100);
    s.MarkupZoomed = true;
    // While zoomed, PlaceBalls reports failure, hides the balls and leaves every place at its
    // default.
    EXPECT_FALSE(PlaceBalls(s));
    EXPECT_FALSE(s.BallsVisible);
    EXPECT_EQ(s.BallPlaces[ROT], BallPlace{});
}

TEST(MoveEnd, StaysInsideThePictureAndMovesTheBallTheSame) {
    struct Case {
        HandleCode code;
        float start;
        int delta;
        int applied;
        float end;
    } cases[] = {
        {TOL, 10, 7, 7, 17},   {TOL, 10, -15, -10, 0},      {TOL, 10, 300, 189, 199}, {BOR, 183, 20, 16, 199},
        {LOT, 5, -8, -5, 0},   {ROB, 88, 30, 11, 99},       {TOL, -3, -2, 0, -3},     {TOL, -3, 2, 2, -1},
        {TOL, 250, 4, 0, 250}, {TOL, 250, -100, -100, 150},
    };
    // The end is kept within 0..199 across and 0..99 down. TOL at 10 moved by 300 applies 189 and
    // ends at 199. An end already outside, such as −3 or 250, is not pulled in: moving further out
    // applies 0, while moving inward applies the whole delta.
    for (const auto& c : cases) {
        MarkupState s;
        SetThLinesManual(s, 200, 100);
        PlaceBalls(s);
        const HandleInfo& info = InfoOf(c.code);
        LineF& line = s.Lines[info.line];
        // Picks the one coordinate this handle drags, from its axis and which end of its line it
        // holds.
        float& v = info.horizontalDrag ? (info.firstEnd ? line.X1 : line.X2) : (info.firstEnd ? line.Y1 : line.Y2);
        v = c.start;
        const BallPlace before = s.BallPlaces[c.code];
        EXPECT_EQ(MoveEnd(s, c.code, c.delta, QSize(200, 100)), c.applied) << info.code << " " << c.start;
        EXPECT_EQ(v, c.end) << info.code << " " << c.start;
        const BallPlace after = s.BallPlaces[c.code];
        // The ball moves by the applied amount along the drag axis and stays put on the other
        // axis.
        EXPECT_EQ(info.horizontalDrag ? after.Left - before.Left : after.Top - before.Top, c.applied) << info.code;
        EXPECT_EQ(info.horizontalDrag ? after.Top : after.Left, info.horizontalDrag ? before.Top : before.Left);
    }
}

TEST(HandleCodes, TextsAreExactAndCaseSensitive) {
    EXPECT_EQ(HandleCodeOf(QStringLiteral("RIB")), RIB);
    EXPECT_EQ(HandleCodeOf(QStringLiteral("TOL")), TOL);
    EXPECT_FALSE(HandleCodeOf(QStringLiteral("tol")));
    EXPECT_FALSE(HandleCodeOf(QString()));
    // Each handle's OtherEnd lies on the same line and holds the opposite end.
    for (int i = 0; i < kHandleCount; ++i) {
        const auto code = static_cast<HandleCode>(i);
        EXPECT_EQ(InfoOf(OtherEnd(code)).line, InfoOf(code).line);
        EXPECT_NE(InfoOf(OtherEnd(code)).firstEnd, InfoOf(code).firstEnd);
    }
}

}  // namespace
}  // namespace orv::markup
