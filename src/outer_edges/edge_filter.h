#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "foundation/work_picture.h"
#include "outer_edges/outer_line_state.h"

namespace orv {
struct Session;
}

namespace orv::outer_edges {

// The raw outer-edge point file of a side, in the line-data folder: "Lines46.dat" (L), "Lines59.dat" (R),
// "Lines73.dat" (T), "Lines08.dat" (B).
QString RawEdgeFileName(int side);

// Point files of the outer-edge steps: one point per line, "x,y", CRLF. Reading splits each line at commas and
// takes the first two fields as 16-bit whole numbers; a missing file, a line with fewer than two fields or a field
// that is not a number is a StepFailure, and something else in the file's place a FileReadFailure (ReadWorkFile).
std::vector<RawPoint> ReadEdgePointFile(const QString& path);
void WriteEdgePointFile(const QString& path, const std::vector<RawPoint>& points);

// picImage's box with its 2-pixel frame on every side, as the control is measured (pixels).
constexpr int kPictureBoxFrame = 2;
inline int OuterWidth(const WorkPicture& picture) { return picture.width() + 2 * kPictureBoxFrame; }
inline int OuterHeight(const WorkPicture& picture) { return picture.height() + 2 * kPictureBoxFrame; }
int64_t OuterArea(const WorkPicture& picture);

// Band width of the filter for an outer area: below 500000 -> 35, below 2875000 -> 40, below 4500000 -> 120,
// else 240 (pixels).
int FilterBandWidth(int64_t outerArea);

// Keeps the points whose coordinate across the edge (x for "L"/"R", y for "T"/"B") lies strictly inside the mean
// +- band/2, rewrites the side's raw file with them and empties `points`. False after a trapped failure (no points,
// or none kept), with ErrorFlag set.
bool FilterEdgePoints(Session& session, std::vector<RawPoint>& points, const QString& side);

}  // namespace orv::outer_edges
