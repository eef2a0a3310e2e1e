#include "shell/screens/monitor_setup_store.h"

#include <QFile>

#include "shell/data_files.h"
#include "shell/session.h"

namespace orv::shell::screens {

namespace {

const QString kMonitorSetupFile = QStringLiteral("RaVez.dat");

// The filler that follows the two fields; readers never look past the first "~".
QString Filler() {
    QString block = QStringLiteral("GetMiddleAvg Err: #112 'GMA - Image can't be graded'");
    while (block.size() < 400) block += QLatin1Char(' ');
    return QStringLiteral("~Now is the time for all good people to come to the aid of their party") + block;
}

}  // namespace

MonitorArrangement ParseMonitorSetupText(const QString& firstLine) {
    const QString head = firstLine.section(QLatin1Char('~'), 0, 0);
    const QStringList fields = head.split(QLatin1Char('^'));
    MonitorArrangement a;
    a.MonitorOrder = fields.value(0);
    a.PrimaryMonitor = fields.value(1);
    return a;
}

bool CodecMonitorSetupStore::exists() const {
    return QFile::exists(session_.paths.file(kMonitorSetupFile));
}

std::optional<MonitorArrangement> CodecMonitorSetupStore::read() {
    const auto plain = DecodeDataFile(session_, kMonitorSetupFile);
    if (!plain) return std::nullopt;
    return ParseMonitorSetupText(SplitDataLines(*plain).value(0));
}

bool CodecMonitorSetupStore::write(const MonitorArrangement& a) {
    return EncodeDataLines(session_, {a.MonitorOrder + QLatin1Char('^') + a.PrimaryMonitor + Filler()},
                           kMonitorSetupFile);
}

}  // namespace orv::shell::screens
