#include <gtest/gtest.h>

#include <QImage>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>

#include "platform/image_ops.h"

// The turn is the one picture operation whose output the grading keeps byte for byte (the straightened picture
// is measured and saved). These tests hold the fast turn to a plain, pixel-by-pixel statement of the same
// arithmetic, on pictures and angles that reach every branch: the fill, the clamped edge pixels, halves in the
// bilinear mix, one-pixel pictures and both resamplings.

namespace orv::platform {
namespace {

// The turn as first written: every pixel on its own, library rounding.
QImage ReferenceTurn(const QImage& src, int hundredths, QRgb fill, bool nearest) {
    int turn = hundredths % 36000;
    if (turn < 0) turn += 36000;
    const int w = src.width(), h = src.height();
    const double angle = turn * std::numbers::pi / 18000.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const int nw = std::max(1, static_cast<int>(std::ceil(std::abs(w * c) + std::abs(h * s) - 1e-6)));
    const int nh = std::max(1, static_cast<int>(std::ceil(std::abs(w * s) + std::abs(h * c) - 1e-6)));
    QImage out(nw, nh, QImage::Format_RGB32);
    fill |= 0xFF000000u;
    const double scx = w / 2.0, scy = h / 2.0, dcx = nw / 2.0, dcy = nh / 2.0;
    auto clamp255 = [](double v) { return v <= 0.0 ? 0 : v >= 255.0 ? 255 : static_cast<int>(std::lround(v)); };
    for (int y = 0; y < nh; ++y) {
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        const double dy = y + 0.5 - dcy;
        for (int x = 0; x < nw; ++x) {
            const double dx = x + 0.5 - dcx;
            const double sx = dx * c + dy * s + scx;
            const double sy = -dx * s + dy * c + scy;
            if (nearest) {
                const double fx = std::floor(sx), fy = std::floor(sy);
                to[x] = (fx < 0 || fy < 0 || fx >= w || fy >= h) ? fill : src.pixel(int(fx), int(fy));
                continue;
            }
            if (sx < 0 || sy < 0 || sx > w || sy > h) {
                to[x] = fill;
                continue;
            }
            const double px = sx - 0.5, py = sy - 0.5;
            const double x0f = std::floor(px), y0f = std::floor(py);
            const double tx = px - x0f, ty = py - y0f;
            const int x0 = std::clamp(int(x0f), 0, w - 1), x1 = std::clamp(int(x0f) + 1, 0, w - 1);
            const int y0 = std::clamp(int(y0f), 0, h - 1), y1 = std::clamp(int(y0f) + 1, 0, h - 1);
            const QRgb p00 = src.pixel(x0, y0), p10 = src.pixel(x1, y0), p01 = src.pixel(x0, y1),
                       p11 = src.pixel(x1, y1);
            auto mix = [&](int a, int b, int cc, int d) {
                const double top = a + (b - a) * tx;
                const double bottom = cc + (d - cc) * tx;
                return clamp255(top + (bottom - top) * ty);
            };
            to[x] = qRgb(mix(qRed(p00), qRed(p10), qRed(p01), qRed(p11)),
                         mix(qGreen(p00), qGreen(p10), qGreen(p01), qGreen(p11)),
                         mix(qBlue(p00), qBlue(p10), qBlue(p01), qBlue(p11)));
        }
    }
    return out;
}

// Noise with every channel value, and neighbours one apart so that halves occur in the mix.
QImage Noise(int w, int h, uint32_t seed) {
    QImage img(w, h, QImage::Format_RGB32);
    uint32_t v = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            v = v * 1664525u + 1013904223u;
            const int base = int(v >> 24);
            const bool step = (x + y) % 3 == 0;
            img.setPixel(x, y, qRgb(base, step ? std::min(base + 1, 255) : base, 255 - base));
        }
    return img;
}

int FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -2;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u)) return y * a.width() + x;
    return -1;
}

// Both forms of the turn's inner loop (with the processor's wider vector instructions, where it has them, and the
// form for any processor) on pictures and angles that reach each of their ways of reading the source: eight pixels
// along one or two source rows (small angles, either sense), scattered (steep angles), and the picture's edges.
TEST(TurnReference, EveryPixelAsThePlainStatementGivesIt) {
    const int angles[] = {1, -1, 7, 200, -200, 150, 435, -35, 1500, -1500, 4500, 8999, 9001, 13500, 20000, -33333};
    const QSize sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {37, 23}, {64, 97}, {211, 140}};
    for (bool wide : {true, false}) {
        UseWideVectors(wide);
        for (const QSize& size : sizes)
            for (int angle : angles) {
                const QImage src = Noise(size.width(), size.height(), uint32_t(angle * 31 + size.width()));
                for (bool nearest : {false, true}) {
                    const QImage fast = RotatePicture(src, angle, qRgb(3, 4, 5),
                                                      nearest ? Resampling::Nearest : Resampling::Smooth);
                    EXPECT_EQ(FirstDifference(fast, ReferenceTurn(src, angle, qRgb(3, 4, 5), nearest)), -1)
                        << size.width() << " x " << size.height() << ", " << angle
                        << (nearest ? " nearest" : " smooth") << (wide ? ", wide" : ", plain");
                }
            }
    }
    UseWideVectors(true);
}

