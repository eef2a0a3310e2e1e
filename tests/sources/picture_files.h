#pragma once

// Picture files made in the tests: BMP files with chosen header fields and JPEG files with a hand-built JFIF
// segment in front of Qt's encoded picture data.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "platform/bmp_file.h"

namespace orv::testing {

inline QImage SmallPicture(int w = 6, int h = 4) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(40 * x % 256, 60 * y % 256, 90));
    return img;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray BmpBytes(int32_t ppmX, int32_t ppmY, const QImage& img = SmallPicture()) {
    return platform::EncodeBmp24(img, ppmX, ppmY);
}

// A BMP with the 12-byte core header (2 x 1 pixels, 24 bits); its bytes 38..45 are pixel data, not resolution.
inline QByteArray CoreHeaderBmp() {
    QByteArray b(14 + 12 + 8, '\0');
    b[0] = 'B';
    b[1] = 'M';
    b[2] = char(b.size());
    b[10] = 26;
    b[14] = 12;
    b[18] = 2;  // width
    b[20] = 1;  // height
    b[22] = 1;  // planes
    b[24] = 24;
    for (int i = 26; i < b.size(); ++i) b[i] = char(0x7F);  // pixels that would read as a huge resolution
    return b;
}

// Qt's JPEG of the picture without its own leading APP0 segment: SOI is NOT included.
inline QByteArray JpegBody(const QImage& img = SmallPicture(16, 12)) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 90);
    qsizetype i = 2;
    if (bytes.size() > 4 && uchar(bytes[2]) == 0xFF && uchar(bytes[3]) == 0xE0) {
        const int len = (uchar(bytes[4]) << 8) | uchar(bytes[5]);
        i = 4 + len;
    }
    return bytes.mid(i);
}

inline QByteArray Segment(uchar marker, const QByteArray& data) {
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    const int len = int(data.size()) + 2;
    s.append(char(len >> 8)).append(char(len & 0xFF));
    return s + data;
}

inline QByteArray JfifSegment(int units, int xDensity, int yDensity) {
    QByteArray d("JFIF\0", 5);
    d.append(char(1)).append(char(2)).append(char(units));
    d.append(char(xDensity >> 8)).append(char(xDensity & 0xFF));
    d.append(char(yDensity >> 8)).append(char(yDensity & 0xFF));
    d.append(char(0)).append(char(0));
    return Segment(0xE0, d);
}

inline QByteArray Soi() {
    return QByteArray("\xFF\xD8", 2);
}

inline QByteArray JfifJpeg(int units, int xDensity, int yDensity) {
    return Soi() + JfifSegment(units, xDensity, yDensity) + JpegBody();
}

// A JPEG that starts with a long Exif segment and has no JFIF segment at all.
inline QByteArray ExifOnlyJpeg() {
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray(200, char(0x2C));  // bytes that read as densities 0x2C2C if taken blindly
    return Soi() + Segment(0xE1, exif) + JpegBody();
}

// An Exif segment that holds only the orientation tag (1 upright, 6 to be turned a quarter clockwise, 8 a quarter
// counter-clockwise, 3 a half turn), little-endian as cameras write it.
inline QByteArray ExifOrientationSegment(int orientation) {
    QByteArray d("Exif\0\0", 6);
    d += QByteArray("II*\0\x08\0\0\0", 8);     // TIFF header, first directory at 8
    d += QByteArray("\x01\0", 2);                  // one entry
    d += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);  // tag 0x0112 orientation, SHORT, count 1
    d.append(char(orientation)).append(char(0)).append(char(0)).append(char(0));
    d += QByteArray(4, '\0');  // no next directory
    return Segment(0xE1, d);
}

inline QByteArray OrientedJpeg(const QImage& img, int orientation) {
    return Soi() + ExifOrientationSegment(orientation) + JpegBody(img);
}

// The picture as a JPEG of the given quality, sequential or progressive.
inline QByteArray JpegOf(const QImage& img, bool progressive = false, int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(img) ? bytes : QByteArray();
}

// A JPEG whose frame header says `width` x `height`, whatever picture data follows.
inline QByteArray WithFrameSize(QByteArray jpeg, int width, int height) {
    for (qsizetype i = 2; i + 8 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) >= 0xC0 && uchar(jpeg[i + 1]) <= 0xC2) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

// A whole, tiny JPEG whose frame header promises `width` x `height` pixels: only a decoder that trusts it would
// build a picture that large (and fill it with grey).
inline QByteArray JpegPromising(int width, int height) {
    return WithFrameSize(JfifJpeg(1, 300, 300), width, height);
}

