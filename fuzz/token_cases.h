// Sources built from the generator's tokens (tests/support/notation_tokens.h) for the fuzz targets:
// the input's first bytes pick one of the target's readers, 2D or 3D, the decimal mark, the
// separator (every one the file dialog takes) and the source's end; then each notation takes four
// bytes (its height words, the blanks beside its separator or between its words, whether its
// separator stands, a line of text in its place, and what parts it from the next one), or each
// value one (what parts it from the next), with a line of text or point numbers beside the values.
// A case is judged by what was put into it, by the unit test's own judge: every notation written
// as itself with the height its word holds, or refused and named at its place with a reason that
// fits; every value in a written point as the generator paired it, or named.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/support/notation_tokens.h"
#include "../tests/support/word_cases.h"
#include "filetrans/filerun.h"
#include "memory_source.h"

namespace fuzzsource {

// The case the bytes build for one of `readers`, nothing where they run out before it is whole.
inline std::optional<notationtokens::Case> tokenCaseOf(std::string_view bytes,
                                                       std::span<const notationtokens::Reader> readers) {
  using namespace notationtokens;
  if (bytes.size() < 3 || readers.empty()) return std::nullopt;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  Case c;
  c.reader = readers[byte(0) % readers.size()];
  const unsigned flags = byte(1);
  c.threeD = (flags & 1) != 0;
  c.decimalComma = (flags & 2) != 0 && !ofValues(c.reader);
  const std::string_view separator = kSeparators[(flags >> 2) % std::size(kSeparators)];
  c.separator = bySeparator(c.reader) ? std::string(separator) : std::string(";");
  c.end = kEnds[(flags >> 5) % std::size(kEnds)];
  // The decimal comma's own mark is refused as the separator before any line is read.
  if (c.decimalComma && c.separator == ",") return std::nullopt;
  std::size_t at = 3;
  if (ofValues(c.reader)) {
    // One to twelve values, not only whole points; a line of text and point numbers by the bits
    // of the third byte.
    const std::size_t count = byte(2) % 12 + 1;
    if (bytes.size() < at + count) return std::nullopt;
    const std::size_t n = perPoint(c);
    // The last byte of the case picks the first value, the bytes in front of it the gaps.
    const unsigned first = byte(at + count - 1);
    for (std::size_t k = 0; k < count; ++k) {
      c.values.push_back((k + first) % std::size(kValues));
      if (k + 1 == count) break;
      const std::vector<std::string_view> gaps =
          valueGaps(c.reader, bySeparator(c.reader) ? separator : std::string_view(";"), (k + 1) % n != 0);
      c.between.push_back(gaps[byte(at++) % gaps.size()]);
    }
    // One point a line holds whole points, the last one short only where its line ends the source.
    if (!acrossLines(c.reader) && count % n != 0 && c.end.find_first_not_of("\r\n") != std::string_view::npos) {
      return std::nullopt;
    }
    if ((flags & 16) != 0) {
      c.heading = kHeadings[byte(2) / 12 % std::size(kHeadings)];
      c.headingAt = std::min<std::size_t>(byte(2) / 60 % 4 * n, c.values.size());
      if (c.headingAt > 0 && c.headingAt < c.values.size()) c.between[c.headingAt - 1] = "\n";
    } else if (c.reader != Reader::ValuesLineColumn && c.separator != "\t" &&
               (acrossLines(c.reader) || count % n == 0)) {
      c.numbered = (byte(2) & 0x80) != 0;
    }
    return c;
  }
  const std::size_t records = byte(2) % 4 + 1;
  if (bytes.size() < at + 4 * records) return std::nullopt;
  const auto& parts = heightParts(bySeparator(c.reader));
  for (std::size_t k = 0; k < records; ++k, at += 4) {
    Record r;
    r.notation =
        withBlank(c.reader) ? kWithBlank[byte(at) % std::size(kWithBlank)] : kCompact[byte(at) % std::size(kCompact)];
    // A line of text in place of a notation, on a line of its own.
    if ((byte(at) & 0x40) != 0) r.heading = kHeadings[byte(at) % std::size(kHeadings)];
    r.separator = (byte(at) & 0x80) == 0;
    r.height = c.threeD ? parts[byte(at + 1) % parts.size()] : std::vector<std::string_view>{};
    r.before = (byte(at + 2) & 0x80) != 0 ? kBlanks[byte(at + 2) % std::size(kBlanks)] : "";
    r.after =
        (byte(at + 2) & 0x40) != 0 || !bySeparator(c.reader) ? kBlanks[(byte(at + 2) >> 3) % std::size(kBlanks)] : "";
    c.records.push_back(r);
    if (k + 1 < records) {
      const unsigned b = byte(at + 3);
      c.between.push_back((b & 1) != 0 ? kLineBreaks[(b >> 1) % std::size(kLineBreaks)]
                                       : kBlanks[(b >> 1) % std::size(kBlanks)]);
    }
  }
  return c;
}

// The run's own texts, which the judge compares a protocol line's reason with.
inline const vdm::filetrans::RunTexts& runTexts() {
  static const vdm::filetrans::RunTexts texts = [] {
    vdm::filetrans::RunTexts t;
    vdm::filetrans::loadRunOwnTexts(t);
    return t;
  }();
  return texts;
}

// Bytes that begin with kWordCase build cases of a word of one kind in one place
// (notation_tokens.h's wordkinds), four bytes each: one picks one of the target's readers, one the
// dimensions (bit 1), the line end (bit 2, CR LF) and the separator (bits 3 to 5), one the word and
// one its place. A corpus input holds a kind in one place for every reader and separator.
inline constexpr std::string_view kWordCase = "kind";
inline std::optional<notationtokens::wordkinds::Case> wordCaseOf(std::string_view group,
                                                                 std::span<const notationtokens::Reader> readers) {
  using namespace notationtokens::wordkinds;
  if (group.size() < 4 || readers.empty()) return std::nullopt;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(group[k]); };
  Case c;
  c.reader = readers[byte(0) % readers.size()];
  c.threeD = (byte(1) & 1) != 0;
  c.lineEnd = (byte(1) & 2) != 0 ? "\r\n" : "\n";
  c.separator = notationtokens::bySeparator(c.reader) ? kWordSeparators[(byte(1) >> 2) % std::size(kWordSeparators)]
                                                      : std::string_view(";");
  c.word = byte(2) % std::size(kWords);
  c.place = static_cast<Place>(byte(3) % 5);
  if (!makesCase(c)) return std::nullopt;
  return c;
}

