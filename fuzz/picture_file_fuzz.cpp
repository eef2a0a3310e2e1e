// Reading a picture file: refused, or a picture in the one format every later step expects.
#include <QGuiApplication>
#include <cstdlib>

#include "platform/image_file.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);  // the image format plug-ins
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QImage picture;
    if (orv::platform::DecodePicture(bytes, picture) == orv::platform::PictureLoadResult::Ok) {
        if (picture.isNull() || picture.format() != QImage::Format_RGB32) std::abort();
    } else if (!picture.isNull()) {
        std::abort();  // a refused file leaves the picture as it was
    }
    return 0;
}
