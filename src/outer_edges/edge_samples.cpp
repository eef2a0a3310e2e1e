/*
 * Turns each outer side's raw edge points into one drawn line. ProcessSide reads the side's raw
 * file, filters it for left, top and bottom, reads it again and drops samples far from the first
 * mean. It then picks two ends: the samples at index 1 and at the last index of a nearly straight
 * edge, or the most inward sample near each end, found in end windows or, in Magic Cancel mode, in
 * a band around a sorted reference. The line is drawn on the picture, its ends are kept in
 * OuterLineState, and left, right and top also get a trace file.
 */
#include "outer_edges/edge_samples.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "outer_edges/edge_filter.h"
#include "platform/parallel.h"
#include "shell/session.h"

namespace orv::outer_edges {

namespace {

// Samples in each end window of the normal end-point search up to the largest size band, and the band's area.
constexpr int kEndWindow = 91;
constexpr int64_t kLargestBandArea = 4500000;
// Samples spreading no more than this across the side count as a straight (cut) edge.
constexpr double kStraightSpread = 4;

// Per-side constants: v is the coordinate across the side and o the one along it. debugFile
// receives the sorted values in Magic Cancel mode when Debug is on.
struct SideParams {
    const char* lineCode;
    const char* letter;
    bool acrossIsX;        // v is x (left, right) or y (top, bottom)
    bool filtered;
    bool inwardIsLarger;   // larger v lies towards the stamp's centre
    bool referenceFromTop; // Magic Cancel reference counted from the last sorted value
    const char* debugFile;
    PackedColour colour;
};

// Entries run left, right, top, bottom, with letters matching the side numbers they are indexed
// by; only the right side skips the filter.
const SideParams kParams[kSideCount] = {
    {"LO", "L", true, true, true, true, "Lines64.dat", kBlue},
    {"RO", "R", true, false, false, false, "Lines65.dat", kBlue},
    {"TO", "T", false, true, true, true, "Lines66.dat", kGreen},
    {"BO", "B", false, true, false, false, "Lines63.dat", kGreen},
};

// A chosen sample as its across (v) and along (o) coordinates.
struct Choice {
    double v = 0;
    double o = 0;
};

// Worked case with minStart 3900: 10, 20, 5 gives max 20, min 5 and spread 15, but 10, 20, 30
// never lowers the minimum and gives |30 - 3900| = 3870.
double SpreadOf(const std::vector<double>& values, double minStart) {
    double max = 0, min = minStart;
    for (double v : values) {
        // A new maximum is not compared with the minimum: a rising run leaves the minimum at its start.
        if (v > max)
            max = v;
        else if (v < min)
            min = v;
    }
    return std::abs(max - min);
}

void WriteTrace(const QString& path, const std::vector<RawPoint>& points) { WriteEdgePointFile(path, points); }

void ProcessSide(Session& session, WorkPicture& picture, bool magicCancelMode, int side,
                 const std::function<void()>& pendingEvents) {
    const SideParams& p = kParams[side];
    OuterLineState& s = session.outerEdges.outer;
    const int W = picture.width();
    const int H = picture.height();

    // Set before any read, so it names this side even when a later step fails.
    session.markup.LineSelector = QString::fromLatin1(p.lineCode);
    const int g = SampleBandWidth(OuterArea(picture));
    const QString rawPath = session.paths.lineDataFolder() + RawEdgeFileName(side);

    s.RawEdgePoints = ReadEdgePointFile(rawPath);
    // The mean h is taken before filtering and is the centre of the outlier band further down.
    int32_t sum = 0;
    for (const RawPoint& r : s.RawEdgePoints) sum += p.acrossIsX ? r.X : r.Y;
    // An empty raw file has no mean (0/0).
    const int16_t h = numbers::ToInt16(numbers::CheckedDivide(sum, static_cast<double>(s.RawEdgePoints.size())));

    // FilterEdgePoints rewrites the raw file and empties the list, so the samples come from a
    // second read; a trapped filter failure leaves this side undrawn.
    if (p.filtered) {
        FilterEdgePoints(session, s.RawEdgePoints, QString::fromLatin1(p.letter));
        if (session.status.ErrorFlag == 1) return;
    }

    const std::vector<RawPoint> samples = ReadEdgePointFile(rawPath);
    SamplePair& pair = s.OuterEdgeSamples[side];
    pair.X.clear();
    pair.Y.clear();
    for (const RawPoint& r : samples) {
        pair.X.push_back(r.X);
        pair.Y.push_back(r.Y);
    }
    auto vOf = [&](size_t j) { return p.acrossIsX ? pair.X[j] : pair.Y[j]; };
    auto oOf = [&](size_t j) { return p.acrossIsX ? pair.Y[j] : pair.X[j]; };
    auto values = [&] { return p.acrossIsX ? pair.X : pair.Y; };

    const double minStart = SpreadMinimumStart(side, W, H);
    double spread = SpreadOf(values(), minStart);
    // Worked case: g 8 and h 100 keep only samples with 84 < v < 116, and the spread is then taken
    // again over what is left.
    if (spread > 2.0 * g) {
        SamplePair kept;
        for (size_t j = 0; j < pair.X.size(); ++j) {
            const double v = vOf(j);
            if (h - 2.0 * g < v && v < h + 2.0 * g) {
                kept.X.push_back(pair.X[j]);
                kept.Y.push_back(pair.Y[j]);
            }
        }
        if (kept.X.empty()) Fail("no edge sample lies within the band around the mean");
        pair = kept;
        spread = SpreadOf(values(), minStart);
    }

    LineEnds ends;
    const size_t n = pair.X.size();
    // Left and right lines run the full height at the sample x minus 1 and label their corners
    // with that x; top and bottom lines run the full width at the samples' own y.
    if (spread <= kStraightSpread) {
        if (n < 2) Fail("a straight edge needs two samples");
        const size_t last = n - 1;
        if (p.acrossIsX) {
            ends.X1 = numbers::ToInt16(pair.X[1] - 1);
            ends.Y1 = 0;
            ends.X2 = numbers::ToInt16(pair.X[last] - 1);
            ends.Y2 = numbers::ToInt16(H);
            const QString top = QStringLiteral("O=") + QString::number(ends.X1);
            const QString bottom = QStringLiteral("O=") + QString::number(ends.X2);
            if (side == kLeft) {
                s.lblTL = top;
                s.lblBL = bottom;
            } else {
                s.lblTR = top;
                s.lblBR = bottom;
            }
        } else {
            ends.X1 = 0;
            ends.Y1 = numbers::ToInt16(pair.Y[1]);
            ends.X2 = numbers::ToInt16(W);
            ends.Y2 = numbers::ToInt16(pair.Y[last]);
        }
    } else {
        // The starting choice lies beyond every sample on the outward side, so any sample inside
        // the picture replaces it, except a v of 0 on the left or top.
        const Choice start{static_cast<double>(ChoiceStart(side, W, H)), 0};
        auto moreInward = [&](double v, const Choice& c) { return p.inwardIsLarger ? v > c.v : v < c.v; };
        Choice first = start, second = start;
        if (!magicCancelMode) {
            // Normal mode: first is the most inward of the first `window` samples, second the most
            // inward of the last `window` walked back from the end, with ties kept as first met.
            if (n < static_cast<size_t>(kEndWindow)) Fail("too few edge samples for the end-point search");
            const size_t last = n - 1;
            const size_t window = static_cast<size_t>(EndWindow(OuterArea(picture), n));
            for (size_t j = 0; j < window; ++j)
                if (moreInward(vOf(j), first)) first = {vOf(j), oOf(j)};
            for (size_t k = 0; k < window; ++k) {
                const size_t j = last - k;
                if (moreInward(vOf(j), second)) second = {vOf(j), oOf(j)};
            }
        } else {
            std::vector<int16_t> sorted;
            for (size_t j = 0; j < n; ++j) sorted.push_back(numbers::ToInt16(vOf(j)));
            std::sort(sorted.begin(), sorted.end());
            if (session.settings.Debug) {
                QFile file(session.paths.lineDataFolder() + QString::fromLatin1(p.debugFile));
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot create debug file");
                QByteArray text;
                for (int16_t v : sorted) text += QByteArray::number(v) + "\r\n";
                if (file.write(text) != text.size()) Fail("cannot write debug file");
            }
            if (sorted.size() < static_cast<size_t>(4 * g + 1)) Fail("too few edge samples for the cancel band");
            // Left and top take the reference 4g places from the largest value, right and bottom
            // 4g places from the smallest. The band keeps, in sample order, the values E - g/2 < v
            // < E + g/2 + 2; with g 8 and E 200 that is 196 < v < 206.
            const size_t refIndex = p.referenceFromTop ? sorted.size() - 1 - 4 * g : static_cast<size_t>(4 * g);
            const double E = sorted[refIndex];
            std::vector<Choice> band;
            for (size_t j = 0; j < n; ++j) {
                const double v = vOf(j);
                if (E - g / 2.0 < v && v < E + g / 2.0 + 2) band.push_back({v, oOf(j)});
            }
            if (band.empty()) Fail("empty cancel band");
            // first is sought among band positions g..min(3g, last) and second from last - g down
            // to last - min(3g, last); a band of g samples or fewer leaves both at the starting
            // choice.
            const long last = static_cast<long>(band.size()) - 1;
            const long end = std::min<long>(3L * g, last);
            for (long j = g; j <= end; ++j)
                if (moreInward(band[j].v, first)) first = band[j];
            for (long j = last - g; j >= last - end; --j)
                if (j >= 0 && moreInward(band[j].v, second)) second = band[j];
        }
        // The choices go back from (v, o) to (x, y), and each end moves one pixel up and left as
        // it becomes a drawn coordinate.
        const double x1 = p.acrossIsX ? first.v : first.o, y1 = p.acrossIsX ? first.o : first.v;
        const double x2 = p.acrossIsX ? second.v : second.o, y2 = p.acrossIsX ? second.o : second.v;
        ends.X1 = numbers::ToInt16(x1 - 1);
        ends.Y1 = numbers::ToInt16(y1 - 1);
        ends.X2 = numbers::ToInt16(x2 - 1);
        ends.Y2 = numbers::ToInt16(y2 - 1);
    }
    s.EdgePointPair = ends;

    picture.drawLine(ends.X1, ends.Y1, ends.X2, ends.Y2, p.colour);
    // Only the across coordinate of each end is kept: x for left and right, y for top and bottom.
    s.OuterLineEndCoords[side] = p.acrossIsX ? std::array<int16_t, 2>{ends.X1, ends.X2}
                                             : std::array<int16_t, 2>{ends.Y1, ends.Y2};

    // Trace of the drawn segment, in the picture's own coordinates; nothing reads it.
    const QImage& surface = picture.surface();
    // Alpha is masked off on both sides of the compare, so only the colour decides a hit.
    const QRgb lineRgb = ToQRgb(p.colour) & 0xFFFFFFu;
    // Whether the drawing surface holds the line colour at (x, y); no point outside the picture does.
    const auto onLine = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= W || y >= H) return false;
        return (reinterpret_cast<const QRgb*>(surface.constScanLine(y))[x] & 0xFFFFFFu) == lineRgb;
    };
    std::vector<RawPoint> trace;
    auto add = [&trace](int x, int y) { trace.push_back({numbers::ToInt16(x), numbers::ToInt16(y)}); };
    // Rows firstRow..lastRow, each walked from x = from by `step` up to x = to: the points on the line, only the first
    // of each row or all of them. The rows on several threads, each writing only its own list; taken in row order.
    const auto traceRows = [&](int firstRow, int lastRow, int from, int to, int step, bool firstOnly) {
        const int rows = lastRow - firstRow + 1;
        if (rows < 1) return;
        std::vector<std::vector<int>> hits(static_cast<size_t>(rows));
        const std::function<void()> pump = platform::OnCallingThread(pendingEvents);
        platform::ForEachBand(rows, 16, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                if (pump) pump();
                const int y = firstRow + i;
                if (y < 0 || y >= H) continue;
                const auto* row = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
                for (int x = from; step > 0 ? x <= to : x >= to; x += step)
                    if (x >= 0 && x < W && (row[x] & 0xFFFFFFu) == lineRgb) {
                        hits[size_t(i)].push_back(x);
                        if (firstOnly) break;
                    }
            }
        }, pendingEvents);
        // Hits are added only after every band has finished, row by row, so the trace's order does
        // not depend on the threads.
        for (int i = 0; i < rows; ++i)
            for (const int x : hits[size_t(i)]) add(x, firstRow + i);
    };
    switch (side) {
        case kLeft: {
            // Left: rows strictly between the ends, x from 1 to half the width, and only the first
            // line pixel of each row.
            traceRows(ends.Y1 + 1, ends.Y2 - 1, 1, numbers::ToInt16(W / 2.0), 1, true);
            WriteTrace(session.paths.lineDataFolder() + QStringLiteral("Lines47.dat"), trace);
            break;
        }
        case kRight: {
            // Right: every row from end to end, x from W - 1 back to four fifths of the width, and
            // all line pixels of each row.
            traceRows(ends.Y1, ends.Y2, W - 1, numbers::ToInt16(W / 5.0 * 4), -1, false);
            WriteTrace(session.paths.lineDataFolder() + QStringLiteral("Lines60.dat"), trace);
            break;
        }
        case kTop: {
            // Column by column, each down rows 1 to 50; read row by row.
            const int columns = ends.X2 - ends.X1 + 1;
            // Columns X1..X2, one byte per column and row; an X2 below X1 leaves no room and adds
            // no points.
            std::vector<uint8_t> onLineAt(size_t(std::max(0, columns)) * 50, 0);
            for (int y = 1; y <= 50; ++y)
                for (int x = ends.X1; x <= ends.X2; ++x) onLineAt[size_t(x - ends.X1) * 50 + size_t(y - 1)] = onLine(x, y);
            for (int x = ends.X1; x <= ends.X2; ++x)
                for (int y = 1; y <= 50; ++y)
                    if (onLineAt[size_t(x - ends.X1) * 50 + size_t(y - 1)]) add(x, y);
            WriteTrace(session.paths.lineDataFolder() + QStringLiteral("Lines74.dat"), trace);
            break;
        }
        default:
            break;  // the bottom segment gets no trace
    }
}

}  // namespace

