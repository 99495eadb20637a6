// The text line reader by separator: one table of lines and options, each with the code, the
// point and the text pieces it must give.
#include "reader_fixture.h"
#include "filetrans/textlinereader.h"
#include "filetrans/readerchoice.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "../support/reader_factory.h"

namespace vdm::filetrans {
namespace {

struct SeparatedCase {
  const char* what;
  std::string line;
  int code;
  double x = 0, y = 0, h = 0;
  std::string before = {}, after = {};
  int errorText = 0;  // the text number in the error line, 0 for none
};

using SeparatedOptions = test::LineCaseSettings;
using test::ReaderKind;

class LineReaderTest : public ReaderTest {
 protected:
  void check(const SeparatedOptions& opt, const std::vector<SeparatedCase>& cases) {
    std::string text;
    for (const SeparatedCase& c : cases) text += c.line + "\r\n";
    const bool notation = opt.notation;
    const ReaderKind kind = notation ? ReaderKind::NotationLineSeparator : ReaderKind::ValuesLineSeparator;
    const FileOptions o = test::optionsFor(kind, opt);
    SourceFile source;
    ASSERT_NO_FATAL_FAILURE(openSource(source, "lines.txt", text));
    RecordTexts record;
    ErrorLines sink;
    const std::unique_ptr<PointReader> reader =
        test::makeReader(kind, source.file(), source.startPosition(), o, texts_, record, sink);
    long counter = 0;
    for (const SeparatedCase& c : cases) {
      SCOPED_TRACE(c.what);
      PointValues p;
      std::string error;
      sink.lines.clear();
      EXPECT_EQ(reader->read(p, error, ++counter), c.code);
      if (c.code == kPointRead) {
        if (notation) {
          EXPECT_EQ(p.notation, "32UMV1234567");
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
      if (c.errorText > 0) {
        const std::string expected = texts_[kTextLine] + " " + std::to_string(counter) + ": " +
                                     separatorNamed(texts_[c.errorText], opt.separator);
        EXPECT_EQ(error, expected);
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0], expected);
      } else {
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_TRUE(sink.lines.empty());
      }
    }
    PointValues p;
    std::string error;
    EXPECT_EQ(reader->read(p, error, ++counter), kSourceEnd);
    EXPECT_TRUE(reader->readFailure().empty());
  }
};

TEST_F(LineReaderTest, NumbersDividedBySemicolons) {
  check({}, {
                {"plain", "350.25;580.5", kPointRead, 350.25, 580.5},
                {"closing separator", "350.25;580.5;", kPointRead, 350.25, 580.5},
                {"signs", "-12.5;+7", kPointRead, -12.5, 7},
                {"quoted", "\"12.5\";\"7.3\"", kPointRead, 12.5, 7.3},
                {"quoted behind a blank", "796987.274; \"5827473.090\"", kPointRead, 796987.274, 5827473.090},
                {"quoted in front of a blank", "\"796987.274\" ;5827473.090", kPointRead, 796987.274, 5827473.090},
                {"quoted, blanks and tabs both sides", "\"796987.274\" \t; \"5827473.090\"", kPointRead, 796987.274,
                 5827473.090},
                {"sign alone", "1;- 5", kReadError, 0, 0, 0, {}, {}, kTextValueSign},
                {"blanks around", "  1.5 ; 2.5  ", kPointRead, 1.5, 2.5},
                {"tab behind the separator", "612345.678;\t5712345.25", kPointRead, 612345.678, 5712345.25},
                {"tab in front of the separator", "612345.678\t;5712345.25", kPointRead, 612345.678, 5712345.25},
                {"tabs and blanks around", "\t612345.678 \t; \t5712345.25\t", kPointRead, 612345.678, 5712345.25},
                {"no separator", "350.25 580.5", kReadError, 0, 0, 0, {}, {}, kTextLineTooFewFields},
                // Only a word meant as a value says that the file may use another separator.
                {"a date, no separator", "P1 12.03.2024", kReadError, 0, 0, 0, {}, {}, kTextLineTooFewFields},
                {"names alone", "P1 Pkt7", kReadError, 0, 0, 0, {}, {}, kTextNotANumber},
                {"letters", "abc;def", kReadError, 0, 0, 0, {}, {}, kTextNotANumber},
                // Digits alone behind a name's word are the name's where the fields behind make the
                // point without them, whatever blank parts them; else they are x.
                {"a name's digits, a point behind",
                 "Pkt 1;612345.678;5712345.25",
                 kReadError,
                 0,
                 0,
                 0,
                 {},
                 {},
                 kTextNotANumber},
                {"a name's digits behind a thin space",
                 "Pkt\xE2\x80\x89"
                 "12;612345.678;5712345.25",
                 kReadError,
                 0,
                 0,
                 0,
                 {},
                 {},
                 kTextNotANumber},
                {"digits behind a name, the point needs them", "GR 612345;5712345", kPointRead, 612345, 5712345},
                // A quoted word is one word: a quoted name holding digits is no value.
                {"a quoted name with digits in front",
                 "\"P 1\";612345.678;5712345.25",
                 kReadError,
                 0,
                 0,
                 0,
                 {},
                 {},
                 kTextNotANumber},
                {"a name in front of a number with decimals", "Pkt 612345.678;5712345.25;99", kPointRead, 612345.678,
                 5712345.25},
                {"empty line", "", kReadError, 0, 0, 0, {}, {}, kTextEmptyLine},
                {"blanks and tabs", " \t ", kReadError, 0, 0, 0, {}, {}, kTextEmptyLine},
                {"too long", std::string(1001, '1'), kReadError, 0, 0, 0, {}, {}, kTextLineTooLong},
                {"exactly 1000", "1.5;2.5;" + std::string(992, 'x'), kPointRead, 1.5, 2.5},
            });
}

TEST_F(LineReaderTest, HeightsInThreeD) {
  SeparatedOptions o;
  o.threeD = true;
  check(o, {
               {"height", "1;2;3", kPointRead, 1, 2, 3},
               {"height behind a blank", "1;2 3", kPointRead, 1, 2, 3},
               {"no height", "1;2", kReadError, 0, 0, 0, {}, {}, kTextValueMissing},
               {"empty height", "1;2;", kReadError, 0, 0, 0, {}, {}, kTextValueMissing},
               {"fields behind the height", "1;2;123.4;99", kPointRead, 1, 2, 123.4},
               {"a name's digits, a point behind", "P 7;1;2;3", kReadError, 0, 0, 0, {}, {}, kTextNotANumber},
               {"digits behind a name, the point needs them", "P 7;1;2", kPointRead, 7, 1, 2},
           });
  // The height is the field behind y wherever y stands, never the line's last field.
  o.position = 2;
  check(o, {{"name in front, a field behind the height", "P;1;2;123.4;99", kPointRead, 1, 2, 123.4}});
}

TEST_F(LineReaderTest, OtherSeparatorsPositionsAndOrders) {
  SeparatedOptions blank;
  blank.separator = " ";
  check(blank, {
                   {"several blanks", "1.5   2.5", kPointRead, 1.5, 2.5},
                   {"leading blank", " 1.5 2.5", kReadError, 0, 0, 0, {}, {}, kTextLineBeginsWithBlank},
                   {"a tab alone parts the values", "612345.678\t5712345.25", kPointRead, 612345.678, 5712345.25},
                   {"a leading tab is the first field's edge", "\t612345.678\t\t5712345.25", kPointRead, 612345.678,
                    5712345.25},
               });
  // A run of blanks and tabs parts two fields once, wherever the read position and the height stand.
  SeparatedOptions blank3D = blank;
  blank3D.threeD = true;
  check(blank3D,
        {
            {"tabs alone, 3D", "612345.678\t5712345.25\t87.5", kPointRead, 612345.678, 5712345.25, 87.5},
            // A wide blank inside the quotes is a blank there: the height is missing either way.
            {"quoted y, no height", "796987.274 \"5827473.090\"", kReadError, 0, 0, 0, {}, {}, kTextValueMissing},
            {"quoted y with a no-break space, no height",
             "796987.274 \"\xC2\xA0"
             "5827473.090\"",
             kReadError,
             0,
             0,
             0,
             {},
             {},
             kTextValueMissing},
        });
  SeparatedOptions blankPosition = blank;
  blankPosition.position = 2;
  check(
      blankPosition,
      {
          {"tabs in front of the read position", "P1\t\t612345.678 5712345.25", kPointRead, 612345.678, 5712345.25},
          {"a leading tab, then tabs and blanks", "\tP1 \t612345.678\t5712345.25", kPointRead, 612345.678, 5712345.25},
      });
  SeparatedOptions tab;
  tab.separator = "\t";
  check(tab, {{"two tabs", "1\t\t2", kReadError, 0, 0, 0, {}, {}, kTextValueMissing},
              {"a sign alone between tabs", "612345.678\t-\t5712345.25", kReadError, 0, 0, 0, {}, {}, kTextValueSign}});
  SeparatedOptions position;
  position.position = 3;
  position.takeOver = true;
  check(position, {
                      {"third field", "P1;A;100;200", kPointRead, 100, 200, 0, "P1;A;", {}},
                      {"text behind", "P1;A;100;200;P7", kPointRead, 100, 200, 0, "P1;A;", ";P7"},
                      {"too few fields", "P1;100", kErrorCopied, 0, 0, 0, "P1;100", {}, kTextLineTooFewFields},
                      {"empty line copied", "", kErrorCopied, 0, 0, 0, {}, {}, kTextEmptyLine},
                      {"line of blanks copied as it stood", " \t ", kErrorCopied, 0, 0, 0, " \t ", {}, kTextEmptyLine},
                  });
  SeparatedOptions swapped;
  swapped.swapped = true;
  check(swapped, {{"y first", "580.5;350.25", kPointRead, 350.25, 580.5}});
  SeparatedOptions comma;
  comma.comma = true;
  check(comma, {{"decimal comma", "350,25;580,5", kPointRead, 350.25, 580.5}});
}

// The fields in front of the read position are counted as the fields behind it are cut, except
// that a quote opening a field holds every separator up to the next quote on the line (a doubled
// one too); a quote anywhere else, or one that nothing closes, holds none.
TEST_F(LineReaderTest, ReadPositionCountsQuotedFields) {
  SeparatedOptions second;
  second.position = 2;
  second.takeOver = true;
  check(
      second,
      {
          {"a separator inside quotes", "\"P;1\";100;200", kPointRead, 100, 200, 0, "\"P;1\";", {}},
          {"a doubled quote is of the text", "\"P\"\";1\";100;200", kPointRead, 100, 200, 0, "\"P\"\";1\";", {}},
          {"a doubled quote, no separator inside", "\"P\"\"1\";100;200", kPointRead, 100, 200, 0, "\"P\"\"1\";", {}},
          {"a quote inside a field", "P\"1;2\";100;200", kErrorCopied, 0, 0, 0, "P\"1;2\";100;200", {}, kTextQuoteOpen},
          {"blanks in front of the quote", " \"P;1\" ;100;200", kPointRead, 100, 200, 0, " \"P;1\" ;", {}},
          {"a quote nothing closes", "\"P;100;200", kPointRead, 100, 200, 0, "\"P;", {}},
      });
  SeparatedOptions third = second;
  third.position = 3;
  check(third,
        {
            {"quoted fields in front", "\"P;1\";\"A;B\";100;200", kPointRead, 100, 200, 0, "\"P;1\";\"A;B\";", {}},
            {"a quote inside a field", "P\"1;2\";100;200", kPointRead, 100, 200, 0, "P\"1;2\";", {}},
            {"a quote opening the second field", "P1;\"A;B\";100;200", kPointRead, 100, 200, 0, "P1;\"A;B\";", {}},
        });
  SeparatedOptions blank = second;
  blank.separator = " ";
  check(blank, {
                   {"a blank inside quotes",
                    "\"P 1\" 612345.678 5712345.25",
                    kPointRead,
                    612345.678,
                    5712345.25,
                    0,
                    "\"P 1\" ",
                    {}},
                   {"blanks and tabs part once",
                    "P1 \t 612345.678 5712345.25",
                    kPointRead,
                    612345.678,
                    5712345.25,
                    0,
                    "P1 \t ",
                    {}},
                   {"a leading tab",
                    "\t\"P 1\"\t612345.678 5712345.25",
                    kPointRead,
                    612345.678,
                    5712345.25,
                    0,
                    "\t\"P 1\"\t",
                    {}},
                   {"a quote inside a field",
                    "P\"1 2\" 612345.678 5712345.25",
                    kErrorCopied,
                    0,
                    0,
                    0,
                    "P\"1 2\" 612345.678 5712345.25",
                    {},
                    kTextQuoteOpen},
                   {"a wide blank inside the quotes behind the opening one",
                    "P1 \"\xC2\xA0"
                    "612345.678\" 5712345.25",
                    kPointRead,
                    612345.678,
                    5712345.25,
                    0,
                    "P1 \"\xC2\xA0",
                    {}},
                   {"a wide blank inside the quotes in front of the closing one",
                    "P1 \"612345.678\xE2\x80\xAF\" 5712345.25",
                    kPointRead,
                    612345.678,
                    5712345.25,
                    0,
                    "P1 ",
                    {}},
                   {"a wide blank quoted in front of the read position",
                    "\"\xC2\xA0P1\" 612345.678 5712345.25",
                    kPointRead,
                    612345.678,
                    5712345.25,
                    0,
                    "\"\xC2\xA0P1\" ",
                    {}},
               });
  blank.position = 3;
  check(blank, {
                   {"quoted fields with blanks in front",
                    "\"P 1\" \"A B\" 612345.678 5712345.25",
                    kPointRead,
                    612345.678,
                    5712345.25,
                    0,
                    "\"P 1\" \"A B\" ",
                    {}},
                   {"a quote inside a field",
                    "P\"1 2\" 612345.678 5712345.25",
                    kPointRead,
                    612345.678,
                    5712345.25,
                    0,
                    "P\"1 2\" ",
                    {}},
               });
  SeparatedOptions tab = third;
  tab.separator = "\t";
  // An empty field counts in front of a quoted field as in front of a plain one.
  SeparatedOptions tabFourth = tab;
  tabFourth.position = 4;
  check(tabFourth, {{"an empty field in front of a quoted one",
                     "P1\t\t\"A\tB\"\t100\t200",
                     kPointRead,
                     100,
                     200,
                     0,
                     "P1\t\t\"A\tB\"\t",
                     {}}});
  check(tab, {
                 {"an empty field in front of a plain one",
                  "P1\t\tA\t100\t200",
                  kErrorCopied,
                  0,
                  0,
                  0,
                  "P1\t\tA\t100\t200",
                  {},
                  kTextNotANumber},
             });
}

// Where a field ends is the separator's alone: a quote holds no separator and no blank, each tab
// is a separator of its own, and at the blank the blanks behind the last value part an empty field.
TEST_F(LineReaderTest, FieldsEndAtEverySeparator) {
  check({}, {{"a separator inside quotes", "\"1;2\";3", kReadError, 0, 0, 0, {}, {}, kTextQuoteOpen},
             {"quotes around a field", "\"1\";\"2\"", kPointRead, 1, 2}});
  SeparatedOptions blank;
  blank.separator = " ";
  check(blank, {{"a blank inside quotes", "\"1 2\" 3", kReadError, 0, 0, 0, {}, {}, kTextQuoteOpen}});
  blank.threeD = true;
  check(blank, {{"blanks behind y", "1 2 ", kReadError, 0, 0, 0, {}, {}, kTextValueMissing},
                {"the height behind a tab and blanks", "1 2\t  3", kPointRead, 1, 2, 3}});
  SeparatedOptions tab;
  tab.separator = "\t";
  check(tab, {{"a tab behind y", "1\t2\t", kPointRead, 1, 2}, {"blanks beside the tab", "1 \t 2", kPointRead, 1, 2}});
  tab.threeD = true;
  check(tab, {{"two tabs in front of the height", "1\t2\t\t3", kReadError, 0, 0, 0, {}, {}, kTextValueMissing},
              {"the height behind a tab", "1\t2\t3", kPointRead, 1, 2, 3}});
}

// An exponent's sign is a number's sign, the minus sign U+2212 among them; an exponent parted from
// its number, with its digits or without, leaves the field no whole number and the line unread.
TEST_F(LineReaderTest, AnExponentParted) {
  const std::string minus = "\xE2\x88\x92";
  for (const bool decimalComma : {false, true}) {
    SCOPED_TRACE(decimalComma ? "decimal comma" : "decimal point");
    SeparatedOptions o;
    o.comma = decimalComma;
    check(o, {
                 {"U+2212 in the exponent", "434;5e" + minus + "3", kPointRead, 434, 0.005},
                 {"U+2212 sign, no digits", "434;5 e" + minus, kReadError, 0, 0, 0, {}, {}, kTextNotANumber},
                 {"minus sign, no digits", "434;5 e-", kReadError, 0, 0, 0, {}, {}, kTextNotANumber},
                 {"U+2212 sign and digits", "434;5 e" + minus + "3", kReadError, 0, 0, 0, {}, {}, kTextNotANumber},
                 {"a word behind", "434;5 east", kPointRead, 434, 5},
             });
  }
}

TEST_F(LineReaderTest, NumbersEndWhereTheirTextEnds) {
  const SeparatedCase notANumber = {"", "", kReadError, 0, 0, 0, {}, {}, kTextNotANumber};
  const auto bad = [&](const char* what, const char* line) {
    SeparatedCase c = notANumber;
    c.what = what;
    c.line = line;
    return c;
  };
  check({}, {
                {"exponents", "1.5e3;2E-1", kPointRead, 1500, 0.2},
                bad("comma without the option", "1000,5;2000,25"),
                bad("comma in the first value", "1000,5;2000"),
                bad("comma in the second value", "1000;2000,25"),
                bad("letters behind the first value", "12.5abc;7"),
                bad("letters behind the second value", "7;12.5abc"),
                bad("second point", "1;2.5.3"),
                bad("second point in front", "1.2.5;3"),
                bad("two exponents", "1e2e3;5"),
                bad("hexadecimal", "0x796987;5316511"),
                bad("letter glued in front", "X350.25;580.5"),
                bad("digits glued in front of a sign", "5-3;2"),
                bad("point alone", ".;5"),
                bad("sign alone in front", "-;5"),
                bad("a comma glued between the number and a word", "1;2,P7"),
                bad("a mark glued behind the number", "1;2%"),
                bad("a mark glued in front of the number", "#1;2"),
            });
  SeparatedOptions three;
  three.threeD = true;
  check(three, {bad("letters behind the height", "1;2;3abc"), {"exponent height", "1;2;3e2", kPointRead, 1, 2, 300}});
  SeparatedOptions wide;
  wide.separator = "::";
  wide.takeOver = true;
  check(wide, {
                  {"two-character separator", "1.5::2.5::P7", kPointRead, 1.5, 2.5, 0, {}, "::P7"},
                  {"second field", "1::2", kPointRead, 1, 2},
              });
  wide.position = 2;
  check(wide, {{"fields counted whole", "P1::100::200", kPointRead, 100, 200, 0, "P1::", {}}});
  wide.position = 1;
  wide.threeD = true;
  check(wide, {{"height behind it", "1::2::3 ;x", kPointRead, 1, 2, 3, {}, " ;x"},
               {"a mark glued to the height", "1::2::3;x", kErrorCopied, 0, 0, 0, "1::2::3;x", {}, kTextNotANumber}});
}

TEST_F(LineReaderTest, ValueWindowSkipsOrCopies) {
  SeparatedOptions o;
  o.xMin = "100";
  o.xMax = "200";
  o.yMax = " ";
  check(o, {
               {"on the bound", "100;5", kPointRead, 100, 5},
               {"below", "99.9;5", kSkipped},
               {"blank bound not applied", "150;1e9", kPointRead, 150, 1e9},
           });
  o.valueTakeOver = true;
  check(o, {{"copied", "250;5", kOutsideCopied, 0, 0, 0, "250;5", {}}});
}

TEST_F(LineReaderTest, NotationTexts) {
  SeparatedOptions o;
  o.takeOver = true;
  o.notation = true;
  check(o,
        {
            {"text and rest", "32UMV1234567;rest", kPointRead, 0, 0, 0, {}, "rest"},
            {"blank and tab in front of the separator", "32UMV1234567 \t;rest", kPointRead, 0, 0, 0, {}, "rest"},
            {"too short", "U3;", kErrorCopied, 0, 0, 0, "U3;", {}, kTextNotANumber},
            {"letters only", "ABCD;", kErrorCopied, 0, 0, 0, "ABCD;", {}, kTextNotANumber},
            {"alone on its line", "32UMV1234567", kPointRead},
            {"quoted, a name in front", "Pkt \"32UMV1234567\";rest", kPointRead, 0, 0, 0, "Pkt ", "rest"},
            // A notation is cut out of no word.
            {"text glued in front", "x-32UMV1234567;", kErrorCopied, 0, 0, 0, "x-32UMV1234567;", {}, kTextNotANumber},
            {"a quote glued behind", "32UMV1234567\";", kErrorCopied, 0, 0, 0, "32UMV1234567\";", {}, kTextNotANumber},
        });
  // With the blank as separator the tabs in front of the first field part no field.
  SeparatedOptions blank = o;
  blank.separator = " ";
  check(blank, {{"tab in front", "\t32UMV1234567 rest", kPointRead, 0, 0, 0, "\t", "rest"}});
  SeparatedOptions three;
  three.threeD = true;
  three.notation = true;
  check(three, {
                   {"height", "32UMV1234567;56.7;x", kPointRead, 0, 0, 56.7},
                   {"blank before height", "32UMV1234567; 56.7", kPointRead, 0, 0, 56.7},
                   {"comma in the height", "32UMV1234567;56,7", kReadError, 0, 0, 0, {}, {}, kTextHeightDecimalMark},
                   {"sign alone as height", "32UMV1234567;-", kReadError, 0, 0, 0, {}, {}, kTextValueSign},
                   {"no height", "32UMV1234567;", kReadError, 0, 0, 0, {}, {}, kTextHeightNotANumber},
               });
}

// In 3D without a separator behind y, the height stands behind a run of blanks in y's field: the
// field is read where exactly one of the runs between its words parts it into two numbers.
TEST_F(LineReaderTest, HeightInTheSecondValuesField) {
  const SeparatedCase refused = {"", "", kErrorCopied, 0, 0, 0, {}, {}, kTextNotANumber};
  const auto bad = [&](const char* what, const char* line, int text) {
    SeparatedCase c = refused;
    c.what = what;
    c.line = line;
    c.before = line;
    c.errorText = text;
    return c;
  };
  SeparatedOptions o;
  o.threeD = true;
  o.takeOver = true;
  check(o, {
               {"a run of blanks and tabs", "1;2 \t 3", kPointRead, 1, 2, 3},
               {"a no-break space beside a space", "1;2\xC2\xA0 3", kPointRead, 1, 2, 3},
               {"a word behind the height", "1;2 3 rest", kPointRead, 1, 2, 3, {}, " rest"},
               {"a quoted height", "1;2 \"3\" rest", kPointRead, 1, 2, 3, {}, " rest"},
               {"y's digits grouped by blanks", "1;5 450 000 12.5", kPointRead, 1, 5450000, 12.5},
               {"y's digits grouped by a thin space",
                "1;5\xE2\x80\x89"
                "450 12.5",
                kPointRead, 1, 5450, 12.5},
               {"y's digits grouped, then the height", "1;5 450 12", kPointRead, 1, 5450, 12},
               bad("a number behind the height", "1;2 3 4", kTextNotANumber),
               bad("no run parts it", "1;2", kTextValueMissing),
           });
  o.separator = ",";
  check(o, {{"at the comma", "1,2 3", kPointRead, 1, 2, 3}});
  o.separator = "\t";
  check(o, {{"at the tab", "1\t2 3", kPointRead, 1, 2, 3}});
}

// A quote that opens or closes a value's word goes with the value: the text pieces around it begin
// and end beside the quotes.
TEST_F(LineReaderTest, QuotesStayWithTheirValues) {
  SeparatedOptions o;
  o.takeOver = true;
  check(o, {
               {"a name in front of a quoted x", "Pkt \"612345.678\";\"5712345.25\";rest", kPointRead, 612345.678,
                5712345.25, 0, "Pkt ", ";rest"},
               {"a quoted name in front", "\"Pkt\" 612345.678;5712345.25 rest", kPointRead, 612345.678, 5712345.25, 0,
                "\"Pkt\" ", " rest"},
               {"a blank inside the quotes", "\" 612345.678\";\"5712345.25 \";rest", kPointRead, 612345.678, 5712345.25,
                0, "\" ", " \";rest"},
           });
  SeparatedOptions notation = o;
  notation.notation = true;
  check(notation, {
                      {"a quote nothing closes", "\"32UMV1234567;rest", kPointRead, 0, 0, 0, {}, "rest"},
                      {"a quote nothing closes, alone", "Pkt \"32UMV1234567", kPointRead, 0, 0, 0, "Pkt ", {}},
                      {"quoted, a name's word glued in front",
                       "P\"32UMV1234567\";rest",
                       kErrorCopied,
                       0,
                       0,
                       0,
                       "P\"32UMV1234567\";rest",
                       {},
                       kTextNotANumber},
                  });
}

// A line without the separator's fields says the file may use another separator only where one of
// its words, cut at blanks of every width, is meant as a value.
TEST_F(LineReaderTest, AValueWithoutTheSeparator) {
  SeparatedOptions o;
  check(o, {
               {"digits behind a thin space",
                "Pkt\xE2\x80\x89"
                "12",
                kReadError,
                0,
                0,
                0,
                {},
                {},
                kTextLineTooFewFields},
               {"a number-like word", "P1 3.OG", kReadError, 0, 0, 0, {}, {}, kTextLineTooFewFields},
               {"a sign alone", "P1 -", kReadError, 0, 0, 0, {}, {}, kTextNotANumber},
           });
  o.position = 2;
  check(o, {{"a value in front of the read position", "12 P1", kReadError, 0, 0, 0, {}, {}, kTextLineTooFewFields}});
  // Code page 1252's broken bar as the separator: its line's bytes are characters each, never read
  // as UTF-8 ("\xE9\xA0\xA6" is a letter, a no-break space and the separator).
  o.separator = "\xA6";
  check(o, {{"a value alone behind the read position",
             "\xE9\xA0\xA6"
             "12",
             kReadError,
             0,
             0,
             0,
             {},
             {},
             kTextLineTooFewFields}});
}

// Where each word of a file read one point a line went, by the line readers of values: the values
// of a point read in it, the rest of its line kept; a refused line, one too long, refused; a line
// outside the value window or filtered kept. A byte-order mark in front and CR LF behind the lines
// move no stretch; the check of the whole ledger holds every word once.
TEST_F(LineReaderTest, EveryWordOfALineHasItsOutcome) {
  struct Notes final : WordLedger {
    void note(std::int64_t from, std::int64_t to, WordFate fate) override { entries.push_back({from, to, fate}); }
    struct Entry {
      std::int64_t from, to;
      WordFate fate;
    };
    std::vector<Entry> entries;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const std::string source = bom + "Pa;612345.678;5712345.25;rest\r\n" + "Pb;x;5712345.25\r\n" +
                             std::string(1001, 'y') + "\r\n" + "# 12.5;7\r\n" + "Pc;1.5;2.5\r\n";
  // The words looked at, and the outcome each must have.
  const std::vector<std::pair<std::string, WordFate>> words = {
      {"Pa", WordFate::Kept},     {"612345.678", WordFate::InPoint}, {"5712345.25;rest", WordFate::InPoint},
      {"rest", WordFate::Kept},   {"Pb", WordFate::Refused},         {"x", WordFate::Refused},
      {"yyy", WordFate::Refused}, {"12.5", WordFate::Kept},          {"Pc", WordFate::Kept},
      {"1.5", WordFate::Kept}};
  for (const ReaderKind kind : {ReaderKind::ValuesLineSeparator, ReaderKind::ValuesLineColumn, ReaderKind::ValuesCsv}) {
    SCOPED_TRACE(test::nameOf(kind));
    test::LineCaseSettings settings;
    settings.position = kind == ReaderKind::ValuesLineColumn ? 1 : 2;
    settings.xMin = "100";
    FileOptions o = test::optionsFor(kind, settings);
    o.filterActive = true;
    SourceFile file;
    ASSERT_NO_FATAL_FAILURE(openSource(file, "ledger.txt", source));
    RecordTexts record;
    ErrorLines sink;
    const auto dropRemarks = [](const std::string& line, long) { return line.rfind('#', 0) == 0 ? kDropped : 0; };
    const std::unique_ptr<PointReader> reader =
        makePointReader(o, file.file(), file.startPosition(), texts_, record, sink, dropRemarks);
    Notes notes;
    ASSERT_TRUE(reader->keepLedger(&notes));
    PointValues p;
    std::string error;
    std::vector<int> codes;
    for (long counter = 1; codes.size() < 10; ++counter) {
      codes.push_back(reader->read(p, error, counter));
      if (codes.back() == kSourceEnd) break;
    }
    EXPECT_EQ(codes, (std::vector<int>{kPointRead, kReadError, kReadError, kDropped, kSkipped, kSourceEnd}));
    // The stretch that holds the word's first byte says its outcome.
    for (const auto& [word, fate] : words) {
      const auto at = static_cast<std::int64_t>(source.find(word));
      const auto held = std::find_if(notes.entries.begin(), notes.entries.end(),
                                     [&](const Notes::Entry& e) { return e.from <= at && at < e.to; });
      ASSERT_NE(held, notes.entries.end()) << word;
      EXPECT_EQ(held->fate, fate) << word;
    }
    test::LedgerCheck check = test::LedgerCheck::forOptions(source, static_cast<std::int64_t>(bom.size()), o);
    for (const Notes::Entry& e : notes.entries) check.note(e.from, e.to, e.fate);
    EXPECT_EQ(check.fault(), "");
  }
}

}  // namespace
}  // namespace vdm::filetrans
