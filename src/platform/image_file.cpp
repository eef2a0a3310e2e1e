#include "platform/image_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <array>
#include <map>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/safe_file.h"

namespace orv::platform {

namespace {

uint32_t Le32(const QByteArray& b, qsizetype at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const QByteArray& b, qsizetype at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// The header of a BMP holds all it promises: a known header size, sane dimensions and, for uncompressed pixels,
// enough bytes after the pixel offset for every row.
bool BmpIsComplete(const QByteArray& b) {
    if (b.size() < 26) return false;
    const uint32_t offset = Le32(b, 10);
    const uint32_t headerSize = Le32(b, 14);
    int64_t width = 0, height = 0;
    int bits = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {  // BITMAPCOREHEADER: 16-bit sizes
        width = Le16(b, 18);
        height = Le16(b, 20);
        bits = Le16(b, 24);
    } else if (headerSize >= 40 && headerSize <= 124) {
        if (b.size() < 14 + 40) return false;
        width = int32_t(Le32(b, 18));
        height = int32_t(Le32(b, 22));
        bits = Le16(b, 28);
        compression = Le32(b, 30);
    } else {
        return false;
    }
    if (width <= 0 || height == 0) return false;
    if (height < 0) height = -height;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (offset < 14 + headerSize || offset > uint64_t(b.size())) return false;
    if (compression == 0 || compression == 3 || compression == 6) {  // uncompressed and bit-field layouts
        const int64_t stride = (width * bits + 31) / 32 * 4;
        // Compared by division: the product of a huge width and height would not fit in 64 bits.
        if (height > (b.size() - int64_t(offset)) / stride) return false;
    }
    return true;
}

enum class JpegEnd {
    Complete,    // every segment fits and the end-of-image marker closes the data
    EndsInScan,  // every segment fits and the scans present cover the whole picture, but the file ends inside the
                 // data of its last scan, without the end marker
    Damaged,     // a segment runs past the end, a marker is missing, or scans that the picture needs are missing
};

// Which coefficients of which components the scans so far have delivered, to full precision: a sequential picture
// needs every component in some scan, a progressive one every coefficient of every component refined down to bit 0.
class ScanCoverage {
public:
    void frame(const QByteArray& b, qsizetype data, qsizetype length) {
        if (length < 6) return;
        const int count = uint8_t(b[data + 5]);
        for (int c = 0; c < count && 6 + 3 * c < length; ++c) levels_[uint8_t(b[data + 6 + 3 * c])].fill(kNever);
    }
    void scan(const QByteArray& b, qsizetype data, qsizetype length) {
        if (length < 1) return;
        const int count = uint8_t(b[data]);
        if (length < 1 + 2 * count + 3) return;
        const int first = uint8_t(b[data + 1 + 2 * count]);
        const int last = std::min<int>(uint8_t(b[data + 2 + 2 * count]), 63);
        const int lowBit = uint8_t(b[data + 3 + 2 * count]) & 0x0F;
        for (int c = 0; c < count; ++c) {
            const auto it = levels_.find(uint8_t(b[data + 1 + 2 * c]));
            if (it == levels_.end()) continue;
            for (int k = first; k <= last; ++k) it->second[k] = std::min(it->second[k], lowBit);
        }
    }
    bool complete() const {
        if (levels_.empty()) return false;
        for (const auto& [id, levels] : levels_)
            for (int level : levels)
                if (level != 0) return false;
        return true;
    }

private:
    static constexpr int kNever = 99;
    std::map<int, std::array<int, 64>> levels_;
};

// Walks the JPEG's markers from the start: every length-prefixed segment must fit, and the entropy-coded data
// after each start of scan must be followed by another marker, ending in the end-of-image marker. Markers inside
// entropy-coded data are escaped (FF 00) or restart markers (FF D0..D7), so an FF D9 there is the real end; an
// FF D9 inside an embedded thumbnail is skipped with its segment.
JpegEnd JpegEndOf(const QByteArray& b) {
    const qsizetype n = b.size();
    qsizetype i = 2;  // after SOI
    ScanCoverage coverage;
    while (i + 1 < n) {
        if (uint8_t(b[i]) != 0xFF) return JpegEnd::Damaged;
        uint8_t marker = uint8_t(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9) return JpegEnd::Complete;
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (i + 3 >= n) return JpegEnd::Damaged;
        const qsizetype length = (qsizetype(uint8_t(b[i + 2])) << 8) | uint8_t(b[i + 3]);
        if (length < 2 || i + 2 + length > n) return JpegEnd::Damaged;
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) coverage.frame(b, i + 4, length - 2);
        if (marker == 0xDA) coverage.scan(b, i + 4, length - 2);
        i += 2 + length;
        if (marker != 0xDA) continue;
        // Entropy-coded data up to the next marker.
        while (true) {
            while (i < n && uint8_t(b[i]) != 0xFF) ++i;
            if (i + 1 >= n) return coverage.complete() ? JpegEnd::EndsInScan : JpegEnd::Damaged;
            const uint8_t next = uint8_t(b[i + 1]);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                i += next == 0xFF ? 1 : 2;
                continue;
            }
            break;
        }
    }
    return JpegEnd::Damaged;
}

}  // namespace

PictureFileType PictureTypeOfBytes(const QByteArray& head) {
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') return PictureFileType::Bmp;
    if (head.size() >= 3 && uint8_t(head[0]) == 0xFF && uint8_t(head[1]) == 0xD8 && uint8_t(head[2]) == 0xFF)
        return PictureFileType::Jpeg;
    return PictureFileType::Unknown;
}

