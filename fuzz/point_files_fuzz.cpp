// The point files that carry edge points between the measuring steps: read, or refused as a step failure.
#include "foundation/run_status.h"
#include "outer_edges/point_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        orv::outer_edges::ParsePointLines(bytes, QStringLiteral("Lines46.dat"));
    } catch (const orv::StepFailure&) {
    }
    try {
        orv::outer_edges::ParseNumberPairs(bytes, QStringLiteral("tempTop.dat"));
    } catch (const orv::StepFailure&) {
    }
    return 0;
}
