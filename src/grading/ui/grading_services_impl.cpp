#include "grading/ui/grading_services_impl.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTextEdit>
#include <algorithm>

#include "adjustments/ui/adjustments_services.h"
#include "finder/magic_wand2.h"
#include "finder/ui/tool_box.h"
#include "grading/developer_commands.h"
#include "grading/grade_scale.h"
#include "grading/recalculate.h"
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/zoom_popup.h"
#include "grading/zoom.h"
#include "markup/line_table.h"
#include "markup/ui/markup_widgets.h"
#include "markup/ui/markup_window.h"
#include "markup/ui/source_window.h"
#include "shell/covers.h"
#include "shell/image_sources.h"
#include "shell/rapid_process.h"
#include "shell/screens/ui/adjust_image_window.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/ui/main_window.h"
#include "shell/ui/toolbar_picture.h"

namespace orv::grading::ui {

namespace {

// What the picture sources ask of the windows, answered by the main window and these services.
class Windows : public shell::SourceWindows {
public:
    Windows(GradingServicesImpl& services, shell::ui::MainWindow& window) : services_(services), window_(window) {}

    void UnloadMarkupWindow() override { services_.UnloadMarkupWindow(); }
    void UnloadSourceWindow() override { services_.UnloadSourceWindow(); }
    void DisableImageCommands() override { window_.DisableImageCommands(); }
    void EnableMainCommands() override { window_.EnableMainCommands(); }
    bool IsToolBoxLoaded() const override { return services_.IsToolBoxLoaded(); }
    void UnloadToolBox() override {
        if (auto* box = services_.toolBox()) box->unload();
    }
    void ToolBoxEnableIcons() override { services_.ToolBoxEnableIcons(); }
    void ShowProcessing(bool on) override { window_.ShowProcessing(on); }
    void ProcessPendingEvents() override { QApplication::processEvents(); }
    void RepaintWindows() override { services_.RepaintWindows(); }
    void SetAdjustImageEnabled(bool enabled) override { services_.SetAdjustImageEnabled(enabled); }
    void SetReloadEnabled(bool enabled) override { services_.SetReloadEnabled(enabled); }
    void ShowNextArrow(bool visible) override { show(QStringLiteral("imgRP"), visible); }
    void ShowPreviousArrow(bool visible) override { show(QStringLiteral("imgRPPrevious"), visible); }
    void SetCancelRapidProcessEnabled(bool enabled) override {
        window_.apply({{QStringLiteral("mnuCancelRapidProcess"), enabled, {}, shell::Look::Keep}});
    }
    void ResetGradeAdjustments() override { services_.adjustments().ResetGradeAdjustments(); }
    void ClearAdjustmentsActive() override { services_.adjustments().ClearAdjustmentsActive(); }
    void DropBoxCaptionChanged(const QString& caption) override {
        if (auto* frame = window_.findChild<QWidget*>(QStringLiteral("Frame9"))) frame->setProperty("title", caption);
    }

private:
    void show(const QString& name, bool visible) { window_.apply({{name, {}, visible, shell::Look::Keep}}); }
    GradingServicesImpl& services_;
    shell::ui::MainWindow& window_;
};

}  // namespace

struct GradingServicesImpl::SourceWiring {
    std::unique_ptr<Windows> windows;
    std::unique_ptr<shell::SourceContext> ctx;
};

GradingServicesImpl::GradingServicesImpl(Session& session)
    : session_(session), adjustments_(std::make_unique<adjustments::ui::AdjustmentsServices>(session, *this)) {}

GradingServicesImpl::~GradingServicesImpl() {
    adjustments_.reset();
    if (window_) {
        auto& h = session_.grading.hooks;
        h = GradingHooks{};
    }
    if (markup_) delete markup_.data();
    // The tool box asks these services for everything it does: it goes with them.
    if (toolBox_) delete toolBox_.data();
}

void GradingServicesImpl::attach(shell::ui::MainWindow& window) {
    window_ = &window;
    auto& h = session_.grading.hooks;
    if (!h.resolutionText) h.resolutionText = [this] { return ResolutionBoxText(); };
    if (!h.setBusyPointer) h.setBusyPointer = [this](bool busy) { SetBusyPointer(busy); };
    if (!h.enableMainCommands) h.enableMainCommands = [this] { EnableMainCommands(); };
    if (!h.unloadMarkupWindows) h.unloadMarkupWindows = [this] { UnloadMarkupWindow(); };
    if (!h.adjustmentsActive) h.adjustmentsActive = [this] { return session_.adjustments.AdjustmentsActive; };
    if (!h.adjustmentSum) h.adjustmentSum = [this] { return session_.adjustments.AdjustmentSum; };
    if (!h.resultsChanged)
        h.resultsChanged = [this] {
            ShowResultPanel();
            RefreshMarkup();
        };
    wireSources();
}

void GradingServicesImpl::wireSources() {
    auto& h = window_->handlers();
    wiring_ = std::make_unique<SourceWiring>();
    SourceWiring& w = *wiring_;
    w.windows = std::make_unique<Windows>(*this, *window_);
    w.ctx = std::unique_ptr<shell::SourceContext>(new shell::SourceContext{
        session_, session_.sources, *w.windows, [this](const QString& path) { ProcessEachOne(path); }});
    shell::SourceContext* ctx = w.ctx.get();
    if (!h.OpenImageFile) h.OpenImageFile = [ctx] { shell::OpenImageFile(*ctx); };
    if (!h.ReloadImage) h.ReloadImage = [ctx] { shell::ReloadImage(*ctx); };
    if (!h.PasteImage) h.PasteImage = [ctx] { shell::PasteImage(*ctx, QApplication::clipboard()->image()); };
    if (!h.DropImageFiles) h.DropImageFiles = [ctx](const QStringList& paths) { shell::DropImageFiles(*ctx, paths); };
    if (!h.NextRapidProcessImage) h.NextRapidProcessImage = [ctx] { shell::NextRapidProcessImage(*ctx); };
    if (!h.PreviousRapidProcessImage) h.PreviousRapidProcessImage = [ctx] { shell::PreviousRapidProcessImage(*ctx); };
    if (!h.CancelRapidProcess) h.CancelRapidProcess = [ctx] { shell::CancelRapidProcess(*ctx); };
    if (!h.LoadCoverImage) h.LoadCoverImage = [ctx] { shell::LoadCoverImage(*ctx); };
    if (!h.SaveSourceImageFromMenu) h.SaveSourceImageFromMenu = [ctx] { shell::SaveSourceImageFromMenu(*ctx); };
    if (!h.SaveMarkUpImageFromMenu) h.SaveMarkUpImageFromMenu = [ctx] { shell::SaveMarkUpImageFromMenu(*ctx); };
    if (!h.AdjustImage)
        h.AdjustImage = [this] {
            shell::screens::ui::AdjustImageCommand(session_, IsMarkupLoaded() ? markup_.data() : nullptr, window_);
        };
    if (!h.MagicButton1) h.MagicButton1 = [this] { cmdMagic_Click(); };
    if (!h.MagicButton2) h.MagicButton2 = [this] { cmdMagic2_Click(); };
    if (!h.MagicButton3) h.MagicButton3 = [this] { cmdMagic3_Click(); };
    if (!h.MagicCancel) h.MagicCancel = [this] { cmdMBCancel_Click(); };
    if (!h.CountPixelColours) h.CountPixelColours = [this] { grading::CountPixelColours(session_); };
    // The older commands lock none of the commands while they measure: the windows repaint while they run, but
    // what the user types or clicks waits for their end.
    if (!h.OpenFileOld)
        h.OpenFileOld = [this] {
            if (!running_) AsRun([&] { grading::OpenFileOld(session_, *this, steps_.pendingEventsIntervalMs); }, true);
        };
    if (!h.PasteImageOld)
        h.PasteImageOld = [this] {
            if (!running_)
                AsRun(
                    [&] {
                        grading::PasteImageOld(session_, *this, QApplication::clipboard()->image(),
                                               steps_.pendingEventsIntervalMs);
                    },
                    true);
        };
}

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

// ---- GradingServices ----------------------------------------------------------------------------------------------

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

void GradingServicesImpl::cmdCreateScale2() {
    if (!window_) return;
    DrawGradeScale(session_.grading.scale);
    QWidget* container = window_->gradeScaleContainer();
    if (!container) return;
    container->show();  // the scale container starts hidden; drawing the scale makes it visible
    if (!scale_) {
        scale_ = new GradeScaleWidget(session_.grading.scale, container);
        scale_->setObjectName(QStringLiteral("picGScale2"));
        scale_->setGeometry(container->rect());
        scale_->show();
    }
    scale_->update();
}

void GradingServicesImpl::ScaleAdjustedGrade(int16_t grade) {
    grading::ScaleAdjustedGrade(session_.grading.scale, grade);
    if (!scale_) cmdCreateScale2();
    if (scale_) scale_->update();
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
    if (window_) window_->apply({{QStringLiteral("Image1"), enabled, {}, shell::Look::Keep}});
}

void GradingServicesImpl::ShowStep(const QString& step) {
    if (window_) window_->ShowStep(step);
}

void GradingServicesImpl::HideHintPanels() {
    if (!window_) return;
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
    if (!text.isEmpty()) {
        panel->setText(text);
        panel->show();
        recalcStatusShown_ = true;
    } else if (recalcStatusShown_) {
        // A later recalculation that succeeded takes the failure's text down.
        panel->clear();
        panel->hide();
        recalcStatusShown_ = false;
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
        if (i >= 0) box->setCurrentIndex(i);
    }
}

void GradingServicesImpl::applyElement(const QString& name, std::optional<bool> enabled, std::optional<bool> visible,
                                       shell::Look look) {
    if (window_) window_->apply({{name, enabled, visible, look}});
}

void GradingServicesImpl::SetZoomOffer(bool offered) {
    applyElement(QStringLiteral("imgZoom"), offered, {}, offered ? shell::Look::N : shell::Look::G);
}

bool GradingServicesImpl::ResolutionBoxEnabled() const {
    if (!window_) return false;
    auto* box = window_->findChild<QLineEdit*>(QStringLiteral("txtResolution"));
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
    const double tppX = session_.shell.ScreenTwipsPerPixelX > 0 ? session_.shell.ScreenTwipsPerPixelX : 15;
    const double tppY = session_.shell.ScreenTwipsPerPixelY > 0 ? session_.shell.ScreenTwipsPerPixelY : 15;
    const QSize twips = ThumbnailTwips(picture.size(), session_.shell.RapidProcessActive, static_cast<int>(tppX),
                                       static_cast<int>(tppY));
    const int wTwips = twips.width();
    const int hTwips = twips.height();
    const int w = std::max(1, static_cast<int>(wTwips / tppX));
    const int h = std::max(1, static_cast<int>(hTwips / tppY));
    image1->setPixmap(QPixmap::fromImage(picture.scaled(w, h)));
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

void GradingServicesImpl::FocusMainWindow() {
    if (window_) window_->activateWindow();
}

void GradingServicesImpl::BringMainWindowForward() {
    if (!window_) return;
    window_->show();
    window_->raise();
}

void GradingServicesImpl::ReloadImage() {
    if (!window_) return;
    nestedReload_ = running_;
    if (auto& reload = window_->handlers().ReloadImage) reload();
    nestedReload_ = false;
}

void GradingServicesImpl::UntickZoom() {
    if (!window_) return;
    if (auto* box = window_->findChild<QCheckBox*>(QStringLiteral("cbZoom"))) box->setChecked(false);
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

// ---- Tool box -----------------------------------------------------------------------------------------------------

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
    // The run has just laid out its markup window anew: an unpinned box goes where it leaves the lines in view, and
    // a box stays in front of the markup window only where it covers none of their ends.
    if (!session_.shell.ToolBoxPinned)
        ShowToolBox();
    else if (!ToolBoxCoversMarkupSpots())
        box->raise();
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

QColor GradingServicesImpl::LineColour() const {
    if (!IsMarkupLoaded()) return {};
    const auto* line = markup_->findChild<markup::ui::LineControl*>(QStringLiteral("linTopOuter"));
    return line ? line->colour() : QColor();
}

// ---- AdjustmentsHost ----------------------------------------------------------------------------------------------

QWidget* GradingServicesImpl::MainWindowWidget() const {
    return window_;
}

void GradingServicesImpl::LockMainWindowAfterDataFileFailure() {
    if (!window_) return;
    window_->LockMainWindow();
    window_->apply({{QStringLiteral("mnuDisplaySettings"), false, {}, shell::Look::Keep}});
}

void GradingServicesImpl::HoldCloseWhile(const std::function<void()>& work) {
    // The certificate's work is called from its own controls' signals (the zoom box, the print button): a close let
    // go at once would delete the sheet under them.
    AsRun(work, false, true);
}

bool GradingServicesImpl::ResolutionBoxRed() const {
    if (!window_) return false;
    auto* box = window_->findChild<QLineEdit*>(QStringLiteral("txtResolution"));
    return box && box->property("red").toBool();
}

QString GradingServicesImpl::NotesText() const {
    return window_ ? window_->resultText(QStringLiteral("txtNotes")) : QString();
}

QWidget* GradingServicesImpl::MarkupWindowWidget() const {
    return IsMarkupLoaded() ? markup_.data() : nullptr;
}

QWidget* GradingServicesImpl::SourceWindowWidget() const {
    return IsMarkupLoaded() ? markup_->sourceWindow(false) : nullptr;
}

void GradingServicesImpl::ApplyToMainWindow(const shell::CommandChanges& changes) {
    if (window_) window_->apply(changes);
}

}  // namespace orv::grading::ui
