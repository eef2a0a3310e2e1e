/*
 * Converts the program's pipe-separated filter strings to Qt name filters, and implements a
 * scripted file chooser for tests that records each call before answering.
 */
#include "platform/file_chooser.h"

namespace orv::platform {

QStringList ToQtNameFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Steps by pairs, dropping a trailing description without patterns: "A (*.a)|*.a;*.b|B|*.c"
    // gives "A (*.a *.b)" and "B (*.c)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses of the description; add them when the description has none.
        const int open = description.lastIndexOf(QLatin1Char('('));
        // Any parenthesised text is cut off, so the patterns appear only once, taken from the
        // pair's second half.
        if (open >= 0)
            description = description.left(open).trimmed();
        out << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    // A filter with no pair, e.g. "*.txt", is passed through as one entry.
    if (out.isEmpty() && !filter.trimmed().isEmpty()) out << filter;
    return out;
}

std::optional<QString> FakeFileChooser::answer(Kind kind, const FileDialogRequest& request) {
    calls_.push_back(Call{kind, request});
    if (answers_.isEmpty()) return std::nullopt;
    const QString a = answers_.takeFirst();
    // An empty scripted answer uses up its slot and reads as cancelled.
    if (a.isEmpty()) return std::nullopt;
    return a;
}

std::optional<QString> FakeFileChooser::openFile(const FileDialogRequest& request) {
    return answer(Kind::Open, request);
}

std::optional<QString> FakeFileChooser::saveFile(const FileDialogRequest& request) {
    return answer(Kind::Save, request);
}

std::optional<QString> FakeFileChooser::chooseFolder(const QString& title, const QString& initialFolder) {
    FileDialogRequest r;
    r.title = title;
    r.initialFolder = initialFolder;
    return answer(Kind::Folder, r);
}

}  // namespace orv::platform
