#include "shell/shipped_data.h"

#include <QDir>
#include <QFile>

#include "foundation/program_paths.h"
#include "platform/safe_file.h"
#include "platform/stored_file.h"

namespace orv::shell {

QStringList ShippedDataFiles() {
    return {QStringLiteral("grades.dat"), QStringLiteral("GradeAdjustments.dat"),
            QStringLiteral("OrvalisPreferencesDefault.txt")};
}

bool IsShippedDataFile(const QString& name) {
    return ShippedDataFiles().contains(name);
}

namespace {

using Outcome = ShippedCopyResult::Outcome;

// Clears the place of a shipped file of what can never be read as one; false when a folder with content stays.
bool ClearThePlace(const QString& target) {
    switch (platform::EntryKindAt(target)) {
        case platform::EntryKind::None:
        case platform::EntryKind::RegularFile:
            return true;
        case platform::EntryKind::Folder:
            // Only an empty folder goes: nothing of the user's is lost.
            return QDir().rmdir(target);
        case platform::EntryKind::Other:
            // A link to a file is the user's way of keeping the file elsewhere and is written through; a link to
            // anything else, a FIFO or a device is removed (the link itself, never what it points to).
            if (platform::ReadStoredFile(target).state == platform::StoredFileState::NotAFile) QFile::remove(target);
            return true;
    }
    return true;
}

}  // namespace

ShippedCopyResult RestoreShippedCopy(const ProgramPaths& paths, const QString& name) {
    if (!IsShippedDataFile(name)) return {Outcome::NotShipped, {}};
    const platform::StoredFile shipped = platform::ReadStoredFile(paths.resource(name));
    if (!shipped.read()) return {Outcome::NoShippedCopy, {}};
    const QString target = paths.file(name);
    if (!ClearThePlace(target)) return {Outcome::FolderInTheWay, {}};
    const platform::FileWriteResult written = platform::WriteFileSafely(target, shipped.bytes);
    if (!written) return {Outcome::NotWritten, written.reason};
    return {Outcome::Restored, {}};
}

QStringList InstallShippedData(const ProgramPaths& paths) {
    QStringList failed;
    if (!QDir().mkpath(paths.programFolder)) return ShippedDataFiles();
    for (const QString& name : ShippedDataFiles()) {
        // Anything of that name counts as there (a damaged one is replaced when it is read).
        if (platform::EntryKindAt(paths.file(name)) != platform::EntryKind::None) continue;
        // The copy replaces the target whole or not at all, so an interrupted copy never leaves half a file.
        if (!RestoreShippedCopy(paths, name)) failed << name;
    }
    return failed;
}

}  // namespace orv::shell
