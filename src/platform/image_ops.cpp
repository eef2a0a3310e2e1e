#include "platform/image_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orv::platform {

namespace {

QImage AsRgb32(const QImage& picture) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        throw std::invalid_argument("picture has no pixels");
    QImage out = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (out.isNull()) throw std::runtime_error("out of picture memory");
    return out;
}

QImage NewPicture(int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("picture size must be positive");
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull()) throw std::runtime_error("out of picture memory");
    return out;
}

const QRgb* Row(const QImage& img, int y) {
    return reinterpret_cast<const QRgb*>(img.constScanLine(y));
}
QRgb* Row(QImage& img, int y) {
    return reinterpret_cast<QRgb*>(img.scanLine(y));
}

int Clamp255(double v) {
    return v <= 0.0 ? 0 : v >= 255.0 ? 255 : static_cast<int>(std::lround(v));
}

// Applies one 256-entry table to each of the three channels.
QImage MapChannels(const QImage& picture, const std::array<uint8_t, 256>& table) {
    QImage out = AsRgb32(picture).copy();
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = Row(out, y);
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgb(table[qRed(p)], table[qGreen(p)], table[qBlue(p)]);
        }
    }
    return out;
}

// True when the picture holds no more than `limit` distinct colours.
bool HasFewColours(const QImage& img, int limit) {
    std::vector<QRgb> seen;
    seen.reserve(size_t(limit) + 1);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = Row(img, y);
        QRgb last = seen.empty() ? 0 : seen.back();
        for (int x = 0; x < img.width(); ++x) {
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
    if (quarters == 2) {
        QImage out = NewPicture(w, h);
        for (int y = 0; y < h; ++y) {
            const QRgb* from = Row(src, y);
            QRgb* to = Row(out, h - 1 - y);
            for (int x = 0; x < w; ++x) to[w - 1 - x] = from[x];
        }
        return out;
    }
    QImage out = NewPicture(h, w);
    // Clockwise (1): source (x, y) goes to (h - 1 - y, x). Anticlockwise (3): to (y, w - 1 - x).
    for (int y = 0; y < h; ++y) {
        const QRgb* from = Row(src, y);
        for (int x = 0; x < w; ++x) {
            if (quarters == 1)
                Row(out, x)[h - 1 - y] = from[x];
            else
                Row(out, w - 1 - x)[y] = from[x];
        }
    }
    return out;
}

}  // namespace

int ColourDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QImage RotatePicture(const QImage& picture, int hundredths, QRgb fill, Resampling resampling) {
    const QImage src = AsRgb32(picture);
    int turn = hundredths % 36000;
    if (turn < 0) turn += 36000;
    if (turn % 9000 == 0) return QuarterTurns(src, turn / 9000);
    if (resampling == Resampling::Auto) resampling = HasFewColours(src, 16) ? Resampling::Nearest : Resampling::Smooth;

    const int w = src.width(), h = src.height();
    const double angle = turn * std::numbers::pi / 18000.0;
    const double c = std::cos(angle), s = std::sin(angle);
    // The smallest whole canvas holding the turned picture; the small allowance keeps rounding noise from adding a
    // column.
    const int nw = std::max(1, static_cast<int>(std::ceil(std::abs(w * c) + std::abs(h * s) - 1e-6)));
    const int nh = std::max(1, static_cast<int>(std::ceil(std::abs(w * s) + std::abs(h * c) - 1e-6)));
    QImage out = NewPicture(nw, nh);
    fill |= 0xFF000000u;

    // Continuous coordinates: pixel i covers [i, i + 1). A canvas point d relative to the canvas centre comes from
    // the source point R(-angle) d relative to the source centre; with y pointing down, R(+angle) is clockwise.
    const double scx = w / 2.0, scy = h / 2.0, dcx = nw / 2.0, dcy = nh / 2.0;
    for (int y = 0; y < nh; ++y) {
        QRgb* to = Row(out, y);
        const double dy = y + 0.5 - dcy;
        for (int x = 0; x < nw; ++x) {
            const double dx = x + 0.5 - dcx;
            const double sx = dx * c + dy * s + scx;
            const double sy = -dx * s + dy * c + scy;
            if (resampling == Resampling::Nearest) {
                const double fx = std::floor(sx), fy = std::floor(sy);
                if (fx < 0 || fy < 0 || fx >= w || fy >= h) {
                    to[x] = fill;
                } else {
                    to[x] = Row(src, static_cast<int>(fy))[static_cast<int>(fx)];
                }
                continue;
            }
            if (sx < 0 || sy < 0 || sx > w || sy > h) {
                to[x] = fill;
                continue;
            }
            // Bilinear between the four nearest pixel centres; beyond the outermost centres the edge pixel is
            // repeated, so the fill never bleeds into the picture and the uncovered area stays exactly `fill`.
            const double px = sx - 0.5, py = sy - 0.5;
            const double x0f = std::floor(px), y0f = std::floor(py);
            const double tx = px - x0f, ty = py - y0f;
            const int x0 = std::clamp(static_cast<int>(x0f), 0, w - 1),
                      x1 = std::clamp(static_cast<int>(x0f) + 1, 0, w - 1);
            const int y0 = std::clamp(static_cast<int>(y0f), 0, h - 1),
                      y1 = std::clamp(static_cast<int>(y0f) + 1, 0, h - 1);
            const QRgb* r0 = Row(src, y0);
            const QRgb* r1 = Row(src, y1);
            const QRgb p00 = r0[x0], p10 = r0[x1], p01 = r1[x0], p11 = r1[x1];
            auto mix = [&](int a, int b, int cc, int d) {
                const double top = a + (b - a) * tx;
                const double bottom = cc + (d - cc) * tx;
                return Clamp255(top + (bottom - top) * ty);
            };
            to[x] = qRgb(mix(qRed(p00), qRed(p10), qRed(p01), qRed(p11)),
                         mix(qGreen(p00), qGreen(p10), qGreen(p01), qGreen(p11)),
                         mix(qBlue(p00), qBlue(p10), qBlue(p01), qBlue(p11)));
        }
    }
    return out;
}

