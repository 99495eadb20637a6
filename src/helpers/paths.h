// The program's own folders on this system: where the user's data lives and where the installed program
// data (language files, tables, help, samples) is read from. Both end in "/".
// Owns the folder rules; creates nothing and knows nothing of what the folders hold.
#pragma once

#include <string>

namespace vdm {

// $XDG_DATA_HOME/veldomar/ when that variable holds an absolute path, else ~/.local/share/veldomar/;
// "" when not even the home folder is known.
std::string userDataFolder();

// The installed share/veldomar/ beside the executable's bin/ folder when it exists, else the data/ folder of
// the source tree the program was built from (a run from the build tree).
std::string programDataFolder();

}  // namespace vdm
