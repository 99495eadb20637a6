// A second statement of what the readers of notation texts read, kept apart from their code: the
// notations with one blank inside, a line at a time and as a stream, and the plain notations as a
// stream. Only ASCII letters and digits make up a notation. The heights of lines by separator are
// fields read by the model of a field's number (field_oracle.h); which word behind a notation is its
// height elsewhere is no search of this file: the sources built of tokens say it
// (tests/support/notation_tokens.h), and on any bytes a height is held to whole words only.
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

// A line break of a stream, and the blanks of a line: the stream's blanks that are no line break.
inline bool lineBreakAt(std::string_view t, std::size_t at) {
  return at < t.size() && (t[at] == '\n' || t[at] == '\r');
}
inline std::size_t lineBlankAt(std::string_view t, std::size_t at) {
  return lineBreakAt(t, at) ? 0 : oracle::streamBlank(t, at);
}
inline std::size_t pastLineBlanks(std::string_view t, std::size_t at) {
  while (const std::size_t n = lineBlankAt(t, at)) at += n;
  return at;
}
// The separator at `at`: where the blank is the separator, any blank of a line.
inline bool separatorAt(std::string_view t, std::size_t at, std::string_view sep) {
  if (sep.empty() || at >= t.size()) return false;
  return sep == " " ? lineBlankAt(t, at) > 0 : t.substr(at, sep.size()) == sep;
}

// In a line, the height's field from `from` to the separator or the line's end, at most `width`
// characters (0: any): the model's one number of it with a text behind, blanks beside it spaces.
inline std::optional<double> heightInLine(std::string_view t, std::size_t from, const oracle::Settings& s,
                                          std::string_view sep, int width) {
  std::size_t end = from;
  for (int taken = 0; end < t.size() && !separatorAt(t, end, sep) && (width <= 0 || taken < width); ++taken) {
    end += oracle::charLength(t, end);
  }
  return oracle::number(oracle::wideBlanksAtEdgesAsSpaces(t.substr(from, end - from), sep), s, sep, false, true);
}

// In a line, every height a reader may read behind a notation found by width or by its blank: the
// one reading of the text from a word's start behind `from` (a word begins behind a blank) to the
// line's end, within the height's width. The height is a whole word with the digit groups behind it,
// never the part of a word behind a letter or digit of it (`1e2` is no 2, `P5 123.4` no 5123.4);
// which word is the height the unit tests judge by the tokens a source is built of
// (tests/support/notation_tokens.h).
inline std::vector<double> wholeWordHeights(std::string_view t, std::size_t from, const oracle::Settings& s) {
  std::vector<double> heights;
  for (std::size_t k = from; k < t.size();) {
    if (const std::size_t b = lineBlankAt(t, k)) {
      k += b;
      continue;
    }
    if (const std::optional<double> h = heightInLine(t, k, s, {}, s.widthH)) heights.push_back(*h);
    while (k < t.size() && lineBlankAt(t, k) == 0) k += oracle::charLength(t, k);
  }
  return heights;
}

// A notation that ends where `t` ends, read leftward: blanks (blankAtEnd) in front of that end are
// passed over, then letters and digits, one blank among them behind a letter or digit; the
// notation begins with a letter or digit (behind a blank that has none in front of it). It needs three characters, its
// inner blank counted and, when `passedBlanksCount`, the blanks passed over too. Gives where it begins and ends in `t`.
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
  // A blank without a letter or digit in front of it is none inside the notation.
  if (begin < t.size() && t[begin] == ' ') ++begin;
  if (begin == t.size()) return std::nullopt;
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

// The run of letters and digits that ends `front` once the blanks and quotes in front of a
// separator are passed over, with where it begins in `front`.
inline Span wordInFrontOfSeparator(std::string_view front) {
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
  return {begin, front.size()};
}

