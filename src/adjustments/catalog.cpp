/*
 * Reads the "^"-separated adjustment catalog into fixed 31-field entries, offers a category's
 * adjustments for choosing, and turns chosen lines back into grade points. LoadAdjustmentCatalog
 * fills the session's catalog through ParseAdjustmentCatalog. FillAdjustmentList and
 * AdjustmentLine serve the choice. AdjustmentValueOf and AdjustmentSumOf read the values back by
 * matching category and adjustment names in that same catalog. kLineSeparator both builds and
 * splits a chosen line, so the two sides stay in step.
 */
#include "adjustments/catalog.h"

#include "foundation/numbers.h"
#include "shell/data_files.h"
#include "shell/session.h"

namespace orv::adjustments {

namespace {

const QString kLineSeparator = QStringLiteral(" - ");

}  // namespace

AdjustmentCatalog ParseAdjustmentCatalog(const QStringList& lines) {
    AdjustmentCatalog catalog;
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        const QStringList parts = line.split(QLatin1Char('^'));
        AdjustmentCategory entry;
        // The cap keeps every index inside the fixed array: with 40 parts only fields 0 to 30 are
        // copied, and with 5 parts fields 5 to 30 keep their empty default.
        const int n = std::min<int>(static_cast<int>(parts.size()), AdjustmentCategory::kFieldCount);
        for (int i = 0; i < n; ++i) entry.fields[static_cast<size_t>(i)] = parts[i];
        catalog.push_back(std::move(entry));
    }
    return catalog;
}

bool LoadAdjustmentCatalog(Session& session) {
    // The clear comes before the decode, so a failed decode leaves no catalog from an earlier
    // opening behind.
    session.adjustments.catalog.clear();
    const auto plain = shell::DecodeDataFile(session, kCatalogFileName);
    if (!plain) return false;
    session.adjustments.catalog = ParseAdjustmentCatalog(shell::SplitDataLines(*plain));
    return true;
}

QStringList FillAdjustmentList(const AdjustmentCatalog& catalog, const QString& category) {
    QStringList names;
    for (const AdjustmentCategory& entry : catalog) {
        if (entry.name() != category) continue;
        // The window offers the first ten pairs only.
        for (int k = 1; k <= 10; ++k) {
            if (entry.adjustmentName(k).isEmpty()) continue;
            if (!numbers::ParseNumber(entry.adjustmentValue(k))) continue;
            names << entry.adjustmentName(k);
        }
        break;
    }
    return names;
}

QString AdjustmentLine(const QString& category, const QString& adjustment) {
    return category + kLineSeparator + adjustment;
}

double AdjustmentValueOf(const AdjustmentCatalog& catalog, const QString& line) {
    const QStringList parts = line.split(kLineSeparator);
    // An empty adjustment returns 0 at once, so it can never match the empty names of unused
    // pairs, whose value fields may still hold numbers.
    if (parts.size() < 2 || parts[1].isEmpty()) return 0;
    const QString& category = parts[0];
    const QString& adjustment = parts[1];
    for (const AdjustmentCategory& entry : catalog) {
        if (entry.name() != category) continue;
        for (int k = 1; k <= AdjustmentCategory::kPairCount; ++k) {
            if (entry.adjustmentName(k) != adjustment) continue;
            // Unlike FillAdjustmentList, pairs 11 to 15 count here. The first name that matches
            // ends the search even when its value is no number, and that gives 0.
            return numbers::ParseNumber(entry.adjustmentValue(k)).value_or(0.0);
        }
    }
    return 0;
}

double AdjustmentSumOf(const AdjustmentCatalog& catalog, const QStringList& lines) {
    double sum = 0;
    for (const QString& line : lines) sum += AdjustmentValueOf(catalog, line);
    return sum;
}

}  // namespace orv::adjustments
