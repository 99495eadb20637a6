// Facts about the machine and the logged-on user, asked of the C library and the kernel.
// Owns nothing; knows nothing of the program's folders or settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vdm {

// Login name of the effective user (password database), "" when the system does not give it.
std::string userLoginName();

// Home folder: $HOME when set and absolute, else the password database's entry, else "".
std::string userHomeFolder();

// Folder of the running program's executable, without a trailing "/"; "" when the system does not tell.
std::string executableFolder();

struct MemoryStatus {
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;  // what programs can still get without swapping
    int loadPercent = 0;               // share of physical memory in use, 0 to 100
};

// Physical memory of the machine; nullopt when the kernel does not answer.
std::optional<MemoryStatus> memoryStatus();

}  // namespace vdm
