#pragma once

#include <QRect>
#include <QWidget>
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

// Gives a window of fixed size the outer size `outer` (pixels, frame and caption included): its client area is what
// the frame leaves of it. The frame is the window system's and known once the window is on the screen; until then
// it counts as nothing, so a window calls this again when it is shown and when the frame arrives.
inline void SetFixedOuterSize(QWidget* window, QSize outer) {
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QSize client = (outer - frame).expandedTo(QSize(1, 1));
    if (client != window->minimumSize() || client != window->maximumSize()) window->setFixedSize(client);
}

}  // namespace orv::adjustments::ui
