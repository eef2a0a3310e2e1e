#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

#include "outer_edges/find_edges.h"

namespace orv {
struct Session;
}

namespace orv::grading {

class TimingReport;

// What the grading run asks of the windows: the main window's controls, the markup and source-picture windows,
// the tool box. Tests give a fake; the real one lives with the grading services. Defaults do nothing.
class RunHost {
public:
    virtual ~RunHost() = default;

    // The monitor set-up check before each run; false ends the run (the host has said why).
    virtual bool MonitorSetupBeforeRun() { return true; }
    // Let pending window events run (the commands are locked or nothing re-enters the run).
    virtual void ProcessPendingEvents() {}
    // Let the windows repaint while the picture file decodes; what the user types or clicks waits.
    virtual void RepaintWindows() {}

    // Command-state routines of the main window.
    virtual void DisableImageCommands() {}
    virtual void DisableAllCommands() {}
    virtual void EnableMainCommands() {}
    virtual void EnableMainTools() {}
    // The drop box picture Image1 takes dropped files (EnableMainCommands and EnableMainTools enable it again).
    virtual void SetDropBoxEnabled(bool /*enabled*/) {}

    // Status bar: panel 2 the picture name; "Processing...Please Wait" in panel 5 (panels 3 and 5 shown) or emptied
    // and hidden; the hover hint panels 3 and 4 hidden. The pointer: hourglass or normal.
    virtual void ShowPictureName(const QString& /*name*/) {}
    virtual void ShowProcessing(bool /*on*/) {}
    // The step the run is at, in words a collector knows ("Straightening"), beside the processing text;
    // empty removes it.
    virtual void ShowStep(const QString& /*step*/) {}
    virtual void HideHintPanels() {}
    // Panel 3 alone hidden (the zoom menu leaves a hint in panel 4 as it is).
    virtual void HideIndicatorPanel() {}
    // Panel 5 shows, and keeps until the next work, the text a failed recalculation that the user asked for left
    // (GradingState::recalcStatusText); nothing when it left none.
    virtual void ShowRecalculationStatus() {}
    virtual void SetBusyPointer(bool /*busy*/) {}
    // The pointer over the tool box (while it is loaded): hourglass or normal.
    virtual void SetToolBoxBusyPointer(bool /*busy*/) {}

    // The result panel shows GradingState::panel; the notes box is emptied.
    virtual void ShowResultPanel() {}
    virtual void ClearNotes() {}
    // The zoom box shows the zoom text of GradingState; the zoom offer (cbZoom and imgZoom) is given or withdrawn.
    virtual void ShowZoomText() {}
    virtual void SetZoomOffer(bool /*offered*/) {}
    virtual void UntickZoom() {}

    // Resolution box txtResolution.
    virtual bool ResolutionBoxEnabled() const { return false; }
    virtual QString ResolutionBoxText() const { return {}; }
    virtual void SetResolutionBoxEnabled(bool /*enabled*/) {}
    virtual void SetResolutionBoxText(const QString& /*text*/) {}
    virtual void SetResolutionBoxRed(bool /*red*/) {}
    virtual void FocusResolutionBox() {}
    // imgReload enabled with its normal look (or grey and disabled).
    virtual void SetReloadEnabled(bool /*enabled*/) {}
    // The drop box picture Image1 shows the thumbnail of the picture, or nothing.
    virtual void ShowThumbnail(const QImage& /*picture*/) {}
    // Menu entries.
    virtual void SetShowSourceMenuEnabled(bool /*enabled*/) {}
    virtual void SetHideSourceMenuEnabled(bool /*enabled*/) {}
    virtual void SetAdjustImageEnabled(bool /*enabled*/) {}

    // Windows that belong to the previous picture.
    virtual bool IsMarkupLoaded() const = 0;
    virtual void UnloadMarkupWindow() {}
    virtual void UnloadSourceWindow() {}
    virtual void UnloadCertificatePreview() {}

