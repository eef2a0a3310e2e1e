#pragma once

#include "shell/screens/monitor_arrangement.h"

namespace orv {
struct Session;
}

namespace orv::shell::screens {

// "RaVez.dat" in the program folder, read and written through the data-file codec in memory.
class CodecMonitorSetupStore : public MonitorSetupStore {
public:
    explicit CodecMonitorSetupStore(Session& session) : session_(session) {}
    bool exists() const override;
    std::optional<MonitorArrangement> read() override;
    bool write(const MonitorArrangement& arrangement) override;

private:
    Session& session_;
};

// The stored arrangement of a decoded first line: the text before the first "~", split at "^". A missing field
// reads as empty, so it never matches a probed arrangement.
MonitorArrangement ParseMonitorSetupText(const QString& firstLine);

}  // namespace orv::shell::screens
