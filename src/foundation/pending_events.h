#pragma once

#include <functional>

namespace orv {

// Lets `pendingEvents` run at most once every `intervalMs` milliseconds, however often it is called (the first call
// runs it). Long work calls the result at its step and row boundaries, so the windows repaint while it runs without
// letting events through per pixel. Empty when `pendingEvents` is.
std::function<void()> Throttled(std::function<void()> pendingEvents, int intervalMs = 50);

}  // namespace orv
