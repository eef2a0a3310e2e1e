// Bands of work on the thread pool: while the calling thread waits for the other threads' bands, the events it is
// given run on it, and nothing of the call ends before every band has. Bands wait for one another through flags,
// never for a time.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/parallel.h"

namespace orv::platform {
namespace {

class BandsOnThreads : public ::testing::Test {
protected:
    void SetUp() override {
        allThreads_ = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(kBands);
    }
    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(allThreads_); }

    // The bands of the other threads hold on until `release` is set; a safety limit (far beyond any run of the
    // test) lets them go anyway, so that a broken wait fails the test instead of hanging it.
    void holdUntilReleased(const std::atomic<bool>& release) {
        for (int spins = 0; !release.load() && spins < 20000000; ++spins) std::this_thread::yield();
    }

    static constexpr int kBands = 4;
    int allThreads_ = 0;
};

TEST_F(BandsOnThreads, EventsRunOnTheCallingThreadWhileItWaitsForTheOtherBands) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> release{false};
    std::atomic<int> bandsDone{0};
    std::vector<int> written(400, 0);
    int events = 0, eventsElsewhere = 0, eventsAfterAllBands = 0;
    ForEachBand(
        int(written.size()), 1,
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i) written[size_t(i)] = i + 1;
            // The calling thread's own band ends at once; the others wait for the events to have run.
            if (std::this_thread::get_id() != caller) holdUntilReleased(release);
            ++bandsDone;
        },
        [&] {
            ++events;
            if (std::this_thread::get_id() != caller) ++eventsElsewhere;
            if (bandsDone.load() == kBands) ++eventsAfterAllBands;
            if (events == 3) release = true;
        });
    EXPECT_GE(events, 3);
    EXPECT_EQ(eventsElsewhere, 0);
    EXPECT_EQ(eventsAfterAllBands, 0);
    EXPECT_EQ(bandsDone.load(), kBands);
    for (int i = 0; i < int(written.size()); ++i) ASSERT_EQ(written[size_t(i)], i + 1);
}

// Events that throw (a window's handler failing) cannot pull the call's frame from under the bands still running:
// they all finish first, then the failure passes on. A band's own failure comes before that of the events.
TEST_F(BandsOnThreads, AFailureWhileWaitingPassesOnOnlyOnceEveryBandHasEnded) {
    const std::thread::id caller = std::this_thread::get_id();
    for (const bool bandFails : {false, true}) {
        std::atomic<bool> release{false};
        std::atomic<int> bandsDone{0};
        int events = 0;
        int doneWhenCaught = -1;
        try {
            ForEachBand(
                kBands, 1,
                [&](int begin, int) {
                    if (std::this_thread::get_id() != caller) holdUntilReleased(release);
                    ++bandsDone;
                    if (bandFails && begin == kBands - 1) throw std::out_of_range("band");
                },
                [&] {
                    ++events;
                    release = true;
                    throw std::runtime_error("events");
                });
        } catch (const std::out_of_range&) {
            EXPECT_TRUE(bandFails);
            doneWhenCaught = bandsDone.load();
        } catch (const std::runtime_error&) {
            EXPECT_FALSE(bandFails);
            doneWhenCaught = bandsDone.load();
        }
        EXPECT_EQ(doneWhenCaught, kBands) << bandFails;
        EXPECT_EQ(events, 1) << bandFails;  // not offered again after it failed
    }
}

// Without events, or on one thread, the call is what it was: every band done, nothing else called.
TEST_F(BandsOnThreads, OnOneThreadTheEventsAreNotNeeded) {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    int events = 0, bands = 0;
    ForEachBand(100, 1, [&](int begin, int end) {
        EXPECT_EQ(begin, 0);
        EXPECT_EQ(end, 100);
        ++bands;
    }, [&] { ++events; });
    EXPECT_EQ(bands, 1);
    EXPECT_EQ(events, 0);
}

// Bands taken in turn: every line exactly once in bands of at least the minimum, more bands than threads, and while
// one thread is held up in its band the others take every other band; events on the calling thread only, and a
// band's failure passed on once every thread has stopped.
TEST_F(BandsOnThreads, BandsTakenInTurnCoverEveryLineOnceWhileOneThreadIsHeldUp) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> release{false}, held{false};
    std::vector<std::atomic<int>> seen(1000);
    std::atomic<int> bands{0}, done{0}, smallest{1000};
    int doneAtFirstEvent = -1, eventsElsewhere = 0;
    // The pool's threads all idle, so that they can start on bands at once.
    QThreadPool::globalInstance()->waitForDone();
    ForEachBandInTurn(
        int(seen.size()), 10,
        [&](int begin, int end) {
            ++bands;
            for (int v = smallest.load(); end - begin < v && !smallest.compare_exchange_weak(v, end - begin);) {
            }
            for (int i = begin; i < end; ++i) ++seen[size_t(i)];
            // The first band a thread of the pool takes holds it up until the events have run; the calling thread
            // waits for that before it goes on, so that it cannot take every band before the pool's threads start.
            if (std::this_thread::get_id() != caller) {
                if (!held.exchange(true)) holdUntilReleased(release);
            } else {
                holdUntilReleased(held);
            }
            ++done;
        },
        [&] {
            if (std::this_thread::get_id() != caller) ++eventsElsewhere;
            if (doneAtFirstEvent < 0) doneAtFirstEvent = done.load();
            release = true;
        });
    release = true;
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].load(), 1) << i;
    EXPECT_GT(bands.load(), kBands);
    EXPECT_GE(smallest.load(), 10);
    EXPECT_EQ(done.load(), bands.load());
    EXPECT_EQ(doneAtFirstEvent, bands.load() - 1);  // all but the held-up band, done by the other threads
    EXPECT_EQ(eventsElsewhere, 0);

    // A failing band: the call ends in its failure, after the other threads have stopped taking bands.
    std::atomic<int> running{0};
    EXPECT_THROW(ForEachBandInTurn(400, 1,
                                   [&](int begin, int) {
                                       ++running;
                                       if (begin == 0) throw std::out_of_range("band");
                                       --running;
                                   }),
                 std::out_of_range);
    EXPECT_EQ(running.load(), 1);  // only the failed band never finished

    // On one thread: one band, as ForEachBand.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    int calls = 0;
    ForEachBandInTurn(100, 1, [&](int begin, int end) {
        EXPECT_EQ(begin, 0);
        EXPECT_EQ(end, 100);
        ++calls;
    });
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace orv::platform
