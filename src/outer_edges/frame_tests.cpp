#include "outer_edges/frame_tests.h"

#include <algorithm>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "outer_edges/colour_tests.h"
#include "platform/parallel.h"

namespace orv::outer_edges {

bool PictureStampPixels::stampAt(int x, int y) const {
    PackedColour c = picture_.point(x, y);
    return IsNotNearBlack(c, tolerance_);
}

bool PictureStampPixels::stampInBuffer(int x, int y) const {
    if (!buffer_) Fail("no pixel buffer to read");
    PackedColour c = PackColour(buffer_->get(3, x, y), buffer_->get(2, x, y), buffer_->get(1, x, y));
    return IsNotNearBlack(c, tolerance_);
}

namespace {

// Lines of a frame test handed to one thread at a time.
constexpr int kLineBand = 32;
// Lines walked between two chances for window events on the calling thread: the threads' bands of a group all end
// before the next group begins, so events need not wait for a whole side's walks.
constexpr int kLineGroup = 1024;

// `walk(first, end, distances, pump)` walks the lines first + 1 .. end and sets distances[i] of line i + 1 to the
// distance of its first stamp pixel (they start at 0: none), calling `pump` now and then. The lines are walked on
// several threads; the whole-number sum does not depend on their order.
template <typename Walk>
int Decide(int16_t lines, Walk walk, bool& flag, int16_t limit, const std::function<void()>& pendingEvents) {
    std::vector<int> distances(size_t(std::max<int16_t>(lines, 0)));
    const std::function<void()> pump = platform::OnCallingThread(pendingEvents);
    for (int group = 0; group < lines; group += kLineGroup) {
        if (pendingEvents) pendingEvents();
        const int groupEnd = std::min<int>(lines, group + kLineGroup);
        // A walk ends at the stamp, far in or at once: the bands are taken in turn.
        platform::ForEachBandInTurn(
            groupEnd - group, kLineBand,
            [&](int first, int end) { walk(group + first, group + end, distances.data(), pump); }, pendingEvents);
    }
    int64_t sum = 0;
    int hits = 0;
    for (const int d : distances) {
        if (d > 0) {
            sum += d;
            ++hits;
        }
    }
    if (hits == 0) {
        flag = true;
    } else {
        const int32_t mean = numbers::ToInt32(static_cast<double>(sum) / hits);
        flag = mean <= limit;
    }
    return hits;
}

// Lines walked one at a time: `distanceOf(line)` walks one line.
template <typename Distance>
auto EachLine(Distance distanceOf) {
    return [distanceOf](int first, int end, int* distances, const std::function<void()>& pump) {
        for (int i = first; i < end; ++i) {
            if (pump) pump();
            distances[i] = distanceOf(i + 1);
        }
    };
}

// Columns walked together from row `from` to row `to` (both included): a band's columns are read along the rows
// they cross (as the picture lies in memory), each column leaving at its first stamp pixel with distance(y). The
// same pixels are asked about and the same distances found as walking one column after another.
template <typename Distance>
auto ColumnsTogether(const StampPixels& pixels, int from, int to, Distance distance) {
    return [&pixels, from, to, distance](int first, int end, int* distances, const std::function<void()>& pump) {
        const int step = from <= to ? 1 : -1;
        std::vector<int> open;  // the lines still walking
        open.reserve(size_t(end - first));
        for (int i = first; i < end; ++i) open.push_back(i);
        for (int y = from; !open.empty(); y += step) {
            if (pump) pump();
            size_t walking = 0;
            for (const int i : open) {
                if (pixels.stampInBuffer(i + 1, y))
                    distances[i] = distance(y);
                else
                    open[walking++] = i;
            }
            open.resize(walking);
            if (y == to) break;
        }
    };
}

int16_t Bound(int size) {
    return numbers::ToInt16(size - 1);
}

}  // namespace

int AverageLeftSide(const StampPixels& pixels, DeskewState& state, const std::function<void()>& pendingEvents) {
    const int16_t w = Bound(pixels.width()), h = Bound(pixels.height());
    return Decide(h, EachLine([&](int y) {
                      for (int x = 1; x <= w; ++x)
                          if (pixels.stampInBuffer(x, y)) return x;
                      return 0;
                  }),
                  state.SideTouchesFrame[kFrameLeft], state.FrameTouchLimit, pendingEvents);
}

int AverageRightSide(const StampPixels& pixels, DeskewState& state, const std::function<void()>& pendingEvents) {
    const int16_t w = Bound(pixels.width()), h = Bound(pixels.height());
    return Decide(h, EachLine([&](int y) {
                      for (int x = w; x >= 1; --x)
                          if (pixels.stampInBuffer(x, y)) return pixels.width() - x;
                      return 0;
                  }),
                  state.SideTouchesFrame[kFrameRight], state.FrameTouchLimit, pendingEvents);
}

int AverageTop(const StampPixels& pixels, DeskewState& state, const std::function<void()>& pendingEvents) {
    const int16_t w = Bound(pixels.width()), h = Bound(pixels.height());
    if (h < 1) return Decide(w, EachLine([](int) { return 0; }), state.SideTouchesFrame[kFrameTop],
                             state.FrameTouchLimit, pendingEvents);
    return Decide(w, ColumnsTogether(pixels, 1, h, [](int y) { return y; }), state.SideTouchesFrame[kFrameTop],
                  state.FrameTouchLimit, pendingEvents);
}

int AverageBottom(const StampPixels& pixels, DeskewState& state, const std::function<void()>& pendingEvents) {
    const int16_t w = Bound(pixels.width()), h = Bound(pixels.height());
    const int height = pixels.height();
    if (h < 1) return Decide(w, EachLine([](int) { return 0; }), state.SideTouchesFrame[kFrameBottom],
                             state.FrameTouchLimit, pendingEvents);
    return Decide(w, ColumnsTogether(pixels, h, 1, [height](int y) { return height - y; }),
                  state.SideTouchesFrame[kFrameBottom], state.FrameTouchLimit, pendingEvents);
}

int AverageLeftSide(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, DeskewState& state) {
    return AverageLeftSide(PictureStampPixels(picture, &buffer, tolerance), state);
}
int AverageRightSide(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, DeskewState& state) {
    return AverageRightSide(PictureStampPixels(picture, &buffer, tolerance), state);
}
int AverageTop(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, DeskewState& state) {
    return AverageTop(PictureStampPixels(picture, &buffer, tolerance), state);
}
int AverageBottom(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, DeskewState& state) {
    return AverageBottom(PictureStampPixels(picture, &buffer, tolerance), state);
}

namespace {

// One corner scan: lines from `lineFrom` to `lineTo` (both included) in steps of `lineDir`, on each line the pixels
// from `stepFrom` to `stepTo` in steps of `stepDir`; the first stamp pixel wins. A range whose start lies beyond its
// end is empty. `pixelAt(line, step)` gives the picture pixel of a line's step.
template <typename PixelAt>
void CornerScan(StampPixels& pixels, int lineFrom, int lineTo, int lineDir, int stepFrom, int stepTo, int stepDir,
                PixelAt pixelAt, StampCorner& corner, PackedColour mark) {
    if ((lineTo - lineFrom) * lineDir < 0 || (stepTo - stepFrom) * stepDir < 0) return;
    for (int line = lineFrom; (lineTo - line) * lineDir >= 0; line += lineDir) {
        for (int step = stepFrom; (stepTo - step) * stepDir >= 0; step += stepDir) {
            const auto [x, y] = pixelAt(line, step);
            if (pixels.stampAt(x, y)) {
                corner = {numbers::ToInt16(x), numbers::ToInt16(y)};
                pixels.markCorner(x, y, mark);
                return;
            }
        }
    }
}

using XY = std::pair<int, int>;

}  // namespace

// The ranges follow the scans as they were tuned: the clockwise scans start at row or column 1 for the top-left
// corner but run down to 0 for the others; the counter-clockwise ones stop one short of the last row and column,
// and its right-to-left scan two short. A mark never changes what a later scan sees: every marker colour is a
// stamp colour, and only stamp pixels are marked.
void FindCornerPointsCW(StampPixels& pixels, DeskewState& state) {
    const int sw = pixels.width(), sh = pixels.height();
    auto& c = state.StampCorners;
    const auto rows = [](int y, int x) { return XY{x, y}; };
    const auto columns = [](int x, int y) { return XY{x, y}; };
    CornerScan(pixels, 1, sh - 1, +1, 1, sw - 1, +1, rows, c[kCornerTopLeft], kRed);
    CornerScan(pixels, sw - 1, 0, -1, 1, sh - 1, +1, columns, c[kCornerTopRight], kBlue);
    CornerScan(pixels, 1, sw - 1, +1, sh - 1, 0, -1, columns, c[kCornerBottomLeft], kGreen);
    CornerScan(pixels, sh - 1, 0, -1, sw - 1, 0, -1, rows, c[kCornerBottomRight], kMagenta);
}

void FindCornerPointsCCW(StampPixels& pixels, DeskewState& state) {
    const int sw = pixels.width(), sh = pixels.height();
    auto& c = state.StampCorners;
    const auto rows = [](int y, int x) { return XY{x, y}; };
    const auto columns = [](int x, int y) { return XY{x, y}; };
    CornerScan(pixels, 1, sw - 2, +1, 1, sh - 2, +1, columns, c[kCornerTopLeft], kRed);
    CornerScan(pixels, 1, sh - 2, +1, sw - 2, 0, -1, rows, c[kCornerTopRight], kBlue);
    CornerScan(pixels, sh - 2, 0, -1, 1, sw - 2, +1, rows, c[kCornerBottomLeft], kGreen);
    CornerScan(pixels, sw - 3, 0, -1, sh - 2, 0, -1, columns, c[kCornerBottomRight], kMagenta);
}

void FindCornerPointsCW(WorkPicture& picture, int16_t tolerance, DeskewState& state) {
    MarkedStampPixels pixels(picture, tolerance);
    FindCornerPointsCW(pixels, state);
}

void FindCornerPointsCCW(WorkPicture& picture, int16_t tolerance, DeskewState& state) {
    MarkedStampPixels pixels(picture, tolerance);
    FindCornerPointsCCW(pixels, state);
}

}  // namespace orv::outer_edges
