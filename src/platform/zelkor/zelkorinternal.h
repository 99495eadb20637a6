// What the modules of the geodetic library share behind its calls: the one last-error text and
// the tables loaded by setdllinit. Not for callers outside the library.
// Knows nothing of PROJ, grids or transformations.
#pragma once

#include <string>

namespace zelkor {

class Tables;

// Replaces the library's last error text with the text of the language in force.
void setLastError(const std::string& de, const std::string& en);
// The tables loaded by setdllinit, or nullptr before it succeeded.
const Tables* loadedTables();

}  // namespace zelkor
