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

// floor(v) for |v| < 2^31, as a whole number; exact.
inline int FloorInt(double v) {
    const int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}

// Clamp255 for a value that lies in [0, 255] or near it: v <= 0 gives 0, v >= 255 gives 255, otherwise the nearest
// whole number with halves away from zero (what std::lround gives), without the library call. v - (int)v is exact.
inline int Round255(double v) {
    if (v <= 0.0) return 0;
    if (v >= 255.0) return 255;
    const int i = static_cast<int>(v);
    return v - i >= 0.5 ? i + 1 : i;
}

inline QRgb NearestPixel(const uchar* bits, qsizetype stride, int w, int h, double sx, double sy, QRgb fill) {
    const int fx = FloorInt(sx), fy = FloorInt(sy);
    if (fx < 0 || fy < 0 || fx >= w || fy >= h) return fill;
    return reinterpret_cast<const QRgb*>(bits + fy * stride)[fx];
}

// The four source pixels a smooth turn mixes for the source point (sx, sy), which lies inside the picture, and the
// weights of the mix.
struct MixCorners {
    QRgb p00, p10, p01, p11;
    double tx, ty;
};

inline MixCorners CornersOf(const uchar* bits, qsizetype stride, int w, int h, double sx, double sy) {
    const double px = sx - 0.5, py = sy - 0.5;
    const int ix = FloorInt(px), iy = FloorInt(py);
    const int x0 = std::clamp(ix, 0, w - 1), x1 = std::clamp(ix + 1, 0, w - 1);
    const int y0 = std::clamp(iy, 0, h - 1), y1 = std::clamp(iy + 1, 0, h - 1);
    const QRgb* r0 = reinterpret_cast<const QRgb*>(bits + y0 * stride);
    const QRgb* r1 = reinterpret_cast<const QRgb*>(bits + y1 * stride);
    return {r0[x0], r0[x1], r1[x0], r1[x1], px - ix, py - iy};
}

inline QRgb Mix(const MixCorners& k) {
    const double tx = k.tx, ty = k.ty;
    const auto mix = [tx, ty](int a, int b, int cc, int d) {
        const double top = a + (b - a) * tx;
        const double bottom = cc + (d - cc) * tx;
        return Round255(top + (bottom - top) * ty);
    };
    return qRgb(mix(qRed(k.p00), qRed(k.p10), qRed(k.p01), qRed(k.p11)),
                mix(qGreen(k.p00), qGreen(k.p10), qGreen(k.p01), qGreen(k.p11)),
                mix(qBlue(k.p00), qBlue(k.p10), qBlue(k.p01), qBlue(k.p11)));
}

// Bilinear between the four nearest pixel centres; beyond the outermost centres the edge pixel is repeated, so the
// fill never bleeds into the picture and the uncovered area stays exactly `fill`.
inline bool InsideForSmooth(int w, int h, double sx, double sy) {
    return !(sx < 0 || sy < 0 || sx > w || sy > h);
}

inline QRgb SmoothPixel(const uchar* bits, qsizetype stride, int w, int h, double sx, double sy, QRgb fill) {
    if (!InsideForSmooth(w, h, sx, sy)) return fill;
    return Mix(CornersOf(bits, stride, w, h, sx, sy));
}

bool Within(QRgb p, const int low[3], const int high[3]) {
    const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
    for (int i = 0; i < 3; ++i)
        if (c[i] < low[i] || c[i] > high[i]) return false;
    return true;
}

// One row of a smooth turn, eight pixels at a time. The source points and the weights are worked out exactly as
// SmoothPixel does, lane by lane (IEEE operations give the same doubles one at a time or four at a time; there is no
// fused multiply-add). The mix itself runs in single precision, which is quicker but not the same: its error is
// below 1.1e-4 (each of its operations on values under 256 errs by at most 2^-17, the weights by 2^-25 each), so
// its rounding agrees with the exact mix wherever its value lies more than 2.5e-4 from a half. Where any channel of
// a pixel lies closer, the pixel is mixed again exactly. This is the form for any processor; SmoothRowAvx2 below
// does the same with AVX2 instructions, and both give the same pixels.
using V4d = double __attribute__((vector_size(32)));
using V4l = long long __attribute__((vector_size(32)));
using V4i = int __attribute__((vector_size(16)));
using V4f = float __attribute__((vector_size(16)));
using V8f = float __attribute__((vector_size(32)));
using V8i = int __attribute__((vector_size(32)));

