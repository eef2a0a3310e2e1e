#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

namespace orv::platform {

namespace {

// Room a file system needs beyond the bytes themselves (a block for the new file, one for the folder entry).
constexpr qint64 kBlockSlack = 8192;

FileWriteResult Failed(const QString& path, qint64 bytes, const QString& systemError) {
    return {false, WriteFailureReason(path, bytes, systemError)};
}

FileWriteResult Replace(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Failed(path, bytes.size(), file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString error = file.errorString();
        file.cancelWriting();
        file.commit();  // discards the temporary file; the old file stays
        return Failed(path, bytes.size(), error);
    }
    if (!file.commit()) return Failed(path, bytes.size(), file.errorString());
    return {};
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
    if (storage.isValid() && storage.bytesAvailable() < bytes + kBlockSlack) return QStringLiteral("the disk is full");
    if (systemError.isEmpty()) return QStringLiteral("the system refused to write it");
    return systemError;
}

QStringList RemoveInterruptedWrites(const QString& folder, const QStringList& suffixes) {
    QStringList escaped;
    for (const QString& s : suffixes) escaped << QRegularExpression::escape(s);
    // The six characters QTemporaryFile puts in place of "XXXXXX".
    const QRegularExpression leftover(QStringLiteral("^.+(%1)(\\.[A-Za-z0-9]{6}|\\.part)$").arg(escaped.join('|')),
                                      QRegularExpression::CaseInsensitiveOption);
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!leftover.match(name).hasMatch()) continue;
        if (QFile::remove(dir.filePath(name))) removed << name;
    }
    return removed;
}

}  // namespace orv::platform
