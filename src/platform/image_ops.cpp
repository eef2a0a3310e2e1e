// The imaging kit's plain operations: copies, frames, resizing and the tone of a picture (gamma, contrast, hue).
#include "platform/image_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "platform/image_kit.h"
#include "platform/parallel.h"
#include "platform/picture_memory.h"

namespace orv::platform {

using namespace kit;

namespace {

// Applies one 256-entry table to each of the three channels.
QImage MapChannels(const QImage& picture, const std::array<uint8_t, 256>& table) {
    // copy() gives the result pixels of its own, so the writes below never reach the caller's
    // picture, even when AsRgb32 hands back a shared one.
    QImage out = AsRgb32(picture).copy();
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = Row(out, y);
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            // Each channel is looked up separately in the same table, and qRgb makes the alpha
            // byte opaque.
            row[x] = qRgb(table[qRed(p)], table[qGreen(p)], table[qBlue(p)]);
        }
    }
    return out;
}

}  // namespace

QImage CopyPicture(const QImage& picture, const QRect& rect, const std::function<void()>& pendingEvents) {
    const QImage src = AsRgb32(picture);
    // A null rect selects the whole picture. Any other rect must be non-empty and lie wholly
    // inside the picture, or the call throws.
    const QRect part = rect.isNull() ? src.rect() : rect;
    if (part.isEmpty() || !src.rect().contains(part)) throw std::invalid_argument("copied part outside the picture");
    QImage out = NewPicture(part.width(), part.height());
    // This is the byte address of the part's top-left pixel. The source stride is kept separately
    // because the part can be narrower than its picture.
    const uchar* from = src.constBits() + part.top() * src.bytesPerLine() + part.left() * qsizetype(sizeof(QRgb));
    const qsizetype fromStride = src.bytesPerLine();
    uchar* to = out.bits();
    const qsizetype toStride = out.bytesPerLine();
    // Each row of the part is one contiguous block of part.width() pixels, copied with a single
    // memcpy.
    const size_t bytes = size_t(part.width()) * sizeof(QRgb);
    ForEachRow(part.height(), pendingEvents,
               [&](int y) { std::memcpy(to + y * toStride, from + y * fromStride, bytes); });
    TakeDescription(out, src);
    return out;
}

QImage FramedPicture(const QImage& picture, int width, QRgb colour, const std::function<void()>& pendingEvents) {
    if (width < 0) throw std::invalid_argument("negative frame width");
    const QImage src = AsRgb32(picture);
    const int w = src.width(), h = src.height();
    // The frame adds `width` on every side, so a 3 x 2 picture with width 2 becomes 7 x 6, and
    // width 0 gives a plain copy.
    QImage out = NewPicture(w + 2 * width, h + 2 * width);
    const int outW = out.width();
    uchar* bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    ForEachRow(out.height(), pendingEvents, [&](int y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
        const int sy = y - width;
        // Rows in the top or bottom band have no source row and are all frame colour.
        if (sy < 0 || sy >= h) {
            std::fill(row, row + outW, colour);
            return;
        }
        const QRgb* from = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        // A middle row of the 7-wide example is split into x 0..1 in colour, 2..4 from source row
        // sy, and 5..6 in colour.
        std::fill(row, row + width, colour);
        std::memcpy(row + width, from, size_t(w) * sizeof(QRgb));
        std::fill(row + width + w, row + outW, colour);
    });
    return out;
}

