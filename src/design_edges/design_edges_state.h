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

// The two heavy-cancel scan results of one side (x for L and R, y for T and B); a scan that found no design edge
// leaves its value 0 and its flag clear.
struct HeavyCancelRow {
    char Side = 'L';
    int16_t Above = 0;
    int16_t Below = 0;
    bool AboveFound = false;
    bool BelowFound = false;
};

// The merged heavy-cancel design edge of one side; `Found` is clear when neither scan found it.
struct HeavyCancelEdgeRow {
    char Side = 'L';
    int16_t Value = 0;
    bool Found = false;
};

// Design-edge candidates and tables. Rebuilt by every run of the design-edge step.
struct DesignEdgesState {
    std::vector<DesignCandidate> TempD;  // index from 0
    std::vector<CandidatePair> CandidatePairs;
    std::vector<DesignEdgeRow> DesignEdgeTable;  // rows L, R, T, B

    // The heavy-cancel branch: rows L, R, T, B, rebuilt by every run that takes it.
    std::vector<HeavyCancelRow> HeavyCancelTable;
    std::vector<HeavyCancelEdgeRow> HeavyCancelEdgeTable;
    bool HeavyCancelSeen = false;  // the side being scanned has met its first non-margin sample
    int16_t HeavyCancelFound = 0;  // where the last successful skip met the margin colour again
    char EdgeChoiceSide = 'L';     // the side whose two scan results are being merged

    // Per side (L, R, T, B): the inner line is the fallback 12 pixels inside the outer line, not a fit.
    std::array<bool, 4> InnerFallbackUsed{};
};

}  // namespace orv::design_edges
