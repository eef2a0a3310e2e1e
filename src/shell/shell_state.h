#pragma once

namespace orv::shell {

// Start-up, image-source and preference state of the application shell.
struct ShellState {};

}  // namespace orv::shell
