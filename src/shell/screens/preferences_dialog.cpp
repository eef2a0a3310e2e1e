#include "shell/screens/preferences_dialog.h"

#include <QFile>

#include "shell/session.h"

namespace orv::shell::screens {

namespace {

std::optional<QByteArray> ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

QStringList LinesOf(const QByteArray& data) {
    QStringList lines = QString::fromUtf8(data).split(QStringLiteral("\n"));
    // A final line break ends the last line rather than starting an empty one.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines;
}

platform::FileWriteResult WriteLines(const QString& path, const QStringList& lines) {
    QByteArray data;
    for (const QString& l : lines) data += l.toUtf8() + "\r\n";
    return platform::WriteFileSafely(path, data);
}

}  // namespace

PreferencesFileContent ReadPreferencesFile(const QString& path) {
    PreferencesFileContent out;
    if (!QFile::exists(path)) return out;
    const std::optional<QByteArray> bytes = ReadBytes(path);
    if (!bytes) {
        out.state = PreferencesFileState::Unreadable;
        return out;
    }
    return ParsePreferencesText(*bytes);
}

PreferencesFileContent ParsePreferencesText(const QByteArray& bytes) {
    PreferencesFileContent out;
    const QStringList l = LinesOf(bytes);
    if (l.isEmpty()) {
        out.state = PreferencesFileState::Empty;
        return out;
    }
    if (l.size() < 6) {
        out.state = PreferencesFileState::Unreadable;
        return out;
    }
    out.state = PreferencesFileState::Read;
    out.form.cbSaveThumbNail = l[0] == QLatin1String("1");
    out.form.cbSaveMeasured = l[1] == QLatin1String("1");
    out.form.cbTurnOffclipboardWarning = l[2] == QLatin1String("1");
    out.form.txtDefaultDir = l[3];
    out.form.cbUseWholeScreen = l[4].trimmed() == QLatin1String("1");
    out.form.cbPutMainAndMarkUpOnDiffMon = l[5].trimmed() == QLatin1String("1");
    return out;
}

QStringList PreferencesLines(const PreferencesForm& form) {
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return {flag(form.cbSaveThumbNail), flag(form.cbSaveMeasured),   flag(form.cbTurnOffclipboardWarning),
            form.txtDefaultDir,         flag(form.cbUseWholeScreen), flag(form.cbPutMainAndMarkUpOnDiffMon)};
}

platform::FileWriteResult WritePreferencesFile(const QString& path, const PreferencesForm& form) {
    return WriteLines(path, PreferencesLines(form));
}

void ReadPreferences(Session& session, PreferencesForm& form) {
    auto take = [&form](const PreferencesForm& read) {
        form.cbSaveThumbNail = read.cbSaveThumbNail;
        form.cbSaveMeasured = read.cbSaveMeasured;
        form.cbTurnOffclipboardWarning = read.cbTurnOffclipboardWarning;
        form.txtDefaultDir = read.txtDefaultDir;
        form.cbUseWholeScreen = read.cbUseWholeScreen;
        // Line 6 ticks its box, whose change mirrors into the whole-screen box.
        if (read.cbPutMainAndMarkUpOnDiffMon != form.cbPutMainAndMarkUpOnDiffMon)
            form.cbUseWholeScreen = read.cbPutMainAndMarkUpOnDiffMon;
        form.cbPutMainAndMarkUpOnDiffMon = read.cbPutMainAndMarkUpOnDiffMon;
    };
    const QString userPath = session.paths.file(kPreferencesFileName);
    const QString defaultPath = session.paths.file(kDefaultPreferencesFileName);
    const PreferencesFileContent user = ReadPreferencesFile(userPath);
    if (user.state == PreferencesFileState::Read) return take(user.form);
    if (user.state == PreferencesFileState::Empty) return;
    const PreferencesFileContent defaults = ReadPreferencesFile(defaultPath);
    if (defaults.state == PreferencesFileState::Read) return take(defaults.form);
    if (defaults.state == PreferencesFileState::Missing && user.state == PreferencesFileState::Missing)
        WritePreferencesFile(defaultPath, form);
}

void ApplyPreferences(ShellState& shell, const PreferencesForm& form) {
    shell.prefs.AutoSaveSourceImage = form.cbSaveThumbNail;
    shell.prefs.AutoSaveMarkUpImage = form.cbSaveMeasured;
    shell.prefs.ClipboardWarningOff = form.cbTurnOffclipboardWarning;
    shell.prefs.MarkUpUsesEntireScreen = form.cbUseWholeScreen;
    shell.prefs.MainAndMarkUpOnDifferentMonitors = form.cbPutMainAndMarkUpOnDiffMon;
    shell.ShowClipboardWarning = !shell.prefs.ClipboardWarningOff;
    shell.prefs.DefaultImageFolder = form.txtDefaultDir;
}

platform::FileWriteResult SavePreferences(Session& session, const PreferencesForm& form) {
    const platform::FileWriteResult written = WritePreferencesFile(session.paths.file(kPreferencesFileName), form);
    PreferencesGlobals& p = session.shell.prefs;
    p.AutoSaveSourceImage = form.cbSaveThumbNail;
    p.AutoSaveMarkUpImage = form.cbSaveMeasured;
    p.ClipboardWarningOff = form.cbTurnOffclipboardWarning;
    p.DefaultImageFolder = form.txtDefaultDir;
    p.MarkUpUsesEntireScreen = form.cbUseWholeScreen;
    p.MainAndMarkUpOnDifferentMonitors = form.cbPutMainAndMarkUpOnDiffMon;
    return written;
}

void LoadStartupPreferences(Session& session) {
    PreferencesFileContent content = ReadPreferencesFile(session.paths.file(kPreferencesFileName));
    if (content.state == PreferencesFileState::Missing || content.state == PreferencesFileState::Unreadable)
        content = ReadPreferencesFile(session.paths.file(kDefaultPreferencesFileName));
    ShellState& shell = session.shell;
    switch (content.state) {
        case PreferencesFileState::Empty:
            return;
        case PreferencesFileState::Read: {
            const PreferencesForm& f = content.form;
            shell.prefs.AutoSaveSourceImage = f.cbSaveThumbNail;
            shell.prefs.AutoSaveMarkUpImage = f.cbSaveMeasured;
            shell.prefs.ClipboardWarningOff = f.cbTurnOffclipboardWarning;
            shell.ShowClipboardWarning = !f.cbTurnOffclipboardWarning;
            shell.prefs.DefaultImageFolder = f.txtDefaultDir;
            shell.prefs.MarkUpUsesEntireScreen = f.cbUseWholeScreen;
            shell.prefs.MainAndMarkUpOnDifferentMonitors = f.cbPutMainAndMarkUpOnDiffMon;
            return;
        }
        case PreferencesFileState::Missing:
        case PreferencesFileState::Unreadable:
            // ClipboardWarningOff keeps its starting value, while the warning itself is off.
            shell.prefs.AutoSaveSourceImage = false;
            shell.prefs.AutoSaveMarkUpImage = false;
            shell.ShowClipboardWarning = false;
            shell.prefs.MarkUpUsesEntireScreen = false;
            shell.prefs.MainAndMarkUpOnDifferentMonitors = false;
            shell.prefs.DefaultImageFolder.clear();
            return;
    }
}

std::optional<TwipsPosition> ReadWindowPositionFile(const QString& path) {
    const std::optional<QByteArray> bytes = ReadBytes(path);
    if (!bytes) return std::nullopt;
    return ParseWindowPositionText(*bytes);
}

std::optional<TwipsPosition> ParseWindowPositionText(const QByteArray& bytes) {
    const QStringList lines = LinesOf(bytes);
    if (lines.size() < 2) return std::nullopt;
    bool okLeft = false;
    bool okTop = false;
    const int left = lines.at(0).trimmed().toInt(&okLeft);
    const int top = lines.at(1).trimmed().toInt(&okTop);
    if (!okLeft || !okTop) return std::nullopt;
    return TwipsPosition{left, top};
}

platform::FileWriteResult WriteWindowPositionFile(const QString& path, const TwipsPosition& position) {
    return WriteLines(path, {QString::number(position.Left), QString::number(position.Top)});
}

platform::FileWriteResult SaveWindowPosition(Session& session) {
    return WriteWindowPositionFile(session.paths.file(kWindowPositionFileName), session.shell.MainWindowPosition);
}

QStringList DiskSpaceQuestionLines() {
    return {QStringLiteral("Warning: This option will save a copy of every stamp that is graded."),
            QStringLiteral("Are you sure you want to activate this option (Yes/No)."),
            QStringLiteral("If you select 'Yes' please be sure to monitor your disk space."),
            QString(),
            QStringLiteral("Please Note: The 'Menu/File' and the 'Toolbox' both have options"),
            QStringLiteral("that will save the current images.")};
}

QStringList ResetQuestionLines() {
    return {QStringLiteral("This will reset all settings to their default"),
            QStringLiteral("settings. Do you wish to continue (Yes/No)")};
}

}  // namespace orv::shell::screens
