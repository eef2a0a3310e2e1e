/*
 * Works out how monitors 1 and 2 of the MonitorList stand, as an order ("1-2" or "2-1") and a
 * primary ("1" or "2"), and compares that with the arrangement kept in a MonitorSetupStore.
 * ProbeArrangement derives the pair from the monitors' rectangles and primary flags, and
 * ProbeMonitorArrangement writes it into ScreensState. CheckMonitorSetup first loads the stored
 * pair into the Stored fields, then probes, then compares the two pairs to choose a status.
 * StoreMonitorRects copies the virtual screen and the first two monitor rectangles into the same
 * state.
 */
#include "shell/screens/monitor_arrangement.h"

#include <tuple>

namespace orv::shell::screens {

namespace {

const QString k12 = QStringLiteral("1-2");
const QString k21 = QStringLiteral("2-1");
const QString kOne = QStringLiteral("1");
const QString kTwo = QStringLiteral("2");

}  // namespace

// Rules are tried in order. For example, left1 = 0 and left2 = 1920 gives "1-2"/"1", and left1 =
// -1920 and left2 = 0 gives "1-2"/"2". Stacked monitors (both 0) fail every rule.
std::optional<MonitorArrangement> ArrangementByLeftEdges(int32_t left1, std::optional<int32_t> left2) {
    if (left1 == 0 && (!left2 || *left2 > 0)) return MonitorArrangement{k12, kOne};
    if (!left2) return std::nullopt;
    if (*left2 == 0 && left1 < 0) return MonitorArrangement{k12, kTwo};
    if (left1 == 0 && *left2 < 0) return MonitorArrangement{k21, kOne};
    if (*left2 == 0 && left1 > 0) return MonitorArrangement{k21, kTwo};
    return std::nullopt;
}

std::optional<MonitorArrangement> ProbeArrangement(const MonitorList& list) {
    if (list.MonitorCount() < 1) return std::nullopt;
    // Safe to dereference: the check above guarantees entry 1 exists.
    const CMonitor& m1 = *list.entry(1);
    if (list.MonitorCount() == 1) return MonitorArrangement{k12, kOne};
    const CMonitor& m2 = *list.entry(2);

    MonitorArrangement a;
    // Equal left and top edges keep the list order.
    a.MonitorOrder = std::tuple(m2.rect().Left, m2.rect().Top) < std::tuple(m1.rect().Left, m1.rect().Top) ? k21 : k12;
    // When no flag decides, and both or neither monitor starts at x = 0, PrimaryMonitor stays
    // empty, and ProbeMonitorArrangement then leaves the state's primary unchanged.
    if (m1.Primary()) {
        a.PrimaryMonitor = kOne;
    } else if (m2.Primary()) {
        a.PrimaryMonitor = kTwo;
    } else if (m1.rect().Left == 0 && m2.rect().Left != 0) {
        a.PrimaryMonitor = kOne;
    } else if (m2.rect().Left == 0 && m1.rect().Left != 0) {
        a.PrimaryMonitor = kTwo;
    }
    return a;
}

void ProbeMonitorArrangement(ScreensState& state, const MonitorList& list) {
    const auto a = ProbeArrangement(list);
    if (!a) return;
    state.MonitorOrder = a->MonitorOrder;
    if (!a->PrimaryMonitor.isEmpty()) state.PrimaryMonitor = a->PrimaryMonitor;
}

MonitorSetupStatus CheckMonitorSetup(ScreensState& state, const MonitorList& list, MonitorSetupStore& store,
                                     SetupCheckMoment moment) {
    const bool startUp = moment == SetupCheckMoment::StartUp;
    // At start-up, a single monitor returns before the stored fields are cleared or anything is
    // probed. A grading run still reads and probes, and returns OneMonitor further down.
    if (startUp && list.MonitorCount() <= 1) return MonitorSetupStatus::OneMonitor;

    // Cleared first, so a grading run without a file compares against empty stored values. That
    // gives Changed unless the current order and primary are empty too. No probe happens in that
    // branch.
    state.StoredMonitorOrder.clear();
    state.StoredPrimaryMonitor.clear();
    if (store.exists()) {
        const auto stored = store.read();
        // A damaged file is the user's own set-up, not shipped data: it is asked for again, as a missing one is.
        if (!stored) {
            // A damaged file still probes, so the state holds the monitors' present arrangement
            // when Damaged is returned.
            ProbeMonitorArrangement(state, list);
            return MonitorSetupStatus::Damaged;
        }
        state.StoredMonitorOrder = stored->MonitorOrder;
        state.StoredPrimaryMonitor = stored->PrimaryMonitor;
        ProbeMonitorArrangement(state, list);
    } else if (startUp) {
        ProbeMonitorArrangement(state, list);
        return MonitorSetupStatus::NoFile;
    }
    if (list.MonitorCount() <= 1) return MonitorSetupStatus::OneMonitor;
    // Order and primary must both match. An empty field parsed from the file never equals a probed
    // "1" or "2".
    if (state.MonitorOrder != state.StoredMonitorOrder || state.PrimaryMonitor != state.StoredPrimaryMonitor) {
        return MonitorSetupStatus::Changed;
    }
    return MonitorSetupStatus::Matches;
}

void StoreMonitorRects(ScreensState& state, const MonitorList& list) {
    // A missing entry (for example, monitor 2 on a one-monitor desk) comes back as an all-zero
    // rectangle.
    state.VirtualScreenRect = list.MonitorRect(0);
    state.Monitor1Rect = list.MonitorRect(1);
    state.Monitor2Rect = list.MonitorRect(2);
}

}  // namespace orv::shell::screens
