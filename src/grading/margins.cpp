/*
 * Measures a card's four margins and its outer and inner frames from the markup lines.
 * CaptureMarkupLines first copies the Line controls into AreaLines, and every scan and area reads
 * that copy, so it must run first. A margin scan walks rows or columns of a picture that has the
 * lines drawn on it, in green for outer and magenta for inner. It starts from the picture edge,
 * counts green pixels and stops at magenta or the middle. Each area is the shoelace area of four
 * corners, where each corner is a vertical line crossed with a horizontal one.
 */
#include "grading/margins.h"

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/colour.h"
#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "foundation/work_picture.h"
#include "grading/grading_state.h"
#include "markup/markup_state.h"
#include "platform/parallel.h"

namespace orv::grading {

namespace {

using markup::LineIndex;

const LineEnds& Area(const GradingState& g, LineIndex i) {
    return g.AreaLines[static_cast<size_t>(i)];
}

// Coordinates of the scans are 16-bit; a band end beyond that range is an overflow.
int Add16(int16_t a, int b) {
    // For example, a = 32767 and b = 1 gives 32768, which calls Fail.
    const int r = a + b;
    if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max())
        Fail("overflow: scan coordinate out of 16-bit range");
    return r;
}

// Each product is widened to 64 bits before this check, so an overflow is caught rather than
// wrapped.
int32_t Checked(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        Fail("overflow: area out of 32-bit range");
    return static_cast<int32_t>(v);
}

// Dropping alpha lets a pixel match a line colour whatever its alpha. The out-of-picture value
// 0xFFFFFFFF keeps its top byte, so it never matches either colour.
constexpr QRgb kRgbMask = 0x00FFFFFF;
constexpr QRgb kGreenRgb = ToQRgb(kGreen) & kRgbMask;
constexpr QRgb kMagentaRgb = ToQRgb(kMagenta) & kRgbMask;

// The rows (or columns) of a scan: three bands, then two single extra lines, which usually lie inside the middle
// band and so are scanned twice.
std::vector<int> ScanLines(int16_t outerStart, int16_t innerStart, int16_t innerEnd, int16_t outerEnd) {
    // The line rows themselves are left out. With 10, 20, 80, 90 the bands are 11..19, 21..79 and
    // 81..89, plus 23 and 77. A band whose start passes its end adds nothing.
    const int bands[3][2] = {{Add16(outerStart, 1), Add16(innerStart, -1)},
                             {Add16(innerStart, 1), Add16(innerEnd, -1)},
                             {Add16(innerEnd, 1), Add16(outerEnd, -1)}};
    std::vector<int> lines;
    for (const auto& band : bands)
        for (int line = band[0]; line <= band[1]; ++line) lines.push_back(line);
    lines.push_back(Add16(innerStart, 3));
    lines.push_back(Add16(innerEnd, -3));
    return lines;
}

// Scan lines walked on one thread at a time.
constexpr int kScanLineBand = 16;

// The sum of `hitsOn(line)` over the scan lines, the lines walked on several threads (each only reads the picture).
template <typename HitsOn>
int32_t SumOverScanLines(int16_t outerStart, int16_t innerStart, int16_t innerEnd, int16_t outerEnd, HitsOn hitsOn) {
    const std::vector<int> lines = ScanLines(outerStart, innerStart, innerEnd, outerEnd);
    // Each scan line writes only its own slot, so the threads share no counter. The slots are
    // summed afterwards.
    std::vector<int32_t> hits(lines.size());
    platform::ForEachBand(static_cast<int>(lines.size()), kScanLineBand, [&](int first, int end) {
        for (int i = first; i < end; ++i) hits[size_t(i)] = hitsOn(lines[size_t(i)]);
    });
    int32_t sum = 0;
    for (const int32_t h : hits) sum += h;
    return sum;
}

// One walk along a row or column: `colourAt(step)` for step = first, first + direction, ... up to `last`.
template <typename ColourAt>
int32_t Walk(int first, int last, int direction, ColourAt colourAt) {
    int32_t hits = 0;
    for (int p = first; direction > 0 ? p <= last : p >= last; p += direction) {
        const QRgb c = colourAt(p);
        if (c == kGreenRgb) {
            ++hits;
            // Together with the loop step, a hit skips the pixel after it. Two adjacent green
            // pixels therefore count once, while a third counts again.
            p += direction;  // the line's next pixel is not counted again
        } else if (c == kMagentaRgb) {
            // The inner line ends the walk, so only green met before it counts.
            break;
        }
    }
    return hits;
}

int HalfOf(int size) {
    // Rounds the half size through ToInt16. For example, a height of 601 gives 300.5, which rounds
    // to 300.
    return numbers::ToInt16(size / 2.0);
}

int32_t ScanRows(const GradingState& g, const WorkPicture& picture, bool fromRight) {
    const QImage& img = picture.surface();
    // The left scan takes the horizontal lines' left-end rows (Y1); the right scan takes their
    // right-end rows (Y2).
    const auto end = [fromRight](const LineEnds& l) { return fromRight ? l.Y2 : l.Y1; };
    return SumOverScanLines(
        end(Area(g, markup::TO)), end(Area(g, markup::TI)), end(Area(g, markup::BI)), end(Area(g, markup::BO)),
        [&](int y) {
            const int half = HalfOf(picture.width());
            // Colours without their alpha; a point outside the picture is no line colour.
            const bool inside = y >= 0 && y < img.height();
            const QRgb* row = inside ? reinterpret_cast<const QRgb*>(img.constScanLine(y)) : nullptr;
            const int width = img.width();
            auto at = [row, width](int x) { return row && x >= 0 && x < width ? row[x] & kRgbMask : QRgb(0xFFFFFFFF); };
            // The left walk begins at column 1, the right walk at the last column. Both stop at
            // the rounded middle column.
            return fromRight ? Walk(picture.width() - 1, half, -1, at) : Walk(1, half, 1, at);
        });
}

int32_t ScanColumns(const GradingState& g, const WorkPicture& picture, bool fromBottom) {
    const QImage& img = picture.surface();
    // The top scan takes the vertical lines' top-end columns (X1); the bottom scan takes their
    // bottom ends (X2).
    const auto end = [fromBottom](const LineEnds& l) { return fromBottom ? l.X2 : l.X1; };
    const std::vector<int> columns =
        ScanLines(end(Area(g, markup::LO)), end(Area(g, markup::LI)), end(Area(g, markup::RI)), end(Area(g, markup::RO)));
    const int half = HalfOf(picture.height());
    const int first = fromBottom ? picture.height() - 1 : 1;
    const int direction = fromBottom ? -1 : 1;
    const int width = img.width(), height = img.height();
    const uchar* bits = img.constBits();
    const qsizetype stride = img.bytesPerLine();
    std::vector<int32_t> hits(columns.size());
    // The walks of a band of columns go down (or up) the rows together, each column as Walk takes it, so that the
    // picture is read row after row rather than a new row at every step of one column.
    platform::ForEachBand(static_cast<int>(columns.size()), kScanLineBand, [&](int from, int to) {
        struct ColumnWalk {
            int line;  // its place in `columns`
            int next;  // the next row it reads
        };
        std::vector<ColumnWalk> walking;  // the walks still going
        for (int i = from; i < to; ++i) walking.push_back({i, first});
        // One row is read per pass for every walk still going. The loop ends at the middle row or
        // when every walk has met magenta.
        for (int y = first; !walking.empty() && (direction > 0 ? y <= half : y >= half); y += direction) {
            // Colours without their alpha; a point outside the picture is no line colour.
            const QRgb* row = y >= 0 && y < height ? reinterpret_cast<const QRgb*>(bits + y * stride) : nullptr;
            size_t kept = 0;
            // Each walk is copied, advanced and written back at `kept`, compacting the list in
            // order. `continue` drops a walk that met magenta.
            for (ColumnWalk walk : walking) {
                // A walk whose next row lies ahead, after a hit, just waits this row out. This
                // matches Walk's skip.
                if (walk.next == y) {
                    const int x = columns[size_t(walk.line)];
                    const QRgb c = row && x >= 0 && x < width ? row[x] & kRgbMask : QRgb(0xFFFFFFFF);
                    if (c == kMagentaRgb) continue;  // this walk ends
                    if (c == kGreenRgb) ++hits[size_t(walk.line)];
                    // After a hit the line's next pixel is not counted again.
                    walk.next = y + (c == kGreenRgb ? 2 : 1) * direction;
                }
                walking[kept++] = walk;
            }
            walking.resize(kept);
        }
    });
    int32_t sum = 0;
    for (const int32_t h : hits) sum += h;
    return sum;
}

PointD Corner(const GradingState& g, LineIndex vertical, LineIndex horizontal) {
    LineD v = VerticalCornerLine(Area(g, vertical));
    LineD h = HorizontalCornerLine(Area(g, horizontal));
    return IntersectLines(v, h);
}

int32_t QuadArea(GradingState& g, const std::array<std::pair<LineIndex, LineIndex>, 4>& corners) {
    for (size_t i = 0; i < 4; ++i) {
        const PointD p = Corner(g, corners[i].first, corners[i].second);
        // Corners are rounded to whole pixels before the shoelace, so the area is that of the
        // rounded corners.
        g.AreaCorners[i] = {numbers::ToInt32(p.x), numbers::ToInt32(p.y)};
    }
    return ShoelaceArea(g.AreaCorners);
}

}  // namespace

