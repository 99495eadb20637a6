// The parameter windows' place in the program's start-up: their factories in the shell's table
// and the main window's hand-over to the open windows. Owns no window.
#pragma once

namespace vdm::usersystems {

// Adds the factories of the parameter windows to the shell's table; call before the start.
void registerToolWindows();

}  // namespace vdm::usersystems
