// dBase sources and targets: the readers' record cases, the checks of the source's and of an
// extended target's fields, whole runs dBase to dBase (field take-over, deleted records, the
// character-set marking, extending) and text to dBase, each target read back by GDAL.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "reader_fixture.h"
#include "filetrans/dbasereader.h"
#include "filetrans/dbasewriter.h"
#include "ogrinfo_probe.h"
#include "helpers/tokens.h"
#include "platform/table/table.h"

namespace vdm::filetrans {
namespace {

using table::FieldInfo;
using table::FieldValue;

// Writes a table; a record whose first value is "DELETED" is marked as deleted.
void makeTable(const std::string& path, const std::vector<FieldInfo>& fields,
               const std::vector<std::vector<FieldValue>>& records, table::CharSet charSet = table::CharSet::Ansi) {
  // The character set is a shared table setting rather than an argument of createTable, so it is
  // switched just around that call and put back. Tables made later in the same test then start
  // from the setting that was there before.
  const table::CharSet kept = table::tableSettings().charSet;
  table::tableSettings().charSet = charSet;
  ASSERT_TRUE(table::createTable(path, fields, "MAKE"));
  table::tableSettings().charSet = kept;
  table::WorkArea* area = table::workArea("MAKE");
  // Deletion marks are collected here by record number and set as raw bytes once the table is
  // closed, so the records themselves are appended like ordinary ones.
  std::vector<long> deleted;
  for (const auto& record : records) {
    ASSERT_TRUE(area->appendBlank());
    // Field numbers start at 1, vector indexes at 0. A record shorter than the field list leaves
    // its remaining fields as appendBlank made them, so an empty record gives one wholly blank
    // row.
    for (std::size_t i = 0; i < record.size(); ++i) ASSERT_TRUE(area->fieldPut(static_cast<int>(i) + 1, record[i]));
    // get_if gives a null pointer when the first value is a number, a date or empty, so tables
    // whose first field is not text can be made too. Such records cannot be marked as deleted.
    const auto* first = record.empty() ? nullptr : std::get_if<std::string>(&record[0]);
    if (first != nullptr && *first == "DELETED") {
      // The record just appended is the last one, so the count after the append is its number,
      // starting at 1.
      deleted.push_back(area->recordCount());
    }
  }
  // The area must be closed before the file is opened again below, because the patch works on the
  // bytes in the file and not through the work area.
  ASSERT_TRUE(table::closeArea("MAKE"));
  const int fd = ::open(path.c_str(), O_RDWR);
  unsigned char head[12];
  ASSERT_EQ(::pread(fd, head, 12, 0), 12);
  // A dBase header holds its own length in bytes 8 and 9 and the record length in bytes 10 and 11,
  // low byte first. The record length includes the deletion flag.
  const long headerBytes = head[8] | (head[9] << 8), recordBytes = head[10] | (head[11] << 8);
  // The first byte of a record is its deletion flag, and "*" marks it as deleted. Record n begins
  // (n - 1) record lengths after the header, so record 2 of a table begins one record length after
  // it.
  for (const long n : deleted) ASSERT_EQ(::pwrite(fd, "*", 1, headerBytes + (n - 1) * recordBytes), 1);
  ::close(fd);
}

// Reads the whole file anew on each call, so it sees what the last run wrote. An offset past the
// end throws through at() instead of giving a stray value.
unsigned char byteAt(const std::string& path, long at) {
  const std::string bytes = readAll(path);
  return static_cast<unsigned char>(bytes.at(static_cast<std::size_t>(at)));
}

// The records of a table as texts, field by field.
std::vector<std::vector<std::string>> tableTexts(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  // A table that cannot be opened gives an empty result, the same as a table without records.
  if (!table::DBUSEUNIVERSAL(path, "LOOK", true, true)) return rows;
  table::WorkArea* area = table::workArea("LOOK");
  for (area->goTop(); !area->eof(); area->skip()) {
    auto& row = rows.emplace_back();
    for (int n = 1; n <= area->fieldCount(); ++n) row.push_back(area->fieldText(n));
  }
  // The alias has to be free again, since each call opens its table under the same name.
  table::closeArea("LOOK");
  return rows;
}

// Fixture for tests that open tables under fixed aliases. A test that stops at a failed ASSERT may
// leave an area open, so TearDown closes them all before the base class has its turn, and the next
// test finds the aliases free.
class DBaseTest : public EngineTest {
 protected:
  void TearDown() override {
    table::closeAllAreas();
    EngineTest::TearDown();
  }
  // Takes the settings of a text run and changes the two formats, so tests set only what differs
  // from that. Tests that write text or read another table replace the target format or the paths
  // afterwards.
  FileOptions dbaseRun() const {
    FileOptions o = textRun(dir_ + "in.dbf", dir_ + "out.dbf");
    o.source = SourceFormat::DBase;
    o.target = TargetFormat::DBase;
    return o;
  }
};

// Reads seven records through one reader and checks each return code in turn. The rows of the case
// list follow the records in order, so inserting a record means inserting a case at the same
// place.
TEST_F(DBaseTest, ReaderCasesRecordByRecord) {
  makeTable(dir_ + "in.dbf", {{"NAME", 'N', 6, 0}, {"X", 'N', 12, 2}, {"Y", 'C', 15, 0}, {"H", 'C', 8, 0}},
            {
                {1.0, 1.0, std::string("1"), std::string("1")},
                {2.0, 2.0, std::string("2"), std::string("2")},
                {17.0, 350.25, std::string("12,5"), std::string("3,5")},
                {4.0, 100.0, std::string("  "), std::string("1")},
                {5.0, 100.0, std::string("abc"), std::string("1")},
                {6.0, FieldValue{}, std::string("1"), std::string("1")},
                {7.0, 99.0, std::string("100"), std::string("1")},
            });
  FileOptions o = dbaseRun();
  // The read position is the field number of the first coordinate. With 3D on, fields 2, 3 and 4
  // give x, y and height, and field 1 is left for the point name.
  o.readPosition = 2;
  o.threeD = true;
  o.decimalCommaSource = true;
  o.filterActive = true;
  o.headerLines = 2;
  o.valueWindow = true;
  // Record 7 has x = 99 and so falls below this bound. It is skipped without an error line, unlike
  // the records that cannot be read.
  o.xMin = "100";
  o.pointTexts = true;
  o.pointNamePosition = 1;
  RecordTexts record;
  ErrorLines sink;
  std::string message;
  auto reader = openDBaseSource(o, texts_, record, sink, message);
  ASSERT_TRUE(reader) << message;
  struct Case {
    const char* what;
    int code;
    // The values have defaults because only the row that expects a point sets them; the loop
    // compares them for that code alone.
    double x = 0, y = 0, h = 0;
    std::string name = {};
  };
  // Nine reads for seven records: the last two go past the end, and the second of them proves that
  // the end is reported again when the reader is asked once more.
  const Case cases[] = {
      {"header record", kDropped},
      {"header record", kDropped},
      {"number and text with decimal comma", kPointRead, 350.25, 12.5, 3.5, "17"},
      {"blank text field", kReadError},
      {"letters", kReadError},
      {"empty numeric field", kReadError},
      {"x below the window", kOutsideSkipped},
      {"the end", kSourceEnd},
      {"stays at the end", kSourceEnd},
  };
  // The caller counts the records and hands the number to the reader, which puts it into the error
  // text. Header records count as well, so the blank text field is reported as record 4 and not as
  // record 2.
  long counter = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sink gathers lines across reads. Clearing it here lets each case see its own lines, so
    // that the check for no lines at all means something.
    sink.lines.clear();
    PointValues p;
    std::string error;
    ++counter;
    EXPECT_EQ(reader->read(p, error, counter), c.code);
    if (c.code == kPointRead) {
      EXPECT_DOUBLE_EQ(p.x, c.x);
      EXPECT_DOUBLE_EQ(p.y, c.y);
      EXPECT_DOUBLE_EQ(p.h, c.h);
      // The name does not come back in the point values but through the record object given to
      // openDBaseSource. The numeric field of width 6 holding 17 must arrive as "17", without its
      // padding.
      EXPECT_EQ(record.pointName, c.name);
    }
    // An unreadable record is reported twice with the same text, once as a line in the sink and
    // once in the error string.
    if (c.code == kReadError) {
      const std::string expected = texts_[kTextLine] + " " + std::to_string(counter) + ": " + texts_[kTextNotANumber];
      EXPECT_EQ(sink.lines, std::vector<std::string>{expected});
      EXPECT_EQ(error, expected);
    } else {
      EXPECT_TRUE(sink.lines.empty());
    }
  }
}

TEST_F(DBaseTest, NotationKeepsTrailingBlanksAndSwapFeedsTheWindow) {
  // The notation has 16 characters in a field of 20, so the text expected below ends in four
  // blanks. They show that the reader hands over the field at its full width.
  makeTable(dir_ + "in.dbf", {{"A", 'C', 20, 0}, {"B", 'N', 10, 1}}, {{std::string("32UMV12345678901"), 50.0}});
  FileOptions o = dbaseRun();
  o.notationSource = 1;
  RecordTexts record;
  ErrorLines sink;
  std::string message;
  {
    // This reader lives in a block of its own so that it is gone before the second one is opened;
    // both hold their table open under the source alias.
    auto reader = openDBaseSource(o, texts_, record, sink, message);
    ASSERT_TRUE(reader) << message;
    PointValues p;
    std::string error;
    EXPECT_EQ(reader->read(p, error, 1), kPointRead);
    EXPECT_EQ(p.notation, "32UMV12345678901    ");
  }
  // The two records mirror each other. With the axes swapped, x comes from field B: record 1 gives
  // x = 150 and passes the lower bound of 100, record 2 gives x = 50 and is skipped. A window
  // applied before the swap would turn both results round.
  makeTable(dir_ + "in2.dbf", {{"A", 'N', 10, 1}, {"B", 'N', 10, 1}}, {{50.0, 150.0}, {150.0, 50.0}});
  o = dbaseRun();
  o.sourcePath = dir_ + "in2.dbf";
  o.swappedSource = true;
  o.valueWindow = true;
  o.xMin = "100";
  auto reader = openDBaseSource(o, texts_, record, sink, message);
  ASSERT_TRUE(reader) << message;
  PointValues p;
  std::string error;
  EXPECT_EQ(reader->read(p, error, 1), kPointRead);
  EXPECT_DOUBLE_EQ(p.x, 150.0);
  EXPECT_EQ(reader->read(p, error, 2), kOutsideSkipped);
}

// A coordinate field that holds more than one number, whether a text field of a table GDAL made
// from a CSV file or a damaged numeric field, is a record error, never its first number.
TEST_F(DBaseTest, FieldsThatAreNotWhollyANumberAreRefused) {
  // P1, P6 and P8 are readable. The others carry a decimal comma without that option, a group of
  // four digits before the blank, a hexadecimal number, two points, trailing letters and a UTF-8
  // dash in place of the minus sign. The last literal is split in two because the hexadecimal
  // escape would otherwise swallow the digits after it.
  writeAll(dir_ + "in.csv",
           "NAME,X,Y\n"
           "P1,3450000.5,5450000.25\n"
           "P2,\"3450000,5\",5450000\n"
           "P3,3450 000.5,5450000\n"
           "P4,0x34A5F0,5450000\n"
           "P5,3450000.2.5,5450000\n"
           "P6,3.4500005e6,5450000.25\n"
           "P7,3450000.5,5450000.25abc\n"
           "P8,3'450'000.5,5 450 000.25\n"
           "P9,\xE2\x80\x93"
           "3450000.5,5450000.25\n");
  // The CSV file has no geometry, so the Shapefile driver writes just the attribute table, which
  // is the .dbf file the run needs.
  const ProbeResult made = runTool({"ogr2ogr", "-f", "ESRI Shapefile", dir_ + "in.dbf", dir_ + "in.csv"});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  FileOptions o = dbaseRun();
  o.target = TargetFormat::Text;
  o.targetPath = dir_ + "out.txt";
  o.readPosition = 2;
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  // Unreadable records do not fail the run. Three points are written, six errors are counted, and
  // together they account for all nine records.
  EXPECT_EQ(r.points, 3);
  EXPECT_EQ(r.errors, 6);
  const std::vector<std::string> out = linesOf(readAll(dir_ + "out.txt"));
  ASSERT_EQ(out.size(), 3u);
  // P1, P6 and P8 are one point, written plainly, with an exponent and in digit groups.
  EXPECT_EQ(out[0], out[1]);
  EXPECT_EQ(out[0], out[2]);
  const std::vector<std::string> protocolLines = linesOf(protocol());
  // These are the records P2, P3, P4, P5, P7 and P9. Their numbers are looked for in the protocol,
  // so each refusal must be logged under its own record number.
  for (const int record : {2, 3, 4, 5, 7, 9}) {
    const std::string line = texts_[kTextLine] + " " + std::to_string(record) + ": " + texts_[kTextNotANumber];
    EXPECT_NE(std::find(protocolLines.begin(), protocolLines.end(), line), protocolLines.end()) << line;
  }

  // Numeric fields are held to the same rule: bytes a damaged table holds in them.
  makeTable(dir_ + "num.dbf", {{"X", 'N', 12, 2}, {"Y", 'N', 12, 2}}, {{1.0, 2.0}, {1.0, 2.0}, {1.0, 2.0}});
  // The damage is patched into the file because the table functions write well-formed numbers. The
  // header length is read from the file itself, so the offsets below do not depend on the number
  // of fields.
  const std::string bytes = readAll(dir_ + "num.dbf");
  const long header = static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
  const int fd = ::open((dir_ + "num.dbf").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Each record: the deletion flag, then X and Y of 12 bytes each.
  ASSERT_EQ(::pwrite(fd, "    12.5.300", 12, header + 1), 12);
  // Record 2 begins 25 bytes after the header (1 + 12 + 12), and its Y field 13 bytes further on,
  // after the flag and X. The text must be exactly 12 bytes long, or it would spill into the next
  // record.
  ASSERT_EQ(::pwrite(fd, "      1 2.00", 12, header + 25 + 13), 12);
  ::close(fd);
  FileOptions n = dbaseRun();
  n.sourcePath = dir_ + "num.dbf";
  RecordTexts record;
  ErrorLines sink;
  std::string message;
  auto reader = openDBaseSource(n, texts_, record, sink, message);
  ASSERT_TRUE(reader) << message;
  PointValues p;
  std::string error;
  EXPECT_EQ(reader->read(p, error, 1), kReadError);
  EXPECT_EQ(reader->read(p, error, 2), kReadError);
  // Record 3 was left as made. It reads normally, so the two refusals before it have not upset the
  // reader's position.
  EXPECT_EQ(reader->read(p, error, 3), kPointRead);
  EXPECT_DOUBLE_EQ(p.y, 2.0);
}

// Opens one table without records at several read positions; the field checks run on opening,
// before a record is read. In 3D the reader needs three fields in a row from the read position, so
// position 3 takes fields 3, 4 and 5, while position 4 would need a sixth field.
TEST_F(DBaseTest, SourceFieldChecks) {
  makeTable(dir_ + "in.dbf",
            {{"N", 'C', 5, 0}, {"D", 'D', 8, 0}, {"X", 'N', 10, 2}, {"Y", 'N', 10, 2}, {"H", 'N', 10, 2}}, {});
  struct Case {
    const char* what;
    int position;
    bool notation;
    std::string message;
  };
  const std::string name = dir_ + "in.dbf";
  std::string needs6 = texts_[kTextTooFewFields];
  // The text carries a "#" where the number of fields needed is put in: read position 4 with three
  // values needs 6. If the text lost its "#", find would give npos and replace would throw.
  needs6.replace(needs6.find('#'), 1, "6");
  const Case cases[] = {
      {"fits", 3, false, ""},
      {"height field 6 missing", 4, false, name + ": " + needs6},
      {"a date where a number is read", 2, false, name + ": " + texts_[kTextUnsuitableField]},
      {"a number where the notation text is read", 3, true, name + ": " + texts_[kTextUnsuitableField]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileOptions o = dbaseRun();
    o.readPosition = c.position;
    o.threeD = true;
    o.notationSource = c.notation ? 1 : 0;
    RecordTexts record;
    ErrorLines sink;
    std::string message;
    auto reader = openDBaseSource(o, texts_, record, sink, message);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(reader != nullptr, c.message.empty());
    // A refused table must not stay open. The first case does open it, so the later cases also
    // show that destroying the reader closes the area again.
    EXPECT_EQ(table::isAliasOpen(kSourceAlias), c.message.empty());
  }
}

TEST_F(DBaseTest, ADamagedSourceTableIsRefusedAsDamaged) {
  // Five records of X and Y (record length 1 + 10 + 10 = 21 bytes), then damaged.
  std::vector<std::vector<FieldValue>> records;
  for (int k = 0; k < 5; ++k) records.push_back({3500000.0 + k, 5500000.0});
  // Takes its copy by value, so the sound bytes stay as they are for the next case. As many bytes
  // are replaced as are put in, so the file keeps its size and only the header contradicts it.
  auto patched = [](std::string bytes, std::size_t at, const std::string& with) {
    return bytes.replace(at, with.size(), with);
  };
  const std::string path = dir_ + "in.dbf";
  makeTable(path, {{"X", 'N', 10, 0}, {"Y", 'N', 10, 0}}, records);
  const std::string sound = readAll(path);
  const std::size_t header = static_cast<unsigned char>(sound[8]) | (static_cast<unsigned char>(sound[9]) << 8);
  // Bytes 4 to 7 of the header are the record count and bytes 10 and 11 the record length, low
  // byte first. Strings with zero bytes need their length given, or they would end at the first
  // zero. The cut file keeps four records and 12 bytes of the fifth, that is its flag, X and one
  // byte of Y. The length 0x16 is 22, one more than the fields need.
  const struct {
    const char* what;
    std::string bytes;
    int text;
  } cases[] = {
      {"header counts 9 records", patched(sound, 4, std::string("\x09\0\0\0", 4)), kTextTableCut},
      {"header counts 0 of 5 records", patched(sound, 4, std::string("\0\0\0\0", 4)), kTextTableCut},
      {"header counts 3 of 5 records", patched(sound, 4, std::string("\x03\0\0\0", 4)), kTextTableCut},
      {"last record cut", sound.substr(0, header + 4 * 21 + 12), kTextTableCut},
      {"record length 65535", patched(sound, 10, "\xff\xff"), kTextTableRecordLength},
      {"record length longer than the fields", patched(sound, 10, std::string("\x16\0", 2)), kTextTableRecordLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll(path, c.bytes);
    FileOptions o = dbaseRun();
    o.target = TargetFormat::Text;
    o.targetPath = dir_ + "out.txt";
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    EXPECT_TRUE(r.failed);
    // A count that is too low is refused like one that is too high; otherwise a run would end
    // early and silently lose the remaining records.
    EXPECT_EQ(r.message, path + ": " + texts_[c.text]);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "out.txt"));
  }
  // The sound table runs whole.
  writeAll(path, sound);
  // The counterpart to the cases above: the same bytes without a patch give all five points, so it
  // is the patches that cause the refusals.
  FileOptions o = dbaseRun();
  o.target = TargetFormat::Text;
  o.targetPath = dir_ + "out.txt";
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  EXPECT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.points, 5);
}

// Runs a table with every field type used here through field take-over. X is numeric and Y is
// text, so both kinds of coordinate field are read in one run, and the same target is then
// extended by a second run.
TEST_F(DBaseTest, DBaseToDBaseTakesFieldsOverSkipsDeletedKeepsTheMarkingAndExtends) {
  const std::vector<FieldInfo> fields = {{"NAME", 'C', 10, 0}, {"NR", 'N', 6, 0},  {"X", 'N', 14, 3},
                                         {"Y", 'C', 17, 0},    {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0},
                                         {"NOTE", 'C', 12, 0}};
  makeTable(
      dir_ + "in.dbf", fields,
      {
          {std::string("P1"), 1.0, 3450000.0, std::string("5450000.000"), table::Date{2024, 5, 17}, true,
           std::string("first")},
          {std::string("DELETED"), 2.0, 3450100.0, std::string("5450100"), FieldValue{}, false, std::string("gone")},
          {std::string("P3"), 3.0, 3450200.5, std::string("5450200.25"), FieldValue{}, false, std::string("third")},
          {std::string("P4"), 4.0, 3450300.0, std::string(""), FieldValue{}, false, std::string("no y")},
      },
      table::CharSet::Oem);
  FileOptions o = dbaseRun();
  o.readPosition = 3;
  o.fieldTakeOver = true;
  RecordingHost host;
  RunResult r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  // Of the four records, P1 and P3 become points, P4 is an error because its Y is blank, and the
  // deleted record counts as neither.
  EXPECT_EQ(r.points, 2);
  EXPECT_EQ(r.errors, 1);
  // Byte 29 of a dBase header marks the character set. The source was made with the Oem set, and
  // texts taken over as bytes stay readable only if the target carries the same mark.
  EXPECT_EQ(byteAt(dir_ + "out.dbf", 29), byteAt(dir_ + "in.dbf", 29));

  // The same points through a text run give the coordinates the table must hold.
  writeAll(dir_ + "same.txt", "3450000;5450000\r\n3450200.5;5450200.25\r\n");
  // The expected coordinates come from a text run over the same two points, not from fixed
  // numbers. The comparison therefore tests how the table stores the results and not the
  // transformation.
  FileOptions t = textRun(dir_ + "same.txt", dir_ + "same.out");
  ASSERT_FALSE(runFile(t, texts_, folders_, host).failed);
  const std::vector<std::string> expected = linesOf(readAll(dir_ + "same.out"));
  ASSERT_EQ(expected.size(), 2u);

  const auto rows = tableTexts(dir_ + "out.dbf");
  ASSERT_EQ(rows.size(), 2u);
  // Columns 0 to 6 are fields 1 to 7 in the order of the source. The coordinates stay in columns 2
  // and 3, where the results replace the values that were read.
  EXPECT_EQ(rows[0][0], "P1");
  EXPECT_EQ(rows[0][1], "1");
  EXPECT_EQ(rows[0][4], "20240517");
  EXPECT_EQ(rows[0][5], "T");
  EXPECT_EQ(rows[0][6], "first");
  EXPECT_EQ(rows[1][0], "P3");
  EXPECT_EQ(rows[1][6], "third");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The table pads its coordinates to the field width, so they are trimmed before being joined
    // with the separator of the text run.
    EXPECT_EQ(FASTALLTRIMCHAR(rows[i][2], "") + ";" + FASTALLTRIMCHAR(rows[i][3], ""), expected[i]);
  }

