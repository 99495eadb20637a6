// The CSV point readers: tables of lines and options, each line with the code, the point and the
// text pieces it must give.
#include "reader_fixture.h"
#include "filetrans/csvreader.h"

#include <memory>

#include "../support/reader_factory.h"

namespace vdm::filetrans {
namespace {

struct CsvCase {
  const char* what;
  std::string line;
  int code;
  double x = 0, y = 0, h = 0;
  std::string before = {}, after = {};
  int errorText = 0;  // the text number in the error line, 0 for none
  std::string notation = {};
  std::string name = {};
};

using test::LineCaseSettings;
using test::ReaderKind;

// The CSV reader, or the text reader by separator, of one source: the readers that cut fields by
// one rule.
std::unique_ptr<PointReader> csvOrTextReader(bool csv, SourceFile& source, const FileOptions& o, const RunTexts& texts,
                                             RecordTexts& record, ErrorLines& sink, bool notation) {
  const ReaderKind kind = csv ? (notation ? ReaderKind::NotationCsv : ReaderKind::ValuesCsv)
                              : (notation ? ReaderKind::NotationLineSeparator : ReaderKind::ValuesLineSeparator);
  return test::makeReader(kind, source.file(), source.startPosition(), o, texts, record, sink);
}

class CsvReaderTest : public ReaderTest {
 protected:
  void check(const LineCaseSettings& opt, const std::vector<CsvCase>& cases) {
    std::string text;
    for (const CsvCase& c : cases) text += c.line + "\r\n";
    const ReaderKind kind = opt.notation ? ReaderKind::NotationCsv : ReaderKind::ValuesCsv;
    const FileOptions o = test::optionsFor(kind, opt);
    SourceFile source;
    ASSERT_NO_FATAL_FAILURE(openSource(source, "lines.csv", text));
    RecordTexts record;
    ErrorLines sink;
    const std::unique_ptr<PointReader> reader =
        test::makeReader(kind, source.file(), source.startPosition(), o, texts_, record, sink);
    long counter = 0;
    for (const CsvCase& c : cases) {
      SCOPED_TRACE(c.what);
      PointValues p;
      std::string error;
      sink.lines.clear();
      ++counter;
      EXPECT_EQ(reader->read(p, error, counter), c.code);
      if (c.code == kPointRead) {
        if (opt.notation) {
          EXPECT_EQ(p.notation, c.notation);
        } else {
          EXPECT_DOUBLE_EQ(p.x, c.x);
          EXPECT_DOUBLE_EQ(p.y, c.y);
        }
        EXPECT_DOUBLE_EQ(p.h, c.h);
      }
      if (opt.takeOver || opt.valueTakeOver) {
        EXPECT_EQ(record.before, c.before);
        EXPECT_EQ(record.after, c.after);
      }
      if (opt.namePosition > 0 && c.code == kPointRead) {
        EXPECT_EQ(record.pointName, c.name);
      }
      if (c.errorText == 0) {
        EXPECT_TRUE(sink.lines.empty());
      } else {
        const std::string expected = texts_[kTextLine] + " " + std::to_string(counter) + ": " +
                                     separatorNamed(texts_[c.errorText], opt.separator);
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0], expected);
        EXPECT_EQ(error, expected);
      }
    }
    PointValues p;
    std::string error;
    EXPECT_EQ(reader->read(p, error, ++counter), kSourceEnd);
  }
};

