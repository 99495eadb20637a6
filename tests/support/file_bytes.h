// A whole file read or written as bytes, for tests that check what a run wrote.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace vdm::test {

// The bytes of the file at `path`; "" when it cannot be read.
inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `bytes` to the file at `path`, replacing what it held.
inline void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace vdm::test
