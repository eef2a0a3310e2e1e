#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace orv {
struct Session;
}

// One running instance per user. The instance marker "OvlLines.dat" (written through the codec) names the running
// main window's caption; the running instance listens on a per-user local socket named after that caption, and a
// second start asks it, through that socket, to come forward. A marker whose socket nobody listens on is stale
// (the program that wrote it has ended) and does not block a new start.
namespace orv::shell {

inline const QString kInstanceMarkerName = QStringLiteral("OvlLines.dat");

// The plain text of the marker: one line of the caption, "~#" and a filler of 1848 characters that begins with
// `token` (what tells one instance's marker from another's).
QByteArray InstanceMarkerText(const QString& caption, const QString& token = QString());
// The caption in a marker's plain text: the first line up to "~#".
QString MarkerCaptionOf(const QByteArray& plain);
// The per-user local socket name (a full path in the user's runtime folder) for a caption.
QString InstanceSocketName(const QString& caption);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(Session& session, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The start-up check: true when another instance of this user runs with the caption of the marker; it has been
    // asked to come forward and this program should end at once (leaving the marker alone). False when there is no
    // marker, it cannot be decoded, or nobody answers on its socket.
    bool AnotherInstanceRunning();
    // The caption read back from the marker by the last check.
    const QString& MarkerCaption() const { return markerCaption_; }

    // Writes the marker with `caption` and listens for later starts under that caption. A marker that cannot be
    // written shows the coded error "OvlA1480"; the program runs on.
    void WriteInstanceMarker(const QString& caption);
    // Shutdown: deletes the marker, but only when this instance wrote it and it still names this instance's
    // caption; stops listening.
    void DeleteInstanceMarker();

    // Called (on the user-interface thread) when a later start asks this instance to come forward.
    void setRaiseHandler(std::function<void()> handler) { raise_ = std::move(handler); }
    bool listening() const;

private:
    void onNewConnection();

    Session& session_;
    QString markerCaption_;
    QByteArray writtenText_;
    bool wroteMarker_ = false;
    QLocalServer* server_ = nullptr;
    std::function<void()> raise_;
};

}  // namespace orv::shell