// Worked case: a 1000 x 800 picture has an outer area of 807216, above 499999 but not above
// 1499999, so g is 18.
int SampleBandWidth(int64_t outerArea) {
    if (outerArea <= 499999) return 8;
    if (outerArea <= 1499999) return 18;
    if (outerArea < 3500000) return 24;
    return 36;
}

// Worked case: an area of 18000000 gives 91 x sqrt(4) = 182, capped at a quarter of the samples.
// 600 samples allow 150; 300 samples allow 75, which the floor lifts back to 91.
int EndWindow(int64_t outerArea, size_t samples) {
    if (outerArea < kLargestBandArea) return kEndWindow;
    const double grown = kEndWindow * std::sqrt(static_cast<double>(outerArea) / kLargestBandArea);
    const double quarter = static_cast<double>(samples / 4);
    return static_cast<int>(std::max<double>(kEndWindow, std::min(std::floor(grown), quarter)));
}

// Each start exceeds the picture's extent across the side: a 4000-pixel-high picture starts both
// top and bottom at 4001.
int SpreadMinimumStart(int side, int pictureWidth, int pictureHeight) {
    if (side == kBottom) return std::max(2500, pictureHeight + 1);
    const int extent = (side == kTop) ? pictureHeight : pictureWidth;
    return std::max(3900, extent + 1);
}

