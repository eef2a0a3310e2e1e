#pragma once

#include <functional>
#include <thread>

namespace orv::platform {

// Runs body(begin, end) over consecutive bands that together cover [0, count), on the calling thread and on idle
// workers of Qt's global thread pool, and returns when every band is done. Each band must write only its own part
// of the result, so that the result never depends on how many threads ran. At most as many threads work as the
// pool's maxThreadCount() (1: everything on the calling thread); a band is never smaller than `minimumBand`. A
// band that throws lets the others finish; the first exception is then thrown again here.
//
// `pendingEvents` (when given) is called on the calling thread, every few milliseconds, while it waits for the
// bands of other threads once its own are done, so that window events are not held up by the slowest band. It
// runs while those bands still read and write what `body` reaches: it must not start work that changes or frees
// that (the grading locks its commands and holds a close while it lets events run). Should it throw, the bands
// still finish before the exception passes on.
void ForEachBand(int count, int minimumBand, const std::function<void(int begin, int end)>& body,
                 const std::function<void()>& pendingEvents = {});

// As ForEachBand, for lines that take very different times (walks that end at the first stamp pixel, lines of
// different lengths): the lines go in several bands per thread, which the threads take one after another as they
// finish the one before, so that none waits long for another. A failing band ends its thread's share; the other
// threads take the bands left.
void ForEachBandInTurn(int count, int minimumBand, const std::function<void(int begin, int end)>& body,
                       const std::function<void()>& pendingEvents = {});

// `pendingEvents` for work split into bands: the result may be called from every band, and runs `pendingEvents`
// only on the thread that made it (window events must run there), doing nothing on the others. Empty when
// `pendingEvents` is.
inline std::function<void()> OnCallingThread(const std::function<void()>& pendingEvents) {
    if (!pendingEvents) return {};
    return [caller = std::this_thread::get_id(), pendingEvents] {
        if (std::this_thread::get_id() == caller) pendingEvents();
    };
}

}  // namespace orv::platform
