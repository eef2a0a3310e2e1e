#include "finder/perforation_line.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

#include "finder/finder_tilt.h"
#include "finder/point_records.h"
#include "finder/size_band.h"
#include "foundation/numbers.h"
#include "outer_edges/side_line_fit.h"
#include "platform/image_ops.h"
#include "platform/parallel.h"

namespace orv::finder {

namespace {

using numbers::ToInt16;

const QString kTopBorderFile = QStringLiteral("Lines72.dat");
const QString kBottomBorderFile = QStringLiteral("Lines07.dat");
const QString kRowPointFile = QStringLiteral("Lines37.dat");
const QString kEdgePointFile = QStringLiteral("Lines50.dat");

// Figures of the size band (multiplied by SizeFactor): the edge points kept around their mean column (strictly
// within), the hole-bottom search from the middle of a hole's run (columns back and forward of it), and the hole
// bottoms fitted around their mean column (within, both bounds included).
constexpr int kEdgePointBand = 15;
constexpr int kHoleSearchBack = 3;
constexpr int kHoleSearchReach = 20;
constexpr int kHoleBottomBand = 5;

// The rays of the stamp runs, in the order they are read.
constexpr int kRaysDown[3][2] = {{0, 1}, {1, 1}, {-1, 1}};
constexpr int kRaysUp[3][2] = {{0, -1}, {1, -1}, {-1, -1}};
constexpr int kRaysAcross[3][2] = {{1, 0}, {1, -1}, {1, 1}};

// A stamp pixel has a channel of 50 or more; what is darker in every channel is the background behind the stamp.
constexpr bool IsStampColour(int r, int g, int b) {
    return r >= 50 || g >= 50 || b >= 50;
}

bool IsPureGreen(FinderContext& ctx, int x, int y) {
    const PixelBuffer& pb = ctx.pixelBuffer;
    const int r = pb.red(x, y), g = pb.green(x, y), b = pb.blue(x, y);
    ctx.state.FinderPixel = {float(r), float(g), float(b)};
    return r == 0 && g == 255 && b == 0;
}

bool IsWhite(FinderContext& ctx, int x, int y) {
    const PixelBuffer& pb = ctx.pixelBuffer;
    const int r = pb.red(x, y), g = pb.green(x, y), b = pb.blue(x, y);
    ctx.state.FinderPixel = {float(r), float(g), float(b)};
    return r == 255 && g == 255 && b == 255;
}

// Three rays of n pixels from next to (x, y): (dx, dy) steps of the straight ray, then the two diagonals. With
// `paperOnly` the finder's own green lines do not count as stamp.
bool RaysAreStamp(FinderContext& ctx, int x, int y, int n, const int (&rays)[3][2], bool paperOnly = false) {
    for (const auto& ray : rays)
        for (int t = 1; t <= n; ++t) {
            const int px = x + ray[0] * t, py = y + ray[1] * t;
            if (!IsStampPixel(ctx, px, py)) return false;
            if (paperOnly && ctx.state.FinderPixel.red == 0 && ctx.state.FinderPixel.green == 255 &&
                ctx.state.FinderPixel.blue == 0)
                return false;
        }
    return true;
}

// IsStampRunAcross, or IsPaperRunAcross with `paperOnly`.
bool RunAcross(FinderContext& ctx, int& x, int y, int n, bool paperOnly) {
    if (x < 0) x = 1;
    bool answer = true;
    FinderTrap(ctx.status, codes::kRunAcross, [&] { answer = RaysAreStamp(ctx, x, y, n, kRaysAcross, paperOnly); });
    return answer;
}

// The fit's ends as text: fitted column and row of the first end, then of the second.
QString FitText(const outer_edges::SideFit& fit) {
    return numbers::GeneralText(fit.Across1) + QLatin1Char(',') + numbers::GeneralText(fit.Along1) + QLatin1Char(',') +
           numbers::GeneralText(fit.Across2) + QLatin1Char(',') + numbers::GeneralText(fit.Along2);
}

// Fits the left block over X and Y (row as X, column as Y; index 0 takes no part) and gives its text.
QString FitLeft(FinderContext& ctx, const std::vector<double>& X, const std::vector<double>& Y) {
    outer_edges::FitSideLine(X, Y, QStringLiteral("left"), ctx.fittedSideLines, outer_edges::ErrorBoxes{});
    return FitText(ctx.fittedSideLines.left);
}

// The lean of a fit's ends: the anchor (the end with the smaller column) and the tilt, or a tilt of 0 for ends in
// one column. Sets FinderLineSense when the columns differ.
struct Orientation {
    double theta = 0;
    double ax = 0;
    double ay = 0;
};
Orientation OrientationOf(FinderContext& ctx, const FitEnds& e) {
    Orientation o;
    std::array<double, 5>* scratch = &ctx.fittedSideLines.TiltScratch;
    if (e.x1 < e.x2) {
        o.theta = FinderTiltAngle(ctx.status, e.x1, e.y1, e.x2, e.y2, scratch).value_or(0.0);
        ctx.state.FinderLineSense = QStringLiteral("CCW");
        o.ax = e.x1, o.ay = e.y1;
    } else if (e.x2 < e.x1) {
        o.theta = FinderTiltAngle(ctx.status, e.x2, e.y2, e.x1, e.y1, scratch).value_or(0.0);
        ctx.state.FinderLineSense = QStringLiteral("CW");
        o.ax = e.x2, o.ay = e.y2;
    }
    return o;
}

// The first two perforation steps' drawing of a fitted line: from its upper to its lower end, or straight down from
// row 1 to `bottom` when the tilt is 0. Ends early (ErrorFlag set) when the tilt failed.
void DrawFittedLine(FinderContext& ctx, WorkPicture& picture, const QString& text, int bottom) {
    const FitEnds e = FitEndsOf(text);
    const Orientation o = OrientationOf(ctx, e);
    if (Stopped(ctx.status)) return;
    const SideCanvas canvas(picture);
    picture.drawAndFold([&] {
        if (o.theta != 0) {
            const double r = o.theta * std::numbers::pi / 180;
            const double ly = e.y2 - e.y1;
            const double ex = o.ax + std::cos(r) * ly;
            const double ey = o.ay + std::sin(r) * ly;
            if (ctx.state.FinderLineSense == QLatin1String("CCW"))
                DrawSegment(canvas, o.ax, o.ay, ex, ey, kGreen);
            else
                DrawSegment(canvas, ex, ey, o.ax, o.ay, kGreen);
        } else {
            DrawSegment(canvas, e.x1, 1, e.x2, bottom, kGreen);
        }
    });
}

// The side picture read by row pointers, for the scans that walk every row or every column of it. A scan takes it
// only once it has made sure that every pixel it may read lies in the buffer, so that nothing can fail and the rows
// or columns may be scanned on several threads; each answers as RaysAreStamp would, and tells the pixel it read last
// (what FinderPixel holds after RaysAreStamp).
class StampRuns {
public:
    explicit StampRuns(const PixelBuffer& pb)
        : base_(pb.row(1)),
          stride_(static_cast<size_t>(pb.image().bytesPerLine())),
          width_(pb.width()),
          height_(pb.height()) {}

