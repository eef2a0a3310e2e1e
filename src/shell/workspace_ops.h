#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/colour.h"
#include "foundation/run_status.h"
#include "platform/image_file.h"
#include "shell/workspace.h"

namespace orv::shell {

// Why a picture was not taken in, as the information box that says so shows it.
struct ImageRefusal {
    QString title;
    QStringList lines;
};

// The box for a picture above the size limit: `subject` is "The file scan.jpg" or "The Clipboard Image".
ImageRefusal TooLargeImage(const QString& subject, QSize size);

// The box for a file larger than any picture file of up to the size limit can be (`bytes` its size).
ImageRefusal FileTooLargeImage(const QString& subject, qint64 bytes);

// The box for a picture that found no memory to be read or decoded in (`size` as its header says; empty when it
// does not say).
ImageRefusal NoMemoryImage(const QString& subject, QSize size);

// The box for a file whose name (or a folder's above it) is not UTF-8: it reaches the program with the bytes that
// are not UTF-8 replaced by U+FFFD, and so names no file. `name` is the file's name as the program has it.
ImageRefusal UnreadableNameImage(const QString& name);

// The box for a picture of two colours only (a 1-bit BMP): a scan without its tones cannot be measured.
ImageRefusal TwoColourImage(const QString& subject);

// The box for a BMP of bit fields whose colour masks are all 0: whatever its pixels hold, they read as black.
ImageRefusal NoColourImage(const QString& subject);

// The box for a file that cannot be opened or read, naming it as `name` and saying why as the file system told it
// (`linkTarget`: where a link that leads to no file points): "Missing File" for no such file, as Reload says it;
// "Unreadable File" for a name or path too long for the system, no permission to read it or to open a folder on its
// path, a link to no file or in a loop, a folder, a device, a pipe, a socket, or an error while it was read, each
// with what to do. The picture in it may be fine, so it is not called an invalid image.
ImageRefusal UnreadableFileImage(const QString& name, platform::FileProblem problem, const QString& linkTarget = {});

// Loads the BMP or JPEG picture file at `path` into picImage (which takes its size). On a failure picImage is left
// as it was and the refusal says why, naming the picture as `name`: the file system's cause for a file that cannot
// be opened or read (UnreadableFileImage); "Invalid Image" for no picture, truncated or undecodable data, a file too
// small for the picture its header claims, a picture of two colours only or of colour masks that hold no colour;
// "Image Too Large", with the size, for a picture above the size limit, and with the file's size for a file larger
// than any picture file within it, refused before any of it is read; "Not Enough Memory" when reading or decoding
// it ran out of memory (never an exception); "Invalid File Name" for a file whose name is not UTF-8.
// The file last decoded, unchanged since (its stamp the same), is not decoded again: picImage takes the picture it
// gave (lastDecoded). A file is decoded on a thread of its own while `whileDecoding` (when given) runs on the calling
// thread every few milliseconds, to let the windows repaint; it must not start anything that loads a picture.
std::optional<ImageRefusal> LoadWorkImage(ImageWorkspace& ws, const QString& path, const QString& name,
                                          const std::function<void()>& whileDecoding = {});

// Puts picImage, with everything drawn on it, on a black frame `width` pixels wide on every side; picImage and
// picTemp both end up holding the framed picture. `width` is rounded to whole pixels. With `skip` nothing happens.
// A failure (no picture, a negative width, no memory for the canvas) sets ErrorFlag unless "Skip Error Trap" is
// on, in which case it goes to the caller. `pendingEvents` (when given) lets window events run between rows.
void AddBorder(ImageWorkspace& ws, RunStatus& status, double width, bool skip = false,
               const std::function<void()>& pendingEvents = {});

// Puts picTemp on a green (65280) frame `width` pixels wide, using picM1 as the canvas; picM1 gets back the picture
// it held (kept in memory meanwhile, also after a failure). When picM1 held no picture it keeps the framed one.
// Failures as for AddBorder.
void AddBorderGreen(ImageWorkspace& ws, RunStatus& status, double width, bool skip = false);

// True when the colour is part of the picture rather than its black frame: red, green or blue above the tolerance
// (a channel equal to the tolerance still counts as black). Sets ScanPixel to (0, 0, 0). A negative colour (a read
// outside the picture) is set to 0 and gives false.
bool IsNotNearBlack(ImageWorkspace& ws, PackedColour& colour, int16_t backgroundTolerance);

// True when at least one channel of the colour is not strictly within the tolerance of its reference value
// (reference - tolerance < channel < reference + tolerance, in single precision). A negative colour is set to 0
// and gives false.
bool IsColourOutsideTolerance(PackedColour& colour, float red, float green, float blue, int16_t backgroundTolerance);

// True when a candidate list holds at least two entries.
template <typename T>
bool IsArrayFilled(const std::vector<T>& list) {
    return list.size() >= 2;
}

}  // namespace orv::shell
