#pragma once

// Our own picture operations, standing in for the imaging kit the measuring steps were written against. Every
// function takes a picture and returns a new one in QImage::Format_RGB32 (the input may be any format); none
// changes its input unless it says so. Colours are Qt's QRgb (0xAARRGGBB).
//
// Failures (a null picture, a size that cannot be allocated, an argument out of range) throw
// std::invalid_argument or std::runtime_error, which the step trap of the caller turns into ErrorFlag.
//
// The colour distance used by the trim and the magic wand is the largest of the three channel differences
// (|dr|, |dg|, |db|); a colour is "within the tolerance" of another when that distance is <= the tolerance.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/picture_memory.h"

namespace orv::platform {

// The largest of the three channel differences of two colours, 0..255.
int ColourDistance(QRgb a, QRgb b);

// A copy of `rect` of the picture (the whole picture when `rect` is null), in a picture of its own. Rows are copied
// on the threads of the global pool, so a large picture's fresh memory is first touched by several at once.
// `pendingEvents` (when given) is called after each row copied on the calling thread, to let window events run.
QImage CopyPicture(const QImage& picture, const QRect& rect = QRect(), const std::function<void()>& pendingEvents = {});

// The picture inside a frame `width` pixels wide in `colour` on every side; rows drawn as CopyPicture's are.
// `pendingEvents` (when given) is called after each row drawn on the calling thread, to let window events run.
QImage FramedPicture(const QImage& picture, int width, QRgb colour, const std::function<void()>& pendingEvents = {});

enum class Resampling {
    Smooth,   // bilinear: for photographs
    Nearest,  // nearest neighbour: every output pixel is exactly one of the input colours
    Auto,     // Nearest for drawn pictures (at most 16 distinct colours: silhouettes, marks), Smooth otherwise
};

// Turns the whole picture by `hundredths` of a degree; a positive angle turns clockwise as seen on screen. The
// result is the smallest canvas holding the whole turned picture, centred; canvas pixels that the turned picture
// does not cover are exactly `fill`. Whole quarter turns are exact pixel moves (a 100 x 50 picture turned by 9000
// is 50 x 100). The kit's rotation with flags 5.
QImage RotatePicture(const QImage& picture, int hundredths, QRgb fill, Resampling resampling = Resampling::Auto);

// Whether the turns and the median may use the processor's wider vector instructions where it has them (the
// default); they give the same pixels either way. For tests that hold both forms to the same result.
void UseWideVectors(bool allowed);

// The geometry of a turn that is not a whole number of quarter turns: the canvas of the turned picture and, for each
// canvas pixel, the point of the source picture it shows (continuous coordinates: pixel i covers [i, i + 1)).
// RotatePicture works from it; a reader that needs only some pixels of a turned picture takes them from here (with
// NearestTurnedPixel or SmoothTurnedPixel) and gets exactly what RotatePicture writes there.
class TurnGeometry {
public:
    // `hundredths` of a degree, positive clockwise on screen, any value that is not a multiple of 9000.
    TurnGeometry(int sourceWidth, int sourceHeight, int hundredths);

    int sourceWidth() const { return w_; }
    int sourceHeight() const { return h_; }
    int width() const { return nw_; }
    int height() const { return nh_; }
    // The source centre, the last term of every source point.
    double sourceCentreX() const { return scx_; }
    double sourceCentreY() const { return scy_; }

