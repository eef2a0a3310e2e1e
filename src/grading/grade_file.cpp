#include "grading/grade_file.h"

#include "grading/grade_table.h"
#include "shell/data_files.h"
#include "shell/session.h"

namespace orv::grading {

bool LoadGradeTable(Session& session) {
    GradeTable& table = session.grading.gradeTable;
    table.clear();
    const auto plain = shell::DecodeDataFile(session, QStringLiteral("grades.dat"));
    if (!plain) return false;
    GradeFileParse parsed = ParseGradeFile(QString::fromUtf8(*plain));
    // A grade file that decodes but holds a damaged line is shipped data too: the delivered copy replaces it.
    if (!parsed.ok) {
        shell::ShippedCopyResult restoredCopy;
        if (const auto restored = shell::RestoreShippedDataFile(session, QStringLiteral("grades.dat"), &restoredCopy))
            parsed = ParseGradeFile(QString::fromUtf8(*restored));
        if (!parsed.ok) {
            shell::ReportUnusableDataFile(session, QStringLiteral("grades.dat"), restoredCopy);
            return false;
        }
    }
    table = std::move(parsed.table);
    return true;
}

}  // namespace orv::grading
