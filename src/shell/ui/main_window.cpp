#include "shell/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <cmath>

#include "shell/screens/ui/about_box.h"
#include "shell/screens/ui/preferences_dialog.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/services.h"
#include "shell/ui/text_fit.h"
#include "shell/ui/toolbar_picture.h"

namespace orv::shell::ui {

namespace {

// Surfaces whose pointer movement hides the hint: the window itself and these frames.
const QStringList kHintHidingFrames = {"Frame1", "Frame2", "Frame3",  "Frame4",  "Frame5",
                                       "Frame6", "Frame9", "Frame10", "Frame11", "Frame12"};

}  // namespace

MainWindow::MainWindow(Session& session, GradingServices& grading, QWidget* parent)
    : QMainWindow(parent), session_(session), grading_(grading) {
    InitResources();
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Orvalis"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainSurface"));
    central->setMouseTracking(true);
    setCentralWidget(central);

    buildMenus();
    buildToolbar(central);
    buildResultPanel(central);
    buildNotesAndStatus(central);
    buildHiddenControls(central);
    wirePictures();
    // The window keeps the design's size: a caption that needs more room in the desktop's font takes it beside it
    // within its frame, else its font steps down.
    FitTextsToBoxes(central, TextRoom::KeepWindow);

    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    connect(timer2_, &QTimer::timeout, this, [this] { run(handlers_.TrackMainWindow); });

    for (const QString& f : kHintHidingFrames)
        if (auto* w = findChild<QWidget*>(f)) w->setMouseTracking(true);
    // The window watches its surfaces' pointer movement, its platform window's keys and the keys offered to its
    // controls (eventFilter). The last are seen before the control takes them only by the application's filter, so
    // the window watches through that one.
    qApp->installEventFilter(this);

    sizeForEdition(session_.shell.FlatWindows);
}

MainWindow::~MainWindow() = default;

QRect MainWindow::twips(int left, int top, int width, int height) const {
    const double x = std::max<int>(session_.shell.ScreenTwipsPerPixelX, 1);
    const double y = std::max<int>(session_.shell.ScreenTwipsPerPixelY, 1);
    return QRect(static_cast<int>(std::lround(left / x)), static_cast<int>(std::lround(top / y)),
                 static_cast<int>(std::lround(width / x)), static_cast<int>(std::lround(height / y)));
}

void MainWindow::run(const std::function<void()>& handler) {
    if (handler) handler();
}

// ---- Commands ---------------------------------------------------------------------------------------------------

