// Texts as UTF-16 bytes, as editors save "Unicode" files, for tests that read such files.
#pragma once

#include <string>
#include <string_view>

namespace vdm::test {

// The UTF-16 bytes of `text`, little-endian unless `bigEndian`, behind the byte-order mark unless
// `mark` is false.
inline std::string utf16(std::u16string_view text, bool bigEndian = false, bool mark = true) {
  std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (const char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// The same of an ASCII text.
inline std::string utf16(std::string_view ascii, bool bigEndian = false, bool mark = true) {
  return utf16(std::u16string(ascii.begin(), ascii.end()), bigEndian, mark);
}

}  // namespace vdm::test
