// A second statement of what the readers of notation texts read, kept apart from their code: the
// notations with one blank inside, a line at a time and as a stream, and the plain notations as a
// stream. Only ASCII letters and digits make up a notation; a height is a word read as a number by
// the model of a field's number (field_oracle.h), a text behind it allowed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/support/field_oracle.h"

namespace notationoracle {

using oracle::digit;
using oracle::letter;

inline bool alnum(char c) { return digit(c) || letter(c); }

inline std::string separatorOr(const oracle::Settings& s) { return s.separator.empty() ? ";" : s.separator; }

inline std::string_view withoutTrailingBlanks(std::string_view t) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// Length of the blank that ends `t`, 0 when none does: a blank, a tab, a no-break space (U+00A0, or
// code page 1252's lone byte 0xA0 that ends no UTF-8 character), a thin or a narrow no-break space.
inline std::size_t blankAtEnd(std::string_view t) {
  for (const std::string_view w : {std::string_view("\xE2\x80\x89"), std::string_view("\xE2\x80\xAF"),
                                   std::string_view("\xC2\xA0"), std::string_view(" "), std::string_view("\t")}) {
    if (t.ends_with(w)) return w.size();
  }
  if (!t.ends_with('\xA0')) return 0;
  // The 0xA0 ends a character that begins up to three bytes in front of it?
  for (std::size_t back = 1; back <= 3 && back < t.size(); ++back) {
    if (oracle::charLength(t, t.size() - 1 - back) == back + 1) return 0;
  }
  return 1;
}

// A notation's height: the model's one number of its word, or a word refused for a sign parted
// from its digits (signs alone) or not read as one (a dash or a full-width plus in front of
// digits), or none.
struct HeightWord {
  enum class Is { None, Read, Refused };
  Is is = Is::None;
  double value = 0.0;
  std::size_t end = 0;  // behind the number in the word
};
inline HeightWord heightOfWord(std::string_view word, bool decimalComma, std::string_view separator) {
  if (word.empty()) return {};
  const std::size_t sign = oracle::signAt(word, 0);
  const bool minus = word[0] == '+' || word[0] == '-' || word.starts_with("\xE2\x88\x92");
  if (oracle::signsOnly(word) ||
      (sign > 0 && !minus && sign < word.size() && (digit(word[sign]) || word[sign] == '.'))) {
    return {HeightWord::Is::Refused};
  }
  const std::vector<oracle::Reading> found = oracle::readings(word, decimalComma, separator, false, true);
  if (found.size() != 1 || !std::isfinite(found[0].value)) return {};
  return {HeightWord::Is::Read, found[0].value, found[0].end};
}

// Behind a number, a letter, a point or a comma in front of a digit would go on with it; a
// separator standing there does not.
inline bool goesOn(std::string_view t, std::size_t at, std::string_view separator) {
  if (at >= t.size() || (!separator.empty() && t.substr(at, separator.size()) == separator)) return false;
  return letter(t[at]) || t[at] == '.' || (t[at] == ',' && at + 1 < t.size() && digit(t[at + 1]));
}

// A notation that ends where `t` ends, read leftward: blanks (blankAtEnd) in front of that end are
// passed over, then letters and digits, one blank among them behind a letter or digit; the
// notation begins with a letter or digit. It needs three characters, its inner blank counted and, when
// `passedBlanksCount`, the blanks passed over too. Gives where it begins and ends in `t`.
struct Span {
  std::size_t begin = 0, end = 0;
};
inline std::optional<Span> leftwardNotation(std::string_view t, bool passedBlanksCount) {
  if (!t.empty() && t.back() == '"') t.remove_suffix(1);
  std::size_t passed = 0;
  while (const std::size_t n = blankAtEnd(t)) {
    t.remove_suffix(n);
    ++passed;
  }
  std::size_t begin = t.size();
  bool blankTaken = false;
  while (begin > 0) {
    const char c = t[begin - 1];
    const bool innerBlank = c == ' ' && !blankTaken && begin < t.size() && alnum(t[begin]);
    if (!alnum(c) && !innerBlank) break;
    blankTaken = blankTaken || innerBlank;
    --begin;
  }
  if (begin == t.size() || t[begin] == ' ') return std::nullopt;
  if (t.size() - begin + (passedBlanksCount ? passed : 0) < 3) return std::nullopt;
  return Span{begin, t.size()};
}

// A notation read rightward from its first character: letters and digits, one blank behind one
// of them, at most `width` characters (0: any number). Gives how many characters the scan took.
inline std::size_t rightwardRun(std::string_view t, int width) {
  std::size_t n = 0;
  bool blank = false;
  while (n < t.size() && (width <= 0 || n < static_cast<std::size_t>(width))) {
    if (t[n] == ' ' && n > 0 && !blank) {
      blank = true;
    } else if (!alnum(t[n])) {
      break;
    }
    ++n;
  }
  return n;
}

// Such a notation needs three characters, and with `letterBehindBlank` does not end in its blank.
inline bool notationOfRun(std::string_view t, std::size_t n, bool letterBehindBlank) {
  return n >= 3 && !(letterBehindBlank && t[n - 1] == ' ');
}

// True when the last word of the text in front of a height (words parted by blanks, tabs and
// semicolons) is signs alone: a sign parted from the height's digits, which no text between holds.
inline bool endsInPartedSign(std::string_view t) {
  const std::size_t end = t.find_last_not_of(" \t");
  if (end == std::string_view::npos) return false;
  const std::size_t space = t.find_last_of(" \t;", end);
  const std::size_t begin = space == std::string_view::npos ? 0 : space + 1;
  return oracle::signsOnly(t.substr(begin, end + 1 - begin));
}

// A line read by the reader of notations with a blank that ends at the separator (";" when none is
// set). From the read position (behind that many separators less one, counted whole; a line with
// fewer has nothing left) the notation ends at the first separator, or at the line's end when no
// separator follows and three characters are left. In 3D the height starts right behind that
// separator, its word (up to a blank, a tab or the separator) read as a height (heightOfWord).
inline oracle::NotationPoint blankNotationBySeparator(std::string_view written, const oracle::Settings& s) {
  const std::string sep = separatorOr(s);
  // No-break and thin spaces beside a field are blanks; a leading run of blanks that holds the
  // blank separator would move the notation's field: no reading.
  const std::string blanked = oracle::wideBlanksAtEdgesAsSpaces(written, sep);
  const std::string_view line = blanked;
  if (line.find_first_not_of(" \t") == std::string_view::npos) return {};
  if (sep == " " && line.substr(0, line.find_first_not_of(" \t")).find(' ') != std::string_view::npos) return {};
  std::string_view t = line;
  for (int k = 1; k < s.readPosition; ++k) {
    const std::size_t at = t.find(sep);
    t = at == std::string_view::npos ? std::string_view() : t.substr(at + sep.size());
  }
  std::size_t at = t.find(sep);
  if (at == std::string_view::npos) {
    if (t.size() < 3) return {};
    at = t.size();
  }
  const std::optional<Span> span = leftwardNotation(t.substr(0, at), false);
  if (!span) return {};
  oracle::NotationPoint p;
  p.notation = std::string(t.substr(span->begin, span->end - span->begin));
  if (s.threeD) {
    const std::size_t from = std::min(t.size(), at + sep.size());
    std::size_t end = from;
    while (end < t.size() && t[end] != ' ' && t[end] != '\t' && t.substr(end, sep.size()) != sep) ++end;
    const HeightWord h = heightOfWord(t.substr(from, end - from), false, sep);
    if (h.is != HeightWord::Is::Read) return {};
    p.h = h.value;
  }
  p.read = true;
  return p;
}

// A line read by the reader of notations with a blank found by that blank. From the read position
// (counted in bytes) the notation is the run of letters and digits in front of the first blank
// that follows one of them, read on rightward within the width of x. In 3D the height is the
// first number behind it: the word from its first digit, with a sign (the minus U+2212 too) or a
// point right in front of that, up to a blank or tab and at most the height's width of characters,
// read as a height (heightOfWord), and no letter, point or comma with a digit behind its number;
// a sign parted from its digits refuses the line.
inline oracle::NotationPoint blankNotationByBlank(std::string_view line, const oracle::Settings& s) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) return {};
  std::string_view t = line.substr(std::min(line.size(), static_cast<std::size_t>(std::max(s.readPosition - 1, 0))));
  std::size_t blank = std::string_view::npos;
  for (std::size_t k = 1; k < t.size() && blank == std::string_view::npos; ++k) {
    if (t[k] == ' ' && std::any_of(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k), alnum)) blank = k;
  }
  if (blank == std::string_view::npos) return {};
  std::size_t begin = blank;
  while (begin > 0 && alnum(t[begin - 1])) --begin;
  const std::size_t n = rightwardRun(t.substr(begin), s.widthX);
  if (!notationOfRun(t.substr(begin), n, true)) return {};
  oracle::NotationPoint p;
  p.notation = std::string(t.substr(begin, n));
  if (s.threeD) {
    const std::size_t behind = begin + n;
    std::size_t d = behind;
    while (d < t.size() && !digit(t[d])) ++d;
    if (d >= t.size()) return {};
    if (d > behind && (t[d - 1] == '+' || t[d - 1] == '-' || t[d - 1] == '.')) {
      --d;
    } else if (d >= behind + 3 && t.substr(d - 3, 3) == "\xE2\x88\x92") {
      d -= 3;
    }
    if (endsInPartedSign(t.substr(behind, d - behind))) return {};
    std::size_t end = d;
    for (int taken = 0; end < t.size() && t[end] != ' ' && t[end] != '\t' && (s.widthH <= 0 || taken < s.widthH);
         ++taken) {
      end += oracle::charLength(t, end);
    }
    const HeightWord h = heightOfWord(t.substr(d, std::min(end, t.size()) - d), false, {});
    if (h.is != HeightWord::Is::Read || goesOn(t, d + h.end, {})) return {};
    p.h = h.value;
  }
  p.read = true;
  return p;
}

