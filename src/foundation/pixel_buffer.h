#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/work_picture.h"

namespace orv {

// The 1-based (channel, x, y) view of a picture: channel 1 blue, 2 green, 3 red, 4 reserved; x 1..W, y 1..H with
// row 1 on top. The reserved byte belongs to no colour: it reads 0 after a load and keeps what is written to it, and
// a picture never sees it (storing leaves the picture's own fourth byte as it must be). Loaded from and stored into a
// work picture in one call. It behaves as a copy: a later change of the picture it was loaded from does not reach it,
// nor does a change of the buffer reach the picture before it is stored. It shares the picture's pixels until one of
// the two is written, so loading costs nothing. Every access is range-checked; a miss throws StepFailure.
class PixelBuffer {
public:
    // Replaces the content with the drawing surface of `picture` (everything drawn on it included).
    void load(const WorkPicture& picture);
    void load(const QImage& image);
    // The same, with the picture seen as it lies after `quarterTurns` clockwise quarter turns (the bottom row in
    // column 1 after one), without a turned picture being made: each (x, y) reads and writes the picture's own
    // pixel at its upright place. Width and height are the turned picture's; row() is not offered.
    void load(const WorkPicture& picture, int quarterTurns);
    // Puts the bytes into the picture (surface and stored picture). The picture must have the size the buffer was
    // loaded from (upright, for a buffer loaded turned: its bytes go back as they lie).
    void store(WorkPicture& picture) const;
    // Lets go of the pixels: the buffer is empty, as before its first load.
    void clear();

    bool loaded() const { return width_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }

    uint8_t get(int channel, int x, int y) const {
        const size_t i = index(channel, x, y);
        return channel == 4 ? reservedAt(i) : bits_[i];
    }
    void set(int channel, int x, int y, int value);

    // Red, green and blue at (x, y) and the packed colour (red in the low byte).
    int red(int x, int y) const { return get(3, x, y); }
    int green(int x, int y) const { return get(2, x, y); }
    int blue(int x, int y) const { return get(1, x, y); }
    PackedColour colour(int x, int y) const;
    void setColour(int x, int y, PackedColour colour);

    bool contains(int x, int y) const { return x >= 1 && y >= 1 && x <= width_ && y <= height_; }
    // Whether the buffer was loaded turned.
    bool turned() const { return turned_; }
    // The bytes B, G, R, X of pixel (x, y), range-checked, for reads by pointer that hold for a turned buffer too;
    // and where they lie in image()'s bytes.
    const uint8_t* pixel(int x, int y) const { return bits_ + index(1, x, y); }
    size_t offsetOf(int x, int y) const { return index(1, x, y); }
    // Row y (1-based) as 4*W bytes B,G,R,X (X is the picture's own fourth byte, not channel 4); for tight inner loops
    // after a range check of the row. A buffer loaded turned has no such rows: a StepFailure.
    const uint8_t* row(int y) const;
    // The picture the buffer holds (Format_RGB32, upright), for reads by whole rows.
    const QImage& image() const { return image_; }

    // The bitmap header's image size field as the buffer derives it (biSizeImage = H * 4W).
    int64_t sizeImage() const { return static_cast<int64_t>(height_) * 4 * width_; }

private:
    size_t index(int channel, int x, int y) const {
        if (channel < 1 || channel > 4 || x < 1 || y < 1 || x > width_ || y > height_) Miss(channel, x, y);
        return static_cast<size_t>(origin_ + (y - 1) * yStep_ + (x - 1) * xStep_) + static_cast<size_t>(channel - 1);
    }
    [[noreturn]] static void Miss(int channel, int x, int y);
    // Channel 4 at the byte index of a pixel's reserved byte.
    uint8_t reservedAt(size_t i) const { return reserved_.empty() ? 0 : reserved_[i / 4]; }
    // The bytes for writing; the first write after a load detaches the buffer from the picture.
    uint8_t* writable();

    int width_ = 0;
    int height_ = 0;
    size_t stride_ = 0;
    // The byte of pixel (1, 1) and the bytes from one pixel to the next along x and along y: 0, 4 and the stride
    // upright; for a turned view, the steps through the upright picture that the turn makes.
    ptrdiff_t origin_ = 0;
    ptrdiff_t xStep_ = 4;
    ptrdiff_t yStep_ = 0;
    bool turned_ = false;
    QImage image_;
    const uint8_t* bits_ = nullptr;
    // Channel 4: one byte per pixel, indexed as the picture's four-byte pixels are; made on its first write.
    std::vector<uint8_t> reserved_;
};

}  // namespace orv
