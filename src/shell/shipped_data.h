#pragma once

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

// Replaces the program folder's copy of the shipped data file `name` by the shipped one, whole or not at all. False
// when `name` is not shipped, the shipped copy cannot be read, or the copy cannot be written.
bool RestoreShippedCopy(const ProgramPaths& paths, const QString& name);

}  // namespace orv::shell