// Right and bottom, whose inward side is the smaller value, start above the picture's width or
// height; left and top start at 0.
int ChoiceStart(int side, int pictureWidth, int pictureHeight) {
    if (side == kRight) return std::max(6500, pictureWidth + 1);
    if (side == kBottom) return std::max(2500, pictureHeight + 1);
    return 0;
}

// Each public entry runs its side under RunTrapped, and the session's Magic Cancel mode chooses
// the end-point search.
void ProcessDataFilesOuterLeft(Session& session, WorkPicture& picture, const std::function<void()>& pendingEvents) {
    RunTrapped(session.status,
               [&] { ProcessSide(session, picture, session.grading.MagicCancelMode, kLeft, pendingEvents); });
}

void ProcessDataFilesOuterRight(Session& session, WorkPicture& picture, const std::function<void()>& pendingEvents) {
    RunTrapped(session.status,
               [&] { ProcessSide(session, picture, session.grading.MagicCancelMode, kRight, pendingEvents); });
}

void processDataFilesOuterTop(Session& session, WorkPicture& picture, const std::function<void()>& pendingEvents) {
    RunTrapped(session.status,
               [&] { ProcessSide(session, picture, session.grading.MagicCancelMode, kTop, pendingEvents); });
}

void ProcessDataFilesOuterBottom(Session& session, WorkPicture& picture, const std::function<void()>& pendingEvents) {
    RunTrapped(session.status,
               [&] { ProcessSide(session, picture, session.grading.MagicCancelMode, kBottom, pendingEvents); });
}

}  // namespace orv::outer_edges
