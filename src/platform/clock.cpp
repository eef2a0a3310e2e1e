#include "platform/clock.h"

#include <QThread>

namespace orv::platform {

SystemClock::SystemClock() { timer_.start(); }

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

int64_t SystemClock::ticksMs() const { return timer_.elapsed(); }

void SystemClock::waitMs(int64_t ms) {
    if (ms <= 0) return;
    // Sleep until the monotonic clock has passed the end; a sleep may wake early.
    const int64_t end = ticksMs() + ms;
    for (int64_t left = ms; left > 0; left = end - ticksMs()) QThread::msleep(static_cast<unsigned long>(left));
}

}  // namespace orv::platform