void SmoothRowPlain(const uchar* bits, qsizetype stride, int w, int h, const double* columnX, const double* columnY,
                    double rowX, double rowY, double scx, double scy, QRgb fill, QRgb* to, int count) {
    const V4d zero = {0, 0, 0, 0}, half = {0.5, 0.5, 0.5, 0.5}, one = {1, 1, 1, 1};
    const V4d wd = {double(w), double(w), double(w), double(w)}, hd = {double(h), double(h), double(h), double(h)};
    const V8i byteMask = {255, 255, 255, 255, 255, 255, 255, 255};
    const float margin = 2.5e-4f;
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        // Source points, weights and the top-left source pixel of eight pixels, in two groups of four.
        V4d sx[2], sy[2], tx[2], ty[2];
        V4i ix[2], iy[2];
        V4l outside[2];
        for (int g = 0; g < 2; ++g) {
            V4d cx, cy;
            __builtin_memcpy(&cx, columnX + x + 4 * g, sizeof cx);
            __builtin_memcpy(&cy, columnY + x + 4 * g, sizeof cy);
            sx[g] = cx + rowX + scx;
            sy[g] = cy + rowY + scy;
            outside[g] = (sx[g] < zero) | (sy[g] < zero) | (sx[g] > wd) | (sy[g] > hd);
            const V4d px = sx[g] - half, py = sy[g] - half;
            // floor: truncation, one less where that went up (negative values). Lanes that show the fill are
            // clamped into the picture below and then not used.
            const V4d lowX = __builtin_convertvector(__builtin_convertvector(px, V4i), V4d);
            const V4d lowY = __builtin_convertvector(__builtin_convertvector(py, V4i), V4d);
            const V4d fx = px < lowX ? lowX - one : lowX;
            const V4d fy = py < lowY ? lowY - one : lowY;
            tx[g] = px - fx;
            ty[g] = py - fy;
            ix[g] = __builtin_convertvector(fx, V4i);
            iy[g] = __builtin_convertvector(fy, V4i);
        }
        // Whole-group tests, lane masks folded by hand.
        const V4l both = outside[0] & outside[1], either = outside[0] | outside[1];
        const bool allOutside = both[0] & both[1] & both[2] & both[3];
        const bool anyOutside = either[0] | either[1] | either[2] | either[3];
        if (allOutside) {
            for (int k = 0; k < 8; ++k) to[x + k] = fill;
            continue;
        }
        const V4i inner = (ix[0] >= 0) & (ix[0] < w - 1) & (iy[0] >= 0) & (iy[0] < h - 1) & (ix[1] >= 0) &
                          (ix[1] < w - 1) & (iy[1] >= 0) & (iy[1] < h - 1);
        const bool allInterior = inner[0] & inner[1] & inner[2] & inner[3];
        V8i p00, p10, p01, p11;
        if (!anyOutside && allInterior) {
            // Inside with both neighbours: no clamping.
            for (int g = 0; g < 2; ++g)
                for (int l = 0; l < 4; ++l) {
                    const int k = 4 * g + l;
                    const uchar* at = bits + iy[g][l] * stride + qsizetype(ix[g][l]) * 4;
                    const uint32_t* r0 = reinterpret_cast<const uint32_t*>(at);
                    const uint32_t* r1 = reinterpret_cast<const uint32_t*>(at + stride);
                    p00[k] = static_cast<int>(r0[0]);
                    p10[k] = static_cast<int>(r0[1]);
                    p01[k] = static_cast<int>(r1[0]);
                    p11[k] = static_cast<int>(r1[1]);
                }
        } else {
            for (int g = 0; g < 2; ++g)
                for (int l = 0; l < 4; ++l) {
                    const int k = 4 * g + l;
                    const int x0 = std::clamp(ix[g][l], 0, w - 1), x1 = std::clamp(ix[g][l] + 1, 0, w - 1);
                    const int y0 = std::clamp(iy[g][l], 0, h - 1), y1 = std::clamp(iy[g][l] + 1, 0, h - 1);
                    const QRgb* r0 = reinterpret_cast<const QRgb*>(bits + y0 * stride);
                    const QRgb* r1 = reinterpret_cast<const QRgb*>(bits + y1 * stride);
                    p00[k] = static_cast<int>(r0[x0]);
                    p10[k] = static_cast<int>(r0[x1]);
                    p01[k] = static_cast<int>(r1[x0]);
                    p11[k] = static_cast<int>(r1[x1]);
                }
        }
        const V4f tx0 = __builtin_convertvector(tx[0], V4f), tx1 = __builtin_convertvector(tx[1], V4f);
        const V4f ty0 = __builtin_convertvector(ty[0], V4f), ty1 = __builtin_convertvector(ty[1], V4f);
        const V8f tx8 = __builtin_shufflevector(tx0, tx1, 0, 1, 2, 3, 4, 5, 6, 7);
        const V8f ty8 = __builtin_shufflevector(ty0, ty1, 0, 1, 2, 3, 4, 5, 6, 7);
        V8i unsure = {0, 0, 0, 0, 0, 0, 0, 0};
        V8i pixel = {-16777216, -16777216, -16777216, -16777216, -16777216, -16777216, -16777216, -16777216};
        for (int shift = 16; shift >= 0; shift -= 8) {
            const V8i a = (p00 >> shift) & byteMask, b = (p10 >> shift) & byteMask;
            const V8i cc = (p01 >> shift) & byteMask, d = (p11 >> shift) & byteMask;
            const V8f top = __builtin_convertvector(a, V8f) + __builtin_convertvector(b - a, V8f) * tx8;
            const V8f bottom = __builtin_convertvector(cc, V8f) + __builtin_convertvector(d - cc, V8f) * tx8;
            const V8f v = top + (bottom - top) * ty8 + 0.5f;  // at least 0.5 - 1.1e-4: truncation is the floor
            const V8i whole = __builtin_convertvector(v, V8i);
            const V8f part = v - __builtin_convertvector(whole, V8f);
            unsure |= (part < margin) | (part > 1.0f - margin);
            pixel |= whole << shift;
        }
        const V8i unsureOr = unsure | __builtin_shufflevector(unsure, unsure, 4, 5, 6, 7, 0, 1, 2, 3);
        if (!anyOutside && !(unsureOr[0] | unsureOr[1] | unsureOr[2] | unsureOr[3])) {
            __builtin_memcpy(to + x, &pixel, sizeof pixel);
            continue;
        }
        for (int g = 0; g < 2; ++g)
            for (int l = 0; l < 4; ++l) {
                const int k = 4 * g + l;
                if (outside[g][l])
                    to[x + k] = fill;
                else if (unsure[k])
                    to[x + k] = SmoothPixel(bits, stride, w, h, sx[g][l], sy[g][l], fill);
                else
                    to[x + k] = static_cast<QRgb>(pixel[k]);
            }
    }
    for (; x < count; ++x)
        to[x] = SmoothPixel(bits, stride, w, h, columnX[x] + rowX + scx, columnY[x] + rowY + scy, fill);
}

