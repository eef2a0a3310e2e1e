#pragma once

#include <QByteArray>
#include <QString>

// The one reader of the program's stored files (data files, preferences, positions, settings, the chosen
// adjustments). Something else in a stored file's place must never hang the program or fill its memory: a FIFO
// blocks its reader until a writer comes, a link to a device such as /dev/zero never ends, a sparse file can claim
// terabytes. So a stored file is read only when it is a regular file (a symbolic link to one is fine) of a sane size;
// anything else counts as damaged, and says what it is.
namespace orv::platform {

// No stored file of the program comes near this; a larger one is not one of ours.
inline constexpr qint64 kMaxStoredFileBytes = 16 * 1024 * 1024;

enum class StoredFileState {
    Read,        // `bytes` holds the whole file
    Missing,     // nothing of that name
    Folder,      // a folder of that name
    NotAFile,    // a FIFO, socket, device, or a link to one, or a link that leads nowhere readable
    TooLarge,    // a regular file larger than the limit
    Unreadable,  // a regular file that cannot be opened or read (permissions, an input/output error)
};

struct StoredFile {
    StoredFileState state = StoredFileState::Missing;
    QByteArray bytes;
    // For a folder or something else in the file's place: what stands there, in words ("a pipe (FIFO)", "a link to a
    // device", "a folder"); for an unreadable file: the system's words for why, where it gave any.
    QString found;
    bool read() const { return state == StoredFileState::Read; }
    // What is wrong, in words a user can act on ("is a folder, not a file"); empty when read or missing.
    QString damage() const;
    // Why the file could not be read, as the writer says why one could not be written ("a pipe (FIFO) is in its
    // place", "a folder of that name is in its place", "it is missing"); empty when read.
    QString reason() const;
    // Whether something other than a file (a folder, a FIFO, a device, a link to one) stands in the file's place.
    bool somethingElseInPlace() const { return state == StoredFileState::Folder || state == StoredFileState::NotAFile; }
};

StoredFile ReadStoredFile(const QString& path, qint64 maxBytes = kMaxStoredFileBytes);

// What stands at `path` where a file belongs, when it is no regular file (a symbolic link followed), in words: "a pipe
// (FIFO) is in its place", "a link to a device is in its place", "a folder of that name is in its place"; empty for a
// regular file, for nothing at all, and for a link that leads nowhere (yet).
QString NotAFileInPlace(const QString& path);
// What an entry of the type in `mode` (a stat mode) is, in words: "a folder", "a pipe (FIFO)", "a socket", "a device".
QString EntryTypeWords(unsigned mode);

// What lies at `path` itself, a symbolic link not followed: nothing, a regular file, a folder, or something else
// (a link, a FIFO, a socket, a device).
enum class EntryKind { None, RegularFile, Folder, Other };
EntryKind EntryKindAt(const QString& path);

// What identifies the content of the file at `path` (a symbolic link followed) without reading it: its device, inode,
// size and times. Another for a file replaced or changed since; "none" when there is none.
QByteArray FileIdentity(const QString& path);

// Sets a damaged stored file aside, whatever it is (a file, a folder, a link): renames it to the first free name
// "<base>-damaged.<suffix>", then "<base>-damaged-2.<suffix>" and on, beside it. The full path of the copy, or empty
// when it cannot be renamed.
QString SetDamagedFileAside(const QString& path);

}  // namespace orv::platform
