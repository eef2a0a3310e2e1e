#pragma once

#include <gtest/gtest.h>

#include <array>

#include "markup/markup_state.h"
#include "support/synthetic_stamp.h"

namespace orv::testing {

// The eight lines of a generated stamp against its truth: each margin at both ends of its side, and the stamp's
// width and height between its outer lines, each within `tolerance` pixels.
inline void ExpectLinesOnStamp(const std::array<LineF, markup::kLineCount>& L, const SyntheticStampSpec& spec,
                               double tolerance) {
    using markup::BI;
    using markup::BO;
    using markup::LI;
    using markup::LO;
    using markup::RI;
    using markup::RO;
    using markup::TI;
    using markup::TO;
    EXPECT_NEAR(L[LI].X1 - L[LO].X1, spec.insetLeft, tolerance);
    EXPECT_NEAR(L[LI].X2 - L[LO].X2, spec.insetLeft, tolerance);
    EXPECT_NEAR(L[RO].X1 - L[RI].X1, spec.insetRight, tolerance);
    EXPECT_NEAR(L[RO].X2 - L[RI].X2, spec.insetRight, tolerance);
    EXPECT_NEAR(L[TI].Y1 - L[TO].Y1, spec.insetTop, tolerance);
    EXPECT_NEAR(L[TI].Y2 - L[TO].Y2, spec.insetTop, tolerance);
    EXPECT_NEAR(L[BO].Y1 - L[BI].Y1, spec.insetBottom, tolerance);
    EXPECT_NEAR(L[BO].Y2 - L[BI].Y2, spec.insetBottom, tolerance);
    EXPECT_NEAR(L[RO].X1 - L[LO].X1, spec.width, tolerance);
    EXPECT_NEAR(L[BO].Y1 - L[TO].Y1, spec.height, tolerance);
}

}  // namespace orv::testing
