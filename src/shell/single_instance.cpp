#include "shell/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "platform/data_codec.h"
#include "shell/data_files.h"
#include "shell/decimal_symbol.h"
#include "shell/session.h"

namespace orv::shell {

namespace {

constexpr int kFillerLength = 1848;
constexpr int kConnectTimeoutMs = 1500;
const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");

QString Filler(const QString& token) {
    const QString phrase = QStringLiteral("Orvalis instance marker. ");
    QString f = token;
    f.reserve(kFillerLength + phrase.size());
    while (f.size() < kFillerLength) f += phrase;
    f.truncate(kFillerLength);
    return f;
}

}  // namespace

QByteArray InstanceMarkerText(const QString& caption, const QString& token) {
    return (caption + QStringLiteral("~#") + Filler(token)).toUtf8() + "\r\n";
}

QString MarkerCaptionOf(const QByteArray& plain) {
    const QString first = SplitDataLines(plain).value(0);
    return first.section(QStringLiteral("~#"), 0, 0);
}

QString InstanceSocketName(const QString& caption) {
    // The caption may hold any character; a hash keeps the name a valid file name. Captions compare without regard
    // to case, as window titles were found.
    const QByteArray hash = QCryptographicHash::hash(caption.toLower().toUtf8(), QCryptographicHash::Sha1).toHex();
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

bool SingleInstance::AnotherInstanceRunning() {
    markerCaption_.clear();
    const QString marker = session_.paths.file(kInstanceMarkerName);
    if (!QFile::exists(marker)) return false;
    // A marker that cannot be decoded is stale; nothing is shown.
    if (!session_.services.codec) return false;
    const std::optional<QByteArray> plain = session_.services.codec->decodeFile(marker);
    if (!plain) return false;
    markerCaption_ = MarkerCaptionOf(*plain);
    if (markerCaption_.isEmpty()) return false;

    QLocalSocket socket;
    socket.connectToServer(InstanceSocketName(markerCaption_));
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    socket.write(kRaiseRequest);
    const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectTimeoutMs);
    return sent;
}

void SingleInstance::WriteInstanceMarker(const QString& caption) {
    // The filler starts with a token of this instance, so that shutdown recognises its own marker.
    const QString token = QStringLiteral("instance %1 %2; ")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QDateTime::currentMSecsSinceEpoch());
    const QByteArray text = InstanceMarkerText(caption, token);
    platform::FileWriteResult written{false, {}};
    if (session_.services.codec)
        written = session_.services.codec->encodeToFile(text, session_.paths.file(kInstanceMarkerName));
    if (!written) {
        ShowCodedError(session_, QStringLiteral("OvlA1480"),
                       written.reason.isEmpty() ? QString()
                                                : FileWriteFailure(kInstanceMarkerName, written.reason).sentence());
    } else {
        wroteMarker_ = true;
        writtenText_ = text;
    }

    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = InstanceSocketName(caption);
    if (!server_->listen(name)) {
        // A socket file left by an instance that ended without closing it; nobody answered on it in the check.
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
    if (!wroteMarker_) return;
    wroteMarker_ = false;
    const QString marker = session_.paths.file(kInstanceMarkerName);
    // Another instance may have replaced the marker meanwhile; that one is not ours to delete.
    if (session_.services.codec) {
        const std::optional<QByteArray> plain = session_.services.codec->decodeFile(marker);
        if (plain && *plain != writtenText_) return;
    }
    QFile::remove(marker);
}

}  // namespace orv::shell
