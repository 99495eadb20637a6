// What the point-reader tests share: a sink that keeps the error lines a reader writes, options
// made by one change to a starting set, and a source opened on a file the test wrote.
#pragma once

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace vdm::filetrans {

class ErrorLines : public ErrorSink {
 public:
  void errorLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// `start` with `change` applied to it.
template <class Change>
FileOptions with(FileOptions start, Change change) {
  change(start);
  return start;
}
// The default options with `change` applied to them.
template <class Change>
FileOptions with(Change change) {
  FileOptions start;
  change(start);
  return start;
}

class ReaderTest : public EngineTest {
 protected:
  // Writes `content` into the file `name` of the test's folder and opens it as `source`.
  void openSource(SourceFile& source, const std::string& name, const std::string& content) {
    writeAll(dir_ + name, content);
    std::string reason;
    ASSERT_EQ(source.open(dir_ + name, true, reason), SourceFile::Open::Ok) << reason;
  }
};

}  // namespace vdm::filetrans
