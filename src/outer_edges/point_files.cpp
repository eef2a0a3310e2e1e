#include "outer_edges/point_files.h"

#include <QFile>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "foundation/work_files.h"

namespace orv::outer_edges {

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Fail("cannot open " + path.toStdString());
    return file.readAll();
}

QStringList LinesOf(const QByteArray& bytes) {
    const QString text = QString::fromLatin1(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
}

// Splits "p,q" into its two fields; anything but exactly one comma is a malformed line.
std::pair<QString, QString> SplitPair(const QString& line, const QString& path) {
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() != 2) Fail("malformed point line \"" + line.toStdString() + "\" in " + path.toStdString());
    return {fields[0].trimmed(), fields[1].trimmed()};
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
    const auto padded = [](int v) { return v < 0 ? QString::number(v) : QStringLiteral(" ") + QString::number(v); };
    return padded(first) + QLatin1Char(',') + padded(second);
}

void WriteTextLines(const QString& path, const QStringList& lines) { WriteWorkLines(path, lines); }

void WritePointFile(const QString& path, const std::vector<RawPoint>& points) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(points.size()));
    for (const RawPoint& p : points) lines << PointLineText(p.X, p.Y);
    WriteTextLines(path, lines);
}

std::vector<RawPoint> ReadPointFile(const QString& path) {
    return ParsePointLines(ReadBytes(path), path);
}

std::vector<RawPoint> ParsePointLines(const QByteArray& bytes, const QString& path) {
    std::vector<RawPoint> points;
    for (const QString& line : LinesOf(bytes)) {
        if (line.trimmed().isEmpty()) continue;
        const auto [a, b] = SplitPair(line, path);
        points.push_back({numbers::ToInt16(FieldValue(a, line)), numbers::ToInt16(FieldValue(b, line))});
    }
    return points;
}

std::vector<NumberPair> ReadNumberPairs(const QString& path) {
    return ParseNumberPairs(ReadBytes(path), path);
}

std::vector<NumberPair> ParseNumberPairs(const QByteArray& bytes, const QString& path) {
    std::vector<NumberPair> pairs;
    for (const QString& line : LinesOf(bytes)) {
        if (line.trimmed().isEmpty()) continue;
        const auto [a, b] = SplitPair(line, path);
        const double first = FieldValue(a, line);
        const double second = numbers::ToInt16(FieldValue(b, line));
        if (pairs.size() >= 32767) Fail("point file " + path.toStdString() + " has more than 32767 lines");
        pairs.push_back({first, second});
    }
    return pairs;
}

}  // namespace orv::outer_edges
