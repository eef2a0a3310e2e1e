#pragma once

#include "shell/screens/monitor_arrangement.h"
#include "shell/screens/monitor_setup_text.h"

namespace orv {
struct Session;
}

namespace orv::shell::screens {

// "RaVez.dat" in the program folder, read and written through the data-file codec in memory. A file that cannot be
// decoded reads as nothing, without a box: the set-up check asks the user for the settings again. An empty folder in
// the file's place is removed quietly: there is no set-up then, and the next one stored is written.
class CodecMonitorSetupStore : public MonitorSetupStore {
public:
    explicit CodecMonitorSetupStore(Session& session) : session_(session) {}
    bool exists() const override;
    std::optional<MonitorArrangement> read() override;
    bool write(const MonitorArrangement& arrangement) override;

private:
    Session& session_;
};

}  // namespace orv::shell::screens