// A line read by the reader of compact notations that end at the separator, the line from the read
// position on, no-break and thin spaces beside its fields blanks: the notation ends at the first
// separator (with the blank as separator a tab is one) or at the line's end, blanks and quotes
// between; letters and digits, at least one of each and three in all. In 3D the height behind
// the separator, blanks passed over, read as a height in a line (heightInLine).
inline oracle::NotationPoint compactNotationBySeparator(std::string_view line, const oracle::Settings& s) {
  const std::string_view sep = s.separator;
  if (sep.empty() || oracle::settingRefused(s)) return {};
  std::size_t at = sep == " " ? line.find_first_of(" \t") : line.find(sep);
  if (at == std::string_view::npos) at = line.size();
  const Span span = wordInFrontOfSeparator(line.substr(0, at));
  const std::string_view word = line.substr(span.begin, span.end - span.begin);
  if (word.size() < 3 || !std::any_of(word.begin(), word.end(), letter) ||
      !std::any_of(word.begin(), word.end(), digit)) {
    return {};
  }
  oracle::NotationPoint p{true, std::string(word), 0.0};
  if (s.threeD) {
    const std::optional<double> h =
        heightInLine(line, pastLineBlanks(line, std::min(line.size(), at + sep.size())), s, sep, 0);
    if (!h) return {};
    p.h = *h;
  }
  return p;
}

// A line read by the reader of notations with a blank that ends at the separator (";" when none is
// set). From the read position (behind that many separators less one, counted whole; a line with
// fewer has nothing left) the notation ends at the first separator, or at the line's end when no
// separator follows and three characters are left. In 3D the height starts right behind that
// separator, blanks passed over, read as a height in a line (heightInLine).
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
    const std::optional<double> h = heightInLine(t, pastLineBlanks(t, std::min(t.size(), at + sep.size())), s, sep, 0);
    if (!h) return {};
    p.h = *h;
  }
  p.read = true;
  return p;
}

// A line read by the reader of notations with a blank found by that blank. From the read position
// (counted in bytes) the notation is the run of letters and digits in front of the first blank
// that follows one of them, read on rightward within the width of x. In 3D `heights` gets the
// heights a reader may read behind it (wholeWordHeights), and a reader may refuse the line for its
// height.
inline oracle::NotationPoint blankNotationByBlank(std::string_view line, const oracle::Settings& s,
                                                  std::vector<double>* heights = nullptr) {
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
  if (s.threeD && heights) *heights = wholeWordHeights(t, begin + n, s);
  p.read = true;
  return p;
}

// A line read by the reader of notations in columns. From the read position (counted in
// characters) the notation starts at the letters in front of the first digit and takes letters and
// digits within the width of x, at least three. In 3D `heights` gets the heights a reader may
// read behind it, as for the reader of notations with a blank found by that blank.
inline oracle::NotationPoint columnNotationLine(std::string_view line, const oracle::Settings& s,
                                                std::vector<double>* heights = nullptr) {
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
  if (s.threeD && heights) *heights = wholeWordHeights(t, begin + n, s);
  p.read = true;
  return p;
}

// Notations in a stream, read whole wherever they stand: a notation and the blanks behind it up to
// its separator span less than this many bytes. The models below hold for streams of any length.
inline constexpr std::size_t kNotationSpan = 1000;

// The stream without the blanks and line breaks that end it: they part nothing, and the stream's
// end closes a last notation behind them.
inline std::string_view withoutTrailingBlanksAndBreaks(std::string_view t) {
  for (;;) {
    if (!t.empty() && (t.back() == '\n' || t.back() == '\r')) {
      t.remove_suffix(1);
    } else if (const std::size_t n = blankAtEnd(t)) {
      t.remove_suffix(n);
    } else {
      return t;
    }
  }
}

// One call of a reader of notations in a stream: a notation read, one refused for its height,
// nothing found, or the end.
struct NotationStep {
  bool read = false;
  oracle::NotationPoint point;
  bool refused = false;
  // A refused point: the bytes [begin, end) of the stream it takes, from its notation's start.
  std::size_t begin = 0, end = 0;
};

