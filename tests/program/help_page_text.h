// The help pages as shipped: the character references the pages use, read the way a browser shows
// them. Shared by the tests that read the pages.
#pragma once

#include <string>
#include <utility>

namespace vdm::program::test {

inline std::string htmlText(std::string text) {
  static const std::pair<const char*, const char*> kReferences[] = {
      {"&lt;", "<"},        {"&gt;", ">"},         {"&quot;", "\""},      {"&#39;", "'"},
      {"&nbsp;", "\u00a0"}, {"&minus;", "\u2212"}, {"&ndash;", "\u2013"}, {"&amp;", "&"}};
  for (const auto& [reference, character] : kReferences) {
    for (std::size_t at = text.find(reference); at != std::string::npos;
         at = text.find(reference, at + std::string(character).size())) {
      text.replace(at, std::string(reference).size(), character);
    }
  }
  return text;
}

}  // namespace vdm::program::test
