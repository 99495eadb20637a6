// The lexical classes of source text: blanks of every width, line breaks, digits and letters,
// signs, the quote, the one word cut and the trimming of blanks, one definition each for every
// reader, the height rules and the writers. Knows nothing of fields, records, runs or formats.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/system/numberfield.h"

namespace vdm::filetrans {

// Characters that end a word of a blank-separated line.
inline constexpr std::string_view kWordDelimiters = " ;,\t";
inline constexpr const char* kQuote = "\"";

// True when a full-width digit stands at `at`.
inline bool wideDigitAt(std::string_view text, std::size_t at) {
  return at + 2 < text.size() && text[at] == '\xEF' && text[at + 1] == '\xBC' &&
         static_cast<unsigned char>(text[at + 2]) >= 0x90 && static_cast<unsigned char>(text[at + 2]) <= 0x99;
}

// A sign of one byte that the grammar reads as one, for the plain-line path; every sign and dash in
// a sign's place, wider ones too, is fieldSignLength's.
inline bool isSign(char c) { return c == '+' || c == '-'; }

inline bool isDigitChar(char c) { return c >= '0' && c <= '9'; }
inline bool isLetterChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isAlnumChar(char c) { return isDigitChar(c) || isLetterChar(c); }

// The bytes of the character at `at` as a width counts it (fieldCharacterLength), ASCII without a call.
inline std::size_t characterBytes(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) < 0x80 ? 1 : fieldCharacterLength(text, at);
}

// Length of a character that stands for a sign at `at` (+, -, the minus sign U+2212, or a dash or
// full-width plus that only looks like one), 0 when none does: the grammar's own notion of a sign.
inline std::size_t signLength(std::string_view text, std::size_t at) { return fieldSignLength(text, at); }

// True when the text is only signs: a sign parted from its digits.
bool onlySigns(std::string_view text);

// True when the last word of the text (words parted by blanks, tabs and semicolons) is only
// signs: the text in front of a value ends in a sign parted from its digits ("1234.5 - ").
bool endsInLoneSign(std::string_view text);

// A blank of one byte: the space or the tab. By the time a line's fields are cut, its wide blanks
// beside a field stand as spaces (or tabs, where the space is the separator), so this is the blank
// rule there; on raw text blankLength reads the wide ones as well.
inline bool isBlankByte(char c) { return c == ' ' || c == '\t'; }
// The same bytes as a set, for a search.
inline constexpr std::string_view kBlankBytes = " \t";

// A blank that one byte makes at the start of a character: a blank byte, or a byte 0xA0 that no
// UTF-8 character claims, the no-break space of code page 1252.
inline bool isOneByteBlank(char c) { return isBlankByte(c) || c == '\xA0'; }

inline bool isLineBreakByte(char c) { return c == '\n' || c == '\r'; }

// Length in bytes of the blank that starts at `at`, 0 when none does. Blanks are the space and the
// tab, and in UTF-8 the no-break space (U+00A0), the thin space (U+2009) and the narrow no-break
// space (U+202F); a byte 0xA0 that no UTF-8 character claims is the no-break space of code page
// 1252, as the number grammar reads it. `at` must stand at the start of a character.
inline std::size_t blankLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  // An ASCII byte is a blank only as the space or the tab.
  if (static_cast<unsigned char>(text[at]) < 0x80) return isBlankByte(text[at]) ? 1 : 0;
  if (isOneByteBlank(text[at])) return 1;
  const std::string_view rest = text.substr(at);
  if (rest.substr(0, 2) == "\xC2\xA0") return 2;
  if (rest.substr(0, 3) == "\xE2\x80\x89" || rest.substr(0, 3) == "\xE2\x80\xAF") return 3;
  return 0;
}

// Length in bytes of the blank that ends just in front of `end`, 0 when none does: the same blanks
// as blankLength, read backwards, so that the last byte of a wider character (0xA0 ends U+2020 as
// well) is never taken for a blank of its own.
inline std::size_t blankLengthBefore(std::string_view text, std::size_t end) {
  if (end == 0 || end > text.size()) return 0;
  if (static_cast<unsigned char>(text[end - 1]) < 0x80) return isBlankByte(text[end - 1]) ? 1 : 0;
  const std::string_view head = text.substr(0, end);
  const auto endsWith = [&](std::string_view tail) {
    return head.size() >= tail.size() && head.substr(head.size() - tail.size()) == tail;
  };
  if (endsWith("\xE2\x80\x89") || endsWith("\xE2\x80\xAF")) return 3;
  if (endsWith("\xC2\xA0")) return 2;
  const auto b = static_cast<unsigned char>(head.back());
  if (isBlankByte(head.back())) return 1;
  if (b != 0xA0) return 0;
  // A lone 0xA0 is a blank unless a whole UTF-8 character begun in front of it takes it in, as a
  // reading forwards steps: a character that breaks off (a byte behind that continues none, or the
  // text's end) is one byte, and the 0xA0 behind it stands alone.
  for (std::size_t back = 1; back <= 3 && back < head.size(); ++back) {
    const std::size_t lead = head.size() - 1 - back;
    if ((static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) continue;  // another continuation byte
    return fieldCharacterLength(text, lead) > back ? 0 : 1;
  }
  return 1;
}

// The text between a quoted field's quotes, `inner`, appended to `out` with two quotes in a row
// made one.
void appendUndoubled(std::string_view inner, std::string& out);

// Where the blanks that start at `at` end (at itself when none start there).
inline std::size_t pastBlanks(std::string_view text, std::size_t at) {
  while (const std::size_t n = blankLength(text, at)) at += n;
  return at;
}

// Where the blanks that end in front of `end` start (end itself when none end there).
inline std::size_t beforeBlanks(std::string_view text, std::size_t end) {
  while (const std::size_t n = blankLengthBefore(text, end)) end -= n;
  return end;
}

// The text without the blanks (of every width) that end it.
inline std::string_view rightTrimmed(std::string_view text) { return text.substr(0, beforeBlanks(text, text.size())); }

// The text without the blanks (of every width) that start and end it.
inline std::string_view blankTrimmed(std::string_view text) {
  const std::size_t from = pastBlanks(text, 0);
  return text.substr(from, std::max(from, beforeBlanks(text, text.size())) - from);
}

// Text trimmed of blanks at both ends.
std::string trimmedText(std::string_view text);

// The text with each no-break, thin or narrow no-break space that stands beside a field turned
// into spaces (tabs where the space is the separator: a blank, never the separator), byte for
// byte, so that every position stays: one in a run of blanks that starts or ends the text, touches
// `separator` (may be empty) or a quote, or holds a space or tab. Such a blank parts a value from its
// neighbours as a space does; one between digits alone still groups them.
std::string blanksAsSpaces(std::string_view text, std::string_view separator);
// The same into `out`, whose storage is reused from line to line.
void blanksAsSpaces(std::string_view text, std::string_view separator, std::string& out);
// False when the text holds none of the bytes a blank wider than a byte begins or ends with:
// blanksAsSpaces then leaves it as it is.
bool mayHoldWideBlank(std::string_view text);

// True when the separator is the blank and the line begins with a run of blanks that holds it:
// the line would open an empty field and move every value one field on.
bool beginsWithBlankSeparator(std::string_view line, std::string_view separator);

}  // namespace vdm::filetrans
