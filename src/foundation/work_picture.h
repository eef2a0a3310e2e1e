#pragma once

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "foundation/colour.h"

namespace orv {

// The background colour of a work picture's box, which a cleared box of a given size shows.
constexpr PackedColour kWorkPictureBackground = 0xF0F0F0;

// A hidden work picture: a stored picture and a drawing surface over it, both QImage::Format_RGB32.
// Drawing (points, lines) goes on the surface; point() reads the surface. "Set from" copies another picture's
// stored picture and drops this one's drawing; "fold" makes the drawing the stored picture.
class WorkPicture {
public:
    WorkPicture() = default;

    bool hasPicture() const { return !stored_.isNull(); }
    int width() const { return surface_.width(); }
    int height() const { return surface_.height(); }

    const QImage& picture() const { return stored_; }
    const QImage& surface() const { return surface_; }
    // Direct access for painting and for whole-picture operations; callers fold when done.
    QImage& surfaceForDrawing() { return surface_; }

    // Assign a picture (auto-size): stored picture and surface both become a copy in Format_RGB32.
    void setPicture(const QImage& image);
    // Set this picture from another's stored picture; this one's drawing is discarded.
    void setFrom(const WorkPicture& other) { setPicture(other.picture()); }
    // Make what is drawn on the surface part of the stored picture.
    void fold() { stored_ = surface_; }
    // Runs `draw` (drawing on this picture) and folds. Where the surface still shares its pixels with the stored
    // picture and nothing else holds them, they are drawn on in place rather than first copied for the fold to drop:
    // should `draw` throw, the stored picture then holds what it drew until then.
    void drawAndFold(const std::function<void()>& draw);
    // Gives the surface pixels of its own where it still shares them (with the stored picture or another holder),
    // as the first drawing would, but with `pendingEvents` called between the rows copied on this thread: on a
    // large scan the copy takes a noticeable time. Nothing changes that can be seen.
    void ownSurface(const std::function<void()>& pendingEvents);
    // Remove the picture; the surface is cleared too.
    void clear();
    // Remove the picture and give the box a size: the surface becomes a blank of that size in the background colour
    // (kWorkPictureBackground), with no picture behind it.
    void clear(int width, int height);
    // A blank picture of the given size filled with one colour (stored and surface).
    void makeBlank(int width, int height, PackedColour fill);

    // The colour at (x, y) of the surface, 0-based; -1 outside the picture.
    PackedColour point(int x, int y) const;
    // Set one pixel of the surface; a point outside the picture is ignored.
    void pset(int x, int y, PackedColour colour);
    // One-pixel line from (x1, y1) to (x2, y2), both ends included, exact colour, no smoothing: one pixel per row
    // for steep lines and one per column for flat ones. Parts outside the picture are clipped.
    void drawLine(int x1, int y1, int x2, int y2, PackedColour colour);
    // Fill a rectangle (0-based, inclusive-exclusive) of the surface with a colour; clipped.
    void fillRect(int x, int y, int w, int h, PackedColour colour);

private:
    // Row y of the surface, for writing.
    QRgb* rowForDrawing(int y);

    QImage stored_;
    QImage surface_;
};

// Where the pixel (x, y) of a W x H picture, seen after `quarterTurns` clockwise quarter turns, lies in the upright
// picture (0-based). One turn takes the upright (ux, uy) to (H - 1 - uy, ux); two to (W - 1 - ux, H - 1 - uy); three
// to (uy, W - 1 - ux).
inline void UprightOfTurned(int W, int H, int quarterTurns, int x, int y, int& ux, int& uy) {
    switch (quarterTurns & 3) {
        case 1:
            ux = y, uy = H - 1 - x;
            return;
        case 2:
            ux = W - 1 - x, uy = H - 1 - y;
            return;
        case 3:
            ux = W - 1 - y, uy = x;
            return;
        default:
            ux = x, uy = y;
    }
}

// The pixels of the one-pixel line from (x1, y1) to (x2, y2), both ends included, in drawing order and unclipped:
// one per row for a steep line, one per column for a flat one, the minor coordinate rounded by integer arithmetic
// (a half away from the start taken the same way every time, so the pixels never depend on floating point).
// `plot(x, y)` is called for each. WorkPicture::drawLine draws these pixels.
template <typename Plot>
void ForEachLinePixel(int x1, int y1, int x2, int y2, Plot&& plot) {
    const int dx = x2 - x1, dy = y2 - y1;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) {
        plot(x1, y1);
        return;
    }
    const auto roundDiv = [steps](long long num) {
        const long long twice = 2 * num + (num >= 0 ? steps : -steps);
        return static_cast<int>(twice / (2LL * steps));
    };
    for (int i = 0; i <= steps; ++i)
        plot(x1 + roundDiv(static_cast<long long>(dx) * i), y1 + roundDiv(static_cast<long long>(dy) * i));
}

// Frames `source`'s stored picture in `colour`, `width` pixels on every side, onto `canvas` (stored and surface).
// `pendingEvents` (when given) is called after each row framed, to let window events run.
void FramePicture(const WorkPicture& source, int width, PackedColour colour, WorkPicture& canvas,
                  const std::function<void()>& pendingEvents = {});

}  // namespace orv
