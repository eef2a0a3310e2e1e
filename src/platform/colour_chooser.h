#pragma once

#include <QColor>
#include <QList>
#include <optional>

namespace orv::platform {

// The colour dialog. Nothing when the user cancelled.
class ColourChooser {
public:
    virtual ~ColourChooser() = default;
    // `initial` is the colour the dialog opens at; with an invalid colour it opens at black.
    virtual std::optional<QColor> choose(const QColor& initial = QColor()) = 0;
};

// Answers from a script; with the script empty it answers "cancelled". Records the preset colour of every call.
class FakeColourChooser : public ColourChooser {
public:
    // An invalid QColor in the script stands for "cancelled".
    void script(const QColor& answer) { answers_ << answer; }
    const QList<QColor>& calls() const { return calls_; }

    std::optional<QColor> choose(const QColor& initial = QColor()) override {
        calls_ << initial;
        if (answers_.isEmpty()) return std::nullopt;
        const QColor a = answers_.takeFirst();
        if (!a.isValid()) return std::nullopt;
        return a;
    }

private:
    QList<QColor> calls_;
    QList<QColor> answers_;
};

}  // namespace orv::platform
