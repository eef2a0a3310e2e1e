#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/safe_file.h"

#include "shell/shell_state.h"

namespace orv {
struct Session;
}

namespace orv::shell::screens {

inline const QString kPreferencesFileName = QStringLiteral("OrvalisPreferences.txt");
inline const QString kDefaultPreferencesFileName = QStringLiteral("OrvalisPreferencesDefault.txt");
inline const QString kWindowPositionFileName = QStringLiteral("QelWPos.txt");

// The states of the preferences dialog's boxes, in the order of the file's six lines.
struct PreferencesForm {
    bool cbSaveThumbNail = false;              // "Save Source Image"
    bool cbSaveMeasured = false;               // "Save MarkUp Image"
    bool cbTurnOffclipboardWarning = false;    // "Disable Clipboard Warning Message"
    QString txtDefaultDir;                     // "Default Image Directory"
    bool cbUseWholeScreen = false;             // "Have Markup Window Use Entire Screen" (never visible)
    bool cbPutMainAndMarkUpOnDiffMon = false;  // "Always Put Main and MarkUp Windows on Different Monitors"

    friend bool operator==(const PreferencesForm&, const PreferencesForm&) = default;
};

// What a preferences file holds: nothing for an empty file (which changes nothing), else its six settings.
// A file of fewer than six lines cannot be trusted line by line and counts as unreadable.
enum class PreferencesFileState { Missing, Empty, Unreadable, Read };
struct PreferencesFileContent {
    PreferencesFileState state = PreferencesFileState::Missing;
    PreferencesForm form;
};
PreferencesFileContent ReadPreferencesFile(const QString& path);
// The same over the file's bytes (never Missing).
PreferencesFileContent ParsePreferencesText(const QByteArray& bytes);

// The six lines of the file for a form: "1" or "0", line 4 the folder unchanged.
QStringList PreferencesLines(const PreferencesForm& form);
// Replaces the file whole; on failure the old file stays and the result says why.
platform::FileWriteResult WritePreferencesFile(const QString& path, const PreferencesForm& form);

// The dialog's Load: fills the form from the user's file, else the default file; with neither, creates the default
// file from the form as it is. A damaged user file falls back to the default file, a damaged default file to the
// form as it is (all off on a fresh dialog).
void ReadPreferences(Session& session, PreferencesForm& form);
// Copies the form into the Preferences globals.
void ApplyPreferences(ShellState& shell, const PreferencesForm& form);
// Writes the user's file from the form and sets the globals (also when the file could not be written: the choices
// then hold for this run).
platform::FileWriteResult SavePreferences(Session& session, const PreferencesForm& form);

// Start-up: the Preferences globals from the user's file, else the default file, else all off. A user's file that
// cannot be read is set aside as "OrvalisPreferences-damaged.txt" and the user told so; a damaged default file is
// replaced by the one delivered with the program.
void LoadStartupPreferences(Session& session);
// What the user is told about the damaged preferences file at `path`, kept as `copyPath` (empty: not set aside).
QStringList DamagedPreferencesLines(const QString& path, const QString& copyPath);
inline const QString kPreferencesDamagedTitle = QStringLiteral("Preferences File Damaged");

// "QelWPos.txt": the main window's left and top in twips. A missing file, or one that is not two whole numbers,
// gives nothing (the caller uses 480, 360).
std::optional<TwipsPosition> ReadWindowPositionFile(const QString& path);
std::optional<TwipsPosition> ParseWindowPositionText(const QByteArray& bytes);
platform::FileWriteResult WriteWindowPositionFile(const QString& path, const TwipsPosition& position);
// Writes MainWindowPosition to the program folder's "QelWPos.txt".
platform::FileWriteResult SaveWindowPosition(Session& session);

// The disk-space question asked when an automatic save box is ticked.
QStringList DiskSpaceQuestionLines();
inline const QString kDiskSpaceTitle = QStringLiteral("Caution: Monitor Your Disk Space");
QStringList ResetQuestionLines();
inline const QString kResetTitle = QStringLiteral("Reset to Default Settings");

}  // namespace orv::shell::screens
