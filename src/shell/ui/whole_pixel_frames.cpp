/*
 * Wraps the application's style and redraws only PE_Frame at a fractional device pixel ratio. The
 * frame is painted into an image at scale 1 and then drawn into its rectangle with smoothing
 * turned off. Every other element, and every frame at a whole scale, goes to the base style
 * unchanged.
 */
#include "shell/ui/whole_pixel_frames.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <cmath>

namespace orv::shell::ui {

namespace {

// A ratio of 1.25 differs from its rounding by 0.25 and counts as fractional; 2.0 does not; a
// painter without a device counts as 1.0.
bool FractionalScale(const QPainter& painter) {
    const double scale = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    return std::abs(scale - std::round(scale)) > 1e-6;
}

}  // namespace

WholePixelFrames::WholePixelFrames(const QString& baseStyle) : QProxyStyle(baseStyle) {}

void WholePixelFrames::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    if (element != PE_Frame || !painter || !option || option->rect.isEmpty() || !FractionalScale(*painter)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    QImage frame(option->rect.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
        QPainter atOne(&frame);
        // Moves the rectangle's top-left corner to the image's origin, so the base style draws the
        // frame at (0,0).
        atOne.translate(-option->rect.topLeft());
        QProxyStyle::drawPrimitive(element, option, &atOne, widget);
    }
    // The inner painter has finished with the image at the end of its scope, before the image is
    // drawn here.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(option->rect, frame);
    painter->restore();
}

void UseWholePixelFrames() {
    // An application style that is already WholePixelFrames is left alone, so repeated calls never
    // wrap it twice.
    if (qobject_cast<WholePixelFrames*>(QApplication::style())) return;
    QApplication::setStyle(new WholePixelFrames(QApplication::style()->name()));
}

}  // namespace orv::shell::ui
