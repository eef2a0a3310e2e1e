/*
 * Checks the ball click rules on `MarkupState` alone. A Shift+right click selects ends for the
 * arrow keys in `KeySelectFlags`, a plain right click grabs one end for the handle in
 * `DragSelectFlags`, other clicks leave the selection as it is, and a right release on the picture
 * can drop everything. The last tests drive the grab handle with `SetDragOrigin` followed by
 * `DragHandle` and check that the line end and its ball move by the same whole pixels.
 */
#include "markup/selection.h"

#include <gtest/gtest.h>

#include "markup/grab_handle.h"
#include "markup/handle_codes.h"
#include "markup/line_table.h"

namespace orv::markup {
namespace {

using P = BallPicture;

// Press and release with the same button and modifier value. Tests that need the modifier to
// differ between press and release call `BallPress` and `BallRelease` themselves.
void Click(MarkupState& s, HandleCode code, int button, int shift) {
    BallPress(s, code, button, shift);
    BallRelease(s, code, button, shift);
}

// Lists the selected codes in ascending code order, so expectations do not depend on the order of
// the clicks.
std::vector<HandleCode> KeySelected(const MarkupState& s) {
    std::vector<HandleCode> out;
    for (int i = 0; i < kHandleCount; ++i) {
        if (s.KeySelectFlags[i]) out.push_back(static_cast<HandleCode>(i));
    }
    return out;
}

// Either click order ends with both codes selected. The expected look is given per row: for
// TOR/BOR it goes with the end, while for LOT/ROT the end clicked first takes B in both orders.
TEST(BallRules, ShiftRightClicksOnBothEndsSelectTheLineInEitherOrder) {
    struct Case {
        HandleCode first, second;
        P firstLook, secondLook;
    } cases[] = {
        {TOR, BOR, P::T, P::B}, {BOR, TOR, P::B, P::T}, {LOT, ROT, P::B, P::T},
        {ROT, LOT, P::B, P::T}, {TIL, BIL, P::T, P::B}, {LIB, RIB, P::B, P::T},
    };
    for (const auto& c : cases) {
        MarkupState s;
        Click(s, c.first, kRight, 1);
        Click(s, c.second, kRight, 1);
        EXPECT_EQ(KeySelected(s),
                  (c.first < c.second ? std::vector{c.first, c.second} : std::vector{c.second, c.first}))
            << InfoOf(c.first).code << " then " << InfoOf(c.second).code;
        EXPECT_EQ(s.BallPictures[c.first], c.firstLook) << InfoOf(c.first).code;
        EXPECT_EQ(s.BallPictures[c.second], c.secondLook) << InfoOf(c.second).code;
    }
}

// Selecting an end of a different line clears the earlier line's ends and gives their balls back
// the TY and BY looks.
TEST(BallRules, SelectingAnEndDropsSelectionsOnOtherLines) {
    MarkupState s;
    Click(s, TOR, kRight, 1);
    Click(s, BOR, kRight, 1);
    Click(s, LIT, kRight, 1);
    EXPECT_EQ(KeySelected(s), std::vector{LIT});
    EXPECT_EQ(s.BallPictures[TOR], P::TY);
    EXPECT_EQ(s.BallPictures[BOR], P::BY);
}

// With both ends selected, clicking the second end again keeps both, while clicking the first end
// leaves it alone. Clicking it again keeps it selected rather than dropping it.
TEST(BallRules, WithBothEndsSelectedTheFirstEndWins) {
    MarkupState s;
    Click(s, TOR, kRight, 1);
    Click(s, BOR, kRight, 1);
    Click(s, BOR, kRight, 1);
    EXPECT_EQ(KeySelected(s), (std::vector{TOR, BOR}));
    Click(s, TOR, kRight, 1);
    EXPECT_EQ(KeySelected(s), std::vector{TOR});
    Click(s, TOR, kRight, 1);
    EXPECT_EQ(KeySelected(s), std::vector{TOR});
}

// A right click with modifier 0 clears every key selection, flags that end as grabbed with the TU
// or BU look and records its name in `whichBall`. LOT sets `DragAxis` to "V" and BOL sets it to
// "H".
TEST(BallRules, PlainRightClickGrabsAndEndsEverySelection) {
    MarkupState s;
    Click(s, TOR, kRight, 1);
    Click(s, BOR, kRight, 1);
    Click(s, LOT, kRight, 0);
    EXPECT_TRUE(KeySelected(s).empty());
    EXPECT_EQ(s.BallPictures[LOT], P::TU);
    EXPECT_EQ(s.BallPictures[TOR], P::TY);
    EXPECT_TRUE(s.DragSelectFlags[LOT]);
    EXPECT_EQ(s.DragAxis, QStringLiteral("V"));
    EXPECT_EQ(s.whichBall, QStringLiteral("LOT"));
    Click(s, ROB, kRight, 0);
    EXPECT_EQ(s.BallPictures[ROB], P::TU);  // horizontal second ends take TU
    Click(s, BOL, kRight, 0);
    EXPECT_EQ(s.BallPictures[BOL], P::BU);
    EXPECT_EQ(s.DragAxis, QStringLiteral("H"));
}

// The selection survives a left, middle or Ctrl+right click, and so does its look.
TEST(BallRules, OtherClicksKeepTheSelectionAndItsLook) {
    // Left and middle clicks, right clicks with modifier values 2, 4 and 3, and a left click with
    // 1 all count as "other" clicks.
    struct Case {
        int button, shift;
    } cases[] = {{kLeft, 0}, {kMiddle, 0}, {kRight, 2}, {kRight, 4}, {kRight, 3}, {kLeft, 1}};
    for (const auto& c : cases) {
        MarkupState s;
        Click(s, TOR, kRight, 1);
        Click(s, BOR, kRight, 1);
        Click(s, LIT, kRight, 0);  // a grabbed end of the other orientation
        Click(s, TOR, kRight, 1);
        Click(s, BOR, kRight, 1);
        ASSERT_EQ(KeySelected(s), (std::vector{TOR, BOR}));
        // None of these presses attaches the handle, yet the clicked ball still takes the BY look.
        // `whichBall` stays on BOR, the last end selected.
        const auto press = BallPress(s, ROT, c.button, c.shift);
        EXPECT_FALSE(press.attachHandle);
        BallRelease(s, ROT, c.button, c.shift);
        EXPECT_EQ(KeySelected(s), (std::vector{TOR, BOR})) << c.button << "/" << c.shift;
        EXPECT_EQ(s.BallPictures[TOR], P::T) << c.button << "/" << c.shift;
        EXPECT_EQ(s.BallPictures[BOR], P::B) << c.button << "/" << c.shift;
        EXPECT_EQ(s.BallPictures[ROT], P::BY);
        EXPECT_EQ(s.whichBall, QStringLiteral("BOR"));
    }
}

// The Shift+right press alone attaches the handle and flags the end as grabbed. The release's own
// modifier decides: 0 turns it into a grab with the TU look, while 1 hides the handle, clears the
// grab flag and selects the end.
TEST(BallRules, ShiftRightPressAttachesTheHandleAndTheReleaseDecides) {
    MarkupState s;
    EXPECT_TRUE(BallPress(s, TIR, kRight, 1).attachHandle);
    EXPECT_TRUE(s.DragSelectFlags[TIR]);
    BallRelease(s, TIR, kRight, 0);  // Shift let go before the release: a grab
    EXPECT_EQ(s.BallPictures[TIR], P::TU);
    EXPECT_TRUE(KeySelected(s).empty());
    BallPress(s, TIR, kRight, 1);
    EXPECT_TRUE(BallRelease(s, TIR, kRight, 1).hideHandle);
    EXPECT_FALSE(s.DragSelectFlags[TIR]);
    EXPECT_EQ(KeySelected(s), std::vector{TIR});
}

// With nothing pressed or flagged, `raiseBalls` is false. A Shift release keeps the selection and
// flags `whichBall` as grabbed again. A plain release hides the handle, clears every flag and
// gives the normal looks back.
TEST(PictureRelease, RightWithoutShiftDropsEverySelection) {
    MarkupState s;
    EXPECT_FALSE(PictureRelease(s, kRight, 0).raiseBalls);  // nothing pressed yet, nothing set: stop
    Click(s, TOR, kRight, 1);
    Click(s, BOR, kRight, 1);
    const auto shifted = PictureRelease(s, kRight, 1);
    EXPECT_FALSE(shifted.hideHandle);
    EXPECT_TRUE(shifted.raiseBalls);
    EXPECT_EQ(KeySelected(s), (std::vector{TOR, BOR}));
    EXPECT_TRUE(s.DragSelectFlags[BOR]);  // whichBall is marked grabbed again
    const auto plain = PictureRelease(s, kRight, 0);
    EXPECT_TRUE(plain.hideHandle);
    EXPECT_TRUE(KeySelected(s).empty());
    EXPECT_FALSE(AnySelectionFlag(s));
    EXPECT_EQ(s.BallPictures[TOR], P::TY);
    EXPECT_EQ(s.BallPictures[BOR], P::BY);
}

// A lowercase "tor" in `whichBall` matches no handle code, so none of these calls touches the
// flags or the axis. `moveTheLine` reports no move even with a pending delta.
TEST(ControlChange, NothingWithoutAHandleCode) {
    MarkupState s;
    s.whichBall = QStringLiteral("tor");
    s.DragSelectFlags[TOR] = true;
    ControlChange(s);
    TurnEmOff(s);
    TurnSomeOff(s);
    EXPECT_TRUE(s.DragSelectFlags[TOR]);
    EXPECT_TRUE(s.DragAxis.isEmpty());
    s.DragDeltaX = 5;
    EXPECT_FALSE(moveTheLine(s, QSize(200, 100)));
}

// Only the ball looks are reset: both selection flags survive and TOR is back to TY.
TEST(ResetBallImages, KeepsEveryFlag) {
    MarkupState s;
    Click(s, TOR, kRight, 1);
    Click(s, BOR, kRight, 1);
    ResetBallImages(s);
    EXPECT_EQ(KeySelected(s), (std::vector{TOR, BOR}));
    EXPECT_EQ(s.BallPictures[TOR], P::TY);
}

// The handle is pressed at (3, 3) and moved to (10.4, 6). The x step of 7.4 is cut to 7 whole
// pixels, and the y step is ignored because TOL moves along x only. LO's X1 goes from 10 to 17 and
// the ball's left edge from 5 to 12.
TEST(GrabHandle, DragMovesTheEndAndItsBallByTheSameWholePixels) {
    MarkupState s;
    SetThLinesManual(s, 200, 100);
    PlaceBalls(s);
    Click(s, TOL, kRight, 0);
    SetDragOrigin(s, 3, 3);
    const auto move = DragHandle(s, true, 10.4f, 6, QSize(200, 100));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->applied, 7);
    EXPECT_EQ(s.DragDeltaX, 7);
    EXPECT_EQ(s.DragDeltaY, 0);
    EXPECT_EQ(s.Lines[LO], (LineF{17, 1, 10, 95}));
    EXPECT_EQ(s.BallPlaces[TOL], (BallPlace{12, 0}));
}

// When the first argument is false no move happens. Moving from (3, 3) to (3, 5) moves ROT's end
// by 2, so `Y2` goes from 5 to 7. The point (3.5, 5.5) is less than a pixel from (3, 5) and does
// nothing. After a new origin, the same point moves the end 2 more, to 9, and the ball's top to 4.
TEST(GrabHandle, OnlyTheLeftButtonAloneAndWholePixelMovesCount) {
    MarkupState s;
    SetThLinesManual(s, 200, 100);
    PlaceBalls(s);
    Click(s, ROT, kRight, 0);
    SetDragOrigin(s, 3, 3);
    EXPECT_FALSE(DragHandle(s, false, 3, 9, QSize(200, 100)));
    ASSERT_TRUE(DragHandle(s, true, 3, 5, QSize(200, 100)));
    EXPECT_EQ(s.Lines[TO].Y2, 7);
    EXPECT_FALSE(DragHandle(s, true, 3.5f, 5.5f, QSize(200, 100)));  // less than a pixel from the last point
    EXPECT_EQ(s.Lines[TO].Y2, 7);
    // A new press starts afresh: the same handle-relative point counts again.
    SetDragOrigin(s, 3, 3);
    ASSERT_TRUE(DragHandle(s, true, 3, 5, QSize(200, 100)));
    EXPECT_EQ(s.Lines[TO].Y2, 9);
    EXPECT_EQ(s.BallPlaces[ROT].Top, 4);
}

// A step of −33 is clamped so that X1 stops at 0, a move of 10. The ball moves by the same 10,
// from 5 to −5, so it may sit partly outside the picture.
TEST(GrabHandle, TheEndStopsAtThePictureEdge) {
    MarkupState s;
    SetThLinesManual(s, 200, 100);
    PlaceBalls(s);
    Click(s, TOL, kRight, 0);
    SetDragOrigin(s, 3, 3);
    DragHandle(s, true, -30, 3, QSize(200, 100));
    EXPECT_EQ(s.Lines[LO].X1, 0);
    EXPECT_EQ(s.BallPlaces[TOL].Left, -5);
}

}  // namespace
}  // namespace orv::markup
