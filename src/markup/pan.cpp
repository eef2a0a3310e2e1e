/*
 * Places a picture inside its viewport while panning. PanPress records the limits and the grab
 * point in a PanState that the caller keeps. PanMove and FollowPan shift the position and clamp it
 * through ClampToLimits, and RecalculationKey tracks a Ctrl-then-key sequence.
 */
#include "markup/pan.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

namespace orv::markup {

PanState PanPress(QSize picture, QSize viewport, QPoint press) {
    PanState pan;
    // Example: a 1000-wide picture in a 600-wide viewport gives PanLimitX 400, so x ranges over
    // -400..0; a picture that fits gives 0 and cannot move on that axis.
    pan.PanLimitX = std::max(0, picture.width() - viewport.width());
    pan.PanLimitY = std::max(0, picture.height() - viewport.height());
    pan.ScrollHintActive = pan.PanLimitX > 0 || pan.PanLimitY > 0;
    pan.panning = pan.ScrollHintActive;
    pan.PanPressX = press.x();
    pan.PanPressY = press.y();
    return pan;
}

QPoint ClampToLimits(QPoint position, const PanState& pan) {
    return {std::clamp(position.x(), -pan.PanLimitX, 0), std::clamp(position.y(), -pan.PanLimitY, 0)};
}

QPoint PanMove(const PanState& pan, QPoint position, QSize picture, QSize viewport, QPoint pointer) {
    if (!pan.panning) return position;
    QPoint next = position;
    if (picture.width() > viewport.width()) next.rx() += pointer.x() - pan.PanPressX;
    if (picture.height() > viewport.height()) next.ry() += pointer.y() - pan.PanPressY;
    return ClampToLimits(next, pan);
}

QPoint FollowPan(QPoint markupPosition, QPoint sourceStep, int zoomFactor, const PanState& markupPan) {
    const int zoom = std::max(1, zoomFactor);
    return ClampToLimits(markupPosition + sourceStep * zoom, markupPan);
}

bool RecalculationKey(bool& ctrlPressed, int key) {
    const bool recalculate = (key == Qt::Key_R || key == Qt::Key_F3) && ctrlPressed;
    // Any key other than Ctrl clears the flag, so Ctrl must be the key pressed immediately before
    // R or F3.
    ctrlPressed = key == Qt::Key_Control;
    return recalculate;
}

}  // namespace orv::markup
