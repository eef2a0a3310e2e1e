#include <benchmark/benchmark.h>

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
