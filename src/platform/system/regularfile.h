// Opening files the user names for reading: only regular files (also through a symbolic link) are
// opened, so that a FIFO, folder or device is refused before anything waits on it.
// Owns nothing beyond the descriptor it hands back; knows nothing of what the files hold.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace vdm {

// The error of a path that names something other than a regular file. Chosen far from every
// system error number, so that callers can keep it in the same place as those.
inline constexpr int kErrorNotRegularFile = 100000;

// A read-only descriptor of the regular file at `path`, or -1 with `error` set to the system's
// error number or kErrorNotRegularFile. The caller closes the descriptor.
int openRegularFile(const std::string& path, int& error);

// The whole regular file; nothing with `error` set when it cannot be opened or read, or when it is
// larger than `maxBytes` (EFBIG).
std::optional<std::string> readRegularFile(const std::string& path, int& error,
                                           std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// What an error of the two functions above means, in English ("not a regular file", or the
// system's text).
std::string fileErrorText(int error);

}  // namespace vdm
