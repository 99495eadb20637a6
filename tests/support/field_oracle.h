// A second statement of what a field of a coordinate source means, kept apart from the program's
// readers and its number grammar so that each can be held to the other. It finds every reading of
// a field (where a name in front of the number may end, where a text behind it may begin, which
// character is the decimal mark and which a grouping mark) and gives the number only when there is
// exactly one reading; any other field is refused. On top of that it says, for each reader of one
// point a line, which text of a line is the field of x, of y and of the height (a field of a
// column counted in characters), which lines of the bytes a record is (every line one record), and
// which settings are refused before a line is read.
//
// The rules of a number: an optional sign (+, - or U+2212) glued to the digits; digits, plain or
// grouped (a first group of one to three digits, then groups of three behind one and the same
// mark: apostrophe, underscore, blank, no-break space, thin space, narrow no-break space,
// typographic apostrophe, or code page 1252's 0xA0 and 0x92; a character of the separator is no
// mark); a decimal mark and digits; an optional exponent, its sign one of the number's. With a
// decimal comma, a point is either a grouping mark or, in a field without a comma, the decimal
// mark: "1.000" has two readings.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oracle {

inline bool digit(char c) { return c >= '0' && c <= '9'; }
inline bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool wordChar(char c) { return digit(c) || letter(c) || c == '_'; }
inline bool blank(char c) { return c == ' ' || c == '\t'; }
// The bytes of a name's letter at `at`, 0 where none stands (below, by its own rule).
inline std::size_t letterBytes(std::string_view t, std::size_t at);

struct Settings {
  std::string separator = ";";
  bool decimalComma = false;
  int readPosition = 1;
  bool threeD = false;
  bool swapped = false;
  // Column widths of x, y and the height in characters; 0 sets no limit.
  int widthX = 0, widthY = 0, widthH = 0;
};

struct Point {
  bool read = false;
  double x = 0.0, y = 0.0, h = 0.0;
};

// One way of reading a number: which byte is the decimal mark and which texts group digits.
struct Convention {
  char decimal;
  std::vector<std::string_view> marks;
};

inline std::vector<Convention> conventions(bool decimalComma, std::string_view separator) {
  static constexpr std::string_view kMarks[] = {
      "'", "_", " ", "\xC2\xA0", "\xA0", "\xE2\x80\x89", "\xE2\x80\xAF", "\xE2\x80\x99", "\x92"};
  std::vector<std::string_view> marks;
  for (const std::string_view m : kMarks) {
    // A mark of one byte is no mark when it is a byte of the separator; one of more bytes when
    // the separator holds it.
    const bool inSeparator =
        m.size() == 1 ? separator.find(m[0]) != std::string_view::npos : separator.find(m) != std::string_view::npos;
    if (!inSeparator) marks.push_back(m);
  }
  if (!decimalComma) return {{'.', marks}};
  std::vector<Convention> both{{',', marks}, {'.', marks}};
  if (separator.find('.') == std::string_view::npos) both[0].marks.push_back(".");
  return both;
}

// Length of the mark of `c` at `at`, 0 when none stands there.
inline std::size_t markAt(std::string_view s, std::size_t at, const Convention& c) {
  for (const std::string_view m : c.marks) {
    if (s.substr(at, m.size()) == m) return m.size();
  }
  return 0;
}

// Code page 1252's no-break space and typographic apostrophe are the same marks as in UTF-8.
inline std::string_view sameMark(std::string_view mark) {
  if (mark == "\xA0") return "\xC2\xA0";
  if (mark == "\x92") return "\xE2\x80\x99";
  return mark;
}