// A line read by the reader of notations in columns. From the read position (counted in
// characters) the notation starts at the letters in front of the first digit and takes letters and
// digits within the width of x, at least three. In 3D the height is the word that holds the next
// digit (words parted by blanks, tabs, semicolons and commas not glued to a digit behind them),
// within the height's width counted in characters, a number as a whole with the decimal point; a
// sign parted from its digits in front of it refuses the line.
inline oracle::NotationPoint columnNotationLine(std::string_view line, const oracle::Settings& s) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) return {};
  std::string_view t = line;
  for (int k = 1; k < s.readPosition && !t.empty(); ++k) t.remove_prefix(std::min(t.size(), oracle::charLength(t, 0)));
  const std::size_t first = t.find_first_of("0123456789");
  if (first == std::string_view::npos) return {};
  std::size_t begin = first;
  while (begin > 0 && letter(t[begin - 1])) --begin;
  std::size_t n = 0;
  while (begin + n < t.size() && alnum(t[begin + n]) && (s.widthX <= 0 || n < static_cast<std::size_t>(s.widthX))) ++n;
  if (n < 3) return {};
  oracle::NotationPoint p;
  p.notation = std::string(t.substr(begin, n));
  if (s.threeD) {
    const std::string_view rest = t.substr(begin + n);
    const auto parts = [&](std::size_t at) {
      if (rest[at] == ',') return at + 1 >= rest.size() || !digit(rest[at + 1]);
      return rest[at] == ' ' || rest[at] == '\t' || rest[at] == ';';
    };
    const std::size_t d = rest.find_first_of("0123456789");
    if (d == std::string_view::npos) return {};
    std::size_t from = d;
    while (from > 0 && !parts(from - 1)) --from;
    if (endsInPartedSign(rest.substr(0, from))) return {};
    std::size_t end = from;
    for (int taken = 0; end < rest.size() && !parts(end) && (s.widthH <= 0 || taken < s.widthH); ++taken) {
      end += oracle::charLength(rest, end);
    }
    oracle::Settings pointMark = s;
    pointMark.decimalComma = false;
    // A no-break or thin space at the field's start or end is a blank there.
    const std::optional<double> h =
        oracle::number(oracle::wideBlanksAtEdgesAsSpaces(rest.substr(from, std::min(end, rest.size()) - from)),
                       pointMark, " ;,\t", false, false);
    if (!h) return {};
    p.h = *h;
  }
  p.read = true;
  return p;
}

