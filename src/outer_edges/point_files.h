#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "foundation/program_paths.h"
#include "outer_edges/outer_line_state.h"

// The point files that carry edge points from one measuring step to a later one, and the deskew's sample files.
//
// A point file ("Lines" + two digits + ".dat" in the line-data folder) holds one point per CRLF line: x, a comma and
// y, whole 16-bit numbers in their shortest form ("57,12", "-3,40"). Files written from a PixelBuffer scan hold
// PixelBuffer indices (1-based); the drawn-line files hold the picture's own pixels (0-based). The deskew's sample
// files ("tempTop.dat" ... in the program folder) put a blank before each non-negative number (" 57, 12").
namespace orv::outer_edges {

// The roster: which file carries what (names are fixed per role and side).
namespace point_file {
inline const QString kRawLeft = QStringLiteral("Lines46.dat");     // first stamp pixel per row from the left
inline const QString kRawRight = QStringLiteral("Lines59.dat");    // ... from the right (never filtered)
inline const QString kRawTop = QStringLiteral("Lines73.dat");      // first stamp pixel per column from the top
inline const QString kRawBottom = QStringLiteral("Lines08.dat");   // ... from the bottom
inline const QString kDrawnLeft = QStringLiteral("Lines47.dat");   // pixels of the drawn left line (trace)
inline const QString kDrawnRight = QStringLiteral("Lines60.dat");  // pixels of the drawn right line (trace)
inline const QString kDrawnTop = QStringLiteral("Lines74.dat");    // pixels of the drawn top line, rows 1..50
inline const QString kDebugLeft = QStringLiteral("Lines64.dat");   // sorted samples, Debug during Magic Cancel
inline const QString kDebugRight = QStringLiteral("Lines65.dat");
inline const QString kDebugTop = QStringLiteral("Lines66.dat");
inline const QString kDebugBottom = QStringLiteral("Lines63.dat");
inline const QString kEdgePointList = QStringLiteral("Lines06.dat");  // "L, x, y" lines of the EdgePointList
inline const QString kSideSpans = QStringLiteral("Lines05.dat");      // SideSpanTable rows, Debug only
inline const QString kInnerLeft = QStringLiteral("Lines48.dat");      // design-edge points for the inner lines
inline const QString kInnerRight = QStringLiteral("Lines61.dat");
inline const QString kInnerTop = QStringLiteral("Lines75.dat");
inline const QString kInnerBottom = QStringLiteral("Lines09.dat");

// The deskew's sample files, in the program folder; top and bottom hold x then y, left and right y then x.
inline const QString kSampleTop = QStringLiteral("tempTop.dat");
inline const QString kSampleBottom = QStringLiteral("tempBottom.dat");
inline const QString kSampleLeft = QStringLiteral("tempLeft.dat");
inline const QString kSampleRight = QStringLiteral("tempRight.dat");
}  // namespace point_file

// A whole number of at most nine digits, with an optional minus sign and blanks or tabs around it, as every point
// file writes its numbers; false for anything else, which the general number rules then read. The quick way for the
// files this program writes itself: for such text it gives what the general rules give.
bool ParsePlainInteger(const char* first, const char* last, int& value);

// Full path of a point file in the line-data folder.
QString PointFilePath(const ProgramPaths& paths, const QString& name);

// "x,y" of a point line.
QString PointLineText(int x, int y);
// " 57, 12" of a sample-file line: a blank before a non-negative number, a minus sign before a negative one.
QString SampleLineText(int first, int second);

// Writes the lines anew (creating or emptying the file), each ended by CRLF. A file that cannot be written is a
// FileWriteFailure.
void WriteTextLines(const QString& path, const QStringList& lines);
void WritePointFile(const QString& path, const std::vector<RawPoint>& points);

// Reads a point file: each line two whole numbers separated by a comma. A missing file, a line without a comma, a
// field that is not a number or lies outside 16 bits is a StepFailure. Empty lines are skipped. Read through
// ReadWorkFile, as ReadNumberPairs: something else in the file's place is a FileReadFailure that says what.
std::vector<RawPoint> ReadPointFile(const QString& path);
// The same over a file's bytes; `path` names the file in failures.
std::vector<RawPoint> ParsePointLines(const QByteArray& bytes, const QString& path);

// One line of a file read by the side-line fits: the first number as a double, the second as a 16-bit whole number
// (rounded half to even) taken as a double. Blanks around either number are ignored.
struct NumberPair {
    double first = 0;
    double second = 0;
};
std::vector<NumberPair> ReadNumberPairs(const QString& path);
std::vector<NumberPair> ParseNumberPairs(const QByteArray& bytes, const QString& path);

}  // namespace orv::outer_edges
