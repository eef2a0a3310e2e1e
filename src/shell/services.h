#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

class QWindow;

namespace orv {
struct Session;
}
namespace orv::platform {
class Clock;
class UrlOpener;
}

// Small services shared by several parts of the program.
namespace orv::shell {

// The name of the running system, a blank and the service-pack text (always empty here). Callers trim it. On
// Linux this is the distribution's pretty name, which names no Windows edition, so no edition flag is set.
QString WindowsVersionText();

// Waits `ms` milliseconds without occupying the processor and without running window events (the splash pause
// of start-up). A null clock uses the system's.
void PauseMs(platform::Clock* clock, double ms);
void PauseMs(Session& session, double ms);

// Whether the window is loaded: it exists now. Never creates it. Windows that come and go are held in QPointer,
// which becomes null when the window is destroyed.
template <class Window>
bool IsFormLoaded(const QPointer<Window>& window) {
    return !window.isNull();
}

// Sorts in place into ascending order; equal values keep their order. The side letter ("L", "R", "T", "B") is
// the caller's and is not used.
void SortAscending(std::span<int16_t> values, const QString& side = QString());
inline void SortAscending(std::vector<int16_t>& values, const QString& side = QString()) {
    SortAscending(std::span<int16_t>(values), side);
}
inline void SortAscending(QList<int16_t>& values, const QString& side = QString()) {
    SortAscending(std::span<int16_t>(values.data(), static_cast<size_t>(values.size())), side);
}

// The mouse cursor in the coordinates of the window's client area, or in screen coordinates for a null window.
QPoint CursorClientPosition(const QWindow* window);
int32_t CursorClientX(const QWindow* window);
int32_t CursorClientY(const QWindow* window);

// The "mailto:" URL for a text such as "help@example.org?subject=Orvalis Questions/Support": the address and
// each header value are percent-encoded as a mail URL needs (blanks as %20, never "+").
QUrl MailToUrl(const QString& text);
// The "mailto:" URL that writes to `address`, taken whole as one address whatever it holds (a setting, not a link
// text), with the subject.
QUrl MailToAddress(const QString& address, const QString& subject);
// Hands that URL to the desktop. The result is not examined: without a mail program nothing happens.
void OpenMailTo(platform::UrlOpener* opener, const QString& text);
void OpenMailTo(Session& session, const QString& text);

// Help > User Manual: the manual (the resource "UserManual/Ovlv3manual.pdf") handed to the desktop's file opener;
// where the desktop has no file opener (the opener does not take it), a box names the manual's file. Where the opener
// takes it but has no program for PDF files, nothing shows: Qt learns only whether the opener started.
void OpenUserManual(Session& session);

// The Default Image Folder of the preferences, as stored, when it is set and names a folder that exists; empty
// otherwise. The automatic saving and the dialogs use it only then.
QString UsableDefaultImageFolder(const Session& session);

// The folder an open or save dialog starts in: the Default Image Folder of the preferences when it is set and
// exists, else the folder of the current picture (a pasted picture's file in the program folder is none of the
// user's), else the home folder. Never the process's working folder, which is wherever the program was started.
QString DialogStartFolder(const Session& session);

}  // namespace orv::shell