void MainWindow::OpenPreferences() {
    session_.shell.PreferencesLoading = true;
    auto* dialog = new screens::ui::PreferencesDialog(session_, this);
    session_.shell.PreferencesLoading = false;
    dialog->resetMainWindowPlace = [this] { moveToTwips(480, 360); };
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void MainWindow::OpenAboutBox() {
    auto* box = new screens::ui::AboutBox(session_, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

void MainWindow::OpenUserManual() {
    shell::OpenUserManual(session_);
}

void MainWindow::EditResolution() {
    session_.shell.ResolutionEdited = true;
    auto* res = findChild<QLineEdit*>(QStringLiteral("txtResolution"));
    // A locked window keeps its resolution box off: nothing can be measured with it.
    if (session_.shell.MainWindowLocked) return;
    res->setEnabled(true);
    res->setFocus();
}

void MainWindow::OpenGradeAdjustments() {
    grading_.NewGradeAdjustments();
}

// ---- Command state ----------------------------------------------------------------------------------------------

CommandContext MainWindow::commandContext() const {
    const ToolbarPicture* rp = picture(QStringLiteral("imgRP"));
    return CommandContext::From(session_.shell, rp && !rp->isHidden(), grading_.IsToolBoxLoaded());
}

void MainWindow::apply(const CommandChanges& changes) {
    for (const ElementSetting& c : changes) {
        if (ToolBoxIcons().contains(c.name)) {
            if (grading_.IsToolBoxLoaded() && c.enabled) grading_.SetToolBoxIcon(c.name, *c.enabled, c.look != Look::G);
            continue;
        }
        if (auto* menu = findChild<QMenu*>(c.name)) {
            if (c.enabled) {
                menu->menuAction()->setEnabled(*c.enabled);
                menu->setEnabled(*c.enabled);
            }
            continue;
        }
        if (auto* pic = picture(c.name)) {
            if (c.look == Look::N) pic->setLook(QLatin1Char('N'));
            if (c.look == Look::G) pic->setLook(QLatin1Char('G'));
            if (c.enabled) pic->setEnabled(*c.enabled);
            if (c.visible) pic->setVisible(*c.visible);
            continue;
        }
        if (auto* w = findChild<QWidget*>(c.name)) {
            if (c.enabled) w->setEnabled(*c.enabled);
            if (c.visible) w->setVisible(*c.visible);
            continue;
        }
        if (QAction* a = action(c.name)) {
            if (c.enabled) a->setEnabled(*c.enabled);
            if (c.visible) a->setVisible(*c.visible);
        }
    }
}

void MainWindow::EnableMainCommands() {
    apply(shell::EnableMainCommands(session_.shell, commandContext()));
}
void MainWindow::DisableAllCommands() {
    apply(shell::DisableAllCommands(session_.shell, commandContext()));
}
void MainWindow::DisableImageCommands() {
    apply(shell::DisableImageCommands(session_.shell, commandContext()));
}
void MainWindow::EnableMainTools() {
    apply(shell::EnableMainTools(session_.shell, commandContext()));
}
void MainWindow::LockMainWindow() {
    apply(shell::LockMainWindow(session_.shell, commandContext()));
}
void MainWindow::DisableMenusExceptHelp() {
    apply(shell::DisableMenusExceptHelp(session_.shell, commandContext()));
}

// ---- Place and size ---------------------------------------------------------------------------------------------

TwipsPosition MainWindow::positionTwips() const {
    const QPoint p = frameGeometry().topLeft();
    return {static_cast<int32_t>(p.x()) * session_.shell.ScreenTwipsPerPixelX,
            static_cast<int32_t>(p.y()) * session_.shell.ScreenTwipsPerPixelY};
}

void MainWindow::moveToTwips(int32_t left, int32_t top) {
    const QRect r = twips(left, top, 0, 0);
    move(r.topLeft());
}

void MainWindow::sizeForEdition(bool flatWindows) {
    outerSize_ = (flatWindows ? twips(0, 0, 5880, 10110) : twips(0, 0, 5775, 10005)).size();
    applyOuterSize();
}

int MainWindow::neededHeight() const {
    // The surface's controls end with the separator line above the status bar.
    int surface = 0;
    for (const QWidget* w : centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(this)) surface = std::max(surface, w->geometry().bottom() + 1);
    return menuBar()->sizeHint().height() + surface + statusBar()->sizeHint().height();
}

void MainWindow::applyOuterSize() {
    // The design's height, frame included, has room for the status bar at the design's 360 twips. Where the
    // desktop's frame, its menu bar and its status bar take more, the window grows by what the surface's controls
    // and the status bar, at its height here, would otherwise lose at the bottom, as other windows grow for their
    // texts.
    const QSize frame = frameGeometry().size() - geometry().size();
    QSize outer = outerSize_;
    outer.setHeight(std::max(outer.height(), frame.height() + neededHeight()));
    screens::ui::SetFixedOuterSize(this, outer);
}

// ---- Window events ----------------------------------------------------------------------------------------------

void MainWindow::handleKeyPress(QKeyEvent* event) {
    // Ctrl directly followed by R puts a lost main window back at a place on the first screen. While the menus offer
    // an entry for the key (Ctrl+R is ReCalculate Measurement), the entry takes it and the window stays.
    if (event->key() == Qt::Key_R && previousKeyWasCtrl_ && !offeredMenuEntry(event->keyCombination())) {
        moveToTwips(600, 1320);
    }
    // Any other key, also one that a menu entry takes, ends a pending Ctrl.
    previousKeyWasCtrl_ = event->key() == Qt::Key_Control;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The window sees every key press of its controls first. Each press is offered to its platform window once, as
    // a shortcut override, before the menus' shortcuts and the focused control have it: also a press that a menu
    // entry then takes, which never arrives as a key press.
    if (event->type() == QEvent::ShortcutOverride && watched == windowHandle()) {
        handleKeyPress(static_cast<QKeyEvent*>(event));
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        // A key of an entry the menus offer runs that entry, whichever control has the focus: kept from the control
        // (which would take Ctrl+V for a paste of text, Ctrl+A for "select all"), the key goes to the entry's
        // shortcut. A key whose entry is off is the control's.
        if (offeredMenuEntry(static_cast<QKeyEvent*>(event)->keyCombination())) return true;
    }
    if (event->type() == QEvent::MouseMove && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        if (watched == scaleContainer_) {
            // The scale handles its own pointer movement; the frame around it must not see it.
            hideHint(true);
            return true;
        }
        if (watched == centralWidget() || kHintHidingFrames.contains(watched->objectName())) hideHint(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing is never refused.
    if (!shutDownDone_) {
        shutDownDone_ = true;
        run(handlers_.ShutDown);
    }
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    applyOuterSize();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The window manager's frame arrives after the window is shown and moves the client area within it.
    applyOuterSize();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) run(handlers_.RefreshDisplay);
    QMainWindow::changeEvent(event);
}

}  // namespace orv::shell::ui
