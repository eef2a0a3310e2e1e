/*
 * Reads and writes the chosen-adjustment lines in "AdjGrade.txt" and turns the choice made when
 * the adjustments window closes into grading state. ApplyChosenAdjustments hands an empty choice
 * to ClearGradeAdjustments. Otherwise it sums the lines against the catalog, applies the adjusted
 * grade and only then writes the lines, so a failed write still leaves the new grade in force.
 */
#include "adjustments/chosen_adjustments.h"

#include "adjustments/catalog.h"
#include "foundation/numbers.h"
#include "grading/adjusted_grade.h"
#include "platform/safe_file.h"
#include "platform/stored_file.h"
#include "shell/data_files.h"
#include "shell/image_sources.h"
#include "shell/session.h"

namespace orv::adjustments {

QStringList ReadAdjustmentListFile(const ProgramPaths& paths) {
    const platform::StoredFile file = platform::ReadStoredFile(paths.file(kAdjustmentListFileName));
    // A missing or unreadable file gives an empty list, which callers treat like no adjustments
    // chosen.
    return file.read() ? shell::SplitDataLines(file.bytes) : QStringList();
}

bool WriteAdjustmentListFile(const ProgramPaths& paths, const QStringList& lines, QString* reason) {
    QByteArray content;
    // Every line, the last included, gets its own CR LF, so two lines give "a\r\nb\r\n".
    for (const QString& line : lines) content += line.toUtf8() + "\r\n";
    const platform::FileWriteResult written = platform::WriteFileSafely(paths.file(kAdjustmentListFileName), content);
    if (!written && reason) *reason = written.reason;
    return written.ok;
}

AppliedAdjustments ApplyChosenAdjustments(Session& s, const QStringList& chosen) {
    AppliedAdjustments out;
    if (chosen.isEmpty()) {
        // An empty choice still counts as applied: the returned defaults say not active and saved.
        ClearGradeAdjustments(s);
        return out;
    }
    AdjustmentsState& a = s.adjustments;
    a.AdjustmentsActive = true;
    a.AdjustmentSum = AdjustmentSumOf(a.catalog, chosen);
    grading::ApplyAdjustedGrade(s.grading, a.AdjustmentSum);
    out.active = true;
    out.scaleGrade = numbers::ToInt16(s.grading.AdjustedGradeShown);
    QString reason;
    out.saved = WriteAdjustmentListFile(s.paths, chosen, &reason);
    if (!out.saved) shell::ShowFileNotSaved(s, s.paths.file(kAdjustmentListFileName), reason);
    return out;
}

void ClearGradeAdjustments(Session& s) {
    s.grading.panel.lblAdjGrade.clear();
    s.adjustments.AdjustmentsActive = false;
    shell::DeleteAdjGradeFile(s.paths);
}

}  // namespace orv::adjustments
