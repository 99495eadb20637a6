// A conversion host for the object file tests: records the hints a conversion gives and asks for
// a stop after a number of looks, or never.
#pragma once

#include <string>
#include <vector>

#include "objectfiles/conversion.h"

namespace vdm::test {

struct RecordingConversionHost : objectfiles::ConversionHost {
  bool stopRequested() override { return stopAfter >= 0 && calls++ >= stopAfter; }
  void hint(int text) override { hints.push_back(text); }
  void sideFile(int, const std::string&) override {}
  void progress(long) override {}
  std::vector<int> hints;
  int stopAfter = -1;  // the looks at stopRequested() that go on; -1: never stop
  int calls = 0;
};

}  // namespace vdm::test