#ifdef ORV_WIDE_VECTORS

// SmoothRowPlain with AVX2 instructions: the same doubles for the source points and weights (the floor is exact
// either way), the same single-precision mix and the same exact mix again where a channel lies near a half. Eight
// pixels whose top-left source pixels run along consecutive columns of at most two neighbouring rows (a turn by a
// few degrees nearly always gives that) read their corners as runs of eight; other eight inside the picture
// gather them; eight near the picture's edge are done one by one with SmoothPixel.
__attribute__((target("avx2"))) void SmoothRowAvx2(const uchar* bits, qsizetype stride, int w, int h,
                                                   const double* columnX, const double* columnY, double rowX,
                                                   double rowY, double scx, double scy, QRgb fill, QRgb* to,
                                                   int count) {
    const __m256d zero = _mm256_setzero_pd(), half = _mm256_set1_pd(0.5);
    const __m256d wd = _mm256_set1_pd(w), hd = _mm256_set1_pd(h);
    const __m256d lastX = _mm256_set1_pd(w - 2), lastY = _mm256_set1_pd(h - 2);
    const __m256d rx = _mm256_set1_pd(rowX), ry = _mm256_set1_pd(rowY);
    const __m256d cx = _mm256_set1_pd(scx), cy = _mm256_set1_pd(scy);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i byteMask = _mm256_set1_epi32(255), one = _mm256_set1_epi32(1);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    const __m256 halfF = _mm256_set1_ps(0.5f);
    const __m256 lowMargin = _mm256_set1_ps(2.5e-4f), highMargin = _mm256_set1_ps(1.0f - 2.5e-4f);
    // A gather's index counts whole pixels from the first; beyond what an int holds the corners are read one by one.
    const bool gathers = stride % 4 == 0 && qsizetype(h) * (stride / 4) < qsizetype(1) << 30;
    const int pixelsPerRow = int(stride / 4);
    alignas(32) double sxAt[8], syAt[8];
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        __m256d tx[2], ty[2];
        __m128i ix[2], iy[2];
        int outside = 0, interior = 0;
        for (int g = 0; g < 2; ++g) {
            const __m256d sx = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(columnX + x + 4 * g), rx), cx);
            const __m256d sy = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(columnY + x + 4 * g), ry), cy);
            _mm256_store_pd(sxAt + 4 * g, sx);
            _mm256_store_pd(syAt + 4 * g, sy);
            const __m256d out =
                _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(sx, zero, _CMP_LT_OQ), _mm256_cmp_pd(sy, zero, _CMP_LT_OQ)),
                             _mm256_or_pd(_mm256_cmp_pd(sx, wd, _CMP_GT_OQ), _mm256_cmp_pd(sy, hd, _CMP_GT_OQ)));
            outside |= _mm256_movemask_pd(out) << (4 * g);
            const __m256d px = _mm256_sub_pd(sx, half), py = _mm256_sub_pd(sy, half);
            const __m256d fx = _mm256_floor_pd(px), fy = _mm256_floor_pd(py);
            tx[g] = _mm256_sub_pd(px, fx);
            ty[g] = _mm256_sub_pd(py, fy);
            // Both neighbours inside (which puts the point inside too).
            const __m256d in =
                _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(fx, zero, _CMP_GE_OQ), _mm256_cmp_pd(fx, lastX, _CMP_LE_OQ)),
                              _mm256_and_pd(_mm256_cmp_pd(fy, zero, _CMP_GE_OQ), _mm256_cmp_pd(fy, lastY, _CMP_LE_OQ)));
            interior |= _mm256_movemask_pd(in) << (4 * g);
            ix[g] = _mm256_cvtpd_epi32(fx);
            iy[g] = _mm256_cvtpd_epi32(fy);
        }
        if (outside == 0xFF) {
            for (int k = 0; k < 8; ++k) to[x + k] = fill;
            continue;
        }
        if (interior != 0xFF) {
            for (int k = 0; k < 8; ++k)
                to[x + k] = (outside >> k) & 1 ? fill : SmoothPixel(bits, stride, w, h, sxAt[k], syAt[k], fill);
            continue;
        }
        const __m256i ix8 = _mm256_set_m128i(ix[1], ix[0]), iy8 = _mm256_set_m128i(iy[1], iy[0]);
        const int x0 = _mm_cvtsi128_si32(ix[0]);
        __m128i least = _mm_min_epi32(iy[0], iy[1]);
        least = _mm_min_epi32(least, _mm_shuffle_epi32(least, 0x4E));
        least = _mm_min_epi32(least, _mm_shuffle_epi32(least, 0xB1));
        const int y0 = _mm_cvtsi128_si32(least);
        const __m256i down = _mm256_sub_epi32(iy8, _mm256_set1_epi32(y0));  // 0 or more
        const bool runs = _mm256_movemask_ps(_mm256_castsi256_ps(
                              _mm256_cmpeq_epi32(ix8, _mm256_add_epi32(_mm256_set1_epi32(x0), lanes)))) == 0xFF &&
                          _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(down, one))) == 0;
        __m256i p00, p10, p01, p11;
        if (runs) {
            const uchar* at = bits + y0 * stride + qsizetype(x0) * 4;
            // A turned row crosses the source rows in short runs, too many at once for the processor to foresee;
            // the run eight rows further down, which a turned row a few rows on reads, is asked for now.
            if (y0 + 8 < h) _mm_prefetch(reinterpret_cast<const char*>(at + 8 * stride), _MM_HINT_T0);
            const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
            const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 4));
            const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + stride));
            const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + stride + 4));
            const __m256i below = _mm256_cmpeq_epi32(down, one);
            if (_mm256_movemask_ps(_mm256_castsi256_ps(below)) == 0) {
                p00 = a0, p10 = a1, p01 = b0, p11 = b1;
            } else {
                // Some on the row below, which then has a row below it inside the picture.
                const __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2 * stride));
                const __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2 * stride + 4));
                p00 = _mm256_blendv_epi8(a0, b0, below);
                p10 = _mm256_blendv_epi8(a1, b1, below);
                p01 = _mm256_blendv_epi8(b0, c0, below);
                p11 = _mm256_blendv_epi8(b1, c1, below);
            }
        } else if (gathers) {
            const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(iy8, _mm256_set1_epi32(pixelsPerRow)), ix8);
            const int* base = reinterpret_cast<const int*>(bits);
            const int* next = reinterpret_cast<const int*>(bits + stride);
            p00 = _mm256_i32gather_epi32(base, at, 4);
            p10 = _mm256_i32gather_epi32(base + 1, at, 4);
            p01 = _mm256_i32gather_epi32(next, at, 4);
            p11 = _mm256_i32gather_epi32(next + 1, at, 4);
        } else {
            alignas(32) int corner[4][8], cols[8], rows[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(cols), ix8);
            _mm256_store_si256(reinterpret_cast<__m256i*>(rows), iy8);
            for (int k = 0; k < 8; ++k) {
                const uchar* at = bits + rows[k] * stride + qsizetype(cols[k]) * 4;
                const int* r0 = reinterpret_cast<const int*>(at);
                const int* r1 = reinterpret_cast<const int*>(at + stride);
                corner[0][k] = r0[0], corner[1][k] = r0[1], corner[2][k] = r1[0], corner[3][k] = r1[1];
            }
            p00 = _mm256_load_si256(reinterpret_cast<const __m256i*>(corner[0]));
            p10 = _mm256_load_si256(reinterpret_cast<const __m256i*>(corner[1]));
            p01 = _mm256_load_si256(reinterpret_cast<const __m256i*>(corner[2]));
            p11 = _mm256_load_si256(reinterpret_cast<const __m256i*>(corner[3]));
        }
        const __m256 tx8 = _mm256_set_m128(_mm256_cvtpd_ps(tx[1]), _mm256_cvtpd_ps(tx[0]));
        const __m256 ty8 = _mm256_set_m128(_mm256_cvtpd_ps(ty[1]), _mm256_cvtpd_ps(ty[0]));
        __m256 unsure = _mm256_setzero_ps();
        __m256i pixel = opaque;
        for (int shift = 16; shift >= 0; shift -= 8) {
            const __m128i by = _mm_cvtsi32_si128(shift);
            const __m256i a = _mm256_and_si256(_mm256_srl_epi32(p00, by), byteMask);
            const __m256i b = _mm256_and_si256(_mm256_srl_epi32(p10, by), byteMask);
            const __m256i c = _mm256_and_si256(_mm256_srl_epi32(p01, by), byteMask);
            const __m256i d = _mm256_and_si256(_mm256_srl_epi32(p11, by), byteMask);
            const __m256 top =
                _mm256_add_ps(_mm256_cvtepi32_ps(a), _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(b, a)), tx8));
            const __m256 bottom =
                _mm256_add_ps(_mm256_cvtepi32_ps(c), _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(d, c)), tx8));
            const __m256 v = _mm256_add_ps(_mm256_add_ps(top, _mm256_mul_ps(_mm256_sub_ps(bottom, top), ty8)), halfF);
            const __m256i whole = _mm256_cvttps_epi32(v);
            const __m256 part = _mm256_sub_ps(v, _mm256_cvtepi32_ps(whole));
            unsure = _mm256_or_ps(unsure, _mm256_or_ps(_mm256_cmp_ps(part, lowMargin, _CMP_LT_OQ),
                                                       _mm256_cmp_ps(part, highMargin, _CMP_GT_OQ)));
            pixel = _mm256_or_si256(pixel, _mm256_sll_epi32(whole, by));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), pixel);
        for (unsigned lanes = unsigned(_mm256_movemask_ps(unsure)); lanes != 0; lanes &= lanes - 1) {
            const int k = __builtin_ctz(lanes);
            to[x + k] = SmoothPixel(bits, stride, w, h, sxAt[k], syAt[k], fill);
        }
    }
    for (; x < count; ++x)
        to[x] = SmoothPixel(bits, stride, w, h, columnX[x] + rowX + scx, columnY[x] + rowY + scy, fill);
}

#endif

void SmoothRow(const uchar* bits, qsizetype stride, int w, int h, const double* columnX, const double* columnY,
               double rowX, double rowY, double scx, double scy, QRgb fill, QRgb* to, int count) {
#ifdef ORV_WIDE_VECTORS
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && wideVectors.load(std::memory_order_relaxed))
        return SmoothRowAvx2(bits, stride, w, h, columnX, columnY, rowX, rowY, scx, scy, fill, to, count);
#endif
    SmoothRowPlain(bits, stride, w, h, columnX, columnY, rowX, rowY, scx, scy, fill, to, count);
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
