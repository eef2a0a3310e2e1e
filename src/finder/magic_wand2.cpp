#include "finder/magic_wand2.h"

#include <optional>

#include "finder/finder_context.h"
#include "foundation/pending_events.h"
#include "grading/grading_run.h"
#include "grading/recalculate.h"
#include "platform/picture_memory.h"
#include "platform/prompter.h"
#include "shell/session.h"

namespace orv::finder {

void RunMagicWand2(Session& session, grading::RunHost& host, const std::function<void(bool)>& toolBoxBusy,
                   const FinderSteps& steps) {
    const auto busy = [&](bool on) {
        host.SetBusyPointer(on);
        if (toolBoxBusy) toolBoxBusy(on);
    };
    busy(true);
    session.shell.Wand2Running = true;
    host.DisableAllCommands();
    host.ShowProcessing(true);

    // The recalculation's drawing copies take the blocks of the finder's pictures, which are gone by then, rather
    // than fresh memory.
    std::optional<platform::PictureMemoryScope> pictureMemory(std::in_place);
    FinderContext ctx = FinderContextOf(session, Throttled([&host] { host.ProcessPendingEvents(); }));
    RunFindDesign(ctx, session.workspace.picFDSave.picture(), session.markup, steps);

    if (session.status.ErrorFlag == 0) {
        if (host.IsMarkupLoaded()) host.RefreshMarkup();
        // Its own outcome is the recalculation's business: a failure there shows nothing here.
        grading::ReCalculate(session);
        pictureMemory.reset();
        busy(false);
        host.ShowProcessing(false);
        host.EnableMainCommands();
        host.FocusMainWindow();
        session.shell.Wand2Running = false;
    } else {
        // Nothing of a failed run is used again (the next run rebuilds every picture from picFDSave): the worker
        // stays loaded, but its pictures, up to seven of the scan's size, go before the reload needs the memory.
        session.finder.pictures = FindDesignPictures{};
        pictureMemory.reset();
        busy(false);
        session.status.ErrorFlag = 0;
        host.ShowProcessing(false);
        host.EnableMainCommands();
        host.FocusMainWindow();
        if (host.IsMarkupLoaded()) host.UnloadMarkupWindow();
        session.shell.Wand2Running = false;
        session.status.ErrorText.clear();
        // A point file that could not be written is named, so that the user can clear its place.
        QStringList lines{QStringLiteral("Magic Button 2 can not process this Image!")};
        if (!session.status.FailureDetail.isEmpty()) lines << session.status.FailureDetail;
        session.status.FailureDetail.clear();
        host.FocusMainWindow();
        if (platform::Prompter* prompter = session.services.prompter)
            prompter->critical(QStringLiteral("Reloading Original Image..."), lines);
        host.ReloadImage();
    }
    if (host.IsMarkupLoaded()) host.HideHandles();
}

}  // namespace orv::finder
