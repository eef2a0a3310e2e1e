#pragma once

#include <QTemporaryDir>
#include <memory>

#include "platform/clock.h"
#include "platform/fake_prompter.h"
#include "shell/session.h"

namespace orv::testing {

// A fresh Session in a temporary program folder; resources from the build tree's data folder.
class TempSession {
public:
    TempSession();
    Session& operator*() { return *session_; }
    Session* operator->() { return session_.get(); }
    Session& get() { return *session_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<Session> session_;
};

// The fakes a grading session answers to; a base of GradingSession so that they outlive its Session.
struct FakeRunServices {
    platform::FakePrompter prompter;  // records every box instead of showing it
    platform::FakeClock clock;        // stands still
};

// A TempSession ready for the program's grading run: boxes and time through the fakes above, two grade bands
// ("Low" up to 59, "High" from 60) and a resolution of 300 dpi.
class GradingSession : public FakeRunServices, public TempSession {
public:
    GradingSession();
};

// The shipped data files as built (build/data).
QString BuiltDataFolder();

}  // namespace orv::testing
