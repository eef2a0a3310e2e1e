#pragma once

#include <QList>
#include <cstdint>

namespace orv::markup {

// Which keys are physically held, from the key events a window receives. A held key's auto-repeat arrives on X11
// partly as fresh presses (each repeat is a release and a press, and the toolkit flags only the pairs it sees
// together), so the repeat flag alone cannot tell a new press from a held key. A press counts as new only when the
// key is not already down and its last release is not the other half of a repeat pair: X gives both halves of a
// pair the same time stamp, while a finger needs far longer to let a key go and press it again.
class HeldKeys {
public:
    // The longest gap, in milliseconds of the events' time stamps, between a release and a press of the same key
    // that still counts as the key being held.
    static constexpr uint64_t kRepeatGapMs = 20;

    // A press of `key`; true when it is a new physical press. `timestamp` is the event's time in milliseconds, 0
    // when unknown (then only the repeat flag and the keys already down decide).
    bool press(int key, bool autoRepeat, uint64_t timestamp);
    // A release of `key`; a release flagged as auto-repeat leaves the key down.
    void release(int key, bool autoRepeat, uint64_t timestamp);
    // Every key up (the window lost the keyboard: releases elsewhere never arrive).
    void clear();
    bool isDown(int key) const;

private:
    struct Release {
        int key;
        uint64_t timestamp;
    };
    QList<int> down_;
    QList<Release> released_;
};

}  // namespace orv::markup
