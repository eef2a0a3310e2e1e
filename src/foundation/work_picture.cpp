#include "foundation/work_picture.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "foundation/run_status.h"
#include "platform/image_ops.h"

namespace orv {

void WorkPicture::setPicture(const QImage& image) {
    if (image.isNull()) {
        clear();
        return;
    }
    // Shared, not copied: QImage detaches on the first write, so the caller's picture cannot change this one.
    stored_ = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (stored_.isNull()) Fail("out of picture memory");
    surface_ = stored_;
}

void WorkPicture::drawAndFold(const std::function<void()>& draw) {
    // Without the stored picture's hold, the surface is its pixels' only holder unless another picture shares them;
    // the first drawing copies them only then.
    if (stored_.constBits() == surface_.constBits()) stored_ = QImage();
    try {
        draw();
    } catch (...) {
        if (stored_.isNull()) stored_ = surface_;
        throw;
    }
    fold();
}

void WorkPicture::clear() {
    stored_ = QImage();
    surface_ = QImage();
}

void WorkPicture::clear(int width, int height) {
    makeBlank(width, height, kWorkPictureBackground);
    stored_ = QImage();
}

void WorkPicture::makeBlank(int width, int height, PackedColour fill) {
    if (width <= 0 || height <= 0) Fail("picture size must be positive");
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) Fail("out of picture memory");
    img.fill(ToQRgb(fill));
    stored_ = img;
    surface_ = img;
}

PackedColour WorkPicture::point(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_.width() || y >= surface_.height()) return kOutside;
    const auto* row = reinterpret_cast<const QRgb*>(surface_.constScanLine(y));
    return FromQRgb(row[x]);
}

QRgb* WorkPicture::rowForDrawing(int y) {
    // The first write to a surface that shares its pixels (with the stored picture, or another holder) copies it,
    // rows on several threads.
    if (!surface_.isDetached()) surface_ = platform::CopyPicture(surface_);
    return reinterpret_cast<QRgb*>(surface_.scanLine(y));
}

void WorkPicture::pset(int x, int y, PackedColour colour) {
    if (x < 0 || y < 0 || x >= surface_.width() || y >= surface_.height()) return;
    QRgb* row = rowForDrawing(y);
    row[x] = ToQRgb(colour);
}

void WorkPicture::drawLine(int x1, int y1, int x2, int y2, PackedColour colour) {
    if (surface_.isNull()) return;
    const QRgb rgb = ToQRgb(colour);
    const int w = surface_.width(), h = surface_.height();
    ForEachLinePixel(x1, y1, x2, y2, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        rowForDrawing(y)[x] = rgb;
    });
}

void WorkPicture::fillRect(int x, int y, int w, int h, PackedColour colour) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(surface_.width(), x + w), y1 = std::min(surface_.height(), y + h);
    const QRgb rgb = ToQRgb(colour);
    for (int yy = y0; yy < y1; ++yy) {
        QRgb* row = rowForDrawing(yy);
        std::fill(row + x0, row + x1, rgb);
    }
}

void WorkPicture::ownSurface(const std::function<void()>& pendingEvents) {
    if (pendingEvents && !surface_.isNull() && !surface_.isDetached())
        surface_ = platform::CopyPicture(surface_, QRect(), pendingEvents);
}

void FramePicture(const WorkPicture& source, int width, PackedColour colour, WorkPicture& canvas,
                  const std::function<void()>& pendingEvents) {
    if (!source.hasPicture()) Fail("no picture to frame");
    if (width < 0) Fail("negative frame width");
    // Drawn in a picture of its own and handed over whole: drawing on a blank canvas's surface would first copy
    // the blank picture it shares with the stored one.
    // The canvas's own picture is replaced whole: let go of it first, so that its memory can take the frame.
    const QImage from = source.picture();
    if (&canvas != &source) canvas.clear();
    const QImage framed = platform::FramedPicture(from, width, ToQRgb(colour), pendingEvents);
    canvas.setPicture(framed);
}

}  // namespace orv
