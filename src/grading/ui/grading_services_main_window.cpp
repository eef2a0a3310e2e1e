// What the run and the other windows ask of the main window: its commands and menu entries, the status panels, the
// result panel and notes, the resolution box, the drop box's thumbnail, the zoom controls and the grade scale.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <algorithm>

#include "grading/grade_scale.h"
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "markup/ui/markup_window.h"
#include "shell/ui/main_window.h"

namespace orv::grading::ui {

// Does nothing without a main window. Otherwise it draws the scale state, shows the container and
// makes the widget on the first call; later calls only repaint it. When there is no container, the
// state is drawn but nothing is shown.
void GradingServicesImpl::cmdCreateScale2() {
    if (!window_) return;
    DrawGradeScale(session_.grading.scale);
    QWidget* container = window_->gradeScaleContainer();
    if (!container) return;
    container->show();  // the scale container starts hidden; drawing the scale makes it visible
    if (!scale_) {
        scale_ = new GradeScaleWidget(session_.grading.scale, container);
        scale_->setObjectName(QStringLiteral("picGScale2"));
        // The geometry is taken from the container only once, at creation; a later change of the
        // container's size is not followed here.
        scale_->setGeometry(container->rect());
        scale_->show();
    }
    scale_->update();
}

void GradingServicesImpl::ScaleAdjustedGrade(int16_t grade) {
    grading::ScaleAdjustedGrade(session_.grading, grade);
}

void GradingServicesImpl::RepaintGradeScale() {
    if (!scale_) cmdCreateScale2();
    // cmdCreateScale2() can leave no widget, when there is no window or container, so the widget
    // is checked again before it is used.
    if (scale_) scale_->update();
}

// ---- RunHost ------------------------------------------------------------------------------------------------------

void GradingServicesImpl::DisableImageCommands() {
    if (window_) window_->DisableImageCommands();
}
void GradingServicesImpl::DisableAllCommands() {
    if (window_) window_->DisableAllCommands();
}
void GradingServicesImpl::EnableMainCommands() {
    if (window_) window_->EnableMainCommands();
}
void GradingServicesImpl::EnableMainTools() {
    if (window_) window_->EnableMainTools();
}

void GradingServicesImpl::ShowPictureName(const QString& name) {
    if (window_) window_->statusPanel(2)->setText(name);
}

void GradingServicesImpl::ShowProcessing(bool on) {
    recalcStatusShown_ = false;  // the processing text takes panel 5
    if (window_) window_->ShowProcessing(on);
}

void GradingServicesImpl::SetDropBoxEnabled(bool enabled) {
    // Image1 is the drop box; only its enabled state changes.
    if (window_) window_->apply({{QStringLiteral("Image1"), enabled, {}, shell::Look::Keep}});
}

void GradingServicesImpl::ShowStep(const QString& step) {
    if (window_) window_->ShowStep(step);
}

void GradingServicesImpl::HideHintPanels() {
    if (!window_) return;
    // Panels 3 and 4 are the hint panels; HideIndicatorPanel() hides panel 3 alone.
    window_->statusPanel(3)->hide();
    window_->statusPanel(4)->hide();
}

void GradingServicesImpl::HideIndicatorPanel() {
    if (window_) window_->statusPanel(3)->hide();
}

void GradingServicesImpl::ShowRecalculationStatus() {
    if (!window_) return;
    QLabel* panel = window_->statusPanel(5);
    const QString& text = session_.grading.recalcStatusText;
    // A non-empty status text is shown in panel 5.
    if (!text.isEmpty()) {
        panel->setText(text);
        // Beside a long picture name the panel shows only the start of the words: the pointer on it shows them all.
        panel->setToolTip(text);
        panel->show();
        recalcStatusShown_ = true;
    } else if (recalcStatusShown_) {
        // A later recalculation that succeeded takes the failure's text down; the words about marked sides, if any,
        // come back in its place.
        recalcStatusShown_ = false;
        ShowResultPanel();
    }
}

void GradingServicesImpl::SetBusyPointer(bool busy) {
    if (!window_) return;
    if (busy)
        window_->setCursor(Qt::WaitCursor);
    else
        window_->unsetCursor();
}

void GradingServicesImpl::ShowResultPanel() {
    if (window_) window_->ShowResultPanel(session_.grading.panel);
}

void GradingServicesImpl::ClearNotes() {
    if (window_) window_->setResultText(QStringLiteral("txtNotes"), {});
}

void GradingServicesImpl::ShowZoomText() {
    if (!window_) return;
    if (auto* box = window_->findChild<QComboBox*>(QStringLiteral("ddlZoom"))) {
        const int i = box->findText(session_.grading.ddlZoomText);
        // When the stored zoom text is not one of the list's entries, the current selection stays
        // as it was.
        if (i >= 0) box->setCurrentIndex(i);
    }
}

void GradingServicesImpl::applyElement(const QString& name, std::optional<bool> enabled, std::optional<bool> visible,
                                       shell::Look look) {
    // Every single-element change goes through apply() with one entry; an empty optional leaves
    // that property as it is.
    if (window_) window_->apply({{name, enabled, visible, look}});
}

void GradingServicesImpl::SetZoomOffer(bool offered) {
    // When zoom is offered the element gets the N look, and when it is withdrawn the G look; the
    // enabled state follows the offer.
    applyElement(QStringLiteral("imgZoom"), offered, {}, offered ? shell::Look::N : shell::Look::G);
}

bool GradingServicesImpl::ResolutionBoxEnabled() const {
    if (!window_) return false;
    auto* box = window_->findChild<QLineEdit*>(QStringLiteral("txtResolution"));
    // A missing resolution box reads as disabled, and its text as empty.
    return box && box->isEnabled();
}

QString GradingServicesImpl::ResolutionBoxText() const {
    if (!window_) return {};
    auto* box = window_->findChild<QLineEdit*>(QStringLiteral("txtResolution"));
    return box ? box->text() : QString();
}

void GradingServicesImpl::SetResolutionBoxEnabled(bool enabled) {
    if (!window_) return;
    if (auto* box = window_->findChild<QLineEdit*>(QStringLiteral("txtResolution"))) box->setEnabled(enabled);
}

void GradingServicesImpl::SetResolutionBoxText(const QString& text) {
    if (!window_) return;
    if (auto* box = window_->findChild<QLineEdit*>(QStringLiteral("txtResolution"))) box->setText(text);
}

void GradingServicesImpl::SetResolutionBoxRed(bool red) {
    if (!window_) return;
    auto* box = window_->findChild<QLineEdit*>(QStringLiteral("txtResolution"));
    if (!box) return;
    box->setStyleSheet(red ? QStringLiteral("QLineEdit { background-color: rgb(255, 0, 0); }") : QString());
    // The red state is also kept in a dynamic property, so ResolutionBoxRed() can read it back
    // without parsing the style sheet.
    box->setProperty("red", red);
}

void GradingServicesImpl::FocusResolutionBox() {
    if (!window_) return;
    if (auto* box = window_->findChild<QLineEdit*>(QStringLiteral("txtResolution"))) box->setFocus();
}

void GradingServicesImpl::SetReloadEnabled(bool enabled) {
    applyElement(QStringLiteral("imgReload"), enabled, {}, enabled ? shell::Look::N : shell::Look::G);
}

void GradingServicesImpl::ShowThumbnail(const QImage& picture) {
    if (!window_ || picture.isNull()) return;
    auto* image1 = window_->findChild<QLabel*>(QStringLiteral("Image1"));
    auto* frame = window_->findChild<QWidget*>(QStringLiteral("Frame9"));
    if (!image1 || !frame) return;
    // A screen scale of zero or less falls back to 15 twips per pixel on each axis.
    const double tppX = session_.shell.ScreenTwipsPerPixelX > 0 ? session_.shell.ScreenTwipsPerPixelX : 15;
    const double tppY = session_.shell.ScreenTwipsPerPixelY > 0 ? session_.shell.ScreenTwipsPerPixelY : 15;
    // ThumbnailTwips gets the scale truncated to whole twips, but the division below uses the
    // unrounded value.
    const QSize twips = ThumbnailTwips(picture.size(), session_.shell.RapidProcessActive, static_cast<int>(tppX),
                                       static_cast<int>(tppY));
    const int wTwips = twips.width();
    const int hTwips = twips.height();
    // Each side is at least one pixel. At 15 twips per pixel, a size of 1500 by 1200 twips gives
    // 100 by 80 pixels.
    const int w = std::max(1, static_cast<int>(wTwips / tppX));
    const int h = std::max(1, static_cast<int>(hTwips / tppY));
    // scaled() is given both sides, so the size from ThumbnailTwips alone decides the thumbnail's
    // shape.
    image1->setPixmap(QPixmap::fromImage(picture.scaled(w, h)));
    // The thumbnail is centred in Frame9: a 100 pixel wide thumbnail in a 200 pixel wide frame
    // gets its left edge at 50.
    image1->setGeometry((frame->width() - w) / 2, (frame->height() - h) / 2, w, h);
}

void GradingServicesImpl::SetShowSourceMenuEnabled(bool enabled) {
    applyElement(QStringLiteral("mnuShowSourceImage"), enabled);
}
void GradingServicesImpl::SetHideSourceMenuEnabled(bool enabled) {
    applyElement(QStringLiteral("mnuHideSourceImage"), enabled);
}
void GradingServicesImpl::SetAdjustImageEnabled(bool enabled) {
    applyElement(QStringLiteral("mnuAdjustImage"), enabled);
}

void GradingServicesImpl::FocusMainWindow() {
    if (window_) window_->activateWindow();
}

void GradingServicesImpl::BringMainWindowForward() {
    if (!window_) return;
    // show() comes before raise(), so a hidden main window first appears and is then stacked on
    // top.
    window_->show();
    window_->raise();
}

void GradingServicesImpl::UntickZoom() {
    if (!window_) return;
    if (auto* box = window_->findChild<QCheckBox*>(QStringLiteral("cbZoom"))) box->setChecked(false);
}

// ---- AdjustmentsHost ----------------------------------------------------------------------------------------------

QWidget* GradingServicesImpl::MainWindowWidget() const {
    // Null until attach() has run.
    return window_;
}

void GradingServicesImpl::LockMainWindowAfterDataFileFailure() {
    if (!window_) return;
    // After the main window is locked, the Display Settings menu entry is disabled as well.
    window_->LockMainWindow();
    window_->apply({{QStringLiteral("mnuDisplaySettings"), false, {}, shell::Look::Keep}});
}

bool GradingServicesImpl::ResolutionBoxRed() const {
    if (!window_) return false;
    auto* box = window_->findChild<QLineEdit*>(QStringLiteral("txtResolution"));
    return box && box->property("red").toBool();
}

QString GradingServicesImpl::NotesText() const {
    // Empty while no main window is attached.
    return window_ ? window_->resultText(QStringLiteral("txtNotes")) : QString();
}

void GradingServicesImpl::ApplyToMainWindow(const shell::CommandChanges& changes) {
    if (window_) window_->apply(changes);
}

}  // namespace orv::grading::ui
