#pragma once

#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace orv::shell::ui {

// Whether a paste, a middle click or a drop hands a notes box any text. The toolkit's text boxes must not be given
// data without text: Qt 6.4's text control reads the first of the data's formats without looking whether there is
// one, and data of no format at all (an empty clipboard or selection) ends the program there.
inline bool HoldsText(const QMimeData* source) {
    return source && source->hasText();
}

// A multi-line notes box (QTextEdit or QPlainTextEdit) that takes what reaches it by every way of pasting (Ctrl+V or
// Shift+Insert, its context menu's Paste, a middle click with the window system's selection, a drop) as plain text,
// and takes nothing, changing nothing, from data that holds no text: a picture alone, an empty clipboard.
template <class Box>
class NotesBoxOf : public Box {
public:
    explicit NotesBoxOf(QWidget* parent = nullptr) : Box(parent) {}

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return HoldsText(source) && Box::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (HoldsText(source)) Box::insertFromMimeData(source);
    }
};

using NotesTextEdit = NotesBoxOf<QTextEdit>;
using NotesPlainTextEdit = NotesBoxOf<QPlainTextEdit>;

}  // namespace orv::shell::ui
