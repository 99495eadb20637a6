// Shared set-up of the application-frame tests: a temporary user folder (and, where a test needs
// one, a program-data folder of its own) named through the environment for the test's length.
#pragma once

#include <gtest/gtest.h>
#include "../support/scoped_env.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace vdm::app::test {

namespace fs = std::filesystem;

using ::vdm::test::ScopedEnv;

using TempFolder = ::vdm::test::ScratchFolder;

using ::vdm::test::readAll;
using ::vdm::test::writeAll;

// A copy of the program data without the geodetic tables, or with parts left out.
inline void copyProgramData(const std::string& target, bool withHelp = true, bool withSamples = true,
                            bool withTables = false) {
  const fs::path source = VELDOMAR_DATA_DIR;
  fs::create_directories(target);
  for (const char* name : {"vdm_eng.lng", "vdm_ger.lng"}) fs::copy_file(source / name, fs::path(target) / name);
  if (withHelp) fs::copy(source / "help", fs::path(target) / "help", fs::copy_options::recursive);
  if (withSamples) fs::copy(source / "samples", fs::path(target) / "samples", fs::copy_options::recursive);
  if (withTables) fs::copy(source / "zelkor", fs::path(target) / "zelkor", fs::copy_options::recursive);
}

}  // namespace vdm::app::test
