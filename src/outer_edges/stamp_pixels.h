#pragma once

#include <cstdint>

#include "foundation/colour.h"
#include "foundation/pixel_buffer.h"
#include "foundation/work_picture.h"

namespace orv::outer_edges {

// What the deskew's scans read of the picture they straighten: whether a pixel belongs to the stamp (IsNotNearBlack
// with the scan's background tolerance). The scans ask by the picture's own 0-based pixels (a point outside is no
// stamp) and by PixelBuffer indices (1-based; a point outside is a step failure), as they were tuned. The two
// questions may be asked from several threads at once.
class StampPixels {
public:
    virtual ~StampPixels() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool stampAt(int x, int y) const = 0;
    virtual bool stampInBuffer(int x, int y) const = 0;
    // A corner the scans found: marked in `colour` where the picture can be drawn on.
    virtual void markCorner(int /*x*/, int /*y*/, PackedColour /*colour*/) {}
};

// The scans over a work picture (its drawing surface) and a PixelBuffer the caller loaded from it.
class PictureStampPixels : public StampPixels {
public:
    PictureStampPixels(const WorkPicture& picture, const PixelBuffer* buffer, int16_t tolerance)
        : picture_(picture), buffer_(buffer), tolerance_(tolerance) {}
    int width() const override { return picture_.width(); }
    int height() const override { return picture_.height(); }
    bool stampAt(int x, int y) const override;
    bool stampInBuffer(int x, int y) const override;

protected:
    const WorkPicture& picture_;
    const PixelBuffer* buffer_;
    int16_t tolerance_;
};

// The same, marking the corners on the picture's surface.
class MarkedStampPixels : public PictureStampPixels {
public:
    MarkedStampPixels(WorkPicture& picture, int16_t tolerance)
        : PictureStampPixels(picture, nullptr, tolerance), drawable_(picture) {}
    void markCorner(int x, int y, PackedColour colour) override { drawable_.pset(x, y, colour); }

private:
    WorkPicture& drawable_;
};

}  // namespace orv::outer_edges
