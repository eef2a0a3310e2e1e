#pragma once

#include <QString>

#include "shell/image_sources_state.h"

namespace orv::shell {

// What a picture file's header says about its resolution.
struct ResolutionReading {
    Dpi dpi;
    bool usable = false;  // false: no usable resolution, the resolution box turns red
};

// "BMP", "JPG" or empty for the picture at `path`, decided by the file's signature and, failing that, by the suffix
// of the file name (".bmp", ".jpg", ".jpeg", any letter case); folder names never count.
QString ImageTypeTextFor(const QString& path);

// BMP: the pixels-per-metre fields of a 40-byte (or larger) info header, times 0.0254, rounded halves to even. A
// 12-byte core header holds no resolution; an unknown header size, a truncated header or a value outside 1..32767
// gives no usable resolution, as does a file that cannot be read.
ResolutionReading ReadBmpResolution(const QString& path);

// JPEG: the densities of the JFIF segment found among the segments before the picture data. Units 1 are dots per
// inch; units 2 dots per centimetre, times 2.54 rounded halves to even; any other units, no JFIF segment, or a
// density of 0 or above 32767 give no usable resolution; different X and Y densities are read but not usable.
// A file that cannot be read gives no usable resolution.
ResolutionReading ReadJpegResolution(const QString& path);

// The same readers over the first bytes of a file (54 for a BMP, up to 256 KiB for a JPEG).
ResolutionReading BmpResolutionOfHead(const QByteArray& head);
ResolutionReading JpegResolutionOfHead(const QByteArray& head);

// The grading run's step: sets ImageTypeText from `path`, reads the resolution for a BMP or JPEG into ImageDpi and
// ImageDpiUsable; for any other type both are reset to "no resolution".
ResolutionReading ReadImageResolution(ImageSourceState& state, const QString& path);

// The text the resolution box shows for a usable reading ("300"); empty when not usable.
QString ResolutionText(const ResolutionReading& reading);

}  // namespace orv::shell
