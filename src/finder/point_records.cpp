#include "finder/point_records.h"

#include <array>
#include <charconv>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "foundation/work_files.h"
#include "outer_edges/point_files.h"

namespace orv::finder {

void WriteRecords(const QString& path, const QStringList& lines) {
    outer_edges::WriteTextLines(path, lines);
}

QString Record(std::initializer_list<int> values) {
    // Digits into a buffer on the stack, one string made at the end: the finder writes records by the thousand.
    std::array<char, 16> digits{};
    QString text;
    text.reserve(static_cast<qsizetype>(values.size()) * 7);
    for (int v : values) {
        if (!text.isEmpty()) text += QLatin1Char(',');
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), v).ptr;
        text += QLatin1StringView(digits.data(), end - digits.data());
    }
    return text;
}

QStringList ReadRecords(const QString& path) {
    QStringList lines = QString::fromLatin1(ReadWorkFile(path)).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
}

int16_t Field16(const QString& field) {
    // The fields the finder writes itself are plain whole numbers, read here at once (thousands per side); any other
    // form goes through the number rules. Either way the value is rounded and range-checked alike.
    const qsizetype n = field.size();
    const qsizetype sign = n > 0 && field[0] == QLatin1Char('-') ? 1 : 0;
    if (n > sign && n <= 6) {
        int value = 0;
        qsizetype i = sign;
        for (; i < n && field[i] >= QLatin1Char('0') && field[i] <= QLatin1Char('9'); ++i)
            value = value * 10 + (field[i].unicode() - u'0');
        if (i == n) return numbers::ToInt16(sign ? -double(value) : double(value));
    }
    return numbers::ToInt16(FieldValue(field));
}

double FieldValue(const QString& field) {
    return numbers::ParseNumberOrFail(field.trimmed());
}

QStringList FieldsAtLeast(const QString& line, int count) {
    const QStringList fields = FieldsOf(line);
    if (fields.size() < count) Fail("a point record with too few fields: " + line.toStdString());
    return fields;
}

}  // namespace orv::finder
