#pragma once

#include <functional>

namespace orv::platform {

// Runs body(begin, end) over consecutive bands that together cover [0, count), on the calling thread and on idle
// workers of Qt's global thread pool, and returns when every band is done. Each band must write only its own part
// of the result, so that the result never depends on how many threads ran. At most as many threads work as the
// pool's maxThreadCount() (1: everything on the calling thread); a band is never smaller than `minimumBand`. A
// band that throws lets the others finish; the first exception is then thrown again here.
void ForEachBand(int count, int minimumBand, const std::function<void(int begin, int end)>& body);

}  // namespace orv::platform
