/*
 * Reads, writes and applies the six-line preferences file and the two-line window-position file,
 * and supplies the lines of the related message boxes. Lines are read as UTF-8 split at line feeds
 * with carriage returns dropped, and are written with CRLF after every line. ReadPreferences fills
 * a form from the user file, falling back to the default file. LoadStartupPreferences does the
 * same straight into ShellState, setting a damaged user file aside and restoring a damaged default
 * file from its shipped copy. SavePreferences writes the user file and then copies the form into
 * the preference globals.
 */
#include "shell/screens/preferences_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "platform/prompter.h"
#include "platform/stored_file.h"
#include "shell/data_files.h"
#include "shell/session.h"
#include "shell/shipped_data.h"

namespace orv::shell::screens {

namespace {

std::optional<QByteArray> ReadBytes(const QString& path) {
    platform::StoredFile file = platform::ReadStoredFile(path);
    // A failed read gives nothing. The bytes are moved out of the local file object.
    if (!file.read()) return std::nullopt;
    return std::move(file.bytes);
}

QStringList LinesOf(const QByteArray& data) {
    // Example: "1\r\n0\r\n" splits into "1\r", "0\r" and "", then becomes "1" and "0". Only one
    // trailing empty line is dropped, so "1\n\n" keeps an empty second line.
    QStringList lines = QString::fromUtf8(data).split(QStringLiteral("\n"));
    // A final line break ends the last line rather than starting an empty one.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines;
}

platform::FileWriteResult WriteLines(const QString& path, const QStringList& lines) {
    QByteArray data;
    // The last line also gets CRLF, which LinesOf reads back without an extra empty line.
    for (const QString& l : lines) data += l.toUtf8() + "\r\n";
    return platform::WriteFileSafely(path, data);
}

}  // namespace

PreferencesFileContent ReadPreferencesFile(const QString& path) {
    PreferencesFileContent out;
    const platform::StoredFile file = platform::ReadStoredFile(path);
    // A missing file returns the default-initialized content without any read attempt.
    if (file.state == platform::StoredFileState::Missing) return out;
    if (!file.read()) {
        out.state = PreferencesFileState::Unreadable;
        return out;
    }
    return ParsePreferencesText(file.bytes);
}

PreferencesFileContent ParsePreferencesText(const QByteArray& bytes) {
    PreferencesFileContent out;
    const QStringList l = LinesOf(bytes);
    // An empty file, or one holding only a line break, gives no lines.
    if (l.isEmpty()) {
        out.state = PreferencesFileState::Empty;
        return out;
    }
    // Zero bytes are never written by the program: a block of them is what a crash leaves of a file.
    if (l.size() < 6 || bytes.contains('\0')) {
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
    // Writes "1"/"0" in the same six-line order ParsePreferencesText reads.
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
    // A readable user file wins. An empty user file leaves the form untouched and the default file
    // is never read.
    if (user.state == PreferencesFileState::Read) return take(user.form);
    if (user.state == PreferencesFileState::Empty) return;
    const PreferencesFileContent defaults = ReadPreferencesFile(defaultPath);
    if (defaults.state == PreferencesFileState::Read) return take(defaults.form);
    // The current form becomes the default file only when both files are missing. The write result
    // is not checked.
    if (defaults.state == PreferencesFileState::Missing && user.state == PreferencesFileState::Missing)
        WritePreferencesFile(defaultPath, form);
}

void ApplyPreferences(ShellState& shell, const PreferencesForm& form) {
    shell.prefs.AutoSaveSourceImage = form.cbSaveThumbNail;
    shell.prefs.AutoSaveMarkUpImage = form.cbSaveMeasured;
    shell.prefs.ClipboardWarningOff = form.cbTurnOffclipboardWarning;
    shell.prefs.MarkUpUsesEntireScreen = form.cbUseWholeScreen;
    shell.prefs.MainAndMarkUpOnDifferentMonitors = form.cbPutMainAndMarkUpOnDiffMon;
    // Derived from ClipboardWarningOff after that is set.
    shell.ShowClipboardWarning = !shell.prefs.ClipboardWarningOff;
    shell.prefs.DefaultImageFolder = form.txtDefaultDir;
}

platform::FileWriteResult SavePreferences(Session& session, const PreferencesForm& form) {
    // The file is written first. The globals are updated whatever the write result, which goes
    // back to the caller. Unlike ApplyPreferences, ShowClipboardWarning is left as it is.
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

QStringList DamagedPreferencesLines(const QString& path, const QString& copyPath) {
    QStringList lines{QStringLiteral("The preferences file \"") + QFileInfo(path).fileName() +
                      QStringLiteral("\" could not be read.")};
    // An empty copyPath gives the variant that names the folder and how to stop the message.
    if (!copyPath.isEmpty()) {
        lines << QStringLiteral("It has been kept as \"") + QFileInfo(copyPath).fileName() +
                     QStringLiteral("\" beside it; the default preferences are used until new ones are saved.");
    } else {
        lines << QStringLiteral("The default preferences are used for now.")
              << QStringLiteral("Folder: ") + QDir::toNativeSeparators(QFileInfo(path).absolutePath())
              << QStringLiteral("Delete the file there, or save new preferences, to stop this message.");
    }
    return lines;
}

namespace {

// A damaged user file is told about once: it is set aside (kept whole, for the user), so the next start finds none.
void SetDamagedPreferencesAside(Session& session, const QString& path) {
    // Set aside before prompting so the box can name the copy. Without a prompter the file is
    // still set aside silently.
    const QString copy = platform::SetDamagedFileAside(path);
    if (session.services.prompter)
        session.services.prompter->exclamation(kPreferencesDamagedTitle, DamagedPreferencesLines(path, copy));
}

// The default file as delivered, when the one in the program folder is damaged.
PreferencesFileContent RestoredDefaultPreferences(Session& session) {
    // Without a restored copy, the default-initialized content is returned. The information box
    // appears only when the restored file reads.
    if (!RestoreShippedCopy(session.paths, kDefaultPreferencesFileName)) return {};
    PreferencesFileContent restored = ReadPreferencesFile(session.paths.file(kDefaultPreferencesFileName));
    if (restored.state == PreferencesFileState::Read && session.services.prompter)
        session.services.prompter->information(kDataFileReplacedTitle,
                                               ShippedCopyRestoredLines(kDefaultPreferencesFileName));
    return restored;
}

}  // namespace

void LoadStartupPreferences(Session& session) {
    const QString userPath = session.paths.file(kPreferencesFileName);
    PreferencesFileContent content = ReadPreferencesFile(userPath);
    // A missing or unreadable user file falls back to the default file. An empty user file does
    // neither and reaches the Empty case below.
    if (content.state == PreferencesFileState::Unreadable) SetDamagedPreferencesAside(session, userPath);
    if (content.state == PreferencesFileState::Missing || content.state == PreferencesFileState::Unreadable) {
        content = ReadPreferencesFile(session.paths.file(kDefaultPreferencesFileName));
        if (content.state == PreferencesFileState::Unreadable) content = RestoredDefaultPreferences(session);
    }
    ShellState& shell = session.shell;
    // An empty file leaves every preference unchanged, while a missing or unreadable result resets
    // them.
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
    // A file that cannot be read gives no position.
    if (!bytes) return std::nullopt;
    return ParseWindowPositionText(*bytes);
}

std::optional<TwipsPosition> ParseWindowPositionText(const QByteArray& bytes) {
    const QStringList lines = LinesOf(bytes);
    // Needs two lines holding whole numbers after trimming. A value such as "12.5" gives nothing,
    // and extra lines are ignored.
    if (lines.size() < 2) return std::nullopt;
    bool okLeft = false;
    bool okTop = false;
    const int left = lines.at(0).trimmed().toInt(&okLeft);
    const int top = lines.at(1).trimmed().toInt(&okTop);
    if (!okLeft || !okTop) return std::nullopt;
    return TwipsPosition{left, top};
}

platform::FileWriteResult WriteWindowPositionFile(const QString& path, const TwipsPosition& position) {
    // Written as two decimal lines, Left then Top, each ending in CRLF.
    return WriteLines(path, {QString::number(position.Left), QString::number(position.Top)});
}

platform::FileWriteResult SaveWindowPosition(Session& session) {
    const QString path = session.paths.file(kWindowPositionFileName);
    // An empty folder of the file's name holds nothing; one with content is named in the caller's box.
    platform::RemoveEmptyFolderInPlace(path);
    // Writes MainWindowPosition as it stands in the shell state. The write result goes back to the
    // caller.
    return WriteWindowPositionFile(path, session.shell.MainWindowPosition);
}

QStringList DiskSpaceQuestionLines() {
    // The empty QString makes a blank line between the question and the note.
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
