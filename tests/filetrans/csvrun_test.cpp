// Whole CSV runs: a CSV source into a CSV target with the source's other fields carried over
// across separators, failed lines copied as they stood, the number formats of the writer, and GDAL reading
// the target back.
#include <variant>

#include "engine_fixture.h"
#include "filetrans/csvwriter.h"
#include "helpers/codepages.h"
#include "helpers/csv.h"
#include "helpers/fieldseparator.h"
#include "ogrinfo_probe.h"

namespace vdm::filetrans {
namespace {

std::vector<std::string> fieldsOf(const std::string& line, const std::string& sep) {
  std::vector<std::string> fields;
  for (auto& f : FASTTOKENCSVARRAY(line, sep, "\"", false)) fields.push_back(std::get<std::string>(f));
  return fields;
}

class CsvRunTest : public EngineTest {
 protected:
  FileOptions csvRun(const std::string& sourceSep, const std::string& targetSep) const {
    FileOptions o = textRun(dir_ + "in.csv", dir_ + "out.csv");
    o.source = SourceFormat::Csv;
    o.target = TargetFormat::Csv;
    o.sourceSeparator = sourceSep;
    o.targetSeparator = targetSep;
    o.readPosition = 2;
    o.fieldTakeOver = true;
    return o;
  }
};

TEST_F(CsvRunTest, OtherFieldsCrossSeparatorsUnchangedAndGdalReadsThem) {
  const std::vector<std::vector<std::string>> rows = {
      {"P1", "3450000.000", "5450000.000", "plain"},
      {"a,b", "3450100.5", "5450200.25", "say \"hi\""},
      {"", "3450200", "5450300", "semi;colon"},
  };
  std::string source;
  for (const auto& row : rows) source += FASTWRITECSVARRAY(row, ";", "\"", false) + "\r\n";
  source += "\"bad;name\";x;5450000;keep,it\r\n";
  writeAll(dir_ + "in.csv", source);
  FileOptions o = csvRun(";", ",");
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.points, 3);
  EXPECT_EQ(r.errors, 1);

  const std::vector<std::string> lines = linesOf(readAll(dir_ + "out.csv"));
  ASSERT_EQ(lines.size(), rows.size() + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const std::vector<std::string> fields = fieldsOf(lines[i], ",");
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0], rows[i][0]);
    EXPECT_EQ(fields[3], rows[i][3]);
    EXPECT_EQ(fields[1].find('.'), 6u) << "an easting of UTM 32 with 3 decimals";
  }
  // The failed line is copied as it stood, for its owner to mend: it is no record of the target's.
  EXPECT_EQ(lines[3], "\"bad;name\";x;5450000;keep,it");

  const ProbeResult probe = ogrinfo({"-ro", "-al", "-oo", "HEADERS=NO", dir_ + "out.csv"});
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  EXPECT_NE(probe.output.find("field_1 (String) = a,b"), std::string::npos) << probe.output;
  EXPECT_NE(probe.output.find("field_4 (String) = say \"hi\""), std::string::npos) << probe.output;
  EXPECT_NE(probe.output.find("field_4 (String) = semi;colon"), std::string::npos) << probe.output;
}

// A separator of several bytes in UTF-8 is one character on either side: the source's other
// fields are cut at it whole and the target's are joined by it whole. A source in the 8-bit code
// page holds "¦" and "§" in one byte, and its fields are cut there.
TEST_F(CsvRunTest, OtherFieldsCrossMultiByteSeparatorsWhole) {
  const std::vector<std::vector<std::string>> rows = {
      {"P1", "3450000.000", "5450000.000", "plain"},
      {"a\u00a6b", "3450100.5", "5450200.25", "x\u00a7y"},
  };
  struct Pair {
    std::string from, to;
    bool eightBit = false;
  };
  const Pair pairs[] = {{";", "\u00a6"},      {"\u00a6", "\u00a7"},  {"\u00a7", ";"},
                        {"\u00a6", "\u00a6"}, {"\u00a6", ";", true}, {"\u00a7", ";", true}};
  for (const auto& [from, to, eightBit] : pairs) {
    SCOPED_TRACE(from + " -> " + to + (eightBit ? " from 8-bit" : ""));
    // The rows as the source holds them.
    std::vector<std::vector<std::string>> held = rows;
    if (eightBit) {
      for (auto& row : held) {
        for (std::string& field : row) field = CONVUNICODE2ANSI(CONVUTF82UNICODE(field));
      }
    }
    std::string source;
    for (const auto& row : held)
      source += FASTWRITECSVARRAY(row, eightBit ? separatorInAnsi(from) : from, "\"", false) + "\n";
    writeAll(dir_ + "in.csv", source);
    FileOptions o = csvRun(from, to);
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(r.points, 2);
    EXPECT_EQ(r.errors, 0);
    const std::vector<std::string> lines = linesOf(readAll(dir_ + "out.csv"));
    ASSERT_EQ(lines.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      const std::vector<std::string> fields = fieldsOf(lines[i], to);
      ASSERT_EQ(fields.size(), 4u);
      EXPECT_EQ(fields[0], held[i][0]);
      EXPECT_EQ(fields[3], held[i][3]);
    }
  }
}

TEST_F(CsvRunTest, NumberFormatsOfTheWriter) {
  struct Case {
    const char* what;
    bool autoDecimals, zeros, comma;
    int decimals;
    double x;
    std::string separator, expected;
  };
  const Case cases[] = {
      {"automatic decimals", true, false, false, 5, 12.3456, ";", "12.346"},
      {"leading zeros", true, true, false, 5, 12.3456, ";", "0000000000012.346"},
      {"negative with leading zeros", true, true, false, 5, -12.3456, ";", "-000000000012.346"},
      {"no decimals", false, true, false, 0, 12.3456, ";", "0000000000012"},
      {"decimal comma at a comma separator is quoted", true, false, true, 5, 12.3456, ",", "\"12,346\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileOptions o = csvRun(";", c.separator);
    o.fieldTakeOver = false;
    o.decimalsAuto = c.autoDecimals;
    o.leadingZeros = c.zeros;
    o.decimalCommaTarget = c.comma;
    o.decimals = c.decimals;
    o.targetSelection.system = 0;
    RecordTexts record;
    TargetFile file;
    CsvTargetWriter writer(file, o, record);
    PointValues target;
    target.x = c.x;
    target.y = 1.0;
    const std::string line = writer.pointLine({}, target);
    EXPECT_EQ(line.substr(0, c.expected.size() + 1), c.expected + c.separator);
  }
}

}  // namespace
}  // namespace vdm::filetrans
