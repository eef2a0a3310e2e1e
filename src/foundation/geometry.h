#pragma once

#include <cstdint>

namespace orv {

// One measurement line as stored: X1, Y1, X2, Y2, 16-bit signed pixels of the picture on show.
struct LineEnds {
    int16_t X1 = 0;
    int16_t Y1 = 0;
    int16_t X2 = 0;
    int16_t Y2 = 0;
    friend bool operator==(const LineEnds&, const LineEnds&) = default;
};

// A line as a Line control holds it: single-precision ends (the zoom leaves them fractional).
struct LineF {
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
    friend bool operator==(const LineF&, const LineF&) = default;
};

// A rectangle with exclusive right and bottom edges, as the window geometry rules use.
struct WinRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t width() const { return Right - Left; }
    int32_t height() const { return Bottom - Top; }
    friend bool operator==(const WinRect&, const WinRect&) = default;
};

}  // namespace orv
