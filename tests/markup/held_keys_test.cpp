#include "markup/held_keys.h"

#include <gtest/gtest.h>

#include <QString>

namespace orv::markup {
namespace {

// Key events as a script: "P" a press, "R" a release, "p"/"r" the same flagged as auto-repeat; each with its time.
struct Event {
    char kind;
    uint64_t at;
};

// How many presses of one key count as new physical presses.
int NewPresses(std::initializer_list<Event> events) {
    HeldKeys keys;
    int presses = 0;
    for (const Event& e : events) {
        const bool repeat = e.kind == 'p' || e.kind == 'r';
        if (e.kind == 'P' || e.kind == 'p')
            presses += keys.press(1, repeat, e.at) ? 1 : 0;
        else
            keys.release(1, repeat, e.at);
    }
    return presses;
}

TEST(HeldKeys, OneStepPerPhysicalPress) {
    struct Case {
        const char* what;
        std::initializer_list<Event> events;
        int presses;
    };
    const Case cases[] = {
        {"a tap", {{'P', 1000}, {'R', 1090}}, 1},
        {"two taps", {{'P', 1000}, {'R', 1090}, {'P', 1200}, {'R', 1280}}, 2},
        // X's auto-repeat: a release and a press with the same time, flagged when the toolkit saw them together.
        {"held, every repeat flagged",
         {{'P', 1000}, {'r', 1500}, {'p', 1500}, {'r', 1533}, {'p', 1533}, {'R', 2500}},
         1},
        {"held, repeats unflagged",
         {{'P', 1000}, {'R', 1500}, {'P', 1500}, {'R', 1533}, {'P', 1533}, {'R', 1566}, {'P', 1566}, {'R', 2500}},
         1},
        {"held, mixed", {{'P', 1000}, {'r', 1500}, {'p', 1500}, {'R', 1533}, {'P', 1533}, {'p', 1566}, {'R', 2500}}, 1},
        {"a repeat without its release", {{'P', 1000}, {'P', 1500}, {'p', 1533}, {'R', 2500}}, 1},
        {"held before the window had the keyboard", {{'p', 1500}, {'p', 1533}, {'R', 2500}}, 0},
        // Without time stamps (events made by a program) only the flags and the keys down decide.
        {"taps without times", {{'P', 0}, {'R', 0}, {'P', 0}, {'R', 0}}, 2},
        {"fast taps", {{'P', 1000}, {'R', 1040}, {'P', 1080}, {'R', 1120}}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(NewPresses(c.events), c.presses) << c.what;
}

TEST(HeldKeys, KeysAreTrackedApartAndClearedTogether) {
    HeldKeys keys;
    EXPECT_TRUE(keys.press(1, false, 100));
    EXPECT_TRUE(keys.press(2, false, 110));
    EXPECT_TRUE(keys.isDown(1));
    keys.release(2, false, 120);
    EXPECT_TRUE(keys.isDown(1));
    EXPECT_FALSE(keys.isDown(2));
    // A press of key 2 at the time key 1 is released is a new press of key 2: pairs are matched by key.
    keys.release(1, false, 300);
    EXPECT_TRUE(keys.press(2, false, 300));
    keys.clear();
    EXPECT_FALSE(keys.isDown(2));
    EXPECT_TRUE(keys.press(2, false, 305));
}

}  // namespace
}  // namespace orv::markup
