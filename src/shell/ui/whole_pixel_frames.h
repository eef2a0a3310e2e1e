#pragma once

#include <QProxyStyle>

namespace orv::shell::ui {

// The desktop's style, with the frames of list and text boxes painted so that each of their lines shows at every
// scale. At a fractional scale (a desktop set for larger text: 120 dots per inch is a scale of 1.25) the style's
// one-pixel lines fall between device pixels, and a box's bottom or side line lands on the device pixels its inside
// paints over: the box seems to run on below its frame. There the frame is drawn at scale 1 and laid onto the device
// pixel by pixel, so each line takes the device pixels whose middle lies on it, which nothing inside the box takes.
// At a whole scale the style draws as it always does.
class WholePixelFrames : public QProxyStyle {
    Q_OBJECT
public:
    explicit WholePixelFrames(const QString& baseStyle);
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// Makes the application's style WholePixelFrames over the style it has; once.
void UseWholePixelFrames();

}  // namespace orv::shell::ui
