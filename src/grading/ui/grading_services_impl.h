#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "adjustments/ui/adjustments_host.h"
#include "finder/find_design.h"
#include "finder/ui/tool_box.h"
#include "grading/grading_run.h"
#include "grading/magic_buttons.h"
#include "shell/command_state.h"
#include "shell/grading_services.h"
#include "shell/screens/docking.h"
#include "shell/session.h"

namespace orv::shell::ui {
class MainWindow;
}
namespace orv::markup::ui {
class OvlMarkUp;
class QelFeatures;
}  // namespace orv::markup::ui

namespace orv::grading {
class GradeScaleWidget;
}
namespace orv::adjustments::ui {
class AdjustmentsServices;
}

namespace orv::grading::ui {

class ZoomPopUp;

// The real grading services of the main window: the grading run, the recalculation and the zoom with its menu,
// the grade scale, the magic-button re-runs, and the markup, source-picture and tool box windows, which it owns; the
// grade adjustments and the certificate through their own services. Its parts: grading_services_impl.cpp (made and
// connected to the main window), _run.cpp (the runs), _main_window.cpp (what it shows in the main window),
// _windows.cpp (the windows it owns), _tool_box.cpp (the tool box and Magic Wand 2).
class GradingServicesImpl : public shell::GradingServices,
                            public RunHost,
                            public adjustments::ui::AdjustmentsHost,
                            public finder::ui::ToolBoxHost {
public:
    explicit GradingServicesImpl(Session& session);
    ~GradingServicesImpl() override;

    // Connects the main window (created with these services): the measurement's hooks, and the picture sources
    // (open, paste, drop, reload, Rapid Process, covers) wherever nobody has set their handler yet.
    void attach(shell::ui::MainWindow& window);

    // Steps of the run that tests replace.
    RunSteps& steps() { return steps_; }
    finder::FinderSteps& finderSteps() { return finderSteps_; }
    markup::ui::OvlMarkUp* markupWindow() const { return markup_; }
    adjustments::ui::AdjustmentsServices& adjustments() { return *adjustments_; }
    finder::ui::ToolBox* toolBox() const;

    // The main window's magic buttons (its hidden buttons and the tool box's wands 1, 3 and 4) and Magic Button 2.
    void cmdMagic_Click();
    void cmdMagic3_Click();
    void cmdMBCancel_Click();
    void cmdMagic2_Click();

    // GradingServices
    void ProcessEachOne(const QString& path) override;
    void ReCalculateMeasurement() override;
    void ApplyZoom(const QString& zoom) override;
    void ShowZoomMenu(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
    void cmdCreateScale2() override;
    void ScaleAdjustedGrade(int16_t grade) override;
    void FillCertificate() override;
    void NewGradeAdjustments() override;
    void ShowToolBox() override;
    bool IsToolBoxLoaded() const override;
    void SetToolBoxIcon(const QString& name, bool enabled, bool normalLook) override;
    bool IsMarkupLoaded() const override;
    void SwitchMarkupWindowMonitor() override;
    void ShowSourceWindow() override;
    void HideSourceWindow() override;
    void UnloadAllWindows() override;

    // RunHost
    bool MonitorSetupBeforeRun() override;
    void ProcessPendingEvents() override;
    void RepaintWindows() override;
    void DisableImageCommands() override;
    void DisableAllCommands() override;
    void EnableMainCommands() override;
    void EnableMainTools() override;
    void ShowPictureName(const QString& name) override;
    void ShowProcessing(bool on) override;
    void ShowStep(const QString& step) override;
    void SetDropBoxEnabled(bool enabled) override;
    void HideHintPanels() override;
    void HideIndicatorPanel() override;
    void ShowRecalculationStatus() override;
    void SetBusyPointer(bool busy) override;
    void SetToolBoxBusyPointer(bool busy) override;
    void ShowResultPanel() override;
    void ClearNotes() override;
    void ShowZoomText() override;
    void SetZoomOffer(bool offered) override;
    bool ResolutionBoxEnabled() const override;
    QString ResolutionBoxText() const override;
    void SetResolutionBoxEnabled(bool enabled) override;
    void SetResolutionBoxText(const QString& text) override;
    void SetResolutionBoxRed(bool red) override;
    void FocusResolutionBox() override;
    void SetReloadEnabled(bool enabled) override;
    void ShowThumbnail(const QImage& picture) override;
    void SetShowSourceMenuEnabled(bool enabled) override;
    void SetHideSourceMenuEnabled(bool enabled) override;
    void SetAdjustImageEnabled(bool enabled) override;
    void UnloadMarkupWindow() override;
    void UnloadSourceWindow() override;
    void UnloadCertificatePreview() override;
    void LoadMarkupWindow() override;
    void SetMarkupPicture(const QImage& picture) override;
    void SetMarkupCaption(const QString& caption) override;
    bool JustResize(const QString& captionText) override;
    void ShowMarkupWindow() override;
    void SizeMarkupWindowToPicture() override;
    void FocusMarkupWindow() override;
    void SetThLinesManual() override;
    void HideMarkupWindow() override;
    void RefreshMarkup() override;
    void HideHandles() override;
    void ResetBallImages() override;
    void DropLineSelection() override;
    void ScrollMarkupToOrigin() override;
    void MoveMarkupWindowTwips(int left, int top) override;
    void FocusSourceWindow() override;
    void FocusMainWindow() override;
    void BringMainWindowForward() override;
    void ToolBoxEnableIcons() override;
    void UntickZoom() override;
    void ReloadImage() override;

    // AdjustmentsHost
    QWidget* MainWindowWidget() const override;
    void LockMainWindowAfterDataFileFailure() override;
    bool ResolutionBoxRed() const override;
    QString NotesText() const override;
    QWidget* ToolBoxWindow() const override;
    QWidget* MarkupWindowWidget() const override;
    QWidget* SourceWindowWidget() const override;
    void ApplyToMainWindow(const shell::CommandChanges& changes) override;
    void HoldCloseWhile(const std::function<void()>& work) override;
    // ToolBoxHost
    bool IsMarkupVisible() const override;
    void MagicButton1() override { cmdMagic_Click(); }
    void MagicButton3() override { cmdMagic3_Click(); }
    void MagicCancel() override { cmdMBCancel_Click(); }
    void MagicWand2() override;
    void ShowToolHint(const QString& hint) override;
    void HideToolHint() override;
    void DockToolBox() override { ShowToolBox(); }
    void SetLineColour(const QColor& colour) override;

private:
    void wireSources();
    MagicButtonContext magicButtonContext();
    // Runs `work` as a run: a second run is refused and a close of the main window is held until it ends; with
    // `userInputHeld` the window events it lets through leave out what the user types and clicks.
    // With `closeLater` a held close comes from the event loop once everything under way has returned, rather
    // than at once.
    void AsRun(const std::function<void()>& work, bool userInputHeld = false, bool closeLater = false);
    void MarkupWindowUnloaded();
    // The grade scale shows its state anew (made first where start-up has not made it).
    void RepaintGradeScale();
    // The markup window and its line ends with their balls on the screen, as far as its frame shows them; nothing
    // while it is not on show.
    shell::screens::DockClearance MarkupSpots() const;
    bool ToolBoxCoversMarkupSpots() const;
    void applyElement(const QString& name, std::optional<bool> enabled, std::optional<bool> visible = {},
                      shell::Look look = shell::Look::Keep);

    struct SourceWiring;

    Session& session_;
    std::unique_ptr<SourceWiring> wiring_;
    shell::ui::MainWindow* window_ = nullptr;
    QPointer<markup::ui::OvlMarkUp> markup_;
    std::vector<QPointer<markup::ui::OvlMarkUp>> unloadedMarkups_;  // replaced, waiting for their deferred delete
    QPointer<GradeScaleWidget> scale_;
    QPointer<ZoomPopUp> zoomPopUp_;
    QPointer<markup::ui::QelFeatures> watchedSource_;  // the source-picture window whose unload is followed
    QPointer<finder::ui::ToolBox> toolBox_;
    RunSteps steps_;
    std::unique_ptr<adjustments::ui::AdjustmentsServices> adjustments_;
    finder::FinderSteps finderSteps_;
    QString markupCaptionText_;
    bool running_ = false;
    // The failure path's reload after a failed Magic Cancel is a run of its own inside the failing run.
    bool nestedReload_ = false;
    bool userInputHeld_ = false;
    bool recalcStatusShown_ = false;  // panel 5 shows a failed recalculation's status text
};

}  // namespace orv::grading::ui
