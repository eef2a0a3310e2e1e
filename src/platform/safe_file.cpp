#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/stored_file.h"

namespace orv::platform {

namespace {

// Room a file system needs beyond the bytes themselves (a block for the new file, one for the folder entry).
constexpr qint64 kBlockSlack = 8192;

// The system's words for an error number; none for 0 or -1 (WriteAll's), when the system gave no reason.
QString SystemWords(int error) {
    return error <= 0 ? QString() : qt_error_string(error);
}

FileWriteResult Failed(const QString& path, qint64 bytes, int error) {
    return {false, WriteFailureReason(path, bytes, SystemWords(error))};
}

// Writes all of `bytes` to `fd`. 0 when written; otherwise the error number of the write that failed, so that a
// write cut short (a disk that fills up part of the way) is told by the system's reason for the rest, never as a
// failure without one. -1 when the system stopped writing without giving a reason.
int WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(std::min<qint64>(left, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return -1;
        data += n;
        left -= n;
    }
    return 0;
}

// Closes `fd`, keeping the first error: a file system may only report a failed write when the file is closed.
int CloseKeeping(int fd, int error) {
    const int closed = ::close(fd);
    if (error == 0 && closed != 0 && errno != EINTR) return errno;
    return error;
}

// The mark in the names of the replacement's temporary files, "<name>.orv-tmp-XXXXXX": no name of the user's own
// looks like it, so start-up removes what a killed replacement left and nothing else.
const QString kTemporaryMark = QStringLiteral(".orv-tmp-");
constexpr int kTemporaryLetters = 6;

// The file a replacement writes: a symbolic link's target, so that the link stays a link. A link that leads to no
// file (a device, a FIFO, a folder) is damage and is replaced itself: its target is never touched.
QString ReplacedFile(const QString& path) {
    QFileInfo info(path);
    if (info.isSymLink() && info.exists() && !info.isFile()) return path;
    for (int depth = 0; depth < 16 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
    return info.filePath();
}

// Makes a new file of a name of its own beside `path`: created exclusively, with the permissions a new file gets
// (the old file's, when there is one). Its descriptor, or -1 with errno set; `name` is its full path.
int OpenTemporaryBeside(const QString& path, QString& name) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    struct stat old {};
    const bool hasOld = ::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + kTemporaryMark;
        for (int i = 0; i < kTemporaryLetters; ++i)
            name += letters.at(QRandomGenerator::global()->bounded(static_cast<int>(letters.size())));
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (hasOld) ::fchmod(fd, old.st_mode & 07777);
            return fd;
        }
        if (errno != EEXIST) return -1;  // refused for another reason than the name being taken
    }
    errno = EEXIST;
    return -1;
}

FileWriteResult Replace(const QString& requested, const QByteArray& bytes) {
    const QString path = ReplacedFile(requested);
    const QFileInfo old(path);
    // A file the user made read-only is not replaced behind their back, though the folder would allow it.
    if (old.exists() && !old.isWritable()) return Failed(path, bytes.size(), EACCES);
    QString tempName;
    const int fd = OpenTemporaryBeside(path, tempName);
    if (fd < 0) return Failed(path, bytes.size(), errno);
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    error = CloseKeeping(fd, error);
    // The POSIX rename replaces the old file in one step: a reader sees the old bytes or the new, never neither.
    if (error == 0 && std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error == 0) return {};
    QFile::remove(tempName);  // the old file stays as it was
    return Failed(path, bytes.size(), error);
}

FileWriteResult InPlace(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a FIFO for writing waits for a reader for ever, and a device may do
    // anything with what it is given.
    if (const QString what = NotAFileInPlace(path); !what.isEmpty()) return {false, what};
    // Non-blocking, so that a FIFO put in its place after the look cannot hang the program either: without a reader
    // the open fails at once, with one it opens and is refused below.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const int error = errno;
        if (const QString what = NotAFileInPlace(path); !what.isEmpty()) return {false, what};
        if (error == ENXIO) return {false, EntryTypeWords(S_IFIFO) + QStringLiteral(" is in its place")};
        return Failed(path, bytes.size(), error);
    }
    struct stat opened {};
    int error = ::fstat(fd, &opened) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return {false, EntryTypeWords(opened.st_mode) + QStringLiteral(" is in its place")};
    }
    if (error == 0 && ::ftruncate(fd, 0) != 0) error = errno;
    if (error == 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        error = WriteAll(fd, bytes);
    }
    error = CloseKeeping(fd, error);
    if (error != 0) return Failed(path, bytes.size(), error);
    return {};
}

}  // namespace

FileWriteResult WriteFileSafely(const QString& path, const QByteArray& bytes, WriteMode mode) {
    return mode == WriteMode::Replace ? Replace(path, bytes) : InPlace(path, bytes);
}

QString WriteFailureReason(const QString& path, qint64 bytes, const QString& systemError) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists() || !folder.isDir()) return QStringLiteral("the folder does not exist");
    // A folder of the file's name is written over by neither writer, whatever the disk and the folder allow.
    if (file.isDir() && !file.isSymLink()) return QStringLiteral("a folder of that name is in its place");
    QStorageInfo storage(folder.absoluteFilePath());
    if ((storage.isValid() && storage.isReadOnly()) || !folder.isWritable())
        return QStringLiteral("the folder is read-only");
    if (file.exists() && !file.isWritable()) return QStringLiteral("the file is read-only");
    // The system's words name the cause where there are any: a folder the user may not write on a file system
    // that reports no free space (as /proc does) is no full disk.
    if (systemError == qt_error_string(ENOSPC) || systemError == qt_error_string(EDQUOT))
        return QStringLiteral("the disk is full");
    if (!systemError.isEmpty()) return systemError;
    if (storage.isValid() && storage.bytesAvailable() < bytes + kBlockSlack) return QStringLiteral("the disk is full");
    return QStringLiteral("the system refused to write it");
}

bool RemoveEmptyFolderInPlace(const QString& path) {
    struct stat entry {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &entry) != 0 || !S_ISDIR(entry.st_mode)) return false;
    return ::rmdir(name.constData()) == 0;
}

QStringList RemoveInterruptedWrites(const QString& folder) {
    const QRegularExpression leftover(
        QStringLiteral("^.+%1[A-Za-z0-9]{%2}$").arg(QRegularExpression::escape(kTemporaryMark)).arg(kTemporaryLetters));
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!leftover.match(name).hasMatch()) continue;
        if (QFile::remove(dir.filePath(name))) removed << name;
    }
    return removed;
}

}  // namespace orv::platform
