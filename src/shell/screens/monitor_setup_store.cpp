#include "shell/screens/monitor_setup_store.h"

#include <QFile>

#include "platform/data_codec.h"
#include "shell/data_files.h"
#include "shell/session.h"

namespace orv::shell::screens {

namespace {

const QString kMonitorSetupFile = QStringLiteral("RaVez.dat");

}  // namespace

bool CodecMonitorSetupStore::exists() const {
    return QFile::exists(session_.paths.file(kMonitorSetupFile));
}

std::optional<MonitorArrangement> CodecMonitorSetupStore::read() {
    // The user's own file: a damaged one is asked for again (by the caller), not reported as an internal error.
    if (!session_.services.codec) return std::nullopt;
    const auto plain = session_.services.codec->decodeFile(session_.paths.file(kMonitorSetupFile));
    if (!plain) return std::nullopt;
    return ParseMonitorSetupText(SplitDataLines(*plain).value(0));
}

bool CodecMonitorSetupStore::write(const MonitorArrangement& a) {
    return EncodeDataLines(session_, {MonitorSetupText(a)}, kMonitorSetupFile);
}

}  // namespace orv::shell::screens