// Notations in a stream, read whole wherever they stand: a notation and the blanks behind it up to
// its separator span less than this many bytes; a height found behind a notation by width or blank
// begins within this many bytes of the notation's first character. The models below hold for
// streams of any length.
inline constexpr std::size_t kNotationSpan = 1000;
inline constexpr std::size_t kHeightWithin = 100;

// Where a call goes on when it finds no height behind the notation at `at`: kHeightWithin bytes on
// (or the stream's end), and on to the end of a word that stands across that place.
inline std::size_t pastHeightWithin(std::string_view stream, std::size_t at) {
  std::size_t e = std::min(stream.size(), at + kHeightWithin);
  if (e > at && !oracle::white(stream[e - 1])) {
    while (e < stream.size() && !oracle::white(stream[e])) ++e;
  }
  return e;
}

// One call of a reader of notations in a stream: a notation read, one refused for its height,
// nothing found, or the end.
struct NotationStep {
  bool read = false;
  oracle::NotationPoint point;
  bool refused = false;
};

// The height behind a notation found by width or by its blank, the notation the first `n` bytes of
// `v`: the first word behind it that starts like a number (a digit, a point or a sign) within
// kHeightWithin bytes of the notation's start, whatever stands in front, read whole up to the next
// blank or line break as a height (heightOfWord) with the decimal point. `taken` gets where the
// call ends: behind the character behind the number, behind a refused word, or, without a height,
// where pastHeightWithin() says.
inline HeightWord heightWithinReach(std::string_view v, std::size_t n, std::size_t& taken) {
  std::size_t k = n;
  while (k < v.size() && k < kHeightWithin && !digit(v[k]) && v[k] != '.' && oracle::signAt(v, k) == 0) ++k;
  std::size_t end = k;
  while (end < v.size() && !oracle::white(v[end])) ++end;
  const HeightWord h = k < kHeightWithin && k < v.size() ? heightOfWord(v.substr(k, end - k), false, {}) : HeightWord{};
  taken = h.is == HeightWord::Is::Read ? k + h.end + 1 : h.is == HeightWord::Is::Refused ? end : pastHeightWithin(v, 0);
  return h;
}