    // The source point of canvas pixel (x, y). The per-column and per-row terms are the products RotatePicture
    // reuses along a row; the sums are always taken in this order.
    double columnTermX(int x) const { return (x + 0.5 - dcx_) * c_; }
    double columnTermY(int x) const { return -(x + 0.5 - dcx_) * s_; }
    double rowTermX(int y) const { return (y + 0.5 - dcy_) * s_; }
    double rowTermY(int y) const { return (y + 0.5 - dcy_) * c_; }
    double sourceX(double columnTerm, double rowTerm) const { return columnTerm + rowTerm + scx_; }
    double sourceY(double columnTerm, double rowTerm) const { return columnTerm + rowTerm + scy_; }
    double sourceX(int x, int y) const { return sourceX(columnTermX(x), rowTermX(y)); }
    double sourceY(int x, int y) const { return sourceY(columnTermY(x), rowTermY(y)); }
    // The source pixel a nearest-pixel turn shows at canvas pixel (x, y); false where it shows the fill.
    bool nearestSource(int x, int y, int& sx, int& sy) const;
    // The canvas point (continuous) a source point goes to: the inverse of sourceX and sourceY up to rounding, for
    // finding roughly where something lands before reading its pixels exactly.
    void canvasPoint(double sx, double sy, double& x, double& y) const;

private:
    int w_, h_, nw_, nh_;
    double c_, s_, scx_, scy_, dcx_, dcy_;
};

// What RotatePicture writes at canvas pixel (x, y) of the turn, with nearest-pixel or smooth resampling. The source
// must be Format_RGB32 and of the geometry's source size; (x, y) must lie on the canvas.
QRgb NearestTurnedPixel(const QImage& source, const TurnGeometry& turn, int x, int y, QRgb fill);
QRgb SmoothTurnedPixel(const QImage& source, const TurnGeometry& turn, int x, int y, QRgb fill);

// A turned picture whose pixels are worked out only where they are read: pixel(x, y) is exactly what
// RotatePicture(source, hundredths, fill, resampling) holds there (Auto decides as RotatePicture does). For the
// deskew, which reads little of its trial turn and keeps a trimmed part of its final one. Holds the source picture
// (shared, not copied).
class TurnedPicture {
public:
    TurnedPicture(const QImage& source, int hundredths, QRgb fill, Resampling resampling = Resampling::Auto);

    int width() const { return turn_.width(); }
    int height() const { return turn_.height(); }
    QRgb pixel(int x, int y) const;
    // Whether every channel of pixel (x, y) lies within [low, high] (red, green, blue). Decided from the source
    // pixels around the point where they all lie on one side, which a turn's mix cannot leave; worked out in full
    // only where they straddle a bound.
    bool channelsWithin(int x, int y, const int low[3], const int high[3]) const;
    // Whether no channel of pixel (x, y) exceeds `limit` (0 .. 127): channelsWithin for the near-black test,
    // decided from whole pixels at a time.
    bool darkAt(int x, int y, int limit) const;
    // The rectangle TrimUniformSurround(turned picture, tolerance, keep) keeps. Where the surround is the near-black
    // fill, only the rows and columns near the source's bright pixels are read; `pendingEvents` (when given) is
    // called after each source row read on the calling thread, to let window events run.
    QRect trimRect(int tolerance, int keep, const std::function<void()>& pendingEvents = {}) const;
    // The pixels of `rect` (a part of the canvas) as a picture of their own, rows shared out to threads. The rows
    // done on the calling thread call `pendingEvents` (when given) every few rows, to let window events run.
    QImage render(const QRect& rect, const std::function<void()>& pendingEvents = {}) const;

private:
    friend class TurnedDarkness;
    QImage source_;
    const uchar* bits_;
    qsizetype stride_;
    TurnGeometry turn_;
    QRgb fill_;
    bool nearest_;
};

// The near-black test of TurnedPicture::darkAt over one part of the canvas, for scans that ask it of many pixels:
// the per-row and per-column terms of the source points are worked out once, and a pixel whose four source pixels
// agree is decided here without a call. Pixel (x, y) is canvas pixel (rect.left() + x, rect.top() + y).
class TurnedDarkness {
public:
    TurnedDarkness(const TurnedPicture& turned, const QRect& rect, int limit);

