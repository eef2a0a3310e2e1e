/*
 * Draws one-pixel lines on a quarter-turned view of an upright picture, clipping each pixel to the
 * turned size and setting it at its upright place.
 */
#include "finder/side_canvas.h"

namespace orv::finder {

void SideCanvas::uprightOf(int x, int y, int& ux, int& uy) const {
    UprightOfTurned(upright_->width(), upright_->height(), turns_, x, y, ux, uy);
}

void SideCanvas::drawLine(int x1, int y1, int x2, int y2, PackedColour colour) const {
    if (upright_->surface().isNull()) return;
    const int w = width(), h = height();
    ForEachLinePixel(x1, y1, x2, y2, [&](int x, int y) {
        // Clipping is done against the turned size before mapping, so every kept pixel lands
        // inside the upright picture.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        int ux = 0, uy = 0;
        uprightOf(x, y, ux, uy);
        upright_->pset(ux, uy, colour);
    });
}

}  // namespace orv::finder
