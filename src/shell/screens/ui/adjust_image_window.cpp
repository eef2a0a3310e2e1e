#include "shell/screens/ui/adjust_image_window.h"

#include <QScreen>

#include "markup/ui/markup_window.h"
#include "shell/screens/docking.h"

namespace orv::shell::screens::ui {

AdjustImage::AdjustImage(Session& session, markup::ui::OvlMarkUp& markup, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), session_(session), markup_(markup) {
    setObjectName(QStringLiteral("AdjustImage"));
    setWindowTitle(QStringLiteral("Adjust Image"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The original's 2925 x 840 twips (195 x 56 pixels) include the tool window's frame: only the slider shows.
    setFixedSize(195, 24);
    hScroll1_ = new QScrollBar(Qt::Horizontal, this);
    hScroll1_->setObjectName(QStringLiteral("HScroll1"));
    hScroll1_->setRange(kAdjustMinimum, kAdjustMaximum);
    hScroll1_->setPageStep(kAdjustLargeChange);
    hScroll1_->setSingleStep(1);
    hScroll1_->setValue(kAdjustNoChange);
    hScroll1_->setGeometry(0, 0, width(), height());
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->hide();

    model_.load(markup_.picture());
    session_.shell.ManualMarkup = true;
    connect(hScroll1_, &QScrollBar::valueChanged, this, &AdjustImage::ApplyImageAdjust);
}

void AdjustImage::ApplyImageAdjust(int value) {
    if (session_.markup.MarkupZoomed) {
        ShowImageIsZoomed(session_.services.prompter);
        return;
    }
    const QImage adjusted = model_.apply(value);
    label1_->setText(model_.lastValueText());
    if (adjusted.isNull()) return;
    markup_.setPicture(adjusted);
    session_.workspace.picTemp.setPicture(adjusted);
}

namespace {

// Beside the main window on its screen (left of it when there is room, else right of it).
void DockBeside(QWidget* window, QWidget* mainWindow) {
    if (!mainWindow) return;
    const QScreen* screen = mainWindow->screen();
    if (!screen) return;
    const QRect g = screen->geometry();
    const int twips = 15;
    DockInputs in;
    in.mainWindowMonitor = 1;
    in.monitor1 = WinRect{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    in.mainLeft = mainWindow->frameGeometry().left() * twips;
    in.mainTop = mainWindow->frameGeometry().top() * twips;
    in.mainWidth = mainWindow->frameGeometry().width() * twips;
    in.toolWidth = window->frameGeometry().width() * twips;
    in.twipsPerPixelX = twips;
    if (const auto place = DockBesideMainWindow(in)) window->move(place->x() / twips, place->y() / twips);
}

}  // namespace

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
    auto* window = qobject_cast<AdjustImage*>(markup->adjustImageWindow());
    if (!window) {
        window = new AdjustImage(session, *markup, mainWindow);
        markup->setAdjustImageWindow(window);
    }
    DockBeside(window, mainWindow);
    window->show();
    window->raise();
    return window;
}

}  // namespace orv::shell::screens::ui
