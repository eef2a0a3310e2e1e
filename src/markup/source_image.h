#pragma once

#include <QImage>
#include <optional>

#include "shell/session.h"

namespace orv::markup {

// The frame width Show Source Image puts around the source picture, pixels.
constexpr int kSourceFrameWidth = 15;

// The picture for the source-picture window: a copy of picOvlHolding on a black frame `width` pixels wide. No work
// picture changes (picOvlHolding keeps its size however often this runs; picZoomTemp is not used) and no file is
// written. When picOvlHolding holds no picture the user is told "Source Image not available." and nothing is
// returned.
std::optional<QImage> ShowSourceImage(Session& session, int width);

}  // namespace orv::markup
