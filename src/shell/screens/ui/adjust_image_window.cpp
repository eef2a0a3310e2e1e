/*
 * Drives the Adjust Image tool window. Its slider feeds each value to an AdjustImageModel loaded
 * with the markup picture as it was when the window opened, and each non-null result replaces both
 * the markup picture and the workspace's picTemp. AdjustImageCommand decides whether to show a
 * message or the window, creates the window once per markup window, and docks it beside the main
 * window when one is given.
 */
#include "shell/screens/ui/adjust_image_window.h"

#include "markup/ui/markup_window.h"
#include "shell/screens/ui/screen_windows.h"

namespace orv::shell::screens::ui {

AdjustImage::AdjustImage(Session& session, markup::ui::OvlMarkUp& markup, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), session_(session), markup_(markup) {
    setObjectName(QStringLiteral("AdjustImage"));
    setWindowTitle(QStringLiteral("Adjust Image"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The designed 2925 x 840 twips (195 x 56 pixels) include the tool window's frame: only the slider shows.
    setFixedSize(195, 24);
    hScroll1_ = new QScrollBar(Qt::Horizontal, this);
    hScroll1_->setObjectName(QStringLiteral("HScroll1"));
    hScroll1_->setRange(kAdjustMinimum, kAdjustMaximum);
    hScroll1_->setPageStep(kAdjustLargeChange);
    hScroll1_->setSingleStep(1);
    // The slider starts at the no-change value before the signal is connected, so this assignment
    // does not trigger an adjustment.
    hScroll1_->setValue(kAdjustNoChange);
    hScroll1_->setGeometry(0, 0, width(), height());
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    // Stays hidden, yet each adjustment still writes the model's last value text into it.
    label1_->hide();

    // The model must be loaded before the slider is connected, because every adjustment starts
    // from this snapshot.
    model_.load(markup_.picture());
    session_.shell.ManualMarkup = true;
    connect(hScroll1_, &QScrollBar::valueChanged, this, &AdjustImage::ApplyImageAdjust);
}

void AdjustImage::ApplyImageAdjust(int value) {
    if (session_.markup.MarkupZoomed) {
        ShowImageIsZoomed(session_.services.prompter);
        // The slider has already moved, but the picture stays as it was.
        return;
    }
    const QImage adjusted = model_.apply(value);
    label1_->setText(model_.lastValueText());
    // The value text is set even when the model returns no picture; in that case the pictures on
    // show are left untouched.
    if (adjusted.isNull()) return;
    markup_.setPicture(adjusted);
    session_.workspace.picTemp.setPicture(adjusted);
}

AdjustImage* AdjustImageCommand(Session& session, markup::ui::OvlMarkUp* markup, QWidget* mainWindow) {
    const bool zoomed = markup && session.markup.MarkupZoomed;
    switch (AdjustImageActionFor(zoomed, markup && markup->isVisible())) {
        case AdjustImageAction::ZoomedMessage:
            ShowImageIsZoomed(session.services.prompter);
            return nullptr;
        case AdjustImageAction::NothingToAdjust:
            ShowNothingToAdjust(session.services.prompter);
            return nullptr;
        case AdjustImageAction::Open:
            break;
    }
    // The cast yields null when no window has been stored yet or when the stored widget is not an
    // AdjustImage; in either case a new window is created and stored on the markup window.
    auto* window = qobject_cast<AdjustImage*>(markup->adjustImageWindow());
    if (!window) {
        window = new AdjustImage(session, *markup, mainWindow);
        markup->setAdjustImageWindow(window);
    }
    if (mainWindow) {
        DockToolWindow(session, mainWindow, window);
    } else {
        window->show();
    }
    // The window is raised in both branches, so a window that was already open comes to the front.
    window->raise();
    return window;
}

}  // namespace orv::shell::screens::ui
