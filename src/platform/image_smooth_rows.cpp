// A smooth turn's rows, eight pixels at a time, on any processor and with AVX2 where it has it; both give exactly
// the pixels of the turn worked one at a time.
#include "platform/image_kit.h"
#include "platform/image_turn_pixels.h"

namespace orv::platform::kit {

namespace {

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

}  // namespace

void SmoothRow(const uchar* bits, qsizetype stride, int w, int h, const double* columnX, const double* columnY,
               double rowX, double rowY, double scx, double scy, QRgb fill, QRgb* to, int count) {
#ifdef ORV_WIDE_VECTORS
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && wideVectors.load(std::memory_order_relaxed))
        return SmoothRowAvx2(bits, stride, w, h, columnX, columnY, rowX, rowY, scx, scy, fill, to, count);
#endif
    SmoothRowPlain(bits, stride, w, h, columnX, columnY, rowX, rowY, scx, scy, fill, to, count);
}

}  // namespace orv::platform::kit
