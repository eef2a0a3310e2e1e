#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "markup/held_keys.h"
#include "markup/markup_state.h"
#include "markup/ui/markup_widgets.h"
#include "shell/session.h"

namespace orv::shell {
class GradingServices;
}

namespace orv::markup::ui {

class QelFeatures;

// The markup window: the stamp picture (Picture1 inside the frame picBase) with the eight Line controls, the
// sixteen line-end balls and the grab handle. Every rule lives in the markup logic over MarkupState; this window
// forwards the user's mouse and keys to it and shows the result. While it exists it is MarkupState::window.
class OvlMarkUp : public QWidget, public MarkupWindowApi {
    Q_OBJECT
public:
    // `grading` receives the recalculation keys; it may be null (the keys then do nothing).
    explicit OvlMarkUp(Session& session, shell::GradingServices* grading = nullptr, QWidget* parent = nullptr);
    ~OvlMarkUp() override;

    // The picture on show; Picture1 takes its size.
    void setPicture(const QImage& picture);
    QImage picture() const;
    QSize pictureSize() const;

    // MarkupWindowApi
    void ReposLines_Click() override;
    void ReposLines_GotFocus() override;
    void SetThLinesManual() override;
    void HideHandles() override;
    void ResetBallImages() override;
    void Picture1_MouseUp(int button, int shift) override;
    void refreshFromState() override;
    void ShowWindow() override { show(); }

    // A press on the picture (button 1 left starts a pan when the picture is larger than the frame); x and y in
    // the picture's own pixels.
    void Picture1_MouseDown(int button, int shift, int x, int y);
    // The source-picture window moved its picture by `sourceStep`: the markup picture follows.
    void followPan(QPoint sourceStep);

    // The source-picture window that belongs to this window (closed with it); created when `create` is set.
    QelFeatures* sourceWindow(bool create);
    // A window that closes when this window unloads (the Adjust Image window).
    void setAdjustImageWindow(QWidget* window);
    QWidget* adjustImageWindow() const { return adjustImage_; }

    // The on-screen colour of all eight lines (the tool box), until the window is loaded again.
    void setLineColour(QColor colour);

    Session& session() { return session_; }
    QWidget* picture1() const { return picture1_; }
    QWidget* picBase() const { return picBase_; }

signals:
    // The window unloads: the main window disables its markup commands.
    void unloaded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void unload();
    void pictureMove(QMouseEvent* event);
    void ballPress(HandleCode code, QMouseEvent* event);
    void ballRelease(HandleCode code, QMouseEvent* event);
    void handleMove(QMouseEvent* event);
    void attachHandle(HandleCode code);
    void showBalls();
    void raiseBalls();
    void nudge(int key);

    Session& session_;
    MarkupState& state_;
    shell::GradingServices* grading_;
    FrameBox* picBase_ = nullptr;
    PictureBox* picture1_ = nullptr;
    std::array<LineControl*, kLineCount> lines_{};
    std::array<BallImage*, kHandleCount> balls_{};
    GrabHandle* handle_ = nullptr;
    QPushButton* reposLines_ = nullptr;
    std::optional<HandleCode> attachedBall_;
    HeldKeys heldKeys_;  // the arrows, Z and X as the keyboard holds them
    bool unloaded_ = false;
    QPointer<QelFeatures> source_;
    QPointer<QWidget> adjustImage_;
};

}  // namespace orv::markup::ui
