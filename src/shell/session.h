#pragma once

#include "adjustments/adjustments_state.h"
#include "design_edges/design_edges_state.h"
#include "finder/finder_state.h"
#include "foundation/program_paths.h"
#include "foundation/run_status.h"
#include "grading/grading_state.h"
#include "markup/markup_state.h"
#include "outer_edges/outer_edges_state.h"
#include "platform/services.h"
#include "shell/image_sources_state.h"
#include "shell/measurement_settings.h"
#include "shell/screens/screens_state.h"
#include "shell/shell_state.h"
#include "shell/workspace.h"

namespace orv {

// Everything that lives as long as the program: created once in main (or fresh in each test) and passed by
// reference. There are no mutable globals besides this.
struct Session {
    explicit Session(ProgramPaths p) : paths(std::move(p)) {}

    ProgramPaths paths;
    platform::Services services;
    RunStatus status;
    shell::MeasurementSettings settings;
    shell::ImageWorkspace workspace;
    shell::ShellState shell;
    shell::ImageSourceState sources;
    shell::screens::ScreensState screens;
    markup::MarkupState markup;
    grading::GradingState grading;
    outer_edges::OuterEdgesState outerEdges;
    design_edges::DesignEdgesState designEdges;
    adjustments::AdjustmentsState adjustments;
    finder::FinderState finder;
};

}  // namespace orv