int ColourDistance(QRgb a, QRgb b) {
    // For example, (10, 200, 30) against (20, 190, 90) gives max(10, 10, 60) = 60.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QImage ResizePicture(const QImage& picture, int width, int height) {
    const QImage src = AsRgb32(picture);
    const int w = src.width(), h = src.height();
    QImage out = NewPicture(width, height);
    // This path is taken only when neither side shrinks; a change that widens but shortens goes to
    // the averaging below.
    if (width >= w && height >= h) {
        // Enlargement (whole-number factors are plain repetition): the pixel whose area holds the output centre.
        std::vector<int> fromX(size_t(width), 0);
        // The 64-bit product keeps x * w from overflowing on large pictures; w = 3 and width = 6
        // give source columns 0, 0, 1, 1, 2, 2.
        for (int x = 0; x < width; ++x) fromX[size_t(x)] = static_cast<int>((int64_t(x) * w) / width);
        for (int y = 0; y < height; ++y) {
            const QRgb* from = Row(src, static_cast<int>((int64_t(y) * h) / height));
            QRgb* to = Row(out, y);
            for (int x = 0; x < width; ++x) to[x] = from[fromX[size_t(x)]];
        }
        return out;
    }
    // Reduction (or a mixed change): each output pixel averages the block of source pixels that maps onto it. Block
    // bounds are whole pixels, so halving averages exact 2 x 2 blocks.
    auto span = [](int i, int from, int to) {
        int a = static_cast<int>((int64_t(i) * from) / to);
        int b = static_cast<int>((int64_t(i + 1) * from) / to);
        // Forcing at least one pixel matters when a side grows inside a mixed change: from = 2 and
        // to = 3 give spans [0,1), [0,1), [1,2).
        if (b <= a) b = a + 1;
        return std::pair{a, std::min(b, from)};
    };
    for (int y = 0; y < height; ++y) {
        const auto [y0, y1] = span(y, h, height);
        QRgb* to = Row(out, y);
        for (int x = 0; x < width; ++x) {
            // Halving w = 4 to width 2 gives x spans [0,2) and [2,4), with no overlap or gap.
            const auto [x0, x1] = span(x, w, width);
            int64_t r = 0, g = 0, b = 0;
            for (int yy = y0; yy < y1; ++yy) {
                const QRgb* from = Row(src, yy);
                for (int xx = x0; xx < x1; ++xx) {
                    r += qRed(from[xx]);
                    g += qGreen(from[xx]);
                    b += qBlue(from[xx]);
                }
            }
            const int64_t n = int64_t(y1 - y0) * (x1 - x0);
            // Adding n / 2 rounds to nearest; a 2 x 2 block with red sum 6 gives (6 + 2) / 4 = 2.
            to[x] = qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
        }
    }
    return out;
}

QImage ApplyGamma(const QImage& picture, int value) {
    if (value < 1 || value > 500) throw std::invalid_argument("gamma value outside 1..500");
    std::array<uint8_t, 256> table{};
    // A value of 200 gives exponent 0.5, so input 64 maps to about 127.8 before Clamp255; a value
    // of 50 gives exponent 2, which darkens.
    const double exponent = 100.0 / value;
    for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(Clamp255(255.0 * std::pow(i / 255.0, exponent)));
    return MapChannels(picture, table);
}

QImage ChangeContrast(const QImage& picture, int amount) {
    if (amount < -1000 || amount > 1000) throw std::invalid_argument("contrast outside -1000..1000");
    std::array<uint8_t, 256> table{};
    const double factor = 1.0 + amount / 1000.0;
    // An amount of 1000 doubles each distance from 128, so input 200 becomes 272 and is clamped to
    // 255; an amount of -1000 sends every input to 128.
    for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(Clamp255(128.0 + (i - 128) * factor));
    return MapChannels(picture, table);
}

QImage PrepareForAdjust(const QImage& picture, int /*value*/) {
    return AsRgb32(picture).copy();
}

QImage TurnHue(const QImage& picture, int degrees) {
    QImage out = AsRgb32(picture).copy();
    // Any multiple of 360, including negative ones such as -720, leaves the colours unchanged, but
    // the copy is still returned.
    if (degrees % 360 == 0) return out;
    // Rotation by the angle about the unit grey axis (1, 1, 1) / sqrt(3) (Rodrigues' formula).
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double t = (1.0 - c) / 3.0, q = s / std::sqrt(3.0);
    // Each row sums to c + 3t = 1, so a grey (v, v, v) maps to itself.
    const double m0 = c + t, m1 = t - q, m2 = t + q;  // rows are cyclic shifts of (m0, m1, m2)
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = Row(out, y);
        for (int x = 0; x < out.width(); ++x) {
            const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            // All three outputs use the r, g and b read before the write, so the pixel can be
            // overwritten in place.
            row[x] = qRgb(Clamp255(m0 * r + m1 * g + m2 * b), Clamp255(m2 * r + m0 * g + m1 * b),
                          Clamp255(m1 * r + m2 * g + m0 * b));
        }
    }
    return out;
}

}  // namespace orv::platform
