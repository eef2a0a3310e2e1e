#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace orv::platform {

// Turns SIGTERM (a session logout, a system shutdown, a plain `kill`) into a call on the user-interface thread, so
// that the program shuts down as its close box does instead of ending on the spot. The signal's handler only writes
// a byte into a socket pair, the one thing a handler may safely do; the notifier reads it in the event loop. While
// no object of this kind lives, SIGTERM has the action it had before.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequests(std::function<void()> onRequest, QObject* parent = nullptr);
    ~TerminationRequests() override;

private:
    void onReadable();

    std::function<void()> onRequest_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace orv::platform
