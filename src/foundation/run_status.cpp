#include "foundation/run_status.h"

namespace orv {

bool RunTrapped(RunStatus& status, const std::function<void()>& step) {
    if (status.SkipErrorTrap) {
        step();
        return true;
    }
    try {
        step();
        return true;
    } catch (const std::exception&) {
        status.setFailed();
        return false;
    }
}

void Fail(const std::string& what) { throw StepFailure(what); }

}  // namespace orv
