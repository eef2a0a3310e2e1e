// Where the picture's own edges lie in the measured picture, and which outer lines lie on them.
#include "outer_edges/picture_edge.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "outer_edges/outer_line_state.h"

namespace orv::outer_edges {
namespace {

// A 500 x 600 picture on the 5 and 15 pixel borders, not turned: its edges lie at x = 20 and 520, y = 20 and 620.
PictureOutline Upright() {
    return OutlineAfterDeskew(QSize(500, 600), 5, KeptTurn{QSize(510, 610), 0, QRect(0, 0, 510, 610)}, 15);
}

// Outer lines well inside the picture: left column 100, right 400, top row 100, bottom 500.
std::array<LineEnds, 4> Inside() {
    return {LineEnds{100, 1, 100, 639}, LineEnds{400, 1, 400, 639}, LineEnds{1, 100, 539, 100},
            LineEnds{0, 500, 540, 500}};
}

std::string Marked(const std::array<bool, 4>& sides) {
    std::string out;
    for (size_t i = 0; i < sides.size(); ++i)
        if (sides[i]) out += "LRTB"[i];
    return out;
}

TEST(PictureOutline, TheLoadedPictureBetweenTheBordersAndThroughTheTurn) {
    const PictureOutline upright = Upright();
    ASSERT_TRUE(upright.known);
    EXPECT_EQ(upright.corners[0], QPointF(20, 20));
    EXPECT_EQ(upright.corners[2], QPointF(520, 620));
    // The trim's kept part moves the picture by its place on the canvas.
    const PictureOutline trimmed =
        OutlineAfterDeskew(QSize(500, 600), 5, KeptTurn{QSize(510, 610), 0, QRect(7, 3, 490, 600)}, 15);
    EXPECT_EQ(trimmed.corners[0], QPointF(13, 17));
    // A quarter turn clockwise: the loaded picture's top-left corner goes to the top right of the canvas.
    const PictureOutline quarter =
        OutlineAfterDeskew(QSize(500, 600), 5, KeptTurn{QSize(510, 610), 9000, QRect(0, 0, 610, 510)}, 15);
    EXPECT_EQ(quarter.corners[0], QPointF(15 + 605, 15 + 5));
    EXPECT_EQ(quarter.corners[3], QPointF(15 + 5, 15 + 5));
    // Turned by 1.5 degrees clockwise: the top edge falls to the right by tan(1.5 degrees), the sides keep their
    // length.
    const PictureOutline turned =
        OutlineAfterDeskew(QSize(500, 600), 5, KeptTurn{QSize(510, 610), 150, QRect(0, 0, 10, 10)}, 15);
    const QPointF top = turned.corners[1] - turned.corners[0];
    EXPECT_NEAR(top.y() / top.x(), 0.026186, 1e-6);
    EXPECT_NEAR(QLineF(turned.corners[0], turned.corners[3]).length(), 600, 1e-9);
    // A turn made from another picture (or none at all) tells nothing about this one.
    EXPECT_FALSE(OutlineAfterDeskew(QSize(500, 600), 5, KeptTurn{QSize(500, 600), 0, QRect(0, 0, 500, 600)}, 15).known);
    EXPECT_FALSE(OutlineAfterDeskew(QSize(500, 600), 5, KeptTurn{}, 15).known);
}

TEST(OuterLinesOnPictureEdge, TheBandAcrossEachEdge) {
    struct Case {
        const char* name;
        int side;
        LineEnds line;
        const char* marked;
    };
    // The left and top edges lie on pixel boundary 20, the right and bottom ones on 520 and 620: the picture's
    // outermost pixels are columns 20 and 519, rows 20 and 619.
    const Case cases[] = {
        {"left, two pixels outside", kLeft, {18, 1, 18, 639}, ""},
        {"left, on the mixed pixel outside", kLeft, {19, 1, 19, 639}, "L"},
        {"left, outermost pixel", kLeft, {20, 1, 20, 639}, "L"},
        {"left, second pixel", kLeft, {21, 1, 21, 639}, "L"},
        {"left, third pixel: a hole bottom inside the cut teeth", kLeft, {22, 1, 22, 639}, ""},
        {"right, outermost pixel", kRight, {519, 1, 519, 639}, "R"},
        {"right, second pixel", kRight, {518, 1, 518, 639}, "R"},
        {"right, third pixel", kRight, {517, 1, 517, 639}, ""},
        {"right, on the mixed pixel outside", kRight, {520, 1, 520, 639}, "R"},
        {"right, two pixels outside", kRight, {521, 1, 521, 639}, ""},
        {"top, outermost pixel", kTop, {1, 20, 539, 20}, "T"},
        {"top, third pixel", kTop, {1, 22, 539, 22}, ""},
        {"bottom, outermost pixel", kBottom, {0, 619, 540, 619}, "B"},
        {"bottom, on the mixed pixel outside", kBottom, {0, 620, 540, 620}, "B"},
        {"bottom, third pixel", kBottom, {0, 617, 540, 617}, ""},
        // Along the side between the top and bottom lines (rows 100 to 500): from the outermost pixel leaning in by
        // 1 in 10, it lies in the band over 15 of 400 rows; by 1 in 20 over 30 of them, more than a twentieth.
        {"left, crossing the band", kLeft, {20, 100, 60, 500}, ""},
        {"left, leaving the band slowly", kLeft, {20, 100, 40, 500}, "L"},
    };
    for (const Case& c : cases) {
        std::array<LineEnds, 4> lines = Inside();
        lines[size_t(c.side)] = c.line;
        EXPECT_EQ(Marked(OuterLinesOnPictureEdge(lines, Upright())), c.marked) << c.name;
    }
}

TEST(OuterLinesOnPictureEdge, OnlyBetweenTheOuterLinesThatCrossIt) {
    // A left line that leaves the edge by 1 in 60 going down lies in the band down to row 91.
    std::array<LineEnds, 4> lines = Inside();
    lines[kLeft] = LineEnds{20, 1, 25, 301};
    EXPECT_EQ(Marked(OuterLinesOnPictureEdge(lines, Upright())), "") << "top line at row 100";
    lines[kTop] = LineEnds{1, 40, 539, 40};
    EXPECT_EQ(Marked(OuterLinesOnPictureEdge(lines, Upright())), "L") << "top line at row 40";
}

TEST(OuterLinesOnPictureEdge, ZoomedLinesAndAnUnknownOutline) {
    std::array<LineEnds, 4> lines = Inside();
    lines[kRight] = LineEnds{519, 1, 519, 639};
    EXPECT_EQ(Marked(OuterLinesOnPictureEdge(lines, Upright())), "R");
    // At 200 % every line is twice as far from the picture's corner; pixel 1038 is the outermost pixel's left half.
    std::array<LineEnds, 4> zoomed;
    for (size_t i = 0; i < 4; ++i) {
        const LineEnds& l = lines[i];
        zoomed[i] = LineEnds{int16_t(2 * l.X1), int16_t(2 * l.Y1), int16_t(2 * l.X2), int16_t(2 * l.Y2)};
    }
    EXPECT_EQ(Marked(OuterLinesOnPictureEdge(zoomed, Upright(), 2)), "R");
    zoomed[kRight] = LineEnds{1030, 2, 1030, 1278};
    EXPECT_EQ(Marked(OuterLinesOnPictureEdge(zoomed, Upright(), 2)), "");
    // Lines placed by hand on a cover: where the picture's edge lies is not known, and nothing is marked.
    EXPECT_EQ(Marked(OuterLinesOnPictureEdge(lines, PictureOutline{})), "");
}

}  // namespace
}  // namespace orv::outer_edges
