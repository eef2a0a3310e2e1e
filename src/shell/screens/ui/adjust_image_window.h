#pragma once

#include <QLabel>
#include <QScrollBar>
#include <QWidget>

#include "shell/screens/adjust_image.h"
#include "shell/session.h"

namespace orv::markup::ui {
class OvlMarkUp;
}

namespace orv::shell::screens::ui {

// The Adjust Image window: one slider that turns the hue of the markup window's picture, always starting from the
// picture as it was when the window opened. Each result replaces the picture on show and the clean copy picTemp.
class AdjustImage : public QWidget {
    Q_OBJECT
public:
    // Load: takes the picture on show in `markup` and marks the picture for placing the lines by hand.
    AdjustImage(Session& session, markup::ui::OvlMarkUp& markup, QWidget* parent = nullptr);

    QScrollBar* slider() const { return hScroll1_; }
    const AdjustImageModel& model() const { return model_; }

private:
    void ApplyImageAdjust(int value);

    Session& session_;
    markup::ui::OvlMarkUp& markup_;
    QScrollBar* hScroll1_ = nullptr;
    QLabel* label1_ = nullptr;
    AdjustImageModel model_;
};

// Covers/Sheets > Adjust Image: the zoom message while the markup picture is zoomed; otherwise, with the markup
// window visible, the window (loaded once, then only shown again) docked beside `mainWindow`; otherwise "Nothing to
// Adjust". Returns the window when it is shown.
AdjustImage* AdjustImageCommand(Session& session, markup::ui::OvlMarkUp* markup, QWidget* mainWindow);

}  // namespace orv::shell::screens::ui
