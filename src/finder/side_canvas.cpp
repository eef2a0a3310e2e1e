#include "finder/side_canvas.h"

namespace orv::finder {

void SideCanvas::uprightOf(int x, int y, int& ux, int& uy) const {
    // One clockwise quarter turn takes the upright (ux, uy) of a W x H picture to (H - 1 - uy, ux); two to
    // (W - 1 - ux, H - 1 - uy); three to (uy, W - 1 - ux).
    const int W = upright_->width(), H = upright_->height();
    switch (turns_) {
        case 1:
            ux = y, uy = H - 1 - x;
            return;
        case 2:
            ux = W - 1 - x, uy = H - 1 - y;
            return;
        case 3:
            ux = W - 1 - y, uy = x;
            return;
        default:
            ux = x, uy = y;
    }
}

void SideCanvas::drawLine(int x1, int y1, int x2, int y2, PackedColour colour) const {
    if (upright_->surface().isNull()) return;
    const int w = width(), h = height();
    ForEachLinePixel(x1, y1, x2, y2, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        int ux = 0, uy = 0;
        uprightOf(x, y, ux, uy);
        upright_->pset(ux, uy, colour);
    });
}

}  // namespace orv::finder
