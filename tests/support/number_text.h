// A double as the shortest text that reads back to the same double.
#pragma once

#include <charconv>
#include <string>

namespace vdm::test {

// The shortest text that reads back to `v`, with "." whatever the locale.
inline std::string number(double v) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

}  // namespace vdm::test