    bool dark(int x, int y) const {
        if (fast_) {
            const double sx = turn_.sourceX(columnX_[size_t(x)], rowX_[size_t(y)]);
            const double sy = turn_.sourceY(columnY_[size_t(x)], rowY_[size_t(y)]);
            if (sx >= 0 && sy >= 0 && sx <= w_ && sy <= h_) {
                const double px = sx - 0.5, py = sy - 0.5;
                int ix = static_cast<int>(px), iy = static_cast<int>(py);
                ix -= px < ix ? 1 : 0;
                iy -= py < iy ? 1 : 0;
                if (ix >= 0 && ix < w_ - 1 && iy >= 0 && iy < h_ - 1) {
                    const uchar* at = bits_ + iy * stride_ + qsizetype(ix) * 4;
                    const QRgb* r0 = reinterpret_cast<const QRgb*>(at);
                    const QRgb* r1 = reinterpret_cast<const QRgb*>(at + stride_);
                    const uint32_t a = above(r0[0]), b = above(r0[1]), c = above(r1[0]), d = above(r1[1]);
                    if ((a | b | c | d) == 0) return true;
                    if ((a & b & c & d) != 0) return false;
                }
            }
        }
        return turned_.darkAt(rect_.left() + x, rect_.top() + y, limit_);
    }

private:
    // 0x80 in each of the red, green and blue bytes above the limit (see darkAt).
    uint32_t above(QRgb p) const { return (((p & 0x7F7F7Fu) + add_) | p) & 0x808080u; }

    const TurnedPicture& turned_;
    TurnGeometry turn_;
    QRect rect_;
    int limit_;
    bool fast_;
    int w_, h_;
    const uchar* bits_;
    qsizetype stride_;
    uint32_t add_;
    std::vector<double> columnX_, columnY_, rowX_, rowY_;
};

// The rectangle of `picture` that TrimUniformSurround keeps.
QRect UniformSurroundTrim(const QImage& picture, int tolerance, int keep = 0);

// Kit operation 437: removes whole rows and columns from each edge while every pixel of the row or column is within
// `tolerance` of the top-left pixel's colour. It never cuts into content; a picture that is uniform throughout is
// returned whole. With `keep` > 0 that many rows and columns of the surround are left on each side (as far as the
// picture has them), so that content which does not reach an edge stays clear of it.
QImage TrimUniformSurround(const QImage& picture, int tolerance, int keep = 0);

// A set of pixels of a picture of a given size (the kit's region), made by MagicWandRegion and painted by
// FillRegion. Dropping the object frees the region.
class PictureRegion {
public:
    PictureRegion() = default;
    PictureRegion(int width, int height) : width_(width), height_(height), mask_(size_t(width) * size_t(height), 0) {}
    // A region whose bytes are not set yet, for a maker that writes every byte before it reads one: its first
    // touch of the memory is then its own pass (on several threads) rather than a clearing beforehand.
    static PictureRegion Unset(int width, int height) {
        PictureRegion region;
        region.width_ = width;
        region.height_ = height;
        region.mask_.resize(size_t(width) * size_t(height));
        return region;
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && mask_[size_t(y) * size_t(width_) + size_t(x)] != 0;
    }
    void add(int x, int y) { mask_[size_t(y) * size_t(width_) + size_t(x)] = 1; }
    // Number of pixels in the region.
    int64_t count() const;
    // Row y of the mask, one byte per pixel (1 inside).
    const uint8_t* row(int y) const { return mask_.data() + size_t(y) * size_t(width_); }
    uint8_t* row(int y) { return mask_.data() + size_t(y) * size_t(width_); }
    void invert();

private:
    // Leaves the bytes a vector grows by as they are (a region made whole sets them itself), in scan memory that a
    // picture-memory scope keeps for the next region.
    template <typename T>
    struct UnsetAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = UnsetAllocator<U>;
        };
        T* allocate(size_t n) {
            if (void* block = TakeScanBuffer(n * sizeof(T))) return static_cast<T*>(block);
            throw std::bad_alloc();
        }
        void deallocate(T* block, size_t n) { GiveBackScanBuffer(block, n * sizeof(T)); }
        template <typename U, typename... Args>
        void construct(U* place, Args&&... args) {
            if constexpr (sizeof...(Args) == 0)
                ::new (static_cast<void*>(place)) U;
            else
                ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
        }
    };

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t, UnsetAllocator<uint8_t>> mask_;
};

