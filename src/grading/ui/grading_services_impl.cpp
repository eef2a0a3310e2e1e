// The grading services made and connected to the main window: the measurement's hooks, and the commands of the
// picture sources, the magic buttons, Adjust Image and the older open and paste commands.
#include "grading/ui/grading_services_impl.h"

#include <QApplication>
#include <QClipboard>

#include "adjustments/ui/adjustments_services.h"
#include "finder/ui/tool_box.h"
#include "grading/developer_commands.h"
#include "markup/ui/markup_window.h"
#include "shell/covers.h"
#include "shell/image_sources.h"
#include "shell/rapid_process.h"
#include "shell/screens/ui/adjust_image_window.h"
#include "shell/ui/main_window.h"

namespace orv::grading::ui {

namespace {

// What the picture sources ask of the windows, answered by the main window and these services.
class Windows : public shell::SourceWindows {
public:
    // Answers each request either through the main window or back through the services; both
    // references must outlive this object, which lives in the services' SourceWiring.
    Windows(GradingServicesImpl& services, shell::ui::MainWindow& window) : services_(services), window_(window) {}

    void UnloadMarkupWindow() override { services_.UnloadMarkupWindow(); }
    void UnloadSourceWindow() override { services_.UnloadSourceWindow(); }
    void DisableImageCommands() override { window_.DisableImageCommands(); }
    void EnableMainCommands() override { window_.EnableMainCommands(); }
    bool IsToolBoxLoaded() const override { return services_.IsToolBoxLoaded(); }
    void UnloadToolBox() override {
        // With no tool box there is nothing to unload and the call does nothing.
        if (auto* box = services_.toolBox()) box->unload();
    }
    void ToolBoxEnableIcons() override { services_.ToolBoxEnableIcons(); }
    void ShowProcessing(bool on) override { window_.ShowProcessing(on); }
    void ProcessPendingEvents() override { QApplication::processEvents(); }
    void RepaintWindows() override { services_.RepaintWindows(); }
    void SetAdjustImageEnabled(bool enabled) override { services_.SetAdjustImageEnabled(enabled); }
    void SetReloadEnabled(bool enabled) override { services_.SetReloadEnabled(enabled); }
    // The Rapid Process arrows are found by object name; only their visibility changes, while the
    // enabled state and the look stay as they are.
    void ShowNextArrow(bool visible) override { show(QStringLiteral("imgRP"), visible); }
    void ShowPreviousArrow(bool visible) override { show(QStringLiteral("imgRPPrevious"), visible); }
    void SetCancelRapidProcessEnabled(bool enabled) override {
        // Only the enabled state is set; the visibility is left unset and the look is kept.
        window_.apply({{QStringLiteral("mnuCancelRapidProcess"), enabled, {}, shell::Look::Keep}});
    }
    void ResetGradeAdjustments() override { services_.adjustments().ResetGradeAdjustments(); }
    void ClearAdjustmentsActive() override { services_.adjustments().ClearAdjustmentsActive(); }
    void DropBoxCaptionChanged(const QString& caption) override {
        // The drop box caption is held in Frame9's "title" property; when no such frame is found,
        // the caption is not shown anywhere.
        if (auto* frame = window_.findChild<QWidget*>(QStringLiteral("Frame9"))) frame->setProperty("title", caption);
    }

private:
    void show(const QString& name, bool visible) { window_.apply({{name, {}, visible, shell::Look::Keep}}); }
    GradingServicesImpl& services_;
    shell::ui::MainWindow& window_;
};

}  // namespace

// Owns the adapter and the source context; the source command handlers hold a raw pointer to the
// context, so this wiring must stay alive while those handlers can be called.
struct GradingServicesImpl::SourceWiring {
    std::unique_ptr<Windows> windows;
    std::unique_ptr<shell::SourceContext> ctx;
};

GradingServicesImpl::GradingServicesImpl(Session& session)
    : session_(session), adjustments_(std::make_unique<adjustments::ui::AdjustmentsServices>(session, *this)) {}

GradingServicesImpl::~GradingServicesImpl() {
    // The adjustments services have this object as their host, so they go first, while the windows
    // and hooks they may reach still exist.
    adjustments_.reset();
    if (window_) {
        auto& h = session_.grading.hooks;
        // The hooks are reset only after attach() has run, because only then may they hold lambdas
        // capturing this. The reset covers every hook, including any that were set before
        // attach().
        h = GradingHooks{};
    }
    // markup_ is a QPointer, so it is null once the window has been deleted elsewhere, and the
    // delete is then skipped.
    if (markup_) delete markup_.data();
    // The markup windows unloaded before it, whose timers read the Session, go before it does.
    for (const QPointer<markup::ui::OvlMarkUp>& unloaded : unloadedMarkups_) delete unloaded.data();
    // The tool box asks these services for everything it does: it goes with them.
    if (toolBox_) delete toolBox_.data();
}

// Each hook is set only where none is set yet, so a handler supplied earlier, for example by a
// test, stays. The lambdas capture this and stay in the session until the destructor resets them.
void GradingServicesImpl::attach(shell::ui::MainWindow& window) {
    window_ = &window;
    auto& h = session_.grading.hooks;
    if (!h.resolutionText) h.resolutionText = [this] { return ResolutionBoxText(); };
    if (!h.setBusyPointer) h.setBusyPointer = [this](bool busy) { SetBusyPointer(busy); };
    if (!h.enableMainCommands) h.enableMainCommands = [this] { EnableMainCommands(); };
    if (!h.unloadMarkupWindows) h.unloadMarkupWindows = [this] { UnloadMarkupWindow(); };
    if (!h.adjustmentsActive) h.adjustmentsActive = [this] { return session_.adjustments.AdjustmentsActive; };
    if (!h.adjustmentSum) h.adjustmentSum = [this] { return session_.adjustments.AdjustmentSum; };
    if (!h.gradeScaleChanged) h.gradeScaleChanged = [this] { RepaintGradeScale(); };
    if (!h.resultsChanged)
        h.resultsChanged = [this] {
            // A change of results refreshes the result panel first and then the markup window.
            ShowResultPanel();
            RefreshMarkup();
        };
    // The sources are wired last, after window_ is set, since wireSources() dereferences it.
    wireSources();
}

void GradingServicesImpl::wireSources() {
    auto& h = window_->handlers();
    wiring_ = std::make_unique<SourceWiring>();
    SourceWiring& w = *wiring_;
    w.windows = std::make_unique<Windows>(*this, *window_);
    w.ctx = std::unique_ptr<shell::SourceContext>(new shell::SourceContext{
        session_, session_.sources, *w.windows, [this](const QString& path) { ProcessEachOne(path); }});
    // The source handlers capture this raw context pointer rather than the services.
    shell::SourceContext* ctx = w.ctx.get();
    if (!h.OpenImageFile) h.OpenImageFile = [ctx] { shell::OpenImageFile(*ctx); };
    if (!h.ReloadImage) h.ReloadImage = [ctx] { shell::ReloadImage(*ctx); };
    // The clipboard is read each time the command runs, not when it is wired.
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
            // The Adjust Image command gets the markup window only while it is loaded, and null
            // otherwise.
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
            // A click while a run is under way is ignored. The true argument holds back user input
            // during the run, and the pending-events interval is read from steps_ each time the
            // command runs.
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

}  // namespace orv::grading::ui
