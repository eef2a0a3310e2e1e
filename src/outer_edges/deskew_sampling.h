#pragma once

#include <cstdint>

#include "foundation/pixel_buffer.h"
#include "foundation/program_paths.h"
#include "foundation/work_picture.h"
#include "outer_edges/deskew_state.h"
#include "outer_edges/stamp_pixels.h"

// The deskew's edge samples: on every column (top, bottom) or row (left, right) between two StampCorners, 5 pixels
// in from each, the first stamp pixel from that side that a small neighbourhood test confirms, written to the
// side's sample file in the program folder ("tempTop.dat", "tempBottom.dat", "tempLeft.dat", "tempRight.dat").
// Sample coordinates are PixelBuffer indices (1-based); top and bottom lines read x then y, left and right y then x.
namespace orv::outer_edges {

enum class EdgeForm { Top, Bottom, Side };

// Confirms the candidate (x, y), given in PixelBuffer indices, by probing the picture's surface at (x + dx, y + dy)
// read as the picture's own 0-based pixels, that is one pixel right of and below the offsets as the PixelBuffer
// counts them. True when both main probes or any alternate probe is a stamp pixel.
bool IsConfirmedEdgePixel(const WorkPicture& picture, int16_t tolerance, int x, int y, EdgeForm form);
bool IsConfirmedEdgePixel(const StampPixels& pixels, int x, int y, EdgeForm form);

// Each rewrites its file from empty; a line out of the PixelBuffer's range (corners of another picture) is a
// StepFailure that leaves the file as far as it was written.
void OnlyTheTop(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, const DeskewState& state,
                const ProgramPaths& paths);
void OnlyTheBottom(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, const DeskewState& state,
                   const ProgramPaths& paths);
void OnlyTheLeft(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, const DeskewState& state,
                 const ProgramPaths& paths);
void OnlyTheRight(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, const DeskewState& state,
                  const ProgramPaths& paths);
// The same over any stamp pixels: the walks read them by PixelBuffer indices, the confirmation by the picture's own.
void OnlyTheTop(const StampPixels& pixels, const DeskewState& state, const ProgramPaths& paths);
void OnlyTheBottom(const StampPixels& pixels, const DeskewState& state, const ProgramPaths& paths);
void OnlyTheLeft(const StampPixels& pixels, const DeskewState& state, const ProgramPaths& paths);
void OnlyTheRight(const StampPixels& pixels, const DeskewState& state, const ProgramPaths& paths);

}  // namespace orv::outer_edges