// Notations that end at a separator, with one blank inside (`blanks`) or of letters and digits with
// at least one of each and no blank: from where the last call ended, the first separator with a
// notation in front of it (a quote and blanks between) that begins less than kNotationSpan bytes in
// front of the separator (with the blank as separator a tab is one); the call ends behind the
// separator. The stream's end closes a last notation whatever blanks and line breaks stand in front
// of it, and they part nothing. A call that finds none passes over all it read. A line break in
// front of the stream's end: with the blank or the tab as separator it is one, with nothing behind
// it on its line (the call ends at the line break); with another separator the text behind the
// last separator in front of it is a notation read as such (the call ending at the line break)
// where the line holds nothing else, blanks and quotes around it; a point refused taking that text
// where a notation begins in it beside other text; passed over otherwise. In 2D: in 3D the
// notations and their heights are judged by the tokens a source is built of
// (tests/support/notation_tokens.h) and, on any bytes, by fuzzsource::everyHeightAWholeWord().
inline std::vector<NotationStep> notationsBySeparator(std::string_view stream, const oracle::Settings& s, bool blanks) {
  const std::string sep = separatorOr(s);
  const bool breakSeparates = sep == " " || sep == "\t";
  std::vector<NotationStep> steps;
  // A notation begins at `k` of `t`: a run of three or more letters and digits with both in it
  // ("P1" is too short), or with a blank inside, two runs parted by one space with a letter in
  // either.
  const auto notationBeginsAt = [&](std::string_view t, std::size_t k) {
    if (k > 0 && alnum(t[k - 1])) return false;
    std::size_t e = k;
    bool hasLetter = false, hasDigit = false;
    for (; e < t.size() && alnum(t[e]); ++e) (letter(t[e]) ? hasLetter : hasDigit) = true;
    if (!blanks) return hasLetter && hasDigit && e - k >= 3;
    if (e == k || e >= t.size() || t[e] != ' ') return false;
    const std::size_t second = ++e;
    for (; e < t.size() && alnum(t[e]); ++e) hasLetter = hasLetter || letter(t[e]);
    return e > second && hasLetter;
  };
  for (std::size_t p = 0; p < stream.size();) {
    // The stream's end closes a last notation as a separator would: one stands behind the text,
    // and a separator of the text lies wholly in it.
    const std::size_t solid = withoutTrailingBlanksAndBreaks(stream.substr(p)).size();
    const std::string text = std::string(stream.substr(p, solid)) + sep;
    const auto breakAt = [&](std::size_t at) { return at < solid && (text[at] == '\n' || text[at] == '\r'); };
    const auto findSeparator = [&](std::size_t from) {
      std::size_t at = sep == " " ? text.find_first_of(" \t", from) : text.find(sep, from);
      while (at != std::string::npos && at < solid && at + sep.size() > solid) at = text.find(sep, at + 1);
      for (std::size_t k = from; k < std::min(at, solid); ++k) {
        if (breakAt(k)) return k;
      }
      return at;
    };
    NotationStep step;
    std::size_t next = stream.size();
    // Where the text behind the last separator or line break begins, and where the line begins
    // while no separator stands on it (npos once one does).
    std::size_t textFrom = 0, lineFrom = p == 0 ? 0 : std::string::npos;
    for (std::size_t at = findSeparator(0); at != std::string::npos; textFrom = at + (breakAt(at) ? 1 : sep.size()),
                     lineFrom = breakAt(at) ? at + 1 : std::string::npos, at = findSeparator(textFrom)) {
      std::optional<oracle::NotationPoint> found;
      std::string_view front = std::string_view(text).substr(0, at);
      const bool lineBreak = breakAt(at);
      if (lineBreak && !breakSeparates) {
        const std::size_t tailFrom = std::max(textFrom, at >= kNotationSpan ? at - kNotationSpan : 0);
        const std::string_view tail = front.substr(tailFrom);
        std::optional<Span> span;
        if (blanks) {
          span = leftwardNotation(tail, true);
        } else {
          const Span w = wordInFrontOfSeparator(tail);
          const std::string_view word = tail.substr(w.begin, w.end - w.begin);
          if (word.size() >= 3 && std::any_of(word.begin(), word.end(), letter) &&
              std::any_of(word.begin(), word.end(), digit))
            span = w;
        }
        bool alone = span && lineFrom == tailFrom;
        for (std::size_t k = 0; alone && k < span->begin;) {
          const std::size_t b = tail[k] == '"' ? 1 : lineBlankAt(tail, k);
          alone = b > 0;
          k += b;
        }
        if (alone) {
          if (at - (tailFrom + span->begin) >= kNotationSpan) continue;
          step = {true, {true, std::string(tail.substr(span->begin, span->end - span->begin)), 0.0}};
          next = p + at;
          break;
        }
        bool named = span.has_value();
        for (std::size_t k = 0; k < tail.size() && !named; ++k) named = notationBeginsAt(tail, k);
        if (named) {
          step.refused = true;
          step.begin = p + tailFrom;
          step.end = next = p + at;
          break;
        }
        continue;
      }
      if (blanks) {
        if (const std::optional<Span> span = leftwardNotation(front, true); span && at - span->begin < kNotationSpan) {
          found = oracle::NotationPoint{true, std::string(front.substr(span->begin, span->end - span->begin)), 0.0};
        }
      } else {
        const Span span = wordInFrontOfSeparator(front);
        const std::size_t begin = span.begin;
        const std::string_view word = front.substr(begin, span.end - begin);
        if (word.size() >= 3 && at - begin < kNotationSpan && std::any_of(word.begin(), word.end(), letter) &&
            std::any_of(word.begin(), word.end(), digit)) {
          found = oracle::NotationPoint{true, std::string(word), 0.0};
        }
      }
      if (!found) continue;
      // With the blank as separator a TK25 sheet's four digits and the quadrant word behind them on
      // their line (NW, NO, NE, SW, SO, SE, up to three digits 1 to 4 behind it) are one sheet.
      if (blanks && sep == " " && !lineBreak && found->notation.size() == 4 &&
          std::all_of(found->notation.begin(), found->notation.end(), digit)) {
        std::size_t from = at;
        while (from < solid && lineBlankAt(text, from) > 0) from += lineBlankAt(text, from);
        std::size_t to = from;
        while (to < solid && !lineBreakAt(text, to) && lineBlankAt(text, to) == 0) to += oracle::charLength(text, to);
        const std::string_view word = std::string_view(text).substr(from, to - from);
        const auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
        if (word.size() >= 2 && word.size() <= 5 && (upper(word[0]) == 'N' || upper(word[0]) == 'S') &&
            std::string_view("WOE").find(upper(word[1])) != std::string_view::npos &&
            std::all_of(word.begin() + 2, word.end(), [](char ch) { return ch >= '1' && ch <= '4'; })) {
          found->notation += ' ';
          found->notation += word;
          step = {true, *found};
          next = p + to;
          break;
        }
      }
      // The stream's end that closes a last notation takes the trailing blanks with it.
      if (at + sep.size() == text.size()) {
        step = {true, *found};
        next = stream.size();
        break;
      }
      if (lineBreak) {
        // Nothing behind it on its line: no height.
        step = {true, *found};
        next = p + at;
        break;
      }
      step = {true, *found};
      next = p + at + sep.size();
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
// within the width of x, its blank kept even when it ends it; the call ends behind the notation. A
// notation that would start at the stream's last byte ends it. In 2D, as notationsBySeparator().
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
    const std::size_t taken = n;
    NotationStep step;
    if (found) step = {true, {true, std::string(v.substr(0, n)), 0.0}};
    p += std::max<std::size_t>(taken, 1);
    steps.push_back(step);
  }
  return steps;
}

// Plain notations found by their first digit: from where the last call ended, the first digit, the
// letters in front of it and the letters and digits behind it; a run without a letter is passed
// over with the character behind it. The notation reads from the run's start, letters and digits
// within the width of x, and needs three characters; the call ends behind it. A notation that
// would start at the stream's last byte ends it. In 2D, as notationsBySeparator().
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
    const std::size_t taken = n;
    NotationStep step;
    if (n >= 3) step = {true, {true, std::string(v.substr(0, n)), 0.0}};
    p += std::max<std::size_t>(taken, 1);
    steps.push_back(step);
  }
  return steps;
}

