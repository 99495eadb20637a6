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

inline void require(bool holds) {
  if (!holds) __builtin_trap();
}

// The record a line reader read between two positions of the source: its bytes without the line
// end behind them. A record is one line, whatever its quotes: a reader that read past a line end
// took the next line into a record of the one before.
inline std::string recordBetween(std::string_view source, std::int64_t from, std::int64_t to) {
  std::string_view bytes = source.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  if (bytes.ends_with("\r\n")) {
    bytes.remove_suffix(2);
  } else if (bytes.ends_with("\n") || bytes.ends_with("\r")) {
    bytes.remove_suffix(1);
  }
  require(bytes.find_first_of("\r\n") == std::string_view::npos);
  return std::string(bytes);
}

}  // namespace fuzzsource
