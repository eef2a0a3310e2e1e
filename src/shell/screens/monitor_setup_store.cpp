#include "shell/screens/monitor_setup_store.h"

#include <QFile>

#include "platform/data_codec.h"
#include "platform/safe_file.h"
#include "shell/data_files.h"
#include "shell/session.h"

namespace orv::shell::screens {

namespace {

const QString kMonitorSetupFile = QStringLiteral("RaVez.dat");

}  // namespace

bool CodecMonitorSetupStore::exists() const {
    const QString path = session_.paths.file(kMonitorSetupFile);
    // An empty folder of the file's name holds no set-up (as for the marker and the window position): it goes, and
    // the set-up counts as never stored. One with content is the user's, and is named when the set-up is written.
    platform::RemoveEmptyFolderInPlace(path);
    return QFile::exists(path);
}

std::optional<MonitorArrangement> CodecMonitorSetupStore::read() {
    // The user's own file: a damaged one is asked for again (by the caller), not reported as an internal error.
    if (!session_.services.codec) return std::nullopt;
    const auto plain = session_.services.codec->decodeFile(session_.paths.file(kMonitorSetupFile));
    if (!plain) return std::nullopt;
    return ParseMonitorSetupText(SplitDataLines(*plain).value(0));
}

bool CodecMonitorSetupStore::write(const MonitorArrangement& a) {
    platform::RemoveEmptyFolderInPlace(session_.paths.file(kMonitorSetupFile));
    return EncodeDataLines(session_, {MonitorSetupText(a)}, kMonitorSetupFile);
}

}  // namespace orv::shell::screens
