/*
 * Looks up grade bands and reads the grade file into a GradeTable. ParseGradeFile either returns
 * every row or refuses the whole text at its first bad line, and LookupGrade then searches those
 * rows in file order.
 */
#include "grading/grade_table.h"

#include <QStringList>

#include "foundation/numbers.h"

namespace orv::grading {

bool LookupGrade(const GradeTable& table, double& value, QString& name) {
    // Rows are tried in file order with inclusive bounds, so when two bands share a bound, such as
    // 90 ending one and starting the next, the earlier row wins.
    for (const GradeRange& row : table) {
        if (row.Low <= value && value <= row.High) {
            name = row.Name;
            value = numbers::RoundTo(value, 0);
            return true;
        }
    }
    return false;
}

GradeFileParse ParseGradeFile(const QString& text) {
    GradeFileParse result;
    QStringList lines = text.split(QLatin1Char('\n'));
    // The terminator of the last line is no line of its own.
    if (!lines.isEmpty() && (lines.last().isEmpty() || lines.last() == QLatin1String("\r"))) lines.removeLast();

    GradeTable table;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QStringList fields = line.split(QLatin1Char('^'));
        // A refusal returns a copy of result with the table never moved in, so a refused parse
        // always carries an empty table.
        auto refuse = [&](const QString& why) {
            result.badLine = i + 1;
            result.reason = why;
            return result;
        };
        if (fields.size() < 3) return refuse(QStringLiteral("fewer than three fields"));
        const auto low = numbers::ParseNumber(fields[1]);
        if (!low) return refuse(QStringLiteral("low bound is not a number"));
        const auto high = numbers::ParseNumber(fields[2]);
        if (!high) return refuse(QStringLiteral("high bound is not a number"));
        table.push_back(GradeRange{fields[0], *low, *high});
    }
    result.ok = true;
    result.table = std::move(table);
    return result;
}

}  // namespace orv::grading
