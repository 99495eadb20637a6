// The fuzz input as a source file that lives in memory: one descriptor for the whole run, its
// bytes replaced for every input, so that no input costs a file on disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzsource {

// The path under which the input's bytes can be opened as a regular file.
inline const std::string& holding(std::string_view bytes) {
  static const int fd = ::memfd_create("fuzz_source", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ::ftruncate(fd, 0) != 0) std::abort();
  if (!bytes.empty() && ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  return path;
}

// The record a line reader read between two positions of the source: its bytes without the line
// end behind them; the lines of a record that spans several are joined by "\n".
inline std::string recordBetween(std::string_view source, std::int64_t from, std::int64_t to) {
  std::string_view bytes = source.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  if (bytes.ends_with("\r\n")) {
    bytes.remove_suffix(2);
  } else if (bytes.ends_with("\n") || bytes.ends_with("\r")) {
    bytes.remove_suffix(1);
  }
  std::string record;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      record += '\n';
    } else {
      record += bytes[i];
    }
  }
  return record;
}

inline void require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace fuzzsource
