/*
 * Encodes a picture as an uncompressed 24-bit BMP in memory and writes it to disk through
 * WriteFileSafely. The 54-byte header (a 14-byte file header plus a 40-byte info header) is filled
 * field by field at fixed offsets, and the pixel rows follow it.
 */
#include "platform/bmp_file.h"

#include <cmath>

#include "platform/little_endian.h"
#include "platform/safe_file.h"

namespace orv::platform {

QByteArray EncodeBmp24(const QImage& picture, int32_t pixelsPerMetreX, int32_t pixelsPerMetreY) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return {};
    const QImage img =
        picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int64_t w = img.width(), h = img.height();
    // Each row holds 3 bytes per pixel, rounded up to a multiple of 4: a width of 5 gives 15
    // bytes, padded to 16.
    const int64_t stride = (w * 3 + 3) / 4 * 4;
    const int64_t imageBytes = stride * h;
    const int64_t total = 54 + imageBytes;
    // The file-size field is 32 bits. A picture whose file would exceed 0x7FFFFFFF bytes gives
    // empty bytes, which WriteBmp24 reports as no picture to save.
    if (total > int64_t(0x7FFFFFFF)) return {};
    QByteArray out(static_cast<qsizetype>(total), '\0');
    out[0] = 'B';
    out[1] = 'M';
    PutLe32(out, 2, uint32_t(total));
    PutLe32(out, 10, 54);  // pixel data offset
    PutLe32(out, 14, 40);  // BITMAPINFOHEADER
    PutLe32(out, 18, uint32_t(w));
    PutLe32(out, 22, uint32_t(h));  // positive: rows bottom-up
    PutLe16(out, 26, 1);
    PutLe16(out, 28, 24);
    PutLe32(out, 30, 0);  // BI_RGB
    PutLe32(out, 34, uint32_t(imageBytes));
    PutLe32(out, 38, uint32_t(pixelsPerMetreX));
    PutLe32(out, 42, uint32_t(pixelsPerMetreY));
    char* data = out.data() + 54;
    for (int64_t y = 0; y < h; ++y) {
        // Row y of the file comes from the picture's row h-1-y, because a positive height marks
        // bottom-up storage. The padding bytes stay zero from the buffer's initialisation.
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(int(h - 1 - y)));
        char* to = data + y * stride;
        for (int64_t x = 0; x < w; ++x) {
            to[3 * x] = char(qBlue(row[x]));
            to[3 * x + 1] = char(qGreen(row[x]));
            to[3 * x + 2] = char(qRed(row[x]));
        }
    }
    return out;
}

bool WriteBmp24(const QImage& picture, const QString& path, int32_t pixelsPerMetreX, int32_t pixelsPerMetreY,
                QString* error) {
    const QByteArray bytes = EncodeBmp24(picture, pixelsPerMetreX, pixelsPerMetreY);
    if (bytes.isEmpty()) {
        if (error) *error = QStringLiteral("no picture to save");
        return false;
    }
    const FileWriteResult written = WriteFileSafely(path, bytes);
    if (!written && error) *error = written.reason;
    return written.ok;
}

int32_t PixelsPerMetre(int dotsPerInch) {
    return int32_t(std::lround(dotsPerInch / 0.0254));
}

}  // namespace orv::platform
