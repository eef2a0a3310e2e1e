#include "platform/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <optional>

#include "platform/little_endian.h"
#include "platform/picture_memory.h"
#include "platform/safe_file.h"

namespace orv::platform {

namespace {

struct BmpHeader {
    uint32_t offset = 0;      // of the pixel data
    uint32_t headerSize = 0;  // of the information header
    int64_t width = 0;
    int64_t height = 0;  // negative for a top-down picture
    int bits = 0;
    uint32_t compression = 0;
};

// The fields of a BMP's file and information headers; nothing when the bytes are too few, the information header
// is of no known size, or its height is -2^31: a top-down picture of 2^31 rows, which no height of a bottom-up one
// can say and no file of the size allowed can hold.
std::optional<BmpHeader> ReadBmpHeader(const QByteArray& b) {
    if (b.size() < 26) return std::nullopt;
    BmpHeader h;
    h.offset = ReadLe32(b, 10);
    h.headerSize = ReadLe32(b, 14);
    if (h.headerSize == 12) {  // BITMAPCOREHEADER: 16-bit sizes
        h.width = ReadLe16(b, 18);
        h.height = ReadLe16(b, 20);
        h.bits = ReadLe16(b, 24);
    } else if (h.headerSize >= 40 && h.headerSize <= 124) {
        if (b.size() < 14 + 40) return std::nullopt;
        h.width = int32_t(ReadLe32(b, 18));
        h.height = int32_t(ReadLe32(b, 22));
        h.bits = ReadLe16(b, 28);
        h.compression = ReadLe32(b, 30);
        if (h.height == INT32_MIN) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return h;
}

// The size a BMP's header promises; empty when the header does not say or says nonsense (no pixels). Sizes beyond
// what a QSize holds are held at its largest, which is refused as too large all the same.
QSize BmpHeaderSize(const QByteArray& b) {
    const std::optional<BmpHeader> h = ReadBmpHeader(b);
    if (!h || h->width <= 0 || h->height == 0) return {};
    const int64_t height = h->height < 0 ? -h->height : h->height;
    return {int(std::min<int64_t>(h->width, INT32_MAX)), int(std::min<int64_t>(height, INT32_MAX))};
}

// The header of a BMP holds all it promises: a known header size, sane dimensions and, for uncompressed pixels,
// enough bytes after the pixel offset for every row.
bool BmpIsComplete(const QByteArray& b) {
    const std::optional<BmpHeader> header = ReadBmpHeader(b);
    if (!header) return false;
    const auto [offset, headerSize, width, signedHeight, bits, compression] = *header;
    if (width <= 0 || signedHeight == 0) return false;
    const int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (offset < 14 + headerSize || offset > uint64_t(b.size())) return false;
    if (compression == 0 || compression == 3 || compression == 6) {  // uncompressed and bit-field layouts
        const int64_t stride = (width * bits + 31) / 32 * 4;
        // Compared by division: the product of a huge width and height would not fit in 64 bits.
        if (height > (b.size() - int64_t(offset)) / stride) return false;
    }
    return true;
}

// Whether a run-length coded BMP (RLE8, RLE4) has bytes enough for the rows it claims: every run covers at most 255
// pixels and takes two bytes, so a row of w pixels takes at least two bytes per 255 of them. A header of a few bytes
// could otherwise make the decoder fill a picture of 100 megapixels out of nothing.
bool RleBmpCanHoldItsRows(const QByteArray& b) {
    const std::optional<BmpHeader> header = ReadBmpHeader(b);
    if (!header || (header->compression != 1 && header->compression != 2)) return true;
    if (header->width <= 0 || header->height == 0 || header->offset > uint64_t(b.size())) return true;
    const int64_t height = header->height < 0 ? -header->height : header->height;
    const int64_t bytesPerRow = 2 * ((header->width + 254) / 255);
    // Compared by division: the product of a huge width and height would not fit in 64 bits.
    return height <= (b.size() - int64_t(header->offset)) / bytesPerRow;
}

// Where a JPEG's frame header lies: its marker, and the offset and length of its segment (the length as stored, the
// two length bytes included). Found by walking the segments from the start; nothing when the bytes end, or a scan
// begins, before a frame header.
struct JpegFrameSegment {
    uint8_t marker = 0;
    qsizetype at = 0;
    qsizetype length = 0;
};

std::optional<JpegFrameSegment> FindJpegFrameHeader(const QByteArray& b) {
    const qsizetype n = b.size();
    qsizetype i = 2;  // after SOI
    while (i + 3 < n) {
        if (uint8_t(b[i]) != 0xFF) return std::nullopt;
        const uint8_t marker = uint8_t(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;
        const qsizetype length = (qsizetype(uint8_t(b[i + 2])) << 8) | uint8_t(b[i + 3]);
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) return JpegFrameSegment{marker, i, length};
        if (length < 2) return std::nullopt;
        i += 2 + length;
    }
    return std::nullopt;
}

// Whether a JPEG has bytes enough for the blocks its frame header claims. Every 8 x 8 block of every component is
// coded in some scan that carries its DC value, and a Huffman-coded block takes at least one bit there; so a file
// of n bytes holds at most 8n blocks. (Arithmetic coding has no such floor; lossless frames count one bit a sample.)
bool JpegCanHoldItsBlocks(const QByteArray& b) {
    const std::optional<JpegFrameSegment> frame = FindJpegFrameHeader(b);
    if (!frame || frame->marker > 0xC3 || frame->length < 8 || frame->at + 2 + frame->length > b.size()) return true;
    const bool lossless = frame->marker == 0xC3;
    const qsizetype f = frame->at + 4;  // the frame header's fields
    const int64_t height = (uint8_t(b[f + 1]) << 8) | uint8_t(b[f + 2]);
    const int64_t width = (uint8_t(b[f + 3]) << 8) | uint8_t(b[f + 4]);
    const int count = uint8_t(b[f + 5]);
    if (height == 0 || width == 0 || count == 0 || 6 + 3 * count > frame->length - 2) return true;
    int hMax = 1;
    int vMax = 1;
    for (int c = 0; c < count; ++c) {
        const int sampling = uint8_t(b[f + 7 + 3 * c]);
        hMax = std::max(hMax, sampling >> 4);
        vMax = std::max(vMax, sampling & 0x0F);
    }
    int64_t units = 0;  // blocks, or samples of a lossless frame
    for (int c = 0; c < count; ++c) {
        const int sampling = uint8_t(b[f + 7 + 3 * c]);
        const int h = std::max(1, sampling >> 4);
        const int v = std::max(1, sampling & 0x0F);
        const int64_t w = (width * h + hMax - 1) / hMax;
        const int64_t r = (height * v + vMax - 1) / vMax;
        units += lossless ? w * r : ((w + 7) / 8) * ((r + 7) / 8);
    }
    return units <= int64_t(b.size()) * 8;
}

// A BMP of one bit per pixel holds two colours, black and white for a scan: its tones, which every measuring step
// reads, are gone, and what the steps find in it is noise.
bool IsTwoColourBmp(const QByteArray& bytes, PictureFileType type) {
    if (type != PictureFileType::Bmp) return false;
    const std::optional<BmpHeader> header = ReadBmpHeader(bytes);
    return header && header->bits == 1;
}

// A BMP of bit fields (16 or 32 bits a pixel) whose masks of red, green and blue are all 0 takes no bit of any pixel
// for a colour: whatever its pixels hold, every one reads as black. The masks lie right after the 40-byte part of the
// information header, inside the longer headers or after that one.
bool IsColourlessBmp(const QByteArray& bytes, PictureFileType type) {
    if (type != PictureFileType::Bmp) return false;
    const std::optional<BmpHeader> header = ReadBmpHeader(bytes);
    if (!header || header->headerSize < 40 || (header->compression != 3 && header->compression != 6)) return false;
    if ((header->bits != 16 && header->bits != 32) || bytes.size() < 14 + 40 + 12) return false;
    return ReadLe32(bytes, 54) == 0 && ReadLe32(bytes, 58) == 0 && ReadLe32(bytes, 62) == 0;
}

// Qt's BMP reader knows the information headers of 12, 40, 64, 108 and 124 bytes; it takes any other for the
// 12-byte one and reads nonsense. The headers of 52 and 56 bytes are the 40-byte one with the bit masks of red,
// green and blue (and, in 56, alpha) inside it instead of after it: the first fields of the 108-byte header, which
// adds the colour space. Such a header is made the 108-byte one in place, by putting in the colour space (sRGB, as
// a picture without one is taken to be) and moving the palette and pixels on by the bytes put in. `bytes` should
// have room for 56 more bytes, so that nothing is copied.
void WidenBmpHeaderWithMasksInside(QByteArray& bytes) {
    const std::optional<BmpHeader> header = ReadBmpHeader(bytes);
    if (!header || (header->headerSize != 52 && header->headerSize != 56)) return;
    constexpr uint32_t kV4HeaderSize = 108;
    constexpr uint32_t kSrgb = 0x73524742;  // 'sRGB', LCS_sRGB
    const qsizetype end = 14 + qsizetype(header->headerSize);
    if (bytes.size() < end) return;
    const uint32_t added = kV4HeaderSize - header->headerSize;
    QByteArray fields(qsizetype(added), '\0');
    const qsizetype colourSpace = header->headerSize == 52 ? 4 : 0;  // after the alpha mask (none in 52: zero)
    PutLe32(fields, colourSpace, kSrgb);
    bytes.insert(end, fields);
    PutLe32(bytes, 14, kV4HeaderSize);
    PutLe32(bytes, 10, header->offset + added);
    if (const uint32_t fileSize = ReadLe32(bytes, 2); fileSize != 0) PutLe32(bytes, 2, fileSize + added);
}

// A picture file that cannot hold the data its header claims is refused before anything is decoded, so that the
// file's size bounds what reading it costs.
bool PictureCanHoldWhatItClaims(const QByteArray& bytes, PictureFileType type) {
    return type == PictureFileType::Bmp ? RleBmpCanHoldItsRows(bytes) : JpegCanHoldItsBlocks(bytes);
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

QByteArray QtFormatOf(PictureFileType type) {
    return type == PictureFileType::Bmp ? QByteArray("bmp") : QByteArray("jpeg");
}

// Qt's reader refuses, by default, any picture whose decoded pixels would take more than 256 MiB, which a scan of
// about 33 megapixels already does. Every picture reaches the decoder only after its header has been held against
// kMaxPicturePixels, so the reader may take what that allows: 8 bytes a pixel, the widest format a BMP or JPEG is
// decoded into, and as much again for the Exif turn's copy.
void AllowLargePictures() {
    static std::once_flag raised;
    std::call_once(raised, [] {
        const long long megabytes = kMaxPicturePixels * 8 * 2 / (1024 * 1024) + 1;
        if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < megabytes)
            QImageReader::setAllocationLimit(int(megabytes));
    });
}

// The size a JPEG's frame header promises, found by walking its segments from the start; empty when the bytes end,
// or a scan begins, before a frame header, or the frame's height is left to a later marker (0).
QSize JpegFrameSize(const QByteArray& b) {
    const std::optional<JpegFrameSegment> frame = FindJpegFrameHeader(b);
    const qsizetype i = frame ? frame->at : 0;
    if (!frame || frame->length < 7 || i + 8 >= b.size()) return {};
    const int height = (uint8_t(b[i + 5]) << 8) | uint8_t(b[i + 6]);
    const int width = (uint8_t(b[i + 7]) << 8) | uint8_t(b[i + 8]);
    if (width == 0 || height == 0) return {};
    return {width, height};
}

// The size the header promises, read without decoding the pixels; empty when it does not say. A JPEG's frame header
// lies behind its other segments (an Exif block with its thumbnail, colour profiles), so up to a megabyte is looked
// through; beyond that Qt's reader, which reads no further than the frame header, finds it.
QSize HeaderSizeOf(QIODevice* device, PictureFileType type) {
    if (type == PictureFileType::Bmp) return BmpHeaderSize(device->peek(14 + 40));
    if (const QSize size = JpegFrameSize(device->peek(1 << 20)); size.isValid()) return size;
    QImageReader reader(device, QtFormatOf(type));
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    return size.isValid() ? size : QSize();
}

QSize HeaderSizeOf(const QByteArray& bytes, PictureFileType type) {
    if (type == PictureFileType::Jpeg) {
        if (const QSize size = JpegFrameSize(bytes); size.isValid()) return size;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return HeaderSizeOf(&buffer, type);
}

// The format Qt's decoder makes of a picture file, from its header: 8 bits a pixel for a BMP of up to 8 bits (a
// palette) and a JPEG of one component (grey), 32 for any other.
QImage::Format DecodedFormatOf(const QByteArray& bytes, PictureFileType type) {
    if (type == PictureFileType::Bmp) {
        const std::optional<BmpHeader> header = ReadBmpHeader(bytes);
        return header && header->bits <= 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32;
    }
    const std::optional<JpegFrameSegment> frame = FindJpegFrameHeader(bytes);
    const bool grey = frame && frame->length >= 8 && frame->at + 9 < bytes.size() && uint8_t(bytes[frame->at + 9]) == 1;
    return grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
}

// Whether a picture of the size the header promised, in the format Qt's decoder makes of these bytes, can be had
// now: within the allocation limit of Qt's reader and from the heap. Asked after a decode failed, to tell a picture
// that found no memory from damaged data. The probe is let go at once; its pages were never touched.
bool RoomForPicture(const QByteArray& bytes, PictureFileType type, QSize promised) {
    const QSize size = promised.isValid() ? promised : HeaderSizeOf(bytes, type);
    if (!size.isValid() || size.isEmpty()) return true;  // nothing known to have been wanted
    QImage probe;
    return QImageIOHandler::allocateImage(size, DecodedFormatOf(bytes, type), &probe);
}

// Qt's decoder; a JPEG comes upright as its Exif orientation says (a camera held sideways). Given the size the
// header promised, the pixels are decoded into scan memory: Qt's decoders write into the picture they are handed
// when it has the size and format they decode into (RGB32 for a colour JPEG and most BMPs), and make their own
// otherwise, within the allocation limit of Qt's reader. A null picture when the decode failed; `noMemory` (when
// given) then says whether memory was what it lacked.
QImage ReadWithQt(const QByteArray& bytes, PictureFileType type, QSize promised = {}, bool* noMemory = nullptr) {
    AllowLargePictures();
    if (noMemory) *noMemory = false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QtFormatOf(type));
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(type == PictureFileType::Jpeg);
    QImage picture;
    if (promised.width() > 0 && promised.height() > 0 && PictureSizeAllowed(promised)) {
        try {
            picture = NewPicture(promised.width(), promised.height());
        } catch (const std::exception&) {
            // No scan memory: the decoder tries the heap, and a failure there is told below.
        }
    }
    if (!reader.read(&picture)) {
        if (noMemory) *noMemory = !RoomForPicture(bytes, type, promised);
        return {};
    }
    return picture;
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
// a complete scan but decodes it as picture where data was missing. A null picture when cut short, or when there
// was no memory to decode it (`noMemory` then says so).
QImage ReadJpegWithoutEndMarker(const QByteArray& bytes, bool* noMemory) {
    static std::once_flag installed;
    std::call_once(installed, [] { handlerBeforeOurs = qInstallMessageHandler(CountJpegWarnings); });
    int warnings = 0;
    jpegWarningsOfThisThread = &warnings;
    const QImage asRead = ReadWithQt(bytes, PictureFileType::Jpeg, {}, noMemory);
    jpegWarningsOfThisThread = nullptr;
    if (asRead.isNull() || warnings > 0) return {};
    QByteArray extended = bytes;
    for (int k = 0; k < 64; ++k) extended.append("\xFF\x00", 2);  // stuffed bytes of all-one bits
    extended.append("\xFF\xD9", 2);
    jpegWarningsOfThisThread = &warnings;  // the skipped bytes are warned about: expected, not shown
    const bool same = ReadWithQt(extended, PictureFileType::Jpeg, {}, noMemory) == asRead;
    jpegWarningsOfThisThread = nullptr;
    return same ? asRead : QImage();
}

}  // namespace

bool PictureSizeAllowed(QSize size) {
    return size.isValid() && qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

bool PictureFileSizeAllowed(qint64 bytes) {
    return bytes >= 0 && bytes <= kMaxPictureFileBytes;
}

namespace {

// Decodes the bytes of a picture file; they are the decoder's own, so that a BMP header can be widened in place.
PictureLoadResult DecodeOwnBytes(QByteArray bytes, QImage& picture, QSize* headerSize) {
    const PictureFileType type = PictureTypeOfBytes(bytes);
    if (type == PictureFileType::Unknown) return PictureLoadResult::NotAPicture;
    // The header is believed about the size before anything is decoded: a few bytes can promise gigapixels.
    const QSize promised = HeaderSizeOf(bytes, type);
    if (headerSize) *headerSize = promised;
    if (promised.isValid() && !PictureSizeAllowed(promised)) return PictureLoadResult::TooLarge;
    const JpegEnd end = type == PictureFileType::Jpeg ? JpegEndOf(bytes) : JpegEnd::Complete;
    if (type == PictureFileType::Bmp ? !BmpIsComplete(bytes) : end == JpegEnd::Damaged)
        return PictureLoadResult::Damaged;
    if (!PictureCanHoldWhatItClaims(bytes, type)) return PictureLoadResult::Damaged;
    if (IsTwoColourBmp(bytes, type)) return PictureLoadResult::TwoColours;
    if (IsColourlessBmp(bytes, type)) return PictureLoadResult::NoColours;
    if (type == PictureFileType::Bmp) WidenBmpHeaderWithMasksInside(bytes);
    bool noMemory = false;
    QImage img = end == JpegEnd::EndsInScan ? ReadJpegWithoutEndMarker(bytes, &noMemory)
                                            : ReadWithQt(bytes, type, promised, &noMemory);
    if (img.isNull() || img.width() <= 0 || img.height() <= 0)
        return noMemory ? PictureLoadResult::NoMemory : PictureLoadResult::Damaged;
    bytes = QByteArray();  // the file's bytes are not needed beside the picture's copy in its final format
    // A conversion makes a new picture (a grey or palette picture, one with alpha): null when there is no memory.
    img = img.convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) return PictureLoadResult::NoMemory;
    picture = img;
    return PictureLoadResult::Ok;
}

// Why a path that names nothing could not be followed: a link whose target is missing, or nothing at all.
FileProblem MissingOne(const QByteArray& name) {
    struct stat link {};
    return ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode) ? FileProblem::DanglingLink
                                                                          : FileProblem::NoSuchFile;
}

FileProblem ProblemOf(int error, const QByteArray& name) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return MissingOne(name);
        case ENAMETOOLONG:
            return FileProblem::NameTooLong;
        case ELOOP:
            return FileProblem::LinkLoop;
        default:
            return FileProblem::ReadFailed;
    }
}

// What a name that is no regular file names, by its status.
FileProblem NotAFileProblem(mode_t mode) {
    if (S_ISDIR(mode)) return FileProblem::Folder;
    if (S_ISFIFO(mode)) return FileProblem::Pipe;
    if (S_ISSOCK(mode)) return FileProblem::Socket;
    return FileProblem::Device;  // character or block: what else stat can find besides a regular file
}

// Opens a regular file for reading into `descriptor` (closed on exec), or says why it cannot be. Its status is
// looked at first, so that a pipe, which would block until something writes to it, is never opened; the status of
// what was opened is looked at again, should the name have changed hands in between.
FileProblem OpenForReading(const QString& path, int& descriptor) {
    descriptor = -1;
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) return FileProblem::NoSuchFile;
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        // Looking a file up needs permission to search every folder on its path; reading it, to read the file.
        return errno == EACCES ? FileProblem::FolderNoPermission : ProblemOf(errno, name);
    }
    if (!S_ISREG(status.st_mode)) return NotAFileProblem(status.st_mode);
    const int opened = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0) return errno == EACCES || errno == EPERM ? FileProblem::NoPermission : ProblemOf(errno, name);
    if (::fstat(opened, &status) != 0) {
        ::close(opened);
        return FileProblem::ReadFailed;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(opened);
        return NotAFileProblem(status.st_mode);
    }
    descriptor = opened;
    return FileProblem::None;
}