// Notations that end at a separator, with one blank inside (`blanks`) or of letters and digits with
// at least one of each and no blank: from where the last call ended, the first separator with a
// notation in front of it (a quote and blanks between) that begins less than kNotationSpan bytes in
// front of the separator, in 3D a height right behind it too: the word up to the next stream blank
// or separator, read as a height (heightOfWord) with the source's decimal mark; the call ends
// behind that separator, or behind a refused height's word. A separator whose height word is no
// number is passed over. In 2D the stream's end closes a last notation. The source's trailing
// blanks part nothing. A call that finds none passes over all it read.
inline std::vector<NotationStep> notationsBySeparator(std::string_view stream, const oracle::Settings& s, bool blanks) {
  const std::string sep = separatorOr(s);
  std::vector<NotationStep> steps;
  for (std::size_t p = 0; p < stream.size();) {
    std::string text(withoutTrailingBlanks(stream.substr(p)));
    if (!s.threeD) text += sep;
    NotationStep step;
    std::size_t next = stream.size();
    for (std::size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, at + sep.size())) {
      std::optional<oracle::NotationPoint> found;
      std::string_view front = std::string_view(text).substr(0, at);
      if (blanks) {
        if (const std::optional<Span> span = leftwardNotation(front, true); span && at - span->begin < kNotationSpan) {
          found = oracle::NotationPoint{true, std::string(front.substr(span->begin, span->end - span->begin)), 0.0};
        }
      } else {
        if (!front.empty() && front.back() == '"') front.remove_suffix(1);
        for (;;) {
          if (const std::size_t n = blankAtEnd(front)) {
            front.remove_suffix(n);
          } else if (!front.empty() && front.back() == '"') {
            front.remove_suffix(1);
          } else {
            break;
          }
        }
        std::size_t begin = front.size();
        while (begin > 0 && alnum(front[begin - 1])) --begin;
        const std::string_view word = front.substr(begin);
        if (word.size() >= 3 && at - begin < kNotationSpan && std::any_of(word.begin(), word.end(), letter) &&
            std::any_of(word.begin(), word.end(), digit)) {
          found = oracle::NotationPoint{true, std::string(word), 0.0};
        }
      }
      if (!found) continue;
      if (s.threeD) {
        const std::size_t from = p + at + sep.size();
        std::size_t end = from;
        while (end < stream.size() && oracle::streamBlank(stream, end) == 0 && stream.substr(end, sep.size()) != sep) {
          end += oracle::charLength(stream, end);
        }
        const HeightWord h = heightOfWord(stream.substr(from, end - from), s.decimalComma, sep);
        if (h.is == HeightWord::Is::None) continue;
        if (h.is == HeightWord::Is::Refused) {
          step.refused = true;
          next = end;
          break;
        }
        found->h = h.value;
      }
      step = {true, *found};
      // The stream's end that closes a last notation takes the trailing blanks with it.
      next = !s.threeD && at + sep.size() == text.size() ? stream.size() : p + at + sep.size();
      break;
    }
    steps.push_back(step);
    p = next;
  }
  return steps;
}