// The last and the first character of a text: a well-formed UTF-8 sequence, else one byte.
inline std::size_t utf8Length(std::string_view t, std::size_t at) {
  const auto b = static_cast<unsigned char>(t[at]);
  const std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : (b >= 0xE0 && b < 0xF0) ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (n == 0 || at + n > t.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(t[at + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}
// The code point of the well-formed UTF-8 sequence of `n` bytes at `at`.
inline char32_t codePoint(std::string_view t, std::size_t at, std::size_t n) {
  static constexpr unsigned char kLead[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t c = static_cast<unsigned char>(t[at]) & kLead[n];
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(t[at + k]) & 0x3F);
  return c;
}

// The bytes of a name's letter at `at`, 0 where none stands: an ASCII letter, or one beyond ASCII
// in UTF-8 of the scripts a name is written in here ("Süd", "Ωx", "中"). Stated on its own, from the
// blocks of those scripts, so that the program's notion of a letter is held to it, not taken from
// it.
struct LetterBlock {
  char32_t first, last;
};
// Latin-1 and Latin Extended (the multiplication and division signs aside), Greek (its question
// mark and ano teleia aside), Cyrillic, Hebrew, Arabic letters, Latin Extended Additional, kana,
// Chinese and Korean.
inline constexpr LetterBlock kLetterBlocks[] = {{0xC0, 0xD6},    {0xD8, 0xF6},     {0xF8, 0x24F},    {0x370, 0x37D},
                                                {0x37F, 0x386},  {0x388, 0x3FF},   {0x400, 0x52F},   {0x5D0, 0x5EA},
                                                {0x620, 0x64A},  {0x1E00, 0x1EFF}, {0x3041, 0x30FF}, {0x4E00, 0x9FFF},
                                                {0xAC00, 0xD7A3}};

inline std::size_t letterBytes(std::string_view t, std::size_t at) {
  if (letter(t[at])) return 1;
  const std::size_t n = utf8Length(t, at);
  if (n < 2) return 0;
  const char32_t c = codePoint(t, at, n);
  for (const LetterBlock& b : kLetterBlocks) {
    if (c >= b.first && c <= b.last) return n;
  }
  return 0;
}

inline std::string_view lastChar(std::string_view t) {
  for (std::size_t n = 2; n <= 4 && n <= t.size(); ++n) {
    if (utf8Length(t, t.size() - n) == n) return t.substr(t.size() - n);
  }
  return t.substr(t.size() - 1);
}
inline std::string_view firstChar(std::string_view t) {
  const std::size_t n = utf8Length(t, 0);
  return t.substr(0, n == 0 ? 1 : n);
}

// The separator of a CSV source: the first character of the separator text (";" when it is
// empty), whole however many bytes it takes in UTF-8 (`¦`, `§`).
inline std::string_view csvSeparator(const Settings& s) {
  return firstChar(s.separator.empty() ? std::string_view(";") : std::string_view(s.separator));
}

// A separator that holds the decimal mark or a digit leaves a field of a number more than one
// reading (or none): such a setting is refused before any line is read. A CSV source divides its
// fields by its separator (csvSeparator) and a value in double quotes has one reading whatever the
// separator, so there only a digit refuses the setting; a separator that is the decimal mark
// refuses each line whose values are not all quoted (csvLine).
inline bool settingRefused(const Settings& s, bool csv = false) {
  const std::string_view sep = csv ? csvSeparator(s) : std::string_view(s.separator);
  const char mark = s.decimalComma ? ',' : '.';
  for (const char c : sep) {
    if (digit(c) || (!csv && c == mark)) return true;
  }
  return false;
}

// The value of `s` read whole as a number of convention `c`; none when it is no number. An
// infinite value (beyond the range of a double) is a reading too, given as infinity.
inline std::optional<double> wholeNumber(std::string_view s, const Convention& c) {
  std::string plain;
  std::size_t i = 0;
  if (s.starts_with("\xE2\x88\x92")) {
    plain += '-';
    i = 3;
  } else if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    if (s[0] == '-') plain += '-';
    i = 1;
  }
  std::size_t intDigits = 0;
  while (i < s.size() && digit(s[i])) plain += s[i++], ++intDigits;
  // Groups: only behind a first group of one to three digits, all behind the same mark.
  std::string_view mark;
  while (intDigits >= 1 && i < s.size()) {
    const std::size_t m = markAt(s, i, c);
    if (m == 0) break;
    if (intDigits > 3 && mark.empty()) return std::nullopt;
    const std::string_view here = sameMark(s.substr(i, m));
    if (!mark.empty() && here != mark) return std::nullopt;
    if (i + m + 3 > s.size() || !digit(s[i + m]) || !digit(s[i + m + 1]) || !digit(s[i + m + 2])) {
      return std::nullopt;
    }
    if (i + m + 3 < s.size() && digit(s[i + m + 3])) return std::nullopt;
    mark = here;
    plain.append(s.substr(i + m, 3));
    i += m + 3;
  }
  std::size_t fraction = 0;
  if (i < s.size() && s[i] == c.decimal) {
    plain += '.';
    ++i;
    while (i < s.size() && digit(s[i])) plain += s[i++], ++fraction;
  }
  if (intDigits + fraction == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    plain += 'e';
    ++i;
    if (s.substr(i, 3) == "\xE2\x88\x92") {
      plain += '-';
      i += 3;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      plain += s[i++];
    }
    std::size_t exponent = 0;
    while (i < s.size() && digit(s[i])) plain += s[i++], ++exponent;
    if (exponent == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  double value = 0.0;
  const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (r.ec != std::errc{} || r.ptr != plain.data() + plain.size() || !std::isfinite(value)) {
    return HUGE_VAL;
  }
  return value;
}

// What parts a name or a text from a number: a blank, a tab, or ASCII punctuation but that a
// number is made of (point, signs, apostrophe, underscore); a separator's byte parts too. A comma
// parts a text behind a number written with the decimal point, and never a name in front, since
// ",5" is a fraction in the one convention or the other.
inline bool parting(char c, std::string_view separator, bool decimalComma, bool inFront) {
  const auto b = static_cast<unsigned char>(c);
  if (blank(c)) return true;
  if (c == '.') return false;
  if (c == ',') return !inFront && !decimalComma;
  if (b < 0x80 && !digit(c) && !letter(c) && b > 0x20 && b < 0x7F) {
    if (separator.find(c) != std::string_view::npos) return true;
    return !(c == '+' || c == '-' || c == '\'' || c == '_');
  }
  return b < 0x80 && separator.find(c) != std::string_view::npos;
}

// A full-width digit: never a digit of a number, and no name or text may hold one.
inline bool wideDigits(std::string_view t) {
  for (std::size_t k = 0; k + 2 < t.size(); ++k) {
    const auto c = static_cast<unsigned char>(t[k + 2]);
    if (t[k] == '\xEF' && t[k + 1] == '\xBC' && c >= 0x90 && c <= 0x99) return true;
  }
  return false;
}

// True when the text ends (blanks passed over) like a number that goes on: a sign, a dash, a
// decimal mark or a grouping mark.
inline bool endsLikeANumber(std::string_view t, const std::vector<Convention>& cs) {
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  if (t.empty()) return false;
  static constexpr std::string_view kSigns[] = {"+",
                                                "-",
                                                "\xE2\x88\x92",
                                                "\xE2\x80\x90",
                                                "\xE2\x80\x91",
                                                "\xE2\x80\x92",
                                                "\xE2\x80\x93",
                                                "\xE2\x80\x94",
                                                "\xEF\xB9\xA3",
                                                "\xEF\xBC\x8D",
                                                "\xEF\xBC\x8B",
                                                "\x96",
                                                "\x97"};
  const std::string_view last = lastChar(t);
  for (const std::string_view s : kSigns) {
    if (last == s) return true;
  }
  for (const Convention& c : cs) {
    if (last.size() == 1 && last[0] == c.decimal) return true;
    for (const std::string_view m : c.marks) {
      if (m != " " && last == m) return true;
    }
  }
  return false;
}

// True when the text starts (blanks passed over) like a number or a part of one.
inline bool startsLikeANumber(std::string_view t, const std::vector<Convention>& cs) {
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  if (t.empty()) return false;
  if (digit(t[0]) || t[0] == '+' || t[0] == '-') return true;
  static constexpr std::string_view kSigns[] = {"\xE2\x88\x92", "\xE2\x80\x90", "\xE2\x80\x91", "\xE2\x80\x92",
                                                "\xE2\x80\x93", "\xE2\x80\x94", "\xEF\xB9\xA3", "\xEF\xBC\x8D",
                                                "\xEF\xBC\x8B", "\x96",         "\x97"};
  const std::string_view first = firstChar(t);
  for (const std::string_view s : kSigns) {
    if (first == s) return true;
  }
  for (const Convention& c : cs) {
    if (first.size() == 1 && first[0] == c.decimal) return true;
    for (const std::string_view m : c.marks) {
      if (m != " " && first == m) return true;
    }
  }
  // A detached exponent, complete or not, would change the number: the field is not wholly one.
  return (t[0] == 'e' || t[0] == 'E') && t.size() > 1 &&
         (digit(t[1]) || t[1] == '+' || t[1] == '-' || t.substr(1, 3) == "\xE2\x88\x92");
}

// The words of a text: runs of letters (beyond ASCII too), digits and underscores.
struct Word {
  std::size_t begin, end;
};
inline std::vector<Word> wordsOf(std::string_view t) {
  const auto wordBytes = [&](std::size_t at) -> std::size_t {
    return digit(t[at]) || t[at] == '_' ? 1 : letterBytes(t, at);
  };
  std::vector<Word> words;
  for (std::size_t i = 0; i < t.size();) {
    if (wordBytes(i) == 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < t.size() && wordBytes(j) > 0) j += wordBytes(j);
    words.push_back({i, j});
    i = j;
  }
  return words;
}

inline std::size_t quotes(std::string_view t) {
  std::size_t n = 0;
  for (const char c : t) n += c == '"';
  return n;
}

// A name in front of a number: it holds a digit only in a word that begins with a letter, or in a
// word of digits alone that stands between blanks behind such a word ("Pkt 12").
inline bool nameDigitsOk(std::string_view name) {
  bool letterWordSeen = false;
  for (const Word& w : wordsOf(name)) {
    const std::string_view word = name.substr(w.begin, w.end - w.begin);
    if (letterBytes(word, 0) > 0) {
      letterWordSeen = true;
      continue;
    }
    bool hasDigit = false, onlyDigits = true;
    for (const char c : word) {
      hasDigit = hasDigit || digit(c);
      onlyDigits = onlyDigits && digit(c);
    }
    if (!hasDigit) continue;
    const bool alone = w.begin > 0 && blank(name[w.begin - 1]) && w.end < name.size() && blank(name[w.end]);
    if (!(onlyDigits && alone && letterWordSeen)) return false;
  }
  return true;
}

// A text behind a number holds a digit only in words that begin with a letter.
inline bool textDigitsOk(std::string_view text) {
  for (const Word& w : wordsOf(text)) {
    if (letterBytes(text, w.begin) > 0) continue;
    for (std::size_t k = w.begin; k < w.end; ++k) {
      if (digit(text[k])) return false;
    }
  }
  return true;
}

struct Reading {
  std::size_t begin, end;
  double value;
};

// Every reading of the field: a number, with a name in front when `front` and a text behind when
// `behind`; a pair of double quotes around the number (blanks between) is no name or text. A
// reading whose number could go on into digits glued to a name's word over a grouping mark
// ("P1 345.5" as "P" and 1 345.5) counts as a second reading.
inline std::vector<Reading> readings(std::string_view field, bool decimalComma, std::string_view separator, bool front,
                                     bool behind) {
  std::vector<Reading> found;
  std::size_t a = 0, b = field.size();
  while (a < b && blank(field[a])) ++a;
  while (b > a && blank(field[b - 1])) --b;
  const std::string_view f = field.substr(a, b - a);
  const std::vector<Convention> cs = conventions(decimalComma, separator);
  const auto add = [&](std::size_t i, std::size_t j, double v) {
    for (const Reading& r : found) {
      if (r.begin == i && r.end == j && (r.value == v || (std::isnan(r.value) && std::isnan(v)))) return;
    }
    found.push_back({i, j, v});
  };
  // No number goes past a byte that none is made of: that bounds where one starting at i ends.
  const auto inNumber = [](char c) {
    return digit(c) || c == '.' || c == ',' || c == '+' || c == '-' || c == 'e' || c == 'E' || c == '\'' || c == '_' ||
           c == ' ' || static_cast<unsigned char>(c) >= 0x80;
  };
  std::vector<std::size_t> stop(f.size() + 1, f.size());
  for (std::size_t k = f.size(); k-- > 0;) stop[k] = inNumber(f[k]) ? stop[k + 1] : k;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!(digit(f[i]) || f[i] == '.' || f[i] == ',' || f[i] == '+' || f[i] == '-' || f[i] == '\xE2')) continue;
    if (i > 0 && !parting(f[i - 1], separator, decimalComma, true)) continue;
    // Where the quote in front of the number stands, if one does.
    std::size_t q = i;
    while (q > 0 && blank(f[q - 1])) --q;
    const bool quoteInFront = q > 0 && f[q - 1] == '"';
    for (std::size_t j = stop[i]; j > i; --j) {
      if (j < f.size() && !parting(f[j], separator, decimalComma, false)) continue;
      std::size_t r = j;
      while (r < f.size() && blank(f[r])) ++r;
      const bool quoted = quoteInFront && r < f.size() && f[r] == '"';
      const std::string_view name = f.substr(0, quoted ? q - 1 : i);
      const std::string_view text = f.substr(quoted ? r + 1 : j);
      const bool hasName = name.find_first_not_of(" \t") != std::string_view::npos;
      const bool hasText = text.find_first_not_of(" \t") != std::string_view::npos;
      if (hasName && !front) continue;
      if (hasText && !behind) continue;
      if (!quoted && ((i > 0 && !front) || (j < f.size() && !behind))) continue;
      if (quotes(name) % 2 != 0 || quotes(text) % 2 != 0) continue;
      // A name or a text stands apart from the number (its quotes) by a blank or the separator: a
      // mark glued to it ("12%", "#12", "(12)", "5,") leaves the field no whole number.
      const auto apart = [&](char c) { return blank(c) || separator.find(c) != std::string_view::npos; };
      const std::size_t numberFrom = quoted ? q - 1 : i, numberTo = quoted ? r + 1 : j;
      if ((numberFrom > 0 && !apart(f[numberFrom - 1])) || (numberTo < f.size() && !apart(f[numberTo]))) continue;
      if (hasName &&
          (!nameDigitsOk(f.substr(0, i)) || wideDigits(f.substr(0, i)) || endsLikeANumber(f.substr(0, i), cs)))
        continue;
      if (hasText && (!textDigitsOk(f.substr(j)) || wideDigits(f.substr(j)) || startsLikeANumber(f.substr(j), cs)))
        continue;
      for (const Convention& c : cs) {
        const std::optional<double> v = wholeNumber(f.substr(i, j - i), c);
        if (!v) continue;
        add(i, j, *v);
        // Digits glued to a word in front that a grouping mark joins to this number.
        // A blank counts here even where it groups no digits of a field ("P1 600 000.000" read
        // with a blank separator), since a name's digits in front of it could be the number's.
        Convention grouped = c;
        grouped.marks.push_back(" ");
        std::size_t m = 0;
        for (const std::string_view mark : grouped.marks) {
          if (i > mark.size() && f.substr(i - mark.size(), mark.size()) == mark) m = i - mark.size();
        }
        if (m > 0 && digit(f[m - 1])) {
          std::size_t d = m - 1;
          while (d > 0 && digit(f[d - 1])) --d;
          const bool blankMark = f[m] == ' ' && std::find(c.marks.begin(), c.marks.end(), " ") == c.marks.end();
          if (const std::optional<double> longer = wholeNumber(f.substr(d, j - d), blankMark ? grouped : c)) {
            add(d, j, *longer);
          }
        }
      }
    }
  }
  return found;
}

// The field's one number, or none when it has no reading or more than one.
inline std::optional<double> only(const std::vector<Reading>& found) {
  if (found.size() != 1 || !std::isfinite(found[0].value)) return std::nullopt;
  return found[0].value;
}

inline std::optional<double> number(std::string_view field, const Settings& s, std::string_view separator, bool front,
                                    bool behind) {
  return only(readings(field, s.decimalComma, separator, front, behind));
}

inline Point point(double a, double b, double h, const Settings& s) {
  Point p;
  p.read = true;
  p.x = s.swapped ? b : a;
  p.y = s.swapped ? a : b;
  p.h = s.threeD ? h : 0.0;
  return p;
}

// The line from its read position on: behind the separator that ends field readPosition - 1;
// nothing when the line has fewer fields.
// Where the blank separator is a run of blanks and tabs, which parts two fields once (a tab alone
// too), the line's leading tabs are passed over first and each run behind a field as a whole.
inline std::size_t findSeparator(std::string_view t, std::string_view sep, std::size_t from = 0) {
  return sep == " " ? t.find_first_of(" \t", from) : t.find(sep, from);
}
inline std::optional<std::string_view> fromReadPosition(std::string_view line, std::string_view sep, int readPosition) {
  if (sep == " ") line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
  for (int k = 1; k < readPosition; ++k) {
    const std::size_t at = findSeparator(line, sep);
    if (at == std::string_view::npos) return std::nullopt;
    line.remove_prefix(at + sep.size());
    if (sep == " ") line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
  }
  return line;
}

// The text with each no-break, thin or narrow no-break space (and code page 1252's 0xA0) made a
// space where it stands in a run of blanks that starts or ends the text, touches the separator
// (none when empty) or a quote, or holds a blank or tab: a blank at a field's edge, where between
// digits alone it groups them. Where the blank is the separator it becomes a tab: a blank, not the
// separator.
inline std::string wideBlanksAtEdgesAsSpaces(std::string_view t, std::string_view sep = {}) {
  const auto wideAt = [&](std::size_t k) -> std::size_t {
    for (const std::string_view w : {"\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF"}) {
      if (t.substr(k, w.size()) == w) return w.size();
    }
    return t[k] == '\xA0' ? 1 : 0;
  };
  const auto sepAt = [&](std::size_t k) { return !sep.empty() && t.substr(k, sep.size()) == sep; };
  std::string out(t);
  std::size_t k = 0;
  while (k < t.size()) {
    if (!blank(t[k]) && wideAt(k) == 0) {
      const std::size_t n = utf8Length(t, k);
      k += n == 0 ? 1 : n;
      continue;
    }
    std::size_t e = k;
    bool plain = false;
    while (e < t.size() && (blank(t[e]) || wideAt(e) > 0)) {
      plain = plain || blank(t[e]);
      e += blank(t[e]) ? 1 : wideAt(e);
    }
    const bool quoteBeside = (e < t.size() && t[e] == '"') || (k > 0 && t[k - 1] == '"');
    if (k == 0 || e == t.size() || plain || quoteBeside || sepAt(e) || (k >= sep.size() && sepAt(k - sep.size()))) {
      for (std::size_t j = k; j < e; ++j) out[j] = blank(t[j]) ? t[j] : sep == " " ? '\t' : ' ';
    }
    k = e;
  }
  return out;
}

// Text read one point a line, values divided by the separator text. The field of x ends at the
// first separator and may have a name in front; y's field lies behind it and may have a text
// behind; the height's field is the next, or, without a separator behind y, shares y's field
// behind a blank in exactly one way.
inline Point separatorLine(std::string_view written, const Settings& s) {
  const std::string_view sep = s.separator;
  if (sep.empty() || settingRefused(s)) return {};
  // No-break and thin spaces beside a field are blanks.
  const std::string blanked = wideBlanksAtEdgesAsSpaces(written, sep);
  const std::string_view line = blanked;
  // A leading run of blanks that holds the blank separator would move every field one place on.
  if (sep == " " && line.substr(0, line.find_first_not_of(" \t")).find(' ') != std::string_view::npos) return {};
  // A field's edge passes blanks, and tabs unless the tab is the separator.
  const auto edge = [&](char c) { return c == ' ' || (c == '\t' && sep != "\t"); };
  const std::optional<std::string_view> from = fromReadPosition(line, sep, s.readPosition);
  if (!from) return {};
  std::string_view rest = *from;
  // The line is divided at the separator as written; only then is a field's decimal mark read.
  const std::string_view look = rest;
  const std::size_t at = findSeparator(look, sep, sep == " " ? std::min(look.size(), look.find_first_not_of('\t')) : 0);
  if (at == std::string_view::npos || at == 0) return {};
  // A first look: a digit on both sides of the separator, past quotes, blanks, signs and marks in
  // any order.
  const auto isMark = [&](char c) { return c == '.' || (s.decimalComma && c == ','); };
  std::size_t i = at;
  while (i > 0 && (blank(rest[i - 1]) || rest[i - 1] == '"' || isMark(rest[i - 1]))) --i;
  if (i == 0 || !digit(rest[i - 1])) return {};
  std::size_t j = at + sep.size();
  for (;;) {
    if (j < rest.size() && (blank(rest[j]) || rest[j] == '"' || rest[j] == '+' || rest[j] == '-' || isMark(rest[j]))) {
      ++j;
    } else if (rest.substr(j, 3) == "\xE2\x88\x92") {
      j += 3;
    } else {
      break;
    }
  }
  if (j >= rest.size() || !digit(rest[j])) return {};

  const std::optional<double> a = number(rest.substr(0, at), s, sep, true, false);
  if (!a) return {};
  // A field behind a separator starts past blanks, so that a blank separator may stand several times.
  std::size_t yStart = at + sep.size();
  while (yStart < rest.size() && edge(rest[yStart])) ++yStart;
  const std::size_t yEnd = findSeparator(look, sep, yStart);
  const std::string_view yField =
      rest.substr(yStart, yEnd == std::string_view::npos ? std::string_view::npos : yEnd - yStart);
  if (!s.threeD) {
    const std::optional<double> b = number(yField, s, sep, false, true);
    return b ? point(*a, *b, 0.0, s) : Point{};
  }
  if (yEnd != std::string_view::npos) {
    const std::optional<double> b = number(yField, s, sep, false, true);
    std::size_t hStart = yEnd + sep.size();
    while (hStart < rest.size() && edge(rest[hStart])) ++hStart;
    const std::size_t hEnd = findSeparator(look, sep, hStart);
    const std::optional<double> h =
        number(rest.substr(hStart, hEnd == std::string_view::npos ? std::string_view::npos : hEnd - hStart), s, sep,
               false, true);
    return b && h ? point(*a, *b, *h, s) : Point{};
  }
  // y and the height in one field: every blank that could part them, every reading of each side.
  std::string_view t = yField;
  while (!t.empty() && edge(t.front())) t.remove_prefix(1);
  std::size_t ways = 0;
  double b = 0.0, h = 0.0;
  for (std::size_t k = 1; k < t.size(); ++k) {
    if (!blank(t[k]) || blank(t[k - 1])) continue;
    const std::vector<Reading> left = readings(t.substr(0, k), s.decimalComma, sep, false, false);
    const std::vector<Reading> right = readings(t.substr(k), s.decimalComma, sep, false, true);
    ways += left.size() * right.size();
    if (left.size() == 1 && right.size() == 1) {
      b = left[0].value;
      h = right[0].value;
    }
  }
  if (ways != 1 || !std::isfinite(b) || !std::isfinite(h)) return {};
  return point(*a, b, h, s);
}

// The byte length of the character at `at`: a well-formed UTF-8 sequence, else one byte.
inline std::size_t charLength(std::string_view t, std::size_t at) {
  const std::size_t n = utf8Length(t, at);
  return n == 0 ? 1 : n;
}

// Text read one point a line in columns (no blanks belonging to a field): values are the words
// that hold a digit, words parted by blanks, tabs, semicolons, and with the decimal point by
// commas not glued to a digit behind them. Only those characters may stand between two values;
// in front of the first, from the line's start, a name. A value's width counts characters from
// the start of its word: a word longer than the width is cut there, and its rest is where the
// search for the next value starts.
inline Point columnLine(std::string_view line, const Settings& s) {
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) return {};
  }
  std::string_view work = line;
  if (s.readPosition > 1) {
    // The read position counts characters too.
    std::size_t skip = 0;
    for (int k = 1; k < s.readPosition && skip < work.size(); ++k) skip += charLength(work, skip);
    work.remove_prefix(std::min(work.size(), skip));
  }
  const auto ends = [&](std::size_t k) {
    const char c = work[k];
    if (c == ',') return !s.decimalComma && (k + 1 >= work.size() || !digit(work[k + 1]));
    return c == ' ' || c == '\t' || c == ';';
  };
  // A no-break, thin or narrow no-break space at the start of a character: its length.
  const auto wide = [&](std::size_t k) -> std::size_t {
    for (const std::string_view w : {"\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF"}) {
      if (work.substr(k, w.size()) == w) return w.size();
    }
    return work[k] == '\xA0' ? 1 : 0;
  };
  const std::string_view between = s.decimalComma ? " ;\t" : " ;,\t";
  const std::string_view marks = " ;,\t";
  // Such a space parts two values as a blank does, unless it stands between digits and the field
  // from `start` up to the end of the word behind it has one reading: then it groups them.
  const auto groups = [&](std::size_t start, std::size_t k) {
    const std::size_t w = wide(k);
    if (k == start || !digit(work[k - 1]) || k + w >= work.size() || !digit(work[k + w])) return false;
    std::size_t e = k + w;
    while (e < work.size() && !ends(e) && wide(e) == 0) e += charLength(work, e);
    const std::optional<double> n = number(work.substr(start, e - start), s, marks, false, false);
    return n && std::isfinite(*n);
  };
  const int widths[3] = {s.widthX, s.widthY, s.widthH};
  std::size_t from = 0;
  double values[3] = {0.0, 0.0, 0.0};
  const int count = s.threeD ? 3 : 2;
  // Digits alone behind a name's word and a blank, a whole point's numbers the words behind them,
  // are the name's ("Pkt 1 612345.678 5712345.25"); where they group with the number behind them
  // ("Pkt 12 345.678 5712345.25") the line has two readings.
  bool nameDigits = false;
  if (s.readPosition <= 1) {
    std::vector<std::pair<std::size_t, std::size_t>> words;  // parted by blanks of every width
    for (std::size_t k = 0; k < work.size();) {
      if (const std::size_t w = blank(work[k]) ? 1 : wide(k)) {
        k += w;
        continue;
      }
      std::size_t e = k;
      while (e < work.size() && !blank(work[e]) && wide(e) == 0) e += charLength(work, e);
      words.push_back({k, e});
      k = e;
    }
    const auto text = [&](std::size_t i) { return work.substr(words[i].first, words[i].second - words[i].first); };
    std::size_t i = 0;
    while (i < words.size() && std::none_of(text(i).begin(), text(i).end(), digit)) ++i;
    if (i > 0 && i + count < words.size() + 1 && std::all_of(text(i).begin(), text(i).end(), digit) &&
        letterBytes(work, words[i - 1].first) > 0) {
      bool point = true;
      for (std::size_t k = i + 1; k <= i + static_cast<std::size_t>(count) && k < words.size(); ++k) {
        point = point && number(text(k), s, marks, false, false).has_value();
      }
      if (point && i + static_cast<std::size_t>(count) < words.size()) {
        const std::string_view joined = work.substr(words[i].first, words[i + 1].second - words[i].first);
        if (number(joined, s, marks, false, false)) return {};
        nameDigits = true;
        from = words[i].second;
      }
    }
  }
  for (int v = 0; v < count; ++v) {
    std::size_t d = from;
    while (d < work.size() && !digit(work[d])) ++d;
    if (d >= work.size()) return {};
    // The field starts behind the last parting character in front of the digit; `run` is where
    // the parting characters right in front of it begin.
    std::size_t start = from, run = from;
    for (std::size_t k = from; k < d; k += charLength(work, k)) {
      if (!ends(k) && wide(k) == 0) continue;
      if (k != start) run = k;
      start = k + (ends(k) ? 1 : wide(k));
    }
    std::size_t end = start;
    for (int taken = 0; end < work.size() && !ends(end) && (wide(end) == 0 || groups(start, end)) &&
                        (widths[v] <= 0 || taken < widths[v]);
         ++taken) {
      end += charLength(work, end);
    }
    end = std::min(end, work.size());
    const std::string_view inFront = work.substr(from, start - from);
    const bool named = v == 0 && s.readPosition <= 1 && !nameDigits;
    for (std::size_t k = 0; !named && k<inFront.size(); k += wide(from + k)> 0 ? wide(from + k) : 1) {
      if (wide(from + k) == 0 && between.find(inFront[k]) == std::string_view::npos) return {};
    }
    // A no-break or thin space at the field's start or end is a blank there, and so are those
    // that part it from a name in front (up to a semicolon or comma).
    std::string text = wideBlanksAtEdgesAsSpaces(work.substr(0, end));
    for (std::size_t k = start; named && k > run && text[k - 1] != ';' && text[k - 1] != ','; --k) text[k - 1] = ' ';
    const std::optional<double> n =
        named ? number(text, s, marks, start > 0, false)
              : number(wideBlanksAtEdgesAsSpaces(work.substr(start, end - start)), s, marks, false, false);
    if (!n) return {};
    values[v] = *n;
    from = end;
  }
  return point(values[0], values[1], values[2], s);
}

