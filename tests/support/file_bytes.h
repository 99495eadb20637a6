// A whole file read or written as bytes: the files a test gives a run, and what the run wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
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

// Writes `bytes` to the file at `path`, replacing what it held and making the folders it lies in.
// The one way a test writes a file: a write that fails fails the test, naming the file, so that a
// test never goes on with a file it only thinks it wrote.
inline void writeAll(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) ADD_FAILURE() << "could not write " << path.string();
}
inline void writeAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  writeAll(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace vdm::test