// The notations a reader across lines must write or name whatever stands around them: words of
// their own, found by the notation-start rules above where nothing in front of them or behind them
// can join them to a longer text or cut them. A compact notation is a run of letters and digits
// with at least one of each, a blank, a line break or the stream's edge on both sides; one with a
// blank is two runs of letters and digits, a letter in either, parted by one blank, with no letter
// or digit in front of the blanks in front of it (the first blank behind a run begins the
// notation); by separator a run alone so placed is one too, and in 3D none whose first run is a
// number right behind a separator (the height there). Found by the separator, the word stands
// right in front of it or of a line break (the stream's end, behind blanks, closes it too). At least three
// characters, fewer than kNotationSpan, within the width of x; in 3D none that the number model
// reads as a number (it may stand as a height). None where the separator holds a letter or digit,
// nor one with a blank where the blank is the separator.
enum class NotationKind { CompactBySeparator, CompactByDigit, BlankBySeparator, BlankByBlank };
struct NotationWord {
  std::size_t begin = 0;
  std::string_view text;
};
inline std::vector<NotationWord> notationWords(std::string_view stream, const oracle::Settings& s, NotationKind kind) {
  std::vector<NotationWord> words;
  const bool bySeparator = kind == NotationKind::CompactBySeparator || kind == NotationKind::BlankBySeparator;
  const bool withBlank = kind == NotationKind::BlankBySeparator || kind == NotationKind::BlankByBlank;
  const std::string sep = separatorOr(s);
  if (bySeparator && std::any_of(sep.begin(), sep.end(), alnum)) return words;
  // With the blank as separator a notation's own blank parts it.
  if (kind == NotationKind::BlankBySeparator && sep == " ") return words;
  // Where the last byte stands that is no blank and no line break.
  std::size_t solidEnd = stream.size();
  while (solidEnd > 0 && (oracle::white(stream[solidEnd - 1]) || blankAtEnd(stream.substr(0, solidEnd)) > 0)) {
    solidEnd -= std::max<std::size_t>(1, blankAtEnd(stream.substr(0, solidEnd)));
  }
  const auto runEnd = [&](std::size_t k) {
    while (k < stream.size() && alnum(stream[k])) ++k;
    return k;
  };
  // A line break ends a notation as its separator does, or names it.
  const auto separatorBehind = [&](std::size_t e) {
    const bool at =
        sep == " " ? e < stream.size() && (stream[e] == ' ' || stream[e] == '\t') : stream.substr(e, sep.size()) == sep;
    return at || lineBreakAt(stream, e) || e >= solidEnd;
  };
  const auto edgeBehind = [&](std::size_t e) {
    return e >= stream.size() || lineBreakAt(stream, e) || lineBlankAt(stream, e) > 0;
  };
  const auto take = [&](std::size_t begin, std::size_t end) {
    const std::string_view w = stream.substr(begin, end - begin);
    const bool hasLetter = std::any_of(w.begin(), w.end(), letter);
    if (w.size() < 3 || w.size() >= kNotationSpan || !hasLetter) return;
    if (!withBlank && !std::any_of(w.begin(), w.end(), digit)) return;
    if (!bySeparator && s.widthX > 0 && w.size() > static_cast<std::size_t>(s.widthX)) return;
    if (s.threeD && !oracle::readings(w, s.decimalComma, {}, false, false).empty()) return;
    words.push_back({begin, w});
  };
  // In 3D a number right behind a separator on its line (blanks between) is that separator's
  // notation's height, not the first part of a notation.
  const auto heightBehindSeparator = [&](std::size_t k, std::size_t e) {
    if (!s.threeD) return false;
    std::size_t b = k;
    while (const std::size_t n = blankAtEnd(stream.substr(0, b))) b -= n;
    return b >= sep.size() && stream.substr(b - sep.size(), sep.size()) == sep &&
           !oracle::readings(stream.substr(k, e - k), s.decimalComma, {}, false, false).empty();
  };
  bool wordStart = true;    // behind the stream's start, a line break or a blank
  bool runInFront = false;  // a letter or digit is the last byte in front of the blanks on this line
  for (std::size_t k = 0; k < stream.size();) {
    if (lineBreakAt(stream, k)) {
      ++k;
      wordStart = true;
      runInFront = false;
      continue;
    }
    if (const std::size_t b = lineBlankAt(stream, k)) {
      k += b;
      wordStart = true;
      continue;
    }
    if (!alnum(stream[k])) {
      k += oracle::charLength(stream, k);
      wordStart = runInFront = false;
      continue;
    }
    const std::size_t e = runEnd(k);
    if (wordStart && !withBlank) {
      if (bySeparator ? separatorBehind(e) : edgeBehind(e)) take(k, e);
    } else if (wordStart && !runInFront) {
      const bool pair = e + 1 < stream.size() && stream[e] == ' ' && alnum(stream[e + 1]);
      const std::size_t e2 = pair ? runEnd(e + 1) : e;
      if (kind == NotationKind::BlankByBlank) {
        if (pair && edgeBehind(e2)) take(k, e2);
      } else if (separatorBehind(e2) && !heightBehindSeparator(k, e)) {
        take(k, e2);
      }
    }
    k = e;
    wordStart = false;
    runInFront = true;
  }
  return words;
}

}  // namespace notationoracle
