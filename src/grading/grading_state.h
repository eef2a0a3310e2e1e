#pragma once

namespace orv::grading {

// Flags and results of the grading run and the measurement model.
struct GradingState {};

}  // namespace orv::grading
