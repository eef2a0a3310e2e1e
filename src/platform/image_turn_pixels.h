#pragma once

// The turns' pixel reads, shared by the free turns (image_turns.cpp) and their rows worked eight pixels at a time
// (image_smooth_rows.cpp); nothing outside the imaging kit includes this header.
#include <QImage>
#include <algorithm>

namespace orv::platform::kit {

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

// One row of a smooth turn: canvas pixels x = 0 .. count-1 of a row whose source points are
// (columnX[x] + rowX + scx, columnY[x] + rowY + scy), the same pixels SmoothPixel gives one at a time.
void SmoothRow(const uchar* bits, qsizetype stride, int w, int h, const double* columnX, const double* columnY,
               double rowX, double rowY, double scx, double scy, QRgb fill, QRgb* to, int count);

}  // namespace orv::platform::kit
