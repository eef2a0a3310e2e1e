#pragma once

#include <QRgb>

namespace orv::markup::ui {

// The colour at the middle of a line end's ball: yellow when normal, orange when grabbed, dark green when selected.
constexpr QRgb kYellow = 0xFFFF00;
constexpr QRgb kOrange = 0xFF9915;
constexpr QRgb kDarkGreen = 0x1A650B;

}  // namespace orv::markup::ui
