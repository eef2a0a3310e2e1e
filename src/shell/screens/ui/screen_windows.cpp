/*
 * Connects Qt windows to the twip-based screen logic: window frames in pixels are converted to
 * twips and back, using the twips per pixel from the session's screen provider or, when none is
 * given, a provider based on Qt itself. Monitor lists are rebuilt on each call, and what is found
 * is written into session.screens: the monitor each window sits on, the monitor rectangles, and
 * the work areas and scroll hints of the markup and features windows. Those are then used for
 * docking the tool window, switching windows between monitors and laying windows out. At start-up
 * and before a grading run the stored monitor set-up is compared with the current one; when it is
 * missing, damaged or changed, the user is told and the Display Settings dialog is opened, or the
 * hook in MainWindowLocks is called instead.
 */
#include "shell/screens/ui/screen_windows.h"

#include <QFile>
#include <QWidget>
#include <cmath>

#include "platform/prompter.h"
#include "platform/screens.h"
#include "shell/screens/docking.h"
#include "shell/screens/monitor_setup_store.h"
#include "shell/screens/ui/display_settings_dialog.h"
#include "shell/screens/ui/window_follower.h"
#include "shell/session.h"

namespace orv::shell::screens::ui {

namespace {

// std::nearbyint follows the current rounding mode, by default to nearest with ties to even, so
// 2.5 gives 2 and 3.5 gives 4.
int32_t Whole(double v) {
    return static_cast<int32_t>(std::nearbyint(v));
}

double TppX(Session& s) {
    return Screens(s).twipsPerPixelX();
}
double TppY(Session& s) {
    return Screens(s).twipsPerPixelY();
}

void RemoveWindowPositionFile(Session& session) {
    const QString path = session.paths.file(QStringLiteral("QelWPos.txt"));
    if (QFile::exists(path)) QFile::remove(path);
}

// An empty function is skipped, so every hook in MainWindowLocks may be left unset.
void Call(const std::function<void()>& f) {
    if (f) f();
}

void OpenDisplaySettings(Session& session, QWidget* parent, const MainWindowLocks& locks, bool hideOk) {
    // When set, the hook opens the settings in place of the modal dialog below.
    if (locks.openDisplaySettings) {
        locks.openDisplaySettings(hideOk);
    } else {
        ShowDisplaySettings(session, parent, locks, hideOk);
    }
}

// A stored set-up that cannot be read: said once, then the settings are asked for as on a first start.
void AskForDamagedSettings(Session& session, QWidget* parent, const MainWindowLocks& locks) {
    session.services.prompter->information(kDamagedSetupTitle, DamagedSetupLines());
    // OK stays visible here, unlike in the changed-arrangement branch.
    OpenDisplaySettings(session, parent, locks, false);
}

// The changed-arrangement branch shared by start-up and the grading run.
void ReportChangedSettings(Session& session, QWidget* parent, const MainWindowLocks& locks) {
    session.services.prompter->information(
        QStringLiteral("Display Settings Have Changed"),
        {QStringLiteral("Orvalis has detected that the Display Settings have Changed."),
         QStringLiteral("Please verify your settings and then restart Orvalis")});
    // The old window positions are dropped, and the main window and menus are locked, before the
    // dialog opens. The OK button is hidden, so the arrangement can only be stored through Apply.
    RemoveWindowPositionFile(session);
    Call(locks.lockMainWindow);
    Call(locks.disableMenusExceptHelp);
    OpenDisplaySettings(session, parent, locks, true);
}

}  // namespace

QStringList DamagedSetupLines() {
    return {QStringLiteral("The stored monitor set-up (\"RaVez.dat\") is damaged and could not be read."),
            QStringLiteral("Please verify your display settings, so that they are stored again.")};
}

platform::ScreenProvider& Screens(Session& session) {
    // Built on the first call that needs it and kept for the rest of the program; an injected
    // provider always takes precedence.
    static platform::QtScreenProvider running;
    return session.services.screens ? *session.services.screens : running;
}

MonitorList RefreshMonitorList(Session& session) {
    return MonitorList::From(Screens(session));
}

WinRect WindowRect(const QWidget* w) {
    if (!w) return {};
    // The frame geometry includes the window frame, so the rectangle is the outer one. A null
    // window gives an empty rectangle.
    const QRect f = w->frameGeometry();
    return RectAt(f.x(), f.y(), f.width(), f.height());
}

void MoveWindowToRect(QWidget* w, const WinRect& r) {
    if (!w) return;
    // r is an outer rectangle, so the frame's extra size is taken off. Example: frame 1008x740
    // around a client of 1000x700 leaves 8x40; r of 1200x900 gives a client of 1192x860. move()
    // then places the frame's corner at r's corner.
    const QSize frameExtra = w->frameGeometry().size() - w->geometry().size();
    w->resize(std::max(0, r.width() - frameExtra.width()), std::max(0, r.height() - frameExtra.height()));
    w->move(r.Left, r.Top);
}

void MoveWindowTo(QWidget* w, QPoint p) {
    if (w) w->move(p);
}

void SetFixedOuterSize(QWidget* w, QSize outer) {
    if (!w || outer.isEmpty()) return;
    const QSize frame = w->frameGeometry().size() - w->geometry().size();
    const QSize client = (outer - frame).expandedTo(QSize(1, 1));
    // The size is set only when it is not already fixed at it, which avoids needless resizing on
    // repeated calls. The client is at least 1x1.
    if (client != w->minimumSize() || client != w->maximumSize()) w->setFixedSize(client);
}

double WindowLeftTwips(const QWidget* w, double tpp) {
    return w ? w->frameGeometry().x() * tpp : 0;
}

void SetWindowLeftTwips(QWidget* w, double leftTwips, double tpp) {
    // A non-positive tpp is ignored rather than divided by; the top stays where it is.
    if (!w || tpp <= 0) return;
    w->move(Whole(leftTwips / tpp), w->frameGeometry().y());
}

void SetWindowTopTwips(QWidget* w, double topTwips, double tpp) {
    if (!w || tpp <= 0) return;
    w->move(w->frameGeometry().x(), Whole(topTwips / tpp));
}

int32_t MonitorOfWindow(Session& session, const QWidget* window) {
    return RefreshMonitorList(session).MonitorOfRect(WindowRect(window));
}

void RefreshDisplay(Session& session, QWidget* mainWindow) {
    session.screens.MainWindowMonitor = MonitorOfWindow(session, mainWindow);
}

void RefreshMarkUpDisplay(Session& session, QWidget* markupWindow) {
    session.screens.MarkUpWindowMonitor = MonitorOfWindow(session, markupWindow);
}

WindowFollower* MainWindowFollower(Session& session, QWidget* mainWindow, std::function<QWidget*()> toolBox,
                                   std::function<void()> dockToolBox) {
    WindowFollower* f = WindowFollower::Of(mainWindow);
    // An existing follower attached to the window is reused; only afterSnap is replaced on each
    // call.
    if (!f) f = new WindowFollower(mainWindow, session, QStringLiteral("Main"), &ScreensState::MainWindowMonitor);
    // session is captured by reference, so it must outlive the main window's follower.
    f->afterSnap = [&session, mainWindow, toolBox = std::move(toolBox), dockToolBox = std::move(dockToolBox)] {
        QWidget* box = toolBox ? toolBox() : nullptr;
        // A pinned tool box is left where it is. Otherwise it is hidden and docked by the hook or
        // by DockToolWindow, which shows it again.
        if (!box || session.shell.ToolBoxPinned) return;
        box->hide();
        if (dockToolBox)
            dockToolBox();
        else
            DockToolWindow(session, mainWindow, box);
    };
    return f;
}

void SwitchWindowToNextMonitor(Session& session, QWidget* window, QString& tag) {
    if (!window) return;
    const MonitorList list = RefreshMonitorList(session);
    // The tag holds the last monitor number as text, and a blank or non-numeric tag reads as 0.
    // Example with two monitors: tag "2" gives 3, which wraps to 1; a blank tag gives 1.
    int32_t n = tag.trimmed().toInt() + 1;
    if (n > list.MonitorCount()) n = 1;
    MoveWindowToRect(window, list.MoveRectToMonitor(WindowRect(window), n));
    tag = QString::number(n);
}

void SwitchMainWindowMonitor(Session& session, QWidget* mainWindow) {
    SwitchWindowToNextMonitor(session, mainWindow, session.screens.MainSwitchTag);
}

void SwitchMarkUpWindowMonitor(Session& session, QWidget* markupWindow) {
    if (!markupWindow) return;
    // The markup window keeps its tag as a window property, so it persists between calls.
    QString tag = markupWindow->property(kMarkUpSwitchTag).toString();
    SwitchWindowToNextMonitor(session, markupWindow, tag);
    markupWindow->setProperty(kMarkUpSwitchTag, tag);
}

void DockToolWindow(Session& session, QWidget* mainWindow, QWidget* toolWindow, const DockClearance& clear) {
    if (!toolWindow) return;
    const double tppX = TppX(session);
    const double tppY = TppY(session);
    const MonitorList list = RefreshMonitorList(session);
    // The fresh monitor rectangles are stored first, because the dock inputs read them back from
    // session.screens.
    StoreMonitorRects(session.screens, list);
    if (mainWindow) {
        // Before the main window was ever activated nobody has noted its monitor yet.
        if (session.screens.MainWindowMonitor == 0) {
            session.screens.MainWindowMonitor = list.MonitorOfRect(WindowRect(mainWindow));
        }
        const QRect main = mainWindow->frameGeometry();
        DockInputs in;
        in.mainWindowMonitor = session.screens.MainWindowMonitor;
        in.monitor1 = session.screens.Monitor1Rect;
        in.monitor2 = session.screens.Monitor2Rect;
        // Everything passes to the dock logic in twips: at 15 tpp, a main frame at x 100 px is
        // 1500 twips. The answer is divided back into pixels.
        in.mainLeft = Whole(main.x() * tppX);
        in.mainTop = Whole(main.y() * tppY);
        in.mainWidth = Whole(main.width() * tppX);
        in.toolWidth = Whole(toolWindow->frameGeometry().width() * tppX);
        in.twipsPerPixelX = tppX;
        // With no dock position, the tool window stays where it was.
        if (const auto at = DockBesideMainWindow(in)) {
            toolWindow->move(Whole(at->x() / tppX), Whole(at->y() / tppY));
        }
        // The docked spot is then moved clear of the markup spots, within the work rectangles of
        // monitors 1 through the count.
        if (!clear.spots.empty()) {
            std::vector<WinRect> work;
            for (int32_t i = 1; i <= list.MonitorCount(); ++i)
                if (const CMonitor* monitor = list.entry(i)) work.push_back(monitor->workRect());
            const WinRect docked = WindowRect(toolWindow);
            MoveWindowTo(toolWindow,
                         ClearOfMarkupSpots(QSize(docked.width(), docked.height()), QPoint(docked.Left, docked.Top),
                                            clear, WindowRect(mainWindow), work));
        }
    }
    // The tool window is shown in every case, even with no main window.
    toolWindow->show();
}

void PlaceZoomPopUpAtCursor(Session& session, QWidget* popUp) {
    if (!popUp) return;
    platform::ScreenProvider& screens = Screens(session);
    const double tppX = screens.twipsPerPixelX();
    const double tppY = screens.twipsPerPixelY();
    const MonitorList list = MonitorList::From(screens);
    // A primary index of 0 means none was found, and monitor 1 is used.
    const int32_t primary = list.PrimaryIndex() != 0 ? list.PrimaryIndex() : 1;
    const WinRect screen = list.MonitorRect(primary);
    const QSize size = popUp->frameGeometry().size();
    const QPoint at = ZoomPopUpPosition(screens.cursorPos(), tppX, tppY,
                                        QSize(Whole(size.width() * tppX), Whole(size.height() * tppY)),
                                        QSize(Whole(screen.width() * tppX), Whole(screen.height() * tppY)));
    popUp->move(Whole(at.x() / tppX), Whole(at.y() / tppY));
}

namespace {

struct Laid {
    PictureLayout layout;
    WorkArea area;
};

AreaInputs InputsFor(Session& session, const MonitorList& list, QWidget* window, bool wandRerun) {
    AreaInputs in;
    in.wandRerun = wandRerun;
    const WinRect r = WindowRect(window);
    in.windowTopLeft = QPoint(r.Left, r.Top);
    in.windowMonitor = list.MonitorOfRect(r);
    in.mainWindowMonitor = session.screens.MainWindowMonitor;
    in.markUpWindowMonitor = session.screens.MarkUpWindowMonitor;
    in.mainAndMarkUpOnDifferentMonitors = session.shell.prefs.MainAndMarkUpOnDifferentMonitors;
    in.markUpUsesEntireScreen = session.shell.prefs.MarkUpUsesEntireScreen;
    return in;
}

void RefreshTwipsPerPixel(Session& session) {
    // Stored rounded to whole twips in 16 bits; the preferences dialog and the start-up check read
    // these values.
    session.shell.ScreenTwipsPerPixelX = static_cast<int16_t>(Whole(TppX(session)));
    session.shell.ScreenTwipsPerPixelY = static_cast<int16_t>(Whole(TppY(session)));
}

void ApplyLayout(QWidget* window, const PictureLayout& l) {
    // No frame allowances: the client area takes the picture's (or the area's) size directly, and the user cannot
    // drag it to another.
    window->setFixedSize(l.clientSize);
    MoveWindowTo(window, l.topLeft);
}

}  // namespace

std::optional<PictureLayout> JustResize(Session& session, QWidget* markupWindow, QSize picture,
                                        const QString& markupCaptionText, bool wandRerun) {
    if (!markupWindow) return std::nullopt;
    RefreshTwipsPerPixel(session);
    // The area and the hint are cleared first, so an early return leaves them empty rather than
    // stale.
    session.screens.MarkUpArea = {};
    session.screens.ScrollHintActive = false;
    const MonitorList list = RefreshMonitorList(session);
    const AreaInputs in = InputsFor(session, list, markupWindow, wandRerun);
    // The markup monitor is recorded only when there are exactly two monitors.
    if (list.MonitorCount() == 2) session.screens.MarkUpWindowMonitor = in.windowMonitor;
    session.screens.MarkUpArea = WorkAreaFor(LaidOutWindow::MarkUp, list, in);
    // If the session's error flag is set at this point, the window is left unchanged and no layout
    // is returned.
    if (session.status.ErrorFlag != 0) return std::nullopt;

    const PictureLayout l = LayoutPicture(session.screens.MarkUpArea, picture);
    session.screens.ScrollHintActive = l.scrollHintActive;
    ApplyLayout(markupWindow, l);
    markupWindow->setWindowTitle(
        MarkUpCaption(markupCaptionText, l.hint, session.shell.CoversMode, session.shell.CurrentImageName));
    // Attaches a follower once, so that moving the window updates MarkUpWindowMonitor.
    WindowFollower::Ensure(markupWindow, session, QStringLiteral("Markup"), &ScreensState::MarkUpWindowMonitor);
    return l;
}

// The layout is computed and stored even with a null window; only applying it to a window is
// skipped. There is no error-flag check here, unlike for the markup window.
PictureLayout ShowFeaturesWindow(Session& session, QWidget* featuresWindow, QSize picture, bool wandRerun) {
    RefreshTwipsPerPixel(session);
    session.screens.FeaturesArea = {};
    session.screens.ScrollHintActive = false;
    session.screens.ScrollHintText.clear();
    const MonitorList list = RefreshMonitorList(session);
    const AreaInputs in = InputsFor(session, list, featuresWindow, wandRerun);
    if (list.MonitorCount() == 2) session.screens.FeaturesWindowMonitor = in.windowMonitor;
    session.screens.FeaturesArea = WorkAreaFor(LaidOutWindow::Features, list, in);

    const PictureLayout l = LayoutPicture(session.screens.FeaturesArea, picture);
    session.screens.ScrollHintActive = l.scrollHintActive;
    session.screens.ScrollHintText = l.hint;
    if (featuresWindow) {
        ApplyLayout(featuresWindow, l);
        featuresWindow->setWindowTitle(l.hint);
        WindowFollower::Ensure(featuresWindow, session, QStringLiteral("Features"),
                               &ScreensState::FeaturesWindowMonitor);
    }
    return l;
}

MonitorSetupStatus MonitorSetupAtStartUp(Session& session, QWidget* mainWindow, const MainWindowLocks& locks,
                                         MonitorSetupStore* store) {
    const MonitorList list = RefreshMonitorList(session);
    StoreMonitorRects(session.screens, list);
    RefreshTwipsPerPixel(session);
    // With one monitor or none, the stored set-up is not read, and RestartRequired keeps its
    // value.
    if (list.MonitorCount() <= 1) return MonitorSetupStatus::OneMonitor;
    session.shell.RestartRequired = false;
    // Seeds the switch tag with the main window's current monitor, so the first switch goes to the
    // next monitor.
    session.screens.MainSwitchTag = QString::number(list.MonitorOfRect(WindowRect(mainWindow)));

    // The default store lives only for this call; an injected store replaces it.
    CodecMonitorSetupStore codecStore(session);
    MonitorSetupStore& s = store ? *store : codecStore;
    const MonitorSetupStatus status = CheckMonitorSetup(session.screens, list, s, SetupCheckMoment::StartUp);
    switch (status) {
        case MonitorSetupStatus::Damaged:
            AskForDamagedSettings(session, mainWindow, locks);
            break;
        case MonitorSetupStatus::Changed:
            ReportChangedSettings(session, mainWindow, locks);
            break;
        case MonitorSetupStatus::NoFile:
            OpenDisplaySettings(session, mainWindow, locks, false);
            break;
        case MonitorSetupStatus::OneMonitor:
        case MonitorSetupStatus::Matches:
            break;
    }
    return status;
}

bool MonitorSetupBeforeRun(Session& session, const MainWindowLocks& locks, MonitorSetupStore* store) {
    const MonitorList list = RefreshMonitorList(session);
    CodecMonitorSetupStore codecStore(session);
    MonitorSetupStore& s = store ? *store : codecStore;
    // Returns false only for a changed arrangement. A damaged set-up still returns true after the
    // dialog has asked for the settings again.
    switch (CheckMonitorSetup(session.screens, list, s, SetupCheckMoment::GradingRun)) {
        case MonitorSetupStatus::Damaged:
            AskForDamagedSettings(session, nullptr, locks);
            return true;
        case MonitorSetupStatus::Changed:
            ReportChangedSettings(session, nullptr, locks);
            return false;
        default:
            return true;
    }
}

void ShowDisplaySettings(Session& session, QWidget* parent, const MainWindowLocks& locks, bool hideOk) {
    // The store is declared before the dialog, so it outlives the dialog's modal run.
    CodecMonitorSetupStore store(session);
    DisplaySettingsDialog dialog(session, store, locks, parent);
    // The OK button is looked up by its object name.
    if (hideOk) dialog.findChild<QWidget*>(QStringLiteral("cmdOk"))->hide();
    dialog.exec();
}

void PlaceDialogOnOwnersMonitor(Session& session, QWidget* dialog, const QWidget* owner) {
    if (!dialog) return;
    const MonitorList list = RefreshMonitorList(session);
    int32_t monitor = owner ? list.MonitorOfRect(WindowRect(owner)) : 0;
    // With no owner, or an owner on no monitor (0), the primary monitor is used, or monitor 1 if
    // none is primary.
    if (monitor <= 0) monitor = list.PrimaryIndex() > 0 ? list.PrimaryIndex() : 1;
    const CMonitor* entry = list.entry(monitor);
    const WinRect work = entry ? entry->workRect() : list.MonitorRect(0);
    const WinRect size = WindowRect(dialog);
    const int32_t w = size.width(), h = size.height();
    // Centred on the owner's frame, else on the work area. Example: a 400x300 dialog with centre
    // (960, 540) gets left 760 and top 390, then is pushed inside the work rectangle when that is
    // not empty.
    const QPoint centre =
        owner ? owner->frameGeometry().center() : QPoint((work.Left + work.Right) / 2, (work.Top + work.Bottom) / 2);
    WinRect r{centre.x() - w / 2, centre.y() - h / 2, 0, 0};
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    if (work.width() > 0 && work.height() > 0) r = FitRectOnScreen(r, work);
    MoveWindowTo(dialog, QPoint(r.Left, r.Top));
}

}  // namespace orv::shell::screens::ui
