#include "shell/resolution.h"

#include <QByteArray>
#include <QFile>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/image_file.h"
#include "platform/little_endian.h"

namespace orv::shell {

namespace {

// Enough for the segments before the picture data of any ordinary JPEG (an Exif segment is at most 64 KiB).
constexpr qint64 kHeaderBytes = 256 * 1024;

// The picture is already in memory when its header is read; a file that cannot be read now (deleted or locked
// since) only means that no resolution is known, and the user can type one.
QByteArray ReadHead(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(bytes);
}

// A dots-per-inch value from a product, rounded halves to even; nothing outside 1..32767.
std::optional<int16_t> WholeDpi(double value) {
    const double r = std::nearbyint(value);  // the default rounding mode takes halves to even
    if (!(r >= 1.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<int16_t>(r);
}

}  // namespace

QString ImageTypeTextFor(const QString& path) {
    switch (platform::PictureTypeOfFile(path)) {
        case platform::PictureFileType::Bmp:
            return QStringLiteral("BMP");
        case platform::PictureFileType::Jpeg:
            return QStringLiteral("JPG");
        case platform::PictureFileType::Unknown:
            break;
    }
    return {};
}

ResolutionReading ReadBmpResolution(const QString& path) {
    return BmpResolutionOfHead(ReadHead(path, 54));
}

ResolutionReading BmpResolutionOfHead(const QByteArray& b) {
    ResolutionReading r;
    if (b.size() < 18 || b[0] != 'B' || b[1] != 'M') return r;
    const int32_t headerSize = int32_t(platform::ReadLe32(b, 14));
    // The core header (12 bytes) has no resolution fields; the 40-byte header and its longer successors keep them
    // at offsets 38 and 42.
    if (headerSize < 40 || headerSize > 124 || b.size() < 46) return r;
    const auto x = WholeDpi(int32_t(platform::ReadLe32(b, 38)) * 0.0254);
    const auto y = WholeDpi(int32_t(platform::ReadLe32(b, 42)) * 0.0254);
    if (!x) return r;
    r.dpi = {*x, y.value_or(0)};
    r.usable = true;
    return r;
}

ResolutionReading ReadJpegResolution(const QString& path) {
    return JpegResolutionOfHead(ReadHead(path, kHeaderBytes));
}

ResolutionReading JpegResolutionOfHead(const QByteArray& b) {
    ResolutionReading r;
    if (platform::PictureTypeOfBytes(b) != platform::PictureFileType::Jpeg) return r;
    const qsizetype n = b.size();
    qsizetype i = 2;
    while (i + 3 < n) {
        if (uint8_t(b[i]) != 0xFF) return r;
        const uint8_t marker = uint8_t(b[i + 1]);
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return r;  // picture data begins: no JFIF segment before it
        const qsizetype length = (qsizetype(uint8_t(b[i + 2])) << 8) | uint8_t(b[i + 3]);
        if (length < 2) return r;
        const qsizetype data = i + 4;
        if (marker == 0xE0 && length >= 16 && data + 12 <= n && b.mid(data, 5) == QByteArray("JFIF\0", 5)) {
            const int units = uint8_t(b[data + 7]);
            const int xDensity = (uint8_t(b[data + 8]) << 8) | uint8_t(b[data + 9]);
            const int yDensity = (uint8_t(b[data + 10]) << 8) | uint8_t(b[data + 11]);
            const double scale = units == 1 ? 1.0 : units == 2 ? 2.54 : 0.0;
            if (scale == 0.0) return r;
            const auto x = WholeDpi(xDensity * scale);
            const auto y = WholeDpi(yDensity * scale);
            if (!x || !y) return r;
            r.dpi = {*x, *y};
            r.usable = *x == *y;
            return r;
        }
        i += 2 + length;
    }
    return r;
}

ResolutionReading ReadImageResolution(ImageSourceState& state, const QString& path) {
    state.ImageTypeText = ImageTypeTextFor(path);
    ResolutionReading r;
    if (state.ImageTypeText == QLatin1String("BMP"))
        r = ReadBmpResolution(path);
    else if (state.ImageTypeText == QLatin1String("JPG"))
        r = ReadJpegResolution(path);
    state.ImageDpi = r.dpi;
    state.ImageDpiUsable = r.usable;
    return r;
}

QString ResolutionText(const ResolutionReading& reading) {
    return reading.usable ? QString::number(reading.dpi.X) : QString();
}

}  // namespace orv::shell
