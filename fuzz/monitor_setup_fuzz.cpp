// The decoded monitor set-up file: its first line gives an arrangement, whatever the text.
#include "shell/data_lines.h"
#include "shell/screens/monitor_setup_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray plain(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    orv::shell::screens::ParseMonitorSetupText(orv::shell::SplitDataLines(plain).value(0));
    return 0;
}
