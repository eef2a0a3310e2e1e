#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The one writer of the program's files. A failed write is always seen: the bytes go to the file unbuffered, the
// file is flushed and checked before it replaces the old one, and on any failure the old file stays as it was.
// (QSaveFile::commit alone reports success after a flush that failed on a full disk, and leaves an empty file; and
// where it cannot make an unnamed file its temporaries are named like a user's "notes.txt.backup".)
namespace orv::platform {

enum class WriteMode {
    // Stored files (preferences, positions, settings, data files, saved pictures): the new contents replace the old
    // file whole, through a temporary file "<name>.orv-tmp-XXXXXX" beside it, synced to disk and renamed over it
    // (keeping the old file's permissions), or not at all.
    Replace,
    // Working files that every grading run writes anew (point and sample files): written in place, checked, never
    // synced. A failure can leave the file short, which does not matter since the run that wrote it fails. Only a
    // regular file (or a link to one) is written, or a new one made: a FIFO, a device, a socket or a folder in its
    // place is refused at once, never opened as a file (opening a FIFO to write waits for a reader for ever).
    InPlace,
};

struct FileWriteResult {
    bool ok = true;
    // Why the write failed, in words a user can act on ("the disk is full", "the folder is read-only", ...); empty
    // when the failure was not the disk's (a codec that failed on its own).
    QString reason;
    explicit operator bool() const { return ok; }
};

FileWriteResult WriteFileSafely(const QString& path, const QByteArray& bytes, WriteMode mode = WriteMode::Replace);

// The words for a failed write of `bytes` bytes to `path`: the folder's state decides where it can (missing, a
// folder in the file's place, read-only), then the system's own text ("the disk is full" for no space left or a quota
// used up); the free space only where the system gave no text.
QString WriteFailureReason(const QString& path, qint64 bytes, const QString& systemError);

// Removes an empty folder standing at `path` (nothing else: a folder with content stays); true when one was removed.
// For the program's own files, whose names no folder of the user's carries: an empty folder there holds nothing.
bool RemoveEmptyFolderInPlace(const QString& path);

// Removes, in `folder` (not below it), the temporary files that a replacement interrupted by a crash or a kill
// leaves behind: "<name>.orv-tmp-XXXXXX" (six letters or digits), a name only the replacement gives. Returns the
// names removed.
QStringList RemoveInterruptedWrites(const QString& folder);

}  // namespace orv::platform
