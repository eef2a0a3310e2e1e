#pragma once

#include "finder/find_design.h"

namespace orv::finder {

// The program's own stage steps, as the driver calls them.
FinderSteps ProgramFinderSteps();

}  // namespace orv::finder
