/*
 * Reads, writes and filters the outer-edge point files in the line-data folder. RawEdgeFileName
 * names each side's raw file, ReadEdgePointFile turns its CRLF lines into 16-bit points, and
 * WriteEdgePointFile writes points back in that form. FilterEdgePoints sizes a band from the
 * picture's outer area through OuterArea and FilterBandWidth, keeps the points near the side's
 * mean and writes them over the side's raw file.
 */
#include "outer_edges/edge_filter.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstdint>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "foundation/work_files.h"
#include "outer_edges/point_files.h"
#include "shell/session.h"

namespace orv::outer_edges {

namespace {
// The picture box's frame, in pixels on each side: the measured sizes include it.
}  // namespace

QString RawEdgeFileName(int side) {
    // Indexed by side number, and an index outside 0..kSideCount-1 fails before the array is read.
    static const char* const names[kSideCount] = {"Lines46.dat", "Lines59.dat", "Lines73.dat", "Lines08.dat"};
    if (side < 0 || side >= kSideCount) Fail("no such side");
    return QString::fromLatin1(names[side]);
}

std::vector<RawPoint> ReadEdgePointFile(const QString& path) {
    std::vector<RawPoint> points;
    const QByteArray all = ReadWorkFile(path);
    // A whole number as a 16-bit one: the range test of the number rules, without their rounding (there is none).
    const auto whole16 = [](int v) {
        return v >= INT16_MIN && v <= INT16_MAX ? static_cast<int16_t>(v) : numbers::ToInt16(double(v));
    };
    const char* p = all.constData();
    const char* const end = p + all.size();
    // Each pass takes one piece up to the next LF, minus a CR before it. An empty file is one
    // empty piece and gives no points, and a last line without CRLF is still read.
    while (true) {
        const char* eol = std::find(p, end, '\n');
        const char* first = p;
        const char* last = eol;
        if (last > first && last[-1] == '\r') --last;
        // The file ends with CRLF, which leaves one empty piece after the last line.
        if (first == last && eol == end) break;
        // The lines this program writes are two plain whole numbers: read without the general number rules.
        const char* comma = std::find(first, last, ',');
        // The second field ends at the next comma or at the line's end, so any fields after the
        // second are ignored.
        const char* fieldEnd = comma == last ? last : std::find(comma + 1, last, ',');
        int x = 0, y = 0;
        if (comma != last && ParsePlainInteger(first, comma, x) && ParsePlainInteger(comma + 1, fieldEnd, y)) {
            points.push_back({whole16(x), whole16(y)});
        } else {
            // A line that ParsePlainInteger refuses goes through the general number rules; an
            // empty line inside the file splits into one field and fails.
            const QStringList fields = QString::fromLatin1(first, last - first).split(QLatin1Char(','));
            if (fields.size() < 2) Fail("point line without two fields in " + path.toStdString());
            RawPoint point;
            point.X = numbers::ToInt16(numbers::ParseNumberOrFail(fields[0]));
            point.Y = numbers::ToInt16(numbers::ParseNumberOrFail(fields[1]));
            points.push_back(point);
        }
        if (eol == end) break;
        p = eol + 1;
    }
    return points;
}

void WriteEdgePointFile(const QString& path, const std::vector<RawPoint>& points) {
    QByteArray text;
    text.reserve(static_cast<qsizetype>(points.size()) * 14);
    char number[8];
    for (const RawPoint& p : points) {
        text.append(number, std::to_chars(number, number + sizeof number, p.X).ptr - number);
        text.append(',');
        text.append(number, std::to_chars(number, number + sizeof number, p.Y).ptr - number);
        text.append("\r\n", 2);
    }
    WriteWorkFile(path, text);
}

int64_t OuterArea(const WorkPicture& picture) {
    // Widened before multiplying so the product cannot overflow int: a 1000 x 800 picture gives
    // 1004 x 804 = 807216.
    return static_cast<int64_t>(OuterWidth(picture)) * static_cast<int64_t>(OuterHeight(picture));
}

int FilterBandWidth(int64_t outerArea) {
    // Worked case: an outer area of 807216 is not below 500000 but is below 2875000, so the band
    // is 40 pixels.
    if (outerArea < 500000) return 35;
    if (outerArea < 2875000) return 40;
    if (outerArea < 4500000) return 120;
    return 240;
}

bool FilterEdgePoints(Session& session, std::vector<RawPoint>& points, const QString& side) {
    try {
        const int band = FilterBandWidth(OuterArea(session.workspace.picImage));
        int sideIndex = -1;
        if (side == QLatin1String("L")) sideIndex = kLeft;
        if (side == QLatin1String("R")) sideIndex = kRight;
        if (side == QLatin1String("T")) sideIndex = kTop;
        if (side == QLatin1String("B")) sideIndex = kBottom;
        // An unknown side letter writes no file and still returns true, with `points` emptied.
        if (sideIndex < 0) {
            points.clear();
            return true;
        }
        const bool across = sideIndex == kLeft || sideIndex == kRight;
        double sum = 0;
        for (const RawPoint& p : points) sum += across ? p.X : p.Y;
        // No points: 0/0, the mean cannot be formed and the file stays as it is.
        const int16_t mean = numbers::ToInt16(numbers::CheckedDivide(sum, static_cast<double>(points.size())));
        // Worked case: band 35 and mean 100 give half 17.5, so values 83 to 117 are kept and 82 or
        // 118 are dropped.
        const double half = band / 2.0;
        std::vector<RawPoint> kept;
        for (const RawPoint& p : points) {
            const int v = across ? p.X : p.Y;
            if (mean - half < v && v < mean + half) kept.push_back(p);
        }
        const QString path = session.paths.lineDataFolder() + RawEdgeFileName(sideIndex);
        // From here a failure leaves `points` holding one default point. The file is written even
        // when nothing was kept, so the raw file is already empty when that failure is raised.
        points.assign(1, RawPoint{});
        WriteEdgePointFile(path, kept);
        if (kept.empty()) Fail("no edge point lies within the band");
        points.clear();
        return true;
    } catch (const std::exception&) {
        // Only std::exception failures are caught; with Skip Error Trap on they pass to the
        // caller.
        if (session.status.SkipErrorTrap) throw;
        session.status.setFailed();
        return false;
    }
}

}  // namespace orv::outer_edges
