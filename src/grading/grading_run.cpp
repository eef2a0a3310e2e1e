/*
 * Runs the grading of one picture file. ProcessEachOne loads the picture and calls ProtectedPart,
 * inside a try block unless SkipErrorTrap is set; a caught std::exception takes
 * GradingFailurePath. ProtectedPart clears what the previous picture left (windows, result panel,
 * scale, zoom, line tables, data files), checks and reads the resolution, then runs ManualBranch
 * or RunAutomaticBranch. Both branches end in Finish, which saves the pictures, or takes the
 * failure path when ErrorFlag is above zero. Window actions go through RunHost, and the Session
 * carries the state the steps share.
 */
#include "grading/grading_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "design_edges/design_mint.h"
#include "design_edges/heavy_cancel.h"
#include "design_edges/inner_lines.h"
#include "foundation/numbers.h"
#include "foundation/pending_events.h"
#include "grading/automatic_branch.h"
#include "grading/grade_scale.h"
#include "grading/picture_saving.h"
#include "grading/timing_report.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/screens.h"
#include "shell/command_state.h"
#include "shell/image_sources.h"
#include "shell/resolution.h"
#include "shell/session.h"
#include "shell/workspace_ops.h"

namespace orv::grading {

// The two steps that take a pendingEvents callback capture a copy of it, so the returned steps
// stay usable after the caller's function object is gone.
outer_edges::DesignEdgeSteps ProgramDesignEdgeSteps(const std::function<void()>& pendingEvents) {
    outer_edges::DesignEdgeSteps steps;
    steps.GetDesignMint = [pendingEvents](Session& s) { design_edges::GetDesignMint(s, pendingEvents); };
    steps.GetDesignEdgeAbove = design_edges::GetDesignEdgeAbove;
    steps.GetDesignEdgeBelow = design_edges::GetDesignEdgeBelow;
    steps.MergeAboveBelow = design_edges::MergeAboveBelow;
    steps.CreateInnerAll = [pendingEvents](Session& s) { design_edges::CreateInnerAll(s, pendingEvents); };
    return steps;
}

// With a 1920 x 1080 screen at 15 twips per pixel, the width limit is 17280 / 15 = 1152 and the
// height limit is 15066 / 15 = 1004.4. A 1152 x 1004 picture is offered the zoom, and one 1153
// wide is not. A non-positive twips value never offers it.
bool ZoomOffered(QSize picture, QSize screenPixels, int twipsPerPixelX, int twipsPerPixelY) {
    if (twipsPerPixelX <= 0 || twipsPerPixelY <= 0) return false;
    // ZoomThreshold in twips, whole numbers (halves to even).
    const int32_t widthTwips = numbers::ToInt32(screenPixels.width() * twipsPerPixelX * 0.6);
    const int32_t heightTwips = numbers::ToInt32(screenPixels.height() * twipsPerPixelY * 0.93);
    const float widthLimit = static_cast<float>(widthTwips) / static_cast<float>(twipsPerPixelX);
    const float heightLimit = static_cast<float>(heightTwips) / static_cast<float>(twipsPerPixelY);
    return !(picture.width() > widthLimit || picture.height() > heightLimit);
}

// Returns an empty size for an empty picture or bad twips values. A picture that fits is kept at
// full size, so 100 x 50 pixels at 15 twips gives 1500 x 750. Otherwise both sides are scaled by
// the smaller fit factor and truncated toward zero.
QSize ThumbnailTwips(QSize picture, bool rapidProcess, int twipsPerPixelX, int twipsPerPixelY) {
    if (picture.isEmpty() || twipsPerPixelX <= 0 || twipsPerPixelY <= 0) return {};
    const double boxW = rapidProcess ? 2000 : 2955;
    const double boxH = 1575;
    const double fitH = (boxH / twipsPerPixelY) / picture.height();
    const double fitW = (boxW / twipsPerPixelX) / picture.width();
    const double s = std::min(fitH, fitW);
    if (s >= 1) return {picture.width() * twipsPerPixelX, picture.height() * twipsPerPixelY};
    return {static_cast<int>(picture.width() * s * twipsPerPixelX),
            static_cast<int>(picture.height() * s * twipsPerPixelY)};
}

namespace {

platform::Prompter* PrompterOf(Session& s) {
    return s.services.prompter;
}

// Takes the monitor marked primary, then the first monitor listed, and falls back to 1920 x 1080
// when there is no screens service or no monitor.
QSize PrimaryScreenPixels(Session& s) {
    if (!s.services.screens) return {1920, 1080};
    for (const auto& m : s.services.screens->monitors())
        if (m.primary) return {m.right - m.left, m.bottom - m.top};
    const auto list = s.services.screens->monitors();
    if (list.empty()) return {1920, 1080};
    return {list.front().right - list.front().left, list.front().bottom - list.front().top};
}

// The finish of both branches.
void Finish(Session& s, RunHost& host, TimingReport& report, const RunSteps& steps) {
    s.shell.ManualMarkup = false;
    host.SetAdjustImageEnabled(false);
    if (steps.beforeStep) steps.beforeStep(QStringLiteral("Finish"));
    // An error set by either branch takes the failure path instead of saving, and that path closes
    // the report itself.
    if (s.status.ErrorFlag > 0) {
        GradingFailurePath(s, host, &report);
        return;
    }
    s.shell.Wand4Running = false;
    host.BringMainWindowForward();
    // The Show Source menu follows whether the markup window is loaded; Hide Source is only
    // disabled here, never enabled.
    const bool loaded = host.IsMarkupLoaded();
    host.SetShowSourceMenuEnabled(loaded);
    if (!loaded) host.SetHideSourceMenuEnabled(false);

    // The name is trimmed before the time stamp is built from it. Pictures are only saved when the
    // markup window is loaded.
    s.shell.CurrentImageName = s.shell.CurrentImageName.trimmed();
    const QDateTime when = s.services.clock ? s.services.clock->now() : QDateTime::currentDateTime();
    const QString stamp = PictureTimeStamp(s.shell.CurrentImageName, when);
    if (loaded) {
        // A picture that cannot be saved is reported on its own; the grading on screen is kept.
        const SaveResult saved = SaveRunPictures(s, stamp);
        ReportSaveFolderMissing(s, saved);
        ReportSaveFailure(s, saved);
    }
    report.close();
}

void ManualBranch(Session& s, RunHost& host, TimingReport& report, const RunSteps& steps) {
    auto& ws = s.workspace;
    if (steps.beforeStep) steps.beforeStep(QStringLiteral("ManualBranch"));
    host.ShowStep(steps::kPreparing);
    host.ProcessPendingEvents();
    // The manual branch frames the picture with a 15-pixel border, letting pending events run at
    // most once per pendingEventsIntervalMs while it works.
    shell::AddBorder(ws, s.status, 15, false,
                     Throttled([&host] { host.ProcessPendingEvents(); }, steps.pendingEventsIntervalMs));
    host.ShowStep(steps::kLayingOut);
    host.ProcessPendingEvents();
    host.LoadMarkupWindow();
    host.SetMarkupPicture(ws.picImage.picture());
    // The source and holding pictures take the bordered picture, so they match what the markup
    // window shows.
    ws.picSource.setFrom(ws.picImage);
    ws.picOvlHolding.setFrom(ws.picImage);
    const QString caption = QStringLiteral("Ovl Markup ") + s.shell.CurrentImageName;
    host.JustResize(caption);
    host.SetMarkupCaption(caption);
    host.ShowMarkupWindow();
    host.SetThLinesManual();
    // The window shown with its new lines gets the focus, which puts the balls on the line ends.
    host.FocusMarkupWindow();
    host.SetBusyPointer(false);
    host.ShowProcessing(false);
    host.EnableMainCommands();
    s.shell.ManualMarkup = false;
    Finish(s, host, report, steps);
}

// Steps 7 to 29 of the run, inside the trap, and the branch with its finish or failure path.
void ProtectedPart(Session& s, RunHost& host, const QString& path, TimingReport& report, const RunSteps& steps) {
    auto& ws = s.workspace;
    auto& g = s.grading;
    auto& shell = s.shell;

    // The timing report is only created when TimeCheck is on. Every early return below closes it.
    if (s.settings.TimeCheck) report.create();
    host.ShowPictureName(shell::MiddleEllipsis(shell.CurrentImageName + QLatin1Char(' '), 28));

    // ManualMarkup is saved before the previous picture's windows are unloaded and written back
    // after, so the branch chosen at the end follows the flag as it stood on entry.
    const bool manual = shell.ManualMarkup;
    if (host.IsMarkupLoaded()) {
        host.UnloadMarkupWindow();
        host.ProcessPendingEvents();
    }
    host.UnloadSourceWindow();
    shell.ManualMarkup = manual;

    g.panel.clear();
    g.PictureEdge = {};
    host.ShowResultPanel();
    // The scale shows a grade only beside the results it belongs to: the grade of the picture before goes with them,
    // and a picture that cannot be graded leaves none behind.
    TakeGradeOffScale(g);
    host.ClearNotes();
    host.ProcessPendingEvents();

    // Zoom goes back to 100 % for the new picture, and the zoom pictures are emptied to 172 x 150.
    g.PreviousZoom.clear();
    s.markup.MarkupZoomed = false;
    s.markup.MarkupZoomFactor = 1;
    g.ddlZoomText = QStringLiteral("100 %");
    ws.picZoom.clear(172, 150);
    ws.picZoomTemp.clear(172, 150);
    host.ShowZoomText();
    host.ProcessPendingEvents();

    host.SetHideSourceMenuEnabled(false);
    g.UserRecalculated = false;
    g.AdjustedGrade = 0;

    // An empty or non-numeric resolution stops the run before anything is graded. ErrorFlag is
    // untouched and no failure path runs, so the user can correct the box and run again.
    if (host.ResolutionBoxEnabled()) {
        const QString typed = host.ResolutionBoxText();
        if (typed.trimmed().isEmpty() || !numbers::ParseNumber(typed)) {
            if (auto* p = PrompterOf(s))
                p->information(QStringLiteral("Invalid Resolution"), {QStringLiteral("The Resolution is invalid."),
                                                                      QStringLiteral("Please enter a numeric value")});
            host.FocusResolutionBox();
            report.close();
            return;
        }
    }

    // Clipboard pictures carry no resolution of their own. The warning is asked once; declining,
    // or having no prompter (the answer stays No), stops the run and leaves Reload enabled with
    // the resolution box open for editing.
    if (path == shell::ClipboardImagePath(s.paths)) {
        shell.CurrentImageName = shell::ClipboardImageName();
        if (shell.ShowClipboardWarning) {
            platform::PromptAnswer answer = platform::PromptAnswer::No;
            if (auto* p = PrompterOf(s))
                answer = p->plain(QStringLiteral("Check Resolution"),
                                  {QStringLiteral("This is a Clipboard image! Make sure the 'Resolution' is correct."),
                                   QStringLiteral("Do you wish to continue? (Y/N)"),
                                   QStringLiteral("If you answer 'N' edit resolution and click the Reload Icon")},
                                  platform::PromptButtons::YesNo);
            if (answer != platform::PromptAnswer::Yes) {
                host.SetResolutionBoxEnabled(true);
                shell.ShowClipboardWarning = false;
                host.DisableImageCommands();
                host.SetReloadEnabled(true);
                host.HideHintPanels();
                report.close();
                return;
            }
        }
    }

    host.HideHintPanels();
    shell::ImageSourceState& sources = s.sources;
    sources.ImageTypeText.clear();
    // The red mark is kept only for clipboard pictures; a resolution read below may set it again.
    if (shell.CurrentImageName != shell::ClipboardImageName()) host.SetResolutionBoxRed(false);

    host.SetResolutionBoxEnabled(false);
    // A resolution the user typed is kept. Otherwise it is read from the file, and only ErrorFlag
    // equal to 1 from that read counts as a failure.
    if (!shell.ResolutionEdited) {
        const shell::ResolutionReading reading = shell::ReadImageResolution(sources, path);
        if (s.status.ErrorFlag == 1) {
            GradingFailurePath(s, host, &report);
            return;
        }
        // A BMP needs a positive horizontal density and a JPEG needs equal horizontal and vertical
        // densities; any other type leaves the box as it is.
        if (sources.ImageTypeText == QLatin1String("BMP")) {
            if (reading.usable && reading.dpi.X > 0)
                host.SetResolutionBoxText(QString::number(reading.dpi.X));
            else
                host.SetResolutionBoxRed(true);
        } else if (sources.ImageTypeText == QLatin1String("JPG")) {
            // A JPEG without a usable JFIF density (none, units 0, out of range) has no resolution: red box.
            if (reading.usable && reading.dpi.X == reading.dpi.Y)
                host.SetResolutionBoxText(QString::number(reading.dpi.X));
            else
                host.SetResolutionBoxRed(true);
        }
    }

    host.SetZoomOffer(false);
    host.SetDropBoxEnabled(false);
    host.DisableAllCommands();
    // Heavy Cancle uses 80 for HScroll1; otherwise 50 is used.
    s.settings.HScroll1 = s.settings.HeavyCancle ? 80 : 50;
    shell.RapidProcessCancel = false;
    s.settings.WhiteSetting = numbers::ToInt16(numbers::ParseNumberOrFail(s.settings.txtWhiteSetting));
    host.SetBusyPointer(true);
    host.ShowProcessing(true);

    // The previous picture's outer and inner left lines are cleared, and the left edge samples are
    // reduced to one point at (0, 0).
    s.markup.LineTable[markup::LO] = {};
    s.markup.LineTable[markup::LI] = {};
    auto& left = s.outerEdges.outer.OuterEdgeSamples[0];
    left.X.assign(1, 0.0);
    left.Y.assign(1, 0.0);
    s.outerEdges.outer.EdgePointPair = {};
    g.LeftInnerLineCopy = {};

    // Line data files left by the previous run are deleted so no step reads them for this picture.
    // Files that are missing are simply skipped.
    const QString lineData = s.paths.lineDataFolder();
    for (const QString& f :
         {lineData + QStringLiteral("Lines46.dat"), s.paths.outputFile(QStringLiteral("leftEdgeXYinner.txt")),
          lineData + QStringLiteral("Lines47.dat"), lineData + QStringLiteral("Lines59.dat")})
        QFile::remove(f);

    // The holding picture shows the saved original only long enough to build the thumbnail, then
    // is cleared to 112 x 135. picImage starts the branch from the unmodified original.
    ws.picOvlHolding.setPicture(ws.imgSave);
    host.ShowThumbnail(ws.imgSave);
    host.ProcessPendingEvents();
    ws.picOvlHolding.clear(112, 135);

    ws.picImage.setPicture(ws.imgSave);

    // Without a screens service, 15 twips per pixel is assumed on both axes.
    const int tppX = s.services.screens ? static_cast<int>(std::lround(s.services.screens->twipsPerPixelX())) : 15;
    const int tppY = s.services.screens ? static_cast<int>(std::lround(s.services.screens->twipsPerPixelY())) : 15;
    host.SetZoomOffer(ZoomOffered(ws.picImage.picture().size(), PrimaryScreenPixels(s), tppX, tppY));

    // The eight hidden corner labels belong to the picture before.
    auto& outer = s.outerEdges.outer;
    for (QString* label : {&outer.lblTL, &outer.lblBL, &outer.lblTR, &outer.lblBR, &outer.lblLt, &outer.lblRt,
                           &outer.lblLb, &outer.lblRb})
        label->clear();

    if (shell.ManualMarkup) {
        ManualBranch(s, host, report, steps);
        return;
    }
    // A false result from the automatic branch means it failed, and the failure path then closes
    // the report.
    if (RunAutomaticBranch(s, host, report, steps))
        Finish(s, host, report, steps);
    else
        GradingFailurePath(s, host, &report);
}

}  // namespace

// report may be null; it is closed only when given. Every way through the function ends with
// ErrorFlag 0 and the error texts emptied.
void GradingFailurePath(Session& s, RunHost& host, TimingReport* report) {
    host.UnloadMarkupWindow();
    host.UnloadSourceWindow();
    auto* prompter = PrompterOf(s);
    // Magic Button 4 failing clears the error and reloads the picture instead of reporting "Not
    // Graded". The flags reset below come after the reload returns.
    if (s.shell.Wand4Running) {
        s.grading.MagicCancelMode = false;
        s.status.ErrorText.clear();
        host.FocusMainWindow();
        if (prompter)
            prompter->critical(QStringLiteral("Reloading Original Image..."),
                               {QStringLiteral("Magic Button 4 can not process this Image!")});
        s.shell.Wand4Running = false;
        // The reload is a complete run of its own; what it leaves behind is not undone below.
        s.status.ErrorFlag = 0;
        host.ReloadImage();
    } else if (!s.shell.Wand2Running) {
        // Without an error text the user still sees a code, "Err: #999".
        if (s.status.ErrorText.isEmpty()) s.status.ErrorText = QStringLiteral("Err: #999");
        QStringList lines{s.status.ErrorText + QStringLiteral(" - ") + QStringLiteral("This image can not be graded")};
        // What the user can do something about: a file the run could not write, a picture without a stamp.
        if (!s.status.FailureDetail.isEmpty()) lines << s.status.FailureDetail;
        if (prompter) prompter->critical(kNotGradedTitle, lines);
        host.EnableMainTools();
    }
    s.grading.MagicCancelMode = false;
    s.status.ErrorText.clear();
    s.status.FailureDetail.clear();
    s.status.ErrorFlag = 0;
    host.SetBusyPointer(false);
    host.ShowProcessing(false);
    if (report) report->close();
}

void ProcessEachOne(Session& s, RunHost& host, const QString& path, const RunSteps& steps) {
    if (!host.MonitorSetupBeforeRun()) return;
    auto& shell = s.shell;
    auto& ws = s.workspace;
    // During Rapid Process the name comes from the file path, not from the caller.
    if (shell.RapidProcessActive) shell.CurrentImageName = QFileInfo(path).fileName();

    // A refused load is reported with the refusal's own texts, and the run ends before any state
    // of the previous picture is reset.
    if (const auto refusal = shell::LoadWorkImage(ws, path, shell.CurrentImageName, [&] { host.RepaintWindows(); })) {
        if (auto* p = PrompterOf(s)) p->information(refusal->title, refusal->lines);
        host.DisableImageCommands();
        return;
    }
    // imgSave keeps the picture as loaded; ProtectedPart restores picImage from it.
    ws.imgSave = ws.picImage.picture();
    host.UnloadCertificatePreview();

    // Errors from an earlier run are cleared before the report is created and the run begins.
    s.status.ErrorFlag = 0;
    s.status.FailureDetail.clear();
    TimingReport report(s);
    // With SkipErrorTrap, exceptions leave this function uncaught and no failure path runs.
    if (s.status.SkipErrorTrap) {
        ProtectedPart(s, host, path, report, steps);
        return;
    }
    // Only std::exception is caught; the failure is noted in the status before the failure path
    // shows it.
    try {
        ProtectedPart(s, host, path, report, steps);
    } catch (const std::exception& failure) {
        s.status.noteFailure(failure);
        GradingFailurePath(s, host, &report);
    }
}

}  // namespace orv::grading
