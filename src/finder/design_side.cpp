#include "finder/design_side.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "finder/point_records.h"
#include "finder/size_band.h"
#include "foundation/numbers.h"
#include "platform/image_ops.h"
#include "platform/parallel.h"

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

// A pixel read by pointer (stored B, G, R), for the scans that have made sure every pixel they read lies in the
// buffer (upright or turned).
Channels ChannelsAt(const uint8_t* p) {
    return {p[2], p[1], p[0]};
}

// A channel more than 50 below the margin colour's is darker than the margin.
struct DarkerThanMargin {
    int red, green, blue;
    explicit DarkerThanMargin(const FinderColour& m)
        : red(ToInt16(m.red - 50)), green(ToInt16(m.green - 50)), blue(ToInt16(m.blue - 50)) {}
    bool operator()(float r, float g, float b) const { return r < red || g < green || b < blue; }
};

// Runs scan(line, last) for the lines [0, count) in bands on the thread pool, with window events let run on this
// thread; `last` is the pixel the line read last (null when it read none). FinderPixel then holds the pixel that the
// lines, scanned one after another, would have read last.
template <typename Scan>
void ScanLines(FinderContext& ctx, int count, Scan scan) {
    std::vector<const uint8_t*> last(static_cast<size_t>(std::max(count, 0)), nullptr);
    const std::function<void()> pump = platform::OnCallingThread(ctx.pendingEvents);
    platform::ForEachBandInTurn(
        count, 16,
        [&](int first, int end) {
            for (int line = first; line < end; ++line) {
                scan(line, last[static_cast<size_t>(line)]);
                if (pump) pump();
            }
        },
        ctx.pendingEvents);
    for (auto p = last.rbegin(); p != last.rend(); ++p)
        if (*p) {
            const Channels c = ChannelsAt(*p);
            ctx.state.FinderPixel = {float(c.red), float(c.green), float(c.blue)};
            return;
        }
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
    FinderTrap(ctx.status, codes::kDarkerThanMargin,
               [&] { darker = DarkerThanMargin(ctx.state.FinderMarginColor)(red, green, blue); });
    return darker;
}

