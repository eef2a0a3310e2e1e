#pragma once

#include <QString>

#include "shell/screens/monitor_arrangement.h"

namespace orv::shell::screens {

// The plain first line of "RaVez.dat": order, "^", primary, then a filler that begins with "~".
QString MonitorSetupText(const MonitorArrangement& arrangement);

// The stored arrangement of a decoded first line: the text before the first "~", split at "^". A missing field
// reads as empty, so it never matches a probed arrangement.
MonitorArrangement ParseMonitorSetupText(const QString& firstLine);

}  // namespace orv::shell::screens
