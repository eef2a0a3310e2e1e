#include "finder/design_side.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "finder/point_records.h"
#include "finder/size_band.h"
#include "foundation/numbers.h"
#include "platform/image_ops.h"

namespace orv::finder {

namespace {

using numbers::ToInt16;

struct Channels {
    int red = 0;
    int green = 0;
    int blue = 0;
};

Channels Read(FinderContext& ctx, int x, int y) {
    const PixelBuffer& pb = ctx.pixelBuffer;
    const Channels c{pb.red(x, y), pb.green(x, y), pb.blue(x, y)};
    ctx.state.FinderPixel = {float(c.red), float(c.green), float(c.blue)};
    return c;
}

bool IsPureGreen(const Channels& c) {
    return c.red == 0 && c.green == 255 && c.blue == 0;
}

// The columns inside the green line where the margin's colour is taken (from, to) and where a row's margin point
// lies (from), times the picture's size factor.
constexpr int kMarginFrom = 2;
constexpr int kMarginTo = 6;

// Each channel within 20 of the margin colour's.
bool NearMargin(const Channels& c, const FinderColour& m) {
    return std::abs(c.red - m.red) <= 20 && std::abs(c.green - m.green) <= 20 && std::abs(c.blue - m.blue) <= 20;
}

}  // namespace

DesignSideFiles DesignSideFilesOf(const QString& side) {
    // Per side the number of each file: L, B, R, T.
    int k = 0;
    if (side == QLatin1String("L"))
        k = 0;
    else if (side == QLatin1String("B"))
        k = 1;
    else if (side == QLatin1String("R"))
        k = 2;
    else if (side == QLatin1String("T"))
        k = 3;
    else
        Fail("no such side: " + side.toStdString());
    const auto name = [k](std::array<int, 4> numbers) {
        return QStringLiteral("Lines%1.dat").arg(numbers[k], 2, 10, QLatin1Char('0'));
    };
    return {name({43, 42, 44, 45}), name({52, 51, 53, 54}), name({56, 55, 57, 58}), name({34, 33, 35, 36}),
            name({16, 11, 17, 18}), name({13, 12, 14, 15}), name({26, 25, 27, 28}), name({30, 29, 31, 32})};
}

EdgeWidthChoice ChooseEdgeWidth(const std::vector<InwardRun>& runs) {
    EdgeWidthChoice c;
    for (const InwardRun& run : runs) {
        auto bucket = std::find_if(c.buckets.begin(), c.buckets.end(),
                                   [&](const WidthBucket& b) { return b.Width == run.Width; });
        if (bucket != c.buckets.end())
            bucket->Count = ToInt16(bucket->Count + 1);
        else
            c.buckets.push_back({run.StartX, run.Row, run.Width, 1});
    }
    for (const WidthBucket& b : c.buckets)
        if (b.Count > c.winningCount && b.Width >= 3) c.winningCount = b.Count;
    for (const WidthBucket& b : c.buckets)
        if (b.Count == c.winningCount) {
            c.winningWidth = b.Width;
            break;
        }
    int64_t widthSum = 0;
    for (const InwardRun& run : runs)
        if (run.Width >= c.winningWidth - 2 && run.Width <= c.winningWidth + 2) {
            c.firstPass.push_back(run);
            widthSum += run.Width;
        }
    if (c.firstPass.empty()) return c;
    c.finalWidth = ToInt16(double(widthSum) / double(c.firstPass.size()));
    for (const InwardRun& run : runs)
        if (run.Width == *c.finalWidth) c.finalRuns.push_back(run);
    return c;
}

bool IsDarkerThanMargin(FinderContext& ctx, float red, float green, float blue) {
    bool darker = false;
    FinderTrap(ctx.status, codes::kDarkerThanMargin, [&] {
        const FinderColour& m = ctx.state.FinderMarginColor;
        darker = red < ToInt16(m.red - 50) || green < ToInt16(m.green - 50) || blue < ToInt16(m.blue - 50);
    });
    return darker;
}

void AnalyseDesignSide(FinderContext& ctx, WorkPicture& picture) {
    FinderState& st = ctx.state;
    PixelBuffer& pb = ctx.pixelBuffer;
    FinderTrap(ctx.status, {}, [&] {
        const DesignSideFiles files = DesignSideFilesOf(st.DesignSide);
        const QString side = st.DesignSide;
        const int W = pb.width(), H = pb.height();
        const int halfH = ToInt16(H / 2.0);
        const int halfW = ToInt16(W / 2.0);

        // 1. Rows between the top and the bottom green line, where column 2 crosses them.
        int top = 0, bottom = 0;
        for (int y = 1; y <= halfH; ++y)
            if (IsPureGreen(Read(ctx, 2, y))) {
                top = y + 2;
                break;
            }
        for (int y = H - 1; y >= halfH; --y)
            if (IsPureGreen(Read(ctx, 2, y))) {
                bottom = y - 2;
                break;
            }

        // 2. The left green line's pixel on each row.
        st.GreenLinePoints.clear();
        QStringList lines;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 1; x <= W - 1; ++x) {
                if (!IsPureGreen(Read(ctx, x, y))) continue;
                st.GreenLinePoints.push_back({ToInt16(x), ToInt16(y)});
                lines << Record({x, y});
                break;
            }
            ctx.letEventsRun();
        }
        WriteRecords(ctx.pointFile(files.greenPoints), lines);
        const std::vector<FinderPoint>& G = st.GreenLinePoints;
        const size_t used = G.empty() ? 0 : G.size() - 1;  // the last green point takes no part
        // How far inside the green line the margin's own colour begins, and how far the colour is taken: on a large
        // scan the paper's edge is as many times wider.
        const int factor = SizeFactor(W, H);
        const int marginFrom = kMarginFrom * factor, marginTo = kMarginTo * factor;

        // 3. The margin colour: light pixels 2 to 6 columns inside the green line.
        int64_t sums[3] = {0, 0, 0};
        int64_t count = 0;
        for (size_t i = 0; i < used; ++i)
            for (int x = G[i].x + marginFrom; x <= G[i].x + marginTo; ++x) {
                const Channels c = Read(ctx, x, G[i].y);
                const int floor = settings::kMarginChannelFloor;
                if (c.red <= floor || c.green <= floor || c.blue <= floor) continue;
                sums[0] += c.red, sums[1] += c.green, sums[2] += c.blue;
                ++count;
            }
        if (count == 0) Fail("no margin pixel to take the colour from");
        st.FinderMarginColor = {ToInt16(double(sums[0]) / count), ToInt16(double(sums[1]) / count),
                                ToInt16(double(sums[2]) / count)};
        const FinderColour m = st.FinderMarginColor;

        // 4. Margin points: rows whose pixel 2 inside the green line has the margin colour.
        st.MarginPoints.clear();
        lines.clear();
        for (size_t i = 0; i < used; ++i) {
            const int x = G[i].x + marginFrom;
            const Channels c = Read(ctx, x, G[i].y);
            if (c.red >= m.red - 15 && c.green > m.green - 15 && c.blue > m.blue - 15) {
                st.MarginPoints.push_back({ToInt16(x), G[i].y});
                lines << Record({x, G[i].y});
            }
        }
        WriteRecords(ctx.pointFile(files.marginPoints), lines);
        if (st.MarginPoints.empty()) Fail("no margin point");

        // 5. Inward runs, one scanned row per margin point: from one column left of it on the row above, to the
        // first pixel darker than the margin, up to the middle of the picture.
        st.InwardRuns.clear();
        QStringList trace;
        for (const QString& line : ReadRecords(ctx.pointFile(files.marginPoints))) {
            const QStringList f = FieldsAtLeast(line, 2);
            const int startX = Field16(f[0]) - 1;
            const int row = Field16(f[1]) - 1;
            ScanTraceRecord record;
            for (int x = startX; x <= halfW; ++x) {
                const Channels c = Read(ctx, x, row);
                if (NearMargin(c, m)) {
                    if (record.side.isEmpty()) record = {ToInt16(x), ToInt16(row), 0, side};
                    continue;
                }
                if (!IsDarkerThanMargin(ctx, float(c.red), float(c.green), float(c.blue))) continue;
                if (Stopped(ctx.status)) return;
                st.InwardRuns.push_back({ToInt16(startX), ToInt16(row), ToInt16(x - startX + 1)});
                break;
            }
            trace << QStringLiteral("%1,%2,%3,%4").arg(record.x).arg(record.y).arg(record.n).arg(record.side);
            ctx.letEventsRun();
        }
        WriteRecords(ctx.pointFile(files.scanTrace), trace);

        // 6. to 9. The runs, their widths, the width most rows agree on and the runs of that width.
        const EdgeWidthChoice choice = ChooseEdgeWidth(st.InwardRuns);
        st.WidthBuckets = choice.buckets;
        const auto runRecords = [](const std::vector<InwardRun>& runs, int dx) {
            QStringList out;
            for (const InwardRun& run : runs) out << Record({run.StartX - dx, run.Row - 1, run.Width});
            return out;
        };
        WriteRecords(ctx.pointFile(files.runs), runRecords(st.InwardRuns, 1));
        lines.clear();
        for (const WidthBucket& b : choice.buckets) lines << Record({b.X - 1, b.Y - 1, b.Width, b.Count});
        WriteRecords(ctx.pointFile(files.buckets), lines);
        WriteRecords(ctx.pointFile(files.winningCount), {QStringLiteral(" %1 ").arg(choice.winningCount)});
        WriteRecords(ctx.pointFile(files.firstPass), runRecords(choice.firstPass, 2));
        if (!choice.finalWidth) Fail("no inward run to average");
        WriteRecords(ctx.pointFile(files.finalPoints), runRecords(choice.finalRuns, 2));

        // 10. The final edge pixels in red, on the row above each run. The buffer still shares its pixels with the
        // picture; it takes a copy of its own from the run's picture memory before the first mark, rather than the
        // fresh memory its first write would copy them into.
        const QStringList marks = ReadRecords(ctx.pointFile(files.finalPoints));
        if (!marks.isEmpty()) pb.load(platform::CopyPicture(pb.image()));
        for (const QString& line : marks) {
            const QStringList f = FieldsAtLeast(line, 3);
            pb.setColour(Field16(f[0]) + 1 + Field16(f[2]), Field16(f[1]), kRed);
        }
        pb.store(picture);
    });
}

}  // namespace orv::finder
