#pragma once

#include <QString>
#include <QStringList>

namespace orv::platform {

// The icon of a message box.
enum class PromptIcon { None, Information, Critical, Question, Exclamation };

// The buttons of a message box.
enum class PromptButtons { OK, OKCancel, YesNo, YesNoCancel };

// The button the user pressed. Closing a box with the window's close button or Escape gives Cancel when the box
// has a Cancel button, No for Yes/No boxes and OK for an OK box.
enum class PromptAnswer { OK, Cancel, Yes, No };

// One message box as the user sees it: the text is shown one entry of `lines` per line (an empty entry is an empty
// line).
struct PromptBox {
    QString title;
    QStringList lines;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::OK;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

// A box shown without a title of its own carries the program's title.
inline QString ProgramTitle() { return QStringLiteral("Orvalis"); }

// Message boxes and questions. Every message of the program goes through here, so tests can check the exact
// title, lines, icon and buttons and script the answers.
class Prompter {
public:
    virtual ~Prompter() = default;

    // Shows the box modally and returns the button pressed. An empty title becomes the program's title.
    PromptAnswer show(PromptBox box) {
        if (box.title.isEmpty()) box.title = ProgramTitle();
        return present(box);
    }
    PromptAnswer show(const QString& title, const QStringList& lines, PromptIcon icon = PromptIcon::None,
                      PromptButtons buttons = PromptButtons::OK) {
        return show(PromptBox{title, lines, icon, buttons});
    }

    PromptAnswer information(const QString& title, const QStringList& lines,
                             PromptButtons buttons = PromptButtons::OK) {
        return show(title, lines, PromptIcon::Information, buttons);
    }
    PromptAnswer critical(const QString& title, const QStringList& lines, PromptButtons buttons = PromptButtons::OK) {
        return show(title, lines, PromptIcon::Critical, buttons);
    }
    PromptAnswer exclamation(const QString& title, const QStringList& lines,
                             PromptButtons buttons = PromptButtons::OK) {
        return show(title, lines, PromptIcon::Exclamation, buttons);
    }
    PromptAnswer question(const QString& title, const QStringList& lines,
                          PromptButtons buttons = PromptButtons::YesNo) {
        return show(title, lines, PromptIcon::Question, buttons);
    }
    // A plain message box without an icon, e.g. a question asked with no icon.
    PromptAnswer plain(const QString& title, const QStringList& lines, PromptButtons buttons = PromptButtons::OK) {
        return show(title, lines, PromptIcon::None, buttons);
    }

protected:
    // The box's title is already filled in.
    virtual PromptAnswer present(const PromptBox& box) = 0;
};

// Text of an icon, button set or answer, for test messages and logs.
QString ToString(PromptIcon icon);
QString ToString(PromptButtons buttons);
QString ToString(PromptAnswer answer);

}  // namespace orv::platform
