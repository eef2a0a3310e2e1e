#pragma once

#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QWidget>

#include "shell/screens/adjust_image.h"
#include "shell/session.h"

namespace orv::shell::screens::ui {

// The window whose picture Adjust Image turns (the markup window), as much of it as Adjust Image uses.
class PictureToAdjust {
public:
    virtual ~PictureToAdjust() = default;

    // The picture on show, and a new one in its place.
    virtual QImage picture() const = 0;
    virtual void setPicture(const QImage& picture) = 0;
    // On screen now.
    virtual bool pictureShown() const = 0;
    // The Adjust Image window that belongs to it (closed with it), kept so that the command shows it again.
    virtual void setAdjustImageWindow(QWidget* window) = 0;
    virtual QWidget* adjustImageWindow() const = 0;
};

// The Adjust Image window: one slider that turns the hue of the markup window's picture, always starting from the
// picture as it was when the window opened. Each result replaces the picture on show and the clean copy picTemp.
class AdjustImage : public QWidget {
    Q_OBJECT
public:
    // Load: takes the picture on show in `markup` and marks the picture for placing the lines by hand.
    AdjustImage(Session& session, PictureToAdjust& markup, QWidget* parent = nullptr);

    QScrollBar* slider() const { return hScroll1_; }
    const AdjustImageModel& model() const { return model_; }

private:
    void ApplyImageAdjust(int value);

    Session& session_;
    PictureToAdjust& markup_;
    QScrollBar* hScroll1_ = nullptr;
    QLabel* label1_ = nullptr;
    AdjustImageModel model_;
};

// Covers/Sheets > Adjust Image: the zoom message while the markup picture is zoomed; otherwise, with the markup
// window visible, the window (loaded once, then only shown again) docked beside `mainWindow`; otherwise "Nothing to
// Adjust". Returns the window when it is shown.
AdjustImage* AdjustImageCommand(Session& session, PictureToAdjust* markup, QWidget* mainWindow);

}  // namespace orv::shell::screens::ui
