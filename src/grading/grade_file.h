#pragma once

#include "grading/grade_table.h"

namespace orv {
struct Session;
}

namespace orv::grading {

// Start-up's grade table step: decodes "grades.dat" in memory and fills the GradeTable from it. A missing or damaged
// file (one that cannot be decoded, or has a damaged line) is replaced by the shipped copy, and the user is told
// so; only when that fails too does the decoding failure box ("Unrecoverable Error!") show, with ErrorFlag 1 and the
// table left empty. Returns whether the table was filled.
bool LoadGradeTable(Session& session);

}  // namespace orv::grading
