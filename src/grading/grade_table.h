#pragma once

#include <QString>

#include "grading/grading_state.h"

namespace orv::grading {

// The one lookup rule every reader of the table applies: the first row with Low <= value <= High (value taken
// unrounded) sets `name` to its Name and rounds `value` to a whole number, halves to the even neighbour. When no
// row matches, `name` and `value` are left as they were. Returns whether a row matched.
bool LookupGrade(const GradeTable& table, double& value, QString& name);

// The outcome of reading the decoded grade file.
struct GradeFileParse {
    bool ok = false;
    GradeTable table;  // the rows when ok; empty otherwise
    int badLine = 0;   // 1-based line number of the first refused line
    QString reason;    // why that line was refused
};

// Reads the decoded text of the grade file: one row per line, "name^low^high", bounds with "." as decimal point
// whatever the user's locale. A line with fewer than three fields, or a bound that is not a number, refuses the
// whole file (the caller then takes the decode-failure path). Fields beyond the third are ignored, as is the line
// break that ends the last line.
GradeFileParse ParseGradeFile(const QString& text);

}  // namespace orv::grading