// Where a text source's first line begins: behind a UTF-8 byte-order mark, which is no part of
// any line.
inline std::size_t firstLineAt(std::string_view bytes) { return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0; }

// The lines of a source: each ends at CR, LF or CR LF, and a last line needs no line end.
struct Line {
  std::size_t begin, end;  // the line's bytes, without its line end
  std::size_t next;        // where the next line begins
};
inline std::vector<Line> linesOf(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t e = i;
    while (e < bytes.size() && bytes[e] != '\r' && bytes[e] != '\n') ++e;
    std::size_t next = e;
    if (next < bytes.size()) next += bytes.substr(next, 2) == "\r\n" ? 2 : 1;
    lines.push_back({i, e, next});
    i = next;
  }
  return lines;
}

// A field of a CSV line; `open` when a quote opened it that the line does not close, so that it
// runs to the line's end.
struct CsvField {
  std::string text;
  bool quoted = false;
  bool open = false;
};

// The fields of a CSV line (a record is one line): its separator (csvSeparator) divides them; a quote at a field's
// start opens a quoted field, in which the separator is a character, a doubled quote one quote, and which a quote
// followed by the separator or the line's end (blanks and tabs between passed over) closes. A quoted field the line
// does not close is the last field, and leaves the whole line no reading: the line is refused by its own number and the
// next starts a record.
inline std::vector<CsvField> csvFields(std::string_view line, std::string_view sep) {
  std::vector<CsvField> fields;
  const auto sepAt = [&](std::size_t at) { return line.substr(at).starts_with(sep); };
  std::size_t i = 0;
  while (true) {
    CsvField field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      field.quoted = true;
      field.open = true;
      while (i < line.size()) {
        if (line[i] == '"') {
          std::size_t k = i + 1;
          while (k < line.size() && !sepAt(k) && blank(line[k])) ++k;
          if (k >= line.size() || sepAt(k)) {
            i = k;
            field.open = false;
            break;
          }
          if (line[i + 1] == '"') {
            field.text += '"';
            i += 2;
            continue;
          }
        }
        field.text += line[i++];
      }
      if (field.open) {
        fields.push_back(std::move(field));
        return fields;
      }
    } else {
      while (i < line.size() && !sepAt(i)) field.text += line[i++];
    }
    fields.push_back(std::move(field));
    if (i >= line.size()) return fields;
    i += sep.size();
    if (i == line.size()) {
      fields.emplace_back();
      return fields;
    }
  }
}

