/*
 * Keeps the dialog's parent in a QPointer, so a deleted parent reads as null and the dialog falls
 * back to the active window.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/colour_chooser.h"

namespace orv::shell::ui {

// The colour dialog as QColorDialog.
class WidgetColourChooser : public platform::ColourChooser {
public:
    explicit WidgetColourChooser(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    std::optional<QColor> choose(const QColor& initial = QColor()) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace orv::shell::ui
