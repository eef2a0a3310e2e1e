#pragma once

namespace orv::shell::screens {

// Monitors, window monitors and placement state.
struct ScreensState {};

}  // namespace orv::shell::screens
