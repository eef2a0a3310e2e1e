#pragma once

#include <QString>
#include <QStringList>

namespace orv {
struct ProgramPaths;
}

namespace orv::shell {

// The data files delivered with the program, as they lie in the resource folder.
QStringList ShippedDataFiles();

// First start (and any later start): copies every shipped data file that the program folder lacks from the
// resource folder, creating the program folder when needed. Files already there are kept, since some of them
// change as the program runs. Returns the names that could not be copied (empty on success).
QStringList InstallShippedData(const ProgramPaths& paths);

bool IsShippedDataFile(const QString& name);

// How putting the shipped copy of a data file in place went.
struct ShippedCopyResult {
    enum class Outcome {
        Restored,        // the program folder holds the shipped copy now
        NotShipped,      // the name is not one of the shipped data files
        NoShippedCopy,   // the copy delivered with the program cannot be read
        FolderInTheWay,  // a folder of that name, with something in it, stands where the file belongs
        NotWritten,      // the copy could not be written; `reason` says why
    };
    Outcome outcome = Outcome::NotShipped;
    QString reason;
    explicit operator bool() const { return outcome == Outcome::Restored; }
};

// Replaces the program folder's copy of the shipped data file `name` by the shipped one, whole or not at all.
// Whatever stands in its place that is no file (an empty folder; a FIFO, a device, a link to one) is removed first;
// a link to a file is written through. A folder that holds something is left to the user.
ShippedCopyResult RestoreShippedCopy(const ProgramPaths& paths, const QString& name);

}  // namespace orv::shell