TEST_F(CsvReaderTest, NumbersWithFieldTakeOverQuotingAndDecimalComma) {
  check({.takeOver = true, .comma = true, .position = 2},
        {
            {"quoted value with comma", "P1;\"350,5\";580;rest", kPointRead, 350.5, 580, 0, "P1;", ";rest"},
            {"separator inside quotes in front", "\"a;b\";1;2;\"x;y\"", kPointRead, 1, 2, 0, "\"a;b\";", ";\"x;y\""},
            // A doubled quote is one quote of the field, never its end: the separator behind it is the field's.
            {"doubled quote in front of a separator", "\"a\"\";b\";1;2", kPointRead, 1, 2, 0, "\"a\"\";b\";"},
            {"doubled quotes in a field", "\"P \"\"7\"\";8\";9;10;\"x\"\";y\"", kPointRead, 9, 10, 0,
             "\"P \"\"7\"\";8\";", ";\"x\"\";y\""},
            {"y is the last field", "P2;3;4", kPointRead, 3, 4, 0, "P2;"},
            {"trailing separator", "P3;5;6;", kPointRead, 5, 6, 0, "P3;", ";"},
            {"name is no number", "P4;x;6;r", kErrorCopied, 0, 0, 0, "P4;x;6;r", "", kTextNotANumber},
            {"missing y", "P5;7", kErrorCopied, 0, 0, 0, "P5;7", "", kTextLineTooFewFields},
            // Only a word meant as a value says that the file may use another separator.
            {"a date, no y", "P5;12.03.2024", kErrorCopied, 0, 0, 0, "P5;12.03.2024", "", kTextLineTooFewFields},
            {"names alone", "P5;Pkt7", kErrorCopied, 0, 0, 0, "P5;Pkt7", "", kTextNotANumber},
            // The words are cut at blanks and separators, a quote a byte of its word (`1"` is meant
            // as a value); a sign alone is no value.
            {"a quoted name, no y", "P5;\"P 1\"", kErrorCopied, 0, 0, 0, "P5;\"P 1\"", "", kTextLineTooFewFields},
            {"a sign alone, no y", "P5;-", kErrorCopied, 0, 0, 0, "P5;-", "", kTextNotANumber},
            {"empty x", "P6;;8", kErrorCopied, 0, 0, 0, "P6;;8", "", kTextValueMissing},
            {"blank line copied as it stood", "  \t", kErrorCopied, 0, 0, 0, "  \t", "", kTextEmptyLine},
        });
}

TEST_F(CsvReaderTest, NumberTest) {
  check({}, {
                {"exponents", "7.96987274e5;5.3E+6", kPointRead, 796987.274, 5300000},
                {"minus point digit", "-.5;+2", kPointRead, -0.5, 2},
                {"blank before digit", " 7;  8", kPointRead, 7, 8},
                {"minus then blank", "- 1;2", kReadError, 0, 0, 0, "", "", kTextValueSign},
                {"two signs", "+-1;2", kReadError, 0, 0, 0, "", "", kTextNotANumber},
                {"two points", "..1;2", kReadError, 0, 0, 0, "", "", kTextNotANumber},
                {"letters only", "abc;2", kReadError, 0, 0, 0, "", "", kTextNotANumber},
                {"name in front at position 1", "P1;1;2", kReadError, 0, 0, 0, "", "", kTextNotANumber},
                {"a line of exactly 1000 characters", "1;2;" + std::string(996, 'a'), kPointRead, 1, 2},
                {"a line of 1001 characters", "1;2;" + std::string(997, 'a'), kReadError, 0, 0, 0, "", "",
                 kTextLineTooLong},
                {"an empty line", "", kReadError, 0, 0, 0, "", "", kTextEmptyLine},
            });
}

