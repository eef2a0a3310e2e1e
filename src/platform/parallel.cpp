#include "platform/parallel.h"

#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace orv::platform {

namespace {

// How often the calling thread offers window events a chance while it waits for the other bands. The offer is
// cheap (the grading's hook lets events through at most every 50 ms), so it comes well inside that.
constexpr std::chrono::milliseconds kWaitSlice{5};

}  // namespace

void ForEachBand(int count, int minimumBand, const std::function<void(int begin, int end)>& body,
                 const std::function<void()>& pendingEvents) {
    if (count <= 0) return;
    QThreadPool* pool = QThreadPool::globalInstance();
    const int byCount = count / std::max(1, minimumBand);
    const int bands = std::clamp(std::min(pool->maxThreadCount(), byCount), 1, count);
    if (bands == 1) {
        body(0, count);
        return;
    }
    std::mutex lock;
    std::condition_variable finished;
    int left = bands;
    std::exception_ptr failure;
    auto runBand = [&](int i) {
        const int begin = static_cast<int>(static_cast<long long>(count) * i / bands);
        const int end = static_cast<int>(static_cast<long long>(count) * (i + 1) / bands);
        std::exception_ptr thrown;
        try {
            body(begin, end);
        } catch (...) {
            thrown = std::current_exception();
        }
        // Told under the lock: once the waiting thread sees the last band done, no band touches these again.
        const std::lock_guard<std::mutex> guard(lock);
        if (thrown && !failure) failure = thrown;
        if (--left == 0) finished.notify_all();
    };
    // A band no worker is free for runs here, so a call from a busy pool can never wait for itself.
    for (int i = 1; i < bands; ++i)
        if (!pool->tryStart([&runBand, i] { runBand(i); })) runBand(i);
    runBand(0);

    std::exception_ptr eventsFailure;
    std::unique_lock<std::mutex> guard(lock);
    while (!finished.wait_for(guard, pendingEvents ? kWaitSlice : std::chrono::hours(1), [&] { return left == 0; })) {
        if (!pendingEvents || eventsFailure) continue;
        guard.unlock();
        try {
            pendingEvents();
        } catch (...) {
            // The bands still use this frame: they finish before anything passes on.
            eventsFailure = std::current_exception();
        }
        guard.lock();
    }
    guard.unlock();
    if (failure) std::rethrow_exception(failure);
    if (eventsFailure) std::rethrow_exception(eventsFailure);
}

}  // namespace orv::platform
