// The imaging kit's turns: quarter and free turns of a picture, the trim of a uniform surround, and turned pictures
// read and trimmed without being made.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/image_kit.h"
#include "platform/image_ops.h"
#include "platform/image_turn_pixels.h"
#include "platform/parallel.h"
#include "platform/picture_memory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv::platform {

using namespace kit;

namespace {

bool HasFewColours(const QImage& img, int limit) {
    std::vector<QRgb> seen;
    seen.reserve(size_t(limit) + 1);
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* row = Row(img, y);
        QRgb last = seen.empty() ? 0 : seen.back();
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x] | 0xFF000000u;
            if (!seen.empty() && p == last) continue;
            last = p;
            if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
            seen.push_back(p);
            if (static_cast<int>(seen.size()) > limit) return false;
        }
    }
    return true;
}

QImage QuarterTurns(const QImage& src, int quarters) {
    const int w = src.width(), h = src.height();
    if (quarters == 0) return src.copy();
    const uchar* from = src.constBits();
    const qsizetype fromStride = src.bytesPerLine();
    const auto sourceRow = [&](int y) { return reinterpret_cast<const QRgb*>(from + y * fromStride); };
    if (quarters == 2) {
        QImage out = NewPicture(w, h);
        uchar* to = out.bits();
        const qsizetype toStride = out.bytesPerLine();
        ForEachBand(h, kRowBand, [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                const QRgb* row = sourceRow(y);
                std::reverse_copy(row, row + w, reinterpret_cast<QRgb*>(to + (h - 1 - y) * toStride));
            }
        });
        return out;
    }
    QImage out = NewPicture(h, w);
    uchar* to = out.bits();
    const qsizetype toStride = out.bytesPerLine();
    // Clockwise (1): source (x, y) goes to (h - 1 - y, x). Anticlockwise (3): to (y, w - 1 - x). A band is a run of
    // source columns, whose pixels make whole rows of the turned picture; it is moved in square tiles, so that both
    // pictures are read and written a few cache lines at a time.
    constexpr int kTile = 32;
    // The pixel of source row y goes to column h - 1 - y of the turned row (clockwise) or column y (anticlockwise);
    // a tile's turned rows advance by `along` per source row.
    const bool clockwise = quarters == 1;
    const qsizetype along = clockwise ? -1 : 1;
    const qsizetype rowStep = (clockwise ? 1 : -1) * toStride / qsizetype(sizeof(QRgb));
    ForEachBand(w, kTile, [&](int first, int end) {
        for (int x0 = first; x0 < end; x0 += kTile) {
            const int n = std::min(end, x0 + kTile) - x0;
            QRgb* firstRow = reinterpret_cast<QRgb*>(to + (clockwise ? x0 : w - 1 - x0) * toStride);
            for (int y0 = 0; y0 < h; y0 += kTile) {
                const int y1 = std::min(h, y0 + kTile);
                int y = y0;
#if defined(__SSE2__)
                // Blocks of 4 x 4 pixels are turned in registers: four source rows in, four turned rows out, 16
                // bytes at a time. Clockwise, the source rows are taken bottom first, so that each turned row
                // reads in its own order; the pixels left over at the tile's edges are moved one by one below.
                const int n4 = n & ~3;
                for (; y + 4 <= y1; y += 4) {
                    const QRgb* r[4];
                    for (int k = 0; k < 4; ++k) r[k] = sourceRow(clockwise ? y + 3 - k : y + k) + x0;
                    QRgb* block = firstRow + (clockwise ? h - 4 - y : y);
                    for (int i = 0; i < n4; i += 4, block += 4 * rowStep) {
                        const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[0] + i));
                        const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[1] + i));
                        const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[2] + i));
                        const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[3] + i));
                        const __m128i lo01 = _mm_unpacklo_epi32(r0, r1), hi01 = _mm_unpackhi_epi32(r0, r1);
                        const __m128i lo23 = _mm_unpacklo_epi32(r2, r3), hi23 = _mm_unpackhi_epi32(r2, r3);
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(block), _mm_unpacklo_epi64(lo01, lo23));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + rowStep), _mm_unpackhi_epi64(lo01, lo23));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 2 * rowStep),
                                         _mm_unpacklo_epi64(hi01, hi23));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 3 * rowStep),
                                         _mm_unpackhi_epi64(hi01, hi23));
                    }
                    for (int k = 0; k < 4; ++k) {
                        const int sy = y + k;
                        const QRgb* from = sourceRow(sy) + x0;
                        QRgb* to = firstRow + (clockwise ? h - 1 - sy : sy) + n4 * rowStep;
                        for (int i = n4; i < n; ++i, to += rowStep) *to = from[i];
                    }
                }
