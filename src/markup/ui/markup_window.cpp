#include "markup/ui/markup_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "markup/grab_handle.h"
#include "markup/handle_codes.h"
#include "markup/line_table.h"
#include "markup/margin_counters.h"
#include "markup/nudge.h"
#include "markup/pan.h"
#include "markup/selection.h"
#include "markup/ui/source_window.h"
#include "shell/grading_services.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/screens/ui/window_follower.h"

namespace orv::markup::ui {

namespace {

const QColor kOuterLineColour(0, 255, 0);
const QColor kInnerLineColour(255, 0, 255);

// The order in which the balls come in front of the lines after a release on the picture.
const HandleCode kRaiseOrder[kHandleCount] = {TIL, BIL, TOL, BOL, TIR, BIR, TOR, BOR,
                                              LOT, ROT, LIT, RIT, LIB, RIB, LOB, ROB};

}  // namespace

OvlMarkUp::OvlMarkUp(Session& session, shell::GradingServices* grading, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      session_(session),
      state_(session.markup),
      grading_(grading) {
    setObjectName(QStringLiteral("OvlMarkUp"));
    setWindowTitle(QStringLiteral("Ovl MarkUp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    // The holder of the ball placement and the LineTable copy. Nothing reaches it from the keyboard: it is never
    // shown and takes no focus, so Enter or space cannot copy a line over the user's edits.
    reposLines_ = new QPushButton(QStringLiteral("Command1"), this);
    reposLines_->setObjectName(QStringLiteral("ReposLines"));
    reposLines_->setFocusPolicy(Qt::NoFocus);
    reposLines_->hide();
    // The developers' margin pixel counters; never shown, and nothing else presses it.
    auto* counters = new QPushButton(QStringLiteral("C"), this);
    counters->setObjectName(QStringLiteral("Command1"));
    counters->setFocusPolicy(Qt::NoFocus);
    counters->hide();
    connect(counters, &QPushButton::clicked, this, [this] {
        QImage shown = picture();
        Command1_Click(session_, shown);
        setPicture(shown);
        refreshFromState();
    });

    picBase_ = new FrameBox(this);
    picBase_->move(0, 0);
    picture1_ = new PictureBox(picBase_);
    picture1_->move(0, 0);
    picture1_->handlers.press = [this](QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        Picture1_MouseDown(ButtonCode(e->button()), ShiftCode(e->modifiers()), p.x(), p.y());
    };
    picture1_->handlers.move = [this](QMouseEvent* e) { pictureMove(e); };
    picture1_->handlers.release = [this](QMouseEvent* e) {
        Picture1_MouseUp(ButtonCode(e->button()), ShiftCode(e->modifiers()));
    };

    for (int i = 0; i < kLineCount; ++i) {
        const auto line = static_cast<LineIndex>(i);
        const bool outer = line == LO || line == RO || line == TO || line == BO;
        lines_[i] = new LineControl(state_, line, outer ? kOuterLineColour : kInnerLineColour, picture1_);
    }
    for (int i = 0; i < kHandleCount; ++i) {
        const auto code = static_cast<HandleCode>(i);
        balls_[i] = new BallImage(code, picture1_);
        balls_[i]->handlers.press = [this, code](QMouseEvent* e) { ballPress(code, e); };
        balls_[i]->handlers.release = [this, code](QMouseEvent* e) { ballRelease(code, e); };
    }
    handle_ = new GrabHandle(picture1_);
    handle_->handlers.press = [this](QMouseEvent* e) {
        SetDragOrigin(state_, float(e->position().x()), float(e->position().y()));
    };
    handle_->handlers.move = [this](QMouseEvent* e) { handleMove(e); };
    handle_->handlers.release = [this](QMouseEvent*) { picture1_->setFocus(Qt::OtherFocusReason); };

    // Load: the lines and balls are born hidden with their normal look, and a new picture starts with no end
    // selected: a selection left from the last picture would move ends of this one with the arrow keys.
    state_.CtrlPressed = false;
    state_.whichBall.clear();
    DropSelection(state_);
    state_.LineVisible.fill(false);
    state_.BallsVisible = false;
    state_.markupPan = PanState{};
    state_.loaded = true;
    state_.window = this;
    refreshFromState();
    shell::screens::ui::WindowFollower::Ensure(this, session_, QStringLiteral("Markup"),
                                               &shell::screens::ScreensState::MarkUpWindowMonitor);
    // The monitor the window loads on; only Switch MarkUp Window changes it later, the user's moves do not.
    setProperty(shell::screens::ui::kMarkUpSwitchTag,
                QString::number(shell::screens::ui::MonitorOfWindow(session_, this)));
}

OvlMarkUp::~OvlMarkUp() {
    unload();
    // The source-picture window reads this one and the Session, and is a window of its own that nothing else
    // deletes. The unload has closed it, and a closed one waits for its deferred delete, which may come after the
    // program has gone: it goes now, with this window.
    delete source_.data();
}

void OvlMarkUp::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (source_) source_->close();
    if (adjustImage_) adjustImage_->close();
    session_.shell.ManualMarkup = false;
    state_.MarkupZoomed = false;
    state_.MarkupZoomFactor = 1;
    state_.loaded = false;
    if (state_.window == this) state_.window = nullptr;
    emit unloaded();
}

void OvlMarkUp::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
}

void OvlMarkUp::setPicture(const QImage& picture) {
    picture1_->setPicture(picture);
    for (auto* line : lines_) line->setGeometry(picture1_->rect());
    // A picture of another size (the zoom) stays inside the frame's limits for that size.
    picture1_->move(ClampToLimits(picture1_->pos(), PanPress(picture1_->size(), picBase_->size(), {})));
}

QImage OvlMarkUp::picture() const {
    return picture1_->picture();
}
QSize OvlMarkUp::pictureSize() const {
    return picture1_->size();
}

void OvlMarkUp::ReposLines_Click() {
    if (ReposLinesClick(state_)) refreshFromState();
}

void OvlMarkUp::ReposLines_GotFocus() {
    if (PlaceBalls(state_)) refreshFromState();
}

void OvlMarkUp::SetThLinesManual() {
    markup::SetThLinesManual(state_, picture1_->width(), picture1_->height());
    refreshFromState();
    unsetCursor();
}

void OvlMarkUp::HideHandles() {
    handle_->hide();
}

void OvlMarkUp::ResetBallImages() {
    markup::ResetBallImages(state_);
    refreshFromState();
}

void OvlMarkUp::refreshFromState() {
    for (int i = 0; i < kLineCount; ++i) {
        lines_[i]->setGeometry(picture1_->rect());
        lines_[i]->setVisible(state_.LineVisible[i]);
        lines_[i]->update();
    }
    showBalls();
}

void OvlMarkUp::showBalls() {
    for (int i = 0; i < kHandleCount; ++i) {
        BallImage* ball = balls_[i];
        ball->setBallPicture(state_.BallPictures[i]);
        ball->move(state_.BallPlaces[i].Left, state_.BallPlaces[i].Top);
        ball->setVisible(state_.BallsVisible);
    }
}

void OvlMarkUp::raiseBalls() {
    for (HandleCode code : kRaiseOrder) balls_[code]->raise();
    handle_->raise();
}

void OvlMarkUp::setLineColour(QColor colour) {
    for (auto* line : lines_) line->setColour(colour);
}

// Picture1: pan and release.

void OvlMarkUp::Picture1_MouseDown(int button, int, int x, int y) {
    if (button != kLeft) return;
    state_.markupPan = PanPress(picture1_->size(), picBase_->size(), {x, y});
    if (state_.markupPan.panning) picture1_->setCursor(Qt::SizeAllCursor);
}

void OvlMarkUp::pictureMove(QMouseEvent* event) {
    state_.CtrlPressed = false;
    if (event->buttons() != Qt::LeftButton || !state_.markupPan.panning) return;
    picture1_->move(
        PanMove(state_.markupPan, picture1_->pos(), picture1_->size(), picBase_->size(), event->position().toPoint()));
}

void OvlMarkUp::followPan(QPoint sourceStep) {
    picture1_->move(FollowPan(picture1_->pos(), sourceStep, state_.MarkupZoomFactor, state_.markupPan));
}

void OvlMarkUp::Picture1_MouseUp(int button, int shift) {
    if (button == kLeft && state_.markupPan.panning) {
        picture1_->move(ClampToLimits(picture1_->pos(), state_.markupPan));
        state_.markupPan.panning = false;
        picture1_->unsetCursor();
    }
    const PictureReleaseResult result = PictureRelease(state_, button, shift);
    if (result.hideHandle) HideHandles();
    showBalls();
    if (result.raiseBalls) raiseBalls();
}

// Balls and grab handle.

void OvlMarkUp::ballPress(HandleCode code, QMouseEvent* event) {
    HideHandles();
    const BallPressResult result = BallPress(state_, code, ButtonCode(event->button()), ShiftCode(event->modifiers()));
    showBalls();
    if (result.attachHandle) attachHandle(code);
}

void OvlMarkUp::ballRelease(HandleCode code, QMouseEvent* event) {
    const BallReleaseResult result =
        BallRelease(state_, code, ButtonCode(event->button()), ShiftCode(event->modifiers()));
    if (result.hideHandle) HideHandles();
    showBalls();
}

void OvlMarkUp::attachHandle(HandleCode code) {
    attachedBall_ = code;
    const BallPlace place = HandlePlaceFor(state_.BallPlaces[code]);
    handle_->move(place.Left, place.Top);
    handle_->show();
    handle_->raise();
}

void OvlMarkUp::handleMove(QMouseEvent* event) {
    if (!handle_->isVisible()) return;
    const auto moved = DragHandle(state_, event->buttons() == Qt::LeftButton, float(event->position().x()),
                                  float(event->position().y()), picture1_->size());
    if (!moved) return;
    const int i = moved->code;
    balls_[i]->move(state_.BallPlaces[i].Left, state_.BallPlaces[i].Top);
    lines_[InfoOf(moved->code).line]->update();
    if (attachedBall_) attachHandle(*attachedBall_);
}

// Keys: Ctrl then R or F3 asks for a recalculation; the arrows nudge the selected ends while this window is
// active, Z or X held choosing first or second ends.

void OvlMarkUp::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // One step per physical press: a held key's repeats, flagged or not, move nothing.
    const bool newPress = heldKeys_.press(key, event->isAutoRepeat(), event->timestamp());
    if (newPress && RecalculationKey(state_.CtrlPressed, key) && grading_) grading_->ReCalculateMeasurement();
    if (newPress) nudge(key);
    event->accept();
}

void OvlMarkUp::keyReleaseEvent(QKeyEvent* event) {
    heldKeys_.release(event->key(), event->isAutoRepeat(), event->timestamp());
    event->accept();
}

void OvlMarkUp::nudge(int key) {
    Arrow arrow;
    switch (key) {
        case Qt::Key_Up:
            arrow = Arrow::Up;
            break;
        case Qt::Key_Down:
            arrow = Arrow::Down;
            break;
        case Qt::Key_Left:
            arrow = Arrow::Left;
            break;
        case Qt::Key_Right:
            arrow = Arrow::Right;
            break;
        default:
            return;
    }
    if (!isVisible() || isMinimized() || !isActiveWindow()) return;
    const NudgeMode mode = NudgeModeOf(heldKeys_.isDown(Qt::Key_Z), heldKeys_.isDown(Qt::Key_X));
    const auto moved = NudgeSelectedEnds(state_, arrow, mode, picture1_->size());
    for (const EndMove& m : moved) {
        balls_[m.code]->move(state_.BallPlaces[m.code].Left, state_.BallPlaces[m.code].Top);
        lines_[InfoOf(m.code).line]->update();
    }
}

void OvlMarkUp::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            shell::screens::ui::RefreshMarkUpDisplay(session_, this);
            // The window's first control regains the focus with the window: the balls go onto the line ends.
            ReposLines_GotFocus();
        } else {
            // Key releases that happen in another window never arrive here.
            heldKeys_.clear();
        }
    }
    QWidget::changeEvent(event);
}

void OvlMarkUp::mouseMoveEvent(QMouseEvent* event) {
    state_.CtrlPressed = false;
    event->accept();
}

void OvlMarkUp::resizeEvent(QResizeEvent* event) {
    picBase_->resize(size());
    QWidget::resizeEvent(event);
}

// Companion windows.

QelFeatures* OvlMarkUp::sourceWindow(bool create) {
    if (!source_ && create && !unloaded_) source_ = new QelFeatures(session_, *this);
    return source_;
}

void OvlMarkUp::setAdjustImageWindow(QWidget* window) {
    adjustImage_ = window;
}

}  // namespace orv::markup::ui
