#include "foundation/pixel_buffer.h"

#include <cstring>
#include <string>

#include "foundation/run_status.h"

namespace orv {

void PixelBuffer::load(const WorkPicture& picture) { load(picture.surface()); }

void PixelBuffer::load(const QImage& image) {
    bytes_.clear();
    bytes_.shrink_to_fit();
    width_ = height_ = 0;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) Fail("picture has no pixels");
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const size_t rowBytes = static_cast<size_t>(rgb.width()) * 4;
    bytes_.resize(rowBytes * static_cast<size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) std::memcpy(&bytes_[rowBytes * y], rgb.constScanLine(y), rowBytes);
    width_ = rgb.width();
    height_ = rgb.height();
}

void PixelBuffer::store(WorkPicture& picture) const {
    if (!loaded()) Fail("pixel buffer was never loaded");
    if (picture.width() != width_ || picture.height() != height_) Fail("picture size differs from the pixel buffer");
    QImage& surface = picture.surfaceForDrawing();
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        auto* to = reinterpret_cast<QRgb*>(surface.scanLine(y));
        std::memcpy(to, &bytes_[rowBytes * y], rowBytes);
        for (int x = 0; x < width_; ++x) to[x] |= 0xFF000000u;  // RGB32 keeps its fourth byte at 0xFF
    }
    picture.fold();
}

size_t PixelBuffer::index(int channel, int x, int y) const {
    if (channel < 1 || channel > 4 || x < 1 || y < 1 || x > width_ || y > height_)
        Fail("pixel buffer index out of range (" + std::to_string(channel) + ", " + std::to_string(x) + ", " +
             std::to_string(y) + ")");
    return (static_cast<size_t>(y - 1) * static_cast<size_t>(width_) + static_cast<size_t>(x - 1)) * 4 +
           static_cast<size_t>(channel - 1);
}

void PixelBuffer::set(int channel, int x, int y, int value) {
    bytes_[index(channel, x, y)] = static_cast<uint8_t>(value & 0xFF);
}

PackedColour PixelBuffer::colour(int x, int y) const {
    const size_t i = index(1, x, y);
    return PackColour(bytes_[i + 2], bytes_[i + 1], bytes_[i]);
}

void PixelBuffer::setColour(int x, int y, PackedColour c) {
    const size_t i = index(1, x, y);
    bytes_[i] = static_cast<uint8_t>(BlueOf(c));
    bytes_[i + 1] = static_cast<uint8_t>(GreenOf(c));
    bytes_[i + 2] = static_cast<uint8_t>(RedOf(c));
}

const uint8_t* PixelBuffer::row(int y) const {
    if (y < 1 || y > height_) Fail("pixel buffer row out of range");
    return &bytes_[static_cast<size_t>(y - 1) * static_cast<size_t>(width_) * 4];
}

}  // namespace orv
