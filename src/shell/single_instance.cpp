#include "shell/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include "platform/data_codec.h"
#include "platform/lock_file.h"
#include "platform/prompter.h"
#include "platform/safe_file.h"
#include "shell/data_files.h"
#include "shell/decimal_symbol.h"
#include "shell/session.h"

namespace orv::shell {

namespace {

constexpr int kFillerLength = 1848;
// How long a later start keeps trying to reach the running instance, which may itself be a moment away from
// listening (it took the lock an instant before).
constexpr int kReachRunningInstanceMs = 3000;
constexpr int kConnectAttemptMs = 200;
// A lock that nobody holds is taken over only when nobody has written it for this long: by then a program that was
// taking it holds it (it does so within moments of making the file). Shorter than the wait for an answer, so that
// after the wait any lock has stood long enough.
constexpr int kLockSettledMs = 2000;
// Takings over of a left lock before giving up: another start may take it over first, and then answers.
constexpr int kLockAttempts = 3;
const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");

QString Filler(const QString& token) {
    const QString phrase = QStringLiteral("Orvalis instance marker. ");
    QString f = token;
    f.reserve(kFillerLength + phrase.size());
    while (f.size() < kFillerLength) f += phrase;
    f.truncate(kFillerLength);
    return f;
}

// Asks the instance listening on `name` to come forward; false when nobody answered in time.
bool AskForward(const QString& name) {
    const QDeadlineTimer deadline(kReachRunningInstanceMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(kConnectAttemptMs)) {
            socket.write(kRaiseRequest);
            const bool sent = socket.waitForBytesWritten(kConnectAttemptMs);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectAttemptMs);
            return sent;
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
}

}  // namespace

QByteArray InstanceMarkerText(const QString& caption, const QString& token) {
    return (caption + QStringLiteral("~#") + Filler(token)).toUtf8() + "\r\n";
}

QString MarkerCaptionOf(const QByteArray& plain) {
    const QString first = SplitDataLines(plain).value(0);
    return first.section(QStringLiteral("~#"), 0, 0);
}

QString InstanceSocketName(const QString& programFolder) {
    // The folder may hold any character; a hash keeps the name a valid file name.
    const QString folder = QDir(programFolder).absolutePath();
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString name = QStringLiteral("orvalis3-") + QString::fromLatin1(hash.left(16));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir().mkpath(runtime)) return QDir(runtime).filePath(name);
    // Without a runtime folder the name also carries the user's home, so two users do not meet.
    const QByteArray user = QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return name + QLatin1Char('-') + QString::fromLatin1(user.left(8));
}

SingleInstance::SingleInstance(Session& session, QObject* parent) : QObject(parent), session_(session) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

bool SingleInstance::listening() const { return server_ && server_->isListening(); }

bool SingleInstance::holdsLock() const { return lock_ && lock_->isLocked(); }

bool SingleInstance::takeLock() {
    if (holdsLock()) return true;
    lock_ = std::make_unique<QLockFile>(session_.paths.file(kInstanceLockName));
    // Never stale by age: an instance may run for weeks. A lock whose process has ended is stale all the same.
    lock_->setStaleLockTime(0);
    return lock_->tryLock(0);
}

bool SingleInstance::AnotherInstanceRunning() {
    markerCaption_.clear();
    const QString marker = session_.paths.file(kInstanceMarkerName);
    // The marker tells which caption the running instance had; the lock alone decides whether one runs.
    if (QFile::exists(marker) && session_.services.codec) {
        if (const std::optional<QByteArray> plain = session_.services.codec->decodeFile(marker))
            markerCaption_ = MarkerCaptionOf(*plain);
    }
    const QString lockPath = session_.paths.file(kInstanceLockName);
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // Never handed to the lock as it is: reading a FIFO or a device as a lock hangs or fills the memory.
        if (platform::ClearNonLockEntry(lockPath) == platform::LockPlace::Stuck) {
            ReportLockInTheWay(lockPath);
            return true;
        }
        if (takeLock()) return false;
        if (lock_->error() != QLockFile::LockFailedError) {
            // The folder allows no lock file (read-only, full): nothing can be told apart, so this start goes on.
            return false;
        }
        // A lock that nobody holds (its flock) and nobody has just made was left behind, whatever its record says
        // (empty, zero-filled, garbage, another host's): taken over.
        if (platform::RemoveLockLeftBehind(lockPath, kLockSettledMs) == platform::LockPlace::Clear) continue;
        if (AskForward(InstanceSocketName(session_.paths.programFolder))) return true;
        // Nobody answered meanwhile: a lock made a moment ago has stood long enough by now.
        switch (platform::RemoveLockLeftBehind(lockPath, kLockSettledMs)) {
            case platform::LockPlace::Clear:
            case platform::LockPlace::Taken:
                continue;
            case platform::LockPlace::Held:
                ReportSilentHolder(lockPath);
                return true;
            case platform::LockPlace::Stuck:
                ReportLockInTheWay(lockPath);
                return true;
        }
    }
    ReportSilentHolder(lockPath);
    return true;
}