  // GDAL reads the file independently of the table code that wrote it. X was numeric in the
  // source; in the target it must appear as the text field KOORDXZ.
  const ProbeResult probe = ogrinfo({"-ro", "-al", dir_ + "out.dbf"});
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  EXPECT_NE(probe.output.find("Feature Count: 2"), std::string::npos) << probe.output;
  EXPECT_NE(probe.output.find("KOORDXZ (String) = " + expected[1].substr(0, expected[1].find(';'))), std::string::npos)
      << probe.output;
  EXPECT_NE(probe.output.find("NOTE (String) = third"), std::string::npos) << probe.output;

  // Extending appends to the same table.
  o.extendTarget = true;
  // The same run again adds the same two points, so the table grows from 2 records to 4. The
  // summary of ogrinfo confirms the new count from outside.
  r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(tableTexts(dir_ + "out.dbf").size(), 4u);
  EXPECT_EQ(ogrinfo({"-ro", "-al", "-so", dir_ + "out.dbf"}).output.find("Feature Count: 4") != std::string::npos,
            true);
}

// What ogrinfo reports of a table, as lines "name: Type (width.decimals)" for the fields and
// "name (Type) = value" for each feature's values, leaving out the fields named.
std::vector<std::string> ogrLines(const std::string& path, const std::vector<std::string>& without) {
  const ProbeResult probe = ogrinfo({"-ro", "-al", path});
  // A function that returns a value cannot use ASSERT, so a failed probe is noted here and the
  // comparison in the caller then fails as well.
  EXPECT_EQ(probe.exitCode, 0) << probe.output;
  std::vector<std::string> lines;
  for (const std::string& line : linesOf(probe.output)) {
    // Value lines are indented by two blanks, as in "  big (Integer64) = 5"; field lines are not
    // indented and end in a bracket, as in "east: Real (24.15)". Lines such as "Feature Count: 2"
    // match neither form and are dropped.
    const bool value = line.starts_with("  ") && line.find(") = ") != std::string::npos;
    const bool schema = !line.starts_with(" ") && line.find(": ") != std::string::npos && line.ends_with(")") &&
                        line.find(" (") != std::string::npos;
    if (!value && !schema) continue;
    // The name runs from the start, or from column 2 in a value line, up to the first blank or
    // colon. For "  big (Integer64) = 5" the search stops at column 5, which gives the three
    // characters "big".
    const std::string name = line.substr(value ? 2 : 0, line.find_first_of(" :", value ? 2 : 0) - (value ? 2 : 0));
    if (std::find(without.begin(), without.end(), name) == without.end()) lines.push_back(line);
  }
  return lines;
}