// Notations with one blank inside, found by that blank: from where the last call ended, the first
// blank behind a letter or digit; the run of letters and digits on either side of it (a call with
// none on either side ends behind the blank); the notation reads rightward from the run's start
// within the width of x, its blank kept even when it ends it. In 3D its height is found as
// heightWithinReach() says, and the call ends there; in 2D behind the notation. A notation that
// would start at the stream's last byte ends it.
inline std::vector<NotationStep> blankNotationsByBlank(std::string_view stream, const oracle::Settings& s) {
  std::vector<NotationStep> steps;
  for (std::size_t p = 0; p < stream.size();) {
    const std::string_view t = withoutTrailingBlanks(stream.substr(p));
    std::size_t blank = std::string_view::npos;
    bool seen = false;
    for (std::size_t k = 0; k < t.size() && blank == std::string_view::npos; ++k) {
      if (t[k] == ' ' && seen) blank = k;
      seen = seen || alnum(t[k]);
    }
    if (blank == std::string_view::npos) {
      steps.push_back({});
      break;
    }
    std::size_t begin = blank, after = blank + 1;
    while (begin > 0 && alnum(t[begin - 1])) --begin;
    while (after < t.size() && alnum(t[after])) ++after;
    if (begin == blank && after == blank + 1) {
      steps.push_back({});
      p += after;
      continue;
    }
    p += begin;
    const std::string_view v = stream.substr(p);
    if (v.size() <= 1) break;
    const std::size_t n = rightwardRun(v, s.widthX);
    const bool found = notationOfRun(v, n, false);
    std::size_t taken = n;
    NotationStep step;
    if (found) step = {true, {true, std::string(v.substr(0, n)), 0.0}};
    if (s.threeD && found) {
      const HeightWord h = heightWithinReach(v, n, taken);
      if (h.is == HeightWord::Is::Refused) step = {false, {}, true};
      step.point.h = h.value;
    }
    p += std::max<std::size_t>(taken, 1);
    steps.push_back(step);
  }
  return steps;
}

// Plain notations found by their first digit: from where the last call ended, the first digit, the
// letters in front of it and the letters and digits behind it; a run without a letter is passed
// over with the character behind it. The notation reads from the run's start, letters and digits
// within the width of x, and needs three characters. In 3D its height is found as
// heightWithinReach() says, and the call ends there. A notation that would start at the stream's
// last byte ends it.
inline std::vector<NotationStep> notationsByDigit(std::string_view stream, const oracle::Settings& s) {
  std::vector<NotationStep> steps;
  for (std::size_t p = 0; p < stream.size();) {
    const std::string_view t = withoutTrailingBlanks(stream.substr(p));
    const std::size_t first = t.find_first_of("0123456789");
    if (first == std::string_view::npos) {
      steps.push_back({});
      break;
    }
    std::size_t begin = first, after = first + 1;
    while (begin > 0 && letter(t[begin - 1])) --begin;
    while (after < t.size() && alnum(t[after])) ++after;
    const std::string_view run = t.substr(begin, after - begin);
    if (!std::any_of(run.begin(), run.end(), letter)) {
      steps.push_back({});
      p += after + 1;
      continue;
    }
    p += begin;
    const std::string_view v = stream.substr(p);
    if (v.size() <= 1) break;
    std::size_t n = 0;
    while (n < v.size() && alnum(v[n]) && (s.widthX <= 0 || n < static_cast<std::size_t>(s.widthX))) ++n;
    std::size_t taken = n;
    NotationStep step;
    if (n >= 3) step = {true, {true, std::string(v.substr(0, n)), 0.0}};
    if (s.threeD && n >= 3) {
      const HeightWord h = heightWithinReach(v, n, taken);
      if (h.is == HeightWord::Is::Refused) step = {false, {}, true};
      step.point.h = h.value;
    }
    p += std::max<std::size_t>(taken, 1);
    steps.push_back(step);
  }
  return steps;
}

}  // namespace notationoracle