// The fields of a CSV line at the blank separator: a run of blanks and tabs parts two fields once,
// tabs in front of the first field are its edge, and a quote at a field's start opens a quoted
// field that a quote followed by a blank, a tab or the line's end closes. The fields' texts come
// from `written` where given: the line as written, of which `line` is the blanked reading byte for
// byte.
inline std::vector<CsvField> csvBlankFields(std::string_view line, std::string_view written = {}) {
  const std::string_view from = written.empty() ? line : written;
  std::vector<CsvField> fields;
  std::size_t i = line.find_first_not_of('\t');
  if (i == std::string_view::npos) return {CsvField{std::string(from)}};
  while (true) {
    CsvField field;
    if (line[i] == '"') {
      field.quoted = field.open = true;
      for (++i; i < line.size() && field.open;) {
        if (line[i] == '"' && (i + 1 == line.size() || blank(line[i + 1]))) {
          field.open = false;
        } else if (line[i] == '"' && line[i + 1] == '"') {
          field.text += '"';
          ++i;
        } else {
          field.text += from[i];
        }
        ++i;
      }
      if (field.open) {
        fields.push_back(std::move(field));
        return fields;
      }
    }
    while (i < line.size() && !blank(line[i])) field.text += from[i++];
    fields.push_back(std::move(field));
    if (i >= line.size()) return fields;
    while (i < line.size() && blank(line[i])) ++i;
    if (i == line.size()) {
      fields.emplace_back();
      return fields;
    }
  }
}

