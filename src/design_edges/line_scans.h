#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "design_edges/pixel_runs.h"
#include "foundation/pixel_buffer.h"
#include "foundation/run_status.h"
#include "platform/parallel.h"
#include "shell/measurement_settings.h"

namespace orv::design_edges {

// Scans the lines first, first + step, ... up to last with scan(line) -> std::optional<Value>, the lines on several
// threads, and hands each value to take(value) in line order. A line whose scan throws ends it there with that
// line's exception, as the loop over the lines in order would; the lines after it were only read. `scan` may read
// shared state but write none. `pendingEvents` (when given) runs on the calling thread while it waits for the lines
// of other threads.
template <typename Value, typename Scan, typename Take>
void ScanLinesInOrder(int first, int last, int step, Scan scan, Take take,
                      const std::function<void()>& pendingEvents = {}) {
    if (first > last) return;
    struct Result {
        std::optional<Value> value;
        std::exception_ptr failure;
    };
    const int count = (last - first) / step + 1;
    std::vector<Result> results(static_cast<size_t>(count));
    // A line's scan stops where the design begins, so lines take very different times: instead of fixed bands of
    // lines, each band takes the next line not yet taken until none is left (a band per four lines at most, as
    // many as there are threads). Every line's result still goes to its own place.
    std::atomic<int> next{0};
    platform::ForEachBand((count + 3) / 4, 1, [&](int, int) {
        for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            Result& r = results[static_cast<size_t>(i)];
            try {
                r.value = scan(first + i * step);
            } catch (...) {
                r.failure = std::current_exception();
            }
        }
    }, pendingEvents);
    for (Result& r : results) {
        if (r.failure) std::rethrow_exception(r.failure);
        if (r.value) take(*r.value);
    }
}

// Thrown by UpSampler when the upward run failed.
struct UpSampleFailed {};

// The upward run of Get10UpSample for scans on several threads, where that call changes nothing: while the run's
// length does not reach above the top outer line (else it shortens it first) and the run has not failed. A run that
// fails throws UpSampleFailed; the scan's caller then does what Get10UpSample and SampleOf do in turn (the run
// failed, then the step fails).
class UpSampler {
public:
    UpSampler(const PixelBuffer& buffer, shell::MeasurementSettings& settings, int16_t topOuterY1)
        : buffer_(buffer), settings_(settings), topOuterY1_(topOuterY1) {}
    static bool Changes(const shell::MeasurementSettings& settings, int16_t topOuterY1, const RunStatus& status) {
        return status.failed() || settings.hsBorderControlV > topOuterY1;
    }
    SampleColour operator()(int16_t x, int16_t y) const {
        RunStatus own;
        const std::optional<SampleColour> sample = Get10UpSample(buffer_, settings_, topOuterY1_, own, {}, x, y);
        if (!sample) throw UpSampleFailed{};
        return *sample;
    }

private:
    const PixelBuffer& buffer_;
    shell::MeasurementSettings& settings_;  // only read: Get10UpSample writes it only when Changes() says so
    int16_t topOuterY1_;
};

}  // namespace orv::design_edges