    // Whether the buffer holds every pixel of columns x1..x2 and rows y1..y2.
    bool holds(int x1, int x2, int y1, int y2) const { return x1 >= 1 && x2 <= width_ && y1 >= 1 && y2 <= height_; }

    bool raysAreStamp(int x, int y, int n, const int (&rays)[3][2], const uint8_t*& last) const {
        for (const auto& ray : rays)
            for (int t = 1; t <= n; ++t) {
                last = pixel(x + ray[0] * t, y + ray[1] * t);
                if (!IsStampColour(last[2], last[1], last[0])) return false;  // stored B, G, R
            }
        return true;
    }

    static FinderPixelValue valueOf(const uint8_t* p) { return {float(p[2]), float(p[1]), float(p[0])}; }

private:
    const uint8_t* pixel(int x, int y) const {
        return base_ + static_cast<size_t>(y - 1) * stride_ + static_cast<size_t>(x - 1) * 4;
    }
    const uint8_t* base_;
    size_t stride_;
    int width_;
    int height_;
};

// A walk along a row or a column: positions from `from` to `to` (both included) by `step` (1 or -1).
struct Walk {
    int from;
    int to;
    int step;
};

// For each of `count` lines (rows or columns), the first position along `walk` where `runs(line, position)` holds,
// or 0; lines on the threads of the pool, with window events let run on this thread. FinderPixel ends as
// after a scan of the lines in order: the last pixel the last line read.
template <typename Runs>
std::vector<int> FirstRunPerLine(FinderContext& ctx, int count, const Walk& walk, Runs runs) {
    std::vector<int> found(static_cast<size_t>(std::max(count, 0)), 0);
    const uint8_t* lastRead = nullptr;
    const std::function<void()> pump = platform::OnCallingThread(ctx.pendingEvents);
    platform::ForEachBandInTurn(
        count, 16,
        [&](int first, int end) {
            for (int line = first; line < end; ++line) {
                const uint8_t* last = nullptr;
                const auto [from, to, step] = walk;
                for (int p = from; step > 0 ? p <= to : p >= to; p += step)
                    if (runs(line, p, last)) {
                        found[static_cast<size_t>(line)] = p;
                        break;
                    }
                if (line == count - 1) lastRead = last;
                if (pump) pump();
            }
        },
        ctx.pendingEvents);
    if (lastRead) ctx.state.FinderPixel = StampRuns::valueOf(lastRead);
    return found;
}

// GetTopBorder's and GetBottomBorder's column walks: from row `walk.from` towards `walk.to`, the first row where the
// stamp runs `rays` hold, per column of the middle half. Nothing when a walk might read outside the buffer: the caller
// then walks as RaysAreStamp reads, which fails there.
std::optional<std::vector<int>> BorderRows(FinderContext& ctx, int firstX, int lastX, const Walk& walk,
                                           const int (&rays)[3][2]) {
    const PixelBuffer& pb = ctx.pixelBuffer;
    if (!pb.loaded()) return std::nullopt;
    const StampRuns stamp(pb);
    const auto [from, to, step] = walk;
    // The rays reach 5 columns to either side and 5 rows on in the walk's direction.
    if (!stamp.holds(firstX - 5, lastX + 5, std::min(from + step, to + 5 * step), std::max(from + step, to + 5 * step)))
        return std::nullopt;
    return FirstRunPerLine(ctx, lastX - firstX + 1, walk, [&](int line, int y, const uint8_t*& last) {
        return stamp.raysAreStamp(firstX + line, y, 5, rays, last);
    });
}

// The row scans of ScanStampEdge and CollectEdgePoints: per row of [firstRow, lastRow], the first column of
// 1..lastX where the stamp runs across n pixels (IsStampRunAcross), or 0. Nothing when a scan might read outside
// the buffer: the caller then scans pixel by pixel, where such a read is trapped with its code.
std::optional<std::vector<int>> RowStarts(FinderContext& ctx, int firstRow, int lastRow, int lastX, int n) {
    const PixelBuffer& pb = ctx.pixelBuffer;
    if (!pb.loaded() || firstRow > lastRow || lastX < 1) return std::nullopt;
    const StampRuns stamp(pb);
    // The rays reach n columns to the right and n rows up and down.
    const int reach = std::max(n, 0);
    if (!stamp.holds(1, lastX + reach, firstRow - reach, lastRow + reach)) return std::nullopt;
    return FirstRunPerLine(ctx, lastRow - firstRow + 1, Walk{1, lastX, 1}, [&](int line, int x, const uint8_t*& last) {
        return stamp.raysAreStamp(x, firstRow + line, n, kRaysAcross, last);
    });
}

int16_t MeanRow(int64_t sum, int count) {
    if (count == 0) Fail("no column has an edge row");
    return ToInt16(static_cast<double>(sum) / count);
}

}  // namespace

bool IsStampPixel(FinderContext& ctx, int x, int y) {
    const PixelBuffer& pb = ctx.pixelBuffer;
    const int r = pb.red(x, y), g = pb.green(x, y), b = pb.blue(x, y);
    ctx.state.FinderPixel = {float(r), float(g), float(b)};
    return IsStampColour(r, g, b);
}

bool IsStampRunDown(FinderContext& ctx, int x, int y, int n) {
    return RaysAreStamp(ctx, x, y, n, kRaysDown);
}

bool IsStampRunUp(FinderContext& ctx, int x, int y, int n) {
    return RaysAreStamp(ctx, x, y, n, kRaysUp);
}

bool IsStampRunAcross(FinderContext& ctx, int& x, int y, int n) {
    return RunAcross(ctx, x, y, n, false);
}

bool IsPaperRunAcross(FinderContext& ctx, int& x, int y, int n) {
    return RunAcross(ctx, x, y, n, true);
}

namespace {

// GetTopBorder's and GetBottomBorder's walks: down (up) each column of the middle half along `walk`, the first row
// where the stamp runs 5 pixels down (up); the rows found go to `file`, their mean to `row`.
void BorderRow(FinderContext& ctx, const WorkPicture& picture, const Walk& walk, const int (&rays)[3][2],
               const QString& file, int16_t& row) {
    const int W = picture.width();
    const int firstX = ToInt16(W / 4.0), lastX = ToInt16(W / 4.0 * 3);
    QStringList lines;
    int64_t sum = 0;
    int count = 0;
    const auto take = [&](int x, int y) {
        lines << Record({x, y});
        ++count;
        sum += y;
    };
    if (const auto rows = BorderRows(ctx, firstX, lastX, walk, rays)) {
        for (int x = firstX; x <= lastX; ++x)
            if (const int y = (*rows)[static_cast<size_t>(x - firstX)]) take(x, y);
    } else {
        for (int x = firstX; x <= lastX; ++x)
            for (int y = walk.from; walk.step > 0 ? y <= walk.to : y >= walk.to; y += walk.step)
                if (RaysAreStamp(ctx, x, y, 5, rays)) {
                    take(x, y);
                    break;
                }
    }
    WriteRecords(ctx.pointFile(file), lines);
    row = MeanRow(sum, count);
}

}  // namespace

void GetTopBorder(FinderContext& ctx, const WorkPicture& picture) {
    FinderTrap(ctx.status, codes::kTopBorder, [&] {
        BorderRow(ctx, picture, {1, ToInt16(picture.height() / 2.0), 1}, kRaysDown, kTopBorderFile,
                  ctx.state.FinderTopRow);
    });
}

void GetBottomBorder(FinderContext& ctx, const WorkPicture& picture) {
    FinderTrap(ctx.status, codes::kBottomBorder, [&] {
        const int H = picture.height();
        BorderRow(ctx, picture, {ToInt16(H - 1.0), ToInt16(H / 2.0), -1}, kRaysUp, kBottomBorderFile,
                  ctx.state.FinderBottomRow);
    });
}

void BinariseByMagicWand(FinderContext& ctx, WorkPicture& picture) {
    FinderTrap(ctx.status, codes::kBinarise, [&] {
        // The side picture is handed over whole: where it holds its pixels alone (a turned side), the silhouette is
        // painted onto them rather than into a new scan-sized picture.
        QImage side = picture.picture();
        picture.clear();
        try {
            picture.setPicture(platform::TwoColourRegion(std::move(side), 0, 0, settings::kWandTolerance,
                                                         qRgb(0, 0, 0), qRgb(255, 255, 255)));
        } catch (...) {
            if (!side.isNull()) picture.setPicture(side);
            throw;
        }
    });
}

void ScanStampEdge(FinderContext& ctx, WorkPicture& picture) {
    FinderState& st = ctx.state;
    FinderTrap(ctx.status, codes::kScanStampEdge, [&] {
        GetTopBorder(ctx, picture);
        if (Stopped(ctx.status)) return;
        GetBottomBorder(ctx, picture);
        if (Stopped(ctx.status)) return;
        const int W = picture.width(), H = picture.height();
        const int lastX = ToInt16(W / 1.5);
        std::vector<FinderPoint> rowPoints;
        const int firstRow = st.FinderTopRow + 20, lastRow = st.FinderBottomRow - 20;
        if (const auto starts = RowStarts(ctx, firstRow, lastRow, lastX, 5)) {
            for (int y = firstRow; y <= lastRow; ++y)
                if (const int x = (*starts)[static_cast<size_t>(y - firstRow)])
                    rowPoints.push_back({ToInt16(x), ToInt16(y)});
        } else {
            for (int y = firstRow; y <= lastRow; ++y) {
                for (int x = 1; x <= lastX; ++x) {
                    if (!IsStampRunAcross(ctx, x, y, 5)) continue;
                    rowPoints.push_back({ToInt16(x), ToInt16(y)});
                    break;
                }
                ctx.letEventsRun();
            }
        }
        if (rowPoints.empty()) Fail("no row point");

        // Only points inside the picture's first column are kept and fitted.
        QStringList lines;
        st.FinderEdgePoints.clear();
        for (const FinderPoint& p : rowPoints) {
            if (p.x <= 1) continue;
            lines << Record({p.x, p.y});
            st.FinderEdgePoints.push_back(p);
        }
        WriteRecords(ctx.pointFile(kRowPointFile), lines);
        WriteRecords(ctx.pointFile(kEdgePointFile), lines);
        const QString text = FitEdgeLine(ctx);
        if (Stopped(ctx.status)) return;
        DrawFittedLine(ctx, picture, text, H);
        if (Stopped(ctx.status)) return;

        st.FinderRowPoints.clear();
        for (const QString& line : ReadRecords(ctx.pointFile(kRowPointFile))) {
            const QStringList f = FieldsAtLeast(line, 2);
            st.FinderRowPoints.push_back({Field16(f[0]), Field16(f[1])});
        }
        st.PerfStraightEdge = IsStraightEdge(st.FinderRowPoints, st.FinderLineSense);
    });
}

bool IsStraightEdge(const std::vector<FinderPoint>& rowPoints, const QString& sense) {
    // A cut edge moves at most one column per row, in the direction of its lean; perforation teeth jump.
    const int lean = sense == QLatin1String("CW") ? -1 : 1;
    const int pairs = std::max(0, static_cast<int>(rowPoints.size()) - 1);
    int jumps = 0;
    for (int i = 0; i < pairs; ++i) {
        const int current = rowPoints[i].x;
        const int next = rowPoints[i + 1].x;
        if (next != current && next != current + lean) ++jumps;
    }
    return jumps <= 0.2 * pairs;
}

QString FitEdgeLine(FinderContext& ctx) {
    QString text;
    FinderTrap(ctx.status, codes::kFitEdgeLine, [&] {
        ctx.fittedSideLines.left = {};
        const auto& points = ctx.state.FinderEdgePoints;
        // The first point takes no part in the fit: a line needs two more.
        if (points.size() < 3) Fail("too few edge points for a line");
        FinderState& st = ctx.state;
        st.X.assign(points.size(), 0.0);
        st.Y.assign(points.size(), 0.0);
        for (size_t i = 0; i < points.size(); ++i) {
            st.X[i] = points[i].y;
            st.Y[i] = points[i].x;
        }
        text = FitLeft(ctx, st.X, st.Y);
    });
    return text;
}

void CollectEdgePoints(FinderContext& ctx, WorkPicture& picture, const QString& side) {
    FinderState& st = ctx.state;
    FinderTrap(ctx.status, codes::kEdgePoints, [&] {
        const int W = picture.width(), H = picture.height();
        if (st.PerfStraightEdge) {
            st.FinderEdgePoints = st.FinderRowPoints;
        } else {
            GetTopBorder(ctx, picture);
            GetBottomBorder(ctx, picture);
            if (Stopped(ctx.status)) return;
            const QString path = ctx.pointFile(HoleBottomFile(side));
            QStringList lines;
            st.FinderEdgePoints.clear();
            const int lastX = ToInt16(W / 2.0);
            const int firstRow = st.FinderTopRow + 20, lastRow = st.FinderBottomRow - 20;
            const auto starts = RowStarts(ctx, firstRow, lastRow, lastX, settings::kEdgeRunLength);
            for (int y = firstRow; starts && y <= lastRow; ++y)
                if (const int x = (*starts)[static_cast<size_t>(y - firstRow)]; x > 1) {
                    lines << Record({x, y});
                    st.FinderEdgePoints.push_back({ToInt16(x), ToInt16(y)});
                }
            for (int y = firstRow; !starts && y <= lastRow; ++y) {
                for (int x = 1; x <= lastX; ++x) {
                    if (!IsStampRunAcross(ctx, x, y, settings::kEdgeRunLength)) continue;
                    if (Stopped(ctx.status)) {
                        WriteRecords(path, lines);
                        return;
                    }
                    if (x > 1) {
                        lines << Record({x, y});
                        st.FinderEdgePoints.push_back({ToInt16(x), ToInt16(y)});
                    }
                    break;
                }
                ctx.letEventsRun();
            }
            WriteRecords(path, lines);
            int64_t sum = 0;
            const QStringList back = ReadRecords(path);
            for (const QString& line : back) sum += Field16(FieldsAtLeast(line, 2)[0]);
            if (back.isEmpty()) Fail("no edge point on the side");
            const int mean = ToInt16(static_cast<double>(sum) / back.size());
            // The points near their mean column, one column out: the last background pixel of the row.
            const int reach = kEdgePointBand * SizeFactor(W, H);
            std::vector<FinderPoint> band;
            for (const FinderPoint& p : st.FinderEdgePoints)
                if (p.x > mean - reach && p.x < mean + reach) band.push_back({ToInt16(p.x - 1), p.y});
            if (band.empty()) Fail("no edge point near the mean column");
            st.FinderEdgePoints = band;
        }
        const QString text = FitEdgeLine(ctx);
        if (Stopped(ctx.status)) return;
        DrawFittedLine(ctx, picture, text, H - 1);
    });
}

void ListGreenLinePixels(FinderContext& ctx, WorkPicture& picture) {
    FinderState& st = ctx.state;
    FinderTrap(ctx.status, codes::kGreenLinePixels, [&] {
        ctx.pixelBuffer.load(picture);
        st.GreenLinePoints.clear();
        const int W = picture.width(), H = picture.height();
        const int lastRow = ToInt16(H - 2.0);
        const int lastX = ToInt16(W / 1.5);
        for (int y = 2; y <= lastRow; ++y) {
            for (int x = 1; x <= lastX; ++x) {
                if (!IsPureGreen(ctx, x, y)) continue;
                st.GreenLinePoints.push_back({ToInt16(x - 1), ToInt16(y)});
                break;
            }
            ctx.letEventsRun();
        }
    });
}

void FindHoleBottoms(FinderContext& ctx, WorkPicture& picture, const QString& side) {
    FinderState& st = ctx.state;
    FinderTrap(ctx.status, codes::kHoleBottoms, [&] {
        const QString path = ctx.pointFile(HoleBottomFile(side));
        WriteRecords(path, {});
        ctx.pixelBuffer.load(picture);
        const std::vector<FinderPoint>& G = st.GreenLinePoints;
        QStringList lines;
        if (st.PerfStraightEdge) {
            for (const FinderPoint& p : G) lines << Record({p.x, p.y});
            WriteRecords(path, lines);
            return;
        }
        if (G.empty()) Fail("no green line pixel to walk");
        const int factor = SizeFactor(picture.width(), picture.height());
        // One entry per row from the first entry's row to the last's; a missing row runs the walk past the end.
        const int steps = G.back().y - G.front().y + 1;
        int k = 0;
        for (int j = 0; j < steps; ++j) {
            if (j >= static_cast<int>(G.size())) Fail("a row without a green line pixel");
            const FinderPoint& p = G[j];
            if (!IsWhite(ctx, p.x, p.y)) {
                ++k;  // in a perforation hole
                continue;
            }
            if (k > 0) {
                // The hole has just ended: from its middle entry, the last pixel before the paper. The green lines
                // cross the hole; taken for paper they would stop the search on themselves.
                const FinderPoint q = G[j - ToInt16(k / 2.0)];
                const int last = q.x + kHoleSearchReach * factor;
                for (int x = q.x - kHoleSearchBack * factor; x <= last; ++x) {
                    if (!IsPaperRunAcross(ctx, x, q.y, 2)) continue;
                    lines << Record({x, q.y});
                    break;
                }
                k = 0;
            }
        }
        WriteRecords(path, lines);
    });
}

QString FitHoleBottomLine(FinderContext& ctx, int sizeFactor) {
    FinderState& st = ctx.state;
    QString text;
    FinderTrap(ctx.status, codes::kFitHoleBottoms, [&] {
        ctx.fittedSideLines.left = {};
        st.X = {0.0};
        st.Y = {0.0};
        const QStringList lines = ReadRecords(ctx.pointFile(HoleBottomFile(st.PerfSide)));
        int64_t sum = 0;
        for (const QString& line : lines) sum += Field16(FieldsAtLeast(line, 2)[0]);
        const int mean = ToInt16(static_cast<double>(sum) / std::max<qsizetype>(1, lines.size()));
        const int band = kHoleBottomBand * sizeFactor;
        size_t kept = 0;
        for (const QString& line : lines) {
            const QStringList f = FieldsAtLeast(line, 2);
            const int x = Field16(f[0]);
            if (x < mean - band || x > mean + band) continue;
            st.X.resize(kept + 1);
            st.Y.resize(kept + 1);
            st.X[kept] = Field16(f[1]);
            st.Y[kept] = x;
            ++kept;
        }
        // The first kept point takes no part in the fit: a line needs two more.
        if (kept < 3) Fail("too few hole bottoms for a line");
        text = FitLeft(ctx, st.X, st.Y);
    });
    return text;
}

void DrawPerfLine(FinderContext& ctx, WorkPicture& perf, SideCanvas display) {
    FinderTrap(ctx.status, codes::kDrawPerfLine, [&] {
        const QString text = FitHoleBottomLine(ctx, SizeFactor(perf.width(), perf.height()));
        if (Stopped(ctx.status)) return;
        const FitEnds e = FitEndsOf(text);
        const Orientation o = OrientationOf(ctx, e);
        if (Stopped(ctx.status)) return;
        if (o.theta == 0) {
            const int bottom = display.height() - 1;
            for (const SideCanvas& p : {SideCanvas(perf), display})
                p.drawAndFold([&] { DrawSegment(p, e.x1, 1, e.x2, bottom, kGreen); });
            return;
        }
        const double r = o.theta * std::numbers::pi / 180;
        const double c = std::cos(r);
        const double ly = e.y2 - e.y1;
        const double ex = o.ax + c * ly;
        const double ey = o.ay + std::sin(r) * ly;
        const double H = perf.height();
        // The middle piece from the upper to the lower end, then each end extended past the picture's edge with
        // cos r as the change of column per row.
        struct Segment {
            double x1, y1, x2, y2;
        };
        Segment pieces[3];
        if (ctx.state.FinderLineSense == QLatin1String("CCW")) {
            pieces[0] = {o.ax, o.ay, ex, ey};
            pieces[1] = {o.ax, o.ay, o.ax - c * o.ay, -1};
            pieces[2] = {ex, ey, ex + c * (H - ey), H + 1};
        } else {
            pieces[0] = {ex, ey, o.ax, o.ay};
            pieces[1] = {ex, ey, o.ax + c * o.ay, -1};
            pieces[2] = {o.ax, o.ay, ex - c * (H - ey), H + 1};
        }
        for (const SideCanvas& p : {SideCanvas(perf), display})
            p.drawAndFold([&] {
                for (const Segment& s : pieces) DrawSegment(p, s.x1, s.y1, s.x2, s.y2, kGreen);
            });
    });
}

QString HoleBottomFile(const QString& side) {
    if (side == QLatin1String("L")) return QStringLiteral("Lines49.dat");
    if (side == QLatin1String("B")) return QStringLiteral("Lines10.dat");
    if (side == QLatin1String("R")) return QStringLiteral("Lines62.dat");
    if (side == QLatin1String("T")) return QStringLiteral("Lines76.dat");
    Fail("no such side: " + side.toStdString());
}

FitEnds FitEndsOf(const QString& text) {
    const QStringList f = FieldsAtLeast(text, 4);
    if (FieldValue(f[0]) == 0) return {};
    return {Field16(f[0]), Field16(f[1]), Field16(f[2]), Field16(f[3])};
}

void DrawSegment(const SideCanvas& canvas, double x1, double y1, double x2, double y2, PackedColour colour) {
    // Single-precision ends, as the drawing facility takes them, to the nearest whole pixel.
    const auto whole = [](double v) {
        const float f = static_cast<float>(v);
        if (!std::isfinite(f) || std::abs(f) > 1e9f) Fail("a line end that cannot be drawn");
        return static_cast<int>(std::nearbyint(f));
    };
    canvas.drawLine(whole(x1), whole(y1), whole(x2), whole(y2), colour);
}

}  // namespace orv::finder
