#pragma once

#include "shell/image_sources.h"

namespace orv::shell {

// Covers/Sheets > Load Image: a picture file graded by hand (the grading run's manual branch). Afterwards
// Covers/Sheets > Adjust Image is enabled, whatever the outcome of the run.
void LoadCoverImage(SourceContext& ctx);

}  // namespace orv::shell
