/*
 * Reads and writes the program folder's stored data files through the session's codec, and
 * composes the lines of the boxes shown when that fails. Decoding tries the stored file first. For
 * a shipped file it then puts the delivered copy back and decodes again, and only after that
 * reports a failure. Encoding hands the plain text to the codec and reports a failure with the
 * file's reason when the codec gives one. Failures are reported through ReportFailure, which shows
 * a critical box when a prompter exists and marks the session status failed either way.
 */
#include "shell/data_files.h"

#include <QDir>
#include <QFileInfo>

#include "platform/data_codec.h"
#include "platform/prompter.h"
#include "platform/stored_file.h"
#include "shell/session.h"
#include "shell/shipped_data.h"
#include "shell/support_contact.h"

namespace orv::shell {

namespace {

// The given first line, followed by the support contact lines read from the settings.
QStringList FailureLines(Session& session, const QString& first) {
    QStringList lines{first};
    lines << ReadSupportContact(session.services.settings).lines();
    return lines;
}

// The status is set to failed even without a prompter, so the failure is recorded when no box can
// be shown.
void ReportFailure(Session& session, const QStringList& lines) {
    if (session.services.prompter) session.services.prompter->critical(kUnrecoverableErrorTitle, lines);
    session.status.setFailed();
}

}  // namespace

QStringList DecodeFailureLines(Session& session) {
    return FailureLines(session, QStringLiteral("CFU Error #Ovl1007, Internal Error. Please contact:"));
}

QStringList EncodeFailureLines(Session& session) {
    return FailureLines(session, QStringLiteral("DA Error #Ovl1008, Internal Error. Please contact:"));
}

QStringList ShippedCopyRestoredLines(const QString& storedName) {
    return {QStringLiteral("The data file \"") + storedName + QStringLiteral("\" was missing or damaged."),
            QStringLiteral("It has been replaced by the copy delivered with Orvalis.")};
}

QStringList SettingsFileSetAsideLines(const QString& fileName, const QString& copyName) {
    return {
        QStringLiteral("The settings file \"") + fileName + QStringLiteral("\" could not be read."),
        QStringLiteral("It has been kept as \"") + copyName + QStringLiteral("\", and a new one has been started.")};
}

// Without a codec nothing is tried and `result` is left untouched. `result` is filled before the
// success check, so the caller sees why a copy was not put back. The replaced file is decoded
// afresh, and the user is told only when that decode works.
std::optional<QByteArray> RestoreShippedDataFile(Session& session, const QString& storedName,
                                                 ShippedCopyResult* result) {
    if (!session.services.codec) return std::nullopt;
    const ShippedCopyResult restored = RestoreShippedCopy(session.paths, storedName);
    if (result) *result = restored;
    if (!restored) return std::nullopt;
    std::optional<QByteArray> plain = session.services.codec->decodeFile(session.paths.file(storedName));
    if (plain && session.services.prompter)
        session.services.prompter->information(kDataFileReplacedTitle, ShippedCopyRestoredLines(storedName));
    return plain;
}

QStringList UnusableDataFileLines(Session& session, const QString& storedName, const ShippedCopyResult& restored) {
    if (!session.services.codec) return {};
    const platform::StoredFile file = platform::ReadStoredFile(session.paths.file(storedName));
    const QString damage = file.state == platform::StoredFileState::Missing ? QStringLiteral("is missing")
                           : file.read()                                    ? QStringLiteral("is damaged")
                                                                            : file.damage();
    const QString first =
        QStringLiteral("CFU Error #Ovl1007, the data file \"") + storedName + QStringLiteral("\" ") + damage;
    const QString folder =
        QStringLiteral("Folder: ") + QDir::toNativeSeparators(QDir(session.paths.programFolder).absolutePath());
    const QString startAgain = QStringLiteral(", then start Orvalis again.");
    using Outcome = ShippedCopyResult::Outcome;
    switch (restored.outcome) {
        case Outcome::NotShipped:
            // The user's own file: what is wrong is said where it is plain; a file that is there but does not decode
            // is its reader's to handle.
            switch (file.state) {
                case platform::StoredFileState::Folder:
                case platform::StoredFileState::NotAFile:
                case platform::StoredFileState::TooLarge:
                    return {first + QLatin1Char('.'), folder,
                            QStringLiteral("Move it out of that folder") + startAgain};
                case platform::StoredFileState::Unreadable:
                    return {first + QLatin1Char('.'), folder,
                            QStringLiteral("Allow your user to read it") + startAgain};
                case platform::StoredFileState::Missing:
                case platform::StoredFileState::Read:
                    return {};
            }
            // Reached only for a state outside the cases above.
            return {};
        case Outcome::FolderInTheWay:
            return {
                first + QLatin1Char('.'), folder,
                QStringLiteral("Move or delete the folder \"") + storedName + QStringLiteral("\" there") + startAgain};
        case Outcome::NotWritten:
            return {first + QStringLiteral(", and the copy delivered with Orvalis could not be put in its place: ") +
                        restored.reason + QLatin1Char('.'),
                    folder, QStringLiteral("Free some disk space or make the folder writable") + startAgain};
        case Outcome::NoShippedCopy:
        case Outcome::Restored:
            // The delivered copy is missing or no better: the installation itself is damaged.
            return {first + QStringLiteral(", and so is the copy delivered with Orvalis."),
                    QStringLiteral("Delivered copy: ") +
                        QDir::toNativeSeparators(QFileInfo(session.paths.resource(storedName)).absoluteFilePath()),
                    QStringLiteral("Install Orvalis again") + startAgain};
    }
    return {};
}

void ReportUnusableDataFile(Session& session, const QString& storedName, const ShippedCopyResult& restored) {
    const QStringList known = UnusableDataFileLines(session, storedName, restored);
    ReportFailure(session, known.isEmpty() ? DecodeFailureLines(session) : known);
}

// Without a codec the first decode is skipped and the restore returns nothing, so the file is
// reported. For a file that is not shipped, `restored` stays default-constructed and is passed on
// as it is.
std::optional<QByteArray> DecodeDataFile(Session& session, const QString& storedName) {
    std::optional<QByteArray> plain;
    if (session.services.codec) plain = session.services.codec->decodeFile(session.paths.file(storedName));
    if (plain) return plain;
    // A shipped file left damaged would fail every later start; the copy delivered with the program is at hand.
    ShippedCopyResult restored;
    if (IsShippedDataFile(storedName)) plain = RestoreShippedDataFile(session, storedName, &restored);
    if (!plain) ReportUnusableDataFile(session, storedName, restored);
    return plain;
}

// Returns an empty list unless a folder stands at the path. The closing advice depends on whether
// the program goes on or must be started again.
QStringList FolderInPlaceLines(const QString& path, AfterNotSaved after) {
    if (platform::EntryKindAt(path) != platform::EntryKind::Folder) return {};
    const QFileInfo file(path);
    const QString then = after == AfterNotSaved::StartAgain ? QStringLiteral(", then start Orvalis again.")
                                                            : QStringLiteral(", so that Orvalis can write its file.");
    return {QStringLiteral("Folder: ") + QDir::toNativeSeparators(file.absolutePath()),
            QStringLiteral("Move or delete the folder \"") + file.fileName() + QStringLiteral("\" there") + then};
}

// With the code "DA Error #Ovl1008", the first line starts "DA Error #Ovl1008, " and then gives
// the sentence of FileWriteFailure. A folder in the file's place returns early with only the first
// line and the two folder lines, without the advice about space or permissions.
QStringList FileNotSavedLines(const QString& path, const QString& reason, const QString& code, AfterNotSaved after) {
    const QFileInfo file(path);
    QString first = FileWriteFailure(file.fileName(), reason).sentence();
    if (!code.isEmpty()) first = code + QStringLiteral(", ") + first;
    if (const QStringList folder = FolderInPlaceLines(path, after); !folder.isEmpty())
        return QStringList{first} + folder;
    const QString mend = QStringLiteral("Free some disk space or make the folder writable");
    QString then;
    switch (after) {
        case AfterNotSaved::TryAgain:
            then = QStringLiteral(", then try again.");
            break;
        case AfterNotSaved::StartAgain:
            then = QStringLiteral(", then start Orvalis again.");
            break;
        case AfterNotSaved::NextClose:
            then = QStringLiteral("; Orvalis writes it again when it next closes.");
            break;
    }
    // Four lines: what failed, that the old file is kept, the folder, and the advice with the
    // ending chosen above.
    return {first, QStringLiteral("The file was left as it was."),
            QStringLiteral("Folder: ") + QDir::toNativeSeparators(file.absolutePath()), mend + then};
}

void ShowFileNotSaved(Session& session, const QString& path, const QString& reason, AfterNotSaved after) {
    if (session.services.prompter)
        session.services.prompter->critical(kFileNotSavedTitle, FileNotSavedLines(path, reason, QString(), after));
}

// Without a codec, or when the codec fails without a reason, the box gives the internal-error
// lines. When the codec gives a reason, the box names the file and the reason, and ends with
// starting Orvalis again.
bool EncodeDataFile(Session& session, const QByteArray& plain, const QString& storedName) {
    if (!session.services.codec) {
        ReportFailure(session, EncodeFailureLines(session));
        return false;
    }
    const QString path = session.paths.file(storedName);
    const platform::FileWriteResult written = session.services.codec->encodeToFile(plain, path);
    if (!written)
        ReportFailure(session, written.reason.isEmpty()
                                   ? EncodeFailureLines(session)
                                   : FileNotSavedLines(path, written.reason, QStringLiteral("DA Error #Ovl1008"),
                                                       AfterNotSaved::StartAgain));
    return written.ok;
}

// Every line, the last included, ends in CR LF after its UTF-8 bytes; an empty list is encoded as
// an empty text.
bool EncodeDataLines(Session& session, const QStringList& lines, const QString& storedName) {
    QByteArray plain;
    for (const QString& line : lines) plain += line.toUtf8() + "\r\n";
    return EncodeDataFile(session, plain, storedName);
}

}  // namespace orv::shell
