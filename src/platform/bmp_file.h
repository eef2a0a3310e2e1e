#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

namespace orv::platform {

// Our BMP writer: 24 bits per pixel, bottom-up rows padded to four bytes, a 40-byte BITMAPINFOHEADER whose
// pixels-per-metre fields hold exactly the values given (0 for "resolution unknown"). QImage::save would always
// write 96 dots per inch, which would turn a picture of unknown resolution into a valid-looking 96 dpi one.
QByteArray EncodeBmp24(const QImage& picture, int32_t pixelsPerMetreX, int32_t pixelsPerMetreY);

// Writes the picture to `path` (replacing the file as a whole, never leaving half a file). False with a reason in
// `error` when the picture is empty or the file cannot be written.
bool WriteBmp24(const QImage& picture, const QString& path, int32_t pixelsPerMetreX, int32_t pixelsPerMetreY,
                QString* error = nullptr);

// Pixels per metre for dots per inch (96 dpi -> 3780), rounded to the nearest.
int32_t PixelsPerMetre(int dotsPerInch);

}  // namespace orv::platform
