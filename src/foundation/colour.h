#pragma once

#include <QColor>
#include <cstdint>

namespace orv {

// A packed colour as the stored data and marker colours hold it: red + 256*green + 65536*blue (red in the low
// byte). -1 stands for "outside the picture".
using PackedColour = int32_t;

constexpr PackedColour kOutside = -1;
constexpr PackedColour kBlack = 0;
constexpr PackedColour kRed = 255;
constexpr PackedColour kGreen = 65280;
constexpr PackedColour kBlue = 16711680;
constexpr PackedColour kMagenta = 16711935;
constexpr PackedColour kWhite = 16777215;

constexpr PackedColour PackColour(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
constexpr int RedOf(PackedColour c) { return c & 0xFF; }
constexpr int GreenOf(PackedColour c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(PackedColour c) { return (c >> 16) & 0xFF; }

// The one conversion between packed colours and Qt's 0xAARRGGBB.
constexpr QRgb ToQRgb(PackedColour c) {
    return 0xFF000000u | (static_cast<QRgb>(RedOf(c)) << 16) | (static_cast<QRgb>(GreenOf(c)) << 8) |
           static_cast<QRgb>(BlueOf(c));
}
constexpr PackedColour FromQRgb(QRgb rgb) {
    return PackColour(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                      static_cast<int>(rgb & 0xFF));
}

}  // namespace orv
