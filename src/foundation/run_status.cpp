#include "foundation/run_status.h"

namespace orv {

QString FileWriteFailure::sentence() const {
    return QLatin1Char('"') + fileName_ + QStringLiteral("\" could not be written: ") + reason_ + QLatin1Char('.');
}

void RunStatus::noteFailure(const std::exception& failure) {
    setFailed();
    if (const auto* write = dynamic_cast<const FileWriteFailure*>(&failure)) setDetail(write->sentence());
}

bool RunTrapped(RunStatus& status, const std::function<void()>& step) {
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

void Fail(const std::string& what) { throw StepFailure(what); }

}  // namespace orv