void CaptureMarkupLines(GradingState& grading, const markup::MarkupState& lines) {
    constexpr LineIndex order[] = {markup::TO, markup::TI, markup::RO, markup::RI,
                                   markup::BO, markup::BI, markup::LO, markup::LI};
    for (LineIndex i : order) {
        const LineF& c = lines.Lines[i];
        LineEnds& a = grading.AreaLines[i];
        a.X1 = numbers::ToInt16(c.X1);
        a.Y1 = numbers::ToInt16(c.Y1);
        a.X2 = numbers::ToInt16(c.X2);
        a.Y2 = numbers::ToInt16(c.Y2);
    }
}

LineD VerticalCornerLine(const LineEnds& line) {
    // From (X1, 2) to the bottom end: the top end's own y is replaced by 2.
    return LineD{double(line.X1), 2.0, double(line.X2), double(line.Y2)};
}

LineD HorizontalCornerLine(const LineEnds& line) {
    // From (2, Y1) to the right end: the left end's own x is replaced by 2.
    return LineD{2.0, double(line.Y1), double(line.X2), double(line.Y2)};
}

PointD IntersectLines(LineD& line1, LineD& line2) {
    // The lines are nudged in place, through the references, so neither slope divides by zero. For
    // example, a vertical line from (100, 2) to (100, 502) becomes (100, 2) to (100.01, 502), with
    // slope 50000.
    for (LineD* l : {&line1, &line2})
        if (l->x1 == l->x2) l->x2 = l->x2 + 0.01;
    for (LineD* l : {&line1, &line2})
        if (l->y1 == l->y2) l->y2 = l->y2 + 0.01;
    const double m1 = (line1.y2 - line1.y1) / (line1.x2 - line1.x1);
    const double b1 = line1.y1 - m1 * line1.x1;
    const double m2 = (line2.y2 - line2.y1) / (line2.x2 - line2.x1);
    const double b2 = line2.y1 - m2 * line2.x1;
    // Parallel, distinct lines yield (0, 0).
    if (m1 == m2 && b1 != b2) return PointD{0, 0};
    // Slopes equal to two decimals with equal intercepts count as one line, and its first point is
    // returned.
    if (numbers::RoundTo(m1, 2) == numbers::RoundTo(m2, 2) && b1 == b2) return PointD{line1.x1, line1.y1};
    const double q = m2 / m1;
    // Solving m1·x + b1 = m2·x + b2: with q = m2/m1, y = (q·b1 − b2)/(q − 1) and x = (y − b1)/m1.
    // A nudged vertical line at x = 100 crossed with a nudged horizontal line at y = 50 comes out
    // near (100, 50).
    const double y = (q * b1 - b2) / (q - 1);
    const double x = (y - b1) / m1;
    return PointD{x, y};
}

