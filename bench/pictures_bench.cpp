#include <benchmark/benchmark.h>

#include <cmath>

#include "foundation/pixel_buffer.h"

// Loading and storing the PixelBuffer for a picture of the given megapixels.
static void BM_PixelBufferRoundTrip(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    orv::WorkPicture picture;
    picture.makeBlank(side, side, orv::PackColour(200, 190, 170));
    orv::PixelBuffer buffer;
    for (auto _ : state) {
        buffer.load(picture);
        buffer.store(picture);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(side) * side);
}
BENCHMARK(BM_PixelBufferRoundTrip)->Arg(700)->Arg(1400)->Arg(2800)->Unit(benchmark::kMillisecond);

#include <QThreadPool>

#include "platform/image_ops.h"

// Times `body` on one thread (the benchmark's argument 2: 1) or on all cores (0), and reports the milliseconds per
// megapixel of `picture` (of the clock's time where the benchmark uses real time, else of the calling thread's).
template <typename Body>
static void TimeOnThreads(benchmark::State& state, const QImage& picture, Body body) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    if (state.range(1) == 1) pool->setMaxThreadCount(1);
    for (auto _ : state) body();
    pool->setMaxThreadCount(threads);
    state.counters["ms_per_MP"] = benchmark::Counter(double(picture.width()) * picture.height() / 1e3,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// A picture of about `megapixels`, `widthShare` times as wide as high, each pixel coloured by
// `colour(x, y, width, height, noise)` with `noise` the next of a fixed sequence of pseudo-random numbers starting
// from `seed` (the same picture every run).
template <typename Colour>
static QImage NoisyPicture(double megapixels, double widthShare, uint32_t seed, Colour colour) {
    const int w = static_cast<int>(std::lround(std::sqrt(megapixels * 1e6 * widthShare)));
    const int h = static_cast<int>(std::lround(megapixels * 1e6 / w));
    QImage picture(w, h, QImage::Format_RGB32);
    uint32_t v = seed;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            v = v * 1664525u + 1013904223u;
            row[x] = colour(x, y, w, h, v);
        }
    }
    return picture;
}

// The deskew's smooth turn of a photograph-like picture of the given megapixels, on one thread (argument 2: 1) or
// on all cores (0).
static void BM_SmoothTurn(benchmark::State& state) {
    const double megapixels = static_cast<double>(state.range(0));
    const QImage picture = NoisyPicture(megapixels, 1.0, 1, [](int, int, int, int, uint32_t v) {
        return qRgb(int(v >> 24), int(v >> 16) & 255, int(v >> 8) & 255);
    });
    TimeOnThreads(state, picture, [&] {
        benchmark::DoNotOptimize(orv::platform::RotatePicture(picture, 235, 0, orv::platform::Resampling::Smooth));
    });
}
BENCHMARK(BM_SmoothTurn)->Args({8, 1})->Args({8, 0})->UseRealTime()->Unit(benchmark::kMillisecond);

// A scan-like picture of about `megapixels`: a near-black surround with a little noise and a light stamp taking
// three quarters of it, as the background region and the outer-edge steps see it.
static QImage StampOnDark(double megapixels) {
    return NoisyPicture(megapixels, 0.77, 7, [](int x, int y, int w, int h, uint32_t v) {
        const int noise = int(v >> 29);
        const bool stamp = x > w / 8 && x < w - w / 8 && y > h / 8 && y < h - h / 8;
        return stamp ? qRgb(230 - noise, 220 - noise, 200 - noise) : qRgb(10 + noise, 12 + noise, 14 + noise);
    });
}

// The background region of the outer-edge search (the magic wand from the top-left corner, the region and the rest
// painted in two colours) on a 24-megapixel scan, on one thread (argument 2: 1) or on all cores (0).
static void BM_BackgroundRegion(benchmark::State& state) {
    const QImage picture = StampOnDark(static_cast<double>(state.range(0)));
    TimeOnThreads(state, picture, [&] {
        benchmark::DoNotOptimize(orv::platform::TwoColourRegion(picture, 0, 0, 40, qRgb(0, 255, 0), qRgb(0, 0, 255)));
    });
}
BENCHMARK(BM_BackgroundRegion)->Args({24, 1})->Args({24, 0})->UseRealTime()->Unit(benchmark::kMillisecond);

// Magic Button 3's filter, the 5 x 5 median of each channel, on a photograph-like picture of the given megapixels,
// on one thread (argument 2: 1) or on all cores (0).
static void BM_MedianFilter(benchmark::State& state) {
    const QImage picture = NoisyPicture(
        static_cast<double>(state.range(0)), 1.0, 3,
        [](int, int, int, int, uint32_t v) { return qRgb(int(v >> 24), int(v >> 16) & 255, int(v >> 8) & 255); });
    TimeOnThreads(state, picture, [&] { benchmark::DoNotOptimize(orv::platform::MedianFilter(picture, 2)); });
}
BENCHMARK(BM_MedianFilter)->Args({8, 1})->Args({8, 0})->UseRealTime()->Unit(benchmark::kMillisecond);
