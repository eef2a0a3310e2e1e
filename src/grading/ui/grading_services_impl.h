#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "adjustments/ui/adjustments_host.h"
#include "grading/grading_run.h"
#include "shell/command_state.h"
#include "shell/grading_services.h"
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
// the grade scale, and the markup and source-picture windows, which it owns; the grade adjustments and the
// certificate through their own services. The tool box is not here yet; its calls do nothing.
class GradingServicesImpl : public shell::GradingServices, public RunHost, public adjustments::ui::AdjustmentsHost {
public:
    explicit GradingServicesImpl(Session& session);
    ~GradingServicesImpl() override;

    // Connects the main window (created with these services): the measurement's hooks, and the picture sources
    // (open, paste, drop, reload, Rapid Process, covers) wherever nobody has set their handler yet.
    void attach(shell::ui::MainWindow& window);

    // Steps of the run that tests replace.
    RunSteps& steps() { return steps_; }
    markup::ui::OvlMarkUp* markupWindow() const { return markup_; }
    adjustments::ui::AdjustmentsServices& adjustments() { return *adjustments_; }
    // The tool box window, for the certificate to hide and show again; set by the tool box's services.
    std::function<QWidget*()> toolBoxWindow;

    // GradingServices
    void ProcessEachOne(const QString& path) override;
    void ReCalculateMeasurement() override;
    void ApplyZoom(const QString& zoom) override;
    void ShowZoomMenu(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
    void cmdCreateScale2() override;
    void ScaleAdjustedGrade(int16_t grade) override;
    void FillCertificate() override;
    void NewGradeAdjustments() override;
    void ShowToolBox() override {}
    bool IsToolBoxLoaded() const override { return false; }
    void SetToolBoxIcon(const QString&, bool, bool) override {}
    bool IsMarkupLoaded() const override;
    void SwitchMarkupWindowMonitor() override;
    void ShowSourceWindow() override;
    void HideSourceWindow() override;
    void UnloadAllWindows() override;

    // RunHost
    bool MonitorSetupBeforeRun() override;
    void ProcessPendingEvents() override;
    void DisableImageCommands() override;
    void DisableAllCommands() override;
    void EnableMainCommands() override;
    void EnableMainTools() override;
    void ShowPictureName(const QString& name) override;
    void ShowProcessing(bool on) override;
    void HideHintPanels() override;
    void SetBusyPointer(bool busy) override;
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

private:
    void wireSources();
    void MarkupWindowUnloaded();
    void applyElement(const QString& name, std::optional<bool> enabled, std::optional<bool> visible = {},
                      shell::Look look = shell::Look::Keep);

    struct SourceWiring;

    Session& session_;
    std::unique_ptr<SourceWiring> wiring_;
    shell::ui::MainWindow* window_ = nullptr;
    QPointer<markup::ui::OvlMarkUp> markup_;
    QPointer<GradeScaleWidget> scale_;
    QPointer<ZoomPopUp> zoomPopUp_;
    QPointer<markup::ui::QelFeatures> watchedSource_;  // the source-picture window whose unload is followed
    RunSteps steps_;
    std::unique_ptr<adjustments::ui::AdjustmentsServices> adjustments_;
    QString markupCaptionText_;
    bool running_ = false;
};

}  // namespace orv::grading::ui
