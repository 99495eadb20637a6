// The column and block text readers on any bytes, opened as a run opens a text source, under
// every combination of the options the first six bytes pick (flags, the read position and the
// kind, the widths of x, y and the height from 0 to 99, and the separator): they must end at the
// source's end without a crash, a hang or a bad read. The column readers must read the source a
// line a call, and every answer is judged: the reader of numbers against the independent
// statement of a field's meaning (tests/support/field_oracle.h), widths counted in characters, with
// or without blanks that belong to a field, a line passed over only when the value window rules it
// out; the reader of notations against the statement of what it reads (notation_oracle.h). The
// block readers of numbers and of notations step through a source of any length, read a few bytes
// or many at a time, as the models of values across lines and of notations in a stream do, call by
// call.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "filetrans/blockreader.h"
#include "filetrans/runfiles.h"
#include "filetrans/textcolumnreader.h"
#include "memory_source.h"
#include "reader_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vdm::filetrans;
  if (size < 6) return 0;
  const unsigned flags = data[0];
  const unsigned more = data[1];
  // The block readers: with bit 16 of the second byte each control byte 0x01 to 0x0F stands for a
  // long run (fuzzsource::withRuns), so that a short input makes a long source.
  const std::string_view raw(reinterpret_cast<const char*>(data + 6), size - 6);
  const std::string source = (flags & 128) && (more & 16) ? fuzzsource::withRuns(raw) : std::string(raw);
  const std::string_view bytes = source;
  const std::string& path = fuzzsource::holding(bytes);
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
  RunTexts texts;
  RecordTexts record;
  fuzzsource::NoSink sink;
  SourceFile opened;
  const std::int64_t start = fuzzsource::openAsARun(opened, path, bytes);
  if (start < 0) return 0;
  vdm::LargeFile& file = opened.file();
  const oracle::Settings settings = fuzzsource::oracleSettingsOf(o);
  PointValues point;
  std::string error;
  if (flags & 128) {
    using Kind = BlockReader::Kind;
    const bool bySeparator = more & 8;
    const Kind kind = o.notationSource != 0 ? (bySeparator ? Kind::NotationBySeparator : Kind::NotationByWidth)
                                            : (bySeparator ? Kind::NumbersBySeparator : Kind::NumbersByWidth);
    // The top three bits of the second byte: the bytes read from the file at a time.
    BlockReader reader(file, opened.startPosition(), o, texts, sink, kind, fuzzsource::kReadSizes[more >> 5]);
    const std::string_view stream = bytes.substr(static_cast<std::size_t>(start));
    const auto read = [&](PointValues& p) {
      error.clear();
      return reader.read(p, error, 1);
    };
    if (o.notationSource != 0 && o.threeD) {
      fuzzsource::everyHeightAWholeWord(stream, settings, read);
      return 0;
    }
    if (o.notationSource != 0) {
      using notationoracle::NotationKind;
      fuzzsource::everyNotationStep(
          bySeparator ? notationoracle::notationsBySeparator(stream, settings, false)
                      : notationoracle::notationsByDigit(stream, settings),
          stream.size(), read,
          notationoracle::notationWords(stream, settings,
                                        bySeparator ? NotationKind::CompactBySeparator : NotationKind::CompactByDigit));
      return 0;
    }
    if (o.notationSource == 0 && !(bySeparator && oracle::settingRefused(settings))) {
      fuzzsource::everyStep(
          bySeparator ? oracle::acrossLinesBySeparator(stream, settings) : oracle::acrossLinesByWidth(stream, settings),
          read);
      return 0;
    }
    // Every call moves on by at least one byte, so the calls end within the source's size.
    for (std::size_t call = 0; call <= size + 1; ++call) {
      if (reader.read(point, error, 1) == kSourceEnd) return 0;
    }
    std::abort();
  }
  TextLineColumnReader reader(file, o, texts, record, sink, o.notationSource != 0);
  long counter = 0;
  fuzzsource::everyLineOnce(
      bytes, start, file,
      [&] {
        error.clear();
        point = PointValues{};
        return reader.read(point, error, ++counter);
      },
      [&](std::string_view line, int code) {
        if (o.notationSource != 0 && o.threeD) {
          std::vector<double> heights;
          const oracle::NotationPoint expected = notationoracle::columnNotationLine(line, settings, &heights);
          fuzzsource::judgeNotationOfWords(code, point, error, expected, heights, !fuzzsource::tooLong(line));
        } else if (o.notationSource != 0) {
          fuzzsource::judgeNotation(line, code, point, error, notationoracle::columnNotationLine(line, settings));
        } else {
          fuzzsource::judgePoint(line, code, point, error, oracle::columnLine(line, settings), o.valueWindow,
                                 [&] { return fuzzsource::columnFirstOutside(line, settings); });
        }
      });
  return 0;
}
