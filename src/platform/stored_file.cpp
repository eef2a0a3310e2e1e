#include "platform/stored_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace orv::platform {

namespace {

StoredFile Only(StoredFileState state, const QString& found = {}) {
    return StoredFile{state, {}, found};
}

const QString kLinkLeadingNowhere = QStringLiteral("a link that leads nowhere");

// What stands at `name` when it is no regular file (a symbolic link followed): "a pipe (FIFO)", "a link to a device",
// "a folder", "a link that leads nowhere"; empty for a regular file or nothing at all.
QString FoundAt(const QByteArray& name) {
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) return {};
    struct stat target {};
    if (::stat(name.constData(), &target) != 0) return S_ISLNK(entry.st_mode) ? kLinkLeadingNowhere : QString();
    if (S_ISREG(target.st_mode)) return {};
    const QString kind = EntryTypeWords(target.st_mode);
    return S_ISLNK(entry.st_mode) ? QStringLiteral("a link to ") + kind : kind;
}

// "<what> is in its place", as the writer words it.
QString InPlaceWords(const QString& found) {
    if (found == QLatin1String("a folder")) return QStringLiteral("a folder of that name is in its place");
    return found + QStringLiteral(" is in its place");
}

StoredFileState StateOfStat(const struct stat& st, qint64 maxBytes) {
    if (S_ISDIR(st.st_mode)) return StoredFileState::Folder;
    if (!S_ISREG(st.st_mode)) return StoredFileState::NotAFile;
    if (st.st_size > maxBytes) return StoredFileState::TooLarge;
    return StoredFileState::Read;
}

}  // namespace

QString StoredFile::damage() const {
    switch (state) {
        case StoredFileState::Read:
        case StoredFileState::Missing:
            return {};
        case StoredFileState::Folder:
            return QStringLiteral("is a folder, not a file");
        case StoredFileState::NotAFile:
            return QStringLiteral("is not a plain file (a device, a pipe or a link to one)");
        case StoredFileState::TooLarge:
            return QStringLiteral("is far larger than such a file can be");
        case StoredFileState::Unreadable:
            return QStringLiteral("cannot be read");
    }
    return {};
}

QString StoredFile::reason() const {
    switch (state) {
        case StoredFileState::Read:
            return {};
        case StoredFileState::Missing:
            return QStringLiteral("it is missing");
        case StoredFileState::Folder:
            return InPlaceWords(found.isEmpty() ? QStringLiteral("a folder") : found);
        case StoredFileState::NotAFile:
            return InPlaceWords(found.isEmpty() ? QStringLiteral("something that is not a file") : found);
        case StoredFileState::TooLarge:
            return QStringLiteral("it is far larger than such a file can be");
        case StoredFileState::Unreadable:
            return found.isEmpty() ? QStringLiteral("the system refused to read it") : found;
    }
    return {};
}

QString EntryTypeWords(unsigned mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a pipe (FIFO)");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    return QStringLiteral("something that is not a file");
}

QString NotAFileInPlace(const QString& path) {
    const QString found = FoundAt(QFile::encodeName(path));
    // A link that leads nowhere yet is written through: the writer makes the file it names.
    if (found.isEmpty() || found == kLinkLeadingNowhere) return {};
    return InPlaceWords(found);
}

StoredFile ReadStoredFile(const QString& path, qint64 maxBytes) {
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device may do something.
    struct stat before {};
    if (::stat(name.constData(), &before) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            struct stat link {};
            // A link that leads nowhere is there all the same, and is no file.
            if (::lstat(name.constData(), &link) == 0) return Only(StoredFileState::NotAFile, kLinkLeadingNowhere);
            return Only(StoredFileState::Missing);
        }
        return Only(StoredFileState::Unreadable, qt_error_string(error));
    }
    if (const StoredFileState s = StateOfStat(before, maxBytes); s != StoredFileState::Read)
        return Only(s, s == StoredFileState::TooLarge ? QString() : FoundAt(name));

    // Non-blocking, so that a FIFO put in its place between the look and the open cannot hang the program either.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // Something else put in its place since the look (a socket, say, which no open takes) is named as such.
        if (const QString found = FoundAt(name); !found.isEmpty()) {
            struct stat now {};
            return Only(::stat(name.constData(), &now) == 0 && S_ISDIR(now.st_mode) ? StoredFileState::Folder
                                                                                    : StoredFileState::NotAFile,
                        found);
        }
        return Only(StoredFileState::Unreadable, qt_error_string(error));
    }
    StoredFile out{StoredFileState::Read, {}, {}};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        out.state = StoredFileState::Unreadable;
        out.found = qt_error_string(errno);
    } else if (const StoredFileState s = StateOfStat(opened, maxBytes); s != StoredFileState::Read) {
        // What was opened is what was read: its own type names it, whatever stands at the name by now.
        out.state = s;
        if (s != StoredFileState::TooLarge) out.found = EntryTypeWords(opened.st_mode);
    } else {
        // A file that grows while it is read is read up to the limit and one byte more, which tells it is too large.
        out.bytes.resize(static_cast<qsizetype>(opened.st_size));
        qint64 got = 0;
        while (true) {
            if (got == out.bytes.size()) {
                if (got > maxBytes) break;
                out.bytes.resize(static_cast<qsizetype>(std::min<qint64>(maxBytes + 1, got + 4096)));
            }
            const ssize_t n = ::read(fd, out.bytes.data() + got, static_cast<size_t>(out.bytes.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.state = StoredFileState::Unreadable;
                out.found = qt_error_string(errno);
                break;
            }
            if (n == 0) break;
            got += n;
        }
        if (out.state == StoredFileState::Read && got > maxBytes) out.state = StoredFileState::TooLarge;
        out.bytes.resize(static_cast<qsizetype>(got));
    }
    ::close(fd);
    if (!out.read()) out.bytes.clear();
    return out;
}

EntryKind EntryKindAt(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return EntryKind::None;
    if (S_ISREG(st.st_mode)) return EntryKind::RegularFile;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    return EntryKind::Other;
}

QByteArray FileIdentity(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QByteArrayLiteral("none");
    return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':' +
           QByteArray::number(qlonglong(st.st_size)) + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ':' + QByteArray::number(qlonglong(st.st_ctim.tv_sec)) +
           '.' + QByteArray::number(qlonglong(st.st_ctim.tv_nsec));
}

QString SetDamagedFileAside(const QString& path) {
    const QFileInfo file(path);
    const QString stem = file.completeBaseName() + QStringLiteral("-damaged");
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    const QDir folder = file.dir();
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n < 1000; ++n) {
        const QString copy =
            folder.filePath(n == 1 ? stem + suffix : stem + QLatin1Char('-') + QString::number(n) + suffix);
        // Taken means anything of that name, a dangling link included; an earlier copy is never replaced.
        if (EntryKindAt(copy) != EntryKind::None) continue;
        const QByteArray to = QFile::encodeName(copy);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return copy;
        if (errno == EEXIST) continue;
        // A file system that cannot refuse to replace: the name was free a moment ago.
        if (errno == EINVAL && ::rename(from.constData(), to.constData()) == 0) return copy;
        return {};
    }
    return {};
}

}  // namespace orv::platform
