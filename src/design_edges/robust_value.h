#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "design_edges/design_edges_state.h"
#include "foundation/program_paths.h"
#include "foundation/run_status.h"

namespace orv::design_edges {

// What the robust design-edge value needs besides the candidates.
struct RobustValueInputs {
    const std::vector<DesignCandidate>& TempD;
    int pictureWidth = 0;   // scale width of picImage
    int pictureHeight = 0;  // scale height of picImage
    bool magicCancel = false;
    bool debug = false;                       // "Debug": write the trace files
    const ProgramPaths* paths = nullptr;      // for the trace files
    std::function<void()> showCmaInternalError;  // the "CMA Internal Error" box
};

// True when TempD holds two or more records.
inline bool IsArrayFilled(const std::vector<DesignCandidate>& tempD) { return tempD.size() >= 2; }

// Stable ascending sort of the pairs by First (adjacent swaps while First(i) > First(i + 1)).
void SortCandidatePairs(std::vector<CandidatePair>& pairs, const QString& side, RunStatus& status,
                        const RobustValueInputs& in);

// The side's design-edge coordinate and half-width as text "value,halfwidth" (or the side's default alone when
// TempD holds at most one record). Three-value window averages at fixed ranks of the sorted candidates; the one
// nearest the paper edge wins (Magic Cancel takes the smaller of the upper two). When the computation fails, a
// bucket average gives the value and ErrorFlag is 1; when that fails too, StepFailure reaches the caller.
QString NewCalcMintAverage(const QString& side, const RobustValueInputs& in, std::vector<CandidatePair>& pairs,
                           RunStatus& status);

}  // namespace orv::design_edges
