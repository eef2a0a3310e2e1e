#pragma once

#include <QImage>

namespace orv::markup::ui {

// A picture with a different colour in each quarter, so that any move or hue turn of it shows.
inline QImage Quarters(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x] = x < width / 2 ? (y < height / 2 ? qRgb(200, 40, 40) : qRgb(40, 160, 60))
                                   : (y < height / 2 ? qRgb(30, 60, 220) : qRgb(230, 200, 120));
        }
    }
    return image;
}

}  // namespace orv::markup::ui
