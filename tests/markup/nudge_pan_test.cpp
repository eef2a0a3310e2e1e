/*
 * Checks the pure markup logic with no widgets. It covers how the two nudge keys choose which ends
 * an arrow moves, how `NudgeSelectedEnds` shifts the selected ends of the right outer and top
 * inner lines while keeping them inside the picture, how pan limits and pan moves come from the
 * picture and viewport sizes, how the markup picture follows a source pan scaled by the zoom, and
 * how a Ctrl press followed by R or F3 is recognised. Each nudge test builds its `MarkupState`
 * with `SetThLinesManual` and usually `PlaceBalls` before calling the function under test.
 */
#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

#include "markup/handle_codes.h"
#include "markup/line_table.h"
#include "markup/nudge.h"
#include "markup/pan.h"

namespace orv::markup {
namespace {

// The first flag takes precedence: with both flags set the mode is still `FirstEnds`, and the
// second flag counts only when the first is clear.
TEST(NudgeMode, ZWinsThenX) {
    EXPECT_EQ(NudgeModeOf(false, false), NudgeMode::BothEnds);
    EXPECT_EQ(NudgeModeOf(true, false), NudgeMode::FirstEnds);
    EXPECT_EQ(NudgeModeOf(false, true), NudgeMode::SecondEnds);
    EXPECT_EQ(NudgeModeOf(true, true), NudgeMode::FirstEnds);
}

// Selected ends of the right outer line (vertical) and the top inner line (horizontal); one arrow press each.
TEST(Nudge, TableOfCases) {
    // Each row gives the key-selected and grabbed ends, one arrow press and its mode, and the two
    // lines expected after it. Rows whose arrow crosses a line's axis, or that have no selection,
    // expect both lines unchanged.
    struct Case {
        const char* name;
        std::vector<HandleCode> selected;
        std::vector<HandleCode> grabbed;
        Arrow arrow;
        NudgeMode mode;
        LineF rightOuter;  // expected afterwards; starts at {183, 1, 183, 95}
        LineF topInner;    // starts at {1, 8, 195, 8}
    } cases[] = {
        {"right, both ends", {TOR, BOR}, {}, Arrow::Right, NudgeMode::BothEnds, {184, 1, 184, 95}, {1, 8, 195, 8}},
        {"left, both ends", {TOR, BOR}, {}, Arrow::Left, NudgeMode::BothEnds, {182, 1, 182, 95}, {1, 8, 195, 8}},
        {"Z: first end only", {TOR, BOR}, {}, Arrow::Right, NudgeMode::FirstEnds, {184, 1, 183, 95}, {1, 8, 195, 8}},
        {"X: second end only", {TOR, BOR}, {}, Arrow::Right, NudgeMode::SecondEnds, {183, 1, 184, 95}, {1, 8, 195, 8}},
        {"up moves no vertical line",
         {TOR, BOR},
         {},
         Arrow::Up,
         NudgeMode::BothEnds,
         {183, 1, 183, 95},
         {1, 8, 195, 8}},
        {"up, horizontal line", {LIT, RIT}, {}, Arrow::Up, NudgeMode::BothEnds, {183, 1, 183, 95}, {1, 7, 195, 7}},
        {"down, second end", {LIT, RIT}, {}, Arrow::Down, NudgeMode::SecondEnds, {183, 1, 183, 95}, {1, 8, 195, 9}},
        {"no selection", {}, {}, Arrow::Right, NudgeMode::BothEnds, {183, 1, 183, 95}, {1, 8, 195, 8}},
        {"grabbed end stays", {TOR, BOR}, {TOR}, Arrow::Right, NudgeMode::BothEnds, {183, 1, 184, 95}, {1, 8, 195, 8}},
        {"Z with only the second end selected",
         {BOR},
         {},
         Arrow::Right,
         NudgeMode::FirstEnds,
         {183, 1, 183, 95},
         {1, 8, 195, 8}},
    };
    // A fresh state for every row, so no case sees the flags or moved lines of the one before.
    for (const auto& c : cases) {
        MarkupState s;
        // Default lines for a 200 x 100 picture, then the balls placed from them, so the check on
        // `BallPlaces` starts from lines and balls that agree.
        SetThLinesManual(s, 200, 100);
        PlaceBalls(s);
        for (HandleCode h : c.selected) s.KeySelectFlags[h] = true;
        for (HandleCode h : c.grabbed) s.DragSelectFlags[h] = true;
        // The returned list names each end that actually moved. In the "grabbed end stays" row,
        // TOR is also flagged in `DragSelectFlags`, so only BOR moves: X2 goes to 184 while X1
        // stays at 183.
        const auto moved = NudgeSelectedEnds(s, c.arrow, c.mode, QSize(200, 100));
        EXPECT_EQ(s.Lines[RO], c.rightOuter) << c.name;
        EXPECT_EQ(s.Lines[TI], c.topInner) << c.name;
        // Every moved end's ball must sit exactly where `BallPlacesFromLines` would put it for the
        // new line, so the balls follow the ends without drift.
        for (const auto& m : moved) {
            const BallPlace placed = BallPlacesFromLines(s)[m.code];
            EXPECT_EQ(s.BallPlaces[m.code], placed) << c.name << " " << InfoOf(m.code).code;
        }
        EXPECT_EQ(s.LineTable[RO].X2, 183) << c.name;  // the LineTable is not touched
    }
}

// The ends are clamped one by one to 0..199 on a 200-pixel-wide picture. A Left press leaves X1 at
// 0 but moves X2 from 199 to 198. Three Right presses take X1 from 0 to 3, while X2 reaches 199 on
// the first press and stays there.
TEST(Nudge, NoEndLeavesThePicture) {
    MarkupState s;
    SetThLinesManual(s, 200, 100);
    s.Lines[RO] = {0, 1, 199, 95};
    s.KeySelectFlags[TOR] = s.KeySelectFlags[BOR] = true;
    NudgeSelectedEnds(s, Arrow::Left, NudgeMode::BothEnds, QSize(200, 100));
    EXPECT_EQ(s.Lines[RO], (LineF{0, 1, 198, 95}));
    for (int i = 0; i < 3; ++i) NudgeSelectedEnds(s, Arrow::Right, NudgeMode::BothEnds, QSize(200, 100));
    EXPECT_EQ(s.Lines[RO], (LineF{3, 1, 199, 95}));
}

// Each limit is picture minus viewport on that axis, or 0 when the picture fits: 2000 − 1464 = 536
// and 1500 − 1010 = 490. Panning is on when either limit is positive (row two) and off when the
// picture is no larger than the viewport.
TEST(Pan, LimitsComeFromTheViewport) {
    struct Case {
        QSize picture, viewport;
        int limitX, limitY;
        bool pans;
    } cases[] = {
        {{2000, 1500}, {1464, 1010}, 536, 490, true},
        {{2000, 900}, {1464, 1010}, 536, 0, true},
        {{1464, 1010}, {1464, 1010}, 0, 0, false},
        {{300, 200}, {1464, 1010}, 0, 0, false},
    };
    for (const auto& c : cases) {
        // The press point is stored unchanged, whatever the limits are.
        const PanState pan = PanPress(c.picture, c.viewport, {10, 20});
        EXPECT_EQ(pan.PanLimitX, c.limitX);
        EXPECT_EQ(pan.PanLimitY, c.limitY);
        EXPECT_EQ(pan.panning, c.pans);
        EXPECT_EQ(pan.PanPressX, 10);
        EXPECT_EQ(pan.PanPressY, 20);
    }
}

// `PanMove` returns start + (pointer − press), with each axis clamped to −limit..0. Last row:
// start (−100, −400) plus the step (500 − 500, 200 − 500) gives (−100, −700), and y is then
// clamped to −490.
TEST(Pan, MovesBringTheGrabbedPointBackAndStopAtTheLimits) {
    const QSize picture(2000, 1500), viewport(1464, 1010);
    struct Case {
        QPoint start, pointer, expected;
    } cases[] = {
        {{0, 0}, {200, 500}, {-300, 0}},    // grabbed at (500, 500)
        {{0, 0}, {-2500, 500}, {-536, 0}},  // 3000 px: stops at the limit
        {{0, 0}, {800, 500}, {0, 0}},       // never past 0
        {{-100, -100}, {450, 300}, {-150, -300}},
        {{-100, -400}, {500, 200}, {-100, -490}},
    };
    for (const auto& c : cases) {
        const PanState pan = PanPress(picture, viewport, {500, 500});
        EXPECT_EQ(PanMove(pan, c.start, picture, viewport, c.pointer), c.expected);
    }
    // Only the axis that overflows moves.
    const PanState wide = PanPress({2000, 900}, viewport, {500, 500});
    // The limit on y is 0 here, so the step of −400 on y is clamped away and only x moves, by
    // −100.
    EXPECT_EQ(PanMove(wide, {0, 0}, {2000, 900}, viewport, {400, 100}), QPoint(-100, 0));
    // No pan under way: nothing moves.
    const PanState fits = PanPress({300, 200}, viewport, {50, 50});
    EXPECT_EQ(PanMove(fits, {0, 0}, {300, 200}, viewport, {0, 0}), QPoint(0, 0));
}

// `FollowPan` adds the source step times the zoom to the markup picture's current place, then
// clamps to the markup's own limits. Third call: (−500, 0) + 3 × (−40, 30) = (−620, 90), which
// clamps to (−536, 0).
TEST(Pan, TheMarkupPictureFollowsTheSourceScaledByTheZoom) {
    const PanState markup = PanPress({2000, 1500}, {1464, 1010}, {1, 1});
    EXPECT_EQ(FollowPan({0, 0}, {-40, -10}, 1, markup), QPoint(-40, -10));
    EXPECT_EQ(FollowPan({0, 0}, {-40, -10}, 2, markup), QPoint(-80, -20));
    EXPECT_EQ(FollowPan({-500, 0}, {-40, 30}, 3, markup), QPoint(-536, 0));
    const PanState fits = PanPress({300, 200}, {1464, 1010}, {1, 1});
    EXPECT_EQ(FollowPan({0, 0}, {-40, -10}, 1, fits), QPoint(0, 0));
}

// `RecalculationKey` keeps its Ctrl flag across calls. It reports true only for R or F3 coming
// straight after Control, and any other key, including the R just accepted, clears the flag. Hence
// Ctrl, R, R counts once, and Shift between Ctrl and R counts nothing.
TEST(RecalculationKeys, CtrlJustBeforeROrF3) {
    struct Case {
        std::vector<int> keys;
        int calls;
    } cases[] = {
        {{Qt::Key_Control, Qt::Key_R}, 1},
        {{Qt::Key_Control, Qt::Key_F3}, 1},
        {{Qt::Key_Control, Qt::Key_R, Qt::Key_R}, 1},
        {{Qt::Key_R}, 0},
        {{Qt::Key_F3}, 0},
        {{Qt::Key_Control, Qt::Key_Shift, Qt::Key_R}, 0},
        {{Qt::Key_Control, Qt::Key_Control, Qt::Key_F3, Qt::Key_Control, Qt::Key_R}, 2},
    };
    for (const auto& c : cases) {
        bool ctrl = false;
        int calls = 0;
        // `ctrl` is shared by the whole key sequence of a row and starts false for each row.
        for (int key : c.keys) calls += RecalculationKey(ctrl, key) ? 1 : 0;
        EXPECT_EQ(calls, c.calls);
    }
}

}  // namespace
}  // namespace orv::markup
