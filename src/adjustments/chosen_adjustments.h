#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace orv {
struct Session;
struct ProgramPaths;
}  // namespace orv

// The chosen adjustments of the picture on show, their file "AdjGrade.txt" and the adjusted grade they give.
namespace orv::adjustments {

inline const QString kAdjustmentListFileName = QStringLiteral("AdjGrade.txt");

// The lines of "AdjGrade.txt" in the program folder, in file order; nothing when it is missing or unreadable.
QStringList ReadAdjustmentListFile(const ProgramPaths& paths);
// Writes the lines anew, each ended by CR LF, through the program's one file writer: the old file stays whole when
// the new one cannot be written. False, with the reason, when it could not.
bool WriteAdjustmentListFile(const ProgramPaths& paths, const QStringList& lines, QString* reason = nullptr);

struct AppliedAdjustments {
    bool active = false;     // AdjustmentsActive afterwards
    int16_t scaleGrade = 0;  // the grade the scale shows, when active
    bool saved = true;       // "AdjGrade.txt" holds the chosen lines (or is gone when none were chosen)
};

// Closing the adjustments window with these chosen lines. None: "Adjusted Grade" empty, AdjustmentsActive false,
// "AdjGrade.txt" deleted; the scale keeps its marker. Otherwise the lines' values are summed and the adjusted-grade
// rule of the recalculation is applied to ComputedGrade with that sum; the lines are written to "AdjGrade.txt"; a
// file that cannot be written is reported in the "File Not Saved" box and the grade stands all the same.
AppliedAdjustments ApplyChosenAdjustments(Session& session, const QStringList& chosen);

// A new picture starts without adjustments: as closing the window with none chosen, without opening it.
void ClearGradeAdjustments(Session& session);

}  // namespace orv::adjustments