// A field that holds more than one number is no coordinate: each of these once read as its first
// number and put the point elsewhere without a word.
TEST_F(CsvReaderTest, FieldsThatAreNotWhollyANumberAreRefused) {
  const auto bad = [](const char* what, std::string line) {
    return CsvCase{what, std::move(line), kReadError, 0, 0, 0, "", "", kTextNotANumber};
  };
  check({.threeD = true},
        {
            bad("decimal comma without the option", "13,378;52,516;0"),
            {"digits grouped by a blank", "796 987.274;5'316'511.2;0", kPointRead, 796987.274, 5316511.2, 0},
            bad("blank inside a group", "7969 87.274;5316511.2;0"),
            bad("hexadecimal", "0x796987;5316511.2;0"),
            bad("second point", "796987.2.74;5316511.2;0"),
            bad("letters behind the digits", "12.5abc;1;0"),
            bad("comma in the height", "1;2;3,5"),
            {"sign alone as height", "1;2;-", kReadError, 0, 0, 0, "", "", kTextValueSign},
            bad("not a number", "nan;2;0"),
            bad("infinity", "1;inf;0"),
            {"beyond a double", "1e999;2;0", kReadError, 0, 0, 0, "", "", kTextValueRange},
            bad("exponent without digits", "1e;2;0"),
            {"blanks and tabs around", " \t796987.274 ;\t5316511.2\t; 0 ", kPointRead, 796987.274, 5316511.2, 0},
        });
  check({.comma = true}, {{"with the option the comma is the point", "13,378;52,516", kPointRead, 13.378, 52.516},
                          bad("two commas", "13,378,5;52")});
}

// With the blank as separator a run of blanks and tabs parts two fields once, outside quotes, and a
// line whose leading blanks hold a blank is refused saying so; a sign alone in its field is a sign
// parted from its digits.
TEST_F(CsvReaderTest, BlankSeparatorRunsAndLoneSigns) {
  check({.separator = " ", .threeD = true},
        {
            {"two blanks", "612345.678  5712345.25 87.5", kPointRead, 612345.678, 5712345.25, 87.5},
            {"blanks and tabs, quoted values", "\"612345.678\" \t\"5712345.25\"\t87.5", kPointRead, 612345.678,
             5712345.25, 87.5},
            {"a leading blank", " 612345.678 5712345.25 87.5", kReadError, 0, 0, 0, "", "", kTextLineBeginsWithBlank},
            {"a leading tab", "\t612345.678 5712345.25 87.5", kPointRead, 612345.678, 5712345.25, 87.5},
            {"no height behind the trailing blanks", "612345.678 5712345.25  ", kReadError, 0, 0, 0, "", "",
             kTextValueMissing},
        });
  check({.separator = " ", .takeOver = true, .position = 2},
        {{"the text around, as written", "P1   612345.678 \t 5712345.25\t\tx", kPointRead, 612345.678, 5712345.25, 0,
          "P1   ", "\t\tx"},
         {"a quoted name with blanks", "\"P 1\"  612345.678  5712345.25", kPointRead, 612345.678, 5712345.25, 0,
          "\"P 1\"  ", ""}});
  check({.separator = "\t"},
        {{"a sign alone between tabs", "612345.678\t-\t5712345.25", kReadError, 0, 0, 0, "", "", kTextValueSign}});
}

TEST_F(CsvReaderTest, EmptySeparatorSettingReadsSemicolonsAndThreeDReadsTheHeight) {
  check({.separator = "", .threeD = true}, {{"height", "1;2;3.5", kPointRead, 1, 2, 3.5}});
  check({.separator = ",", .threeD = true, .comma = true},
        {{"decimal comma inside quotes", "\"1,5\",\"2,5\",\"3,5\"", kPointRead, 1.5, 2.5, 3.5}});
}

TEST_F(CsvReaderTest, ValueWindowTestsXFirstAndFollowsTheSwap) {
  check({.swapped = false, .xMin = "100", .yMax = "50", .valueTakeOver = true},
        {
            {"x on the bound", "100;50", kPointRead, 100, 50},
            {"x below", "99.9;500", kOutsideCopied, 0, 0, 0, "99.9;500"},
            {"y above", "200;50.1", kOutsideCopied, 0, 0, 0, "200;50.1"},
        });
  check({.swapped = true, .xMin = "100"}, {
                                              {"second field is x, inside", "1;100", kPointRead, 100, 1},
                                              {"second field is x, outside", "500;99", kSkipped},
                                          });
}

