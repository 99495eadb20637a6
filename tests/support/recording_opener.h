// A shell opener that records what the program would open or start instead of doing it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/system/shell.h"

namespace vdm::test {

// Records each call as "url ADDRESS", "file PATH" or "program PROGRAM [ARGUMENT]...", in order.
// A program named in `refused` does not start; "file" there refuses every file.
class RecordingOpener : public ShellOpener {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> refused;

  bool openUrl(const std::string& address, std::string*) override {
    calls.push_back("url " + address);
    return true;
  }
  bool openFile(const std::string& path, std::string*) override {
    calls.push_back("file " + path);
    return !isRefused("file");
  }
  bool startProgram(const std::string& program, const std::vector<std::string>& arguments, std::string*) override {
    std::string call = "program " + program;
    for (const std::string& argument : arguments) call += " [" + argument + "]";
    calls.push_back(call);
    return !isRefused(program);
  }

  // The addresses of the url calls and the paths of the file calls, in order.
  std::vector<std::string> urls() const { return following("url "); }
  std::vector<std::string> files() const { return following("file "); }

 private:
  bool isRefused(const std::string& name) const {
    return std::find(refused.begin(), refused.end(), name) != refused.end();
  }
  std::vector<std::string> following(const std::string& kind) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      if (call.rfind(kind, 0) == 0) found.push_back(call.substr(kind.size()));
    }
    return found;
  }
};

}  // namespace vdm::test