namespace {

QString TraceText(const ScanTraceRecord& record) {
    return Record({record.x, record.y, record.n}) + QLatin1Char(',') + record.side;
}

// Step 5 of the analysis with the rows on several threads: per margin record (x, y), from column x - 1 of row
// y - 1 up to `halfW`, the first pixel near the margin colour (the trace) and the first one darker than it (the
// run). Only where every record reads and every pixel it may read lies in the buffer: false, with nothing done,
// otherwise, and the caller scans pixel by pixel, failing where that fails.
bool ScanInwardRuns(FinderContext& ctx, const QStringList& records, int halfW, QStringList& trace) {
    FinderState& st = ctx.state;
    const PixelBuffer& pb = ctx.pixelBuffer;
    struct Line {
        int startX = 0;
        int row = 0;
        int nearX = 0;  // 0: no pixel near the margin colour
        int darkX = 0;  // 0: no pixel darker than the margin
    };
    std::vector<Line> scans;
    scans.reserve(static_cast<size_t>(records.size()));
    try {
        for (const QString& record : records) {
            const QStringList f = FieldsAtLeast(record, 2);
            scans.push_back({Field16(f[0]) - 1, Field16(f[1]) - 1});
        }
    } catch (const std::exception&) {
        return false;
    }
    for (const Line& l : scans)
        if (l.startX <= halfW && (l.startX < 1 || halfW > pb.width() || l.row < 1 || l.row > pb.height())) return false;

    const FinderColour m = st.FinderMarginColor;
    const DarkerThanMargin darker(m);
    ScanLines(ctx, static_cast<int>(scans.size()), [&](int i, const uint8_t*& last) {
        Line& l = scans[static_cast<size_t>(i)];
        for (int x = l.startX; x <= halfW; ++x) {
            last = pb.pixel(x, l.row);
            const Channels c = ChannelsAt(last);
            if (NearMargin(c, m)) {
                if (l.nearX == 0) l.nearX = x;
                continue;
            }
            if (darker(c.red, c.green, c.blue)) {
                l.darkX = x;
                return;
            }
        }
    });
    for (const Line& l : scans) {
        ScanTraceRecord record;
        if (l.nearX != 0) record = {ToInt16(l.nearX), ToInt16(l.row), 0, st.DesignSide};
        if (l.darkX != 0) st.InwardRuns.push_back({ToInt16(l.startX), ToInt16(l.row), ToInt16(l.darkX - l.startX + 1)});
        trace << TraceText(record);
    }
    return true;
}

// Step 10's marks where every record reads, every mark lies in the buffer and the picture has the buffer's size:
// the buffer and the picture let go of their pixels, so that the marks go onto them in place where nothing else holds
// them (the side's turned picture), and both take the marked pixels. Otherwise false, with nothing done: the caller
// marks a copy of its own, one mark after another, failing where that fails. A copy, where one is needed, comes from
// the run's picture memory rather than the fresh memory a first write would copy the pixels into.
bool MarkInPlace(PixelBuffer& pb, WorkPicture& picture, const QStringList& marks) {
    if (marks.isEmpty() || picture.width() != pb.image().width() || picture.height() != pb.image().height())
        return false;
    std::vector<std::pair<int, int>> at;
    at.reserve(static_cast<size_t>(marks.size()));
    try {
        for (const QString& line : marks) {
            const QStringList f = FieldsAtLeast(line, 3);
            const int x = Field16(f[0]) + 1 + Field16(f[2]);
            at.emplace_back(x, Field16(f[1]));
        }
    } catch (const std::exception&) {
        return false;
    }
    std::vector<size_t> offsets;
    offsets.reserve(at.size());
    for (const auto& [x, y] : at) {
        if (!pb.contains(x, y)) return false;
        offsets.push_back(pb.offsetOf(x, y));
    }
    QImage marked = pb.image();
    pb.clear();
    picture.clear();
    if (!marked.isDetached()) marked = platform::CopyPicture(marked);
    uchar* bits = marked.bits();
    if (!bits) Fail("out of picture memory");
    for (const size_t offset : offsets) {
        uchar* p = bits + offset;  // B, G, R
        p[0] = static_cast<uchar>(BlueOf(kRed));
        p[1] = static_cast<uchar>(GreenOf(kRed));
        p[2] = static_cast<uchar>(RedOf(kRed));
    }
    pb.load(marked);
    picture.setPicture(marked);
    return true;
}

}  // namespace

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

        // 2. The left green line's pixel on each row: rows on several threads where every row lies in the buffer,
        // else pixel by pixel, where the first read outside it fails the step.
        st.GreenLinePoints.clear();
        QStringList lines;
        const int rowCount = bottom - top + 1;
        if (rowCount <= 0 || (top >= 1 && bottom <= H)) {
            std::vector<int> greenX(static_cast<size_t>(std::max(rowCount, 0)), 0);
            ScanLines(ctx, rowCount, [&](int line, const uint8_t*& last) {
                for (int x = 1; x <= W - 1; ++x) {
                    last = pb.pixel(x, top + line);
                    if (!IsPureGreen(ChannelsAt(last))) continue;
                    greenX[static_cast<size_t>(line)] = x;
                    return;
                }
            });
            for (int line = 0; line < rowCount; ++line)
                if (const int x = greenX[static_cast<size_t>(line)]) {
                    st.GreenLinePoints.push_back({ToInt16(x), ToInt16(top + line)});
                    lines << Record({x, top + line});
                }
        } else {
            for (int y = top; y <= bottom; ++y) {
                for (int x = 1; x <= W - 1; ++x) {
                    if (!IsPureGreen(Read(ctx, x, y))) continue;
                    st.GreenLinePoints.push_back({ToInt16(x), ToInt16(y)});
                    lines << Record({x, y});
                    break;
                }
                ctx.letEventsRun();
            }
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
        const QStringList marginRecords = ReadRecords(ctx.pointFile(files.marginPoints));
        if (!ScanInwardRuns(ctx, marginRecords, halfW, trace)) {
            for (const QString& line : marginRecords) {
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
                trace << TraceText(record);
                ctx.letEventsRun();
            }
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

        // 10. The final edge pixels in red, on the row above each run.
        const QStringList marks = ReadRecords(ctx.pointFile(files.finalPoints));
        if (!MarkInPlace(pb, picture, marks)) {
            if (!marks.isEmpty() && !pb.turned()) pb.load(platform::CopyPicture(pb.image()));
            for (const QString& line : marks) {
                const QStringList f = FieldsAtLeast(line, 3);
                pb.setColour(Field16(f[0]) + 1 + Field16(f[2]), Field16(f[1]), kRed);
            }
        }
        pb.store(picture);
    });
}

}  // namespace orv::finder
