#pragma once

namespace orv::finder {

// Tool box and alternative finder state.
struct FinderState {};

}  // namespace orv::finder
