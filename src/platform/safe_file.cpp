#include "platform/safe_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QStorageInfo>

namespace orv::platform {

namespace {

// Room a file system needs beyond the bytes themselves (a block for the new file, one for the folder entry).
constexpr qint64 kBlockSlack = 8192;

FileWriteResult Failed(const QString& path, qint64 bytes, const QString& systemError) {
    return {false, WriteFailureReason(path, bytes, systemError)};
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

// Opens a new file of a name of its own beside `path`: created exclusively, with the permissions a new file gets
// (the old file's, when there is one), written unbuffered.
bool OpenTemporaryBeside(const QString& path, QFile& temp) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = path + kTemporaryMark;
        for (int i = 0; i < kTemporaryLetters; ++i)
            name += letters.at(QRandomGenerator::global()->bounded(static_cast<int>(letters.size())));
        temp.setFileName(name);
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            const QFileInfo old(path);
            if (old.exists()) temp.setPermissions(old.permissions());
            return true;
        }
        if (!QFileInfo::exists(name)) return false;  // refused for another reason than the name being taken
    }
    return false;
}

FileWriteResult Replace(const QString& requested, const QByteArray& bytes) {
    const QString path = ReplacedFile(requested);
    const QFileInfo old(path);
    // A file the user made read-only is not replaced behind their back, though the folder would allow it.
    if (old.exists() && !old.isWritable()) return Failed(path, bytes.size(), QStringLiteral("Permission denied"));
    QFile temp;
    if (!OpenTemporaryBeside(path, temp)) return Failed(path, bytes.size(), temp.errorString());
    QString error;
    if (temp.write(bytes) != bytes.size() || !temp.flush() || temp.error() != QFileDevice::NoError)
        error = temp.errorString();
    else if (::fsync(temp.handle()) != 0)
        error = qt_error_string(errno);
    temp.close();
    if (error.isEmpty() && temp.error() != QFileDevice::NoError) error = temp.errorString();
    // The POSIX rename replaces the old file in one step: a reader sees the old bytes or the new, never neither.
    if (error.isEmpty() && std::rename(QFile::encodeName(temp.fileName()).constData(),
                                       QFile::encodeName(path).constData()) != 0)
        error = qt_error_string(errno);
    if (error.isEmpty()) return {};
    QFile::remove(temp.fileName());  // the old file stays as it was
    return Failed(path, bytes.size(), error);
}

FileWriteResult InPlace(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return Failed(path, bytes.size(), file.errorString());
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const QString error = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) return Failed(path, bytes.size(), error);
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

QStringList RemoveInterruptedWrites(const QString& folder) {
    const QRegularExpression leftover(QStringLiteral("^.+%1[A-Za-z0-9]{%2}$")
                                          .arg(QRegularExpression::escape(kTemporaryMark))
                                          .arg(kTemporaryLetters));
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!leftover.match(name).hasMatch()) continue;
        if (QFile::remove(dir.filePath(name))) removed << name;
    }
    return removed;
}

}  // namespace orv::platform
