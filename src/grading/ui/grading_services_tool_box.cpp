// The tool box the grading services own, and what it asks of them: its place clear of the markup window's line
// ends, its icons and busy pointer, the hints in the status bar, the line colour, and Magic Wand 2.
#include "finder/magic_wand2.h"
#include "finder/ui/tool_box.h"
#include "grading/ui/grading_services_impl.h"
#include "markup/ui/markup_widgets.h"
#include "markup/ui/markup_window.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/ui/main_window.h"

namespace orv::grading::ui {

finder::ui::ToolBox* GradingServicesImpl::toolBox() const {
    return toolBox_ && !toolBox_->unloading() ? toolBox_.data() : nullptr;
}

bool GradingServicesImpl::IsToolBoxLoaded() const {
    return toolBox() != nullptr;
}

QWidget* GradingServicesImpl::ToolBoxWindow() const {
    return toolBox();
}

shell::screens::DockClearance GradingServicesImpl::MarkupSpots() const {
    shell::screens::DockClearance clear;
    if (!IsMarkupVisible()) return clear;
    clear.markup = shell::screens::ui::WindowRect(markup_);
    // The balls sit on the line ends; only what the frame shows of the picture counts.
    const QWidget* base = markup_->picBase();
    const QRect view(base->mapToGlobal(QPoint(0, 0)), base->size());
    for (const auto* ball : markup_->findChildren<markup::ui::BallImage*>()) {
        const QRect r = QRect(ball->parentWidget()->mapToGlobal(ball->pos()), ball->size()).intersected(view);
        if (!r.isEmpty()) clear.spots.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    return clear;
}

bool GradingServicesImpl::ToolBoxCoversMarkupSpots() const {
    const auto* box = toolBox();
    return box && shell::screens::CoversASpot(shell::screens::ui::WindowRect(box), MarkupSpots());
}

void GradingServicesImpl::ShowToolBox() {
    if (!toolBox()) toolBox_ = new finder::ui::ToolBox(session_, *this, window_);
    // Beside the main window, or where it leaves the markup window's line ends and balls in view.
    shell::screens::ui::DockToolWindow(session_, window_, toolBox_, MarkupSpots());
    toolBox_->raise();
}

void GradingServicesImpl::SetToolBoxIcon(const QString& name, bool enabled, bool normalLook) {
    if (auto* box = toolBox()) box->SetToolIcon(name, enabled, normalLook);
}

void GradingServicesImpl::ToolBoxEnableIcons() {
    auto* box = toolBox();
    if (!box) return;
    box->cmdEnableIcons_Click();
    if (!box->isVisible()) return;
    // The box stays where it is, pinned or not: it is placed only when it opens, when the main window has moved and
    // when the pin is released. The run has just laid out its markup window anew; the box comes in front of it only
    // where it covers none of the line ends.
    if (!ToolBoxCoversMarkupSpots()) box->raise();
}

void GradingServicesImpl::SetToolBoxBusyPointer(bool busy) {
    auto* box = toolBox();
    if (!box) return;
    if (busy)
        box->setCursor(Qt::WaitCursor);
    else
        box->unsetCursor();
}

bool GradingServicesImpl::IsMarkupVisible() const {
    return IsMarkupLoaded() && markup_->isVisible();
}

void GradingServicesImpl::MagicWand2() {
    if (running_) return;
    // Its failure reloads the picture: a run inside this one, let through as the failure path's reload is.
    AsRun([&] {
        finder::RunMagicWand2(session_, *this, [this](bool busy) { SetToolBoxBusyPointer(busy); }, finderSteps_);
    });
}

void GradingServicesImpl::ShowToolHint(const QString& hint) {
    if (!window_) return;
    window_->statusPanel(4)->setVisible(true);
    window_->statusPanel(3)->setVisible(true);
    window_->statusPanel(4)->setText(hint);
}

void GradingServicesImpl::HideToolHint() {
    HideHintPanels();
}

void GradingServicesImpl::SetLineColour(const QColor& colour) {
    if (IsMarkupLoaded()) markup_->setLineColour(colour);
}

}  // namespace orv::grading::ui
