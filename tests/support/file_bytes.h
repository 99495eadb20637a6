// A whole file read or written as bytes, for tests that check what a run wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Writes `bytes` to the file at `path`, replacing what it held and making the folders it lies in;
// whether every byte was written.
inline bool writeAll(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}
inline bool writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return writeAll(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace vdm::test
