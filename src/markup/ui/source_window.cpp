/*
 * Shows the stamp picture the measurement started from in its own window beside the markup window,
 * and keeps the two pictures panning together. The picture box's press, move and release handlers
 * drive a pan whose state lives in session.markup.sourcePan; each step this picture actually moves
 * is passed to the markup window through Picture1_MouseDown, followPan and Picture1_MouseUp.
 * ShowSourceWindow gets or creates the window through the markup window, fills it, captions it and
 * places it, while HideSourceWindow only hides it. unload emits unloaded once, whether the window
 * is closed or destroyed.
 */
#include "markup/ui/source_window.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include "markup/pan.h"
#include "markup/selection.h"
#include "markup/source_image.h"
#include "markup/ui/markup_window.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/screens/ui/window_follower.h"
#include "shell/screens/window_layout.h"

namespace orv::markup::ui {

QelFeatures::QelFeatures(Session& session, OvlMarkUp& markup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      session_(session),
      markup_(markup) {
    setObjectName(QStringLiteral("QelFeatures"));
    setWindowTitle(QStringLiteral("Identified Features"));
    setAttribute(Qt::WA_DeleteOnClose);
    picBase_ = new FrameBox(this);
    QPalette p = picBase_->palette();
    p.setColor(QPalette::Window, QColor(255, 192, 192));
    picBase_->setPalette(p);
    picBase_->setAutoFillBackground(true);
    picture1_ = new PictureBox(picBase_);
    picture1_->handlers.press = [this](QMouseEvent* e) { panPress(e); };
    picture1_->handlers.move = [this](QMouseEvent* e) { panMove(e); };
    picture1_->handlers.release = [this](QMouseEvent* e) { panRelease(e); };
    picture1_->handlers.doubleClick = [this](QMouseEvent*) { switchMonitor(); };
    const shell::screens::MonitorList monitors = shell::screens::ui::RefreshMonitorList(session_);
    // With one monitor the tag is "0"; with several it starts as the monitor the window opened on,
    // for switchMonitor to move on from.
    switchTag_ = monitors.MonitorCount() > 1 ? QString::number(shell::screens::ui::MonitorOfWindow(session_, this))
                                             : QStringLiteral("0");
    // The pan state is shared through the session, so it is reset here so that nothing left from
    // an earlier window carries over.
    session_.markup.sourcePan = PanState{};
    shell::screens::ui::WindowFollower::Ensure(this, session_, QStringLiteral("Features"),
                                               &shell::screens::ScreensState::FeaturesWindowMonitor);
}

QelFeatures::~QelFeatures() {
    unload();
}

void QelFeatures::unload() {
    // Both closeEvent and the destructor call this, and WA_DeleteOnClose makes a close lead to
    // destruction, so the flag keeps unloaded to a single emission.
    if (unloaded_) return;
    unloaded_ = true;
    emit unloaded();
}

void QelFeatures::closeEvent(QCloseEvent* event) {
    unload();
    QWidget::closeEvent(event);
}

void QelFeatures::setPicture(const QImage& picture) {
    picture1_->setPicture(picture);
    // A new picture starts unpanned at the frame's top-left corner.
    picture1_->move(0, 0);
}

void QelFeatures::resizeEvent(QResizeEvent* event) {
    // The frame always fills the window, so the pan limits follow the window's size.
    picBase_->resize(size());
    QWidget::resizeEvent(event);
}

void QelFeatures::panPress(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    PanState& pan = session_.markup.sourcePan;
    // When the picture and frame sizes leave panning false, the press does nothing more.
    pan = PanPress(picture1_->size(), picBase_->size(), event->position().toPoint());
    if (!pan.panning) return;
    // The markup window is told of a left press at the fixed point (1, 1), not the mouse position,
    // so that it starts its own pan alongside this one.
    markup_.Picture1_MouseDown(kLeft, 0, 1, 1);
    picture1_->setCursor(Qt::SizeAllCursor);
}

void QelFeatures::panMove(QMouseEvent* event) {
    const PanState& pan = session_.markup.sourcePan;
    // A move counts only while the left button alone is held.
    if (event->buttons() != Qt::LeftButton || !pan.panning) return;
    const QPoint before = picture1_->pos();
    const QPoint after = PanMove(pan, before, picture1_->size(), picBase_->size(), event->position().toPoint());
    if (after == before) return;
    picture1_->move(after);
    // The markup window gets the step the picture really moved after PanMove's limits, not the
    // mouse's travel: from (-10, 0) to (-25, 0) it gets (-15, 0).
    markup_.followPan(after - before);
}

void QelFeatures::panRelease(QMouseEvent* event) {
    PanState& pan = session_.markup.sourcePan;
    if (event->button() != Qt::LeftButton || !pan.panning) return;
    markup_.Picture1_MouseUp(kLeft, 0);
    // The markup pan ends first; the picture is then clamped to the limits kept in the pan state,
    // and clearing panning makes later moves do nothing.
    picture1_->move(ClampToLimits(picture1_->pos(), pan));
    pan.panning = false;
    picture1_->unsetCursor();
}

// With two or more monitors a double-click sends the window to the next one.
void QelFeatures::switchMonitor() {
    if (shell::screens::ui::RefreshMonitorList(session_).MonitorCount() < 2) return;
    shell::screens::ui::SwitchWindowToNextMonitor(session_, this, switchTag_);
    // The monitor reached is stored as the Features window's monitor in the screens state.
    session_.screens.FeaturesWindowMonitor = shell::screens::ui::MonitorOfWindow(session_, this);
}

QelFeatures* ShowSourceWindow(Session& session, OvlMarkUp& markup, const QString& imageName) {
    const std::optional<QImage> framed = ShowSourceImage(session, kSourceFrameWidth);
    // The window shows the picture the measurement started from; the framed holding picture stands in for it
    // when there is none.
    QImage picture = session.workspace.picSource.picture();
    // The framed holding picture is used only when the workspace has no source picture.
    if (picture.isNull() && framed) picture = *framed;
    if (picture.isNull()) return nullptr;

    QelFeatures* window = markup.sourceWindow(true);
    // Even with create set, a null window means nothing is shown.
    if (!window) return nullptr;
    window->setPicture(picture);
    const QString hint = shell::screens::ui::ShowFeaturesWindow(session, window, picture.size()).hint;
    window->setWindowTitle(QStringLiteral("Source Image ") + imageName + hint);
    // A twips-per-pixel value of zero or less falls back to 15, so 6280 twips becomes about 419
    // pixels.
    const auto tpp = [](int16_t v) { return v > 0 ? double(v) : 15.0; };
    shell::screens::ui::SetWindowLeftTwips(window, kSourceWindowLeftTwips, tpp(session.shell.ScreenTwipsPerPixelX));
    shell::screens::ui::SetWindowTopTwips(window, kSourceWindowTopTwips, tpp(session.shell.ScreenTwipsPerPixelY));
    // Beside the markup window where the screen has room for it, so that the two can be compared.
    if (markup.isVisible()) {
        namespace screens = shell::screens;
        const screens::MonitorList list = screens::ui::RefreshMonitorList(session);
        const WinRect markupRect = screens::ui::WindowRect(&markup);
        // When no monitor holds the markup window, the window keeps its twips position.
        const screens::CMonitor* monitor = list.entry(list.MonitorOfRect(markupRect));
        if (monitor) {
            const WinRect own = screens::ui::WindowRect(window);
            screens::ui::MoveWindowTo(
                window, screens::SourceWindowPlace(QSize(own.width(), own.height()), QPoint(own.Left, own.Top),
                                                   markupRect, monitor->workRect()));
        }
    }
    window->show();
    // Brings the window to the front when it was already open behind others.
    window->raise();
    return window;
}

void HideSourceWindow(OvlMarkUp& markup) {
    // Passing false never creates a window, so hiding before any show does nothing.
    if (QelFeatures* window = markup.sourceWindow(false)) window->hide();
}

}  // namespace orv::markup::ui