// A table as GIS tools write it, made by ogr2ogr from CSV with every field type it writes (real
// numbers of 24 with 15 decimals, 64-bit integers, dates, booleans, empty values): a run with
// field take-over copies every field as ogrinfo reads it, and extends the copy.
TEST_F(DBaseTest, TablesWrittenByGdalAreCopiedFieldByFieldAndExtended) {
  writeAll(dir_ + "gis.csv",
           "name,east,north,note,nr,big,day,flag,price,stamp\n"
           "P1 M\xC3\xBChle,3450000.123456789,5450000.5,first point,12,123456789012345678,2024-05-17,true,12.345,"
           "2024-05-17 10:11:12\n"
           "P2,3450200.5,5450200.25,,-3,,,false,,\n");
  // The CSV driver takes the column types from a .csvt file of the same name beside the data.
  // Without it the columns would be read as strings and the table would lack the field types this
  // test is about.
  writeAll(dir_ + "gis.csvt",
           "String(40),Real,Real,String(254),Integer,Integer64,Date,Integer(Boolean),Real(10.3),DateTime\n");
  const ProbeResult made = runTool({"ogr2ogr", "-f", "ESRI Shapefile", dir_ + "in.dbf", dir_ + "gis.csv"});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const std::vector<std::string> all = ogrLines(dir_ + "in.dbf", {});
  // Checks the premise first: if GDAL wrote other types or widths, the test stops here instead of
  // passing on a simpler table. The last entry makes sure that an empty number is among the
  // values.
  for (const char* written : {"east: Real (24.15)", "big: Integer64 (18.0)", "  big (Integer64) = 123456789012345678",
                              "day: Date (10.0)", "  price (Real) = (null)"}) {
    ASSERT_NE(std::find(all.begin(), all.end(), written), all.end()) << written;
  }
  // The two coordinate columns are left out because the run replaces them by KOORDXZ and KOORDYZ,
  // which are left out of the target's lines in turn. What remains must agree line by line and in
  // order.
  const std::vector<std::string> source = ogrLines(dir_ + "in.dbf", {"east", "north"});

  FileOptions o = dbaseRun();
  o.readPosition = 2;
  o.fieldTakeOver = true;
  RecordingHost host;
  RunResult r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.points, 2);
  EXPECT_EQ(ogrLines(dir_ + "out.dbf", {"KOORDXZ", "KOORDYZ"}), source);

  o.extendTarget = true;
  r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  // Extending repeats the records but not the field list, so the expected lines are the source's
  // lines followed by its indented value lines once more.
  std::vector<std::string> twice = source;
  for (const std::string& line : source) {
    if (line.starts_with("  ")) twice.push_back(line);
  }
  EXPECT_EQ(ogrLines(dir_ + "out.dbf", {"KOORDXZ", "KOORDYZ"}), twice);
}

