#pragma once

#include <cstdint>

#include "foundation/colour.h"

namespace orv {

// The stamp-or-surround test of every deskew and edge scan: true when at least one of red, green and blue exceeds
// the background tolerance. A negative colour (a read outside the picture) becomes 0 and is near black.
inline bool IsNotNearBlack(PackedColour& colour, int16_t backgroundTolerance) {
    if (colour < 0) {
        colour = 0;
        return false;
    }
    return RedOf(colour) > backgroundTolerance || GreenOf(colour) > backgroundTolerance ||
           BlueOf(colour) > backgroundTolerance;
}

// False when each channel lies strictly within the tolerance of its reference, true when any lies at or beyond it.
// A negative colour becomes 0 and gives false.
inline bool IsColourOutsideTolerance(PackedColour& colour, float r, float g, float b, int16_t backgroundTolerance) {
    if (colour < 0) {
        colour = 0;
        return false;
    }
    const auto within = [&](int value, float reference) {
        return reference - backgroundTolerance < value && value < reference + backgroundTolerance;
    };
    return !(within(RedOf(colour), r) && within(GreenOf(colour), g) && within(BlueOf(colour), b));
}

}  // namespace orv
