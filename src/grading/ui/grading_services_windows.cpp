// The windows the grading services open and own: the markup window, the source-picture window, the zoom menu, and
// the grade adjustments' and certificate's windows through their own services; what the main window shows once the
// markup window has gone.
#include "adjustments/ui/adjustments_services.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "grading/zoom.h"
#include "markup/ui/markup_window.h"
#include "markup/ui/source_window.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/ui/main_window.h"

namespace orv::grading::ui {

// What the main window shows once the markup window is gone, however it went (a new run, the failure path,
// shutdown, or the user closing it).
void GradingServicesImpl::MarkupWindowUnloaded() {
    if (!window_) return;
    using shell::Look;
    const bool rapid = session_.shell.RapidProcessActive;
    window_->apply({{QStringLiteral("mnuSwitchMarkupWindow"), false, {}, Look::Keep}});
    window_->DisableImageCommands();
    window_->apply({{QStringLiteral("cbZoom"), {}, false, Look::Keep},
                    {QStringLiteral("imgZoom"), false, {}, Look::G},
                    {QStringLiteral("mnuShowSourceImage"), false, {}, Look::Keep},
                    {QStringLiteral("mnuHideSourceImage"), false, {}, Look::Keep},
                    {QStringLiteral("imgRP"), rapid, rapid, rapid ? Look::N : Look::G},
                    {QStringLiteral("imgRPPrevious"), rapid, rapid, rapid ? Look::N : Look::G},
                    {QStringLiteral("mnuCancelRapidProcess"), rapid, {}, Look::Keep}});
}

void GradingServicesImpl::ShowZoomMenu(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (button != Qt::LeftButton || (modifiers & Qt::ShiftModifier)) return;
    if (zoomPopUp_) delete zoomPopUp_.data();
    const double tpp = session_.services.screens ? session_.services.screens->twipsPerPixelX() : 15.0;
    auto* popUp = new ZoomPopUp(
        [this](const QString& entry) { return ZoomMenuChoice(session_, *this, entry) == ZoomMenuEnd::Closed; }, tpp,
        window_);
    popUp->setAttribute(Qt::WA_DeleteOnClose);
    popUp->onBackgroundMove = [this] { HideIndicatorPanel(); };
    zoomPopUp_ = popUp;
    shell::screens::ui::PlaceZoomPopUpAtCursor(session_, popUp);
    popUp->exec();
}

bool GradingServicesImpl::IsMarkupLoaded() const {
    return markup_ && session_.markup.loaded;
}

void GradingServicesImpl::SwitchMarkupWindowMonitor() {
    if (IsMarkupLoaded()) shell::screens::ui::SwitchMarkUpWindowMonitor(session_, markup_);
}

void GradingServicesImpl::ShowSourceWindow() {
    if (!IsMarkupLoaded()) return;
    markup::ui::QelFeatures* source = markup::ui::ShowSourceWindow(session_, *markup_, session_.shell.CurrentImageName);
    if (!source) return;
    SetHideSourceMenuEnabled(true);
    // However the window goes (its close box, the markup window's unload, a new run), "Hide Source Image" goes
    // with it; "Show Source Image" stays offered while the markup window is loaded.
    if (source != watchedSource_) {
        watchedSource_ = source;
        QObject::connect(source, &markup::ui::QelFeatures::unloaded, source,
                         [this] { SetHideSourceMenuEnabled(false); });
    }
}

void GradingServicesImpl::HideSourceWindow() {
    // The window is only hidden; it stays loaded and is filled anew by the next Show Source Image.
    if (markup_) markup::ui::HideSourceWindow(*markup_);
    SetHideSourceMenuEnabled(false);
}

void GradingServicesImpl::FillCertificate() {
    adjustments_->FillCertificate();
}

void GradingServicesImpl::NewGradeAdjustments() {
    adjustments_->OpenGradeAdjustments();
}

void GradingServicesImpl::UnloadAllWindows() {
    if (zoomPopUp_) zoomPopUp_->close();
    if (toolBox_) toolBox_->unload();
    adjustments_->UnloadAll();
    UnloadMarkupWindow();
}

void GradingServicesImpl::UnloadMarkupWindow() {
    if (!markup_) return;
    markup_->close();
    applyElement(QStringLiteral("imgZoom"), false, {}, shell::Look::G);
}

void GradingServicesImpl::UnloadSourceWindow() {
    if (!markup_) return;
    if (auto* source = markup_->sourceWindow(false)) source->close();
}

void GradingServicesImpl::UnloadCertificatePreview() {
    adjustments_->UnloadCertificatePreview();
}

void GradingServicesImpl::LoadMarkupWindow() {
    if (markup_ && session_.markup.loaded) return;
    // The unloaded window before this one waits for its deferred delete: one closed outside any event (the window
    // of a run that failed before showing it) waits for the next event loop that deletes. It stays these services'
    // own until then, and goes with them.
    if (markup_) {
        std::erase_if(unloadedMarkups_, [](const QPointer<markup::ui::OvlMarkUp>& w) { return w.isNull(); });
        unloadedMarkups_.push_back(markup_);
    }
    markup_ = new markup::ui::OvlMarkUp(session_, this);
    QObject::connect(markup_, &markup::ui::OvlMarkUp::unloaded, markup_, [this] { MarkupWindowUnloaded(); });
    markup_->setObjectName(QStringLiteral("OvlMarkUp"));
    markup_->setWindowTitle(QStringLiteral("Ovl MarkUp"));
    // The loaded markup window can be sent to the next monitor; its unload takes the entry back.
    applyElement(QStringLiteral("mnuSwitchMarkupWindow"), true);
}

void GradingServicesImpl::SetMarkupPicture(const QImage& picture) {
    if (markup_) markup_->setPicture(picture);
}

void GradingServicesImpl::SetMarkupCaption(const QString& caption) {
    if (markup_) markup_->setWindowTitle(caption);
}

bool GradingServicesImpl::JustResize(const QString& captionText) {
    if (!markup_) return false;
    if (!captionText.isEmpty()) markupCaptionText_ = captionText;
    const auto layout = shell::screens::ui::JustResize(session_, markup_, session_.workspace.picImage.picture().size(),
                                                       markupCaptionText_, session_.grading.WandRerun);
    return layout.has_value() && !session_.status.failed();
}

void GradingServicesImpl::ShowMarkupWindow() {
    if (markup_) markup_->show();
}

void GradingServicesImpl::SizeMarkupWindowToPicture() {
    if (markup_) markup_->setFixedSize(markup_->pictureSize());
}

void GradingServicesImpl::FocusMarkupWindow() {
    if (!markup_) return;
    markup_->activateWindow();
    markup_->setFocus();
    // The focus arriving at the window places the sixteen balls on the line ends.
    markup_->ReposLines_GotFocus();
}

void GradingServicesImpl::SetThLinesManual() {
    if (markup_) markup_->SetThLinesManual();
}

void GradingServicesImpl::HideMarkupWindow() {
    if (markup_) markup_->hide();
}

void GradingServicesImpl::RefreshMarkup() {
    if (markup_ && session_.markup.loaded) markup_->refreshFromState();
}

void GradingServicesImpl::HideHandles() {
    if (markup_) markup_->HideHandles();
}

void GradingServicesImpl::ResetBallImages() {
    if (markup_) markup_->ResetBallImages();
}

void GradingServicesImpl::DropLineSelection() {
    if (markup_) markup_->Picture1_MouseUp(2, 0);
}

void GradingServicesImpl::ScrollMarkupToOrigin() {
    if (markup_ && markup_->picture1()) markup_->picture1()->move(0, 0);
}

void GradingServicesImpl::MoveMarkupWindowTwips(int left, int top) {
    if (!markup_) return;
    const double tppX = session_.shell.ScreenTwipsPerPixelX > 0 ? session_.shell.ScreenTwipsPerPixelX : 15;
    const double tppY = session_.shell.ScreenTwipsPerPixelY > 0 ? session_.shell.ScreenTwipsPerPixelY : 15;
    shell::screens::ui::SetWindowLeftTwips(markup_, left, tppX);
    shell::screens::ui::SetWindowTopTwips(markup_, top, tppY);
}

void GradingServicesImpl::FocusSourceWindow() {
    if (!markup_) return;
    if (auto* source = markup_->sourceWindow(false)) source->activateWindow();
}

QWidget* GradingServicesImpl::MarkupWindowWidget() const {
    return IsMarkupLoaded() ? markup_.data() : nullptr;
}

QWidget* GradingServicesImpl::SourceWindowWidget() const {
    return IsMarkupLoaded() ? markup_->sourceWindow(false) : nullptr;
}

}  // namespace orv::grading::ui
