#include "shell/ui/widget_prompter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

namespace orv::shell::ui {

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

QMessageBox::Icon ToIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::None:
            return QMessageBox::NoIcon;
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Critical:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::Exclamation:
            return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToButtons(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::OK:
            return QMessageBox::Ok;
        case PromptButtons::OKCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case PromptButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case PromptButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The answer when the box is closed without a button (Escape or the close button).
PromptAnswer Dismissed(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::OK:
            return PromptAnswer::OK;
        case PromptButtons::OKCancel:
        case PromptButtons::YesNoCancel:
            return PromptAnswer::Cancel;
        case PromptButtons::YesNo:
            return PromptAnswer::No;
    }
    return PromptAnswer::Cancel;
}

// The widest a message box makes itself on a screen of this free size: 1000 pixels, and no more than the screen
// less 480, except on a screen of 1024 pixels or less, where it may take the screen's width.
int BoxWidthLimit(QSize available) {
    return available.width() <= 1024 ? available.width() : std::min(available.width() - 480, 1000);
}

}  // namespace

PromptAnswer WidgetPrompter::present(const platform::PromptBox& box) {
    QWidget* parent = parent_ ? parent_.data() : QApplication::activeWindow();
    QMessageBox mb(ToIcon(box.icon), box.title, box.text(), ToButtons(box.buttons), parent);
    mb.setTextFormat(Qt::PlainText);
    // Each of the box's lines stays one line: the box is made as wide as its longest line, as far as the screen
    // allows, instead of breaking lines at half the screen's width. The message box itself grows no wider than
    // BoxWidthLimit; a line longer than the text has room for there breaks between words inside the box, instead
    // of running on past its edge, cut off.
    if (auto* label = mb.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        int widest = 0;
        for (const QString& line : box.lines) widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        const QSize available = screen ? screen->availableGeometry().size() : QSize(widest, 0);
        // What stands beside the text (the icon, the margins): the box's least width less the text's own.
        mb.ensurePolished();
        label->setWordWrap(false);
        const int beside =
            mb.layout() ? std::max(0, mb.layout()->minimumSize().width() - label->minimumSizeHint().width()) : 0;
        const int room = std::min(available.width() * 4 / 5, BoxWidthLimit(available) - beside);
        label->setMinimumWidth(std::max(1, std::min(widest + 2, room)));
    }
    switch (box.buttons) {
        case PromptButtons::OK:
            mb.setEscapeButton(QMessageBox::Ok);
            break;
        case PromptButtons::OKCancel:
        case PromptButtons::YesNoCancel:
            mb.setEscapeButton(QMessageBox::Cancel);
            break;
        case PromptButtons::YesNo:
            mb.setEscapeButton(QMessageBox::No);
            break;
    }
    switch (mb.exec()) {
        case QMessageBox::Ok:
            return PromptAnswer::OK;
        case QMessageBox::Cancel:
            return PromptAnswer::Cancel;
        case QMessageBox::Yes:
            return PromptAnswer::Yes;
        case QMessageBox::No:
            return PromptAnswer::No;
        default:
            return Dismissed(box.buttons);
    }
}

}  // namespace orv::shell::ui