QImage TrimUniformSurround(const QImage& picture, int tolerance, int keep) {
    const QImage src = AsRgb32(picture);
    const int w = src.width(), h = src.height();
    const QRgb ref = Row(src, 0)[0];
    auto rowUniform = [&](int y, int x0, int x1) {
        const QRgb* row = Row(src, y);
        for (int x = x0; x <= x1; ++x)
            if (ColourDistance(row[x], ref) > tolerance) return false;
        return true;
    };
    auto columnUniform = [&](int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            if (ColourDistance(Row(src, y)[x], ref) > tolerance) return false;
        return true;
    };
    int top = 0;
    while (top < h && rowUniform(top, 0, w - 1)) ++top;
    if (top == h) return src.copy();
    int bottom = h - 1;
    while (bottom > top && rowUniform(bottom, 0, w - 1)) --bottom;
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
    return src.copy(left, top, right - left + 1, bottom - top + 1);
}

int64_t PictureRegion::count() const {
    int64_t n = 0;
    for (uint8_t m : mask_) n += m;
    return n;
}

void PictureRegion::invert() {
    for (uint8_t& m : mask_) m = m ? 0 : 1;
}

PictureRegion MagicWandRegion(const QImage& picture, int seedX, int seedY, int tolerance, WandMode mode) {
    const QImage src = AsRgb32(picture);
    const int w = src.width(), h = src.height();
    if (seedX < 0 || seedY < 0 || seedX >= w || seedY >= h)
        throw std::invalid_argument("wand seed outside the picture");
    PictureRegion region(w, h);
    const QRgb seed = Row(src, seedY)[seedX];
    // Scanline flood fill: each stack entry is a pixel known to join; its whole run along the row is taken at once.
    std::vector<std::pair<int, int>> stack;
    stack.emplace_back(seedX, seedY);
    auto joins = [&](int x, int y) {
        return !region.contains(x, y) && ColourDistance(Row(src, y)[x], seed) <= tolerance;
    };
    while (!stack.empty()) {
        const auto [sx, y] = stack.back();
        stack.pop_back();
        if (!joins(sx, y)) continue;
        int x0 = sx, x1 = sx;
        while (x0 > 0 && joins(x0 - 1, y)) --x0;
        while (x1 < w - 1 && joins(x1 + 1, y)) ++x1;
        for (int x = x0; x <= x1; ++x) region.add(x, y);
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inRun = false;
            for (int x = x0; x <= x1; ++x) {
                const bool j = joins(x, ny);
                if (j && !inRun) stack.emplace_back(x, ny);
                inRun = j;
            }
        }
    }
    if (mode == WandMode::Outside) region.invert();
    return region;
}

void FillRegion(QImage& picture, const PictureRegion& region, QRgb colour) {
    if (picture.isNull()) throw std::invalid_argument("picture has no pixels");
    if (region.width() != picture.width() || region.height() != picture.height())
        throw std::invalid_argument("region and picture differ in size");
    if (picture.format() != QImage::Format_RGB32) picture = AsRgb32(picture);
    colour |= 0xFF000000u;
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* row = Row(picture, y);
        const uint8_t* mask = region.row(y);
        for (int x = 0; x < picture.width(); ++x)
            if (mask[x]) row[x] = colour;
    }
}

