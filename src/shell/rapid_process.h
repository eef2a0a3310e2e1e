#pragma once

#include <QStringList>

#include "shell/image_sources.h"

namespace orv::shell {

// "Rapid Process k of n", or "Image Drop Box" outside a session.
QString RapidProcessCaption(int k, int n);

// Starts a session with the accepted paths: sorted alphabetically with letter case ignored, the arrows shown, the
// Reload picture disabled and the caption counting 1 of n. The caller grades entry 0 and sets the index to 1.
void StartRapidProcess(SourceContext& ctx, const QStringList& paths);

// Asked by Open, Paste, Drop and Load Image before they take a picture: true to go on. Without a session nothing is
// asked; otherwise Yes ends the session and goes on, any other answer stops the caller.
bool ConfirmEndRapidProcess(SourceContext& ctx);

// imgRP: grade the next entry; after the last, ask whether to end the session. Also ends a cancelled session.
void NextRapidProcessImage(SourceContext& ctx);
// imgRPPrevious: grade the entry before the one on show.
void PreviousRapidProcessImage(SourceContext& ctx);
// Edit > Cancel Rapid Process.
void CancelRapidProcess(SourceContext& ctx);

}  // namespace orv::shell