TEST_F(CsvReaderTest, NotationTextsAndPointNames) {
  check({.threeD = true, .notation = true, .namePosition = 3},
        {
            {"any three characters", "a b;12.5;  Pt 7 ", kPointRead, 0, 0, 12.5, "", "", 0, "a b", "Pt 7"},
            {"blanks kept, quotes removed", "\" 32U;x\";1", kPointRead, 0, 0, 1, "", "", 0, " 32U;x"},
            {"two characters", "ab;1", kReadError, 0, 0, 0, "", "", kTextNotANumber},
            // Infinity and not-a-number are numbers written in letters: no notation.
            {"infinity", "inf;1", kReadError, 0, 0, 0, "", "", kTextNotANumber},
            {"infinity in capitals, signed", " -Infinity ;1", kReadError, 0, 0, 0, "", "", kTextNotANumber},
            {"not a number, quoted", "\"NaN\";1", kReadError, 0, 0, 0, "", "", kTextNotANumber},
            {"a word that only begins so", "info;1", kPointRead, 0, 0, 1, "", "", 0, "info"},
            // A number with the typesetter's minus is a number too; letters beyond ASCII are none.
            {"the minus sign U+2212",
             "\xE2\x88\x92"
             "12.5;1",
             kReadError, 0, 0, 0, "", "", kTextNotANumber},
            {"letters beyond ASCII", "\xC3\xA9t\xC3\xA9;1", kPointRead, 0, 0, 1, "", "", 0, "\xC3\xA9t\xC3\xA9"},
            {"height is no number", "abc;x", kReadError, 0, 0, 0, "", "", kTextHeightNotANumber},
        });
  // The height by the one rule of every notation reader, with the run's decimal mark.
  check({.threeD = true, .notation = true},
        {
            {"a comma with the decimal point", "32UMU1234567890;5,5", kReadError, 0, 0, 0, "", "",
             kTextHeightDecimalMark},
            {"letters", "32UMU1234567890;abc", kReadError, 0, 0, 0, "", "", kTextHeightNotANumber},
            {"a comma groups no digits", "32UMU1234567890;1,000.5", kReadError, 0, 0, 0, "", "", kTextHeightNotANumber},
            {"an exponent", "32UMU1234567890;1e2", kPointRead, 0, 0, 100, "", "", 0, "32UMU1234567890"},
            {"nothing behind the separator", "32UMU1234567890;", kReadError, 0, 0, 0, "", "", kTextHeightNotANumber},
        });
  check({.threeD = true, .comma = true, .notation = true},
        {
            {"a point that groups or is the decimal mark", "32UMU1234567890;1.000", kReadError, 0, 0, 0, "", "",
             kTextHeightDecimalMark},
            {"the decimal comma behind a grouping point", "32UMU1234567890;1.000,5", kPointRead, 0, 0, 1000.5, "", "",
             0, "32UMU1234567890"},
            {"the decimal comma", "32UMU1234567890;5,5", kPointRead, 0, 0, 5.5, "", "", 0, "32UMU1234567890"},
        });
}

// A point name loses the blanks around its field, tabs and no-break spaces of both code pages too,
// and is cut by the fields the values are read from: a wider blank behind a value's closing quote
// leaves the quote closing there.
TEST_F(CsvReaderTest, PointNamesWithoutTheBlanksAroundThem) {
  check(
      {.namePosition = 3},
      {
          {"a no-break space behind a quoted value", "1;\"2\"\xC2\xA0;P 1", kPointRead, 1, 2, 0, "", "", 0, "", "P 1"},
          {"a thin space behind a quoted value", "\"1\"\xE2\x80\x89;2;\"P 1\"", kPointRead, 1, 2, 0, "", "", 0, "",
           "P 1"},
          {"spaces and tabs", "1;2; \tP 1\t ", kPointRead, 1, 2, 0, "", "", 0, "", "P 1"},
          {"no-break spaces", "1;2;\xC2\xA0P 1\xC2\xA0\xA0", kPointRead, 1, 2, 0, "", "", 0, "", "P 1"},
          {"thin and narrow no-break spaces", "1;2;\xE2\x80\x89P 1\xE2\x80\xAF", kPointRead, 1, 2, 0, "", "", 0, "",
           "P 1"},
      });
}

