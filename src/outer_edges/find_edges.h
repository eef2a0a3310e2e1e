#pragma once

#include <functional>

#include "outer_edges/background_region.h"
#include "outer_edges/margin_colour.h"

namespace orv {
struct Session;
}

namespace orv::outer_edges {

// The design-edge and inner-line steps that follow the outer edges. An empty step stands for one that is not
// available: it fails, so the run ends "Not Graded" instead of grading without inner lines.
struct DesignEdgeSteps {
    std::function<void(Session&)> GetDesignMint;
    std::function<void(Session&)> GetDesignEdgeAbove;
    std::function<void(Session&)> GetDesignEdgeBelow;
    std::function<void(Session&)> MergeAboveBelow;
    std::function<void(Session&)> CreateInnerAll;
};

// The stages of FindEdges, in their order, as the status bar names them.
enum class FindEdgesStage { Outline, LeftEdge, RightEdge, TopEdge, BottomEdge, Margins, DesignEdges, DesignLines };

struct FindEdgesOptions {
    StepTiming timing;             // the TimingReport, written only while "Time Check" is ticked
    DesignEdgeSteps designEdges;
    ContrastOperation contrast;    // "Change Contrast"; null uses the platform's contrast change
    // Told as each stage starts; may be empty.
    std::function<void(FindEdgesStage)> stageStarted;
    // Lets pending window events run (throttled by the caller); called between the steps of a stage. May be empty.
    std::function<void()> pendingEvents;
};

// The measuring pipeline: from the bordered, straightened picImage (and its clean twin picTemp) finds the four
// outer lines side by side, builds the edge-point list, the margin colours and side spans, and hands over to the
// design-edge steps. Stops at the first step that sets ErrorFlag; its own trap turns any other failure into
// ErrorFlag 1 unless "Skip Error Trap" is ticked.
void FindEdges(Session& session, const FindEdgesOptions& options = {});

}  // namespace orv::outer_edges
