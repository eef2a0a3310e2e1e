#pragma once

#include <QString>
#include <cstdint>

namespace orv::shell {

// A resolution in dots per inch as the picture file's header gives it.
struct Dpi {
    int16_t X = 0;
    int16_t Y = 0;
    friend bool operator==(const Dpi&, const Dpi&) = default;
};

// State of the picture sources that the shell state does not already hold (the current path and name, the source
// flags and the Rapid Process session live in ShellState).
struct ImageSourceState {
    // "BMP", "JPG" or empty: the type of the picture being graded, from its signature (its suffix when the file has
    // neither signature).
    QString ImageTypeText;
    // The resolution read from the header of the picture being graded.
    Dpi ImageDpi;
    // The header gave a resolution the run may show; otherwise the resolution box turns red.
    bool ImageDpiUsable = false;

    // Caption of the frame "Image Drop Box": "Rapid Process k of n" during a session.
    QString DropBoxCaption = QStringLiteral("Image Drop Box");
};

}  // namespace orv::shell