// A 2D text run writes two text fields of 17 characters. A table fits if its leading fields are
// text and at least that wide; further fields may follow. Names do not matter, as the first case
// is accepted with fields called A and B.
TEST_F(DBaseTest, ExtendRefusesTablesThatDoNotFit) {
  writeAll(dir_ + "in.txt", "3450000;5450000\r\n");
  struct Case {
    const char* what;
    std::vector<FieldInfo> fields;
    int text;
  };
  // A text number of 0 stands for a table that is accepted; the other rows name the message
  // expected.
  const Case cases[] = {
      {"wider fields and more of them", {{"A", 'C', 20, 0}, {"B", 'C', 30, 0}, {"C", 'N', 5, 0}}, 0},
      {"one field too few", {{"A", 'C', 17, 0}}, kTextTargetTooFewFields},
      {"a narrower field", {{"A", 'C', 17, 0}, {"B", 'C', 16, 0}}, kTextTargetFieldsDiffer},
      {"a numeric field", {{"A", 'C', 17, 0}, {"B", 'N', 17, 3}}, kTextTargetFieldsDiffer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The one empty record makes a single blank row, so an accepted table holds two records after
    // the run.
    makeTable(dir_ + "old.dbf", c.fields, {{}});
    const std::string before = readAll(dir_ + "old.dbf");
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "old.dbf");
    o.target = TargetFormat::DBase;
    o.extendTarget = true;
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    if (c.text == 0) {
      ASSERT_FALSE(r.failed) << r.message;
      EXPECT_EQ(tableTexts(dir_ + "old.dbf").size(), 2u);
    } else {
      EXPECT_TRUE(r.failed);
      EXPECT_EQ(r.message, dir_ + "old.dbf: " + texts_[c.text]);
      // The whole file is compared byte for byte, so a refused table must not even have its header
      // rewritten.
      EXPECT_EQ(readAll(dir_ + "old.dbf"), before);
    }
  }
}

