// The decoded certificate counter: a number the next certificate can follow, or refused.
#include <cstdlib>

#include "adjustments/certificate_number.h"
#include "shell/data_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray plain(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<int32_t> n =
        orv::adjustments::ParseCertificateNumber(orv::shell::SplitDataLines(plain).value(0));
    if (n && *n < 0) std::abort();
    return 0;
}
