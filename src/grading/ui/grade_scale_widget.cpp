/*
 * Paints the grade scale. Each paint renders the shared scale state into an image at the widget's
 * current size, with the look's colours taken from the widget's palette, and draws that image at
 * the top left corner.
 */
#include "grading/ui/grade_scale_widget.h"

#include <QPainter>

#include "grading/grading_state.h"

namespace orv::grading {

GradeScaleWidget::GradeScaleWidget(const GradeScaleState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("picScaleContainer2"));
    setFixedWidth(117);
    setMinimumHeight(400);
}

QImage GradeScaleWidget::rendered() const {
    GradeScaleLook look = GradeScaleLook::FromApplication();
    // Both backgrounds take the palette's window colour, so the scale blends into its container.
    look.containerBackground = palette().color(QPalette::Window);
    look.stripBackground = palette().color(QPalette::Window);
    look.text = palette().color(QPalette::WindowText);
    look.marker = palette().color(QPalette::Button);
    return RenderGradeScale(size(), state_, look);
}

void GradeScaleWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, rendered());
}

}  // namespace orv::grading