// The height 12.3456 at three decimals becomes 12.346, and the texts expected fill a field of 17
// characters: eleven blanks and six characters. With leading zeros the minus sign comes first and
// the zeros follow it, so the negative number keeps the same width.
TEST_F(DBaseTest, TextToDBaseFormatsRightAlignedTexts) {
  writeAll(dir_ + "in.txt", "3450000;5450000;12.3456\r\n3450000;5450000;-12.3456\r\n");
  struct Case {
    const char* what;
    bool zeros, comma;
    std::string first, second;
  };
  const Case cases[] = {
      {"blanks", false, false, "           12.346", "          -12.346"},
      {"leading zeros", true, false, "0000000000012.346", "-000000000012.346"},
      {"decimal comma", false, true, "           12,346", "          -12,346"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.dbf");
    o.target = TargetFormat::DBase;
    o.threeD = true;
    // Source and target coordinates are both written, three of each in 3D: fields 1 to 3 are the
    // source values and 4 to 6 the results. That is why field 3 below is the height as read.
    o.sourceAndTarget = true;
    o.leadingZeros = c.zeros;
    o.decimalCommaTarget = c.comma;
    o.decimals = 3;  // the run's decimals
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    ASSERT_TRUE(table::DBUSEUNIVERSAL(dir_ + "out.dbf", "LOOK", true, true));
    table::WorkArea* area = table::workArea("LOOK");
    EXPECT_EQ(area->field(1)->name, "KOORDXQ");
    EXPECT_EQ(area->field(6)->name, "ELLHGTZ");
    // The height of 3D runs passes through the transformation; the source height is as read.
    EXPECT_EQ(std::get<std::string>(area->fieldGet(3)), c.first);
    table::closeArea("LOOK");
    // The second record is checked in the raw bytes, which also shows that the padding is really
    // in the file and not added on reading.
    const std::string bytes = readAll(dir_ + "out.dbf");
    EXPECT_NE(bytes.find(c.first), std::string::npos);
    EXPECT_NE(bytes.find(c.second), std::string::npos);
    EXPECT_EQ(ogrinfo({"-ro", "-al", "-so", dir_ + "out.dbf"}).exitCode, 0);
  }
}

// Web Mercator reaches 20,037,508 m at the edges of its square: each coordinate field
// holds every value of the system at the run's decimals, the file carries those decimals, and
// ogrinfo reads the values back. An older table of 17 characters still takes the values that fit.
TEST_F(DBaseTest, WebMercatorTargetsHoldTheirValuesAtTheRunsDecimals) {
  // Longitude and latitude; the values made once with PROJ:
  //   cs2cs -f %.12f EPSG:4326 EPSG:3857   (latitude first)
  writeAll(dir_ + "in.txt", "-9.0;0.0\r\n179.9;85.0\r\n-179.99;-85.0511\r\n45.0;-60.0\r\n");
  // One row for each input line, x before y, in the order the run writes its two fields.
  const double expected[][2] = {{-1001875.417139462079, 0.0},
                                {20026376.393709916621, 19971868.880408566445},
                                {-20036395.147881310433, -20037471.205137062818},
                                {5009377.085697310977, -8399737.889818357304}};
  const struct {
    const char* what;
    bool automatic, maximum;
    int decimals;  // asked for
    int written;   // in the file
    int width;
  } cases[] = {
      {"no decimals", false, false, 0, 0, 17},
      {"three decimals", false, false, 3, 3, 17},
      {"automatic: the system's own nine", true, false, 3, 9, 20},
      {"the maximum", false, true, 3, 12, 23},
  };
  // The longest values have a sign, eight digits and a point before their decimals. That makes 19
  // characters with nine decimals and 22 with twelve, which the wider fields of 20 and 23 hold;
  // with three decimals 13 characters fit into the usual 17.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "merc.dbf");
    o.target = TargetFormat::DBase;
    o.sourceSelection = {6, 10, 1000, 1000, true, false};
    o.targetSelection = {952, 10, 1, 1000, false, false};
    o.ownDecimalsXZ = o.ownDecimalsYZ = 9;
    // Both flags take precedence over the decimals asked for: the last two cases ask for 3, yet 9
    // and 12 are written.
    o.decimalsAuto = c.automatic;
    o.decimalsMax = c.maximum;
    o.decimals = c.decimals;
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    const std::vector<std::string> lines = ogrLines(dir_ + "merc.dbf", {});
    const std::string width = "String (" + std::to_string(c.width) + ".0)";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "KOORDXZ: " + width), 1) << ::testing::PrintToString(lines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "KOORDYZ: " + width), 1);
    std::vector<std::string> values;
    for (const std::string& line : lines) {
      // The marker " (String) = " is 12 characters long, so the value begins right after it.
      if (const auto at = line.find(" (String) = "); at != std::string::npos) values.push_back(line.substr(at + 12));
    }
    // Four points with two fields each give eight values in file order. Value i therefore belongs
    // to point i / 2 and to coordinate i % 2, which is how the expected numbers are looked up
    // below.
    ASSERT_EQ(values.size(), 8u) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < values.size(); ++i) {
      SCOPED_TRACE(values[i]);
      const std::string text = vdm::FASTALLTRIMCHAR(values[i], " ");
      const auto point = text.find('.');
      // Without decimals the point must be missing too; such a text counts as 0. Otherwise the
      // characters after the point are counted, so trailing zeros belong to the number of
      // decimals.
      EXPECT_EQ(point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1), c.written);
      double value = 0;
      // from_chars reads a decimal point whatever the locale and does not skip leading blanks,
      // which is why the text was trimmed first.
      ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), value).ec, std::errc());
      // The tolerance is half a unit of the last decimal written, but not less than half of the
      // fourth: 0.5 without decimals, 0.0005 with three, and 0.00005 with nine or twelve.
      EXPECT_NEAR(value, expected[i / 2][i % 2], 0.5 * std::pow(10.0, -std::min(c.written, 4)));
    }
  }

  // A table of the 17 characters written before takes the values that fit, and refuses the rest.
  makeTable(dir_ + "old.dbf", {{"KOORDXZ", 'C', 17, 0}, {"KOORDYZ", 'C', 17, 0}}, {});
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "old.dbf");
  o.target = TargetFormat::DBase;
  o.extendTarget = true;
  o.sourceSelection = {6, 10, 1000, 1000, true, false};
  o.targetSelection = {952, 10, 1, 1000, false, false};
  o.ownDecimalsXZ = o.ownDecimalsYZ = 9;
  o.decimalsAuto = true;
  RecordingHost host;
  RunResult r = runFile(o, texts_, folders_, host);
  EXPECT_TRUE(r.failed);
  // At nine decimals the x of the first point has 18 characters, one more than the field. The
  // message names the field, the reason and the value in full, so the user can see what did not
  // fit.
  EXPECT_NE(r.message.find("KOORDXZ: " + texts_[kTextLongerThanField] + " (-1001875.417139462)"), std::string::npos)
      << r.message;
  // The table had no records before the run and must have none after it, so nothing of the refused
  // point stays behind.
  EXPECT_TRUE(tableTexts(dir_ + "old.dbf").empty());
  // Without the automatic decimals the values are short enough for 17 characters, and the same
  // table takes all four points.
  o.decimalsAuto = false;
  r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(tableTexts(dir_ + "old.dbf").size(), 4u);
}

