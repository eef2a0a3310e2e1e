#pragma once

#include <sys/resource.h>

#include <csignal>

namespace orv::testing {

// For as long as it lives, every write into a regular file fails in the kernel as on a full disk (the process may
// not let a file grow past `allowedBytes`, 0 unless given, and the signal that would end it is ignored). Files can
// still be created, opened, renamed and removed, so the program's own code meets the failure exactly where a full
// disk puts it. With some bytes allowed, a larger write is cut short: the kernel writes what fits and refuses the
// rest, as a disk that fills up during the write does.
class FailingWrites {
public:
    explicit FailingWrites(rlim_t allowedBytes = 0);
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

}  // namespace orv::testing
