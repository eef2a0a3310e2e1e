#include "outer_edges/deskew_sampling.h"

#include <QStringList>
#include <charconv>
#include <exception>
#include <vector>

#include "foundation/work_files.h"
#include "outer_edges/point_files.h"
#include "platform/parallel.h"

namespace orv::outer_edges {

namespace {

struct Offset {
    int dx, dy;
};

struct FormProbes {
    Offset main[2];
    Offset alternate[6];
};

// The alternates repeat some main probes on purpose: the confirmation was tuned with these exact lists.
const FormProbes kTopProbes{{{0, 1}, {0, 2}}, {{1, 1}, {2, 2}, {-1, 1}, {-2, 2}, {0, 2}, {0, 2}}};
const FormProbes kBottomProbes{{{0, -1}, {0, -2}}, {{1, -1}, {2, -2}, {-1, -1}, {-2, -2}, {0, -1}, {0, -2}}};
const FormProbes kSideProbes{{{-1, 0}, {-2, 0}}, {{-1, -1}, {-2, -2}, {-1, 1}, {-2, 2}, {-1, 0}, {-2, 0}}};

// Lines of a side's samples handed to one thread at a time.
constexpr int kSampleBand = 32;

// Walks the lines `from`..`to` (none when from > to); on each line `first(line)` gives the sampled position or 0.
// Every file line holds the scan line first, then the position found on it (SampleLineText: a blank before each
// non-negative number). The lines are walked on several threads, each on its own; the file is then written in
// line order, and a line that failed ends it there (what was found before it is written) with that line's failure.
template <typename First>
void Sample(const QString& path, int from, int to, First first) {
    const int count = from <= to ? to - from + 1 : 0;
    std::vector<int> found(static_cast<size_t>(count), 0);
    std::vector<std::exception_ptr> failed(static_cast<size_t>(count));
    platform::ForEachBand(count, kSampleBand, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            try {
                found[size_t(i)] = first(from + i);
            } catch (...) {
                failed[size_t(i)] = std::current_exception();
                return;  // nothing after a failed line is written
            }
        }
    });
    QByteArray bytes;
    const auto number = [&bytes](int v) {
        char digits[12];
        if (v >= 0) bytes.append(' ');
        bytes.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
    };
    for (int i = 0; i < count; ++i) {
        if (failed[size_t(i)]) {
            WriteWorkFile(path, bytes);
            std::rethrow_exception(failed[size_t(i)]);
        }
        const int at = found[size_t(i)];
        if (at <= 0) continue;
        number(from + i);
        bytes.append(',');
        number(at);
        bytes.append("\r\n", 2);
    }
    WriteWorkFile(path, bytes);
}

}  // namespace

bool IsConfirmedEdgePixel(const StampPixels& pixels, int x, int y, EdgeForm form) {
    const FormProbes& probes = form == EdgeForm::Top      ? kTopProbes
                               : form == EdgeForm::Bottom ? kBottomProbes
                                                          : kSideProbes;
    // PixelBuffer indices handed to the picture's 0-based read unchanged: each probe lands one pixel further right
    // and down than its offset says. The sampling was tuned so.
    const auto accepted = [&](Offset o) { return pixels.stampAt(x + o.dx, y + o.dy); };
    bool result = true;
    for (const Offset& probe : probes.main) {
        if (accepted(probe)) continue;
        result = false;
        for (const Offset& alternate : probes.alternate)
            if (accepted(alternate)) return true;
    }
    return result;
}

bool IsConfirmedEdgePixel(const WorkPicture& picture, int16_t tolerance, int x, int y, EdgeForm form) {
    return IsConfirmedEdgePixel(PictureStampPixels(picture, nullptr, tolerance), x, y, form);
}

// StampCorners are the picture's own 0-based pixels; the samplers use them unchanged as PixelBuffer bounds, as the
// sampling was tuned.
void OnlyTheTop(const StampPixels& pixels, const DeskewState& state, const ProgramPaths& paths) {
    const auto& c = state.StampCorners;
    const int sh = pixels.height();
    Sample(paths.file(point_file::kSampleTop), c[kCornerTopLeft].x + 5, c[kCornerTopRight].x - 5, [&](int x) {
        for (int y = 1; y <= sh - 1; ++y)
            if (pixels.stampInBuffer(x, y) && IsConfirmedEdgePixel(pixels, x, y, EdgeForm::Top)) return y;
        return 0;
    });
}

void OnlyTheBottom(const StampPixels& pixels, const DeskewState& state, const ProgramPaths& paths) {
    const auto& c = state.StampCorners;
    const int sh = pixels.height();
    Sample(paths.file(point_file::kSampleBottom), c[kCornerBottomLeft].x + 5, c[kCornerBottomRight].x - 5, [&](int x) {
        for (int y = sh - 1; y >= 1; --y)
            if (pixels.stampInBuffer(x, y) && IsConfirmedEdgePixel(pixels, x, y, EdgeForm::Bottom)) return y;
        return 0;
    });
}

void OnlyTheLeft(const StampPixels& pixels, const DeskewState& state, const ProgramPaths& paths) {
    const auto& c = state.StampCorners;
    const int sw = pixels.width();
    Sample(paths.file(point_file::kSampleLeft), c[kCornerTopLeft].y + 5, c[kCornerBottomLeft].y - 5, [&](int y) {
        for (int x = 1; x <= sw - 1; ++x)
            if (pixels.stampInBuffer(x, y) && IsConfirmedEdgePixel(pixels, x, y, EdgeForm::Side)) return x;
        return 0;
    });
}

void OnlyTheRight(const StampPixels& pixels, const DeskewState& state, const ProgramPaths& paths) {
    const auto& c = state.StampCorners;
    const int sw = pixels.width();
    Sample(paths.file(point_file::kSampleRight), c[kCornerTopRight].y + 5, c[kCornerBottomRight].y - 5, [&](int y) {
        for (int x = sw - 1; x >= 1; --x)
            if (pixels.stampInBuffer(x, y) && IsConfirmedEdgePixel(pixels, x, y, EdgeForm::Side)) return x;
        return 0;
    });
}

void OnlyTheTop(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, const DeskewState& state,
                const ProgramPaths& paths) {
    OnlyTheTop(PictureStampPixels(picture, &buffer, tolerance), state, paths);
}

void OnlyTheBottom(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, const DeskewState& state,
                   const ProgramPaths& paths) {
    OnlyTheBottom(PictureStampPixels(picture, &buffer, tolerance), state, paths);
}

void OnlyTheLeft(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, const DeskewState& state,
                 const ProgramPaths& paths) {
    OnlyTheLeft(PictureStampPixels(picture, &buffer, tolerance), state, paths);
}

void OnlyTheRight(const WorkPicture& picture, const PixelBuffer& buffer, int16_t tolerance, const DeskewState& state,
                  const ProgramPaths& paths) {
    OnlyTheRight(PictureStampPixels(picture, &buffer, tolerance), state, paths);
}

}  // namespace orv::outer_edges
