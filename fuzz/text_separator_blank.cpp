// The separator line readers and the readers of notations with blanks. With bit 16 of the second
// byte the source is built from the generator's tokens (fuzz/token_cases.h) for these readers, and
// judged by what was put into it. Otherwise any bytes, opened as a run opens a text source, under
// every combination of the options the first three bytes pick (the third the separator, from
// every kind the file dialog lets a user type, with either decimal mark), held to the facts of
// fuzz/reader_facts.h: the readers end at the source's end without a crash, a hang or a bad read;
// the line readers read it a line a call, each call exactly the next line of the bytes, name each
// line they refuse and write only notations and values that stand in their line; the block readers
// of notations with blanks, of any length, name each refused point once at its place, write
// only notations that stand in the source and note no plain number standing alone as text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "../tests/support/ledger_check.h"
#include "filetrans/blanknotationreader.h"
#include "filetrans/runfiles.h"
#include "filetrans/textlinereader.h"
#include "memory_source.h"
#include "reader_facts.h"

namespace {

using notationtokens::Reader;
constexpr Reader kTokenReaders[] = {Reader::ValuesLineSeparator,  Reader::NotationLineSeparator,
                                    Reader::BlankLineSeparator,   Reader::BlankLineBlank,
                                    Reader::BlankAcrossSeparator, Reader::BlankAcrossBlank};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vdm::filetrans;
  if (size < 3) return 0;
  const unsigned flags = data[0];
  const unsigned more = data[1];
  if (more & 16) {
    fuzzsource::judgeTokenCase(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), kTokenReaders);
    return 0;
  }
  // The block readers: with bit 8 of the second byte each control byte 0x01 to 0x0F stands for a
  // long run (fuzzsource::withRuns), so that a short input makes a long source.
  const bool blocks = (more & 0x80) && ((flags >> 6) & 3) < 2;
  const std::string_view raw(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::string expanded = blocks && (more & 8) ? fuzzsource::withRuns(raw) : std::string(raw);
  const std::string_view bytes = expanded;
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
  RecordTexts record;
  fuzzsource::Protocol protocol;
  SourceFile source;
  const std::int64_t start = fuzzsource::openAsARun(source, fuzzsource::holding(bytes), bytes);
  if (start < 0) return 0;
  vdm::LargeFile& file = source.file();
  const unsigned reader = (flags >> 6) & 3;
  if (blocks) {
    // The upper bits of the third byte: the bytes read from the file at a time.
    BlankNotationBlockReader stream(file, source.startPosition(), o, fuzzsource::runTexts(), protocol, reader == 0,
                                    fuzzsource::kReadSizes[(data[2] >> 4) % std::size(fuzzsource::kReadSizes)]);
    vdm::test::LedgerChecked checked(
        stream,
        vdm::test::LedgerCheck(std::string(bytes), start, reader == 0 ? o.sourceSeparator : std::string(), true),
        "notations with a blank across lines");
    const std::string_view rest = bytes.substr(static_cast<std::size_t>(start));
    const std::vector<fuzzsource::Word> words =
        fuzzsource::wordsOf(rest, reader == 0 ? std::string_view(o.sourceSeparator) : std::string_view(), reader != 0,
                            o.decimalCommaSource);
    const std::vector<fuzzsource::StreamAnswer> answers =
        fuzzsource::streamAnswers(rest, o, words, true, true, protocol,
                                  [&](PointValues& p, std::string& error) { return checked.read(p, error, 1); });
    if (reader == 0) fuzzsource::everyNumberAloneNamedForItsReason(rest, words, answers, o.sourceSeparator, true);
    fuzzsource::plainNumberNeverText(bytes, start,
                                     reader == 0 ? std::string_view(o.sourceSeparator) : std::string_view(),
                                     o.decimalCommaSource, checked.ledger());
    return 0;
  }
  // The readers of notations with blanks take no decimal mark from the line: no separator is
  // refused for them; the reader of values and of compact notations by separator is not opened
  // where the run refuses its separator.
  if (reader >= 2 && separatorRefusal(o.sourceSeparator, o.decimalCommaSource, false) != SeparatorRefusal::None) {
    return 0;
  }
  std::unique_ptr<PointReader> lines;
  if (reader < 2) {
    lines = std::make_unique<BlankNotationLineReader>(file, o, fuzzsource::runTexts(), record, protocol, reader == 0);
  } else {
    lines = std::make_unique<TextLineSeparatorReader>(file, o, fuzzsource::runTexts(), record, protocol, reader == 3);
  }
  vdm::test::LedgerChecked checked(
      *lines,
      vdm::test::LedgerCheck(std::string(bytes), start, reader == 1 ? std::string() : o.sourceSeparator, reader < 2),
      "lines");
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
        fuzzsource::judgeLineAnswer(line, number, code, point, error, linesBefore, protocol, o, reader != 2, true);
      });
  return 0;
}
