#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "foundation/work_picture.h"

namespace orv {

// The 1-based (channel, x, y) view of a picture: channel 1 blue, 2 green, 3 red, 4 reserved; x 1..W, y 1..H with
// row 1 on top. A copy, loaded from and stored into a work picture in one call. Every access is range-checked; a
// miss throws StepFailure.
class PixelBuffer {
public:
    // Replaces the content with the drawing surface of `picture` (everything drawn on it included).
    void load(const WorkPicture& picture);
    void load(const QImage& image);
    // Copies the bytes into the picture's surface and folds it. The picture must have the loaded size.
    void store(WorkPicture& picture) const;

    bool loaded() const { return width_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }

    uint8_t get(int channel, int x, int y) const { return bytes_[index(channel, x, y)]; }
    void set(int channel, int x, int y, int value);

    // Red, green and blue at (x, y) and the packed colour (red in the low byte).
    int red(int x, int y) const { return get(3, x, y); }
    int green(int x, int y) const { return get(2, x, y); }
    int blue(int x, int y) const { return get(1, x, y); }
    PackedColour colour(int x, int y) const;
    void setColour(int x, int y, PackedColour colour);

    bool contains(int x, int y) const { return x >= 1 && y >= 1 && x <= width_ && y <= height_; }
    // Row y (1-based) as 4*W bytes B,G,R,X; for tight inner loops after a range check of the row.
    const uint8_t* row(int y) const;

    // The BITMAPINFOHEADER size field the original derives (biSizeImage = H * 4W).
    int64_t sizeImage() const { return static_cast<int64_t>(height_) * 4 * width_; }

private:
    size_t index(int channel, int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> bytes_;
};

}  // namespace orv
