/*
 * Implements PixelBuffer's loading, writing back and per-pixel access over a private RGB32 copy of
 * a picture. Each load resets the buffer through clear(), then sets origin_, xStep_ and yStep_, so
 * indexing walks the picture directly or, after a quarter-turn load, as if it were turned. Writes
 * go through writable(), and store hands the whole image back to a picture of the same upright
 * size.
 */
#include "foundation/pixel_buffer.h"

#include <string>
#include <utility>

#include "foundation/run_status.h"

namespace orv {

void PixelBuffer::load(const WorkPicture& picture) {
    load(picture.surface());
}

void PixelBuffer::load(const QImage& image) {
    clear();
    // clear() runs first, so a failed load leaves an empty buffer.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) Fail("picture has no pixels");
    // Other formats are converted; a null result means the copy could not be made.
    QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) Fail("out of picture memory");
    image_ = std::move(rgb);
    bits_ = image_.constBits();
    stride_ = static_cast<size_t>(image_.bytesPerLine());
    width_ = image_.width();
    height_ = image_.height();
    origin_ = 0;
    xStep_ = 4;
    yStep_ = static_cast<ptrdiff_t>(stride_);
}

void PixelBuffer::load(const WorkPicture& picture, int quarterTurns) {
    load(picture);
    const int turns = quarterTurns & 3;
    // Turns count modulo four, so -1 and 3 both give three quarter turns.
    if (turns == 0) return;
    // The turned picture's pixel (x, y) lies at an upright place that moves by a fixed step per column and per row:
    // the offsets of its pixels (0, 0), (1, 0) and (0, 1) give them.
    const ptrdiff_t S = yStep_;
    const auto offset = [&](int x, int y) {
        int ux = 0, uy = 0;
        UprightOfTurned(width_, height_, turns, x, y, ux, uy);
        return uy * S + ux * ptrdiff_t(4);
    };
    turned_ = true;
    origin_ = offset(0, 0);
    xStep_ = offset(1, 0) - origin_;
    yStep_ = offset(0, 1) - origin_;
    // Odd turns swap the reported size, while image_ keeps its upright size.
    if (turns % 2 == 1) std::swap(width_, height_);
}

void PixelBuffer::clear() {
    image_ = QImage();
    bits_ = nullptr;
    stride_ = 0;
    width_ = height_ = 0;
    origin_ = 0, xStep_ = 4, yStep_ = 0;
    turned_ = false;
    reserved_ = {};
}

void PixelBuffer::store(WorkPicture& picture) const {
    if (!loaded()) Fail("pixel buffer was never loaded");
    // The check is against the upright image, not against the turned size.
    if (picture.width() != image_.width() || picture.height() != image_.height())
        Fail("picture size differs from the pixel buffer");
    picture.setPicture(image_);
}

void PixelBuffer::Miss(int channel, int x, int y) {
    Fail("pixel buffer index out of range (" + std::to_string(channel) + ", " + std::to_string(x) + ", " +
         std::to_string(y) + ")");
}

uint8_t* PixelBuffer::writable() {
    // Qt's non-const bits() detaches a shared image, so the new pointer is stored in bits_ for
    // later reads.
    uint8_t* bits = image_.bits();
    if (!bits) Fail("out of picture memory");
    bits_ = bits;
    return bits;
}

void PixelBuffer::set(int channel, int x, int y, int value) {
    const size_t i = index(channel, x, y);
    if (channel == 4) {
        // Kept beside the picture: RGB32 must keep its own fourth byte at 0xFF.
        if (reserved_.empty()) reserved_.assign(stride_ / 4 * static_cast<size_t>(image_.height()), 0);
        reserved_[i / 4] = static_cast<uint8_t>(value & 0xFF);
        return;
    }
    writable()[i] = static_cast<uint8_t>(value & 0xFF);
}

PackedColour PixelBuffer::colour(int x, int y) const {
    const size_t i = index(1, x, y);
    // The bytes from channel 1's index upward are read as blue, green and red, then packed with
    // red in the low byte.
    return PackColour(bits_[i + 2], bits_[i + 1], bits_[i]);
}

void PixelBuffer::setColour(int x, int y, PackedColour c) {
    const size_t i = index(1, x, y);
    uint8_t* bits = writable();
    bits[i] = static_cast<uint8_t>(BlueOf(c));
    bits[i + 1] = static_cast<uint8_t>(GreenOf(c));
    bits[i + 2] = static_cast<uint8_t>(RedOf(c));
}

const uint8_t* PixelBuffer::row(int y) const {
    // Rows exist only for upright buffers and count from 1, so row 1 starts at the first byte.
    if (turned_) Fail("a turned pixel buffer has no rows");
    if (y < 1 || y > height_) Fail("pixel buffer row out of range");
    return bits_ + static_cast<size_t>(y - 1) * stride_;
}

}  // namespace orv