QImage TwoColourRegion(const QImage& picture, int seedX, int seedY, int tolerance, QRgb inside, QRgb outside) {
    QImage out = AsRgb32(picture).copy();
    // One region serves both fills: grown again from the filled seed, the second region would also take the
    // neighbours within the tolerance of the fill colour and leave them in their own colours.
    const PictureRegion region = MagicWandRegion(out, seedX, seedY, tolerance, WandMode::Connected);
    inside |= 0xFF000000u;
    outside |= 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = Row(out, y);
        const uint8_t* mask = region.row(y);
        for (int x = 0; x < out.width(); ++x) row[x] = mask[x] ? inside : outside;
    }
    return out;
}

QImage ResizePicture(const QImage& picture, int width, int height) {
    const QImage src = AsRgb32(picture);
    const int w = src.width(), h = src.height();
    QImage out = NewPicture(width, height);
    if (width >= w && height >= h) {
        // Enlargement (whole-number factors are plain repetition): the pixel whose area holds the output centre.
        std::vector<int> fromX(size_t(width), 0);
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
        if (b <= a) b = a + 1;
        return std::pair{a, std::min(b, from)};
    };
    for (int y = 0; y < height; ++y) {
        const auto [y0, y1] = span(y, h, height);
        QRgb* to = Row(out, y);
        for (int x = 0; x < width; ++x) {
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
            to[x] = qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
        }
    }
    return out;
}

QImage ApplyGamma(const QImage& picture, int value) {
    if (value < 1 || value > 500) throw std::invalid_argument("gamma value outside 1..500");
    std::array<uint8_t, 256> table{};
    const double exponent = 100.0 / value;
    for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(Clamp255(255.0 * std::pow(i / 255.0, exponent)));
    return MapChannels(picture, table);
}

QImage MedianFilter(const QImage& picture, int radius) {
    if (radius < 0 || radius > 50) throw std::invalid_argument("median radius outside 0..50");
    const QImage src = AsRgb32(picture);
    if (radius == 0) return src.copy();
    const int w = src.width(), h = src.height();
    QImage out = NewPicture(w, h);
    const int side = 2 * radius + 1;
    const size_t n = size_t(side) * size_t(side);
    std::vector<uint8_t> rs(n), gs(n), bs(n);
    std::vector<const QRgb*> rows(static_cast<size_t>(side));
    for (int y = 0; y < h; ++y) {
        for (int k = 0; k < side; ++k) rows[size_t(k)] = Row(src, std::clamp(y - radius + k, 0, h - 1));
        QRgb* to = Row(out, y);
        for (int x = 0; x < w; ++x) {
            size_t i = 0;
            for (int k = 0; k < side; ++k) {
                const QRgb* row = rows[size_t(k)];
                for (int dx = -radius; dx <= radius; ++dx) {
                    const QRgb p = row[std::clamp(x + dx, 0, w - 1)];
                    rs[i] = uint8_t(qRed(p));
                    gs[i] = uint8_t(qGreen(p));
                    bs[i] = uint8_t(qBlue(p));
                    ++i;
                }
            }
            const auto mid = static_cast<std::ptrdiff_t>(n / 2);
            std::nth_element(rs.begin(), rs.begin() + mid, rs.end());
            std::nth_element(gs.begin(), gs.begin() + mid, gs.end());
            std::nth_element(bs.begin(), bs.begin() + mid, bs.end());
            to[x] = qRgb(rs[size_t(mid)], gs[size_t(mid)], bs[size_t(mid)]);
        }
    }
    return out;
}

QImage ChangeContrast(const QImage& picture, int amount) {
    if (amount < -1000 || amount > 1000) throw std::invalid_argument("contrast outside -1000..1000");
    std::array<uint8_t, 256> table{};
    const double factor = 1.0 + amount / 1000.0;
    for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(Clamp255(128.0 + (i - 128) * factor));
    return MapChannels(picture, table);
}

QImage PrepareForAdjust(const QImage& picture, int /*value*/) {
    return AsRgb32(picture).copy();
}

QImage TurnHue(const QImage& picture, int degrees) {
    QImage out = AsRgb32(picture).copy();
    if (degrees % 360 == 0) return out;
    // Rotation by the angle about the unit grey axis (1, 1, 1) / sqrt(3) (Rodrigues' formula).
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double t = (1.0 - c) / 3.0, q = s / std::sqrt(3.0);
    const double m0 = c + t, m1 = t - q, m2 = t + q;  // rows are cyclic shifts of (m0, m1, m2)
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = Row(out, y);
        for (int x = 0; x < out.width(); ++x) {
            const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            row[x] = qRgb(Clamp255(m0 * r + m1 * g + m2 * b), Clamp255(m2 * r + m0 * g + m1 * b),
                          Clamp255(m1 * r + m2 * g + m0 * b));
        }
    }
    return out;
}

}  // namespace orv::platform
