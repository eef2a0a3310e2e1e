#pragma once

#include <cstdint>

namespace orv {
struct Session;
}

// The design-edge steps for heavily cancelled stamps, run by the measuring pipeline in place of GetDesignMint while
// "Heavy Cancle" is ticked: two scans from opposite ends of every side that step over cancellation ink, and their
// merge into HeavyCancelEdgeTable, from which CreateInnerAll takes the design edges.
//
// A side scan walks its scan lines (rows for L and R, columns for T and B, 15 pixels apart) inward from just inside
// every outer-line point of the side in turn. Samples inside the margin window move on (past the side's fifth or
// half they give the line up); the side's first other sample may be stepped over when the margin colour comes back
// within 12 pixels; after that a sample near black (every channel within BackgroundTolerance) is passed over and
// the first one that is not is the side's design edge. A side on which nothing is found records no value.
namespace orv::design_edges {

// From the first scan line of every side (rows from the top, columns from the left): HeavyCancelTable rebuilt with
// the four sides' Above values. Traps its own failures (ErrorFlag). "Debug": "outputfiles/tod.txt".
void GetDesignEdgeAbove(Session& session);

// From the last scan line of every side (rows from the bottom, columns from the right): the Below values of the rows
// GetDesignEdgeAbove made. Traps its own failures. "Debug": "outputfiles/bod.txt".
void GetDesignEdgeBelow(Session& session);

// HeavyCancelEdgeTable from HeavyCancelTable: the common value when the scans agree, ChooseEdge when they differ,
// the one found value when only one scan found the edge, no value when neither did. Traps its own failures.
// "Debug": "outputfiles/TorB.txt".
void MergeAboveBelow(Session& session);

// The skip family, called at a side's first non-margin sample at the scan position (x, y): looks 1 to 12 pixels
// further inward (right, left, down, up) for a sample in the window LastBorderColor - HScroll1 / 2 .. LastBorderColor
// + HScroll1 (both strict). True, with HeavyCancelFound at the coordinate reached, on the first match; false at once
// while "Heavy Cancle" is unticked or HeavyCancelSeen is set. Vertical runs (up above the picture's middle row, down
// from it) for Right and Left, horizontal runs (leftwards left of the middle column, rightwards from it) for Down and
// Up. No trap of their own.
bool HeavyCancelSkipRight(Session& session, int16_t x, int16_t y);
bool HeavyCancelSkipLeft(Session& session, int16_t x, int16_t y);
bool HeavyCancelSkipDown(Session& session, int16_t x, int16_t y);
bool HeavyCancelSkipUp(Session& session, int16_t x, int16_t y);

// One design-edge coordinate of the side in EdgeChoiceSide from its two differing scan results a and b. With
// d = |a - b| (16-bit): the mean (|a + b| / 2, halves to even) up to d 5; from d 6 the left side takes the smaller
// (Magic Cancel: the larger), the right side the smaller up to d 11 and the larger from 12 (Magic Cancel: the larger,
// then the smaller from 12), the top and bottom sides the mean up to d 12 and the smaller from 13, in both modes.
// No trap of its own: a 16-bit overflow is a StepFailure.
int16_t ChooseEdge(Session& session, int16_t a, int16_t b);

}  // namespace orv::design_edges
