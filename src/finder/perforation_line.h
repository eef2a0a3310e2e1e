#pragma once

#include <QString>

#include "finder/finder_context.h"
#include "finder/side_canvas.h"

// The perforation stage of the finder, one side at a time on the side picture turned so that the side lies on the
// left: binarise, stamp edge rows and first row points with a first fitted green line, edge points with a second
// fitted line (straight or perforated side), the pixels just left of the green lines, the perforation hole bottoms
// and the final green line. Scans read PixelBuffer indices (from 1); the lines are drawn with the same numbers as
// picture pixels (from 0).
namespace orv::finder {

// A stamp pixel: red, green or blue 50 or more (the binarised stamp is white, the green lines count too). Writes
// FinderPixel. A position outside the buffer is a StepFailure.
bool IsStampPixel(FinderContext& ctx, int x, int y);

// True when the 3 x n pixels of three rays starting next to (x, y) are all stamp pixels: downwards (x, y + t),
// (x + t, y + t), (x - t, y + t); upwards likewise; across (x + t, y), (x + t, y - t), (x + t, y + t); t = 1..n.
// True for n < 1. Down and Up have no trap; Across first raises a negative x to 1 (in the caller's variable) and
// traps a failure with "Err: #204 NAS", answering true.
bool IsStampRunDown(FinderContext& ctx, int x, int y, int n);
bool IsStampRunUp(FinderContext& ctx, int x, int y, int n);
bool IsStampRunAcross(FinderContext& ctx, int& x, int y, int n);
// IsStampRunAcross for the hole-bottom search: the finder's own pure-green lines, which cross the holes, are not
// paper.
bool IsPaperRunAcross(FinderContext& ctx, int& x, int y, int n);

// The mean row of the stamp's top (bottom) edge over the middle half of the columns: FinderTopRow
// (FinderBottomRow); writes Lines72.dat (Lines07.dat). No column with an edge row: "Err: #202 GTB"
// ("Err #203 GBB").
void GetTopBorder(FinderContext& ctx, const WorkPicture& picture);
void GetBottomBorder(FinderContext& ctx, const WorkPicture& picture);

// The two-colour side picture: the background grown from the top-left pixel within the wand tolerance black, the
// rest white. "Err: #200 PSR".
void BinariseByMagicWand(FinderContext& ctx, WorkPicture& picture);

// Edge rows, the first stamp pixel of each row between them, the first fitted green line and the straight-edge
// decision (PerfStraightEdge). "Err: #201 ITI" when there is no row point at all.
void ScanStampEdge(FinderContext& ctx, WorkPicture& picture);

// The straight-edge decision over the row points: a pair of consecutive points is a step when the next column equals
// the current one, or lies one column further in the direction of the lean (one less for "CW", one more otherwise);
// any other pair is a jump. Straight when jumps <= 0.2 x pairs (fewer than two points: straight).
bool IsStraightEdge(const std::vector<FinderPoint>& rowPoints, const QString& sense);

// Fits FinderEdgePoints (column as a function of row) through the side-line fit; returns "x1,y1,x2,y2" (fitted
// column, row of the first and the last point). Fewer than three points (the first takes no part in the fit) fail
// with "Err: #205 LXA" and give an empty text.
QString FitEdgeLine(FinderContext& ctx);

// The side's edge points: the row points of a straight side, or on a perforated side the first stamp pixel per row
// within 15 columns of their mean (times the picture's size factor), and the second fitted green line.
// "Err: #207 DLP".
void CollectEdgePoints(FinderContext& ctx, WorkPicture& picture, const QString& side);

// GreenLinePoints: per row the pixel just left of the first pure-green pixel within two thirds of the width.
// "Err: #207 BGL".
void ListGreenLinePixels(FinderContext& ctx, WorkPicture& picture);

// The side's point file: the hole bottoms along the green line of a perforated side, or the green line's own
// pixels on a straight side. A hole bottom is the last pixel before the paper (IsPaperRunAcross), searched from 3
// columns left to 20 right of the middle entry of the hole's run (both times the picture's size factor).
// "Err: #208 WPL".
void FindHoleBottoms(FinderContext& ctx, WorkPicture& picture, const QString& side);

// Fits the points of PerfSide's file that lie within 5 columns (times `sizeFactor`, that of the side picture) of
// their mean. Fewer than three fail with "Err: #210 LXP" and give an empty text.
QString FitHoleBottomLine(FinderContext& ctx, int sizeFactor = 1);

// The side's final perforation line in green on both pictures, extended past the top and the bottom edge.
// "Err: #209 DTL".
void DrawPerfLine(FinderContext& ctx, WorkPicture& perf, SideCanvas display);

// The point file of a side's edge points and hole bottoms: Lines49.dat (L), Lines10.dat (B), Lines62.dat (R),
// Lines76.dat (T).
QString HoleBottomFile(const QString& side);

// A fit's text as four whole line ends: nearest of each field, or all 0 when the first field's value is 0.
struct FitEnds {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};
FitEnds FitEndsOf(const QString& text);

// Draws a line between fractional end points in an exact colour (ends rounded to whole pixels).
void DrawSegment(const SideCanvas& canvas, double x1, double y1, double x2, double y2, PackedColour colour);

}  // namespace orv::finder