// The fields of a CSV line at its separator; with the blank as separator none when the line's
// leading blanks hold a blank, as its fields would be counted from an empty one.
inline std::optional<std::vector<CsvField>> csvFieldsAt(std::string_view line, std::string_view sep) {
  if (sep != " ") return csvFields(line, sep);
  if (line.substr(0, line.find_first_not_of(" \t")).find(' ') != std::string_view::npos) return std::nullopt;
  return csvBlankFields(line);
}

// The text of field `position` (from 1) of a CSV line, its quoting undone and the blanks of every
// kind around it left out (blanks, tabs, no-break, thin and narrow no-break spaces, code page
// 1252's 0xA0: whole characters); empty when the line has fewer fields.
inline std::string csvFieldText(std::string_view line, const Settings& s, int position) {
  const std::string_view sep = csvSeparator(s);
  // At the blank separator the runs of blanks that part the values part these fields too.
  const std::vector<CsvField> fields =
      sep == " " ? csvBlankFields(wideBlanksAtEdgesAsSpaces(line, " "), line) : csvFields(line, sep);
  if (position < 1 || static_cast<std::size_t>(position) > fields.size()) return {};
  const std::string_view t = fields[static_cast<std::size_t>(position) - 1].text;
  std::vector<std::string_view> characters;
  for (std::size_t k = 0; k < t.size(); k += characters.back().size())
    characters.push_back(t.substr(k, charLength(t, k)));
  const auto isBlank = [](std::string_view c) {
    return c == " " || c == "\t" || c == "\xC2\xA0" || c == "\xE2\x80\x89" || c == "\xE2\x80\xAF" || c == "\xA0";
  };
  const auto first = std::find_if_not(characters.begin(), characters.end(), isBlank);
  const auto last = std::find_if_not(characters.rbegin(), characters.rend(), isBlank).base();
  std::string text;
  for (auto c = first; c < last; ++c) text += *c;
  return text;
}

