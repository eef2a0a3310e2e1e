#pragma once

#include <QString>
#include <QStringList>

#include "adjustments/adjustments_state.h"

namespace orv {
struct Session;
}

// The adjustment catalog "GradeAdjustments.dat" and the lines of chosen adjustments built from it.
namespace orv::adjustments {

inline const QString kCatalogFileName = QStringLiteral("GradeAdjustments.dat");

// The catalog from its plain lines, each the 31 fields separated by "^". Empty lines are skipped; a line with fewer
// fields gets empty ones; fields after the 31st are ignored. Fields are kept exactly, blanks included.
AdjustmentCatalog ParseAdjustmentCatalog(const QStringList& lines);

// Decodes the catalog file into `session.adjustments.catalog`. When it cannot be decoded the failure box has been
// shown, ErrorFlag is 1, the catalog is left empty and the result is false.
bool LoadAdjustmentCatalog(Session& session);

// The adjustments the window offers for a category: of the first catalog entry with exactly that name, the names of
// pairs 1 to 10 that are not empty and whose value is a number. Nothing when no entry has the name.
QStringList FillAdjustmentList(const AdjustmentCatalog& catalog, const QString& category);

// A chosen adjustment as the summary and "AdjGrade.txt" hold it: category, " - ", adjustment.
QString AdjustmentLine(const QString& category, const QString& adjustment);

// The value of one chosen line: the first pair (1 to 15) named like its adjustment, in the entries named like its
// category, in catalog order. A line that matches nothing, a line without " - " and a value that is no number give 0.
double AdjustmentValueOf(const AdjustmentCatalog& catalog, const QString& line);

// The sum over the chosen lines, in order; a line chosen twice counts twice.
double AdjustmentSumOf(const AdjustmentCatalog& catalog, const QStringList& lines);

}  // namespace orv::adjustments
