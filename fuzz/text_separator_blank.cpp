// The separator line readers and the readers of notations with blanks on any bytes, opened as a
// run opens a text source, under every combination of the options the first three bytes pick (the
// third the separator, from every kind the file dialog lets a user type, with either decimal
// mark): they must end at the source's end without a crash, a hang or a bad read, and read it a
// line a call, each call exactly the next line of the bytes. Every answer is judged against an
// independent reading of the line: the number reader's against the statement of a field's meaning
// (tests/support/field_oracle.h), x, y and the height the only readings of their own fields, a
// line without one refused and named, a line passed over only when the value window rules it out;
// each notation reader's notation and height against the statement of what it reads
// (notation_oracle.h), lines and the stream of the block readers, of any length, call by call.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "filetrans/blanknotationreader.h"
#include "filetrans/runfiles.h"
#include "filetrans/textlinereader.h"
#include "memory_source.h"
#include "reader_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vdm::filetrans;
  if (size < 3) return 0;
  const unsigned flags = data[0];
  const unsigned more = data[1];
  // The block readers: with bit 8 of the second byte each control byte 0x01 to 0x0F stands for a
  // long run (fuzzsource::withRuns), so that a short input makes a long source.
  const bool blocks = (more & 0x80) && ((flags >> 6) & 3) < 2;
  const std::string_view raw(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::string expanded = blocks && (more & 8) ? fuzzsource::withRuns(raw) : std::string(raw);
  const std::string_view bytes = expanded;
  const std::string& path = fuzzsource::holding(bytes);
  FileOptions o;
  o.threeD = flags & 1;
  o.decimalCommaSource = flags & 2;
  o.textTakeOver = flags & 4;
  o.valueTakeOver = flags & 8;
  o.swappedSource = flags & 16;
  o.valueWindow = flags & 32;
  o.xMin = "0";
  o.yMax = "1e6";
  o.pointTexts = true;
  o.pointNamePosition = static_cast<int>(more & 7);
  o.pointDescriptionPosition = 3;
  o.sourceSeparator = fuzzsource::kSeparators[data[2] % std::size(fuzzsource::kSeparators)];
  o.readPosition = static_cast<int>((more >> 5) & 3);
  o.widthX = static_cast<int>((flags >> 6) * 4);
  o.widthH = static_cast<int>(more & 7);
  RunTexts texts;
  RecordTexts record;
  fuzzsource::NoSink sink;
  SourceFile source;
  const std::int64_t start = fuzzsource::openAsARun(source, path, bytes);
  if (start < 0) return 0;
  vdm::LargeFile& file = source.file();
  PointValues point;
  std::string error;
  const unsigned reader = (flags >> 6) & 3;
  const oracle::Settings settings = fuzzsource::oracleSettingsOf(o);
  if (blocks) {
    // The upper bits of the third byte: the bytes read from the file at a time.
    BlankNotationBlockReader stream(file, source.startPosition(), o, texts, sink, reader == 0,
                                    fuzzsource::kReadSizes[(data[2] >> 4) % std::size(fuzzsource::kReadSizes)]);
    const std::string_view rest = bytes.substr(static_cast<std::size_t>(start));
    if (o.threeD) {
      fuzzsource::everyHeightAWholeWord(rest, settings, [&](PointValues& p) { return stream.read(p, error, 1); });
      return 0;
    }
    using notationoracle::NotationKind;
    fuzzsource::everyNotationStep(
        reader == 0 ? notationoracle::notationsBySeparator(rest, settings, true)
                    : notationoracle::blankNotationsByBlank(rest, settings),
        rest.size(), [&](PointValues& p) { return stream.read(p, error, 1); },
        notationoracle::notationWords(rest, settings,
                                      reader == 0 ? NotationKind::BlankBySeparator : NotationKind::BlankByBlank));
    return 0;
  }
  std::unique_ptr<PointReader> lines;
  if (reader < 2) {
    lines = std::make_unique<BlankNotationLineReader>(file, o, texts, record, sink, reader == 0);
  } else {
    lines = std::make_unique<TextLineSeparatorReader>(file, o, texts, record, sink, reader == 3);
  }
  // A refused setting reads no line: the run refuses it before it starts.
  const bool refused = oracle::settingRefused(settings);
  fuzzsource::require(refused ==
                      (separatorRefusal(o.sourceSeparator, o.decimalCommaSource, false) != SeparatorRefusal::None));
  long counter = 0;
  fuzzsource::everyLineOnce(
      bytes, start, file,
      [&] {
        error.clear();
        point = PointValues{};
        return lines->read(point, error, ++counter);
      },
      [&](std::string_view line, int code) {
        // The readers of notations with blanks take no decimal mark from the line: no separator
        // is refused for them.
        if (reader == 0) {
          fuzzsource::judgeNotation(line, code, point, error, notationoracle::blankNotationBySeparator(line, settings));
          return;
        }
        if (reader == 1 && o.threeD) {
          std::vector<double> heights;
          const oracle::NotationPoint expected = notationoracle::blankNotationByBlank(line, settings, &heights);
          fuzzsource::judgeNotationOfWords(code, point, error, expected, heights, !fuzzsource::tooLong(line));
          return;
        }
        if (reader == 1) {
          fuzzsource::judgeNotation(line, code, point, error, notationoracle::blankNotationByBlank(line, settings));
          return;
        }
        if (refused) return;
        // The fields from the read position on, read as a line of their own, no-break and thin
        // spaces beside them blanks. A leading run of blanks that holds the blank separator would
        // move every field one place on: such a line has no reading.
        const std::string blanked = oracle::wideBlanksAtEdgesAsSpaces(line, o.sourceSeparator);
        const bool leadingBlank =
            o.sourceSeparator == " " &&
            std::string_view(blanked).substr(0, blanked.find_first_not_of(" \t")).find(' ') != std::string_view::npos;
        const std::optional<std::string_view> rest =
            leadingBlank ? std::nullopt : fuzzsource::behindReadPosition(blanked, o.sourceSeparator, o.readPosition);
        const std::string blanks = fuzzsource::tabsBesideSeparatorsAsBlanks(rest.value_or(""), o.sourceSeparator);
        oracle::Settings fromStart = settings;
        fromStart.readPosition = 1;
        // A point's name and description are the fields that a CSV line of the same bytes has at
        // their places: at the blank separator too, cut by the runs that part the values.
        if (code == kPointRead && o.sourceSeparator.size() == 1) {
          if (o.pointNamePosition > 0) {
            fuzzsource::require(record.pointName == oracle::csvFieldText(line, settings, o.pointNamePosition));
          }
          fuzzsource::require(record.pointDescription ==
                              oracle::csvFieldText(line, settings, o.pointDescriptionPosition));
        }
        if (reader == 2) {
          const oracle::Point expected = rest ? oracle::separatorLine(blanks, fromStart) : oracle::Point{};
          fuzzsource::judgePoint(line, code, point, error, expected, o.valueWindow,
                                 [&] { return rest && fuzzsource::separatorFirstOutside(blanks, fromStart); });
        } else {
          const oracle::NotationPoint expected =
              rest ? notationoracle::compactNotationBySeparator(blanks, fromStart) : oracle::NotationPoint{};
          fuzzsource::judgeNotation(line, code, point, error, expected);
        }
      });
  return 0;
}
