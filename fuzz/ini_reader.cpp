// Ini text from outside: parsing, lookups, edits and re-parsing must never crash or read out of bounds,
// and an edit must read back.
#include "platform/system/profile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = vdm::ProfileDocument::parse(text);
  const auto names = doc.sectionNames();
  for (const auto& name : names) {
    const auto lines = doc.sectionLines(name);
    if (!lines) {
      __builtin_trap();
    }
    for (const auto& line : *lines) {
      (void)doc.value(name, line.substr(0, line.find('=')));
    }
  }
  if (doc.text() != text) {  // an untouched document writes back byte for byte
    __builtin_trap();
  }
  const std::string section = names.empty() ? "Config" : names.front();
  if (doc.setValue(section, "FuzzKey", "fuzz value")) {
    if (vdm::ProfileDocument::parse(doc.text()).value(section, "FuzzKey") != "fuzz value") {
      __builtin_trap();
    }
  }
  doc.removeSection(section);
  (void)doc.text();
  return 0;
}
