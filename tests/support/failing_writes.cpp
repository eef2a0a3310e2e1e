/*
 * Lowers the soft file-size limit and ignores SIGXFSZ, so an over-limit write fails with an error
 * instead of ending the process; the destructor restores both.
 */
#include "support/failing_writes.h"

namespace orv::testing {

FailingWrites::FailingWrites(rlim_t allowedBytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes and the hard limit is kept, so the destructor may raise it back.
    rlimit limited = saved_;
    limited.rlim_cur = allowedBytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FailingWrites::~FailingWrites() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
}

}  // namespace orv::testing