// The magic wand's two modes, by the kit's numbers.
enum class WandMode {
    Connected = 1,  // the pixels within the tolerance of the seed's colour that are connected to the seed
    Outside = 6,    // every pixel that is not in the Connected region
};

// The magic-wand region grown from (seedX, seedY): a pixel joins when its colour is within `tolerance` of the
// SEED's colour (not of its neighbour's, so the region cannot creep along a gradient) and it touches a member
// across an edge (4-connectivity: a diagonal gap one pixel wide is not crossed). The seed must lie in the picture.
// `pendingEvents` (when given) is called every few runs of pixels taken, to let window events run.
PictureRegion MagicWandRegion(const QImage& picture, int seedX, int seedY, int tolerance, WandMode mode,
                              const std::function<void()>& pendingEvents = {});

// Paints every pixel of the region in `colour`. The region must have the picture's size; the picture becomes
// Format_RGB32 if it was not.
void FillRegion(QImage& picture, const PictureRegion& region, QRgb colour);

// The kit's magic-wand pair as the measuring steps and the finder use it (a mode-1 region filled, then the mode-6
// region filled): the region connected to (seedX, seedY) within `tolerance` of the seed's colour becomes exactly
// `inside`, every other pixel exactly `outside`. The result has these two colours only.
// `pendingEvents` as for MagicWandRegion, and after each row painted.
QImage TwoColourRegion(const QImage& picture, int seedX, int seedY, int tolerance, QRgb inside, QRgb outside,
                       const std::function<void()>& pendingEvents = {});
// The same for a picture the caller hands over: where nothing else holds its pixels (and they are Format_RGB32),
// the two colours are painted onto them, once the region is known, instead of into a new picture; the result is
// the same. `picture` is left empty, or as it was when the region fails.
QImage TwoColourRegion(QImage&& picture, int seedX, int seedY, int tolerance, QRgb inside, QRgb outside,
                       const std::function<void()>& pendingEvents = {});

// Kit operation 335: a picture of exactly width x height. Whole-number enlargements repeat each pixel (exact
// copies, no new colours); reductions average the source pixels each output pixel covers (halving averages 2 x 2
// blocks); other enlargements take the nearest pixel.
QImage ResizePicture(const QImage& picture, int width, int height);

// Kit operation 328: gamma with the value in hundredths, 1..500: out = 255 * (in / 255) ^ (100 / value) on each
// channel. 100 is the identity; larger values make the picture lighter, smaller darker; monotone in the value.
QImage ApplyGamma(const QImage& picture, int value);

// Kit operation 304: median of each channel over the (2 * radius + 1) square around each pixel; the picture's edge
// rows and columns are repeated outwards. Radius 0 is the identity. Rows on several threads; `pendingEvents` (when
// given) is called between the rows of the calling thread and while it waits for the others, to let window events
// run.
QImage MedianFilter(const QImage& picture, int radius, const std::function<void()>& pendingEvents = {});

// Kit operation 300: contrast change in tenths of a percent, -1000..1000, about the middle grey 128:
// out = 128 + (in - 128) * (1 + amount / 1000), clamped to 0..255. 0 is the identity; -1000 gives flat grey.
QImage ChangeContrast(const QImage& picture, int amount);

// Kit operation 311, with which the Adjust Image window prepares its opening picture: the picture unchanged.
QImage PrepareForAdjust(const QImage& picture, int value);

// Kit operation 305: turns every colour's hue by `degrees` (signed, any value; 0 is the identity) by rotating it
// about the grey axis of the RGB cube, clamped to 0..255. Greys keep their value.
QImage TurnHue(const QImage& picture, int degrees);

}  // namespace orv::platform