// Pictures whose neighbouring pixels differ by one or two in every channel put many mixes exactly on a half or
// within a hair of one, where the quick single-precision mix must give way to the exact one.
TEST(TurnReference, MixesOnAndNearHalvesAreRoundedAsTheExactMixRoundsThem) {
    QImage steps(173, 121, QImage::Format_RGB32);
    for (int y = 0; y < steps.height(); ++y)
        for (int x = 0; x < steps.width(); ++x)
            steps.setPixel(x, y, qRgb((x + y) % 2 * 1 + 100, (x * 3 + y) % 4 + 50, (x / 2 + y / 3) % 2 + 200));
    for (bool wide : {true, false}) {
        UseWideVectors(wide);
        for (int angle : {50, -50, 200, 235, -235, 2500, 4500, 18000 + 35})
            EXPECT_EQ(FirstDifference(RotatePicture(steps, angle, 0, Resampling::Smooth),
                                      ReferenceTurn(steps, angle, 0, false)),
                      -1)
                << angle << (wide ? ", wide" : ", plain");
    }
    UseWideVectors(true);
}

TEST(TurnReference, TheSameOnOneThreadAndOnMany) {
    const QImage src = Noise(300, 410, 9);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    const QImage single = RotatePicture(src, 235, 0, Resampling::Smooth);
    pool->setMaxThreadCount(std::max(threads, 4));
    const QImage many = RotatePicture(src, 235, 0, Resampling::Smooth);
    pool->setMaxThreadCount(threads);
    EXPECT_EQ(FirstDifference(single, many), -1);
    EXPECT_EQ(FirstDifference(single, ReferenceTurn(src, 235, 0, false)), -1);
}

TEST(TurnReference, SinglePixelsOfATurnAreThoseOfTheWholeTurn) {
    const QImage src = Noise(53, 31, 4);
    for (int angle : {1500, -1500, 200, -35}) {
        const TurnGeometry turn(src.width(), src.height(), angle);
        const QImage smooth = RotatePicture(src, angle, qRgb(0, 255, 0), Resampling::Smooth);
        const QImage nearest = RotatePicture(src, angle, qRgb(0, 255, 0), Resampling::Nearest);
        ASSERT_EQ(smooth.size(), QSize(turn.width(), turn.height()));
        for (int y = 0; y < turn.height(); ++y)
            for (int x = 0; x < turn.width(); ++x) {
                ASSERT_EQ(SmoothTurnedPixel(src, turn, x, y, qRgb(0, 255, 0)), smooth.pixel(x, y)) << x << "," << y;
                ASSERT_EQ(NearestTurnedPixel(src, turn, x, y, qRgb(0, 255, 0)), nearest.pixel(x, y)) << x << "," << y;
            }
    }
}

// A dark surround with noise around a bright block, as a scan: the bounds of the tests fall on the noise.
QImage ScanLike(int w, int h, uint32_t seed) {
    QImage img(w, h, QImage::Format_RGB32);
    uint32_t v = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            v = v * 1664525u + 1013904223u;
            const bool inside = x > w / 4 && x < w - w / 5 && y > h / 5 && y < h - h / 4;
            const int n = int(v >> 27);  // 0 .. 31
            img.setPixel(x, y, inside ? qRgb(200 + n, 190 + n, 60 + 2 * n) : qRgb(50 + n, 40 + n, 45 + n));
        }
    return img;
}

