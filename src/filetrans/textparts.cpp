// The lexical rules of source text that textparts.h declares without a body.
#include "filetrans/textparts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vdm::filetrans {

bool onlySigns(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = signLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool endsInLoneSign(std::string_view text) {
  const std::size_t wordEnd = text.find_last_not_of(kBlankBytes);
  if (wordEnd == std::string_view::npos) return false;
  const std::size_t wordStart = text.find_last_of(" \t;", wordEnd);
  const std::size_t from = wordStart == std::string_view::npos ? 0 : wordStart + 1;
  return onlySigns(text.substr(from, wordEnd + 1 - from));
}

std::string trimmedText(std::string_view text) { return std::string(blankTrimmed(text)); }

std::string blanksAsSpaces(std::string_view text, std::string_view separator) {
  std::string out;
  blanksAsSpaces(text, separator, out);
  return out;
}

bool mayHoldWideBlank(std::string_view text) {
  // Every blank but the space and the tab holds one of the bytes 0xA0 (the no-break space of code
  // page 1252, and the last byte of U+00A0), 0xC2 or 0xE2 (the lead bytes of U+00A0, U+2009 and
  // U+202F). One pass over the bytes, eight at a time: only a word with a byte of 0x80 or above,
  // which ASCII never has, is looked at byte by byte.
  const auto wideBlankByteIn = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const auto b = static_cast<unsigned char>(text[k]);
      if (b == 0xA0 || b == 0xC2 || b == 0xE2) return true;
    }
    return false;
  };
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t word = 0;
  for (; word + sizeof kHighBits <= text.size(); word += sizeof kHighBits) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text.data() + word, sizeof bytes);
    if ((bytes & kHighBits) != 0 && wideBlankByteIn(word, word + sizeof bytes)) return true;
  }
  return wideBlankByteIn(word, text.size());
}

void blanksAsSpaces(std::string_view text, std::string_view separator, std::string& out) {
  out.assign(text);
  // A line without a wide blank, as nearly every line is, stays as it is.
  if (!mayHoldWideBlank(text)) return;
  // A wide blank is a blank, never the separator: a tab where the space is the separator.
  const char blank = separator == " " ? '\t' : ' ';
  const auto separatorAt = [&](std::size_t at) {
    return !separator.empty() && text.substr(at, separator.size()) == separator;
  };
  for (std::size_t a = 0; a < text.size();) {
    if (blankLength(text, a) == 0) {
      a += std::max<std::size_t>(1, characterBytes(text, a));
      continue;
    }
    const std::size_t b = pastBlanks(text, a);
    const std::string_view run = text.substr(a, b - a);
    // A quote beside the run opens or closes a quoted field: the run is at the field's edge there.
    const bool beside = a == 0 || b == text.size() || run.find_first_of(kBlankBytes) != std::string_view::npos ||
                        separatorAt(b) || (a >= separator.size() && separatorAt(a - separator.size())) ||
                        text[b] == '"' || text[a - 1] == '"';
    if (beside) {
      for (std::size_t k = a; k < b; ++k) {
        if (!isBlankByte(out[k])) out[k] = blank;
      }
    }
    a = b;
  }
}

bool beginsWithBlankSeparator(std::string_view line, std::string_view separator) {
  if (separator != " ") return false;
  // The separator itself among the blanks in front: a tab or a wider blank there is the first
  // field's edge.
  const std::string_view lead = line.substr(0, pastBlanks(line, 0));
  return lead.find(separator) != std::string_view::npos;
}

void appendUndoubled(std::string_view inner, std::string& out) {
  for (std::size_t k = 0; k < inner.size(); ++k) {
    out += inner[k];
    if (inner[k] == '"' && k + 1 < inner.size() && inner[k + 1] == '"') ++k;
  }
}

}  // namespace vdm::filetrans