// The rest of a finding's report, behind the case's own words: the source's bytes and the reader's
// answers, then the fact that failed (`fact` where the reader gave answers).
[[noreturn]] inline void reportFinding(std::string_view source,
                                       const std::optional<std::vector<notationtokens::Answer>>& answers,
                                       const char* fact) {
  for (const char ch : source) std::fprintf(stderr, " %02X", static_cast<unsigned char>(ch));
  std::fprintf(stderr, "\nreader:");
  for (const notationtokens::Answer& a : answers.value_or(std::vector<notationtokens::Answer>{})) {
    if (a.read) {
      std::fprintf(stderr, " [%s %.3f %.3f %.3f]", a.notation.c_str(), a.x, a.y, a.h);
    } else {
      std::fprintf(stderr, " [%s]", a.error.c_str());
    }
  }
  std::fprintf(stderr, "%s\n", answers ? "" : " no end, or a protocol line that is no refused point's one line");
  findingOf(source);
  failed(answers ? fact : "the reader ends, and each protocol line is one refused point's");
}

// A case of a word of one kind in one place read by its reader and judged as the unit test judges
// it.
inline void judgeWordCase(const notationtokens::wordkinds::Case& c) {
  using namespace notationtokens;
  if (wordkinds::stillOpen(c)) return;
  const std::string source = wordkinds::sourceOf(c);
  const std::optional<std::vector<Answer>> answers = answersOf(c.reader, wordkinds::optionsOf(c), source, runTexts());
  if (answers && wordkinds::judged(c, wordkinds::judgementOf(c), *answers, runTexts())) return;
  std::fprintf(stderr, "finding: %s, %s, %s %s, separator \"%s\", source:", nameOf(c.reader), c.threeD ? "3D" : "2D",
               wordkinds::nameOf(wordkinds::kWords[c.word].kind), wordkinds::nameOf(c.place),
               c.separator == "\t" ? "\\t" : c.separator.c_str());
  reportFinding(source, answers, "every value in a written point or named at its place, no pair moved, text passed");
}

