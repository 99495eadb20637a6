// A fresh folder below the system's temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "file_bytes.h"

namespace vdm::test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vdm-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, ending in "/".
  const std::string& path() const { return path_; }

  // The folder as a path, without the final "/".
  std::filesystem::path dir() const {
    return path_.empty() ? std::filesystem::path() : std::filesystem::path(path_).parent_path();
  }

  // The full path of `relative` below the folder; nothing is made.
  std::string file(const std::string& relative) const { return path_ + relative; }

  // Writes `bytes` to the file `relative` below the folder, creating its parent folders; its full path.
  std::string write(const std::string& relative, const std::string& bytes) const {
    const std::string full = path_ + relative;
    writeAll(full, bytes);
    return full;
  }

 private:
  std::string path_;
};

}  // namespace vdm::test
