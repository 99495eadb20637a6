// What scripts/deps installs the tests require: a program, a file or the German locale that is
// missing fails the test with the Debian package that brings it, so that a machine without it
// never passes a check unseen. Knows nothing of Qt, so every test program can use it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>

namespace vdm::test {

// The text a test fails with when `what` is missing.
inline std::string missingPackage(const std::string& what, const std::string& package) {
  return what + " is missing: scripts/deps installs it with the Debian package " + package;
}

// Whether `program` is an executable file in a folder of PATH.
inline bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Success when every program is on PATH; otherwise a failure naming the first missing one.
inline ::testing::AssertionResult installed(std::initializer_list<const char*> programs, const std::string& package) {
  for (const char* program : programs) {
    if (!onPath(program)) return ::testing::AssertionFailure() << missingPackage(program, package);
  }
  return ::testing::AssertionSuccess();
}

// Success when the file exists; otherwise a failure naming it.
inline ::testing::AssertionResult installedFile(const std::filesystem::path& file, const std::string& package) {
  if (std::filesystem::exists(file)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << missingPackage(file.string(), package);
}

// Switches the C library (LC_ALL) to de_DE.UTF-8, whose decimal comma the tests prove changes no
// number; the caller restores its old locale.
inline ::testing::AssertionResult switchToGermanLocale() {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the locale de_DE.UTF-8 is missing: scripts/deps generates it with "
                                          "localedef from the Debian package locales";
}

}  // namespace vdm::test