void SingleInstance::ReportSilentHolder(const QString& lockPath) {
    if (session_.services.prompter)
        session_.services.prompter->critical(kInstanceLockTitle, SilentInstanceLines(lockPath));
}

void SingleInstance::ReportLockInTheWay(const QString& lockPath) {
    if (session_.services.prompter)
        session_.services.prompter->critical(kInstanceLockTitle, LockInTheWayLines(lockPath));
}

QStringList SilentInstanceLines(const QString& lockPath) {
    return {QStringLiteral("Another Orvalis holds this program folder but does not answer."),
            QStringLiteral("If no other Orvalis is running, delete this file and start Orvalis again:"),
            QDir::toNativeSeparators(QFileInfo(lockPath).absoluteFilePath())};
}

QStringList LockInTheWayLines(const QString& lockPath) {
    return {QStringLiteral("The lock file \"") + kInstanceLockName +
                QStringLiteral("\" of the program folder is damaged and cannot be removed."),
            QStringLiteral("Move or delete it, then start Orvalis again:"),
            QDir::toNativeSeparators(QFileInfo(lockPath).absoluteFilePath())};
}

void SingleInstance::WriteInstanceMarker(const QString& caption) {
    // The filler starts with a token of this instance, so that shutdown recognises its own marker.
    const QString token = QStringLiteral("instance %1 %2; ")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QDateTime::currentMSecsSinceEpoch());
    const QByteArray text = InstanceMarkerText(caption, token);
    const QString marker = session_.paths.file(kInstanceMarkerName);
    // An empty folder of the marker's name holds nothing (as for the lock); one with content is the user's to move.
    platform::RemoveEmptyFolderInPlace(marker);
    platform::FileWriteResult written{false, {}};
    if (session_.services.codec) written = session_.services.codec->encodeToFile(text, marker);
    if (!written) {
        QStringList details;
        if (!written.reason.isEmpty())
            details << FileWriteFailure(kInstanceMarkerName, written.reason).sentence() << FolderInPlaceLines(marker);
        ShowCodedError(session_, QStringLiteral("OvlA1480"), details);
    } else {
        wroteMarker_ = true;
        writtenText_ = text;
    }
    // Start-up skips the check when the decimal symbol could not be stored; the lock is still taken when free.
    if (takeLock()) listen();
}

void SingleInstance::listen() {
    if (listening()) return;
    delete server_;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = InstanceSocketName(session_.paths.programFolder);
    if (!server_->listen(name)) {
        // A socket file left by an instance that ended without closing it: this instance holds the lock, so
        // nobody else listens there.
        QLocalServer::removeServer(name);
        server_->listen(name);
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Any connection is a request to come forward; its text is not needed.
        if (raise_) raise_();
    }
}

void SingleInstance::DeleteInstanceMarker() {
    if (server_) server_->close();
    if (wroteMarker_) {
        wroteMarker_ = false;
        const QString marker = session_.paths.file(kInstanceMarkerName);
        // Another instance may have replaced the marker meanwhile; that one is not ours to delete.
        bool ours = true;
        if (session_.services.codec) {
            const std::optional<QByteArray> plain = session_.services.codec->decodeFile(marker);
            ours = !plain || *plain == writtenText_;
        }
        if (ours) QFile::remove(marker);
    }
    if (lock_) lock_->unlock();
}

}  // namespace orv::shell
