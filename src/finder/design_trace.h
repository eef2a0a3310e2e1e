#pragma once

#include <QString>

#include "finder/finder_context.h"

namespace orv::finder {

// Design stage B for one side ("L", "B", "R" or "T"; any other letter does nothing): from design stage A's files of
// the side, the winning width, a reference point 7 rows below its first edge record and the reference colour there;
// then each row down to the last edge record of that width is searched, left to right within 11 columns of the
// reference point, for a pixel of the reference colour (each channel within 40) at most two columns from the row's
// expected edge column. The PixelBuffer holds the turned side picture and is only read. It keeps no result: its
// contribution is its failure, "Err: #214 WTL", when a file is missing or malformed, no edge record has the winning
// width, or the reference block or a row's search window leaves the picture.
//
// A traced row whose y has no margin point (stage A left it out) has no expected edge column, so none of its pixels
// is its trace point and the row is searched to the window's end.
void TraceDesignEdge(FinderContext& ctx, const QString& side);

}  // namespace orv::finder
