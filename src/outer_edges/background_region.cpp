#include "outer_edges/background_region.h"

#include <QElapsedTimer>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "outer_edges/corner_search.h"
#include "outer_edges/edge_filter.h"
#include "platform/image_ops.h"
#include "platform/parallel.h"
#include "shell/session.h"

namespace orv::outer_edges {

double StepTiming::now() const {
    if (ticksMs) return ticksMs();
    // The system's monotonic millisecond count, a tick count.
    QElapsedTimer clock;
    clock.start();
    return static_cast<double>(clock.msecsSinceReference());
}

void StepTiming::timed(const QString& label, double startMs, double endMs) const {
    if (!writeLine) return;
    writeLine(label + numbers::GeneralText((endMs - startMs) / 1000));
}

void setRegion(Session& session, const std::function<void()>& pendingEvents) {
    WorkPicture& picTemp = session.workspace.picTemp;
    const WorkPicture& picImage = session.workspace.picImage;
    session.outerEdges.outer.PicTempBeforeRegion = picTemp.picture();
    if (!picImage.hasPicture()) Fail("no picture to take the background from");
    picTemp.setPicture(platform::TwoColourRegion(picImage.picture(), 0, 0, session.settings.hsBackToll, ToQRgb(kGreen),
                                                 ToQRgb(kBlue), pendingEvents));
}

namespace {

struct Scan {
    int side;
    bool rows;  // scan lines are rows (left, right) or columns (top, bottom)
    int lineFrom, lineTo;
    int walkFrom, walkTo;  // inwards from the picture's edge; no walk when the bounds lie the wrong way round
};

// Lines of a side handed to one thread at a time.
constexpr int kScanBand = 32;

// `taken` holds the pixels earlier sides took (x in the low, y in the high half): they are no longer stamp for a
// later side. (Painted red in the PixelBuffer they would cost a copy of it; kept apart, the buffer stays shared with the
// silhouette instead of becoming a copy of it.) Each line's first stamp pixel is looked for on several threads;
// the lines then take their pixels in order, and a line whose pixel an earlier side took walks on from there, so
// the points are those of walking every line in turn. With `debug` every pixel walked past is marked on picTemp,
// one line after another.
void ScanSide(Session& session, const Scan& scan, bool debug, std::unordered_set<uint64_t>& taken,
              const std::function<void()>& pendingEvents) {
    const PixelBuffer& pb = session.workspace.pixelBuffer;
    WorkPicture& picTemp = session.workspace.picTemp;
    std::vector<RawPoint> points;
    const bool forward = scan.side == kLeft || scan.side == kTop;
    const int step = forward ? 1 : -1;
    const bool walks = forward ? scan.walkFrom <= scan.walkTo : scan.walkFrom >= scan.walkTo;
    const auto key = [](int x, int y) { return uint64_t(uint32_t(x)) | uint64_t(uint32_t(y)) << 32; };
    const auto pixelOf = [&scan](int line, int w) { return scan.rows ? std::pair{w, line} : std::pair{line, w}; };
    if (debug) {
        for (int line = scan.lineFrom; walks && line <= scan.lineTo; ++line) {
            for (int w = scan.walkFrom;; w += step) {
                const auto [x, y] = pixelOf(line, w);
                if (pb.get(1, x, y) == 255 && taken.insert(key(x, y)).second) {
                    points.push_back({numbers::ToInt16(x), numbers::ToInt16(y)});
                    break;
                }
                // The debug mark takes the PixelBuffer position as picture coordinates, one pixel off.
                picTemp.pset(x, y, kMagenta);
                if (w == scan.walkTo) break;
            }
        }
        WriteEdgePointFile(session.paths.lineDataFolder() + RawEdgeFileName(scan.side), points);
        return;
    }
    constexpr int kNone = std::numeric_limits<int>::min();
    // The first stamp position of the line from `w` on, or kNone.
    const auto firstFrom = [&](int line, int w) {
        for (;; w += step) {
            const auto [x, y] = pixelOf(line, w);
            if (pb.get(1, x, y) == 255) return w;
            if (w == scan.walkTo) return kNone;
        }
    };
    const int lines = walks ? std::max(0, scan.lineTo - scan.lineFrom + 1) : 0;
    std::vector<int> first(size_t(lines), kNone);
    const std::function<void()> pump = platform::OnCallingThread(pendingEvents);
    platform::ForEachBandInTurn(lines, kScanBand, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            if (pump) pump();
            first[size_t(i)] = firstFrom(scan.lineFrom + i, scan.walkFrom);
        }
    }, pendingEvents);
    for (int i = 0; i < lines; ++i) {
        if (pendingEvents) pendingEvents();
        const int line = scan.lineFrom + i;
        for (int w = first[size_t(i)]; w != kNone;) {
            const auto [x, y] = pixelOf(line, w);
            if (taken.insert(key(x, y)).second) {
                points.push_back({numbers::ToInt16(x), numbers::ToInt16(y)});
                break;
            }
            w = w == scan.walkTo ? kNone : firstFrom(line, w + step);
        }
    }
    WriteEdgePointFile(session.paths.lineDataFolder() + RawEdgeFileName(scan.side), points);
}

}  // namespace

void GetMiddleAvg(Session& session, const StepTiming& timing, const std::function<void()>& pendingEvents) {
    RunTrapped(session.status, [&] {
        WorkPicture& picTemp = session.workspace.picTemp;
        const int W = numbers::ToInt16(picTemp.width());
        const int H = numbers::ToInt16(picTemp.height());

        const double cornerStart = timing.now();
        GetTLandBRcornersAgain(session, pendingEvents);
        if (session.status.ErrorFlag == 1) return;
        if (session.settings.TimeCheck && timing.active())
            timing.timed(QStringLiteral("        GetTLandBRcornersAgain Average'S = "), cornerStart, timing.now());

        session.workspace.pixelBuffer.load(picTemp);
        const auto& c = session.outerEdges.outer.CornerTable;
        const bool debug = session.settings.Debug;
        const Scan scans[kSideCount] = {
            {kLeft, true, c[kUpperOfLeft].y + 10, c[kLowerOfLeft].y - 10, 1, numbers::ToInt16(W / 2.0)},
            {kRight, true, c[kUpperOfRight].y + 10, c[kLowerOfRight].y - 10, W, numbers::ToInt16(W / 2.0)},
            {kTop, false, c[kTopLeftOfTop].x + 10, c[kTopRightOfTop].x - 10, 1, numbers::ToInt16(H * 3 / 4.0)},
            {kBottom, false, c[kBottomLeftOfBottom].x + 10, c[kBottomRightOfBottom].x - 10, H - 1,
             numbers::ToInt16(H * 3 / 4.0)},
        };
        std::unordered_set<uint64_t> taken;
        for (const Scan& scan : scans) ScanSide(session, scan, debug, taken, pendingEvents);
        if (debug) {
            picTemp.fold();
            if (!picTemp.picture().save(session.paths.lineDataFolder() + QStringLiteral("GetMiddleAvg-PerfLines.bmp"),
                                        "BMP"))
                Fail("cannot save GetMiddleAvg-PerfLines.bmp");
        }
        picTemp.setPicture(session.outerEdges.outer.PicTempBeforeRegion);
        session.outerEdges.outer.PicTempBeforeRegion = QImage();
    });
}

}  // namespace orv::outer_edges
