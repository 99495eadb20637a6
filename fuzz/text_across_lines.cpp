// The block readers of numbers, values across lines by separator and by width. With bit 128 of the
// first byte the source is built from the generator's tokens (fuzz/token_cases.h; behind "cell" the
// generator of word cases) and judged by what was put into it. Otherwise any bytes, opened as a run opens a text
// source, under the options the first six bytes pick (flags, the widths of x, y and the height from 0 to 99, or none
// with bit 128 of their byte, the separator, from every kind the file dialog lets a user type, with either decimal
// mark, and the bytes the reader reads at a time; with flag 32 the control bytes 0x10 to 0x1F stand for the pieces
// numbers are written with, and with flag 64 each control byte 0x01 to 0x0F for a run of that many times 64 bytes of a
// description, blanks or line ends, so that a short input makes a long source), held to the facts of
// fuzz/reader_facts.h: the reader ends, each refused point is one protocol line at its place, every written value is
// the one reading of a word of the source, every number word of the source lies in a written point or is named, and a
// value alone on its line at a separator is named as standing apart from every point, and no plain number standing
// alone is noted as text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/support/ledger_check.h"
#include "filetrans/blockreader.h"
#include "filetrans/runfiles.h"
#include "memory_source.h"
#include "reader_facts.h"

namespace {

// The source with the bytes 0x10 to 0x1F written as the pieces numbers are written with: digit
// runs, marks, signs, a quote, a name, the separator and a line break, so that the fuzzer builds
// points of them in a few steps.
std::string withPieces(std::string_view bytes, const std::string& separator) {
  const std::string pieces[] = {"5", "12", "345",          "6789", " ",   ".",       ",",  "'",
                                "-", "+",  "\xE2\x88\x92", "\"",   "Pkt", separator, "\n", "\xC2\xA0"};
  std::string source;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x10 && b < 0x20) {
      source += pieces[b - 0x10];
    } else {
      source += c;
    }
  }
  return source;
}

constexpr notationtokens::Reader kTokenReaders[] = {notationtokens::Reader::ValuesAcrossSeparator,
                                                    notationtokens::Reader::ValuesAcrossWidth};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vdm::filetrans;
  if (size < 6) return 0;
  const unsigned flags = data[0];
  if (flags & 128) {
    fuzzsource::judgeTokenCase(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), kTokenReaders);
    return 0;
  }
  FileOptions o;
  o.threeD = flags & 1;
  o.decimalCommaSource = flags & 2;
  o.swappedSource = flags & 4;
  o.valueWindow = flags & 8;
  o.xMin = "0";
  o.yMax = "1e6";
  const bool bySeparator = flags & 16;
  const auto width = [](std::uint8_t b) { return (b & 128) != 0 ? 0 : b % 100; };
  o.widthX = width(data[1]);
  o.widthY = width(data[2]);
  o.widthH = width(data[3]);
  o.sourceSeparator = fuzzsource::kSeparators[data[4] % std::size(fuzzsource::kSeparators)];
  // A refused setting reads no line: the run refuses it before it starts.
  if (bySeparator && separatorRefusal(o.sourceSeparator, o.decimalCommaSource, false) != SeparatorRefusal::None) {
    return 0;
  }
  const std::string_view raw(reinterpret_cast<const char*>(data + 6), size - 6);
  std::string source = (flags & 32) ? withPieces(raw, o.sourceSeparator) : std::string(raw);
  if (flags & 64) source = fuzzsource::withRuns(source);
  const std::string_view bytes = source;
  fuzzsource::Protocol protocol;
  SourceFile opened;
  const std::int64_t start = fuzzsource::openAsARun(opened, fuzzsource::holding(bytes), bytes);
  if (start < 0) return 0;
  // The sixth byte: the bytes the reader reads from the file at a time, 1 to 255, or as a run does.
  BlockReader reader(opened.file(), opened.startPosition(), o, fuzzsource::runTexts(), protocol,
                     bySeparator ? BlockReader::Kind::NumbersBySeparator : BlockReader::Kind::NumbersByWidth,
                     data[5] == 0 ? TextStream::kReadBytes : data[5]);
  vdm::test::LedgerChecked checked(
      reader, vdm::test::LedgerCheck(std::string(bytes), start, bySeparator ? o.sourceSeparator : std::string()),
      "values across lines");
  const std::string_view stream = bytes.substr(static_cast<std::size_t>(start));
  // By width a word longer than its value's width is cut there: the words are whole without one.
  const bool whole = bySeparator || (o.widthX == 0 && o.widthY == 0 && o.widthH == 0);
  const std::vector<fuzzsource::Word> words =
      fuzzsource::wordsOf(stream, bySeparator ? std::string_view(o.sourceSeparator) : std::string_view(), !bySeparator,
                          o.decimalCommaSource);
  const std::vector<fuzzsource::StreamAnswer> answers =
      fuzzsource::streamAnswers(stream, o, words, false, whole, protocol,
                                [&](PointValues& p, std::string& error) { return checked.read(p, error, 1); });
  if (whole) {
    fuzzsource::everyNumberWordWrittenOrNamed(words, answers, o.threeD ? 3 : 2);
    fuzzsource::plainNumberNeverText(bytes, start,
                                     bySeparator ? std::string_view(o.sourceSeparator) : std::string_view(),
                                     o.decimalCommaSource, checked.ledger());
  }
  if (bySeparator && !o.threeD) {
    fuzzsource::everyNumberAloneNamedForItsReason(stream, words, answers, o.sourceSeparator, false);
  }
  return 0;
}