// At the blank separator the point name, the description and a notation are fields cut by the
// same runs of blanks and tabs as the values: two blanks or two tabs part two fields once, a tab or
// a no-break space in front of the first field is its edge, a quoted field keeps its blanks and
// loses its quotes, and a no-break space between two words stays in its field as written. The text
// reader by separator takes the name and the description by the same cut.
TEST_F(CsvReaderTest, BlankSeparatorCutsNamesDescriptionsAndNotationsAsTheValues) {
  struct BlankFieldsRow {
    const char* what;
    std::string line;
    bool notation;
    int readPosition;
    int code;
    std::string name, description, notationText = {};
    double x = 0, y = 0;
    // The fields of the name and the description; 0: the first, and the one behind the values.
    int namePosition = 0, descriptionPosition = 0;
  };
  const BlankFieldsRow rows[] = {
      {"two blanks",
       "P2  612346.5  5712346.5  S\xC3\xBC"
       "d",
       false, 2, kPointRead, "P2",
       "S\xC3\xBC"
       "d",
       "", 612346.5, 5712346.5},
      {"tabs, two of them in a row", "P4\t612348.5\t\t5712348.5\tWest", false, 2, kPointRead, "P4", "West", "",
       612348.5, 5712348.5},
      {"quoted name and description", "\"P 5\" \t612349.5 5712349.5 \"Nord  Ost\"", false, 2, kPointRead, "P 5",
       "Nord  Ost", "", 612349.5, 5712349.5},
      {"no-break spaces",
       "P6\xC2\xA0 612350.5 5712350.5 S\xC3\xBC"
       "d\xC2\xA0West",
       false, 2, kPointRead, "P6",
       "S\xC3\xBC"
       "d\xC2\xA0West",
       "", 612350.5, 5712350.5},
      {"a leading tab", "\tP7 612351.5 5712351.5 Ost", false, 2, kPointRead, "P7", "Ost", "", 612351.5, 5712351.5},
      {"notation behind a tab", "\t32UMU1234567890", true, 1, kPointRead, "32UMU1234567890", "", "32UMU1234567890"},
      {"notation behind a no-break space",
       "\xC2\xA0"
       "32UMU1234567890",
       true, 1, kPointRead, "32UMU1234567890", "", "32UMU1234567890"},
      {"notation behind a lone 0xA0",
       "\xA0"
       "32UMU1234567890",
       true, 1, kPointRead, "32UMU1234567890", "", "32UMU1234567890"},
      {"quoted notation behind a tab", "\t\"32UMU1234567890\"", true, 1, kPointRead, "32UMU1234567890", "",
       "32UMU1234567890"},
      {"notation among texts",
       "P8\t\t32UMU1334567890  S\xC3\xBC"
       "d",
       true, 2, kPointRead, "P8",
       "S\xC3\xBC"
       "d",
       "32UMU1334567890"},
      {"no notation inside a quoted field", "\t\"a 32UMU1234567890\"", true, 2, kReadError, "", ""},
      {"two blanks behind the values", "612345.678 5712345.25  P1  Nord", false, 1, kPointRead, "P1", "Nord", "",
       612345.678, 5712345.25, 3, 4},
      {"tabs and blanks behind the values", "612345.678\t5712345.25 \t P1\t\tNord ", false, 1, kPointRead, "P1", "Nord",
       "", 612345.678, 5712345.25, 3, 4},
      {"a notation, two blanks behind it", "32UMU1234567890  P1  Nord", true, 1, kPointRead, "P1", "Nord",
       "32UMU1234567890", 0, 0, 2, 3},
  };
  for (const bool csv : {true, false}) {
    for (const BlankFieldsRow& row : rows) {
      SCOPED_TRACE(std::string(csv ? "CSV: " : "text: ") + row.what);
      const FileOptions o = with([&](FileOptions& f) {
        f.sourceSeparator = " ";
        f.readPosition = row.readPosition;
        f.pointTexts = true;
        f.pointNamePosition = row.namePosition > 0 ? row.namePosition : 1;
        f.pointDescriptionPosition = row.descriptionPosition > 0 ? row.descriptionPosition : row.notation ? 3 : 4;
      });
      SourceFile source;
      ASSERT_NO_FATAL_FAILURE(openSource(source, csv ? "blanks.csv" : "blanks.txt", row.line + "\n"));
      RecordTexts record;
      ErrorLines sink;
      const std::unique_ptr<PointReader> reader = csvOrTextReader(csv, source, o, texts_, record, sink, row.notation);
      PointValues p;
      std::string error;
      ASSERT_EQ(reader->read(p, error, 1), row.code);
      if (row.code != kPointRead) {
        EXPECT_EQ(sink.lines.size(), 1u);
        continue;
      }
      EXPECT_EQ(record.pointName, row.name);
      EXPECT_EQ(record.pointDescription, row.description);
      EXPECT_EQ(p.notation, row.notationText);
      EXPECT_DOUBLE_EQ(p.x, row.x);
      EXPECT_DOUBLE_EQ(p.y, row.y);
    }
  }
}

