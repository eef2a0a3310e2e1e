/*
 * Binds a FinderContext to the Session's state and runs each finder step in a trap that turns a
 * thrown std::exception into the run's failure state.
 */
#include "finder/finder_context.h"

#include <exception>

#include "shell/session.h"

namespace orv::finder {

FinderContext FinderContextOf(Session& session, std::function<void()> pendingEvents) {
    // Holds references and pointers into the Session, which must outlive the context; only
    // pendingEvents is moved in.
    return FinderContext{session.finder,
                         session.status,
                         session.workspace.pixelBuffer,
                         session.outerEdges.deskew.FittedSideLines,
                         session.paths.lineDataFolder(),
                         session.paths.outputFolder(),
                         &session.markup.LineTable,
                         &session.outerEdges.outer.OuterEdgeSamples,
                         &session.grading.LeftInnerLineCopy,
                         &session.settings.BackgroundTolerance,
                         std::move(pendingEvents)};
}

bool FinderTrap(RunStatus& status, const QString& code, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& failure) {
        // Tested before noteFailure, so the first failing step's code wins.
        if (status.ErrorFlag == 0 && !code.isEmpty()) status.ErrorText = code;
        // The flag, and what the user can act on: a point file that could not be written.
        status.noteFailure(failure);
        return false;
    }
}

}  // namespace orv::finder
