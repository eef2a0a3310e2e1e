#pragma once

#include <cstdint>

// The finder's size band. A few of its figures measure a feature of the stamp in pixels: how far a perforation hole
// runs beyond the fitted line, how far the edge points and the hole bottoms may lie from their mean column, how wide
// the paper's edge is before the margin shows its own colour. They hold for pictures of up to about a megapixel; on a
// larger scan the same feature covers proportionally more pixels, and a figure left as it is misses it (no hole
// bottom is found and a gradable stamp is refused). As the design-edge scans do, the picture's area chooses a band,
// and the band multiplies those figures; below the first band every figure keeps its value.
namespace orv::finder {

// The multiplier for a side picture of width x height pixels (a quarter turn keeps the area):
// below 1,250,000 pixels 1; below 5,000,000 2; below 20,000,000 4; from there on 8. Each band's picture is twice as
// wide and high as the previous band's.
int SizeFactor(int64_t width, int64_t height);

}  // namespace orv::finder