int32_t ShoelaceArea(const Corners& c) {
    // Sums p.x·q.y − q.x·p.y around the corners, which must go round the quadrilateral without
    // crossing. For the square (0,0), (10,0), (10,10), (0,10) the terms are 0, 100, 100 and 0, so
    // the area is 200/2 = 100.
    int32_t s = 0;
    for (size_t i = 0; i < 4; ++i) {
        const auto& p = c[i];
        const auto& q = c[(i + 1) % 4];
        const int32_t a = Checked(int64_t{p[0]} * q[1]);
        const int32_t b = Checked(int64_t{q[0]} * p[1]);
        s = Checked(int64_t{s} + Checked(int64_t{a} - b));
    }
    return numbers::ToInt32(std::fabs(s / 2.0));
}

int32_t ScanLeftMargin(const GradingState& g, const WorkPicture& picture) {
    return ScanRows(g, picture, false);
}
int32_t ScanRightMargin(const GradingState& g, const WorkPicture& picture) {
    return ScanRows(g, picture, true);
}
int32_t ScanTopMargin(const GradingState& g, const WorkPicture& picture) {
    return ScanColumns(g, picture, false);
}
int32_t ScanBottomMargin(const GradingState& g, const WorkPicture& picture) {
    return ScanColumns(g, picture, true);
}

