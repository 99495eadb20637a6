// The column and block text readers. With bit 4 of the second byte the source is built from the
// generator's tokens (fuzz/token_cases.h) for the readers in columns and across lines, and judged
// by what was put into it. Otherwise any bytes, opened as a run opens a text source, under every
// combination of the options the first six bytes pick (flags, the read position and the kind, the
// widths of x, y and the height from 0 to 99, and the separator), held to the facts of
// fuzz/reader_facts.h: the readers end at the source's end without a crash, a hang or a bad read;
// the column readers read the source a line a call, name each line they refuse and write only
// notations and values that stand in their line; the block readers of numbers and of notations,
// read a few bytes or many at a time, name each refused point once at its place, write only words
// of the source, the readers of numbers leave no number word of it unwritten and unnamed, and a
// number alone on its line at a separator is named as standing apart, for its reason, and no
// plain number standing alone is noted as text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/support/ledger_check.h"
#include "filetrans/blockreader.h"
#include "filetrans/runfiles.h"
#include "filetrans/textcolumnreader.h"
#include "memory_source.h"
#include "reader_facts.h"

namespace {

using notationtokens::Reader;
constexpr Reader kTokenReaders[] = {Reader::ValuesLineColumn,        Reader::NotationLineColumn,
                                    Reader::ValuesAcrossSeparator,   Reader::ValuesAcrossWidth,
                                    Reader::NotationAcrossSeparator, Reader::NotationAcrossWidth};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vdm::filetrans;
  if (size < 6) return 0;
  const unsigned flags = data[0];
  const unsigned more = data[1];
  if (more & 4) {
    fuzzsource::judgeTokenCase(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), kTokenReaders);
    return 0;
  }
  // The block readers: with bit 16 of the second byte each control byte 0x01 to 0x0F stands for a
  // long run (fuzzsource::withRuns), so that a short input makes a long source.
  const std::string_view raw(reinterpret_cast<const char*>(data + 6), size - 6);
  const std::string source = (flags & 128) && (more & 16) ? fuzzsource::withRuns(raw) : std::string(raw);
  const std::string_view bytes = source;
  FileOptions o;
  o.threeD = flags & 1;
  o.decimalCommaSource = flags & 2;
  o.leadingBlanksInField = flags & 4;
  o.textTakeOver = flags & 8;
  o.notationSource = (flags & 16) ? 1 : 0;
  o.swappedSource = flags & 32;
  o.valueWindow = flags & 64;
  o.xMin = "0";
  o.yMax = "1e6";
  o.pointTexts = true;
  o.pointNamePosition = 2;
  o.readPosition = static_cast<int>(more & 3);
  o.widthX = data[2] % 100;
  o.widthY = data[3] % 100;
  o.widthH = data[4] % 100;
  o.sourceSeparator = fuzzsource::kSeparators[data[5] % std::size(fuzzsource::kSeparators)];
  const bool notation = o.notationSource != 0;
  RecordTexts record;
  fuzzsource::Protocol protocol;
  SourceFile opened;
  const std::int64_t start = fuzzsource::openAsARun(opened, fuzzsource::holding(bytes), bytes);
  if (start < 0) return 0;
  vdm::LargeFile& file = opened.file();
  const bool noWidths = o.widthX == 0 && o.widthY == 0 && o.widthH == 0;
  if (flags & 128) {
    using Kind = BlockReader::Kind;
    const bool bySeparator = more & 8;
    // A refused setting reads no line: the run refuses it before it starts.
    if (bySeparator && separatorRefusal(o.sourceSeparator, o.decimalCommaSource, false) != SeparatorRefusal::None) {
      return 0;
    }
    const Kind kind = notation ? (bySeparator ? Kind::NotationBySeparator : Kind::NotationByWidth)
                               : (bySeparator ? Kind::NumbersBySeparator : Kind::NumbersByWidth);
    // The top three bits of the second byte: the bytes read from the file at a time.
    BlockReader reader(file, opened.startPosition(), o, fuzzsource::runTexts(), protocol, kind,
                       fuzzsource::kReadSizes[more >> 5]);
    vdm::test::LedgerChecked checked(
        reader,
        vdm::test::LedgerCheck(std::string(bytes), start, bySeparator ? o.sourceSeparator : std::string(), notation),
        "across lines");
    const std::string_view stream = bytes.substr(static_cast<std::size_t>(start));
    const bool whole = bySeparator || noWidths;
    const std::vector<fuzzsource::Word> words =
        fuzzsource::wordsOf(stream, bySeparator ? std::string_view(o.sourceSeparator) : std::string_view(),
                            !bySeparator, o.decimalCommaSource);
    const std::vector<fuzzsource::StreamAnswer> answers =
        fuzzsource::streamAnswers(stream, o, words, notation, whole, protocol,
                                  [&](PointValues& p, std::string& error) { return checked.read(p, error, 1); });
    if (!notation && whole) fuzzsource::everyNumberWordWrittenOrNamed(words, answers, o.threeD ? 3 : 2);
    if (whole) {
      fuzzsource::plainNumberNeverText(bytes, start,
                                       bySeparator ? std::string_view(o.sourceSeparator) : std::string_view(),
                                       o.decimalCommaSource, checked.ledger());
    }
    if (bySeparator && (notation || !o.threeD)) {
      fuzzsource::everyNumberAloneNamedForItsReason(stream, words, answers, o.sourceSeparator, notation);
    }
    return 0;
  }
  TextLineColumnReader reader(file, o, fuzzsource::runTexts(), record, protocol, notation);
  vdm::test::LedgerChecked checked(reader, vdm::test::LedgerCheck(std::string(bytes), start, {}, notation),
                                   "lines in columns");
  PointValues point;
  std::string error;
  std::size_t linesBefore = 0;
  fuzzsource::everyLineOnce(
      bytes, start, file,
      [&](long number) {
        error.clear();
        point = PointValues{};
        linesBefore = protocol.count;
        return checked.read(point, error, number);
      },
      [&](std::string_view line, long number, int code) {
        // A width or a read position may cut a value's word.
        fuzzsource::judgeLineAnswer(line, number, code, point, error, linesBefore, protocol, o, notation,
                                    noWidths && o.readPosition <= 1);
      });
  return 0;
}