// A CSV line: x, y and the height are whole fields from the read position on. A line with a
// quote it does not close has none. With a separator that is the decimal mark ("1,5,2,5" is
// (1.5, 2.5) or (1, 5)) only values in double quotes have one reading: a line whose x, y or
// height stands unquoted is refused.
inline Point csvLine(std::string_view line, const Settings& s) {
  if (settingRefused(s, true)) return {};
  const std::string_view sep = csvSeparator(s);
  // No-break and thin spaces beside a field are blanks.
  const std::optional<std::vector<CsvField>> split = csvFieldsAt(wideBlanksAtEdgesAsSpaces(line, sep), sep);
  if (!split) return {};
  const std::vector<CsvField>& fields = *split;
  if (!fields.empty() && fields.back().open) return {};
  const std::size_t first = static_cast<std::size_t>(std::max(s.readPosition, 1)) - 1;
  const std::size_t count = s.threeD ? 3 : 2;
  if (fields.size() < first + count) return {};
  const bool quotesNeeded = sep == (s.decimalComma ? "," : ".");
  double values[3] = {0.0, 0.0, 0.0};
  for (std::size_t v = 0; v < count; ++v) {
    const CsvField& f = fields[first + v];
    if (f.text.empty() || f.open || (quotesNeeded && !f.quoted)) return {};
    const std::optional<double> n = number(f.text, s, sep, false, false);
    if (!n) return {};
    values[v] = *n;
  }
  return point(values[0], values[1], values[2], s);
}

