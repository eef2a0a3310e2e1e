#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <ctime>

namespace orv::platform {

namespace {

// Milliseconds between the file's last write and now, either way (a clock set back makes a future time).
long long MillisecondsSinceWritten(const struct stat& st) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long ms =
        (static_cast<long long>(now.tv_sec) - st.st_mtim.tv_sec) * 1000 + (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
    return ms < 0 ? -ms : ms;
}

}  // namespace

LockPlace ClearNonLockEntry(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return LockPlace::Clear;
    if (S_ISREG(st.st_mode) && st.st_size <= kMaxLockFileBytes) return LockPlace::Clear;
    if (S_ISDIR(st.st_mode)) return QDir().rmdir(path) ? LockPlace::Clear : LockPlace::Stuck;
    // The entry itself goes, never what a link points to.
    return ::unlink(name.constData()) == 0 || errno == ENOENT ? LockPlace::Clear : LockPlace::Stuck;
}

LockPlace RemoveLockLeftBehind(const QString& path, int settledMs) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? LockPlace::Clear : LockPlace::Stuck;
    LockPlace place = LockPlace::Stuck;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        place = LockPlace::Stuck;
    } else if (MillisecondsSinceWritten(opened) < settledMs) {
        // Not even tried: holding its flock for a moment could make a program that is taking it now fail to.
        place = LockPlace::Taken;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        place = errno == EWOULDBLOCK ? LockPlace::Held : LockPlace::Stuck;
    } else {
        // Held by us now, so no other program removes it meanwhile; the name must still be this file's.
        struct stat named {};
        if (::lstat(name.constData(), &named) != 0)
            place = LockPlace::Clear;
        else if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
            place = LockPlace::Taken;
        else
            place = ::unlink(name.constData()) == 0 ? LockPlace::Clear : LockPlace::Stuck;
    }
    ::close(fd);
    return place;
}

}  // namespace orv::platform
