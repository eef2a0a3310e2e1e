#include "platform/parallel.h"

#include <QThreadPool>
#include <algorithm>
#include <exception>
#include <latch>
#include <mutex>

namespace orv::platform {

void ForEachBand(int count, int minimumBand, const std::function<void(int begin, int end)>& body) {
    if (count <= 0) return;
    QThreadPool* pool = QThreadPool::globalInstance();
    const int byCount = count / std::max(1, minimumBand);
    const int bands = std::clamp(std::min(pool->maxThreadCount(), byCount), 1, count);
    if (bands == 1) {
        body(0, count);
        return;
    }
    std::latch done(bands);
    std::mutex failureLock;
    std::exception_ptr failure;
    auto runBand = [&](int i) {
        const int begin = static_cast<int>(static_cast<long long>(count) * i / bands);
        const int end = static_cast<int>(static_cast<long long>(count) * (i + 1) / bands);
        try {
            body(begin, end);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
        }
        done.count_down();
    };
    // A band no worker is free for runs here, so a call from a busy pool can never wait for itself.
    for (int i = 1; i < bands; ++i)
        if (!pool->tryStart([&runBand, i] { runBand(i); })) runBand(i);
    runBand(0);
    done.wait();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace orv::platform
