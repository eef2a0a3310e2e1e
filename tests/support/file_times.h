#pragma once

// A file's times kept and put back, as a tool that keeps them does: for tests of what a change of a file's bytes
// alone (its size and modification time as before) must still be noticed by.

#include <QFile>
#include <QString>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace orv::testing {

inline std::optional<struct stat> StatusOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    return status;
}

// Gives the file the access and modification times of `times` again, to the nanosecond.
inline bool PutTimesBack(const QString& path, const struct stat& times) {
    const timespec both[2] = {times.st_atim, times.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), both, 0) == 0;
}

}  // namespace orv::testing
