#include "grading/magic_buttons.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "design_edges/pixel_runs.h"
#include "foundation/numbers.h"
#include "foundation/pending_events.h"
#include "grading/automatic_branch.h"
#include "grading/grading_run.h"
#include "grading/recalculate.h"
#include "outer_edges/find_edges.h"
#include "platform/image_ops.h"
#include "platform/prompter.h"
#include "shell/measurement_settings.h"
#include "shell/session.h"

namespace orv::grading {

namespace {

// What a re-run that fails puts back: the lines as the user had them (the Line controls, the LineTable and the
// balls), the result panel with every measurement behind it, and the two pictures the measuring steps draw into.
struct KeptLines {
    explicit KeptLines(const Session& s)
        : LineTable(s.markup.LineTable),
          Lines(s.markup.Lines),
          LineVisible(s.markup.LineVisible),
          LineSelector(s.markup.LineSelector),
          BallPlaces(s.markup.BallPlaces),
          BallsVisible(s.markup.BallsVisible),
          grading(s.grading),
          EdgePointPair(s.outerEdges.outer.EdgePointPair),
          picImage(s.workspace.picImage),
          picTemp(s.workspace.picTemp) {}

    void restore(Session& s) const {
        s.markup.LineTable = LineTable;
        s.markup.Lines = Lines;
        s.markup.LineVisible = LineVisible;
        s.markup.LineSelector = LineSelector;
        s.markup.BallPlaces = BallPlaces;
        s.markup.BallsVisible = BallsVisible;
        const GradingHooks hooks = s.grading.hooks;
        s.grading = grading;
        s.grading.hooks = hooks;
        s.outerEdges.outer.EdgePointPair = EdgePointPair;
        s.workspace.picImage = picImage;
        s.workspace.picTemp = picTemp;
    }

