// The preferences files and the window position file.
#include <cstdlib>

#include "shell/screens/preferences_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    using namespace orv::shell::screens;
    const PreferencesFileContent content = ParsePreferencesText(bytes);
    if (content.state == PreferencesFileState::Missing) std::abort();  // bytes were there
    ParseWindowPositionText(bytes);
    return 0;
}
