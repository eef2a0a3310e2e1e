#pragma once

#include <QString>
#include <array>
#include <vector>

#include "finder/finder_context.h"
#include "finder/side_canvas.h"

namespace orv::finder {

// The final design-edge point file of a side: Lines30.dat (L), Lines29.dat (B), Lines31.dat (R), Lines32.dat (T);
// empty for any other letter.
QString DesignLineFile(const QString& side);

// Fits the side's final design-edge points (row f2, column f1 + f3 - 1) into the side's FittedSideLines entry and
// returns "x1,y1,x2,y2": fitted column and row of the first and of the last point. Fewer than three points (the
// first takes no part in the fit) or a malformed record fail with "Err. #216 LXI" and give an empty text; so does a
// side other than "L", "B", "R", "T", without failing.
QString FitDesignLine(FinderContext& ctx, const QString& side);

// One straight piece of a drawn line, between fractional end points.
struct LinePiece {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
};

// The pieces of a design line with fitted ends (X1, Y1), (X2, Y2) on a picture H rows high. With a tilt: the fitted
// piece from the end with the smaller column (the start) along the tilt, and the extensions to rows -1 and H + 1,
// `sense` set from the fitted ends. Without (both ends in one column or one row): one piece from (X1, 1) to
// (X2, H - 1), `sense` untouched. Nothing when the tilt computation fails (ErrorFlag and its code set).
std::vector<LinePiece> DesignLinePieces(RunStatus& status, int X1, int Y1, int X2, int Y2, double H, QString& sense,
                                        std::array<double, 5>* scratch = nullptr);

// The side's inner line in pure magenta on `picTemp` (the side on the left), from beyond its top edge to beyond its
// bottom edge: the fitted piece and its two extensions, with cos A as the change of column per row. FinderLineSense
// is taken from the fitted ends ("CCW" when the end with the smaller column is the upper one), so that the
// extensions always continue the fitted piece. "Err: #215 NGO" for a failure of its own.
void DrawDesignLine(FinderContext& ctx, SideCanvas picTemp, const QString& side);

}  // namespace orv::finder