#endif
                QRgb* column = firstRow + (clockwise ? h - 1 - y : y);
                for (; y < y1; ++y, column += along) {
                    const QRgb* from = sourceRow(y) + x0;
                    QRgb* to = column;
                    for (int i = 0; i < n; ++i, to += rowStep) *to = from[i];
                }
            }
        }
    });
    return out;
}

}  // namespace

namespace {

// Whole hundredths of a degree in 0 .. 35999.
int NormalTurn(int hundredths) {
    int turn = hundredths % 36000;
    return turn < 0 ? turn + 36000 : turn;
}

bool Within(QRgb p, const int low[3], const int high[3]) {
    const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
    for (int i = 0; i < 3; ++i)
        if (c[i] < low[i] || c[i] > high[i]) return false;
    return true;
}

}  // namespace

TurnGeometry::TurnGeometry(int sourceWidth, int sourceHeight, int hundredths) : w_(sourceWidth), h_(sourceHeight) {
    const int turn = NormalTurn(hundredths);
    if (turn % 9000 == 0) throw std::invalid_argument("a quarter turn has no turn geometry");
    const double angle = turn * std::numbers::pi / 18000.0;
    c_ = std::cos(angle);
    s_ = std::sin(angle);
    // The smallest whole canvas holding the turned picture; the small allowance keeps rounding noise from adding a
    // column.
    nw_ = std::max(1, static_cast<int>(std::ceil(std::abs(w_ * c_) + std::abs(h_ * s_) - 1e-6)));
    nh_ = std::max(1, static_cast<int>(std::ceil(std::abs(w_ * s_) + std::abs(h_ * c_) - 1e-6)));
    // A canvas point d relative to the canvas centre comes from the source point R(-angle) d relative to the source
    // centre; with y pointing down, R(+angle) is clockwise.
    scx_ = w_ / 2.0;
    scy_ = h_ / 2.0;
    dcx_ = nw_ / 2.0;
    dcy_ = nh_ / 2.0;
}

bool TurnGeometry::nearestSource(int x, int y, int& sx, int& sy) const {
    sx = FloorInt(sourceX(x, y));
    sy = FloorInt(sourceY(x, y));
    return !(sx < 0 || sy < 0 || sx >= w_ || sy >= h_);
}

void TurnGeometry::canvasPoint(double sx, double sy, double& x, double& y) const {
    const double u = sx - scx_, v = sy - scy_;
    x = u * c_ - v * s_ + dcx_;
    y = u * s_ + v * c_ + dcy_;
}

QRgb NearestTurnedPixel(const QImage& source, const TurnGeometry& turn, int x, int y, QRgb fill) {
    return NearestPixel(source.constBits(), source.bytesPerLine(), turn.sourceWidth(), turn.sourceHeight(),
                        turn.sourceX(x, y), turn.sourceY(x, y), fill | 0xFF000000u);
}

QRgb SmoothTurnedPixel(const QImage& source, const TurnGeometry& turn, int x, int y, QRgb fill) {
    return SmoothPixel(source.constBits(), source.bytesPerLine(), turn.sourceWidth(), turn.sourceHeight(),
                       turn.sourceX(x, y), turn.sourceY(x, y), fill | 0xFF000000u);
}

void UseWideVectors(bool allowed) {
    wideVectors.store(allowed, std::memory_order_relaxed);
}

QImage RotatePicture(const QImage& picture, int hundredths, QRgb fill, Resampling resampling) {
    const QImage src = AsRgb32(picture);
    const int turn = NormalTurn(hundredths);
    if (turn % 9000 == 0) return QuarterTurns(src, turn / 9000);
    const TurnedPicture turned(src, turn, fill, resampling);
    return turned.render(QRect(0, 0, turned.width(), turned.height()));
}

