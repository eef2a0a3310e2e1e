#pragma once

namespace orv {
struct Session;
}

namespace orv::grading {

// Start-up's grade table step: decodes "grades.dat" in memory and fills the GradeTable from it. A file that cannot
// be decoded, or one with a damaged line, gives the decoding failure box ("Unrecoverable Error!") and ErrorFlag 1,
// and leaves the table empty. Returns whether the table was filled.
bool LoadGradeTable(Session& session);

}  // namespace orv::grading
