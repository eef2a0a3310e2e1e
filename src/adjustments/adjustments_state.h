#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace orv::adjustments {

// One catalog line: field 0 the category name, then for k = 1..15 the name of adjustment k (field 2k - 1; empty:
// no adjustment) and its value in grade points (field 2k, "." decimals, negative lowers the grade).
struct AdjustmentCategory {
    static constexpr int kFieldCount = 31;
    static constexpr int kPairCount = 15;
    std::array<QString, kFieldCount> fields;

    const QString& name() const { return fields[0]; }
    const QString& adjustmentName(int k) const { return fields[static_cast<size_t>(2 * k - 1)]; }
    const QString& adjustmentValue(int k) const { return fields[static_cast<size_t>(2 * k)]; }
};

// The catalog lines in file order.
using AdjustmentCatalog = std::vector<AdjustmentCategory>;

// The grade adjustments and the certificate: what outlives their windows.
struct AdjustmentsState {
    AdjustmentCatalog catalog;  // AdjustmentCatalog, rebuilt each time the adjustments window opens
    int16_t SelectedCategoryIndex = 0;

    // Adjustments are chosen for the picture on show; the grading run and the recalculation then add
    // AdjustmentSum to each new computed grade.
    bool AdjustmentsActive = false;
    double AdjustmentSum = 0;

    // The scale of the certificate preview: 0.5, 0.75 or 1.0.
    double PreviewZoom = 0.75;
    // The printer choice was cancelled.
    bool PrintCancelled = false;
};

}  // namespace orv::adjustments