    std::array<LineEnds, markup::kLineCount> LineTable;
    std::array<LineF, markup::kLineCount> Lines;
    std::array<bool, markup::kLineCount> LineVisible;
    QString LineSelector;
    std::array<markup::BallPlace, markup::kHandleCount> BallPlaces;
    bool BallsVisible;
    GradingState grading;
    LineEnds EdgePointPair;
    WorkPicture picImage;
    WorkPicture picTemp;
};

// Runs a step of a magic button: a failure that no inner trap caught becomes ErrorFlag (or passes on with "Skip
// Error Trap"). False when ErrorFlag is set afterwards.
bool Step(MagicButtonContext& ctx, const QString& name, const std::function<void()>& body) {
    Session& s = ctx.session;
    if (ctx.steps.beforeStep) ctx.steps.beforeStep(name);
    if (s.status.failed()) return false;
    RunTrapped(s.status, body);
    return !s.status.failed();
}

void Recalculate(MagicButtonContext& ctx) {
    ReCalculate(ctx.session);
    ctx.host.ShowResultPanel();
}

// A setting a command changes for its run only; given back however the command ends.
template <typename T>
class Restore {
public:
    explicit Restore(T& field) : field_(field), kept_(field) {}
    ~Restore() { field_ = kept_; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& field_;
    const T kept_;
};

// Window events inside a re-run's long steps, at most as often as the grading run lets them through.
std::function<void()> PendingEventsOf(MagicButtonContext& ctx) {
    return Throttled([&host = ctx.host] { host.ProcessPendingEvents(); }, ctx.steps.pendingEventsIntervalMs);
}

void Busy(RunHost& host, bool busy) {
    host.SetBusyPointer(busy);
    host.SetToolBoxBusyPointer(busy);
}

// The failure of a re-run: the user's lines and results come back, and the box says why nothing changed.
void ReportRerunFailure(MagicButtonContext& ctx, int button, const KeptLines& kept) {
    Session& s = ctx.session;
    kept.restore(s);
    // What the user can do something about (no design found) goes into the box.
    QStringList lines{MagicButtonFailureText(button)};
    if (!s.status.FailureDetail.isEmpty()) lines << s.status.FailureDetail;
    s.status.ErrorFlag = 0;
    s.status.ErrorText.clear();
    s.status.FailureDetail.clear();
    ctx.host.ShowResultPanel();
    ctx.host.RefreshMarkup();
    if (s.grading.scale.shown) {
        const bool adjusted = s.grading.hooks.adjustmentsActive && s.grading.hooks.adjustmentsActive();
        ctx.host.ScaleAdjustedGrade(adjusted ? numbers::ToInt16(s.grading.AdjustedGradeShown)
                                             : s.grading.ComputedGradeWhole);
    }
    if (auto* p = s.services.prompter) p->critical(kLinesKeptTitle, lines);
}

}  // namespace

QString MagicButtonFailureText(int buttonNumber) {
    return QStringLiteral("Magic Button %1 can not process this Image!").arg(buttonNumber);
}

QString CurrentPictureToRegrade(const Session& s, bool rapidArrowVisible) {
    const auto& shell = s.shell;
    if (rapidArrowVisible && shell.RapidProcessIndex >= 1 && shell.RapidProcessIndex <= shell.RapidProcessList.size())
        return shell.RapidProcessList.at(shell.RapidProcessIndex - 1);
    return shell.CurrentImagePath;
}

GammaLoopResult RunGammaLoop(Session& s, const std::function<QString(Session&)>& measure) {
    GammaLoopResult result;
    shell::MeasurementSettings& settings = s.settings;
    const int max = settings.hsGama1.max();
    bool stop = false;
    while (!stop) {
        if (result.passes >= kGammaLoopPassLimit) {
            result.capped = true;
            break;
        }
        ++result.passes;
        s.grading.lblM1 = measure ? measure(s) : design_edges::MagicButton1(s);
        const int m = numbers::ToInt16(numbers::ParseNumberOrFail(s.grading.lblM1));
        const int a = std::abs(m - kGammaTargetBrightness);
        const int v = settings.hsGama1;
        if (v - a / 2.0 < 1 || v + 100 >= max) stop = true;
        if (a <= 4) stop = true;
        const double next = m > kGammaTargetBrightness ? v - (m - kGammaTargetBrightness) / 2.0
                                                        : v + (kGammaTargetBrightness - m) / 2.0;
        if (!(next > 1 && next < max - 100)) break;
        // The slider renders picM1 only when its value really changes.
        const int16_t value = numbers::ToInt16(next);
        if (value != v) shell::SetGama1(settings, s.workspace, value);
    }
    return result;
}

bool ProcessEachOneMB(MagicButtonContext& ctx, int button, int16_t gammaAfter) {
    Session& s = ctx.session;
    RunHost& host = ctx.host;
    shell::ImageWorkspace& ws = s.workspace;

    s.status.ErrorFlag = 0;
    s.status.FailureDetail.clear();
    const KeptLines kept(s);
    host.ShowProcessing(true);

    const std::function<void()> pendingEvents = PendingEventsOf(ctx);
    bool ok = Step(ctx, QStringLiteral("FindEdges"), [&] {
        ws.picImage.setFrom(ws.picM1);
        outer_edges::FindEdgesOptions options;
        options.stageStarted = [&](outer_edges::FindEdgesStage stage) {
            host.ShowStep(StepWords(stage));
            pendingEvents();
        };
        options.pendingEvents = pendingEvents;
        options.designEdges = ctx.steps.designEdges.GetDesignMint || ctx.steps.designEdges.CreateInnerAll
                                  ? ctx.steps.designEdges
                                  : ProgramDesignEdgeSteps(pendingEvents);
        outer_edges::FindEdges(s, options);
        // The same rule as the grading run's: lines that measure no stamp (a card whose design the re-run's picture
        // lost) are no grade.
        if (const QString failedStep = CheckFoundLines(s); !failedStep.isEmpty()) host.ShowStep(failedStep);
    });
    if (ok) host.ShowStep(steps::kGrading);
    if (ok) {
        host.ShowMarkupWindow();
        ok = Step(ctx, QStringLiteral("ReCalculate"), [&] { Recalculate(ctx); });
    }
    if (ok) ok = Step(ctx, QStringLiteral("JustResize"), [&] {
        if (!host.JustResize(QString())) s.status.setFailed();
    });
    if (ok) ok = Step(ctx, QStringLiteral("ReposLines"), [&] {
        if (markup::MarkupWindowApi* w = s.markup.window) {
            w->ReposLines_Click();
            w->ReposLines_GotFocus();
        }
    });
    if (ok) ok = Step(ctx, QStringLiteral("ReCalculate"), [&] { Recalculate(ctx); });
    if (!ok) ReportRerunFailure(ctx, button, kept);

    host.SetBusyPointer(false);
    host.EnableMainCommands();
    if (host.IsMarkupLoaded()) host.FocusMarkupWindow();
    host.UntickZoom();
    s.grading.GradingCompleted = true;
    if (s.settings.hsGama1 != gammaAfter) shell::SetGama1(s.settings, ws, gammaAfter);
    s.grading.WandRerun = false;
    s.shell.ManualMarkup = false;
    host.SetAdjustImageEnabled(false);
    host.ShowProcessing(false);
    return ok;
}

namespace {

// Magic Buttons 1 and 3 around their own work: the commands off and the hourglass while `makeWorkPicture` makes
// picM1 and ProcessEachOneMB measures it, the commands back afterwards. When picM1 cannot be made, nothing has been
// measured: the lines stay as they are and the box says so.
void ReRunOnWorkPicture(MagicButtonContext& ctx, int button, const QString& stepName, const QString& stepWords,
                        const std::function<void()>& makeWorkPicture) {
    Session& s = ctx.session;
    RunHost& host = ctx.host;
    host.DisableAllCommands();
    Busy(host, true);
    // On a large scan the work picture alone takes a while: the status bar says so from the start.
    host.ShowProcessing(true);
    host.ShowStep(stepWords);
    host.ProcessPendingEvents();
    const int16_t gammaBefore = s.settings.hsGama1;
    s.status.ErrorFlag = 0;
    s.status.FailureDetail.clear();
    if (Step(ctx, stepName, makeWorkPicture)) {
        ProcessEachOneMB(ctx, button, gammaBefore);
    } else {
        ReportRerunFailure(ctx, button, KeptLines(s));
        if (s.settings.hsGama1 != gammaBefore)
            RunTrapped(s.status, [&] { shell::SetGama1(s.settings, s.workspace, gammaBefore); });
        s.status.ErrorFlag = 0;
        s.grading.WandRerun = false;
        host.ShowProcessing(false);
    }
    host.EnableMainCommands();
    Busy(host, false);
    host.FocusMainWindow();
    host.ProcessPendingEvents();
}

// The wands are offered only for a graded picture; without one there is nothing to measure again.
bool HasGradedPicture(MagicButtonContext& ctx, const WorkPicture& start) {
    if (ctx.host.IsMarkupLoaded() && start.hasPicture()) return true;
    ctx.session.grading.WandRerun = false;
    return false;
}

}  // namespace

void cmdMagic_Click(MagicButtonContext& ctx) {
    Session& s = ctx.session;
    shell::ImageWorkspace& ws = s.workspace;
    if (!HasGradedPicture(ctx, ws.picForMButton)) return;
    Restore keepBa(s.settings.BaAdjust);
    Restore keepHeavy(s.settings.HeavyCancle);
    s.settings.BaAdjust = 11;
    s.settings.HeavyCancle = false;
    ReRunOnWorkPicture(ctx, 1, QStringLiteral("GammaLoop"), steps::kBrightness, [&] {
        ws.picM1.setFrom(ws.picForMButton);
        const std::function<void()> pendingEvents = PendingEventsOf(ctx);
        RunGammaLoop(s, [&](Session& session) {
            pendingEvents();
            return ctx.steps.brightness ? ctx.steps.brightness(session) : design_edges::MagicButton1(session);
        });
    });
}

void cmdMagic3_Click(MagicButtonContext& ctx) {
    shell::ImageWorkspace& ws = ctx.session.workspace;
    if (!HasGradedPicture(ctx, ws.picTemp)) return;
    ReRunOnWorkPicture(ctx, 3, QStringLiteral("Filter"), steps::kFiltering, [&] {
        ws.picM1.setPicture(platform::MedianFilter(ws.picTemp.picture(), 2, PendingEventsOf(ctx)));
    });
}

void cmdMBCancel_Click(MagicButtonContext& ctx) {
    Session& s = ctx.session;
    RunHost& host = ctx.host;
    s.grading.MagicCancelMode = true;
    host.DisableAllCommands();
    Busy(host, true);
    // The batch index stays where it is: the failure path's reload grades this same entry.
    if (ctx.ProcessEachOne) ctx.ProcessEachOne(CurrentPictureToRegrade(s, ctx.rapidArrowVisible));
    host.EnableMainCommands();
    s.grading.MagicCancelMode = false;
    Busy(host, false);
    host.FocusMainWindow();
    host.ProcessPendingEvents();
}

void cmdMagic2_Click(MagicButtonContext& ctx) {
    Session& s = ctx.session;
    RunHost& host = ctx.host;
    host.DisableAllCommands();
    host.ProcessPendingEvents();
    {
        Restore keepH(s.settings.hsBorderControlH);
        Restore keepV(s.settings.hsBorderControlV);
        Restore keepHeavy(s.settings.HeavyCancle);
        s.settings.hsBorderControlH = 15;
        s.settings.hsBorderControlV = 15;
        s.settings.HeavyCancle = true;
        if (ctx.ProcessEachOne) ctx.ProcessEachOne(CurrentPictureToRegrade(s, ctx.rapidArrowVisible));
    }
    s.grading.MagicCancelMode = false;
    host.EnableMainCommands();
    host.ProcessPendingEvents();
}

}  // namespace orv::grading
