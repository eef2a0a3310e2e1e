/*
 * Loads a picture chosen in a file dialog and runs it through the grading run in its manual,
 * covers mode. It refuses while the markup is zoomed. It also stops when the user declines to end
 * a rapid process or cancels the dialog. The shell's path, name and mode flags change only after a
 * file has been chosen.
 */
#include "shell/covers.h"

#include <QFileInfo>

#include "platform/file_chooser.h"
#include "shell/rapid_process.h"
#include "shell/services.h"
#include "shell/source_prompts.h"

namespace orv::shell {

void LoadCoverImage(SourceContext& ctx) {
    ShellState& shell = ctx.session.shell;
    if (ctx.session.markup.MarkupZoomed) {
        Tell(ctx, QStringLiteral("Image is Zoomed"), {QStringLiteral("Not available if image is zoomed in")},
             platform::PromptIcon::Information);
        return;
    }
    if (!ConfirmEndRapidProcess(ctx)) return;
    auto* chooser = ctx.session.services.fileChooser;
    // With no file chooser, the user gets an error box and the processing indicator is switched
    // off.
    if (!chooser) {
        Tell(ctx, QString(), {QStringLiteral("Error Loading Inage")}, platform::PromptIcon::None);
        ctx.windows.ShowProcessing(false);
        return;
    }
    platform::FileDialogRequest r;
    r.title = QStringLiteral("Load Image");
    r.initialFolder = DialogStartFolder(ctx.session);
    r.filter = OpenImageFilter();
    r.mustExist = true;
    const auto chosen = chooser->openFile(r);
    // A cancelled or empty choice leaves the shell state untouched.
    if (!chosen || chosen->isEmpty()) return;
    shell.CurrentImagePath = *chosen;
    shell.CurrentImageName = QFileInfo(*chosen).fileName();
    ctx.windows.ClearAdjustmentsActive();
    ctx.windows.ProcessPendingEvents();
    shell.ManualMarkup = true;
    shell.CoversMode = true;
    if (ctx.windows.IsToolBoxLoaded()) ctx.windows.UnloadToolBox();
    ctx.windows.ProcessPendingEvents();
    ctx.windows.ShowProcessing(true);
    if (ctx.ProcessEachOne) ctx.ProcessEachOne(shell.CurrentImagePath);
    ctx.windows.ProcessPendingEvents();
    ctx.windows.SetAdjustImageEnabled(true);
}

}  // namespace orv::shell
