// Constants and small text helpers that several readers and writers share: one definition each,
// so that files compiled together never meet two of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vdm::filetrans {

// Characters that end a word of a blank-separated line.
inline constexpr std::string_view kWordDelimiters = " ;,\t";
inline constexpr const char* kQuote = "\"";

// Coordinate systems whose numbers are packed degrees: DDD.MMSS and DDDMM.mmm.
inline constexpr int kSystemPackedSeconds = 1;
inline constexpr int kSystemPackedMinutes = 32;

// Widths of a written coordinate (at the target's own decimals) and of a notation field.
inline constexpr int kBaseWidth = 17;
inline constexpr std::size_t kNotationWidth = 19;
// Degrees in a GPS exchange file: width and decimals.
inline constexpr int kDegreeWidth = 15;
inline constexpr int kDegreeDecimals = 6;

// The system sounds of a run: with an error shown, and at a clean end.
inline constexpr const char* kSoundHand = "SystemHand";
inline constexpr const char* kSoundAsterisk = "SystemAsterisk";

inline bool isSign(char c) { return c == '+' || c == '-'; }

inline std::string_view rightTrimmed(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The last four characters of a path (its extension with the dot), in lower case.
inline std::string lowerExtension(const std::string& path) {
  std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return tail;
}

}  // namespace vdm::filetrans
