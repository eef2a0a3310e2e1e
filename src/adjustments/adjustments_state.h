#pragma once

namespace orv::adjustments {

// Chosen adjustments and certificate state.
struct AdjustmentsState {};

}  // namespace orv::adjustments
