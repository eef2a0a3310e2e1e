// The header readers of picture files: the type by signature and the resolution of a BMP or a JPEG.
#include <cstdlib>

#include "platform/image_file.h"
#include "shell/resolution.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray head(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    orv::platform::PictureTypeOfBytes(head);
    for (const orv::shell::ResolutionReading& r :
         {orv::shell::BmpResolutionOfHead(head), orv::shell::JpegResolutionOfHead(head)}) {
        // A usable reading is always a resolution the program can work with.
        if (r.usable && (r.dpi.X < 1 || r.dpi.X > 32767)) std::abort();
    }
    return 0;
}
