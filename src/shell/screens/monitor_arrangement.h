#pragma once

#include <QString>
#include <optional>

#include "shell/screens/monitor_list.h"
#include "shell/screens/screens_state.h"

namespace orv::shell::screens {

// How monitors 1 and 2 stand: order "1-2" (monitor 1 on the left) or "2-1", and the primary monitor "1" or "2".
struct MonitorArrangement {
    QString MonitorOrder;
    QString PrimaryMonitor;
    friend bool operator==(const MonitorArrangement&, const MonitorArrangement&) = default;
};

// The four rules that name the arrangement from the left edges of monitors 1 and 2 alone (L2 missing with one monitor):
// they assume the primary monitor starts at x = 0 and name no arrangement for stacked monitors or when neither
// left edge is 0.
std::optional<MonitorArrangement> ArrangementByLeftEdges(int32_t left1, std::optional<int32_t> left2);

// The arrangement of the first two monitors of the list. The order comes from their left edges, then their top
// edges, then their list order, so every desk has one; the primary comes from the platform's primary flag (on
// X11 the leftmost monitor always starts at x = 0, whichever is primary). Where the platform flags neither of the
// two as primary, the monitor starting at x = 0 is taken as primary. One monitor gives "1-2", "1".
// Nothing when the list has no monitor.
std::optional<MonitorArrangement> ProbeArrangement(const MonitorList& list);

// Sets MonitorOrder and PrimaryMonitor from the list; a missing part keeps its value.
void ProbeMonitorArrangement(ScreensState& state, const MonitorList& list);

// Where "RaVez.dat" is kept. The program's store goes through the data-file codec; tests use a memory store.
class MonitorSetupStore {
public:
    virtual ~MonitorSetupStore() = default;
    virtual bool exists() const = 0;
    // The stored order and primary; nothing when the file cannot be decoded (damaged or foreign).
    virtual std::optional<MonitorArrangement> read() = 0;
    // False when the file could not be stored (the codec has told the user).
    virtual bool write(const MonitorArrangement& arrangement) = 0;
};

// When the stored arrangement is compared with the monitors.
enum class SetupCheckMoment { StartUp, GradingRun };

enum class MonitorSetupStatus {
    OneMonitor,  // nothing to check
    Matches,     // the stored arrangement is the monitors' arrangement
    NoFile,      // start-up without "RaVez.dat": the user must confirm the arrangement
    Changed,     // the monitors differ from what is stored (at a grading run also: nothing stored)
    Damaged,     // "RaVez.dat" could not be decoded: as without a file, the user confirms the arrangement again
};

// The monitor set-up check of start-up and of each grading run. Fills StoredMonitorOrder and
// StoredPrimaryMonitor, probes the monitors, and on a match copies the stored values into the arrangement.
MonitorSetupStatus CheckMonitorSetup(ScreensState& state, const MonitorList& list, MonitorSetupStore& store,
                                     SetupCheckMoment moment);

// Fills VirtualScreenRect, Monitor1Rect and Monitor2Rect from list entries 0, 1 and 2.
void StoreMonitorRects(ScreensState& state, const MonitorList& list);

}  // namespace orv::shell::screens
