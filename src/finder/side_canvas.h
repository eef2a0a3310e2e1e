#pragma once

#include <functional>

#include "foundation/work_picture.h"

namespace orv::finder {

// A picture seen as it lies after some clockwise quarter turns, for drawing lines: the finder draws each side's
// lines with the side on the left, but the picture they go on stays upright. A line drawn here sets exactly the
// pixels that drawing it on the turned picture and turning that back would set (the same one-pixel line, clipped to
// the turned picture, each pixel taken to its upright place), without a scan-sized picture being turned at all.
// A view: it holds the picture by reference and is passed by value.
class SideCanvas {
public:
    explicit SideCanvas(WorkPicture& upright, int quarterTurns = 0) : upright_(&upright), turns_(quarterTurns & 3) {}

    // The turned picture's size.
    int width() const { return turns_ % 2 == 0 ? upright_->width() : upright_->height(); }
    int height() const { return turns_ % 2 == 0 ? upright_->height() : upright_->width(); }

    // WorkPicture::drawLine on the turned picture.
    void drawLine(int x1, int y1, int x2, int y2, PackedColour colour) const;
    // WorkPicture::drawAndFold and fold of the upright picture.
    void drawAndFold(const std::function<void()>& draw) const { upright_->drawAndFold(draw); }
    void fold() const { upright_->fold(); }

    // The upright place of the turned picture's pixel (x, y), 0-based.
    void uprightOf(int x, int y, int& ux, int& uy) const;

    WorkPicture& upright() const { return *upright_; }
    int quarterTurns() const { return turns_; }

private:
    WorkPicture* upright_;
    int turns_;
};

}  // namespace orv::finder
