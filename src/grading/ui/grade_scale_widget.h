#pragma once

#include <QWidget>

#include "grading/grade_scale.h"

namespace orv::grading {

struct GradeScaleState;

// The frame "Grade"'s scale container (picScaleContainer2): shows the scale and the marker as the state holds
// them. Call update() after the state changed.
class GradeScaleWidget : public QWidget {
    Q_OBJECT
public:
    explicit GradeScaleWidget(const GradeScaleState& state, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(117, 400); }
    // What the widget shows, at its current size.
    QImage rendered() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const GradeScaleState& state_;
};

}  // namespace orv::grading
