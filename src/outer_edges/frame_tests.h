#pragma once

#include <cstdint>
#include <functional>

#include "foundation/pixel_buffer.h"
#include "foundation/work_picture.h"
#include "outer_edges/deskew_state.h"
#include "outer_edges/stamp_pixels.h"

// Whether the stamp lies against the picture's frame, and the four extreme points of a turned stamp.
//
// A stamp pixel is one that IsNotNearBlack accepts with the given background tolerance (60 during the deskew).
namespace orv::outer_edges {

// Each test walks the rows (left, right) or columns (top, bottom) 1 .. size - 1 of the PixelBuffer, which the caller
// loaded from `picture`, inward from its side, and averages the distance of the first stamp pixel from that side
// (1 for the outermost pixel a walk reaches; the last column and row are never examined). The side touches when
// that mean, rounded half to even, is at most FrameTouchLimit, or when no line has a stamp pixel. Returns the
// number of lines that had one.
int AverageLeftSide(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, DeskewState& state);
int AverageRightSide(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, DeskewState& state);
int AverageTop(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, DeskewState& state);
int AverageBottom(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, DeskewState& state);
// The same over any stamp pixels (the walks read them by PixelBuffer indices); `pendingEvents` (when given) is
// called after each line walked, to let window events run.
int AverageLeftSide(const StampPixels& pixels, DeskewState& state, const std::function<void()>& pendingEvents = {});
int AverageRightSide(const StampPixels& pixels, DeskewState& state, const std::function<void()>& pendingEvents = {});
int AverageTop(const StampPixels& pixels, DeskewState& state, const std::function<void()>& pendingEvents = {});
int AverageBottom(const StampPixels& pixels, DeskewState& state, const std::function<void()>& pendingEvents = {});

// The corners of a stamp turned clockwise (top-left = topmost, top-right = rightmost, bottom-left = leftmost,
// bottom-right = bottommost stamp pixel) or counter-clockwise (top-left = leftmost, top-right = topmost,
// bottom-left = bottommost, bottom-right = rightmost), read from the picture's drawing surface. Each found pixel is
// stored in StampCorners, in the picture's own 0-based pixels, and marked on the surface in red, blue, green or
// magenta; a scan that finds nothing keeps the entry and marks nothing.
void FindCornerPointsCW(WorkPicture& picture, int16_t tolerance, DeskewState& state);
void FindCornerPointsCCW(WorkPicture& picture, int16_t tolerance, DeskewState& state);
// The same over any stamp pixels (read by the picture's own pixels), marking where they can be marked.
void FindCornerPointsCW(StampPixels& pixels, DeskewState& state);
void FindCornerPointsCCW(StampPixels& pixels, DeskewState& state);

}  // namespace orv::outer_edges
