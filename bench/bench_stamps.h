#pragma once

#include <cmath>

#include "support/synthetic_stamp.h"

// The stamps the grading benchmark measures: one perforated stamp, tilted 1.5 degrees, drawn at resolutions chosen
// so the whole scan holds the given megapixels; 24 megapixels is a 2400-dpi scan of a 39 x 52 mm stamp.
namespace orv::bench {

// The 2400-dpi layout, pixels; other scans scale it by their resolution.
constexpr double kTopDpi = 2400;
constexpr double kTopMegapixels = 24;
constexpr double kCanvasWidth = 4300;
constexpr double kCanvasHeight = 5580;

// The sizes measured, megapixels.
constexpr double kBenchMegapixels[] = {0.5, 2, 8, 24, 60};

inline orv::testing::SyntheticStampSpec SpecFor(double megapixels) {
    const double scale = std::sqrt(megapixels / kTopMegapixels);
    orv::testing::SyntheticStampSpec spec;
    spec.dpi = static_cast<int>(std::lround(kTopDpi * scale));
    spec.width = 3700 * scale;
    spec.height = 4900 * scale;
    spec.tiltDegrees = 1.5;
    // Gauge 12 perforations: 2.1 mm pitch.
    spec.holePitch = 200 * scale;
    spec.holeRadius = 56 * scale;
    spec.insetLeft = 288 * scale;
    spec.insetRight = 432 * scale;
    spec.insetTop = 360 * scale;
    spec.insetBottom = 480 * scale;
    spec.canvasWidth = static_cast<int>(std::lround(kCanvasWidth * scale));
    spec.canvasHeight = static_cast<int>(std::lround(kCanvasHeight * scale));
    return spec;
}

}  // namespace orv::bench
