#include "outer_edges/orientation.h"

#include <charconv>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "foundation/work_files.h"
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

        std::vector<EdgePoint> list;
        for (int y = 1; y <= H - 1; ++y)
            for (int x = 1; x <= W - 1; ++x)
                if (IsPureBlue(at(x, y))) {
                    list.push_back({'L', static_cast<int16_t>(x), static_cast<int16_t>(y)});
                    break;
                }
        for (int y = 1; y <= H - 1; ++y)
            for (int x = W - 1; x >= halfW && x >= 1; --x)
                if (IsPureBlue(at(x, y))) {
                    list.push_back({'R', static_cast<int16_t>(x), static_cast<int16_t>(y)});
                    break;
                }
        for (int x = 1; x <= W - 1; ++x)
            for (int y = 1; y <= halfH && y <= H; ++y)
                if (IsPureGreen(at(x, y))) {
                    list.push_back({'T', static_cast<int16_t>(x), static_cast<int16_t>(y)});
                    break;
                }
        for (int x = 1; x <= W - 1; ++x)
            for (int y = H - 1; y >= halfH && y >= 1; --y)
                if (IsPureGreen(at(x, y))) {
                    list.push_back({'B', static_cast<int16_t>(x), static_cast<int16_t>(y)});
                    break;
                }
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