// A CSV line read as a notation: the notation is the whole field at the read position, its
// quoting undone, of at least three characters; a tab around a field outside quotes is a blank and
// stands in it as a space. In 3D the height is the next field, read as every notation's height in
// lines: a number with the run's decimal mark, a text allowed behind it; with the decimal mark as
// the separator it stands in double quotes. A line with a quote it does not close has none, and neither has a
// line of blanks and tabs alone: it is an empty line, whatever number of blanks it holds.
struct NotationPoint {
  bool read = false;
  std::string notation;
  double h = 0.0;
};
inline NotationPoint csvNotationLine(std::string_view line, const Settings& s) {
  const std::string_view sep = csvSeparator(s);
  // No-break and thin spaces beside a field are blanks; a line of blanks alone is empty.
  const std::string blanked = wideBlanksAtEdgesAsSpaces(line, sep);
  if (settingRefused(s, true) || blanked.find_first_not_of(" \t") == std::string::npos) return {};
  const std::optional<std::vector<CsvField>> split = csvFieldsAt(blanked, sep);
  if (!split) return {};
  const std::vector<CsvField>& fields = *split;
  if (!fields.empty() && fields.back().open) return {};
  const std::size_t first = static_cast<std::size_t>(std::max(s.readPosition, 1)) - 1;
  if (fields.size() < first + (s.threeD ? 2 : 1)) return {};
  NotationPoint p;
  p.notation = fields[first].text;
  if (!fields[first].quoted) {
    for (std::size_t k = 0; k < p.notation.size() && blank(p.notation[k]); ++k) p.notation[k] = ' ';
    for (std::size_t k = p.notation.size(); k > 0 && blank(p.notation[k - 1]); --k) p.notation[k - 1] = ' ';
  }
  if (p.notation.size() < 3) return {};
  if (s.threeD) {
    const CsvField& f = fields[first + 1];
    if (f.text.empty() || (sep == (s.decimalComma ? "," : ".") && !f.quoted)) return {};
    const std::optional<double> h = number(f.text, s, sep, false, true);
    if (!h) return {};
    p.h = *h;
  }
  p.read = true;
  return p;
}

// A character field of a table: the whole field is the number.
inline std::optional<double> tableField(std::string_view field, bool decimalComma) {
  return only(readings(field, decimalComma, {}, false, false));
}

}  // namespace oracle