namespace {

// The trim of a uniform surround over a picture given by `uniform(x, y)`: whole rows, then whole columns between the
// kept rows, are dropped from each edge while all their pixels are uniform; `keep` of them are then given back.
// Pixels outside `open` (when given) are known to be uniform and are not read.
template <typename Uniform>
QRect TrimRect(int w, int h, int keep, Uniform uniform, QRect open = QRect()) {
    if (open.isNull()) open = QRect(0, 0, w, h);
    open = open.intersected(QRect(0, 0, w, h));
    auto rowUniform = [&](int y) {
        if (y < open.top() || y > open.bottom()) return true;
        for (int x = open.left(); x <= open.right(); ++x)
            if (!uniform(x, y)) return false;
        return true;
    };
    auto columnUniform = [&](int x, int y0, int y1) {
        if (x < open.left() || x > open.right()) return true;
        for (int y = std::max(y0, open.top()); y <= std::min(y1, open.bottom()); ++y)
            if (!uniform(x, y)) return false;
        return true;
    };
    int top = 0;
    while (top < h && rowUniform(top)) ++top;
    if (top == h) return QRect(0, 0, w, h);
    int bottom = h - 1;
    while (bottom > top && rowUniform(bottom)) --bottom;
    int left = 0;
    while (left < w && columnUniform(left, top, bottom)) ++left;
    int right = w - 1;
    while (right > left && columnUniform(right, top, bottom)) --right;
    if (keep > 0) {
        left = std::max(0, left - keep);
        top = std::max(0, top - keep);
        right = std::min(w - 1, right + keep);
        bottom = std::min(h - 1, bottom + keep);
    }
    return QRect(left, top, right - left + 1, bottom - top + 1);
}

}  // namespace

QRect UniformSurroundTrim(const QImage& picture, int tolerance, int keep) {
    const QImage src = AsRgb32(picture);
    const QRgb ref = Row(src, 0)[0];
    return TrimRect(src.width(), src.height(), keep,
                    [&](int x, int y) { return ColourDistance(Row(src, y)[x], ref) <= tolerance; });
}

QImage TrimUniformSurround(const QImage& picture, int tolerance, int keep) {
    const QImage src = AsRgb32(picture);
    return CopyPicture(src, UniformSurroundTrim(src, tolerance, keep));
}

TurnedPicture::TurnedPicture(const QImage& source, int hundredths, QRgb fill, Resampling resampling)
    : source_(AsRgb32(source)),
      bits_(source_.constBits()),
      stride_(source_.bytesPerLine()),
      turn_(source_.width(), source_.height(), hundredths),
      fill_(fill | 0xFF000000u) {
    if (resampling == Resampling::Auto)
        resampling = HasFewColours(source_, 16) ? Resampling::Nearest : Resampling::Smooth;
    nearest_ = resampling == Resampling::Nearest;
}

QRgb TurnedPicture::pixel(int x, int y) const {
    return nearest_ ? NearestTurnedPixel(source_, turn_, x, y, fill_) : SmoothTurnedPixel(source_, turn_, x, y, fill_);
}

bool TurnedPicture::channelsWithin(int x, int y, const int low[3], const int high[3]) const {
    const int w = turn_.sourceWidth(), h = turn_.sourceHeight();
    const double sx = turn_.sourceX(x, y), sy = turn_.sourceY(x, y);
    if (nearest_ || !InsideForSmooth(w, h, sx, sy)) return Within(pixel(x, y), low, high);
    const MixCorners k = CornersOf(bits_, stride_, w, h, sx, sy);
    // A mix of the four lies, channel by channel, between their least and greatest value: when all four lie within
    // the bounds so does the mix, and when all four lie beyond one bound of one channel so does the mix.
    bool allWithin = true;
    for (int shift = 16, i = 0; i < 3; shift -= 8, ++i) {
        const int a = int(k.p00 >> shift) & 255, b = int(k.p10 >> shift) & 255, c = int(k.p01 >> shift) & 255,
                  d = int(k.p11 >> shift) & 255;
        const int least = std::min({a, b, c, d}), greatest = std::max({a, b, c, d});
        if (greatest < low[i] || least > high[i]) return false;
        if (least < low[i] || greatest > high[i]) allWithin = false;
    }
    return allWithin || Within(Mix(k), low, high);
}

