#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace orv::platform {

// The picture file formats the program takes in.
enum class PictureFileType { Unknown, Bmp, Jpeg };

// The type of a file by its first bytes ("BM" for BMP, FF D8 FF for JPEG); Unknown for anything else.
PictureFileType PictureTypeOfBytes(const QByteArray& head);

// The type of a file by its signature; when the file cannot be read or its signature is neither, by its suffix
// (".bmp", ".jpg", ".jpeg", any letter case). Only the file name counts, never the folders above it.
PictureFileType PictureTypeOfFile(const QString& path);

enum class PictureLoadResult {
    Ok,
    Missing,       // the file cannot be opened or read; FileProblem says why
    NotAPicture,   // neither a BMP nor a JPEG signature
    Damaged,       // the signature is right but the file is truncated or cannot be decoded
    TooLarge,      // the header promises more than kMaxPicturePixels pixels; nothing of them was decoded
    TwoColours,    // a BMP of one bit per pixel: a scan without its tones; nothing was decoded
    NoColours,     // a BMP of bit fields whose masks of red, green and blue are all 0: every pixel would be black
    FileTooLarge,  // the file is larger than any picture file of at most kMaxPicturePixels; nothing was read
    NoMemory,      // there was not memory enough to read or decode the picture
};

// The most pixels a picture may have to be taken in: 100 megapixels, a 2400-dpi scan of about 105 x 105 mm. A
// grading holds a small multiple of the picture in memory, so a larger one is refused from its header.
inline constexpr long long kMaxPicturePixels = 100'000'000;

// Whether a picture of this size is taken in (at most kMaxPicturePixels pixels).
bool PictureSizeAllowed(QSize size);

// The largest picture file that is read: what a picture of kMaxPicturePixels pixels can take, with room to spare.
// - A BMP stores at most 4 bytes a pixel: 32 bits, or fewer bits padded to whole 4-byte words a row, which for a
//   row of w >= 1 pixels of at most 32 bits is never more than 4·w bytes. Its headers (with the bit masks) and a
//   palette of at most 256 colours add 1,162 bytes at most (14 + 124 + 4 · 256).
// - A JPEG at its highest quality stores about one byte a sample even for pure noise (measured: 2.9 bytes a pixel
//   in colour, 4.0 with four inks (CMYK), progressive or not); a photograph takes a small fraction of that.
// - Either may carry blocks besides its picture (a colour profile, Exif with its thumbnail, XMP), which take a few
//   megabytes at most; 64 MiB is left for them.
// A larger file is no picture of at most kMaxPicturePixels (a disk image or a video under a picture's name, or a
// picture with a huge block behind it), and reading it would cost its size in memory: it is refused from its size.
inline constexpr qint64 kMaxPictureFileBytes = 4 * kMaxPicturePixels + 64 * 1024 * 1024;

// Whether a file of this many bytes is read (at most kMaxPictureFileBytes).
bool PictureFileSizeAllowed(qint64 bytes);

// Why a file could not be opened or read, as the file system tells it: the picture in it may be fine.
enum class FileProblem {
    None,
    NoSuchFile,          // nothing of that name (ENOENT, ENOTDIR)
    NameTooLong,         // the name, a folder name on its path or the whole path is longer than the system takes
    DanglingLink,        // a symbolic link to a file that does not exist
    LinkLoop,            // links that lead round in a loop, or too many links in a row (ELOOP)
    NoPermission,        // no permission to read the file itself
    FolderNoPermission,  // no permission to look into a folder on its path
    Folder,              // the name is a folder's
    Device,              // a device (character or block), which holds no stored picture
    Pipe,                // a pipe (FIFO): opening it would wait for a writer, and it holds no stored picture
    Socket,              // a socket, which holds no stored picture
    ReadFailed,          // opened, but the system reported an error while reading it
};

// Loads a BMP or JPEG picture, chosen by the file's signature whatever its name says. A file that cannot be opened
// or read is Missing, and `problem` (when given) says why. A file whose first bytes are neither signature is refused
// (NotAPicture) before the rest of it is read. A file larger than
// kMaxPictureFileBytes is refused (FileTooLarge) from its size, before any of it is read, and no more than that is
// ever read of a file that grows meanwhile; `fileSize`, when given, receives the file's size. A truncated file is
// refused (a BMP shorter than its header says, a JPEG whose picture data is cut short) rather than shown with a grey or
// black remainder; a JPEG that lacks only its end-of-image marker is whole and is read. A JPEG is turned upright
// as its Exif orientation says. On anything but Ok, `picture` is left as it was. The picture comes back in
// QImage::Format_RGB32. A header that promises more than kMaxPicturePixels pixels is refused (TooLarge) before the
// rest of the file is read; `headerSize`, when given, receives the size the header promises (as stored, before any
// Exif turn; empty when the header does not say). A BMP whose information header is 12, 40, 52, 56, 108 or 124
// bytes long (from 52 on with the bit masks inside) is read, of 4, 8, 16, 24 or 32 bits a pixel; one of bit fields
// whose masks select no bit of red, green or blue is refused (NoColours), and so is a header that cannot be (a
// height of -2^31, whose top-down picture would have 2^31 rows, one more than a height can say: Damaged). When
// memory runs out while the file is read or decoded (the heap, or the allocation limit of Qt's reader) the result
// is NoMemory: no exception leaves this function.
PictureLoadResult LoadPictureFile(const QString& path, QImage& picture, QSize* headerSize = nullptr,
                                  qint64* fileSize = nullptr, FileProblem* problem = nullptr);

// The same for bytes already in memory (no file size to check).
PictureLoadResult DecodePicture(const QByteArray& bytes, QImage& picture, QSize* headerSize = nullptr);

// One state of a file, told from another without reading it: where it lies (device and inode), its size, and its
// modification and status-change times to the nanosecond. A write to the file or its replacement changes the stamp;
// two equal stamps of one path mean the same bytes (barring a write within the file system's clock tick that keeps
// the size).
struct FileStamp {
    QString path;  // absolute
    qint64 device = 0, inode = 0, size = -1;
    qint64 modifiedSeconds = 0, modifiedNanoseconds = 0, changedSeconds = 0, changedNanoseconds = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file at `path` now; nothing when it cannot be looked at.
std::optional<FileStamp> StampOfFile(const QString& path);

// JPEG data of the picture (quality 90) whose JFIF density says exactly the dots per inch given, or, with 0, that
// the resolution is unknown (units 0, density 1 by 1), never a made-up 96 dpi. Empty for an empty picture.
QByteArray EncodeJpeg(const QImage& picture, int dotsPerInchX, int dotsPerInchY);

// Writes EncodeJpeg's data to `path`, replacing the file as a whole. False with a reason in `error` when the
// picture is empty or the file cannot be written.
bool WriteJpeg(const QImage& picture, const QString& path, int dotsPerInchX, int dotsPerInchY,
               QString* error = nullptr);

}  // namespace orv::platform
