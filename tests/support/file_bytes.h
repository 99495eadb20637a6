// A whole file read or written as bytes, for tests that check what a run wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace vdm::test {

// The bytes of the file at `path`; "" when it cannot be read. Read a buffer at a time: a test
// program reads the help pages whole as it starts, and a character at a time cost each start of a
// test program under the sanitizers a tenth of a second.
inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

// Writes `bytes` to the file at `path`, replacing what it held.
inline void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace vdm::test
