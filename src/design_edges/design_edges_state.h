#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace orv::design_edges {

// One design-edge candidate: the side letter and the PixelBuffer position where the design begins.
struct DesignCandidate {
    QString Side;
    int16_t X = 0;
    int16_t Y = 0;
};

// A sorted candidate coordinate and its count (always 1).
struct CandidatePair {
    int32_t First = 0;
    int32_t Second = 0;
};

// The design-edge coordinate found for one side.
struct DesignEdgeRow {
    QString Side;
    int32_t Value = 0;
};

// Design-edge candidates and tables. Rebuilt by every run of the design-edge step.
struct DesignEdgesState {
    std::vector<DesignCandidate> TempD;        // index from 0
    std::vector<CandidatePair> CandidatePairs;
    std::vector<DesignEdgeRow> DesignEdgeTable;  // rows L, R, T, B
    // Per side (L, R, T, B): the inner line is the fallback 12 pixels inside the outer line, not a fit.
    std::array<bool, 4> InnerFallbackUsed{};
};

}  // namespace orv::design_edges
