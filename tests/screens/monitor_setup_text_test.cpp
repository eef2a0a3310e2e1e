#include <gtest/gtest.h>

#include "shell/screens/monitor_setup_store.h"

namespace orv::shell::screens {
namespace {

TEST(ParseMonitorSetupText, FieldsBeforeTheFirstTilde) {
    struct Case {
        const char* line;
        const char* order;
        const char* primary;
    };
    const Case cases[] = {
        {"1-2^1~Now is the time for all good people", "1-2", "1"},
        {"2-1^2~Now^is~the time", "2-1", "2"},
        {"1-2^~Now is the time", "1-2", ""},  // stored before any primary was set
        {"1-2~Now is the time", "1-2", ""},   // no "^": the primary reads as empty and never matches
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const MonitorArrangement a = ParseMonitorSetupText(QString::fromLatin1(c.line));
        EXPECT_EQ(a.MonitorOrder, c.order) << c.line;
        EXPECT_EQ(a.PrimaryMonitor, c.primary) << c.line;
    }
}

}  // namespace
}  // namespace orv::shell::screens