enum class FileRead { Whole, Failed, BeyondLimit };

// Reads a regular file whole, but never more than one byte beyond `limit` (a file that grew since its size was
// taken is not followed). The bytes it had when its size was taken go into one block with room for a widened BMP
// header at its end, so that neither reading nor widening copies them.
FileRead ReadAtMost(QFile& file, qint64 limit, QByteArray& bytes) {
    constexpr qint64 kSpare = 64;
    const qint64 expected = std::min(file.size(), limit);
    bytes.reserve(expected + kSpare);
    bytes.resize(expected);
    qint64 have = 0;
    while (have < expected) {
        const qint64 got = file.read(bytes.data() + have, expected - have);
        if (got < 0) return FileRead::Failed;
        if (got == 0) break;  // shorter than it was: what it holds now
        have += got;
    }
    bytes.resize(have);
    char more[4096];
    while (true) {
        const qint64 got = file.read(more, std::min<qint64>(sizeof more, limit + 1 - have));
        if (got < 0) return FileRead::Failed;
        if (got == 0) return FileRead::Whole;
        bytes.append(more, got);
        have += got;
        if (have > limit) return FileRead::BeyondLimit;
    }
}

}  // namespace

PictureLoadResult DecodePicture(const QByteArray& bytes, QImage& picture, QSize* headerSize) {
    try {
        return DecodeOwnBytes(bytes, picture, headerSize);
    } catch (const std::bad_alloc&) {
        return PictureLoadResult::NoMemory;
    }
}

