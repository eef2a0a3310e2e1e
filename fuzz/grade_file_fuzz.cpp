// The decoded grade file: refused as a whole, or a table whose rows the grade lookup can use.
#include <cstdlib>

#include "grading/grade_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const orv::grading::GradeFileParse parsed = orv::grading::ParseGradeFile(text);
    if (!parsed.ok && !parsed.table.empty()) std::abort();
    for (double value : {-1.0, 0.0, 49.5, 85.0, 100.0, 1e300}) {
        QString name;
        orv::grading::LookupGrade(parsed.table, value, name);
    }
    return 0;
}