namespace {

// 0x80 in each of the red, green and blue bytes of `p` that exceed `k` (0 .. 127), 0 in the others: a byte below
// 128 plus 127 - k carries into its top bit exactly when it exceeds k, and never beyond its byte.
inline uint32_t BytesAbove(QRgb p, int k) {
    const uint32_t add = uint32_t(0x7F - k) * 0x010101u;
    return (((p & 0x7F7F7Fu) + add) | p) & 0x808080u;
}

// Whether none of the eight pixels from `p` on has a channel above `k` (0 .. 127), in one pass the compiler can
// widen.
inline bool DarkRun(const QRgb* p, int k) {
    uint32_t any = 0;
    for (int i = 0; i < 8; ++i) any |= BytesAbove(p[i], k);
    return any == 0;
}

}  // namespace

bool TurnedPicture::darkAt(int x, int y, int limit) const {
    if (limit < 0 || limit > 127) {
        const int low[3] = {0, 0, 0}, high[3] = {limit, limit, limit};
        return channelsWithin(x, y, low, high);
    }
    const int w = turn_.sourceWidth(), h = turn_.sourceHeight();
    const double sx = turn_.sourceX(x, y), sy = turn_.sourceY(x, y);
    if (nearest_ || !InsideForSmooth(w, h, sx, sy)) return BytesAbove(pixel(x, y), limit) == 0;
    MixCorners k;
    const double px = sx - 0.5, py = sy - 0.5;
    const int ix = FloorInt(px), iy = FloorInt(py);
    if (ix >= 0 && ix < w - 1 && iy >= 0 && iy < h - 1) {
        // Both neighbours inside: what CornersOf reads, without its clamps.
        const uchar* at = bits_ + iy * stride_ + qsizetype(ix) * 4;
        const QRgb* r0 = reinterpret_cast<const QRgb*>(at);
        const QRgb* r1 = reinterpret_cast<const QRgb*>(at + stride_);
        k = {r0[0], r0[1], r1[0], r1[1], px - ix, py - iy};
    } else {
        k = CornersOf(bits_, stride_, w, h, sx, sy);
    }
    const uint32_t a = BytesAbove(k.p00, limit), b = BytesAbove(k.p10, limit), c = BytesAbove(k.p01, limit),
                   d = BytesAbove(k.p11, limit);
    // All four dark: so is their mix. One channel above the limit in all four: so is the mix's.
    if ((a | b | c | d) == 0) return true;
    if ((a & b & c & d) != 0) return false;
    return BytesAbove(Mix(k), limit) == 0;
}

TurnedDarkness::TurnedDarkness(const TurnedPicture& turned, const QRect& rect, int limit)
    : turned_(turned),
      turn_(turned.turn_),
      rect_(rect),
      limit_(limit),
      fast_(!turned.nearest_ && limit >= 0 && limit <= 127),
      w_(turned.turn_.sourceWidth()),
      h_(turned.turn_.sourceHeight()),
      bits_(turned.bits_),
      stride_(turned.stride_),
      add_(fast_ ? uint32_t(0x7F - limit) * 0x010101u : 0) {
    if (!fast_) return;
    columnX_.resize(size_t(std::max(0, rect.width())));
    columnY_.resize(columnX_.size());
    rowX_.resize(size_t(std::max(0, rect.height())));
    rowY_.resize(rowX_.size());
    for (int i = 0; i < rect.width(); ++i) {
        columnX_[size_t(i)] = turn_.columnTermX(rect.left() + i);
        columnY_[size_t(i)] = turn_.columnTermY(rect.left() + i);
    }
    for (int i = 0; i < rect.height(); ++i) {
        rowX_[size_t(i)] = turn_.rowTermX(rect.top() + i);
        rowY_[size_t(i)] = turn_.rowTermY(rect.top() + i);
    }
}