// Drives the writer directly, without a run around it, to follow two ways of ending: a new table
// whose writing failed, and an extended table that is given up halfway.
TEST_F(DBaseTest, AFailedTableLeavesNoFileAndAnExtendedOneIsCutBack) {
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "new.dbf");
  o.target = TargetFormat::DBase;
  o.notationTarget = 1;
  std::string message;
  auto writer = openDBaseTarget(o, texts_, nullptr, message);
  ASSERT_TRUE(writer) << message;
  PointValues z;
  z.notation = std::string(25, 'A');
  writer->writePoint({}, z, 1);
  // writePoint itself reports nothing here. The failure is kept in the writer, can be asked for
  // afterwards, and makes finish() return false.
  EXPECT_EQ(writer->writeFailure(), "KOORDZ: " + texts_[kTextLongerThanField] + " (" + z.notation + ")")
      << "a notation text longer than its field is never cut";
  EXPECT_FALSE(writer->finish());
  writer.reset();
  EXPECT_FALSE(std::filesystem::exists(dir_ + "new.dbf"));
  // Looks at the whole directory and not just at the target's name, so a half-written table left
  // under another name is found as well. The older table for the second part is therefore made
  // after this loop.
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().extension() == ".dbf", false) << entry.path();
  }

  makeTable(dir_ + "old.dbf", {{"KOORDZ", 'C', 19, 0}}, {{std::string("old")}});
  o.targetPath = dir_ + "old.dbf";
  o.extendTarget = true;
  writer = openDBaseTarget(o, texts_, nullptr, message);
  ASSERT_TRUE(writer) << message;
  z.notation = "32UMV1234567";
  writer->writePoint({}, z, 1);
  writer->writePoint({}, z, 2);
  // Two points have been written when the writer is given up. The table must fall back to the
  // single record it had before, both in its contents and in the count that GDAL reports.
  writer->abandon();
  writer.reset();
  EXPECT_EQ(tableTexts(dir_ + "old.dbf"), (std::vector<std::vector<std::string>>{{"old"}}));
  const ProbeResult probe = ogrinfo({"-ro", "-al", dir_ + "old.dbf"});
  EXPECT_NE(probe.output.find("Feature Count: 1"), std::string::npos) << probe.output;
}

}  // namespace
}  // namespace vdm::filetrans