// The separator is one character however many bytes it takes in UTF-8 ("¦", "§"): CSV and the text
// reader by separator part the fields at the whole character and nowhere else, with every line end,
// quoted fields or not, in 2D and 3D, for numbers and for a notation, and take the point name by the
// same cut.
TEST_F(CsvReaderTest, EverySeparatorCharacterPartsFieldsWhole) {
  struct SeparatorRow {
    const char* what;
    std::vector<std::string> fields;  // behind the point name, joined by the separator
    bool threeD, notation;
    double x, y, h;
    std::string notationText = {};
  };
  const SeparatorRow rows[] = {
      {"2D", {"612345.678", "5712345.25"}, false, false, 612345.678, 5712345.25, 0},
      {"3D", {"612345.678", "5712345.25", "87.5"}, true, false, 612345.678, 5712345.25, 87.5},
      {"a notation", {"32UMU1234567890"}, false, true, 0, 0, 0, "32UMU1234567890"},
      {"a notation and its height", {"32UMU1234567890", "-87.5"}, true, true, 0, 0, -87.5, "32UMU1234567890"},
  };
  const std::string separators[] = {";", ",", "|", "\xC2\xA6", "\xC2\xA7", " ", "\t"};
  for (const bool csv : {true, false}) {
    for (const std::string& separator : separators) {
      for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        for (const bool quoted : {false, true}) {
          for (const SeparatorRow& row : rows) {
            const auto field = [&](const std::string& text) { return quoted ? "\"" + text + "\"" : text; };
            std::string line = field("P 1");
            for (const std::string& f : row.fields) line += separator + field(f);
            SCOPED_TRACE(std::string(csv ? "CSV: " : "text: ") + row.what + " [" + line + "]" +
                         (lineEnd == "\r"   ? " CR"
                          : lineEnd == "\n" ? " LF"
                                            : " CRLF"));
            if (!quoted && separator == " ") line = "P1" + line.substr(3);  // the name is one field there
            const FileOptions o = with([&](FileOptions& f) {
              f.sourceSeparator = separator;
              f.threeD = row.threeD;
              f.readPosition = 2;
              f.pointTexts = true;
              f.pointNamePosition = 1;
            });
            SourceFile source;
            ASSERT_NO_FATAL_FAILURE(
                openSource(source, csv ? "separated.csv" : "separated.txt", line + lineEnd + line + lineEnd));
            RecordTexts record;
            ErrorLines sink;
            const std::unique_ptr<PointReader> reader =
                csvOrTextReader(csv, source, o, texts_, record, sink, row.notation);
            for (long counter = 1; counter <= 2; ++counter) {
              PointValues p;
              std::string error;
              EXPECT_EQ(reader->read(p, error, counter), kPointRead) << error;
              EXPECT_EQ(p.notation, row.notationText);
              EXPECT_DOUBLE_EQ(p.x, row.x);
              EXPECT_DOUBLE_EQ(p.y, row.y);
              EXPECT_DOUBLE_EQ(p.h, row.h);
              EXPECT_EQ(record.pointName, !quoted && separator == " " ? "P1" : "P 1");
            }
            PointValues p;
            std::string error;
            EXPECT_EQ(reader->read(p, error, 3), kSourceEnd);
            EXPECT_TRUE(sink.lines.empty());
          }
        }
      }
    }
  }
}

