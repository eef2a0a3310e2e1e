#include "platform/parallel.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace orv::platform {

namespace {

// How often the calling thread offers window events a chance while it waits for the other bands. The offer is
// cheap (the grading's hook lets events through at most every 50 ms), so it comes well inside that.
constexpr std::chrono::milliseconds kWaitSlice{5};

// Bands per thread of ForEachBandInTurn: enough that the threads end close together however the lines differ, few
// enough that taking a band costs nothing beside it.
constexpr int kBandsPerThread = 8;

// The threads a pass over `count` lines takes: at most the pool's maxThreadCount(), and at most one for every
// `minimumBand` lines.
int ThreadsFor(int count, int minimumBand) {
    const int byCount = count / std::max(1, minimumBand);
    return std::clamp(std::min(QThreadPool::globalInstance()->maxThreadCount(), byCount), 1, std::max(1, count));
}

// Runs work(i) for every i in [0, workers): 0 on the calling thread, the others on idle workers of the pool (or
// here, when none is free), and returns when every one has, letting `pendingEvents` run meanwhile as ForEachBand
// says. The first failure passes on once all have ended.
void OnThreads(int workers, const std::function<void(int)>& work, const std::function<void()>& pendingEvents) {
    QThreadPool* pool = QThreadPool::globalInstance();
    std::mutex lock;
    std::condition_variable finished;
    int left = workers;
    std::exception_ptr failure;
    auto run = [&](int i) {
        std::exception_ptr thrown;
        try {
            work(i);
        } catch (...) {
            thrown = std::current_exception();
        }
        // Told under the lock: once the waiting thread sees the last one done, none touches these again.
        const std::lock_guard<std::mutex> guard(lock);
        if (thrown && !failure) failure = thrown;
        if (--left == 0) finished.notify_all();
    };
    // Work no worker is free for runs here, so a call from a busy pool can never wait for itself.
    for (int i = 1; i < workers; ++i)
        if (!pool->tryStart([&run, i] { run(i); })) run(i);
    run(0);

    std::exception_ptr eventsFailure;
    std::unique_lock<std::mutex> guard(lock);
    while (!finished.wait_for(guard, pendingEvents ? kWaitSlice : std::chrono::hours(1), [&] { return left == 0; })) {
        if (!pendingEvents || eventsFailure) continue;
        guard.unlock();
        try {
            pendingEvents();
        } catch (...) {
            // The work still uses this frame: it finishes before anything passes on.
            eventsFailure = std::current_exception();
        }
        guard.lock();
    }
    guard.unlock();
    if (failure) std::rethrow_exception(failure);
    if (eventsFailure) std::rethrow_exception(eventsFailure);
}

// Whether a pass over `count` lines needs no thread but the calling one: then it has run there (or had nothing to do).
bool RanAlone(int count, int threads, const std::function<void(int begin, int end)>& body) {
    if (count <= 0) return true;
    if (threads > 1) return false;
    body(0, count);
    return true;
}

// Band i of `bands` equal bands over [0, count).
int BandStart(int count, int bands, int i) {
    return static_cast<int>(static_cast<long long>(count) * i / bands);
}

}  // namespace

void ForEachBand(int count, int minimumBand, const std::function<void(int begin, int end)>& body,
                 const std::function<void()>& pendingEvents) {
    const int bands = ThreadsFor(count, minimumBand);
    if (RanAlone(count, bands, body)) return;
    OnThreads(
        bands, [&](int i) { body(BandStart(count, bands, i), BandStart(count, bands, i + 1)); }, pendingEvents);
}

void ForEachBandInTurn(int count, int minimumBand, const std::function<void(int begin, int end)>& body,
                       const std::function<void()>& pendingEvents) {
    const int threads = ThreadsFor(count, minimumBand);
    if (RanAlone(count, threads, body)) return;
    const int bands = std::clamp(count / std::max(1, minimumBand), threads, threads * kBandsPerThread);
    std::atomic<int> next{0};
    OnThreads(
        threads,
        [&](int) {
            for (int i = next++; i < bands; i = next++) body(BandStart(count, bands, i), BandStart(count, bands, i + 1));
        },
        pendingEvents);
}

}  // namespace orv::platform
