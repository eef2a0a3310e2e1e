/*
 * Asks the user for a colour; a cancelled dialog gives no value, and an invalid starting colour
 * opens the dialog at black.
 */
#include "shell/ui/widget_colour_chooser.h"

#include <QApplication>
#include <QColorDialog>

namespace orv::shell::ui {

std::optional<QColor> WidgetColourChooser::choose(const QColor& initial) {
    const QColor c = QColorDialog::getColor(initial.isValid() ? initial : QColor(Qt::black),
                                            parent_ ? parent_.data() : QApplication::activeWindow());
    if (!c.isValid()) return std::nullopt;
    return c;
}

}  // namespace orv::shell::ui
