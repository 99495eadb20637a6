// The plain-line path of the line reader by separator against its full rules: every line of the
// tables is read twice, once as the reader reads it and once with every line by the full rules,
// and both readings must be the same in code, values, error line and texts. The column `plain`
// says whether readPlainLine decides the line itself: the plain lines are taken by it, the tricky
// ones are handed to the full rules, which alone decide every refusal.
#include <cstring>

#include "filetrans/textlinereader.h"
#include "reader_fixture.h"

namespace vdm::filetrans {
namespace {

struct PlainLineRow {
  std::string line;
  bool plain;  // readPlainLine takes the line
};

struct PlainLineSetting {
  const char* what;
  FileOptions options;
  std::vector<PlainLineRow> rows;
  bool notation = false;  // plain: readPlainNotation takes the line
};

// The same double, bit for bit.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class PlainLineTest : public ReaderTest {
 protected:
  void agree(const PlainLineSetting& setting) {
    SCOPED_TRACE(setting.what);
    const FileOptions& o = setting.options;
    std::string text;
    for (const PlainLineRow& row : setting.rows) text += row.line + "\r\n";
    SourceFile leanSource, fullSource;
    ASSERT_NO_FATAL_FAILURE(openSource(leanSource, "lean.txt", text));
    ASSERT_NO_FATAL_FAILURE(openSource(fullSource, "full.txt", text));
    RecordTexts leanRecord, fullRecord;
    ErrorLines leanSink, fullSink;
    TextLineSeparatorReader lean(leanSource.file(), o, texts_, leanRecord, leanSink, setting.notation);
    TextLineSeparatorReader full(fullSource.file(), o, texts_, fullRecord, fullSink, setting.notation);
    full.readEveryLineInFull();
    const char mark = o.decimalCommaSource ? ',' : '.';
    const PlainLineRules rules{o.sourceSeparator[0], mark, o.threeD ? 3 : 2};
    long counter = 0;
    for (const PlainLineRow& row : setting.rows) {
      SCOPED_TRACE(row.line);
      double values[3];
      PlainNotation notation;
      EXPECT_EQ(setting.notation ? readPlainNotation(row.line, o.sourceSeparator, notation)
                                 : readPlainLine(row.line, rules, values),
                row.plain);
      PointValues a, b;
      std::string leanError, fullError;
      ++counter;
      const int code = lean.read(a, leanError, counter);
      EXPECT_EQ(code, full.read(b, fullError, counter));
      EXPECT_EQ(leanError, fullError);
      EXPECT_EQ(leanSink.lines, fullSink.lines);
      EXPECT_EQ(a.notation, b.notation);
      EXPECT_TRUE(sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.h, b.h))
          << a.x << " " << a.y << " " << a.h << " / " << b.x << " " << b.y << " " << b.h;
      EXPECT_EQ(leanRecord.before, fullRecord.before);
      EXPECT_EQ(leanRecord.after, fullRecord.after);
      EXPECT_EQ(leanRecord.pointName, fullRecord.pointName);
      if (row.plain && !o.valueWindow) {
        EXPECT_EQ(code, kPointRead);
      }
    }
  }
};

