#pragma once

#include "foundation/pixel_buffer.h"
#include "markup/markup_state.h"

namespace orv::finder {

// The hand-over of the finder's finished picture (in the PixelBuffer): reads the green outer and magenta inner lines
// where they cross PixelBuffer rows 2 and H - 2 and columns 2 and W - 2, the crossing nearest the picture's edge
// winning, writes all eight LineTable entries, sets the eight Line controls from them and shows them, and puts the
// sixteen balls on the new ends. An outer end without a crossing keeps its LineTable value; an inner coordinate
// that comes out 0 takes its default, 35 pixels in from its edge. Does nothing at all when the markup window is not
// loaded, or for a picture under 3 pixels either way.
void TransferLinesToMarkUp(const PixelBuffer& pb, markup::MarkupState& markup);

}  // namespace orv::finder