// A whole, tiny BMP of run-length coded 8-bit pixels (a few runs, then the end of the picture) whose header promises
// `width` x `height` pixels: the file size says nothing about a compressed picture's size.
inline QByteArray RleBmpPromising(int32_t width, int32_t height) {
    QByteArray b = platform::EncodeBmp24(SmallPicture(2, 2), 0, 0).left(54);
    const QByteArray palette(256 * 4, '\x40');
    const QByteArray runs("\xFF\x01\xFF\x02\x00\x01", 6);  // two runs of 255, end of picture
    auto put = [&b](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put(2, uint32_t(54 + palette.size() + runs.size()));
    put(10, uint32_t(54 + palette.size()));
    put(18, uint32_t(width));
    put(22, uint32_t(height));
    b[28] = 8;
    b[29] = 0;
    put(30, 1);  // BI_RLE8
    put(34, uint32_t(runs.size()));
    put(46, 256);
    return b + palette + runs;
}

// A 256-colour BMP of the picture with its pixels run-length coded (RLE8) as encoders write it: every row as runs of
// up to 255 equal pixels, then the end of the row; the end of the picture after the last row.
inline QByteArray Rle8Bmp(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_Indexed8);
    QByteArray palette;
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < img.colorCount() ? img.color(i) : 0;
        palette.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(0));
    }
    QByteArray runs;
    for (int y = img.height() - 1; y >= 0; --y) {
        const uchar* row = img.constScanLine(y);
        for (int x = 0; x < img.width();) {
            int n = 1;
            while (x + n < img.width() && n < 255 && row[x + n] == row[x]) ++n;
            runs.append(char(n)).append(char(row[x]));
            x += n;
        }
        runs.append(y == 0 ? QByteArray("\x00\x01", 2) : QByteArray("\x00\x00", 2));
    }
    QByteArray b = RleBmpPromising(img.width(), img.height()).left(54);
    auto put = [&b](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put(2, uint32_t(54 + palette.size() + runs.size()));
    put(34, uint32_t(runs.size()));
    put(38, 11811);
    put(42, 11811);
    return b + palette + runs;
}

// Bit masks of a BMP's pixels (bit fields).
struct BmpMasks {
    uint32_t red = 0x00FF0000, green = 0x0000FF00, blue = 0x000000FF, alpha = 0xFF000000;
};

// A BMP of the picture, bottom-up, whose information header is `headerSize` bytes long (40, 52, 56, 108 or 124):
// of 16 or 32 bits a pixel as bit fields (BI_BITFIELDS) with the given masks, or plain (BI_RGB: 5 bits each of
// red, green and blue, or a byte each) when the masks of the colours are all 0, or of 4 or 8 bits with a palette of
// the picture's colours (BI_RGB; at most 16 for 4 bits). After the 40-byte header come its three colour masks; the
// longer headers hold them, from 56 bytes on with the alpha mask (every pixel opaque), from 108 on with a colour space
// (sRGB).
inline QByteArray BmpWithHeader(const QImage& source, int headerSize, int bits, BmpMasks masks = {},
                                int32_t pixelsPerMetre = 11811) {
    const bool palette = bits <= 8;
    const QImage img =
        palette ? source.convertToFormat(QImage::Format_Indexed8) : source.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    const int stride = (w * bits + 31) / 32 * 4;
    const bool plain = !palette && masks.red == 0 && masks.green == 0 && masks.blue == 0;
    if (plain && bits == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (plain && bits == 32) masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    const int masksAfter = headerSize == 40 && !palette && !plain ? 12 : 0;
    const int colours = palette ? 1 << bits : 0;
    const int paletteBytes = 4 * colours;
    const int offset = 14 + headerSize + masksAfter + paletteBytes;
    QByteArray b(offset + stride * h, '\0');
    auto put = [&b](int at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(10, uint32_t(offset), 4);
    put(14, uint32_t(headerSize), 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, uint32_t(bits), 2);
    put(30, palette || plain ? 0 : 3, 4);  // BI_RGB, BI_BITFIELDS
    put(34, uint32_t(stride * h), 4);
    put(38, uint32_t(pixelsPerMetre), 4);
    put(42, uint32_t(pixelsPerMetre), 4);
    if (palette) put(46, uint32_t(colours), 4);
    if (!palette && !plain) {
        const int at = 14 + 40;  // inside the longer headers, after the 40-byte one
        put(at, masks.red, 4);
        put(at + 4, masks.green, 4);
        put(at + 8, masks.blue, 4);
        if (headerSize >= 56) put(at + 12, masks.alpha, 4);
    }
    if (headerSize >= 108) put(14 + 56, 0x73524742, 4);  // 'sRGB'
    if (palette) {
        for (int i = 0; i < std::min(img.colorCount(), colours); ++i) {
            const QRgb c = img.color(i);
            put(14 + headerSize + 4 * i, uint32_t(qBlue(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qRed(c)) << 16, 4);
        }
    }
    // A channel of 8 bits in a mask: its top bits, at the mask's place.
    auto field = [](int value, uint32_t mask) {
        if (mask == 0) return uint32_t(0);
        const int shift = __builtin_ctz(mask);
        const int width = __builtin_popcount(mask);
        return (uint32_t(value) >> (8 - std::min(width, 8))) << shift;
    };
    for (int y = 0; y < h; ++y) {
        const int row = offset + (h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const uchar index = palette ? img.constScanLine(y)[x] : 0;
            if (bits == 8) {
                b[row + x] = char(index);
                continue;
            }
            if (bits == 4) {
                b[row + x / 2] = char(uchar(b[row + x / 2]) | (x % 2 ? index : index << 4));
                continue;
            }
            const QRgb c = img.pixel(x, y);
            const uint32_t v = field(qRed(c), masks.red) | field(qGreen(c), masks.green) | field(qBlue(c), masks.blue) |
                               field(255, masks.alpha);
            put(row + x * bits / 8, v, bits / 8);
        }
    }
    return b;
}

}  // namespace orv::testing
