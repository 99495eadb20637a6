// A reading of numbers for the fuzz targets to hold the readers to, written apart from the
// program's own and kept plain: a value a reader gives must be the whole number of a field of its
// source (or of such a field behind a name), never a part of one.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strict {

inline bool digit(char c) { return c >= '0' && c <= '9'; }
inline bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool word(char c) { return digit(c) || letter(c) || c == '_'; }

// Digits followed by at most one "." and digits, then an optional exponent; at least one digit.
inline bool plainBody(std::string_view s) {
  std::size_t i = 0, digits = 0;
  while (i < s.size() && digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < s.size() && digit(s[i])) ++i;
    if (i == start) return false;
  }
  return i == s.size();
}

// The number the whole field denotes: blanks and tabs around it, a sign (+, - or U+2212) glued to
// it, plain digits, or a first group of one to three digits and groups of three behind one mark
// (apostrophe, underscore, blank, no-break space, thin space, narrow no-break space, typographic
// apostrophe; 0xA0 and 0x92 of code page 1252) that is no part of the separator.
inline std::optional<double> number(std::string_view field, std::string_view separator) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  bool negative = false;
  if (field.starts_with("\xE2\x88\x92")) {
    negative = true;
    field.remove_prefix(3);
  } else if (!field.empty() && (field[0] == '-' || field[0] == '+')) {
    negative = field[0] == '-';
    field.remove_prefix(1);
  }
  std::string body;
  if (plainBody(field)) body = field;
  static const std::string_view kMarks[] = {
      "'", "_", " ", "\xC2\xA0", "\xA0", "\xE2\x80\x89", "\xE2\x80\xAF", "\xE2\x80\x99", "\x92"};
  for (const std::string_view mark : kMarks) {
    if (!body.empty() || separator.find(mark) != std::string_view::npos) continue;
    // Groups: the first of one to three digits, every further one three digits behind the mark.
    std::size_t i = 0;
    while (i < field.size() && digit(field[i])) ++i;
    if (i < 1 || i > 3) continue;
    std::string digits(field.substr(0, i));
    bool groups = false;
    while (field.substr(i, mark.size()) == mark) {
      const std::size_t g = i + mark.size();
      if (g + 3 > field.size() || !digit(field[g]) || !digit(field[g + 1]) || !digit(field[g + 2]) ||
          (g + 3 < field.size() && digit(field[g + 3]))) {
        groups = false;
        break;
      }
      digits += field.substr(g, 3);
      i = g + 3;
      groups = true;
    }
    if (!groups) continue;
    const std::string_view rest = field.substr(i);
    if (!rest.empty() && rest[0] != '.' && rest[0] != 'e' && rest[0] != 'E') continue;
    if (!plainBody(digits + std::string(rest))) continue;
    body = digits + std::string(rest);
  }
  if (body.empty()) return std::nullopt;
  double value = 0.0;
  const auto r = std::from_chars(body.data(), body.data() + body.size(), value);
  if (r.ec != std::errc{} || r.ptr != body.data() + body.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

// True when a digit of the text stands outside a word that starts with a letter ("P1" holds none).
inline bool strayDigits(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!digit(text[i])) continue;
    std::size_t k = i;
    while (k > 0 && word(text[k - 1])) --k;
    if (!letter(text[k])) return true;
  }
  return false;
}

// A character that parts a name or a text behind from a number: ASCII, no part of a number or a word.
inline bool parts(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x80 && b >= 0x09 && !word(c) && c != '.' && c != ',' && c != '+' && c != '-' && c != '\'';
}

// True when `value` is the number of the whole field, or of the field without a name in front
// (`front`) or a text behind (`behind`) that holds no digit of its own and is parted from it.
// Fields longer than `kLongest` are not looked into and pass.
inline bool isReading(std::string_view field, double value, std::string_view separator, bool front, bool behind) {
  constexpr std::size_t kLongest = 200;
  if (field.size() > kLongest) return true;
  // No number goes past a byte that none is made of.
  const auto inNumber = [](char c) {
    return digit(c) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E' || c == '\'' || c == '_' || c == ' ' ||
           c == '\t' || static_cast<unsigned char>(c) >= 0x80;
  };
  std::vector<std::size_t> stop(field.size() + 1, field.size());
  for (std::size_t i = field.size(); i-- > 0;) stop[i] = inNumber(field[i]) ? stop[i + 1] : i;
  std::vector<bool> endOk(field.size() + 1, true);
  for (std::size_t m = 0; m < field.size(); ++m) {
    // Behind a number a comma parts a text too ("2,P7"): glued digits behind it would be stray.
    endOk[m] = behind && (parts(field[m]) || field[m] == ',') && !strayDigits(field.substr(m));
  }
  for (std::size_t k = 0; k < field.size(); ++k) {
    if (k > 0 && !(front && parts(field[k - 1]) && !strayDigits(field.substr(0, k)))) continue;
    for (std::size_t m = stop[k]; m > k; --m) {
      if (!endOk[m] || !(digit(field[m - 1]) || field[m - 1] == '.' || field[m - 1] == ' ' || field[m - 1] == '\t')) {
        continue;
      }
      const std::optional<double> n = number(field.substr(k, m - k), separator);
      if (n && *n == value) return true;
    }
  }
  return false;
}

// The text cut at every byte of `at`; empty pieces kept.
inline std::vector<std::string_view> split(std::string_view text, std::string_view at) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || at.find(text[i]) != std::string_view::npos) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

// True when `value` is a reading of one of the fields.
inline bool readingOfAny(const std::vector<std::string_view>& fields, double value, std::string_view separator,
                         bool front, bool behind) {
  for (const std::string_view f : fields) {
    if (isReading(f, value, separator, front, behind)) return true;
  }
  return false;
}

// The lines of the source as a line reader finds them: CR, LF or CR LF end a line; a UTF-8
// byte-order mark in front is no part of the first.
inline std::vector<std::string> linesOf(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

inline void require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace strict
