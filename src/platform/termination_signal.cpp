#include "platform/termination_signal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace orv::platform {

namespace {

// [0] written by the handler, [1] read by the notifier. Made once and kept for the life of the process: a handler
// may still run after the last object went.
int pipeEnds[2] = {-1, -1};
int livingRequests = 0;
struct sigaction actionBefore {};

void OnTerminationSignal(int) {
    const int saved = errno;
    const char byte = 't';
    // Non-blocking: with requests already waiting, one more byte changes nothing.
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

bool MakePipe() {
    if (pipeEnds[0] >= 0) return true;
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pipeEnds) == 0;
}

}  // namespace

TerminationRequests::TerminationRequests(std::function<void()> onRequest, QObject* parent)
    : QObject(parent), onRequest_(std::move(onRequest)) {
    if (!MakePipe()) return;
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationRequests::onReadable);
    if (livingRequests++ == 0) {
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &actionBefore);
    }
}

TerminationRequests::~TerminationRequests() {
    if (!notifier_) return;
    if (--livingRequests == 0) ::sigaction(SIGTERM, &actionBefore, nullptr);
}

void TerminationRequests::onReadable() {
    char bytes[64];
    while (::read(pipeEnds[1], bytes, sizeof bytes) > 0) {
    }
    if (onRequest_) onRequest_();
}

}  // namespace orv::platform