TEST_F(PlainLineTest, PlainLinesReadAsTheFullRulesReadThem) {
  const std::vector<PlainLineSetting> settings = {
      {"the blank, 2D",
       with([](FileOptions& o) { o.sourceSeparator = " "; }),
       {
           {"3400000.000 5300000.000", true},
           {"-12.5 +7", true},
           {"1e3 2E-2", true},
           {".5 5.", true},
           {"-.5 -5.", true},
           {"1    2", true},
           {"1 234", true},  // two fields: the blank parts, it groups nothing
           {"123456789012345678901234567890 1", true},
           {"1 234 567", false},
           {" 1 2", false},
           {"1\t2", false},
           {"1 \t2", false},
           {"1 2 ", false},
           {"1 2\xC2\xA0", false},
           {"1\xE2\x80\x89"
            "234 5",
            false},
           {"\"1\" 2", false},
           {"1e400 2", false},
           {"1,5 2", false},
           {"- 5 3", false},
           {"1.2.3 4", false},
           {"+-1 2", false},
           {"1e 2", false},
           {"5 -", false},
           {"0x10 5", false},
           {"P1 5 6", false},
           {"", false},
       }},
      {"the blank, 3D",
       with([](FileOptions& o) {
         o.sourceSeparator = " ";
         o.threeD = true;
       }),
       {
           {"1 2 3", true},
           {"612345.678 5712345.25 3.5e1", true},
           {"1 2", false},
           {"1 2 3 4", false},
           {"1 2 3'000", false},
           {"1 2  -", false},
       }},
      {"the semicolon",
       with([](FileOptions& o) { o.sourceSeparator = ";"; }),
       {
           {"350.25;580.5", true},
           {"1.5e3;-2", true},
           {"350.25;580.5;", false},
           {"1 ;2", false},
           {"1; 2", false},
           {"1;\t2", false},
           {"1;;2", false},
           {"1'234.5;2", false},
           {"1 234.5;2", false},
           {"1;2\t", false},
           {"1;2,5", false},
           {"\"1\";2", false},
       }},
      {"the semicolon and the decimal comma",
       with([](FileOptions& o) {
         o.sourceSeparator = ";";
         o.decimalCommaSource = true;
       }),
       {
           {"1,5;2,5", true},
           {"-1,5;+2", true},
           {"1.000;2", false},
           {"1.000,5;2", false},
           {"1,5e3;2", false},
           {"1,5,5;2", false},
       }},
      {"the comma and the decimal point",
       with([](FileOptions& o) { o.sourceSeparator = ","; }),
       {
           {"1.5,2.5", true},
           {"1.5, 2.5", false},
           {"1.5,,2.5", false},
       }},
      {"the tab",
       with([](FileOptions& o) { o.sourceSeparator = "\t"; }),
       {
           {"1\t2", true},
           {"1\t\t2", false},
           {"1 \t2", false},
           {"1\t 2", false},
       }},
      {"a window, the values outside copied, swapped",
       with([](FileOptions& o) {
         o.sourceSeparator = ";";
         o.valueWindow = true;
         o.xMin = "100";
         o.yMax = "500";
         o.valueTakeOver = true;
         o.swappedSource = true;
       }),
       {
           {"150;200", true},
           {"50;200", true},
           {"150;600", true},
           {"50;abc", false},
       }},
      {"the point's name from its field",
       with([](FileOptions& o) {
         o.sourceSeparator = ";";
         o.pointTexts = true;
         o.pointNamePosition = 1;
       }),
       {
           {"12.5;7", true},
           {"P1;12.5;7", false},
       }},
      {"notations at the semicolon",
       with([](FileOptions& o) {
         o.sourceSeparator = ";";
         o.textTakeOver = true;
       }),
       {
           {"32UMV1234567;rest", true},
           {"32UMV1234567", true},
           {"Pt 32UMV1234567;", true},
           {"Pt\t32UMV1234567;rest", true},
           {"x-32UMV1234567;", false},
           {"\"32UMV1234567\";", false},
           {"Pt \"32UMV1234567\";", false},
           {"\"Pt;32UMV1234567\"", false},
           {"32UMV1234567 ;", false},
           {"S\xC3\xBC"
            "d 32UMV1234567;",
            false},
           {"1e2;", false},
           {"123;", false},
           {";32UMV1234567", false},
       },
       true},
      {"notations and their heights",
       with([](FileOptions& o) {
         o.sourceSeparator = ";";
         o.threeD = true;
       }),
       {
           {"32UMV1234567;12.5", true},
           {"Pt 32UMV1234567;-7.5;x", true},
           {"32UMV1234567\xC2\xA0;12.5", false},
       },
       true},
  };
  for (const PlainLineSetting& s : settings) agree(s);
}

// A point's name and description lose the blanks of every kind around their field, on either path;
// a tab or no-break space there was kept before, into a name a target writes.
TEST_F(PlainLineTest, NameAndDescriptionWithoutBlanksOrTabsAround) {
  struct Row {
    std::string line;
    std::string name, description;
  };
  const std::vector<Row> rows = {
      {"12.5;7;P1;Mark", "P1", "Mark"},       {"12.5;7; P1 ;  Mark  ", "P1", "Mark"},
      {"12.5;7;\tP1\t;\tMark", "P1", "Mark"}, {"12.5;7;\t P 1 \t;", "P 1", ""},
      {"12.5 ; 7;P1;Mark\t", "P1", "Mark"},   {"12.5;7;\xC2\xA0P1\xE2\x80\xAF;\xA0Mark\xE2\x80\x89", "P1", "Mark"},
  };
  std::string text;
  for (const Row& row : rows) text += row.line + "\n";
  const FileOptions o = with([](FileOptions& f) {
    f.sourceSeparator = ";";
    f.pointTexts = true;
    f.pointNamePosition = 3;
    f.pointDescriptionPosition = 4;
  });
  SourceFile source;
  ASSERT_NO_FATAL_FAILURE(openSource(source, "names.txt", text));
  RecordTexts record;
  ErrorLines sink;
  TextLineSeparatorReader reader(source.file(), o, texts_, record, sink, false);
  long counter = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    PointValues p;
    std::string error;
    ASSERT_EQ(reader.read(p, error, ++counter), kPointRead) << error;
    EXPECT_EQ(record.pointName, row.name);
    EXPECT_EQ(record.pointDescription, row.description);
  }
  PlainLineSetting both{"both paths", o, {}};
  for (const Row& row : rows) both.rows.push_back({row.line, false});
  agree(both);
}

}  // namespace
}  // namespace vdm::filetrans
