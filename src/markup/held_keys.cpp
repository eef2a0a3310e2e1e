/*
 * Tracks which keys are held and rejects repeat presses, using the repeat flag, the list of keys
 * down, and the time-stamp gap since the key's last unflagged release.
 */
#include "markup/held_keys.h"

namespace orv::markup {

bool HeldKeys::press(int key, bool autoRepeat, uint64_t timestamp) {
    // A key already down never counts as a new press, whether it is flagged or not.
    if (down_.contains(key)) return false;
    down_.append(key);
    if (autoRepeat) return false;
    for (qsizetype i = 0; i < released_.size(); ++i) {
        if (released_[i].key != key) continue;
        const uint64_t then = released_[i].timestamp;
        // The release is used up here, so a later press is compared only with a newer release.
        released_.removeAt(i);
        // The second half of a repeat pair whose first half came unflagged.
        if (timestamp != 0 && then != 0 && timestamp >= then && timestamp - then <= kRepeatGapMs) return false;
        break;
    }
    return true;
}

void HeldKeys::release(int key, bool autoRepeat, uint64_t timestamp) {
    if (autoRepeat) return;
    down_.removeAll(key);
    // Only the latest release of each key is kept.
    for (qsizetype i = 0; i < released_.size(); ++i)
        if (released_[i].key == key) released_.removeAt(i--);
    released_.append({key, timestamp});
}

void HeldKeys::clear() {
    down_.clear();
    released_.clear();
}

bool HeldKeys::isDown(int key) const {
    return down_.contains(key);
}

}  // namespace orv::markup
