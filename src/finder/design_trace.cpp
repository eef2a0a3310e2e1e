#include "finder/design_trace.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "finder/design_side.h"
#include "finder/point_records.h"
#include "foundation/numbers.h"

namespace orv::finder {

namespace {

using numbers::ToInt16;

// The first row-list pair's column for each row, if any, looked up by row: the trace asks it for every pixel of
// the reference colour, and a walk of the list each time would cost rows x pixels.
class ColumnOfRow {
public:
    explicit ColumnOfRow(const std::vector<FinderPoint>& rows) {
        if (rows.empty()) return;
        const auto [low, high] = std::minmax_element(rows.begin(), rows.end(),
                                                     [](const FinderPoint& a, const FinderPoint& b) { return a.y < b.y; });
        firstRow_ = low->y;
        columns_.assign(static_cast<size_t>(high->y - low->y + 1), std::nullopt);
        for (const FinderPoint& p : rows) {
            std::optional<int>& column = columns_[static_cast<size_t>(p.y - firstRow_)];
            if (!column) column = p.x;
        }
    }
    std::optional<int> operator()(int y) const {
        if (y < firstRow_ || y - firstRow_ >= static_cast<int>(columns_.size())) return std::nullopt;
        return columns_[static_cast<size_t>(y - firstRow_)];
    }

private:
    int firstRow_ = 0;
    std::vector<std::optional<int>> columns_;
};

}  // namespace

void TraceDesignEdge(FinderContext& ctx, const QString& side) {
    if (side != QLatin1String("L") && side != QLatin1String("B") && side != QLatin1String("R") &&
        side != QLatin1String("T"))
        return;
    FinderTrap(ctx.status, codes::kTraceDesignEdge, [&] {
        const DesignSideFiles files = DesignSideFilesOf(side);
        const PixelBuffer& pb = ctx.pixelBuffer;

        // 1. The winning count.
        const QStringList countLines = ReadRecords(ctx.pointFile(files.winningCount));
        if (countLines.isEmpty()) Fail("no winning count");
        const int winningCount = Field16(countLines.front());

        // 2. The winning width: the first bucket with the winning count; on the left side a width of 0 becomes 1.
        int width = 0;
        for (const QString& line : ReadRecords(ctx.pointFile(files.buckets))) {
            const QStringList f = FieldsAtLeast(line, 4);
            if (Field16(f[3]) != winningCount) continue;
            width = Field16(f[2]);
            break;
        }
        if (width == 0 && side == QLatin1String("L")) width = 1;

        // 3. The reference point below the first edge record of that width; the last one ends the trace.
        std::optional<int> x0, y0;
        int y1 = 0;
        for (const QString& line : ReadRecords(ctx.pointFile(files.runs))) {
            const QStringList f = FieldsAtLeast(line, 3);
            if (Field16(f[2]) != width) continue;
            if (!x0) {
                x0 = ToInt16(Field16(f[0]) + width);
                y0 = ToInt16(Field16(f[1]) + 8);
            }
            y1 = Field16(f[1]);
        }
        if (!x0) Fail("no edge record of the winning width");

        // 4. The reference colour: the mean of the 2 x 3 block at the reference point.
        int sums[3] = {0, 0, 0};
        for (int y = *y0; y <= ToInt16(*y0 + 2); ++y)
            for (int x = *x0; x <= ToInt16(*x0 + 1); ++x) {
                sums[0] += pb.red(x, y);
                sums[1] += pb.green(x, y);
                sums[2] += pb.blue(x, y);
            }
        const int ref[3] = {ToInt16(sums[0] / 6.0), ToInt16(sums[1] / 6.0), ToInt16(sums[2] / 6.0)};

        // 5. The rows of the margin points.
        std::vector<FinderPoint> rows;
        for (const QString& line : ReadRecords(ctx.pointFile(files.marginPoints))) {
            const QStringList f = FieldsAtLeast(line, 2);
            rows.push_back({Field16(f[0]), Field16(f[1])});
        }

        // 6. and 7. The search window along each row.
        const ColumnOfRow columnOfRow(rows);
        const int t = settings::kTraceTolerance;
        const int from = ToInt16(*x0 - settings::kTraceRange / 2.0);
        const int to = ToInt16(*x0 + settings::kTraceRange / 2.0);
        for (int y = *y0; y <= y1; ++y) {
            for (int x = from; x <= to; ++x) {
                const int r = pb.red(x, y), g = pb.green(x, y), b = pb.blue(x, y);
                ctx.state.FinderPixel = {float(r), float(g), float(b)};
                const auto near = [t](int value, int reference) {
                    return reference - t < value && value < reference + t;
                };
                if (!near(r, ref[0]) || !near(g, ref[1]) || !near(b, ref[2])) continue;
                if (rows.empty()) Fail("a reference-coloured pixel without margin rows");
                const std::optional<int> column = columnOfRow(y);
                if (!column) continue;
                const int64_t expected = int64_t(*column) + width;
                if (expected - 3 < x && x < expected + 3) break;  // the row's trace point
            }
            ctx.letEventsRun();
        }
    });
}

}  // namespace orv::finder
