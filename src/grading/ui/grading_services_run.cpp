// The runs of the grading services: grading a picture, the recalculation, the zoom, the magic buttons' re-runs and
// the reload of the failure path; how a run refuses a second one, holds a close of the main window and lets window
// events run.
#include <QApplication>
#include <QEvent>
#include <optional>

#include "grading/recalculate.h"
#include "grading/ui/grading_services_impl.h"
#include "markup/ui/markup_window.h"
#include "grading/zoom.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/ui/main_window.h"

namespace orv::grading::ui {

namespace {

// Holds a close of the main window asked for while a run lets window events run, until the run has ended: shutting
// down underneath the run would pull its windows away in the middle of a step.
class CloseHeldDuringRun : public QObject {
public:
    CloseHeldDuringRun(QWidget* window, bool closeLater) : window_(window), closeLater_(closeLater) {
        if (window_) window_->installEventFilter(this);
    }
    ~CloseHeldDuringRun() override {
        if (!window_) return;
        window_->removeEventFilter(this);
        if (!held_) return;
        if (closeLater_)
            QMetaObject::invokeMethod(
                window_.data(), [window = window_.data()] { window->close(); }, Qt::QueuedConnection);
        else
            window_->close();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        held_ = true;
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> window_;
    bool closeLater_ = false;
    bool held_ = false;
};

}  // namespace

void GradingServicesImpl::ProcessEachOne(const QString& path) {
    // The commands are locked while a run is under way; a second entry can only come from a stray event, or from
    // the failure path's own reload after a failed Magic Cancel (ReloadImage below), which is let through.
    if (running_ && !nestedReload_) return;
    nestedReload_ = false;
    AsRun([&] { grading::ProcessEachOne(session_, *this, path, steps_); });
}

void GradingServicesImpl::AsRun(const std::function<void()>& work, bool userInputHeld, bool closeLater) {
    const bool outer = !running_;
    const bool inputHeldBefore = userInputHeld_;
    running_ = true;
    userInputHeld_ = userInputHeld_ || userInputHeld;
    struct Ended {
        GradingServicesImpl& services;
        bool outer, inputHeldBefore;
        ~Ended() {
            services.userInputHeld_ = inputHeldBefore;
            if (outer) services.running_ = false;
        }
    };
    // The close waits for the end of the run (the hold is let go after `running_` is cleared, so that shutting
    // down finds no run under way).
    std::optional<CloseHeldDuringRun> closeHeld;
    if (outer) closeHeld.emplace(window_, closeLater);
    const Ended ended{*this, outer, inputHeldBefore};
    work();
}

void GradingServicesImpl::ReCalculateMeasurement() {
    grading::ReCalculateMeasurement(session_);
    ShowResultPanel();
    ShowRecalculationStatus();
    RefreshMarkup();
}

void GradingServicesImpl::ApplyZoom(const QString& zoom) {
    session_.grading.ddlZoomText = zoom;
    grading::ApplyZoom(session_, *this);
}

void GradingServicesImpl::ReloadImage() {
    if (!window_) return;
    nestedReload_ = running_;
    if (auto& reload = window_->handlers().ReloadImage) reload();
    nestedReload_ = false;
}

void GradingServicesImpl::HoldCloseWhile(const std::function<void()>& work) {
    // The certificate's work is called from its own controls' signals (the zoom box, the print button): a close let
    // go at once would delete the sheet under them.
    AsRun(work, false, true);
}

// ---- RunHost ------------------------------------------------------------------------------------------------------

bool GradingServicesImpl::MonitorSetupBeforeRun() {
    if (!window_) return true;
    shell::screens::ui::MainWindowLocks locks;
    shell::ui::MainWindow* w = window_;
    locks.lockMainWindow = [w] { w->LockMainWindow(); };
    locks.disableMenusExceptHelp = [w] { w->DisableMenusExceptHelp(); };
    locks.disableDisplaySettings = [w] {
        w->apply({{QStringLiteral("mnuDisplaySettings"), false, {}, shell::Look::Keep}});
    };
    return shell::screens::ui::MonitorSetupBeforeRun(session_, locks);
}

void GradingServicesImpl::ProcessPendingEvents() {
    QApplication::processEvents(userInputHeld_ ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

void GradingServicesImpl::RepaintWindows() {
    // Nor anything from another instance: a picture forwarded now would be loaded in the middle of this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

// ---- Magic buttons ------------------------------------------------------------------------------------------------

MagicButtonContext GradingServicesImpl::magicButtonContext() {
    const bool arrow = window_ && window_->commandContext().rapidArrowVisible;
    return MagicButtonContext{session_, *this, steps_, [this](const QString& path) { ProcessEachOne(path); }, arrow};
}

// Magic Buttons 1 and 3 measure again without a run of their own: they are one, for a second run and a close. The
// markup window stays on show while they measure, so what the user types and clicks waits for their end (a line
// dragged there would change what the scans on other threads read).
void GradingServicesImpl::cmdMagic_Click() {
    if (running_) return;
    MagicButtonContext ctx = magicButtonContext();
    AsRun([&] { grading::cmdMagic_Click(ctx); }, true);
}

void GradingServicesImpl::cmdMagic3_Click() {
    if (running_) return;
    MagicButtonContext ctx = magicButtonContext();
    AsRun([&] { grading::cmdMagic3_Click(ctx); }, true);
}

void GradingServicesImpl::cmdMBCancel_Click() {
    MagicButtonContext ctx = magicButtonContext();
    grading::cmdMBCancel_Click(ctx);
}

void GradingServicesImpl::cmdMagic2_Click() {
    MagicButtonContext ctx = magicButtonContext();
    grading::cmdMagic2_Click(ctx);
}

}  // namespace orv::grading::ui