PictureFileType PictureTypeOfFile(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const PictureFileType t = PictureTypeOfBytes(file.read(3));
        if (t != PictureFileType::Unknown) return t;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bmp")) return PictureFileType::Bmp;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return PictureFileType::Jpeg;
    return PictureFileType::Unknown;
}

namespace {

// Qt's decoder; a JPEG comes upright as its Exif orientation says (a camera held sideways).
QImage ReadWithQt(const QByteArray& bytes, PictureFileType type) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, type == PictureFileType::Bmp ? QByteArray("bmp") : QByteArray("jpeg"));
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(type == PictureFileType::Jpeg);
    return reader.read();
}

// The JPEG decoder's warnings ("premature end of data segment" and the like) reach the program only as log
// messages of Qt's category "qt.gui.imageio.jpeg". While a thread reads a JPEG that lacks its end marker it points
// this counter at its own count; the handler, installed once for the process, counts that category's messages of
// such a thread and hands every other message on unchanged.
thread_local int* jpegWarningsOfThisThread = nullptr;
QtMessageHandler handlerBeforeOurs = nullptr;

void CountJpegWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (jpegWarningsOfThisThread && context.category &&
        std::strcmp(context.category, "qt.gui.imageio.jpeg") == 0) {
        ++*jpegWarningsOfThisThread;
        return;
    }
    if (handlerBeforeOurs) handlerBeforeOurs(type, context, message);
}

// Reads a JPEG that ends inside its picture data: whole when only the end-of-image marker is missing, cut short when
// picture data is missing too. Qt's decoder fills what is missing with grey and fails for neither, so a cut is told
// by the decoder's warning about data that ended early, and (should that warning be silenced) by the pixels: more
// data after the end changes none of them when the picture data was complete, since the decoder skips what follows
// a complete scan but decodes it as picture where data was missing. A null picture when cut short.
QImage ReadJpegWithoutEndMarker(const QByteArray& bytes) {
    static std::once_flag installed;
    std::call_once(installed, [] { handlerBeforeOurs = qInstallMessageHandler(CountJpegWarnings); });
    int warnings = 0;
    jpegWarningsOfThisThread = &warnings;
    const QImage asRead = ReadWithQt(bytes, PictureFileType::Jpeg);
    jpegWarningsOfThisThread = nullptr;
    if (asRead.isNull() || warnings > 0) return {};
    QByteArray extended = bytes;
    for (int k = 0; k < 64; ++k) extended.append("\xFF\x00", 2);  // stuffed bytes of all-one bits
    extended.append("\xFF\xD9", 2);
    jpegWarningsOfThisThread = &warnings;  // the skipped bytes are warned about: expected, not shown
    const bool same = ReadWithQt(extended, PictureFileType::Jpeg) == asRead;
    jpegWarningsOfThisThread = nullptr;
    return same ? asRead : QImage();
}

}  // namespace

PictureLoadResult DecodePicture(const QByteArray& bytes, QImage& picture) {
    const PictureFileType type = PictureTypeOfBytes(bytes);
    if (type == PictureFileType::Unknown) return PictureLoadResult::NotAPicture;
    const JpegEnd end = type == PictureFileType::Jpeg ? JpegEndOf(bytes) : JpegEnd::Complete;
    if (type == PictureFileType::Bmp ? !BmpIsComplete(bytes) : end == JpegEnd::Damaged)
        return PictureLoadResult::Damaged;
    QImage img = end == JpegEnd::EndsInScan ? ReadJpegWithoutEndMarker(bytes) : ReadWithQt(bytes, type);
    if (img.isNull() || img.width() <= 0 || img.height() <= 0) return PictureLoadResult::Damaged;
    img = img.convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) return PictureLoadResult::Damaged;
    picture = img;
    return PictureLoadResult::Ok;
}

PictureLoadResult LoadPictureFile(const QString& path, QImage& picture) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return PictureLoadResult::Missing;
    return DecodePicture(file.readAll(), picture);
}

QByteArray EncodeJpeg(const QImage& picture, int dotsPerInchX, int dotsPerInchY) {
    if (picture.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) return {};
    // The writer puts its own density into the JFIF header (APP0 right after the start marker): set ours.
    const bool known = dotsPerInchX > 0 && dotsPerInchY > 0 && dotsPerInchX <= 65535 && dotsPerInchY <= 65535;
    if (bytes.size() > 17 && uint8_t(bytes[2]) == 0xFF && uint8_t(bytes[3]) == 0xE0 &&
        bytes.mid(6, 5) == QByteArray("JFIF\0", 5)) {
        const int x = known ? dotsPerInchX : 1;
        const int y = known ? dotsPerInchY : 1;
        bytes[13] = char(known ? 1 : 0);
        bytes[14] = char(x >> 8);
        bytes[15] = char(x & 0xFF);
        bytes[16] = char(y >> 8);
        bytes[17] = char(y & 0xFF);
    }
    return bytes;
}

bool WriteJpeg(const QImage& picture, const QString& path, int dotsPerInchX, int dotsPerInchY, QString* error) {
    const QByteArray bytes = EncodeJpeg(picture, dotsPerInchX, dotsPerInchY);
    if (bytes.isEmpty()) {
        if (error) *error = QStringLiteral("no picture to save");
        return false;
    }
    const FileWriteResult written = WriteFileSafely(path, bytes);
    if (!written && error) *error = written.reason;
    return written.ok;
}

}  // namespace orv::platform