    // The markup window: loaded (not shown) when missing; its picture; JustResize with the run's caption (false:
    // ErrorFlag was set); shown; focused; the default lines of a cover.
    virtual void LoadMarkupWindow() = 0;
    virtual void SetMarkupPicture(const QImage& /*picture*/) {}
    virtual void SetMarkupCaption(const QString& /*caption*/) {}
    virtual bool JustResize(const QString& /*captionText*/) { return true; }
    virtual void ShowMarkupWindow() {}
    // The older sizing of the developer commands: the window fitted around its picture, where it stands.
    virtual void SizeMarkupWindowToPicture() {}
    virtual void FocusMarkupWindow() {}
    virtual void SetThLinesManual() {}
    virtual void HideMarkupWindow() {}
    // Shows what MarkupState holds now (lines, balls) after the logic changed it.
    virtual void RefreshMarkup() {}
    virtual void HideHandles() {}
    virtual void ResetBallImages() {}
    // Picture1_MouseUp with the right button, no Shift: drops every line-end selection.
    virtual void DropLineSelection() {}
    // Picture1 back to top 0, left 0.
    virtual void ScrollMarkupToOrigin() {}
    virtual void MoveMarkupWindowTwips(int /*left*/, int /*top*/) {}
    virtual void FocusSourceWindow() {}
    virtual void FocusMainWindow() {}

    // The finish and the grade display.
    virtual void BringMainWindowForward() {}
    virtual bool IsToolBoxLoaded() const { return false; }
    virtual void ToolBoxEnableIcons() {}
    virtual void ScaleAdjustedGrade(int16_t /*grade*/) {}
    // imgReload_Click: grades the picture file again (a new run).
    virtual void ReloadImage() {}
};

// The steps the automatic branch runs; tests replace some. Empty members take the program's own step.
struct RunSteps {
    std::function<void(Session&, TimingReport&)> deskew;  // newRotateAndTrim, with its timing lines
    outer_edges::DesignEdgeSteps designEdges;             // filled with the program's design-edge steps when empty
    // Called with the name of a step just before the run runs it ("AddBorder5", "newRotateAndTrim", "EmptyStep",
    // "AddBorder15", "JustResize", "FindEdges", "ReCalculate", "ManualBranch", "Finish"; the magic buttons' re-runs
    // also "GammaLoop", "Filter" and "ReposLines"); it may set ErrorFlag or throw to make that step fail.
    std::function<void(const QString& step)> beforeStep;
    // Magic Button 1's brightness meter (MagicButton1: the text lblM1 receives); empty uses the program's own.
    std::function<QString(Session&)> brightness;
    // How often, at most, the automatic branch lets pending events run inside its steps, milliseconds (0: at every
    // chance it offers).
    int pendingEventsIntervalMs = 50;
};

// The program's design-edge steps: GetDesignMint, the heavy-cancel scans and merge (run by FindEdges while
// "Heavy Cancle" is ticked) and CreateInnerAll.
// `pendingEvents` (when given) lets window events run inside the normal stamps' design-edge scan and the inner lines.
outer_edges::DesignEdgeSteps ProgramDesignEdgeSteps(const std::function<void()>& pendingEvents = {});

// The grading run for one picture file: the set-up check, the picture, the reset of the previous picture's state,
// the resolution, then the manual branch (ManualMarkup) or the automatic branch, and the finish or failure path.
void ProcessEachOne(Session& session, RunHost& host, const QString& path, const RunSteps& steps = {});

// The failure path on its own (the run's, and a magic button's).
void GradingFailurePath(Session& session, RunHost& host, TimingReport* report);

// Whether a picture of this size is offered the zoom on a screen of this size (pixels, twips per pixel).
bool ZoomOffered(QSize picture, QSize screenPixels, int twipsPerPixelX, int twipsPerPixelY);

// The drop-box thumbnail's size in twips: the picture fitted into the box (2955 x 1575 twips, 2000 wide during
// Rapid Process), never enlarged. 400 x 200 pixels at 15 twips per pixel give 2955 x 1477.
QSize ThumbnailTwips(QSize picture, bool rapidProcess, int twipsPerPixelX, int twipsPerPixelY);

// The "Invalid Image" box texts.
inline const QString kInvalidImageTitle = QStringLiteral("Invalid Image");
inline const QString kNotGradedTitle = QStringLiteral("Not Graded");

}  // namespace orv::grading