// Inside the quotes around a number, a no-break or thin space at the number's edge is a blank beside
// the quotes there, in CSV and in text lines, at the blank separator and at ";": the line reads as
// CSV reads it with a space there. Only the text reader at the blank separator parts fields at a
// space or a tab inside quotes, and refuses the quote it leaves open; a wider blank there parts none.
TEST_F(CsvReaderTest, WideBlanksInsideQuotesAtANumbersEdgeAreBlanksThere) {
  const std::string wideBlanks[] = {"\t", "\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF", "\xA0"};
  struct Outcome {
    int code;
    double x, y;
    std::string error;
  };
  const auto readLine = [&](bool csv, const std::string& separator, const std::string& line) {
    FileOptions o;
    o.sourceSeparator = separator;
    SourceFile source;
    openSource(source, csv ? "quoted.csv" : "quoted.txt", line + "\n");
    RecordTexts record;
    ErrorLines sink;
    const std::unique_ptr<PointReader> reader = csvOrTextReader(csv, source, o, texts_, record, sink, false);
    PointValues p;
    Outcome out;
    out.code = reader->read(p, out.error, 1);
    out.x = p.x;
    out.y = p.y;
    return out;
  };
  for (const bool csv : {true, false}) {
    for (const std::string separator : {" ", ";"}) {
      const auto lines = [&](const std::string& blank) {
        return std::vector<std::string>{
            "\"612345.678" + blank + "\"" + separator + "5712345.25",
            "612345.678" + separator + "\"" + blank + "5712345.25\"",
            "\"" + blank + "612345.678" + blank + "\"" + separator + "\"" + blank + "5712345.25" + blank + "\""};
      };
      const std::vector<std::string> spaced = lines(" ");
      for (std::size_t k = 0; k < spaced.size(); ++k) {
        SCOPED_TRACE(std::string(csv ? "CSV: " : "text: ") + spaced[k]);
        const Outcome space = readLine(csv, separator, spaced[k]);
        if (csv || separator == ";") {
          EXPECT_EQ(space.code, kPointRead) << space.error;
          EXPECT_DOUBLE_EQ(space.x, 612345.678);
          EXPECT_DOUBLE_EQ(space.y, 5712345.25);
        } else {
          EXPECT_EQ(space.code, kReadError);
          EXPECT_EQ(space.error, texts_[kTextLine] + " 1: " + texts_[kTextQuoteOpen]);
        }
        for (const std::string& blank : wideBlanks) {
          const std::string line = lines(blank)[k];
          SCOPED_TRACE(line);
          const Outcome wide = readLine(csv, separator, line);
          if (blank == "\t" || csv || separator == ";") {
            EXPECT_EQ(wide.code, space.code);
            EXPECT_EQ(wide.error, space.error);
            EXPECT_DOUBLE_EQ(wide.x, space.x);
            EXPECT_DOUBLE_EQ(wide.y, space.y);
          } else {
            EXPECT_EQ(wide.code, kPointRead) << wide.error;
            EXPECT_DOUBLE_EQ(wide.x, 612345.678);
            EXPECT_DOUBLE_EQ(wide.y, 5712345.25);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vdm::filetrans
