/*
 * Turns a picture file into the workspace's picImage, or into an ImageRefusal that says why it was
 * not taken in, and frames the work pictures in black or green. LoadWorkImage stamps the file
 * first and takes the picture from lastDecoded when the stamp still matches. Otherwise it decodes
 * through DecodeFile, which can run the decoder on a thread of its own while the caller's callback
 * keeps the windows running, and each load result other than Ok picks one of the refusal builders.
 * AddBorder and AddBorderGreen do their work inside RunTrapped, so a failure is recorded in the
 * RunStatus. The colour tests forward to the foundation ones, and IsNotNearBlack also clears
 * ScanPixel.
 */
#include "shell/workspace_ops.h"

#include <QFileInfo>
#include <QLocale>
#include <chrono>
#include <cmath>
#include <future>
#include <new>
#include <optional>
#include <system_error>

#include "foundation/colour_tests.h"
#include "platform/image_file.h"

namespace orv::shell {

namespace {

// A width that is not finite, is negative or is above 100000 is refused through Fail. Any other
// width rounds to the nearest whole pixel, and under the default rounding mode a half goes to the
// even neighbour: 12.4 gives 12, 12.5 gives 12, 13.5 gives 14.
int WholeWidth(double width) {
    if (!std::isfinite(width) || width < 0 || width > 100000) Fail("frame width out of range");
    return static_cast<int>(std::nearbyint(width));
}

// LoadPictureFile, on a thread of its own while this one runs `whileDecoding` every few milliseconds.
platform::PictureLoadResult DecodeFile(const QString& path, QImage& picture, QSize& promised, qint64& fileSize,
                                       platform::FileProblem& problem, const std::function<void()>& whileDecoding) {
    // Every output goes by reference into the caller's variables, so the results land in the same
    // places whichever thread runs the decoder.
    const auto decode = [&] { return platform::LoadPictureFile(path, picture, &promised, &fileSize, &problem); };
    // With no callback there is nothing to keep running, so the file is decoded on the calling
    // thread.
    if (!whileDecoding) return decode();
    std::future<platform::PictureLoadResult> decoding;
    try {
        // std::launch::async asks for a new thread. Starting one can fail with std::system_error,
        // and allocating the shared state can fail with std::bad_alloc; both fall back to decoding
        // here.
        decoding = std::async(std::launch::async, decode);
    } catch (const std::system_error&) {
        return decode();  // no thread to be had: decoded here, the windows wait
    } catch (const std::bad_alloc&) {
        return decode();
    }
    // Should `whileDecoding` throw, the future's end waits for the decoder, which writes into this frame.
    while (decoding.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) whileDecoding();
    // get() hands back the decoder's result, and rethrows here anything the decoder threw.
    return decoding.get();
}

}  // namespace

// Example: 4000 × 3001 pixels is 12,004,000. Divided by 1e5 that is 120.04, raised to 121 and
// divided by 10 it reads 12.1 megapixels, not 12.0.
ImageRefusal TooLargeImage(const QString& subject, QSize size) {
    // Rounded up, so that a picture just above the limit never reads as exactly at it.
    const double megapixels = std::ceil(double(size.width()) * size.height() / 1e5) / 10;
    // The limit is told in whole megapixels by integer division of kMaxPicturePixels, with any
    // remainder dropped.
    return {QStringLiteral("Image Too Large"),
            {QStringLiteral("%1 is %2 \u00D7 %3 pixels (%4 megapixels).")
                 .arg(subject)
                 .arg(size.width())
                 .arg(size.height())
                 .arg(QString::number(megapixels, 'f', 1)),
             QStringLiteral("Pictures of up to %1 megapixels can be graded: scan the stamp at a lower resolution, or "
                            "crop the picture closer around it.")
                 .arg(platform::kMaxPicturePixels / 1000000)}};
}

ImageRefusal FileTooLargeImage(const QString& subject, qint64 bytes) {
    // Rounded down, so that a file just above the limit never reads as more than it is.
    const auto size = [](qint64 n) {
        // A size from 1,000,000,000 bytes up is told in GB, a smaller one in MB, each cut down to
        // one decimal: 1,234,567,890 bytes reads 1.2 GB, and 56,789,012 bytes reads 56.7 MB.
        return n >= 1'000'000'000 ? QString::number(std::floor(double(n) / 1e8) / 10, 'f', 1) + QStringLiteral(" GB")
                                  : QString::number(std::floor(double(n) / 1e5) / 10, 'f', 1) + QStringLiteral(" MB");
    };
    QString fileSize = size(bytes);
    QString limit = size(platform::kMaxPictureFileBytes);
    // A file a few bytes above the limit would read as the limit itself: then both are told to the byte.
    if (fileSize == limit) {
        // A fixed English locale groups the digits with commas whatever the system's locale is, so
        // 123456789 reads as 123,456,789 bytes.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        fileSize = english.toString(bytes) + QStringLiteral(" bytes");
        limit = english.toString(platform::kMaxPictureFileBytes) + QStringLiteral(" bytes");
    }
    return {QStringLiteral("Image Too Large"),
            {QStringLiteral("%1 is %2: larger than any picture file of up to %3 megapixels (at most %4), so it was "
                            "not read.")
                 .arg(subject, fileSize)
                 .arg(platform::kMaxPicturePixels / 1000000)
                 .arg(limit),
             QStringLiteral("It holds more than a picture, or no picture at all: save the picture again from the "
                            "program that shows it, and open the new file.")}};
}

ImageRefusal NoMemoryImage(const QString& subject, QSize size) {
    // A QSize left unset is (-1, -1) and so invalid. When the header told no size, the pixel count
    // is left out and only the subject is named.
    const QString pixels =
        size.isValid() ? QStringLiteral(" (%1 \u00D7 %2 pixels)").arg(size.width()).arg(size.height()) : QString();
    return {QStringLiteral("Not Enough Memory"),
            {QStringLiteral("%1%2 cannot be read: there is not enough memory for it.").arg(subject, pixels),
             QStringLiteral("Close other programs and open it again, or scan the stamp at a lower resolution.")}};
}

ImageRefusal UnreadableNameImage(const QString& name) {
    return {QStringLiteral("Invalid File Name"),
            {QStringLiteral("The name of the file %1, or of a folder it is in, cannot be read: it holds letters that "
                            "are not written in UTF-8, as this system's file names are.")
                 .arg(name),
             QStringLiteral("Rename it with letters that show right in the file manager, then open it again.")}};
}

ImageRefusal TwoColourImage(const QString& subject) {
    return {QStringLiteral("Invalid Image"),
            {subject + QStringLiteral(" is a picture of two colours only (1 bit per pixel), which cannot be graded."),
             QStringLiteral("Scan the stamp in grey or in colour, then open the new picture.")}};
}

ImageRefusal NoColourImage(const QString& subject) {
    return {QStringLiteral("Invalid Image"),
            {subject + QStringLiteral(" holds no colours: the colour masks in its header are all 0, so every pixel "
                                      "of it reads as black."),
             QStringLiteral("Save the picture again from the program that made it, and open the new file.")}};
}

// A missing file gets its own title and a single line. Every other cause gives two lines under
// Unreadable File: what went wrong, then what to do.
ImageRefusal UnreadableFileImage(const QString& name, platform::FileProblem problem, const QString& linkTarget) {
    using platform::FileProblem;
    const QString subject = QStringLiteral("The file ") + name;
    const QString cannot = subject + QStringLiteral(" cannot be read: ");
    const QString again = QStringLiteral(", then open it again.");
    QStringList lines;
    switch (problem) {
        case FileProblem::NoSuchFile:
            // As Reload says it of a file that is gone.
            return {QStringLiteral("Missing File"), {subject + QStringLiteral(" can't be found")}};
        case FileProblem::NoPermission:
            lines << cannot + QStringLiteral("you have no permission to read it.")
                  << QStringLiteral("Ask its owner or an administrator for permission to read it") + again;
            break;
        case FileProblem::FolderNoPermission: {
            const QString why =
                QStringLiteral("you have no permission to open the folder it is in, or a folder above that.");
            lines << cannot + why
                  << QStringLiteral("Ask the folder's owner or an administrator for permission to open it") + again;
            break;
        }
        case FileProblem::DanglingLink:
            lines << cannot + QStringLiteral("it is a link to %1, and there is no such file.").arg(linkTarget)
                  << QStringLiteral("Connect the disk the picture is on, or open the picture where it lies now.");
            break;
        case FileProblem::LinkLoop:
            lines << cannot + QStringLiteral("it is a link that leads round a loop of links, never to a file.")
                  << QStringLiteral("Open the picture itself instead of the link.");
            break;
        case FileProblem::Folder:
            lines << cannot + QStringLiteral("it is a folder, not a file.")
                  << QStringLiteral("Open a picture inside the folder.");
            break;
        case FileProblem::NameTooLong:
            lines << cannot +
                         QStringLiteral("its name, or the path of the folders it is in, is too long for the system.")
                  << QStringLiteral("Give it a shorter name, or move it to a folder with a shorter path") + again;
            break;
        case FileProblem::Device:
            lines << cannot + QStringLiteral("it is a device, not a stored file.")
                  << QStringLiteral("Open the picture file itself, not the device.");
            break;
        case FileProblem::Pipe:
        case FileProblem::Socket: {
            // A pipe or a socket passes on what another program sends; nothing of it is kept to be read.
            const QString what =
                problem == FileProblem::Pipe ? QStringLiteral("a pipe (FIFO)") : QStringLiteral("a socket");
            lines << cannot + QStringLiteral("it is %1, not a stored file.").arg(what)
                  << QStringLiteral("Save the picture to a file from the program that sends it, and open that file.");
            break;
        }
        // None lands here too, so a Missing result whose cause was not recorded still gets the
        // general read error rather than no text.
        case FileProblem::None:
        case FileProblem::ReadFailed:
            lines << cannot + QStringLiteral("the system reported an error while reading it.")
                  << QStringLiteral("Check the disk it is on") + again;
            break;
    }
    return {QStringLiteral("Unreadable File"), lines};
}

std::optional<ImageRefusal> LoadWorkImage(ImageWorkspace& ws, const QString& path, const QString& name,
                                          const std::function<void()>& whileDecoding) {
    const QString subject = QStringLiteral("The file ") + name;
    // This one refusal serves every result the decoder gives for something that is not a picture,
    // and any failure of setPicture other than running out of memory.
    const ImageRefusal invalid{QStringLiteral("Invalid Image"), {subject + QStringLiteral(" is not a valid image")}};
    // Taken before the file is read: a write while it is read leaves a stamp that the file no longer has.
    const std::optional<platform::FileStamp> stamp = platform::StampOfFile(path);
    QImage picture;
    // A hit needs both a stamp taken now and a stored stamp equal to it, so a file whose stamp
    // cannot be taken is always decoded. The copy is cheap because QImage shares its data.
    if (stamp && ws.lastDecoded && ws.lastDecoded->stamp == *stamp) {
        picture = ws.lastDecoded->picture;
    } else {
        // The stored picture belongs to another file or to an older state of this one. Dropping it
        // here means that after any early return below, lastDecoded holds nothing.
        ws.lastDecoded.reset();
        QSize promised;
        qint64 fileSize = -1;
        platform::FileProblem problem = platform::FileProblem::None;
        const platform::PictureLoadResult result =
            DecodeFile(path, picture, promised, fileSize, problem, whileDecoding);
        using platform::PictureLoadResult;
        // Each refusal takes what the decoder filled in: the header's promised size for TooLarge
        // and NoMemory, and the file's byte count for FileTooLarge.
        if (result == PictureLoadResult::TooLarge) return TooLargeImage(subject, promised);
        if (result == PictureLoadResult::FileTooLarge) return FileTooLargeImage(subject, fileSize);
        if (result == PictureLoadResult::NoMemory) return NoMemoryImage(subject, promised);
        if (result == PictureLoadResult::TwoColours) return TwoColourImage(subject);
        if (result == PictureLoadResult::NoColours) return NoColourImage(subject);
        if (result == PictureLoadResult::Missing) {
            // Linux file names are bytes; one that is not UTF-8 reaches the program with its bytes replaced
            // (U+FFFD) and names no file. The file is there, only its name cannot be said.
            if (path.contains(QChar::ReplacementCharacter)) return UnreadableNameImage(name);
            // The picture may be fine: what keeps it from being read is what the user can mend.
            return UnreadableFileImage(name, problem, QFileInfo(path).symLinkTarget());
        }
        if (result != PictureLoadResult::Ok) return invalid;
        // The picture is stored only after a whole decode and only when a stamp was taken before
        // reading, so the next load of the unchanged file skips the decoder.
        if (stamp) ws.lastDecoded = ImageWorkspace::DecodedFile{*stamp, picture};
    }
    // picImage is changed only here, after every refusal above, so a refusal leaves it as it was.
    // Running out of memory gives Not Enough Memory with the decoded picture's size.
    try {
        ws.picImage.setPicture(picture);
    } catch (const std::bad_alloc&) {
        return NoMemoryImage(subject, picture.size());
    } catch (const std::exception&) {
        return invalid;
    }
    return std::nullopt;
}

void AddBorder(ImageWorkspace& ws, RunStatus& status, double width, bool skip,
               const std::function<void()>& pendingEvents) {
    // With skip set nothing is read or changed, the status included.
    if (skip) return;
    RunTrapped(status, [&] {
        // The width is checked inside RunTrapped, so a bad width is handled like any other failure
        // of the framing.
        const int w = WholeWidth(width);
        ws.picImage.fold();
        // FramePicture writes the framed result into picTemp and passes pendingEvents on. picImage
        // then copies it, so both end up holding the same framed picture.
        FramePicture(ws.picImage, w, kBlack, ws.picTemp, pendingEvents);
        ws.picImage.setFrom(ws.picTemp);
    });
}

void AddBorderGreen(ImageWorkspace& ws, RunStatus& status, double width, bool skip) {
    // picM1's own picture is set aside in memory while it serves as the canvas, and always given back.
    std::optional<QImage> setAside;
    // The copy is taken before the skip test, so on the skip return the give-back simply puts the
    // same picture back.
    if (ws.picM1.hasPicture()) setAside = ws.picM1.picture();
    // The destructor restores picM1 on every exit: a normal end, the skip return, or an exception
    // that RunTrapped lets through. It holds setAside by reference, which works because setAside
    // is declared first and so is destroyed after giveBack.
    struct GiveBack {
        ImageWorkspace& ws;
        const std::optional<QImage>& picture;
        ~GiveBack() {
            if (picture) ws.picM1.setPicture(*picture);
        }
    } giveBack{ws, setAside};
    if (skip) return;
    RunTrapped(status, [&] {
        const int w = WholeWidth(width);
        FramePicture(ws.picTemp, w, kGreen, ws.picM1);
        ws.picTemp.setFrom(ws.picM1);
    });
}

bool IsNotNearBlack(ImageWorkspace& ws, PackedColour& colour, int16_t backgroundTolerance) {
    // ScanPixel is cleared only for a colour read inside the picture. A negative colour leaves it
    // as it was and goes straight to the shared test.
    if (colour >= 0) ws.ScanPixel = {};
    return orv::IsNotNearBlack(colour, backgroundTolerance);
}

bool IsColourOutsideTolerance(PackedColour& colour, float red, float green, float blue, int16_t backgroundTolerance) {
    return orv::IsColourOutsideTolerance(colour, red, green, blue, backgroundTolerance);
}

}  // namespace orv::shell
