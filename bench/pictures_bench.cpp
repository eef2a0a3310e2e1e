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

// The deskew's smooth turn of a photograph-like picture of the given megapixels, on one thread (argument 2: 1) or
// on all cores (0).
static void BM_SmoothTurn(benchmark::State& state) {
    const int side = static_cast<int>(std::lround(std::sqrt(state.range(0) * 1e6)));
    QImage picture(side, side, QImage::Format_RGB32);
    uint32_t v = 1;
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < side; ++x) {
            v = v * 1664525u + 1013904223u;
            row[x] = qRgb(int(v >> 24), int(v >> 16) & 255, int(v >> 8) & 255);
        }
    }
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    if (state.range(1) == 1) pool->setMaxThreadCount(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::platform::RotatePicture(picture, 235, 0, orv::platform::Resampling::Smooth));
    pool->setMaxThreadCount(threads);
    state.counters["ms_per_MP"] = benchmark::Counter(double(side) * side / 1e3,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_SmoothTurn)->Args({8, 1})->Args({8, 0})->Unit(benchmark::kMillisecond);
