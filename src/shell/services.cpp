/*
 * Small shared helpers: pauses through a platform clock, a stable sort and the cursor in window
 * coordinates. It also builds mailto URLs by encoding each part on its own, opens the user manual
 * and picks the folder a dialog starts in. The Session overloads only read the session's services,
 * paths or preferences and forward to the pointer-taking versions where one exists.
 */
#include "shell/services.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <QWindow>
#include <cmath>

#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/url_opener.h"
#include "shell/image_sources.h"
#include "shell/session.h"

namespace orv::shell {

QString WindowsVersionText() { return QSysInfo::prettyProductName() + QLatin1Char(' '); }

void PauseMs(platform::Clock* clock, double ms) {
    // Written as !(ms > 0) so that zero, negatives and NaN all return at once.
    if (!(ms > 0)) return;
    // Whole milliseconds, rounded up so that the wait is never shorter than asked; capped at a day.
    const int64_t whole = static_cast<int64_t>(std::ceil(std::min(ms, 86400000.0)));
    if (clock) {
        clock->waitMs(whole);
        return;
    }
    // Without a clock in the session, a temporary SystemClock does the wait.
    platform::SystemClock().waitMs(whole);
}

void PauseMs(Session& session, double ms) { PauseMs(session.services.clock, ms); }

void SortAscending(std::span<int16_t> values, const QString& /*side*/) {
    // stable_sort keeps equal values in their order; the side argument is ignored.
    std::stable_sort(values.begin(), values.end());
}

QPoint CursorClientPosition(const QWindow* window) {
    const QPoint global = QCursor::pos();
    // A null window returns the global position unchanged.
    return window ? window->mapFromGlobal(global) : global;
}

int32_t CursorClientX(const QWindow* window) { return CursorClientPosition(window).x(); }
int32_t CursorClientY(const QWindow* window) { return CursorClientPosition(window).y(); }

namespace {

// "name=value" of a mail URL, each part encoded on its own so that "&", "=" and "?" inside a value cannot split it.
QString EncodedHeader(const QString& name, const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=') +
           QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString EncodedAddress(const QString& address) {
    // Only "@" stays literal; every other reserved character of the address, such as "?", "&" or
    // ",", is percent-encoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(address, "@"));
}

}  // namespace

QUrl MailToUrl(const QString& text) {
    // Only the first "?" splits the address from the headers; any later "?" stays in the header
    // text and gets encoded.
    const qsizetype q = text.indexOf(QLatin1Char('?'));
    const QString address = q < 0 ? text : text.left(q);
    QString encoded = QStringLiteral("mailto:") + EncodedAddress(address);
    if (q >= 0) {
        QStringList headers;
        // Empty pieces between "&" are dropped. A header without "=" gets an empty value, so "cc"
        // becomes "cc=".
        for (const QString& header : text.mid(q + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const qsizetype eq = header.indexOf(QLatin1Char('='));
            headers << EncodedHeader(eq < 0 ? header : header.left(eq), eq < 0 ? QString() : header.mid(eq + 1));
        }
        // A "?" followed by no usable headers leaves no trailing "?".
        if (!headers.isEmpty()) encoded += QLatin1Char('?') + headers.join(QLatin1Char('&'));
    }
    // StrictMode makes QUrl reject malformed input instead of repairing it.
    return QUrl(encoded, QUrl::StrictMode);
}

QUrl MailToAddress(const QString& address, const QString& subject) {
    // The whole text is one address: a "?", "&", "," or line break in it is encoded, so that no header and no second
    // address can ride along with it.
    return QUrl(QStringLiteral("mailto:") + EncodedAddress(address.trimmed()) + QLatin1Char('?') +
                    EncodedHeader(QStringLiteral("subject"), subject),
                QUrl::StrictMode);
}

void OpenMailTo(platform::UrlOpener* opener, const QString& text) {
    if (opener) opener->open(MailToUrl(text));
}

void OpenMailTo(Session& session, const QString& text) { OpenMailTo(session.services.urlOpener, text); }

void OpenUserManual(Session& session) {
    const QString manual = session.paths.resource(QStringLiteral("UserManual/Ovlv3manual.pdf"));
    platform::UrlOpener* opener = session.services.urlOpener;
    // The box appears only when there is no opener or its open() returns false, and only when a
    // prompter exists.
    if (opener && opener->open(QUrl::fromLocalFile(manual))) return;
    if (platform::Prompter* prompter = session.services.prompter)
        prompter->information(
            QStringLiteral("User Manual"),
            {QStringLiteral("The User Manual could not be opened: the desktop has no program set up to open files."),
             QString(), QStringLiteral("The manual is the file"), QDir::toNativeSeparators(manual), QString(),
             QStringLiteral("Open it with a PDF viewer, or install xdg-utils (the desktop's file opener) and a PDF "
                            "viewer.")});
}

QString UsableDefaultImageFolder(const Session& session) {
    const QString chosen = session.shell.prefs.DefaultImageFolder;
    // A set path that is not an existing folder counts as unset.
    return !chosen.isEmpty() && QFileInfo(chosen).isDir() ? chosen : QString();
}

QString DialogStartFolder(const Session& session) {
    if (const QString preferred = UsableDefaultImageFolder(session); !preferred.isEmpty()) return preferred;
    const QString picture = session.shell.CurrentImagePath;
    // The clipboard picture's own file is passed over, so a pasted picture leads on to the home
    // folder.
    if (!picture.isEmpty() && QFileInfo(picture) != QFileInfo(ClipboardImagePath(session.paths))) {
        const QString folder = QFileInfo(picture).absolutePath();
        // The picture's folder is used only if it still exists as a folder.
        if (QFileInfo(folder).isDir()) return folder;
    }
    return QDir::homePath();
}

}  // namespace orv::shell