int32_t LeftMarginArea(GradingState& g, const WorkPicture& picture) {
    // Each margin call overwrites ScanHitCount, so it holds the latest scan only. The area does
    // not depend on the scan.
    g.ScanHitCount = ScanLeftMargin(g, picture);
    return QuadArea(
        g, {{{markup::LO, markup::TO}, {markup::LI, markup::TO}, {markup::LI, markup::BO}, {markup::LO, markup::BO}}});
}

int32_t RightMarginArea(GradingState& g, const WorkPicture& picture) {
    g.ScanHitCount = ScanRightMargin(g, picture);
    return QuadArea(
        g, {{{markup::RI, markup::TO}, {markup::RO, markup::TO}, {markup::RO, markup::BO}, {markup::RI, markup::BO}}});
}

int32_t TopMarginArea(GradingState& g, const WorkPicture& picture) {
    g.ScanHitCount = ScanTopMargin(g, picture);
    return QuadArea(
        g, {{{markup::LO, markup::TO}, {markup::RO, markup::TO}, {markup::RO, markup::TI}, {markup::LO, markup::TI}}});
}

int32_t BottomMarginArea(GradingState& g, const WorkPicture& picture) {
    g.ScanHitCount = ScanBottomMargin(g, picture);
    return QuadArea(
        g, {{{markup::LO, markup::BI}, {markup::RO, markup::BI}, {markup::RO, markup::BO}, {markup::LO, markup::BO}}});
}

// The frame areas do no scan and leave ScanHitCount as it was.
int32_t OuterFrameArea(GradingState& g) {
    return QuadArea(
        g, {{{markup::LO, markup::TO}, {markup::RO, markup::TO}, {markup::RO, markup::BO}, {markup::LO, markup::BO}}});
}

int32_t InnerFrameArea(GradingState& g) {
    return QuadArea(
        g, {{{markup::LI, markup::TI}, {markup::RI, markup::TI}, {markup::RI, markup::BI}, {markup::LI, markup::BI}}});
}

}  // namespace orv::grading
