/*
 * Wraps a callback so that calls within the interval do nothing; every copy of the result shares
 * one timer.
 */
#include "foundation/pending_events.h"

#include <QElapsedTimer>
#include <memory>

namespace orv {

std::function<void()> Throttled(std::function<void()> pendingEvents, int intervalMs) {
    if (!pendingEvents) return {};
    auto clock = std::make_shared<QElapsedTimer>();
    return [clock, intervalMs, run = std::move(pendingEvents)] {
        if (clock->isValid() && clock->elapsed() < intervalMs) return;
        run();
        clock->start();
    };
}

}  // namespace orv
