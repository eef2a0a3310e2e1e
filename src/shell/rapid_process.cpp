/*
 * Runs a Rapid Process session: a sorted list of picture paths stepped through one at a time, each
 * graded through the context's ProcessEachOne callback. The list, the active flag, the cancel flag
 * and the index all live in the session's ShellState, so every function here reads and changes the
 * same state. After each step the index points at the entry after the one just graded.
 * StartRapidProcess fills the list and the Next and Previous calls move through it.
 * ConfirmEndRapidProcess, CancelRapidProcess and the end of the list each close the session,
 * hiding the arrows and putting the drop box caption back.
 */
#include "shell/rapid_process.h"

#include <QFileInfo>
#include <algorithm>

#include "platform/prompter.h"
#include "shell/source_prompts.h"

namespace orv::shell {

namespace {

// Keeps the stored caption and the window's drop box caption the same; every caption change in
// this file goes through here.
void SetCaption(SourceContext& ctx, const QString& caption) {
    ctx.sources.DropBoxCaption = caption;
    ctx.windows.DropBoxCaptionChanged(caption);
}

// Another stamp of the batch: the adjustments chosen for the one before do not apply to it.
void StartWithoutAdjustments(SourceContext& ctx) {
    ctx.windows.ResetGradeAdjustments();
    DeleteAdjGradeFile(ctx.session.paths);
}

// The n of the caption; it is 0 once ConfirmEndRapidProcess has cleared the list.
int Count(const SourceContext& ctx) {
    return static_cast<int>(ctx.session.shell.RapidProcessList.size());
}

}  // namespace

// Any n of 0 or less means no session, whatever k is; for example (3, 12) gives "Rapid Process 3
// of 12" and (0, 0) gives the drop box title.
QString RapidProcessCaption(int k, int n) {
    if (n <= 0) return QStringLiteral("Image Drop Box");
    return QStringLiteral("Rapid Process %1 of %2").arg(k).arg(n);
}

void StartRapidProcess(SourceContext& ctx, const QStringList& paths) {
    ShellState& shell = ctx.session.shell;
    QStringList sorted = paths;
    // A stable sort keeps paths that differ only in letter case in the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    shell.RapidProcessList = sorted;
    shell.RapidProcessActive = true;
    ctx.windows.ShowPreviousArrow(true);
    ctx.windows.ShowNextArrow(true);
    // The index starts at 0 because the caller grades entry 0 and then moves the index to 1.
    // Reload stays disabled for the whole session; NextRapidProcessImage enables it again when the
    // user ends the session after the last image.
    shell.RapidProcessIndex = 0;
    ctx.windows.SetReloadEnabled(false);
    SetCaption(ctx, RapidProcessCaption(1, Count(ctx)));
}

bool ConfirmEndRapidProcess(SourceContext& ctx) {
    ShellState& shell = ctx.session.shell;
    if (!shell.RapidProcessActive) return true;
    const auto answer = Ask(ctx, QStringLiteral("Rapid Process Active"),
                            {QStringLiteral("A Rapid Process session is active."),
                             QStringLiteral("This will terminate the current Rapid Process session."),
                             QStringLiteral("Do you wish to terminate the current Rapid Process (Y/N)")});
    if (answer != platform::PromptAnswer::Yes) return false;
    // Yes also clears the list and resets the index, so a later Next finds no session and does
    // nothing.
    shell.RapidProcessActive = false;
    shell.RapidProcessList.clear();
    ctx.windows.ShowNextArrow(false);
    ctx.windows.ShowPreviousArrow(false);
    SetCaption(ctx, RapidProcessCaption(0, 0));
    shell.RapidProcessIndex = 0;
    return true;
}

void NextRapidProcessImage(SourceContext& ctx) {
    ShellState& shell = ctx.session.shell;
    // The cancel flag is tested before the active flag, so a pending cancel always gives the
    // message and the reset. The flag is then cleared so that it acts only once.
    if (shell.RapidProcessCancel) {
        Tell(ctx, QString(), {QStringLiteral("Rapid Process cancelled by user")}, platform::PromptIcon::None);
        ctx.windows.SetCancelRapidProcessEnabled(false);
        shell.RapidProcessActive = false;
        ctx.windows.ShowPreviousArrow(false);
        ctx.windows.ShowNextArrow(false);
        SetCaption(ctx, RapidProcessCaption(0, 0));
        shell.RapidProcessCancel = false;
        return;
    }
    if (!shell.RapidProcessActive) return;
    const int n = Count(ctx);
    // An index in 0..n-1 means an entry is left; the caption shows it as index + 1, so index 2 of
    // 5 reads "3 of 5".
    if (shell.RapidProcessIndex >= 0 && shell.RapidProcessIndex <= n - 1) {
        SetCaption(ctx, RapidProcessCaption(shell.RapidProcessIndex + 1, n));
        const QString path = shell.RapidProcessList.at(shell.RapidProcessIndex);
        shell.CurrentImagePath = path;
        // Lets pending window events, such as the caption repaint, run before grading begins.
        ctx.windows.ProcessPendingEvents();
        // A missing file is reported and not graded, but the index still advances below, so the
        // next call moves past it.
        if (QFileInfo::exists(path)) {
            StartWithoutAdjustments(ctx);
            if (ctx.ProcessEachOne) ctx.ProcessEachOne(path);
        } else {
            Tell(ctx, QStringLiteral("Missing File"),
                 {QStringLiteral("The file %1 can't be found").arg(QFileInfo(path).fileName())},
                 platform::PromptIcon::Information);
        }
        ++shell.RapidProcessIndex;
        return;
    }
    // Past the last entry, every further Next asks this question again. Any answer but Yes leaves
    // the session active at its end, so Previous still works.
    const auto answer =
        Ask(ctx, QStringLiteral("Last Image"),
            {QStringLiteral("Last Image"), QStringLiteral("Do you wish to end the Rapid Process Session (Y/N)?")});
    if (answer != platform::PromptAnswer::Yes) return;
    ctx.windows.ShowPreviousArrow(false);
    shell.RapidProcessActive = false;
    SetCaption(ctx, RapidProcessCaption(0, 0));
    ctx.windows.ShowNextArrow(false);
    ctx.windows.SetReloadEnabled(true);
    ctx.windows.SetCancelRapidProcessEnabled(false);
}

void PreviousRapidProcessImage(SourceContext& ctx) {
    ShellState& shell = ctx.session.shell;
    if (!shell.RapidProcessActive) return;
    // The index is one past the entry on show, so an index below 2 means the first entry is on
    // show. Subtracting 2 selects the entry before it: for example index 4 (entry 3 on show)
    // becomes 2, entry 2 is graded, and the index ends at 3.
    if (shell.RapidProcessIndex < 2) {
        Tell(ctx, QStringLiteral("First Image"), {QStringLiteral("This is the first Image")},
             platform::PromptIcon::Information);
        return;
    }
    shell.RapidProcessIndex -= 2;
    const int n = Count(ctx);
    if (shell.RapidProcessIndex >= n) shell.RapidProcessIndex = n - 1;  // a list that shrank meanwhile
    SetCaption(ctx, RapidProcessCaption(shell.RapidProcessIndex + 1, n));
    ctx.windows.ProcessPendingEvents();
    const QString path = shell.RapidProcessList.at(shell.RapidProcessIndex);
    shell.CurrentImagePath = path;
    ctx.windows.ProcessPendingEvents();
    // No existence test here: a vanished file ends in the grading run's "Invalid Image" box.
    StartWithoutAdjustments(ctx);
    if (ctx.ProcessEachOne) ctx.ProcessEachOne(path);
    ++shell.RapidProcessIndex;
}

// This only sets the flag; NextRapidProcessImage does the ending, so a cancel and the end of a
// session share one path.
void CancelRapidProcess(SourceContext& ctx) {
    ctx.session.shell.RapidProcessCancel = true;
    NextRapidProcessImage(ctx);
}

}  // namespace orv::shell
