/*
 * Turns an arrangement into the first line of "RaVez.dat" as order, "^", primary and a fixed
 * filler, and parses such a line back into order and primary.
 */
#include "shell/screens/monitor_setup_text.h"

#include <QStringList>

namespace orv::shell::screens {

namespace {

// The filler that follows the two fields; readers never look past the first "~".
QString Filler() {
    QString block = QStringLiteral("GetMiddleAvg Err: #112 'GMA - Image can't be graded'");
    while (block.size() < 400) block += QLatin1Char(' ');
    return QStringLiteral("~Now is the time for all good people to come to the aid of their party") + block;
}

}  // namespace

QString MonitorSetupText(const MonitorArrangement& a) {
    return a.MonitorOrder + QLatin1Char('^') + a.PrimaryMonitor + Filler();
}

MonitorArrangement ParseMonitorSetupText(const QString& firstLine) {
    // Example: "2-1^1~…" gives head "2-1^1", then the fields "2-1" and "1". A line without "~" is
    // taken whole.
    const QString head = firstLine.section(QLatin1Char('~'), 0, 0);
    const QStringList fields = head.split(QLatin1Char('^'));
    MonitorArrangement a;
    a.MonitorOrder = fields.value(0);
    a.PrimaryMonitor = fields.value(1);
    return a;
}

}  // namespace orv::shell::screens
