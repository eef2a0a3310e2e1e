#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "finder/finder_context.h"

// Design stage A of the finder, one side at a time on the picture with the four green outer lines, turned so that
// the side lies on the left: the margin colour just inside the green line, the inward run of each row to the first
// pixel clearly darker than the margin, the width most rows agree on, and the design-edge points of that width.
namespace orv::finder {

// The files of one side's analysis, in the point-file folder.
struct DesignSideFiles {
    QString greenPoints;   // x, y of each green point
    QString marginPoints;  // x, y of each accepted margin point
    QString scanTrace;     // x, Row, n, side per scanned row
    QString runs;          // StartX - 1, Row - 1, Width
    QString buckets;       // X - 1, Y - 1, Width, Count
    QString winningCount;  // " n "
    QString firstPass;     // StartX - 2, Row - 1, Width
    QString finalPoints;   // StartX - 2, Row - 1, Width
};
// The names for "L", "B", "R" or "T"; any other side fails.
DesignSideFiles DesignSideFilesOf(const QString& side);

// Steps 6 to 9 of the analysis over the side's inward runs: the buckets of equal width in order of first
// appearance; the winning count (the largest count of a bucket at least 3 wide, the earliest on a tie, 0 without
// such a bucket) and the winning width (the width of the first bucket with that count, which may be narrower); the
// first pass (the runs within 2 of the winning width); the final width (their mean, halves to even; none when the
// first pass is empty) and the final runs (every run of exactly that width).
struct EdgeWidthChoice {
    std::vector<WidthBucket> buckets;
    int winningCount = 0;
    int winningWidth = 0;
    std::vector<InwardRun> firstPass;
    std::optional<int> finalWidth;
    std::vector<InwardRun> finalRuns;
};
EdgeWidthChoice ChooseEdgeWidth(const std::vector<InwardRun>& runs);

// True when a channel is more than 50 below FinderMarginColor's. Traps its (arithmetic) failure with
// "Err: #213 IPT" and answers false then.
bool IsDarkerThanMargin(FinderContext& ctx, float red, float green, float blue);

// The analysis of the side named by DesignSide on `picture`, whose pixels are in the PixelBuffer: writes the side's
// eight files, fills GreenLinePoints, FinderMarginColor, MarginPoints, InwardRuns and WidthBuckets, marks the final
// edge pixels pure red and stores the buffer into the picture. A failure sets ErrorFlag alone and stores nothing.
//
// The scan trace records, per scanned row, the first pixel whose three channels all lie within 20 of the margin
// colour (x, Row, 0 and the side), or 0,0,0 and an empty side when none does; such a pixel cannot be darker than
// the margin, so it skips the darker test without changing any result.
void AnalyseDesignSide(FinderContext& ctx, WorkPicture& picture);

}  // namespace orv::finder
