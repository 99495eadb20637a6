// CSV sources from outside, opened as a run opens them: the point readers must read the source a
// record a call, each record exactly the next line of the bytes (a quote the line does not close
// joins no lines), under the option mix the first bytes pick (any byte the separator). Every
// answer is judged: the numeric reader's against the independent statement of a field's meaning
// (tests/support/field_oracle.h), x, y and the height the only readings of their own fields, a
// line without one refused and named, a line with one never passed over; the notation reader's
// against the same reading of a notation's field and its height's.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "filetrans/csvreader.h"
#include "memory_source.h"
#include "reader_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  using namespace vdm::filetrans;
  const std::uint8_t flags = data[0];
  FileOptions o;
  o.sourceSeparator = std::string(1, static_cast<char>(data[1]));
  o.readPosition = data[2] % 6;
  o.threeD = (flags & 1) != 0;
  o.fieldTakeOver = (flags & 2) != 0;
  o.textTakeOver = (flags & 4) != 0;
  o.decimalCommaSource = (flags & 8) != 0;
  o.swappedSource = (flags & 16) != 0;
  o.valueWindow = (flags & 32) != 0;
  o.valueTakeOver = o.valueWindow;
  o.xMin = "0";
  o.yMax = "1e6";
  o.pointTexts = (flags & 64) != 0;
  o.pointNamePosition = data[2] % 4;
  o.pointDescriptionPosition = data[2] % 7;
  const bool notation = (flags & 128) != 0;

  const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  // A read buffer of 64 bytes puts its ends inside quoted fields.
  SourceFile source;
  const std::int64_t start = fuzzsource::openAsARun(source, fuzzsource::holding(bytes), bytes, 64);
  if (start < 0) return 0;
  vdm::LargeFile& file = source.file();

  RunTexts texts;
  RecordTexts record;
  fuzzsource::NoSink sink;
  CsvPointReader reader(file, o, texts, record, sink, notation);
  const oracle::Settings settings = fuzzsource::oracleSettingsOf(o);
  // A refused setting reads no line: the run refuses it before it starts.
  const bool refused = oracle::settingRefused(settings, true);
  fuzzsource::require(refused ==
                      (separatorRefusal(o.sourceSeparator, o.decimalCommaSource, true) != SeparatorRefusal::None));
  PointValues point;
  std::string error;
  long counter = 0;
  // A record is one line of the bytes, whatever its quotes: every call reads exactly the next.
  fuzzsource::everyLineOnce(
      bytes, start, file,
      [&] {
        error.clear();
        point = PointValues{};
        const int code = reader.read(point, error, ++counter);
        if (code == kPointRead && !(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.h))) {
          std::abort();
        }
        return code;
      },
      [&](std::string_view line, int code) {
        if (refused) return;
        // A point's name and description are the texts of their own fields, a doubled quote in
        // them one quote: a reader that takes it for the field's end cuts them elsewhere.
        if (code == kPointRead && o.pointTexts) {
          if (o.pointNamePosition > 0) {
            fuzzsource::require(record.pointName == oracle::csvFieldText(line, settings, o.pointNamePosition));
          }
          if (o.pointDescriptionPosition > 0) {
            fuzzsource::require(record.pointDescription ==
                                oracle::csvFieldText(line, settings, o.pointDescriptionPosition));
          }
        }
        if (notation) {
          fuzzsource::judgeNotation(line, code, point, error, oracle::csvNotationLine(line, settings));
        } else {
          fuzzsource::judgePoint(line, code, point, error, oracle::csvLine(line, settings), o.valueWindow,
                                 // The window looks at a CSV line's values once all are read.
                                 [] { return false; });
        }
      });
  return 0;
}
