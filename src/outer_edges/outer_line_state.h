#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"

namespace orv::outer_edges {

// Side order of every per-side table: left, right, top, bottom.
enum SideIndex { kLeft = 0, kRight, kTop, kBottom, kSideCount };

inline char SideLetterOf(int side) { return "LRTB"[side]; }

// One pixel of a drawn outer line, in PixelBuffer indices (1-based).
struct EdgePoint {
    char Side = 'L';
    int16_t X = 0;
    int16_t Y = 0;
    friend bool operator==(const EdgePoint&, const EdgePoint&) = default;
};

// A raw or filtered edge point as read from a point file (PixelBuffer indices).
struct RawPoint {
    int16_t X = 0;
    int16_t Y = 0;
    friend bool operator==(const RawPoint&, const RawPoint&) = default;
};

struct BorderColorRow {
    char Side = 'L';
    int16_t Red = 0;
    int16_t Green = 0;
    int16_t Blue = 0;
    friend bool operator==(const BorderColorRow&, const BorderColorRow&) = default;
};

struct MarginColour {
    int16_t Red = 0;
    int16_t Green = 0;
    int16_t Blue = 0;
    friend bool operator==(const MarginColour&, const MarginColour&) = default;
};

// Where one side's outer line enters and leaves the picture, across the line (X for L/R, Y for T/B).
struct SideSpanRow {
    char Side = 'L';
    int16_t Last = 0;
    int16_t First = 0;
    int16_t Diff = 0;
    friend bool operator==(const SideSpanRow&, const SideSpanRow&) = default;
};

struct CornerPoint {
    int16_t x = 0;
    int16_t y = 0;
    friend bool operator==(const CornerPoint&, const CornerPoint&) = default;
};

// One side's edge samples in file order.
struct SamplePair {
    std::vector<double> X;
    std::vector<double> Y;
};

// CornerTable entries (0-based here; the numbering of the corner search is one more).
enum CornerIndex {
    kTopLeftOfTop = 0,      // top side, left end
    kTopRightOfTop,         // top side, right end
    kBottomLeftOfBottom,    // bottom side, left end
    kBottomRightOfBottom,   // bottom side, right end
    kUpperOfLeft,           // left side, upper end
    kLowerOfLeft,           // left side, lower end
    kUpperOfRight,          // right side, upper end
    kLowerOfRight,          // right side, lower end
    kCornerCount
};

// Background silhouette, raw edge points, edge samples, outer lines, margin colours and side spans.
struct OuterLineState {
    // The two ends of the side whose outer line is being built, in picImage's own (0-based) pixels.
    LineEnds EdgePointPair;
    // Per side: X1, X2 of EdgePointPair for L and R, Y1, Y2 for T and B.
    std::array<std::array<int16_t, 2>, kSideCount> OuterLineEndCoords{};
    // "CW" or "CCW", set per side before its builder; after a run the bottom side's answer.
    QString RotationSense = QStringLiteral("CW");

    std::vector<RawPoint> RawEdgePoints;
    std::array<SamplePair, kSideCount> OuterEdgeSamples;

    // Pixels of the four drawn outer lines in blocks L, R, T, B; `EdgePointListBuilt` tells an empty list from a
    // list never built.
    std::vector<EdgePoint> EdgePointList;
    bool EdgePointListBuilt = false;

    std::vector<BorderColorRow> BorderColorTable;
    MarginColour LastBorderColor;
    std::vector<SideSpanRow> SideSpanTable;
    std::array<CornerPoint, kCornerCount> CornerTable{};

    // picTemp as it was before the silhouette (once the file "pictemp.bmp"), kept in memory until the raw edge
    // points are taken; and the silhouette kept by the corner search ("PTg.dll").
    QImage PicTempBeforeRegion;
    QImage SavedSilhouette;

    // Hidden corner labels of the main window: "O=" and the x of a straight left or right edge's ends.
    QString lblTL, lblBL, lblTR, lblBR;
    // The other four hidden corner labels; only the margin pixel counters of the developer commands read them.
    QString lblLt, lblRt, lblLb, lblRb;
};

}  // namespace orv::outer_edges
