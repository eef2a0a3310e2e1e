#pragma once

#include "foundation/colour_tests.h"

namespace orv::outer_edges {

using orv::IsColourOutsideTolerance;
using orv::IsNotNearBlack;

}  // namespace orv::outer_edges
