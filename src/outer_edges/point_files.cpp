/*
 * Reads and writes the point files in the line data folder, one "x,y" pair per line. Both parsers
 * split the bytes at LF and try a byte-level pair of plain integers first. Otherwise they fall
 * back to QString splitting and numbers::ParseNumber for each field. Blank lines are skipped, and
 * any other malformed line fails the step through Fail. Writers build the same line text and hand
 * it to WriteWorkLines.
 */
#include "outer_edges/point_files.h"

#include <algorithm>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "foundation/work_files.h"

namespace orv::outer_edges {

namespace {

// Splits "p,q" into its two fields; anything but exactly one comma is a malformed line.
std::pair<QString, QString> SplitPair(const QString& line, const QString& path) {
    const QStringList fields = line.split(QLatin1Char(','));
    // Both "3,4,5" and "34" fail here; each field is trimmed before it is parsed.
    if (fields.size() != 2) Fail("malformed point line \"" + line.toStdString() + "\" in " + path.toStdString());
    return {fields[0].trimmed(), fields[1].trimmed()};
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Splits the bytes into lines at LF, each without one CR at its end; calls `line(first, last)` for each.
template <typename Line>
void ForEachLine(const QByteArray& bytes, Line line) {
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    // Bytes ending in LF give a last empty line, and empty bytes give one empty call, so every
    // caller must accept an empty range.
    while (true) {
        const char* eol = std::find(p, end, '\n');
        const char* last = eol;
        if (last > p && last[-1] == '\r') --last;
        line(p, last);
        if (eol == end) break;
        p = eol + 1;
    }
}

// "a,b" of two plain integers; false when the line is anything else.
bool PlainPair(const char* first, const char* last, int& a, int& b) {
    const char* comma = std::find(first, last, ',');
    // The pair needs exactly one comma; any other count falls to the general parser, which then
    // reports the line.
    if (comma == last || std::find(comma + 1, last, ',') != last) return false;
    return ParsePlainInteger(first, comma, a) && ParsePlainInteger(comma + 1, last, b);
}

bool AllBlank(const char* first, const char* last) {
    return std::all_of(first, last, IsBlank);
}

double FieldValue(const QString& field, const QString& line) {
    const auto v = numbers::ParseNumber(field);
    if (!v) Fail("malformed point line \"" + line.toStdString() + "\"");
    return *v;
}

}  // namespace

QString PointFilePath(const ProgramPaths& paths, const QString& name) {
    return paths.lineDataFolder() + name;
}

QString PointLineText(int x, int y) {
    return QString::number(x) + QLatin1Char(',') + QString::number(y);
}

QString SampleLineText(int first, int second) {
    // Non-negative values get a leading space so they line up with negative ones, e.g. (5, -3)
    // gives " 5,-3".
    const auto padded = [](int v) { return v < 0 ? QString::number(v) : QStringLiteral(" ") + QString::number(v); };
    return padded(first) + QLatin1Char(',') + padded(second);
}

void WriteTextLines(const QString& path, const QStringList& lines) {
    WriteWorkLines(path, lines);
}

void WritePointFile(const QString& path, const std::vector<RawPoint>& points) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(points.size()));
    for (const RawPoint& p : points) lines << PointLineText(p.X, p.Y);
    WriteTextLines(path, lines);
}

std::vector<RawPoint> ReadPointFile(const QString& path) {
    return ParsePointLines(ReadWorkFile(path), path);
}

bool ParsePlainInteger(const char* first, const char* last, int& value) {
    while (first != last && IsBlank(*first)) ++first;
    while (last != first && IsBlank(last[-1])) --last;
    const bool negative = first != last && *first == '-';
    if (negative) ++first;
    // At most nine digits keeps v below 10^9, so the loop cannot overflow an int. Longer numbers,
    // a '+' sign or a lone "-" return false here.
    if (first == last || last - first > 9) return false;
    int v = 0;
    for (const char* c = first; c != last; ++c) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + (*c - '0');
    }
    value = negative ? -v : v;
    return true;
}

std::vector<RawPoint> ParsePointLines(const QByteArray& bytes, const QString& path) {
    std::vector<RawPoint> points;
    ForEachLine(bytes, [&](const char* first, const char* last) {
        int a = 0, b = 0;
        // This is the fast path for the common line of two integers, with no QString made.
        if (PlainPair(first, last, a, b)) {
            points.push_back({numbers::ToInt16(a), numbers::ToInt16(b)});
            return;
        }
        if (AllBlank(first, last)) return;
        const QString line = QString::fromLatin1(first, last - first);
        // trimmed() also drops whitespace other than space and tab, so such lines are skipped
        // rather than failed.
        if (line.trimmed().isEmpty()) return;
        const auto [x, y] = SplitPair(line, path);
        points.push_back({numbers::ToInt16(FieldValue(x, line)), numbers::ToInt16(FieldValue(y, line))});
    });
    return points;
}

std::vector<NumberPair> ReadNumberPairs(const QString& path) {
    return ParseNumberPairs(ReadWorkFile(path), path);
}

std::vector<NumberPair> ParseNumberPairs(const QByteArray& bytes, const QString& path) {
    std::vector<NumberPair> pairs;
    ForEachLine(bytes, [&](const char* first, const char* last) {
        int a = 0, b = 0;
        double x = 0, y = 0;
        if (PlainPair(first, last, a, b)) {
            x = a;
            // Y goes through numbers::ToInt16 while X keeps its double value. The general path
            // below does the same.
            y = numbers::ToInt16(b);
        } else {
            if (AllBlank(first, last)) return;
            const QString line = QString::fromLatin1(first, last - first);
            if (line.trimmed().isEmpty()) return;
            const auto [p, q] = SplitPair(line, path);
            x = FieldValue(p, line);
            y = numbers::ToInt16(FieldValue(q, line));
        }
        // The check comes before the push, so 32767 pairs are accepted and the 32768th fails the
        // whole read.
        if (pairs.size() >= 32767) Fail("point file " + path.toStdString() + " has more than 32767 lines");
        pairs.push_back({x, y});
    });
    return pairs;
}

}  // namespace orv::outer_edges
