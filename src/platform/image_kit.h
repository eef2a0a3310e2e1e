#pragma once

#include <QImage>
#include <atomic>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/parallel.h"

// The wider vector instructions, where the processor family has them (used only where it says so at run time).
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORV_WIDE_VECTORS 1
#endif

// The imaging kit's own pixel helpers, shared by its families of operations (image_*.cpp); nothing outside the
// kit includes this header.
namespace orv::platform::kit {

inline QImage AsRgb32(const QImage& picture) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        throw std::invalid_argument("picture has no pixels");
    QImage out = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (out.isNull()) throw std::runtime_error("out of picture memory");
    return out;
}

// Rows of a whole-picture pass handed to one thread at a time: enough to outweigh starting it.
inline constexpr int kRowBand = 64;

// Runs `row(y)` for every row 0..h-1 of a whole-picture pass, kRowBand rows to a thread; window events run
// between the rows that the calling thread takes.
template <class RowWork>
void ForEachRow(int h, const std::function<void()>& pendingEvents, RowWork&& row) {
    const std::function<void()> pump = OnCallingThread(pendingEvents);
    ForEachBand(
        h, kRowBand,
        [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                if (pump) pump();
                row(y);
            }
        },
        pendingEvents);
}

// Whether the turns and the median may use the processor's wider vector instructions (UseWideVectors).
inline std::atomic<bool> wideVectors{true};

inline const QRgb* Row(const QImage& img, int y) {
    return reinterpret_cast<const QRgb*>(img.constScanLine(y));
}
inline QRgb* Row(QImage& img, int y) {
    return reinterpret_cast<QRgb*>(img.scanLine(y));
}

inline int Clamp255(double v) {
    return v <= 0.0 ? 0 : v >= 255.0 ? 255 : static_cast<int>(std::lround(v));
}

}  // namespace orv::platform::kit
