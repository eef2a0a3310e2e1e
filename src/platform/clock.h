#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <cstdint>

namespace orv::platform {

// Time of day and a millisecond tick count for measuring elapsed time.
class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time.
    virtual QDateTime now() const = 0;
    // Milliseconds since an arbitrary fixed start; never goes backwards and never wraps.
    virtual int64_t ticksMs() const = 0;
    // Waits the given milliseconds without using the processor and without running window events.
    virtual void waitMs(int64_t ms) = 0;
};

class SystemClock : public Clock {
public:
    SystemClock();
    QDateTime now() const override;
    int64_t ticksMs() const override;
    void waitMs(int64_t ms) override;

private:
    QElapsedTimer timer_;
};

// A clock that stands still until told: `waitMs` and `advanceMs` move the ticks (and the time of day) at once.
class FakeClock : public Clock {
public:
    FakeClock() : now_(QDate(2024, 1, 1), QTime(12, 0, 0)) {}
    QDateTime now() const override { return now_; }
    int64_t ticksMs() const override { return ticks_; }
    void waitMs(int64_t ms) override {
        waited_ += ms;
        advanceMs(ms);
    }

    void setNow(const QDateTime& t) { now_ = t; }
    void setTicksMs(int64_t t) { ticks_ = t; }
    void advanceMs(int64_t ms) {
        if (ms <= 0) return;
        ticks_ += ms;
        now_ = now_.addMSecs(ms);
    }
    // Total milliseconds waited through `waitMs`.
    int64_t waitedMs() const { return waited_; }

private:
    QDateTime now_;
    int64_t ticks_ = 0;
    int64_t waited_ = 0;
};

}  // namespace orv::platform
