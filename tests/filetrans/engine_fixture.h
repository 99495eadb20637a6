// What the file engine's tests share: a scratch folder, the run texts in English, a host that
// records what a run shows, and a file written or read whole.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filetrans/filerun.h"
#include "filetrans/runfiles.h"
#include "helpers/language.h"
#include "platform/zelkor/zelkor.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"
#include "../support/text_lines.h"

namespace vdm::filetrans {

inline RunTexts englishTexts() {
  RunTexts texts;
  const NumberedTexts numbered = GETSPRACHFILETEXT("DTAKOORDTRANS");
  for (int n = 1; n <= NumberedTexts::kCount; ++n) texts.text[static_cast<std::size_t>(n)] = numbered[n];
  loadRunOwnTexts(texts);
  return texts;
}

using ::vdm::test::linesOf;
using ::vdm::test::readAll;
using ::vdm::test::writeAll;

// Records what a run shows; asks for a stop once it has let events run `stopAfterEvents` times.
class RecordingHost : public RunHost {
 public:
  void processEvents() override { ++events; }
  bool stopRequested() const override { return stopAfterEvents > 0 && events >= stopAfterEvents; }
  void showError(const std::string& text, const std::string& sound) override {
    errors.push_back(text);
    sounds.push_back(sound);
  }
  void showSuccess(const std::string& text) override { successes.push_back(text); }
  std::string lastError() const override { return errors.empty() ? std::string() : errors.back(); }
  void access(bool allowed) override { accessCalls.push_back(allowed); }
  void sound(const std::string& alias) override { sounds.push_back(alias); }

  int events = 0;
  int stopAfterEvents = 0;
  std::vector<std::string> errors;
  std::vector<std::string> successes;
  std::vector<std::string> sounds;
  std::vector<bool> accessCalls;
};

class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(setdllinit());
    setlanguage(2);
  }
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    dir_ = scratch_.path();
    folders_ = {dir_ + "protocol/", dir_};
    ProtocolFile::forgetOpenedBefore();
  }
  // A text run GK zone 3 on DHDN (EPSG:1673 set) to UTM on ETRS89, values divided by ";".
  FileOptions textRun(const std::string& source, const std::string& target) const {
    FileOptions o;
    o.source = SourceFormat::Text;
    o.target = TargetFormat::Text;
    o.sourcePath = source;
    o.targetPath = target;
    o.sourceSeparator = ";";
    o.targetSeparator = ";";
    o.decimals = 3;
    o.ownDecimalsXZ = o.ownDecimalsYZ = o.ownDecimalsHZ = 3;
    o.sourceSelection = {2, 1, 1, 0, false, true};
    o.targetSelection = {3, 4, 1, 32, true, false};
    return o;
  }

  std::string protocol() const { return readAll(folders_.protocol + kProtocolFileName); }

  test::ScratchFolder scratch_;
  std::string dir_;  // the scratch folder, ending in "/"
  RunFolders folders_;
  RunTexts texts_ = englishTexts();
};

}  // namespace vdm::filetrans
