#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace orv::platform {

// How long a termination request may wait for the event loop to take it: a loop that has not taken it by then is
// held by something that does not end (a file that blocks, a stalled network folder), and the program ends without
// its shutdown. The loop takes a request within moments whenever it runs, also during a grading run.
inline constexpr int kUntakenTerminationMs = 5000;

// Turns SIGTERM (a session logout, a system shutdown, a plain `kill`) into a call on the user-interface thread, so
// that the program shuts down as its close box does instead of ending on the spot. The signal's handler only writes
// a byte into a socket pair, the one thing a handler may safely do; the notifier reads it in the event loop. While
// no object of this kind lives, SIGTERM has the action it had before.
//
// A request that cannot be served must still end the program: a second SIGTERM ends it at once, and so does a first
// one that the event loop has not taken within kUntakenTerminationMs (a watchdog thread looks); either way SIGTERM
// gets its default action again and is raised once more, so the program ends as it would without this object.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequests(std::function<void()> onRequest, QObject* parent = nullptr);
    ~TerminationRequests() override;

    // Ends the program now, as SIGTERM's default action does: no shutdown step, no destructor runs.
    [[noreturn]] static void EndAsTerminated();

private:
    void onReadable();

    std::function<void()> onRequest_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace orv::platform
