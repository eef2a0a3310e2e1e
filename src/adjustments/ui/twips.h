#pragma once

#include <QRect>
#include <algorithm>
#include <cmath>

#include "shell/session.h"

namespace orv::adjustments::ui {

// Twips of a window design as screen pixels, with the session's twips per pixel.
inline double TwipsPerPixelX(const Session& s) {
    return std::max<int>(s.shell.ScreenTwipsPerPixelX, 1);
}
inline double TwipsPerPixelY(const Session& s) {
    return std::max<int>(s.shell.ScreenTwipsPerPixelY, 1);
}
inline QRect TwipsRect(const Session& s, int left, int top, int width, int height) {
    const double x = TwipsPerPixelX(s);
    const double y = TwipsPerPixelY(s);
    return QRect(static_cast<int>(std::lround(left / x)), static_cast<int>(std::lround(top / y)),
                 static_cast<int>(std::lround(width / x)), static_cast<int>(std::lround(height / y)));
}

}  // namespace orv::adjustments::ui
