#include "outer_edges/orientation.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "foundation/work_files.h"
#include "platform/parallel.h"
#include "shell/session.h"

namespace orv::outer_edges {

void GetOrentationFromPerfLines(Session& session, const QString& side) {
    RunTrapped(session.status, [&] {
        OuterLineState& s = session.outerEdges.outer;
        int index = -1;
        if (side == QLatin1String("L")) index = kLeft;
        if (side == QLatin1String("R")) index = kRight;
        if (side == QLatin1String("T")) index = kTop;
        if (side == QLatin1String("B")) index = kBottom;
        if (index < 0) return;
        const int16_t a = s.OuterLineEndCoords[index][0];
        const int16_t b = s.OuterLineEndCoords[index][1];
        const bool ccw = (index == kLeft || index == kRight) ? a < b : a > b;
        s.RotationSense = ccw ? QStringLiteral("CCW") : QStringLiteral("CW");
    });
}

namespace {

bool IsPureBlue(const uint8_t* px) { return px[0] == 255 && px[1] == 0 && px[2] == 0; }
bool IsPureGreen(const uint8_t* px) { return px[0] == 0 && px[1] == 255 && px[2] == 0; }

}  // namespace

void BuildBlueArayAll(Session& session) {
    RunTrapped(session.status, [&] {
        const PixelBuffer& pb = session.workspace.pixelBuffer;
        const WorkPicture& pic = session.workspace.picImage;
        const int W = pic.width();
        const int H = pic.height();
        // The scans reach column W - 1 and row H - 1; the buffer must cover picImage.
        if (pb.width() < W || pb.height() < H) Fail("pixel buffer smaller than the picture");
        const int halfW = numbers::ToInt16(W / 2.0);
        const int halfH = numbers::ToInt16(H / 2.0);
        // Row pointers once per row; the bounds above keep every read inside the buffer.
        const uint8_t* bits = pb.height() > 0 ? pb.row(1) : nullptr;
        const size_t stride = static_cast<size_t>(pb.image().bytesPerLine());
        auto at = [bits, stride](int x, int y) {
            return bits + static_cast<size_t>(y - 1) * stride + 4 * static_cast<size_t>(x - 1);
        };

        // For each row 1..H - 1 (column 1..W - 1), the first x (y) from `from` to `to` whose pixel passes the test, 0
        // for none; the lines on several threads, each writing only its own place. Columns are walked in bands that
        // go down (or up) the rows together, so that the picture is read row after row.
        const auto alongRows = [&](int from, int to, int step, auto hit) {
            std::vector<int> first(size_t(std::max(0, H - 1)), 0);
            platform::ForEachBandInTurn(H - 1, 16, [&](int begin, int end) {
                for (int y = begin + 1; y <= end; ++y)
                    for (int x = from; step > 0 ? x <= to : x >= to; x += step)
                        if (hit(at(x, y))) {
                            first[size_t(y - 1)] = x;
                            break;
                        }
            });
            return first;
        };
        const auto downColumns = [&](int from, int to, int step, auto hit) {
            std::vector<int> first(size_t(std::max(0, W - 1)), 0);
            platform::ForEachBandInTurn(W - 1, 16, [&](int begin, int end) {
                std::vector<int> looking;  // the columns still looking
                for (int x = begin + 1; x <= end; ++x) looking.push_back(x);
                for (int y = from; !looking.empty() && (step > 0 ? y <= to : y >= to); y += step) {
                    size_t kept = 0;
                    for (const int x : looking) {
                        if (hit(at(x, y)))
                            first[size_t(x - 1)] = y;
                        else
                            looking[kept++] = x;
                    }
                    looking.resize(kept);
                }
            });
            return first;
        };
        const std::vector<int> left = alongRows(1, W - 1, 1, IsPureBlue);
        const std::vector<int> right = alongRows(W - 1, std::max(halfW, 1), -1, IsPureBlue);
        const std::vector<int> top = downColumns(1, std::min(halfH, H), 1, IsPureGreen);
        const std::vector<int> bottom = downColumns(H - 1, std::max(halfH, 1), -1, IsPureGreen);

        std::vector<EdgePoint> list;
        const auto take = [&list](char side, const std::vector<int>& first, bool rows) {
            for (size_t i = 0; i < first.size(); ++i)
                if (first[i] != 0) {
                    const int line = static_cast<int>(i) + 1;
                    list.push_back({side, static_cast<int16_t>(rows ? first[i] : line),
                                    static_cast<int16_t>(rows ? line : first[i])});
                }
        };
        take('L', left, true);
        take('R', right, true);
        take('T', top, false);
        take('B', bottom, false);
        // With nothing found the previous run's list stays; an empty list would give later means of 0/0.
        if (list.empty()) Fail("no outer line pixel found");
        OuterLineState& s = session.outerEdges.outer;
        s.EdgePointList = std::move(list);
        s.EdgePointListBuilt = true;
        // The list is written whole: a 16-bit count of its lines (as once) refused every picture whose width and
        // height add up to more than about 16400 pixels, any scan above 67 megapixels.

        QByteArray text;
        text.reserve(static_cast<qsizetype>(s.EdgePointList.size()) * 18);
        char number[8];
        for (const EdgePoint& e : s.EdgePointList) {
            text.append(e.Side);
            text.append(", ", 2);
            text.append(number, std::to_chars(number, number + sizeof number, e.X).ptr - number);
            text.append(", ", 2);
            text.append(number, std::to_chars(number, number + sizeof number, e.Y).ptr - number);
            text.append("\r\n", 2);
        }
        WriteWorkFile(session.paths.lineDataFolder() + QStringLiteral("Lines06.dat"), text);
    });
}

}  // namespace orv::outer_edges