// Bytes that begin with kWordCell build cases of the generator of word cases for the readers of
// values (tests/support/word_cases.h) the target reads, four bytes each: the reader and its separator
// (among those of the target's readers, in the generator's order);
// the dimensions (bit 1), the line end (bits 2 and 3: LF, CR LF, none behind the last line), code
// page 1252 (bit 4) and there the no-break space 0xA0 as every blank between words (bit 16); the
// word's kind and (behind bit 16) which word of it; its place, the point it
// stands at (bits 8 and 16) and the blank between its parts (behind bit 32). Each is judged as the
// unit test judges it, its answers and its ledger by what the generator wrote; a case of a cell on
// the open list is not. A corpus input holds one kind in one place for every reader, 2D and 3D.
inline constexpr std::string_view kWordCell = "cell";
inline std::optional<wordcases::Case> wordCellOf(std::string_view group,
                                                 std::span<const notationtokens::Reader> readers) {
  using namespace wordcases;
  std::vector<std::size_t> taken;
  for (std::size_t k = 0; k < std::size(kReaders); ++k) {
    if (std::find(readers.begin(), readers.end(), kReaders[k].reader) != readers.end()) taken.push_back(k);
  }
  if (group.size() < 4 || taken.empty()) return std::nullopt;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(group[k]); };
  Case c;
  c.reader = taken[byte(0) % taken.size()];
  c.threeD = (byte(1) & 1) != 0;
  c.lineEnd = (byte(1) >> 1 & 3) % std::size(kLineEnds);
  c.codePage = (byte(1) & 8) != 0;
  c.noBreak = c.codePage && (byte(1) & 16) != 0;
  c.kind = kKinds[(byte(2) & 15) % std::size(kKinds)];
  c.sample = (byte(2) >> 4) % samplesOf(c.kind).size();
  c.place = kPlaces[(byte(3) & 7) % std::size(kPlaces)];
  c.at = (byte(3) >> 3 & 3) % kPoints;
  c.blank = (byte(3) >> 5) % std::size(kInnerBlanks);
  if (!isCase(c)) return std::nullopt;
  return c;
}

inline void judgeWordCell(const wordcases::Case& c) {
  using namespace wordcases;
  if (stillOpen(c)) return;
  const Built b = build(c);
  const Reply r = run(c, b, runTexts());
  const std::string fault = judged(c, b, r, runTexts());
  if (fault.empty()) return;
  std::fprintf(stderr, "finding: %s: %s, point %zu, source:", cellKey(c).c_str(), fault.c_str(), c.at + 1);
  for (const char ch : b.source) std::fprintf(stderr, " %02X", static_cast<unsigned char>(ch));
  std::fprintf(stderr, "\nreader:%s\n", r.answers ? shown(*r.answers, runTexts()).c_str() : " no end");
  findingOf(b.source);
  failed("every word of the source as the generator's table says, in the answers and in the ledger");
}

// The case the bytes build read by its reader and judged as the unit test judges it; a case that
// the bytes do not build whole, or whose tokens could mean two things, is none.
inline void judgeTokenCase(std::string_view bytes, std::span<const notationtokens::Reader> readers) {
  using namespace notationtokens;
  if (bytes.starts_with(kWordCell)) {
    for (std::size_t at = kWordCell.size(); at + 4 <= bytes.size(); at += 4) {
      if (const std::optional<wordcases::Case> c = wordCellOf(bytes.substr(at, 4), readers)) judgeWordCell(*c);
    }
    return;
  }
  if (bytes.starts_with(kWordCase)) {
    for (std::size_t at = kWordCase.size(); at + 4 <= bytes.size(); at += 4) {
      if (const std::optional<wordkinds::Case> w = wordCaseOf(bytes.substr(at, 4), readers)) judgeWordCase(*w);
    }
    return;
  }
  const std::optional<Case> c = tokenCaseOf(bytes, readers);
  if (!c || !meansOneThing(*c)) return;
  const std::optional<std::vector<Answer>> answers = answersOf(*c, runTexts());
  if (answers && judged(*c, *answers, runTexts())) return;
  // The case the input built, so that a finding reads without a debugger.
  std::fprintf(stderr, "finding: %s, %s, %s, separator \"%s\", source:", nameOf(c->reader), c->threeD ? "3D" : "2D",
               c->decimalComma ? "decimal comma" : "decimal point",
               c->separator == "\t" ? "\\t" : c->separator.c_str());
  reportFinding(sourceOf(*c), answers,
                "every notation or value is written as the case holds it, or named at its place");
}

}  // namespace fuzzsource
