#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace orv {
struct Session;
}

// One running instance per program folder. The lock "OrvalisInstance.lock" in the program folder is held by the
// running instance for as long as it runs (the operating system's lock on it goes with the process, and a lock left
// by a process that has ended is recognised as stale); so of any number of simultaneous starts exactly one gets it.
// A lock that nobody holds is taken over whatever its record says (empty, garbage, another host's), once nobody
// answered for it; one that is held by a program that does not answer, or that cannot be removed, is named in a box
// that says what to do.
// The instance that holds it also writes the instance marker "OvlLines.dat" (through the codec; it names the main
// window's caption) and listens on a per-user local socket named after the program folder, on which a later start
// asks it to come forward before that start ends.
namespace orv::shell {

inline const QString kInstanceMarkerName = QStringLiteral("OvlLines.dat");
inline const QString kInstanceLockName = QStringLiteral("OrvalisInstance.lock");
inline const QString kInstanceLockTitle = QStringLiteral("Orvalis Cannot Start");

// The box's lines when a program holds the lock at `lockPath` but does not answer, and when something stands in the
// lock's place that cannot be removed.
QStringList SilentInstanceLines(const QString& lockPath);
QStringList LockInTheWayLines(const QString& lockPath);

// The plain text of the marker: one line of the caption, "~#" and a filler of 1848 characters that begins with
// `token` (what tells one instance's marker from another's).
QByteArray InstanceMarkerText(const QString& caption, const QString& token = QString());
// The caption in a marker's plain text: the first line up to "~#".
QString MarkerCaptionOf(const QByteArray& plain);
// The per-user local socket name (a full path in the user's runtime folder) of the instance of a program folder.
QString InstanceSocketName(const QString& programFolder);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(Session& session, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The start-up check: true when another instance runs on this program folder (it holds the lock); it has been
    // asked to come forward, and this program should end at once (leaving the marker alone). Also true, after a box
    // that names the lock file, when the lock is held by a program that does not answer or cannot be removed. False
    // when this instance now holds the lock: no other runs, or the one that held it has ended.
    bool AnotherInstanceRunning();
    // The caption read back from the marker by the last check (empty without a readable marker).
    const QString& MarkerCaption() const { return markerCaption_; }
    bool holdsLock() const;

    // Writes the marker with `caption` and, holding the lock (taken here when the check was skipped), listens for
    // later starts. A marker that cannot be written shows the coded error "OvlA1480" with the reason; the program
    // runs on.
    void WriteInstanceMarker(const QString& caption);
    // Shutdown: deletes the marker, but only when this instance wrote it and it still names this instance; stops
    // listening and gives up the lock.
    void DeleteInstanceMarker();

    // Called (on the user-interface thread) when a later start asks this instance to come forward.
    void setRaiseHandler(std::function<void()> handler) { raise_ = std::move(handler); }
    bool listening() const;

private:
    bool takeLock();
    void ReportSilentHolder(const QString& lockPath);
    void ReportLockInTheWay(const QString& lockPath);
    void listen();
    void onNewConnection();

    Session& session_;
    QString markerCaption_;
    QByteArray writtenText_;
    bool wroteMarker_ = false;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<void()> raise_;
};

}  // namespace orv::shell