QRect TurnedPicture::trimRect(int tolerance, int keep, const std::function<void()>& pendingEvents) const {
    const QRgb ref = pixel(0, 0);
    if ((ref & 0xFFFFFFu) == 0 && tolerance >= 0 && tolerance <= 127 && !nearest_) {
        // A black reference: uniform means no channel above the tolerance. A canvas pixel mixes the source pixels
        // within one pixel of its source point, so it can be bright only where that point lies within a pixel of
        // a bright source pixel; everything the turn takes elsewhere is uniform and is not read.
        const int w = turn_.sourceWidth(), h = turn_.sourceHeight();
        // Each source row's first and last bright pixel (first == w: none), rows on several threads.
        std::vector<std::pair<int, int>> bright(size_t(h), {w, -1});
        ForEachRow(h, pendingEvents, [&](int sy) {
            const auto* row = reinterpret_cast<const QRgb*>(source_.constScanLine(sy));
            int first = 0;
            while (first + 8 <= w && DarkRun(row + first, tolerance)) first += 8;
            while (first < w && BytesAbove(row[first], tolerance) == 0) ++first;
            if (first == w) return;
            int last = w - 1;
            while (last - 8 >= first && DarkRun(row + last - 7, tolerance)) last -= 8;
            while (BytesAbove(row[last], tolerance) == 0) --last;
            bright[size_t(sy)] = {first, last};
        });
        bool any = false;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (int sy = 0; sy < h; ++sy) {
            const auto [first, last] = bright[size_t(sy)];
            if (first == w) continue;
            for (double px : {first - 0.5, last + 1.5})
                for (double py : {sy - 0.5, sy + 1.5}) {
                    double cx, cy;
                    turn_.canvasPoint(px, py, cx, cy);
                    if (!any) {
                        x0 = x1 = cx;
                        y0 = y1 = cy;
                        any = true;
                    }
                    x0 = std::min(x0, cx), x1 = std::max(x1, cx), y0 = std::min(y0, cy), y1 = std::max(y1, cy);
                }
        }
        if (!any) return QRect(0, 0, width(), height());  // uniform throughout: kept whole
        // A canvas pixel's point is its centre; two pixels of room cover the rounding.
        const QRect open(QPoint(int(std::floor(x0)) - 2, int(std::floor(y0)) - 2),
                         QPoint(int(std::ceil(x1)) + 2, int(std::ceil(y1)) + 2));
        const TurnedDarkness darkness(*this, QRect(0, 0, width(), height()), tolerance);
        return TrimRect(
            width(), height(), keep, [&](int x, int y) { return darkness.dark(x, y); }, open);
    }
    const int low[3] = {qRed(ref) - tolerance, qGreen(ref) - tolerance, qBlue(ref) - tolerance};
    const int high[3] = {qRed(ref) + tolerance, qGreen(ref) + tolerance, qBlue(ref) + tolerance};
    return TrimRect(width(), height(), keep, [&](int x, int y) { return channelsWithin(x, y, low, high); });
}

QImage TurnedPicture::render(const QRect& rect, const std::function<void()>& pendingEvents) const {
    if (rect.isEmpty() || rect.left() < 0 || rect.top() < 0 || rect.right() >= width() || rect.bottom() >= height())
        throw std::invalid_argument("rectangle outside the turned picture");
    QImage out = NewPicture(rect.width(), rect.height());
    const int n = rect.width();
    std::vector<double> columnX(static_cast<size_t>(n)), columnY(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        columnX[size_t(i)] = turn_.columnTermX(rect.left() + i);
        columnY[size_t(i)] = turn_.columnTermY(rect.left() + i);
    }
    const uchar* bits = bits_;
    const qsizetype stride = stride_;
    const int w = turn_.sourceWidth(), h = turn_.sourceHeight();
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    const std::thread::id caller = std::this_thread::get_id();
    ForEachBand(
        rect.height(), 64,
        [&](int first, int end) {
            const bool letEventsRun = pendingEvents && std::this_thread::get_id() == caller;
            for (int r = first; r < end; ++r) {
                if (letEventsRun && (r - first) % 16 == 0) pendingEvents();
                QRgb* to = reinterpret_cast<QRgb*>(outBits + r * outStride);
                const double rowX = turn_.rowTermX(rect.top() + r), rowY = turn_.rowTermY(rect.top() + r);
                if (nearest_) {
                    for (int i = 0; i < n; ++i)
                        to[i] = NearestPixel(bits, stride, w, h, turn_.sourceX(columnX[size_t(i)], rowX),
                                             turn_.sourceY(columnY[size_t(i)], rowY), fill_);
                } else {
                    SmoothRow(bits, stride, w, h, columnX.data(), columnY.data(), rowX, rowY, turn_.sourceCentreX(),
                              turn_.sourceCentreY(), fill_, to, n);
                }
            }
        },
        pendingEvents);
    return out;
}

}  // namespace orv::platform
