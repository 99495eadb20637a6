// CSV sources. With bit 128 of the third byte the source is built from the generator's tokens
// (fuzz/token_cases.h), values and notations, and judged by what was put into it. Otherwise any
// bytes, opened as a run opens them, under the option mix the first bytes pick (the second byte the
// separator, any byte but 0x7F; with 0x7F the separator is the character the bytes behind the first
// three begin with, of several bytes in UTF-8 too, `¦`, `§`, `€`, and the source follows it), held
// to the facts of fuzz/reader_facts.h: the point readers read the source a record
// a call, each record exactly the next line of the bytes (a quote the line does not close joins no
// lines), name each line they refuse, and write only finite values that are readings of texts of
// their line and notations that stand in it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/support/ledger_check.h"
#include "filetrans/csvreader.h"
#include "memory_source.h"
#include "reader_facts.h"

namespace {

constexpr notationtokens::Reader kTokenReaders[] = {notationtokens::Reader::ValuesCsv,
                                                    notationtokens::Reader::NotationCsv};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  using namespace vdm::filetrans;
  if (data[2] & 128) {
    fuzzsource::judgeTokenCase(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3), kTokenReaders);
    return 0;
  }
  const std::uint8_t flags = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  FileOptions o;
  o.sourceSeparator = std::string(1, static_cast<char>(data[1]));
  if (data[1] == 0x7F) {
    if (bytes.empty()) return 0;
    o.sourceSeparator = oracle::firstChar(bytes);
    bytes.remove_prefix(o.sourceSeparator.size());
  }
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
  // A refused setting reads no line: the run refuses it before it starts.
  if (separatorRefusal(o.sourceSeparator, o.decimalCommaSource, true) != SeparatorRefusal::None) return 0;

  // A read buffer of 64 bytes puts its ends inside quoted fields.
  SourceFile source;
  const std::int64_t start = fuzzsource::openAsARun(source, fuzzsource::holding(bytes), bytes, 64);
  if (start < 0) return 0;
  vdm::LargeFile& file = source.file();

  RecordTexts record;
  fuzzsource::Protocol protocol;
  CsvPointReader reader(file, o, fuzzsource::runTexts(), record, protocol, notation);
  vdm::test::LedgerChecked checked(
      reader,
      vdm::test::LedgerCheck(std::string(bytes), start,
                             std::string(vdm::separatorCharacterOrDefault(o.sourceSeparator))),
      "CSV");
  PointValues point;
  std::string error;
  std::size_t linesBefore = 0;
  // A record is one line of the bytes, whatever its quotes: every call reads exactly the next.
  fuzzsource::everyLineOnce(
      bytes, start, file,
      [&](long number) {
        error.clear();
        point = PointValues{};
        linesBefore = protocol.count;
        return checked.read(point, error, number);
      },
      [&](std::string_view line, long number, int code) {
        fuzzsource::judgeLineAnswer(line, number, code, point, error, linesBefore, protocol, o, notation, true);
      });
  return 0;
}
