#include "platform/termination_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace orv::platform {

namespace {

// [0] written by the handler, [1] read by the notifier. Made once and kept for the life of the process: a handler
// may still run after the last object went.
int pipeEnds[2] = {-1, -1};
// [0] written by the handler, [1] read by the watchdog thread.
int watchEnds[2] = {-1, -1};
int livingRequests = 0;
struct sigaction actionBefore {};

// Requests received by the handler, and how many of them the event loop has taken. Lock-free, so that the handler
// may touch them.
std::atomic<unsigned> requestsReceived{0};
std::atomic<unsigned> requestsTaken{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

// Safe in a signal handler: only sigaction, kill and getpid.
void EndByDefaultAction() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGTERM, &byDefault, nullptr);
    // To the process, not to this thread: the watchdog thread blocks every signal. Raised inside the handler, it
    // waits until the handler returns.
    ::kill(::getpid(), SIGTERM);
}

void OnTerminationSignal(int) {
    const int saved = errno;
    // A second request: the first has not ended the program, whatever holds it, and the sender insists.
    if (requestsReceived.fetch_add(1) > 0) EndByDefaultAction();
    const char byte = 't';
    // Non-blocking: with requests already waiting, one more byte changes nothing.
    [[maybe_unused]] const ssize_t toLoop = ::write(pipeEnds[0], &byte, 1);
    [[maybe_unused]] const ssize_t toWatch = ::write(watchEnds[0], &byte, 1);
    errno = saved;
}

// Waits for requests; one that the event loop has not taken in time ends the program.
void WatchRequests() {
    char byte = 0;
    while (true) {
        const ssize_t n = ::read(watchEnds[1], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        const unsigned request = requestsReceived.load();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kUntakenTerminationMs);
        while (requestsTaken.load() < request) {
            if (std::chrono::steady_clock::now() >= deadline) {
                EndByDefaultAction();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

bool MakePipes() {
    if (pipeEnds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return false;
    if (watchEnds[0] >= 0) return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, watchEnds) != 0) return false;
    // The watchdog reads its end blocking; the handler's end must never block.
    const int flags = ::fcntl(watchEnds[0], F_GETFL);
    if (flags >= 0) ::fcntl(watchEnds[0], F_SETFL, flags | O_NONBLOCK);
    return true;
}

void StartWatchdogOnce() {
    static std::once_flag started;
    std::call_once(started, [] {
        // The thread takes no signal, so that the handler always runs where the event loop or the hang is, and the
        // final SIGTERM reaches a thread that takes it.
        sigset_t all, before;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, &before);
        std::thread(WatchRequests).detach();
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    });
}

}  // namespace

void TerminationRequests::EndAsTerminated() {
    EndByDefaultAction();
    // SIGTERM blocked in this thread for some reason: the end all the same.
    std::_Exit(128 + SIGTERM);
}

TerminationRequests::TerminationRequests(std::function<void()> onRequest, QObject* parent)
    : QObject(parent), onRequest_(std::move(onRequest)) {
    if (!MakePipes()) return;
    StartWatchdogOnce();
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
    requestsTaken.store(requestsReceived.load());
    if (onRequest_) onRequest_();
}

}  // namespace orv::platform
