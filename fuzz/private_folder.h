// A folder of the fuzz process's own for the files a target writes at each input: made once, at the
// first call, with a name no other process has, and removed with what it holds when the process
// ends. Two targets, or two runs of one, side by side never share a file, and nothing is left
// behind. It stands in the folder TMPDIR names, else in shared memory (/dev/shm) where the system
// has it, so that writing an input at each execution does not wait for a disk, else in /tmp.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzsource {

// The folder's path with a slash behind it; empty when no folder could be made (the target then
// has nothing to read and should return at once). `prefix` names the folder's kind. The name lives
// on the heap for good, so that the exit handler never sees it destroyed.
inline const std::string& privateFolder(const char* prefix) {
  static const std::string* folder = [prefix] {
    std::error_code ec;
    std::filesystem::path parent = std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", ec)
                                       ? std::filesystem::path("/dev/shm")
                                       : std::filesystem::temp_directory_path(ec);
    std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) return new std::string();
    std::atexit([] {
      std::error_code removeError;
      std::filesystem::remove_all(*folder, removeError);
    });
    return new std::string(pattern + "/");
  }();
  return *folder;
}

}  // namespace fuzzsource