PictureLoadResult LoadPictureFile(const QString& path, QImage& picture, QSize* headerSize, qint64* fileSize,
                                  FileProblem* problem) {
    const auto missing = [problem](FileProblem why) {
        if (problem) *problem = why;
        return PictureLoadResult::Missing;
    };
    if (problem) *problem = FileProblem::None;
    int descriptor = -1;
    if (const FileProblem why = OpenForReading(path, descriptor); why != FileProblem::None) return missing(why);
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return missing(FileProblem::ReadFailed);
    }
    // The file's size is the first thing looked at: a file no picture of the size allowed can fill is not read.
    const qint64 size = file.size();
    if (fileSize) *fileSize = size;
    if (!PictureFileSizeAllowed(size)) return PictureLoadResult::FileTooLarge;
    try {
        // Then its first bytes: a file that is no BMP or JPEG is not read on (a disk image of 400 MB under a picture's
        // name is refused from three bytes).
        const QByteArray head = file.peek(3);
        if (file.error() != QFileDevice::NoError) return missing(FileProblem::ReadFailed);
        const PictureFileType type = PictureTypeOfBytes(head);
        if (type == PictureFileType::Unknown) return PictureLoadResult::NotAPicture;
        // A picture too large to take is refused from its header, before the file (hundreds of megabytes) is read.
        const QSize promised = HeaderSizeOf(&file, type);
        if (headerSize) *headerSize = promised;
        if (promised.isValid() && !PictureSizeAllowed(promised)) return PictureLoadResult::TooLarge;
        if (!file.seek(0)) return missing(FileProblem::ReadFailed);
        QByteArray bytes;
        switch (ReadAtMost(file, kMaxPictureFileBytes, bytes)) {
            case FileRead::Whole:
                break;
            case FileRead::Failed:
                return missing(FileProblem::ReadFailed);
            case FileRead::BeyondLimit:
                if (fileSize) *fileSize = std::max(size, qint64(bytes.size()));
                return PictureLoadResult::FileTooLarge;
        }
        file.close();
        return DecodeOwnBytes(std::move(bytes), picture, headerSize);
    } catch (const std::bad_alloc&) {
        return PictureLoadResult::NoMemory;
    }
}

std::optional<FileStamp> StampOfFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    struct stat status {};
    if (::stat(QFile::encodeName(absolute).constData(), &status) != 0) return std::nullopt;
    return FileStamp{absolute,
                     qint64(status.st_dev),
                     qint64(status.st_ino),
                     qint64(status.st_size),
                     qint64(status.st_mtim.tv_sec),
                     qint64(status.st_mtim.tv_nsec),
                     qint64(status.st_ctim.tv_sec),
                     qint64(status.st_ctim.tv_nsec)};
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