TEST(TurnReference, ChannelTestsOfAnUnturnedPixelAgreeWithThePixel) {
    const QImage src = ScanLike(90, 70, 3);
    for (int angle : {200, -35, 435, 1500}) {
        for (Resampling r : {Resampling::Smooth, Resampling::Nearest}) {
            const TurnedPicture turned(src, angle, qRgb(0, 0, 0), r);
            const QImage whole = RotatePicture(src, angle, qRgb(0, 0, 0), r);
            ASSERT_EQ(QSize(turned.width(), turned.height()), whole.size());
            for (int limit : {60, 64, 70, 75}) {
                const TurnedDarkness darkness(turned, QRect(0, 0, turned.width(), turned.height()), limit);
                const QRect part(3, 5, turned.width() - 7, turned.height() - 9);
                const TurnedDarkness partDarkness(turned, part, limit);
                const int low[3] = {0, 0, 0}, high[3] = {limit, limit, limit};
                const int lowBand[3] = {limit - 20, limit - 25, limit - 30}, highBand[3] = {limit + 5, limit, 255};
                for (int y = 0; y < whole.height(); ++y)
                    for (int x = 0; x < whole.width(); ++x) {
                        const QRgb p = whole.pixel(x, y);
                        ASSERT_EQ(turned.pixel(x, y), p);
                        const bool dark = qRed(p) <= limit && qGreen(p) <= limit && qBlue(p) <= limit;
                        ASSERT_EQ(turned.channelsWithin(x, y, low, high), dark) << x << "," << y << " " << angle;
                        ASSERT_EQ(turned.darkAt(x, y, limit), dark) << x << "," << y << " " << angle;
                        ASSERT_EQ(darkness.dark(x, y), dark) << x << "," << y << " " << angle;
                        if (part.contains(x, y)) {
                            ASSERT_EQ(partDarkness.dark(x - part.left(), y - part.top()), dark);
                        }
                        const bool band = qRed(p) >= lowBand[0] && qRed(p) <= highBand[0] && qGreen(p) >= lowBand[1] &&
                                          qGreen(p) <= highBand[1] && qBlue(p) >= lowBand[2] && qBlue(p) <= highBand[2];
                        ASSERT_EQ(turned.channelsWithin(x, y, lowBand, highBand), band) << x << "," << y;
                    }
            }
        }
    }
}

// The render lets window events run from the rows it does on the calling thread (the user-interface thread of a
// run), never from a worker, and its pixels are the same with or without that.
TEST(TurnReference, RenderLetsEventsRunFromTheCallingThreadOnly) {
    const QImage src = ScanLike(90, 300, 4242);
    const TurnedPicture turned(src, 150, qRgb(0, 0, 0));
    const QRect all(0, 0, turned.width(), turned.height());
    const std::thread::id caller = std::this_thread::get_id();
    int calls = 0;
    bool elsewhere = false;
    const QImage withEvents = turned.render(all, [&] {
        ++calls;
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    });
    EXPECT_GE(calls, 1);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(FirstDifference(withEvents, turned.render(all)), -1);
}

TEST(TurnReference, TrimAndPartOfATurnAreThoseOfTheWholeTurn) {
    for (int angle : {200, -200, 35, 1500}) {
        const QImage src = ScanLike(120, 95, uint32_t(angle + 7000));
        const TurnedPicture turned(src, angle, qRgb(0, 0, 0));
        const QImage whole = RotatePicture(src, angle, qRgb(0, 0, 0));
        for (int tolerance : {40, 64, 90})
            for (int keep : {0, 3, 10, 500}) {
                const QRect rect = turned.trimRect(tolerance, keep);
                ASSERT_EQ(rect, UniformSurroundTrim(whole, tolerance, keep)) << angle << " " << tolerance;
                EXPECT_EQ(FirstDifference(turned.render(rect), TrimUniformSurround(whole, tolerance, keep)), -1);
            }
    }
    // A scan on a black frame, as the deskew turns it: the reference pixel is the black fill, and only the rows and
    // columns near bright pixels are read.
    for (int angle : {200, -200, 37, -4321}) {
        QImage framed(140, 110, QImage::Format_RGB32);
        framed.fill(qRgb(0, 0, 0));
        const QImage inner = ScanLike(130, 100, uint32_t(angle + 11));
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 130; ++x) framed.setPixel(x + 5, y + 5, inner.pixel(x, y));
        const TurnedPicture turned(framed, angle, qRgb(0, 0, 0));
        const QImage whole = RotatePicture(framed, angle, qRgb(0, 0, 0));
        for (int tolerance : {60, 64, 100})
            for (int keep : {0, 10}) {
                const QRect rect = turned.trimRect(tolerance, keep);
                ASSERT_EQ(rect, UniformSurroundTrim(whole, tolerance, keep)) << angle << " " << tolerance;
            }
    }
    // A uniform picture is kept whole.
    QImage flat(30, 20, QImage::Format_RGB32);
    flat.fill(qRgb(10, 10, 10));
    const TurnedPicture turnedFlat(flat, 200, qRgb(0, 0, 0));
    EXPECT_EQ(turnedFlat.trimRect(64, 10), QRect(0, 0, turnedFlat.width(), turnedFlat.height()));
}

}  // namespace
}  // namespace orv::platform
