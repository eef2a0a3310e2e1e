#pragma once

#include <functional>

#include "finder/find_design.h"

namespace orv {
struct Session;
}
namespace orv::grading {
class RunHost;
}

namespace orv::finder {

// Magic Wand 2 of the tool box, once the tool box has refused it while the markup picture is zoomed: hourglass,
// Wand2Running, commands disabled and "Processing...Please Wait", the finder run on picFDSave (its lines go into
// LineTable and the markup window), then
// - success: the markup window shows the new lines, ReCalculate grades them, the pointer, status panels and
//   commands come back, the main window gets the focus;
// - failure: the worker's pictures dropped (it stays loaded), ErrorFlag cleared, the pointer, status panels and
//   commands back, the markup window unloaded, ErrorText cleared (the finder's code is dropped unseen), "Magic
//   Button 2 can not process this Image!" (title "Reloading Original Image...", stop icon), and the picture graded
//   again from its file (the host's ReloadImage).
// Last, on both paths, the grab handle of a loaded markup window is hidden. Wand2Running is false again on return.
// `toolBoxBusy` shows (true) or clears the hourglass over the tool box; it may be empty. `steps` replaces stage steps
// (tests).
void RunMagicWand2(Session& session, grading::RunHost& host, const std::function<void(bool busy)>& toolBoxBusy = {},
                   const FinderSteps& steps = {});

}  // namespace orv::finder
