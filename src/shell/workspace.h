#pragma once

#include <QImage>
#include <cstdint>
#include <optional>

#include "foundation/pixel_buffer.h"
#include "foundation/work_picture.h"
#include "platform/image_file.h"

namespace orv::shell {

// The main window's hidden work pictures, shared by every step of a grading run.
struct ImageWorkspace {
    WorkPicture picImage;       // the picture being measured; lines are drawn on it
    WorkPicture picTemp;        // the same picture on its black frame: the clean copy shown and redrawn from
    WorkPicture picSource;      // bordered copy for the source window, the certificate and the finder
    WorkPicture picFDSave;      // the finder's copy
    WorkPicture picOvlHolding;  // the deskewed picture before the final border; the pasted picture
    WorkPicture picForMButton;  // copy taken before edge finding; base of Magic Button 1
    WorkPicture picM1;          // magic-button work picture
    WorkPicture picZoom;        // 200 / 300 % pictures
    WorkPicture picZoomTemp;
    QImage imgSave;  // the file as loaded, unchanged

    // The picture file LoadWorkImage decoded last, with what the decoder gave. A source tests a file by loading it
    // and the grading run then loads it again: while the file's stamp is unchanged, the second load takes this
    // picture (shared, as every picture is) instead of decoding the file anew.
    struct DecodedFile {
        platform::FileStamp stamp;
        QImage picture;
    };
    std::optional<DecodedFile> lastDecoded;

    PixelBuffer pixelBuffer;  // the one PixelBuffer; each load replaces its content

    // The colour at the current scan position, which the measuring steps store and read; IsNotNearBlack and a
    // drop reset it to (0, 0, 0).
    struct ScanColour {
        int16_t red = 0;
        int16_t green = 0;
        int16_t blue = 0;
        friend bool operator==(const ScanColour&, const ScanColour&) = default;
    } ScanPixel;
};

}  // namespace orv::shell
