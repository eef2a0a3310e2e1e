#pragma once

#include <QString>

// What stands at the place of a lock file (QLockFile) and whether its holder is gone. A running holder keeps an
// exclusive flock on its lock file for as long as it runs, whatever the file says, so that lock is the one test of
// life that a damaged record (empty, zero-filled, garbage, another host's name) cannot fool.
namespace orv::platform {

// No lock file is larger: its record is a process number, a program name and a host name.
inline constexpr qint64 kMaxLockFileBytes = 4096;

enum class LockPlace {
    Clear,  // nothing there (any more): the lock can be taken
    Held,   // a lock file whose holder runs
    Taken,  // a lock file that was made too recently to tell: its maker may be taking it this moment
    Stuck,  // something there that cannot be removed (a folder with content, a read-only folder)
};

// Removes from the lock's place what can never be a lock file: a FIFO, socket, device, a symbolic link, a file far
// larger than a lock, an empty folder (reading any of them as a lock could hang the program or fill its memory).
// Clear when the place holds nothing or a plain lock file now; Stuck when what is there cannot be removed.
LockPlace ClearNonLockEntry(const QString& path);

// Removes a lock file whose holder is gone, when it was last written at least `settledMs` ago (a younger one may be
// in the hands of a program taking it now). Clear when removed or gone, Held when held, Taken when too young,
// Stuck when it cannot be removed or is no plain file.
LockPlace RemoveLockLeftBehind(const QString& path, int settledMs);

}  // namespace orv::platform
