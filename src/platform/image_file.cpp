#include "platform/image_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cstdint>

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
        if (int64_t(offset) + stride * height > b.size()) return false;
    }
    return true;
}

// Walks the JPEG's markers from the start: every length-prefixed segment must fit, and the entropy-coded data
// after each start of scan must be followed by another marker, ending in the end-of-image marker. Markers inside
// entropy-coded data are escaped (FF 00) or restart markers (FF D0..D7), so an FF D9 there is the real end; an
// FF D9 inside an embedded thumbnail is skipped with its segment.
bool JpegIsComplete(const QByteArray& b) {
    const qsizetype n = b.size();
    qsizetype i = 2;  // after SOI
    while (i + 1 < n) {
        if (uint8_t(b[i]) != 0xFF) return false;
        uint8_t marker = uint8_t(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9) return true;
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (i + 3 >= n) return false;
        const qsizetype length = (qsizetype(uint8_t(b[i + 2])) << 8) | uint8_t(b[i + 3]);
        if (length < 2 || i + 2 + length > n) return false;
        i += 2 + length;
        if (marker != 0xDA) continue;
        // Entropy-coded data up to the next marker.
        while (true) {
            while (i < n && uint8_t(b[i]) != 0xFF) ++i;
            if (i + 1 >= n) return false;
            const uint8_t next = uint8_t(b[i + 1]);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                i += next == 0xFF ? 1 : 2;
                continue;
            }
            break;
        }
    }
    return false;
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

PictureLoadResult DecodePicture(const QByteArray& bytes, QImage& picture) {
    const PictureFileType type = PictureTypeOfBytes(bytes);
    if (type == PictureFileType::Unknown) return PictureLoadResult::NotAPicture;
    if (type == PictureFileType::Bmp ? !BmpIsComplete(bytes) : !JpegIsComplete(bytes))
        return PictureLoadResult::Damaged;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, type == PictureFileType::Bmp ? QByteArray("bmp") : QByteArray("jpeg"));
    reader.setDecideFormatFromContent(false);
    QImage img = reader.read();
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

}  // namespace orv::platform
