/*
 * Formats file failures as user sentences and runs steps inside a trap that turns exceptions into
 * the run's failure state.
 */
#include "foundation/run_status.h"

namespace orv {

QString FileFailure::sentence() const {
    return QLatin1Char('"') + fileName_ + QStringLiteral("\" could not be ") + done_ + QStringLiteral(": ") + reason_ +
           QLatin1Char('.');
}

void RunStatus::noteFailure(const std::exception& failure) {
    setFailed();
    // Only a FileFailure adds a detail sentence, and setDetail keeps the first detail.
    if (const auto* file = dynamic_cast<const FileFailure*>(&failure)) setDetail(file->sentence());
}

bool RunTrapped(RunStatus& status, const std::function<void()>& step) {
    // With the switch on, the step runs outside any try, so its exception reaches the caller.
    if (status.SkipErrorTrap) {
        step();
        return true;
    }
    try {
        step();
        return true;
    } catch (const std::exception& failure) {
        status.noteFailure(failure);
        return false;
    }
}

void Fail(const std::string& what) {
    throw StepFailure(what);
}

}  // namespace orv
