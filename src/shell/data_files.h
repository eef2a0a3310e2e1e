#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "shell/data_lines.h"
#include "shell/shipped_data.h"

namespace orv {
struct Session;
}

// The stored data files of the program folder ("grades.dat", "RaVez.dat", "GradeAdjustments.dat",
// "CertificateNumber.txt", ...) are read and written through the codec in memory: no decoded plain text is ever
// left in a file.
namespace orv::shell {

// Decodes the stored file `storedName` of the program folder and returns its plain text. A shipped data file
// ("grades.dat", "GradeAdjustments.dat") that is missing or damaged is first replaced by the shipped copy, and the
// user is told so ("Data File Replaced"). On failure (missing, damaged or foreign file, no codec) shows the critical
// box "Unrecoverable Error!" (ReportUnusableDataFile), sets ErrorFlag to 1 and returns nothing. A success leaves
// ErrorFlag as it was, so an earlier failure of the run is never erased.
std::optional<QByteArray> DecodeDataFile(Session& session, const QString& storedName);

// A shipped data file that decodes but whose text its reader refuses: replaced by the shipped copy, the user told,
// and the copy's text returned; nothing (and no box) when there is no good copy to restore. `result`, when given,
// says how putting the copy in place went.
std::optional<QByteArray> RestoreShippedDataFile(Session& session, const QString& storedName,
                                                 ShippedCopyResult* result = nullptr);
// The box for a stored data file that cannot be used: where the cause is known (a folder or a device in its place, a
// shipped copy that could not be put back and why), the file, what is wrong and what to do; otherwise the internal
// error "CFU Error #Ovl1007" with the support lines. Sets ErrorFlag to 1.
void ReportUnusableDataFile(Session& session, const QString& storedName, const ShippedCopyResult& restored);
// Its lines where the cause is known; empty otherwise.
QStringList UnusableDataFileLines(Session& session, const QString& storedName, const ShippedCopyResult& restored);
QStringList ShippedCopyRestoredLines(const QString& storedName);
inline const QString kDataFileReplacedTitle = QStringLiteral("Data File Replaced");

// What the user is told when the settings file could not be read and was set aside as `copyName` (the settings
// store never writes over it) so that a new one could be started.
QStringList SettingsFileSetAsideLines(const QString& fileName, const QString& copyName);
inline const QString kSettingsFileReplacedTitle = QStringLiteral("Settings File Replaced");

// Encodes `plain` into the stored file `storedName` of the program folder (atomically: a failure leaves the old
// file). On failure shows the box with "DA Error #Ovl1008, ..." and sets ErrorFlag to 1; returns false. When the
// file could not be written the box says which file and why instead of calling it an internal error, and, since
// every caller then locks the main window for the session, to start Orvalis again once the cause is mended. A
// success leaves ErrorFlag as it was.
bool EncodeDataFile(Session& session, const QByteArray& plain, const QString& storedName);

// As above with the text as lines: each line ends in CR LF, as the stored plain files do.
bool EncodeDataLines(Session& session, const QStringList& lines, const QString& storedName);

// The lines of the failure boxes, for tests and for other coded "Please contact:" boxes.
QStringList DecodeFailureLines(Session& session);
QStringList EncodeFailureLines(Session& session);

// What follows a file that could not be written, which decides what the advice ends with.
enum class AfterNotSaved {
    TryAgain,    // the program stays usable: the user does again what wrote the file
    StartAgain,  // the caller locks the main window for the session: only a new start of Orvalis goes on
    NextClose,   // the program is closing: the file is written again at its next close
};

// A file at `path` that could not be written (the old one is kept): which file, why, in which folder, and what to
// do. `code` starts the first line when the failure has one ("DA Error #Ovl1008"). Where a folder of the file's name
// stands in its place, what to do is to move that folder away (FolderInPlaceLines); no space or permission helps.
QStringList FileNotSavedLines(const QString& path, const QString& reason, const QString& code = QString(),
                              AfterNotSaved after = AfterNotSaved::TryAgain);
// For a folder standing at `path`, where a file of that name belongs: the folder it is in, and what to do.
// Empty when no folder stands there.
QStringList FolderInPlaceLines(const QString& path, AfterNotSaved after = AfterNotSaved::TryAgain);
// The box for a stored file that could not be written: critical, titled "File Not Saved".
void ShowFileNotSaved(Session& session, const QString& path, const QString& reason,
                      AfterNotSaved after = AfterNotSaved::TryAgain);

inline const QString kUnrecoverableErrorTitle = QStringLiteral("Unrecoverable Error!");
inline const QString kFileNotSavedTitle = QStringLiteral("File Not Saved");

}  // namespace orv::shell
