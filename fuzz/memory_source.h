// The fuzz input as a source file that lives in memory: one descriptor for the whole run, its
// bytes replaced for every input, so that no input costs a file on disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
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

// What a failed fact prints besides itself, so that a finding explains itself without a
// debugger: the source the reader read and its answers so far, as the target recorded them.
struct Finding {
  std::string source;
  std::string answers;
};
inline Finding& finding() {
  static Finding f;
  return f;
}
// Starts the record of one input's reading: its source, no answers yet.
inline void findingOf(std::string_view source) {
  finding().source.assign(source);
  finding().answers.clear();
}

// Stops the input with the fact that failed, where it is stated, the source and the answers.
[[noreturn]] inline void failed(const char* fact, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  std::fprintf(stderr, "fact failed: %s (%s:%d)\nsource (%zu bytes):", fact, file, line, finding().source.size());
  // A run of one character of one to three bytes, as a fuzzer's long sources are made of, is
  // written once with its length.
  const std::string_view source = finding().source;
  for (std::size_t i = 0; i < source.size();) {
    std::size_t unit = 1, times = 1;
    for (std::size_t u = 1; u <= 3; ++u) {
      std::size_t n = 1;
      while (i + (n + 1) * u <= source.size() && source.substr(i + n * u, u) == source.substr(i, u)) ++n;
      if (n >= 4 && n * u > unit * times) {
        unit = u;
        times = n;
      }
    }
    if (times < 4) {
      std::fprintf(stderr, " %02X", static_cast<unsigned char>(source[i]));
      ++i;
      continue;
    }
    std::fprintf(stderr, " (");
    for (std::size_t k = 0; k < unit; ++k) {
      std::fprintf(stderr, k ? " %02X" : "%02X", static_cast<unsigned char>(source[i + k]));
    }
    std::fprintf(stderr, ")*%zu", times);
    i += unit * times;
  }
  std::fprintf(stderr, "\nanswers:%s\n", finding().answers.c_str());
  __builtin_trap();
}

inline void require(bool holds, const char* fact = "", const char* file = __builtin_FILE(),
                    int line = __builtin_LINE()) {
  if (!holds) failed(fact, file, line);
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
