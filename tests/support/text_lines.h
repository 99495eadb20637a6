// A text as its lines, for tests that compare what a run or a window wrote line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace vdm::test {

// The lines of `text`, without their ends (LF or CR LF); no line behind a last line end.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace vdm::test
