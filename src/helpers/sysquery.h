// What the program asks of the machine: its own title and version, the user's login name, the physical
// memory, and the folder of an installed program.
// Owns the title and version constants; knows nothing of windows or of what the caller does with a folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vdm {

inline constexpr char gProgTitel[] = "VELDOMARpro";
// Two digits, a point and two digits; the whole part is the major version.
inline constexpr char gVersion[] = "27.32";

// Kinds of MEMORYEX.
inline constexpr int kMemoryTotalBytes = 0;
inline constexpr int kMemoryAvailableBytes = 1;
inline constexpr int kMemoryLoadPercent = 100;

// The logged-on user's login name, "" when the system does not give it.
std::string GETNETUSERNAME();

// Physical memory: kMemoryTotalBytes, kMemoryAvailableBytes (bytes) or kMemoryLoadPercent (0 to 100);
// 0 for another kind or when the system does not tell.
double MEMORYEX(int kind);

// The folders below which programs are installed on this machine (those that exist), each ending in "/":
// /opt/, /usr/local/, and ~/.local/.
std::vector<std::string> GETINSTPATH();

// The folder (ending in "/") that holds the installed program `file`, or "": first the folders of $PATH
// (where `file` must be executable), then `folder` below each installation folder, then the folders one and
// two levels below them (see findInstalledFile). Only the folder is returned: whoever starts the program
// passes it an argument list, never a shell line.
std::string GETAPPPATH(std::string_view file, std::string_view folder);

// The search of GETAPPPATH below the given roots (each ending in "/"): when `folder` is given, the last root
// whose root + folder + "/" + file exists; otherwise, root by root, the first hit among the root's entries
// whose names start with a letter or digit, then among the entries below those. "" when nothing is found.
std::string findInstalledFile(std::string_view file, std::string_view folder, const std::vector<std::string>& roots);

}  // namespace vdm
