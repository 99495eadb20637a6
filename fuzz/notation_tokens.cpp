// Every notation reader and the readers of values across lines on sources the input builds from
// tokens whose meaning is known (tests/support/notation_tokens.h): the first bytes pick the reader,
// 2D or 3D, the decimal mark and the separator; then each notation takes four bytes (its height
// words, the blanks beside its separator or between its words, whether its separator stands, and
// what parts it from the next one), or each value one (what parts it from the next). The source
// is judged by what was put into it, not by a second reading of its bytes: every notation written
// as itself with the height its word holds, or refused and named; every two values one point.
#include <cstdint>
#include <cstdio>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/support/notation_tokens.h"

namespace {

void require(bool holds) {
  if (!holds) __builtin_trap();
}

using namespace notationtokens;

constexpr Reader kAll[] = {Reader::LineSeparator,      Reader::LineColumn,          Reader::Csv,
                           Reader::BlankLineSeparator, Reader::BlankLineBlank,      Reader::BlockSeparator,
                           Reader::BlockWidth,         Reader::BlankBlockSeparator, Reader::BlankBlockBlank,
                           Reader::ValuesBySeparator,  Reader::ValuesByWidth};
constexpr std::string_view kSeparators[] = {";", " ", "\t"};

// The case the bytes build, nothing where they run out before it is whole.
std::optional<Case> caseOf(std::string_view bytes) {
  if (bytes.size() < 3) return std::nullopt;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  Case c;
  c.reader = kAll[byte(0) % std::size(kAll)];
  const unsigned flags = byte(1);
  c.threeD = (flags & 1) != 0 && !ofValues(c.reader);
  c.decimalComma = (flags & 2) != 0 && !ofValues(c.reader);
  c.separator = std::string(kSeparators[(flags >> 2) % std::size(kSeparators)]);
  if (!bySeparator(c.reader)) c.separator = ";";
  c.end = kEnds[(flags >> 4) % std::size(kEnds)];
  std::size_t at = 3;
  if (ofValues(c.reader)) {
    const std::size_t pairs = byte(2) % 4 + 1;
    if (bytes.size() < at + 2 * pairs - 1) return std::nullopt;
    for (std::size_t k = 0; k < 2 * pairs; ++k) {
      c.values.push_back((k + byte(2) / 4) % std::size(kValues));
      if (k + 1 == 2 * pairs) break;
      const std::vector<std::string_view> gaps = valueGaps(c.reader, c.separator, k % 2 == 0);
      c.between.push_back(gaps[byte(at++) % gaps.size()]);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Case> c = caseOf(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!c || !meansOneThing(*c)) return 0;
  static const vdm::filetrans::RunTexts texts;
  const std::optional<std::vector<Answer>> answers = answersOf(*c, texts);
  const std::vector<Expected> expected = expectedOf(*c);
  if (!answers || !agree(expected, *answers)) {
    // The case the input built, so that a finding reads without a debugger.
    std::fprintf(stderr, "%s, %s, %s, separator \"%s\", source:", nameOf(c->reader), c->threeD ? "3D" : "2D",
                 c->decimalComma ? "decimal comma" : "decimal point",
                 c->separator == "\t" ? "\\t" : c->separator.c_str());
    for (const char ch : sourceOf(*c)) std::fprintf(stderr, " %02X", static_cast<unsigned char>(ch));
    std::fprintf(stderr, "\n");
  }
  require(answers && agree(expected, *answers));
  return 0;
}
