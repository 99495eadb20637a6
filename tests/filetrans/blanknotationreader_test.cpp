// The readers of notation texts that may hold one blank: a table of lines per reader, each with
// the code, the notation, the height and the carried text pieces; the stream readers with the
// notations they give until the end of the source.
#include <memory>

#include "../support/ledger_check.h"
#include "reader_fixture.h"
#include "filetrans/blanknotationreader.h"
#include "helpers/numbers.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::filetrans {
namespace {

// The options of these cases start with the text pieces taken over.
FileOptions taking(auto change) {
  FileOptions o;
  o.textTakeOver = true;
  return with(o, change);
}

struct NotationCase {
  const char* what;
  FileOptions o;
  std::string line;
  int code;
  std::string notation = {};
  double h = 0;
  std::string before = {}, between2 = {}, after = {};
  std::string name = {};
  int text = 0;  // the reason a refused line is named with, when not the one for no notation
};

class BlankLineReaderTest : public ReaderTest {
 protected:
  // Each case is a source of its own: the line, then a second line that must come next.
  void check(bool bySeparator, const std::vector<NotationCase>& cases) {
    for (const NotationCase& c : cases) {
      SCOPED_TRACE(c.what);
      SourceFile source;
      ASSERT_NO_FATAL_FAILURE(openSource(source, "lines.txt", c.line + "\r\nAB CD;x\r\n"));
      RecordTexts record;
      ErrorLines sink;
      BlankNotationLineReader reader(source.file(), c.o, texts_, record, sink, bySeparator);
      PointValues p;
      std::string error;
      EXPECT_EQ(reader.read(p, error, 7), c.code);
      if (c.code == kPointRead) {
        EXPECT_EQ(p.notation, c.notation);
        EXPECT_DOUBLE_EQ(p.h, c.h);
        EXPECT_TRUE(sink.lines.empty());
      } else {
        const int text = c.text != 0            ? c.text
                         : c.line.empty()       ? kTextEmptyLine
                         : c.line.size() > 1000 ? kTextLineTooLong
                                                : kTextNotANumber;
        EXPECT_EQ(error, texts_[kTextLine] + " 7: " + texts_[text]);
        EXPECT_EQ(sink.lines, std::vector<std::string>{error});
      }
      if (c.o.textTakeOver) {
        EXPECT_EQ(record.before, c.before);
        EXPECT_EQ(record.between2, c.between2);
        EXPECT_EQ(record.after, c.after);
      }
      if (c.o.pointTexts) {
        EXPECT_EQ(record.pointName, c.name);
      }
      // The next call reads the next line, whatever the first one held.
      const int next = reader.read(p, error, 8);
      EXPECT_TRUE(next == kPointRead || next == kErrorCopied || next == kReadError) << next;
      EXPECT_EQ(reader.read(p, error, 9), kSourceEnd);
    }
  }
};

TEST_F(BlankLineReaderTest, NotationEndedBySeparator) {
  const FileOptions plain = taking([](FileOptions&) {});
  const FileOptions second = taking([](FileOptions& o) { o.readPosition = 2; });
  const FileOptions three = taking([](FileOptions& o) { o.threeD = true; });
  const FileOptions bare = taking([](FileOptions& o) { o.textTakeOver = false; });
  const FileOptions named = taking([](FileOptions& o) {
    o.pointTexts = true;
    o.pointNamePosition = 2;
  });
  const FileOptions doubleColon = taking([](FileOptions& o) {
    o.sourceSeparator = "::";
    o.readPosition = 2;
  });
  const FileOptions blankSecond = taking([](FileOptions& o) {
    o.sourceSeparator = " ";
    o.readPosition = 2;
  });
  const FileOptions blank = taking([](FileOptions& o) { o.sourceSeparator = " "; });
  check(true,
        {
            {"field two", second, "Pt1; 32U 12345;rest", kPointRead, "32U 12345", 0, "Pt1; ", {}, "rest"},
            // With the blank as separator a run of blanks and tabs parts two fields once.
            {"two blanks part once", blankSecond, "P1  3546 NW12", kPointRead, "3546 NW12", 0, "P1  "},
            {"a tab parts once", blankSecond, "P1\t3546 NW12", kPointRead, "3546 NW12", 0, "P1\t"},
            // No notation is cut out of a word, letters alone are none, nor is a number.
            {"inside a date", plain, "12.03.2024", kErrorCopied, {}, 0, "12.03.2024"},
            {"behind a letter beyond ASCII",
             plain,
             "S\xC3\xBC"
             "d 2;x",
             kErrorCopied,
             {},
             0,
             "S\xC3\xBC"
             "d 2;x"},
            {"letters alone",
             plain,
             "Forstweg \xE2\x80\x93 Markierung",
             kErrorCopied,
             {},
             0,
             "Forstweg \xE2\x80\x93 Markierung"},
            {"a number", plain, "1e2;x", kErrorCopied, {}, 0, "1e2;x"},
            {"glued to a quadrant",
             blank,
             "3546 NW12-7.5 3",
             kErrorCopied,
             {},
             0,
             "3546 NW12-7.5 3",
             {},
             {},
             {},
             kTextValueAmbiguous},
            {"quoted", second, "Pt1;\"32U 12345\";rest", kPointRead, "32U 12345", 0, "Pt1;", {}, "rest"},
            {"one-character tail", plain, "32U 12345;x", kPointRead, "32U 12345", 0, {}, {}, "x"},
            {"two characters", plain, "AB;x", kErrorCopied, {}, 0, "AB;x"},
            {"blank counted", plain, "1 A;x", kPointRead, "1 A", 0, {}, {}, "x"},
            // A name with its digits is no notation: its field refuses the line, never gives a
            // notation of it and a height of the sheet behind it.
            {"a name with its digits", plain, "Pkt 12;3546 NW12;x", kErrorCopied, {}, 0, "Pkt 12;3546 NW12;x"},
            {"a name with its digits, 3D",
             three,
             "Pkt 12;3546 NW412;12.5",
             kErrorCopied,
             {},
             0,
             "Pkt 12;3546 NW412;12.5"},
            // At the blank separator a sheet is the notation whatever stands in front of it.
            {"a code in front of a sheet at the blank", blank, "GR 3546 NW412", kPointRead, "3546 NW412", 0, "GR "},
            {"a number in front of a sheet at the blank", blank, "5.5 3546 NW412", kPointRead, "3546 NW412", 0, "5.5 "},
            {"digits only", plain, "123;x", kPointRead, "123", 0, {}, {}, "x"},
            // A blank with no letter or digit in front of it is no inner blank: the notation
            // begins behind it.
            {"two blanks", plain, "32U  12345;x", kPointRead, "12345", 0, "32U  ", {}, "x"},
            {"sign and blank in front", plain, "! NW12;x", kPointRead, "NW12", 0, "! ", {}, "x"},
            {"blank before separator", plain, "3546 NW12 ;x", kPointRead, "3546 NW12", 0, {}, {}, "x"},
            {"tab before separator", plain, "3546 NW12\t;x", kPointRead, "3546 NW12", 0, {}, {}, "x"},
            {"no separator", plain, "32U 12345", kPointRead, "32U 12345"},
            {"too few fields", second, "32U 12345", kErrorCopied, {}, 0, "32U 12345"},
            {"not copied", bare, "AB;x", kReadError},
            {"empty line", plain, "", kErrorCopied},
            {"too long", plain, std::string(1001, 'A'), kReadError},
            {"height", three, "32U 12345;101.5;rest", kPointRead, "32U 12345", 101.5, {}, {}, ";rest"},
            {"blank before height", three, "32U 12345; 101.5", kPointRead, "32U 12345", 101.5},
            {"no height", three, "32U 12345", kErrorCopied, {}, 0, "32U 12345", {}, {}, {}, kTextHeightNotANumber},
            {"an empty field counted", named, "32U 12345;;b;c", kPointRead, "32U 12345", 0, {}, {}, ";b;c", ""},
            {"whole separator", doubleColon, "P1::3546 NW12::rest", kPointRead, "3546 NW12", 0, "P1::", {}, "rest"},
            // A height read by the grammar of numbers: the minus sign U+2212; a sign alone or a
            // dash for one refuses the line with the sign's reason.
            {"minus sign",
             three,
             "32U 12345;\xE2\x88\x92"
             "101.5;rest",
             kPointRead,
             "32U 12345",
             -101.5,
             {},
             {},
             ";rest"},
            {"sign alone",
             three,
             "32U 12345;-;rest",
             kErrorCopied,
             {},
             0,
             "32U 12345;-;rest",
             {},
             {},
             {},
             kTextValueSign},
            {"dash",
             three,
             "32U 12345;\xE2\x80\x93"
             "5.5",
             kErrorCopied,
             {},
             0,
             "32U 12345;\xE2\x80\x93"
             "5.5",
             {},
             {},
             {},
             kTextValueSign},
        });
}

// Nearly every line of a sheets file is plain: four digits, one space, a quadrant, then the
// separator or the line's end. Such a line and the lines a byte away from it read as the field's
// words make them, whatever the separator, in 2D and 3D, from the first field or a later one.
TEST_F(BlankLineReaderTest, PlainSheetLinesBySeparator) {
  const FileOptions plain = taking([](FileOptions&) {});
  const FileOptions three = taking([](FileOptions& o) { o.threeD = true; });
  const FileOptions second = taking([](FileOptions& o) { o.readPosition = 2; });
  const FileOptions bar = taking([](FileOptions& o) {
    o.sourceSeparator = "|";
    o.threeD = true;
  });
  const FileOptions comma = taking([](FileOptions& o) {
    o.sourceSeparator = ",";
    o.threeD = true;
  });
  check(true,
        {
            {"plain", plain, "3546 NW12;rest", kPointRead, "3546 NW12", 0, {}, {}, "rest"},
            {"small letters, three digits", plain, "3546 nw412;x", kPointRead, "3546 nw412", 0, {}, {}, "x"},
            {"no digit, the line's end", plain, "1010 SE", kPointRead, "1010 SE"},
            {"the separator alone behind", plain, "1010 SO3;", kPointRead, "1010 SO3"},
            {"height", three, "3546 SO3;88.25;x", kPointRead, "3546 SO3", 88.25, {}, {}, ";x"},
            {"height at the bar", bar, "3546 NE1|-7.5", kPointRead, "3546 NE1", -7.5},
            {"height at the comma", comma, "3546 SW44,101.5, x", kPointRead, "3546 SW44", 101.5, {}, {}, ", x"},
            {"a later field", second, "P1;3546 NW12;x", kPointRead, "3546 NW12", 0, "P1;", {}, "x"},
            // A byte away from plain: the field's words decide.
            {"four quadrant digits", plain, "3546 NW1234;x", kPointRead, "3546 NW1234", 0, {}, {}, "x"},
            {"a letter glued", plain, "3546 NW12x;x", kPointRead, "3546 NW12x", 0, {}, {}, "x"},
            {"five digits", plain, "35467 NW1;x", kPointRead, "35467 NW1", 0, {}, {}, "x"},
            {"two spaces", plain, "3546  NW12;x", kPointRead, "NW12", 0, "3546  ", {}, "x"},
            {"a tab", plain, "3546\tNW12;x", kPointRead, "3546 NW12", 0, {}, {}, "x"},
            {"a name with its digits in front", plain, "Pkt 12;3546 NW12;x", kErrorCopied, {}, 0, "Pkt 12;3546 NW12;x"},
        });
}

TEST_F(BlankLineReaderTest, NotationFoundByItsBlank) {
  const FileOptions plain = taking([](FileOptions&) {});
  const FileOptions column5 = taking([](FileOptions& o) { o.readPosition = 5; });
  const FileOptions width6 = taking([](FileOptions& o) { o.widthX = 6; });
  const FileOptions three = taking([](FileOptions& o) { o.threeD = true; });
  const FileOptions threeWidth = taking([](FileOptions& o) {
    o.threeD = true;
    o.widthH = 5;
  });
  const FileOptions named = taking([](FileOptions& o) {
    o.pointTexts = true;
    o.pointNamePosition = 11;
  });
  check(false,
        {
            {"after column 4", column5, "0001 32U 12345 x", kPointRead, "32U 12345", 0, "0001 ", {}, " x"},
            // The read position counts characters: "éé 2 " is five.
            {"after characters beyond ASCII", taking([](FileOptions& o) { o.readPosition = 6; }),
             "\xC3\xA9\xC3\xA9 2 3546 NW12", kPointRead, "3546 NW12", 0, "\xC3\xA9\xC3\xA9 2 "},
            {"glued in 2D",
             plain,
             "3546 NW12-7.5",
             kErrorCopied,
             {},
             0,
             "3546 NW12-7.5",
             {},
             {},
             {},
             kTextValueAmbiguous},
            // A word of a notation's shape in no sheet is written as it stands, for the
            // transformation to name.
            {"no blank behind a letter", plain, "32U12345", kPointRead, "32U12345"},
            // A sheet is found among whole words: a date in front of it gives none of its digits.
            {"a date in front of a sheet", three, "12.03.2024 3546 NW412 12.5", kPointRead, "3546 NW412", 12.5,
             "12.03.2024 "},
            // Text between a sheet and its height passes; a name's digits are the height only where
            // no other number stands behind them.
            {"a name between the sheet and its height",
             three,
             "3546 NW412 Pkt 12 12.5",
             kPointRead,
             "3546 NW412",
             12.5,
             {},
             " Pkt 12"},
            {"a code's digits as the height", three, "3547 SO GR 7", kPointRead, "3547 SO", 7, {}, " GR"},
            {"a name behind the height",
             three,
             "3546 NW412 12.5 Pkt 12",
             kPointRead,
             "3546 NW412",
             12.5,
             {},
             {},
             " Pkt 12"},
            {"a number behind the height",
             three,
             "3546 NW412 12.5 5.5",
             kErrorCopied,
             {},
             0,
             "3546 NW412 12.5 5.5",
             {},
             {},
             {},
             kTextValueAmbiguous},
            {"width cuts", width6, "32U 12345", kPointRead, "32U 12", 0, {}, {}, "345"},
            {"width ends on the blank",
             taking([](FileOptions& o) { o.widthX = 4; }),
             "32U 12345",
             kErrorCopied,
             {},
             0,
             "32U 12345"},
            {"one-character tail", plain, "32U 12345;", kPointRead, "32U 12345", 0, {}, {}, ";"},
            {"two characters", plain, "AB ", kErrorCopied, {}, 0, "AB "},
            {"text in front", plain, "*; 3546 NW12", kPointRead, "3546 NW12", 0, "*; "},
            {"height", three, "32U 12345 x 101.5", kPointRead, "32U 12345", 101.5, {}, " x", {}},
            {"character behind the height", three, "32U 12345 101.5;r", kPointRead, "32U 12345", 101.5, {}, {}, ";r"},
            {"signed height", three, "32U 12345; -7.5 m", kPointRead, "32U 12345", -7.5, {}, ";", " m"},
            {"height width", threeWidth, "32U 12345   123.4 rest", kPointRead, "32U 12345", 123.4, {}, {}, " rest"},
            {"no height", three, "32U 12345 x", kErrorCopied, {}, 0, "32U 12345 x", {}, {}, {}, kTextHeightNotANumber},
            {"a width cuts the notation inside a word: no height out of its rest",
             taking([](FileOptions& o) {
               o.threeD = true;
               o.widthX = 6;
             }),
             "32U 12345 7.6",
             kErrorCopied,
             {},
             0,
             "32U 12345 7.6",
             {},
             {},
             {},
             kTextHeightNotANumber},
            {"word at column", named, "32U 12345 Pt7 x", kPointRead, "32U 12345", 0, {}, {}, " Pt7 x", "Pt7"},
            {"minus sign",
             three,
             "3546 NW12 h \xE2\x88\x92"
             "5.5 m",
             kPointRead,
             "3546 NW12",
             -5.5,
             {},
             " h",
             " m"},
            {"sign parted from the digits",
             three,
             "3546 NW12 - 5.5",
             kErrorCopied,
             {},
             0,
             "3546 NW12 - 5.5",
             {},
             {},
             {},
             kTextValueSign},
            {"dash",
             three,
             "3546 NW12 \xE2\x80\x93"
             "5.5",
             kErrorCopied,
             {},
             0,
             "3546 NW12 \xE2\x80\x93"
             "5.5",
             {},
             {},
             {},
             kTextValueSign},
        });
}

struct StreamCase {
  const char* what;
  bool bySeparator;
  FileOptions o;
  std::string source;
  std::vector<std::pair<std::string, double>> points;
};

// A source in code page 1252 holds no blank wider than a byte: the bytes UTF-8 writes U+00A0,
// U+2009 or U+202F with are characters of their word there (`Â` and the no-break space, `â€¯`),
// and only the byte 0xA0 parts words.
TEST_F(BlankLineReaderTest, CodePage1252HoldsNoWideBlank) {
  const FileOptions utf8 = taking([](FileOptions&) {});
  const FileOptions cp1252 = taking([](FileOptions& o) { o.eightBitSource = true; });
  const FileOptions utf8Height = taking([](FileOptions& o) { o.threeD = true; });
  const FileOptions cp1252Height = taking([](FileOptions& o) {
    o.threeD = true;
    o.eightBitSource = true;
  });
  check(true, {
                  {"a narrow no-break space parts words in UTF-8",
                   utf8,
                   "123\xE2\x80\xAF"
                   "999;x",
                   kPointRead,
                   "999",
                   0,
                   "123\xE2\x80\xAF",
                   {},
                   "x"},
                  {"its bytes go on the word in 1252",
                   cp1252,
                   "123\xE2\x80\xAF"
                   "999;x",
                   kErrorCopied,
                   {},
                   0,
                   "123\xE2\x80\xAF"
                   "999;x"},
                  {"a no-break space between a sheet and its quadrant in UTF-8",
                   utf8,
                   "3546\xC2\xA0NW12;x",
                   kPointRead,
                   "3546 NW12",
                   0,
                   {},
                   {},
                   "x"},
                  {"a letter glued to the sheet in 1252",
                   cp1252,
                   "3546\xC2\xA0NW12;x",
                   kPointRead,
                   "NW12",
                   0,
                   "3546\xC2\xA0",
                   {},
                   "x"},
              });
  check(false, {
                   {"blanks in front of the height in UTF-8", utf8Height,
                    "3546 NW12 \xC2\xA0"
                    "5.5",
                    kPointRead, "3546 NW12", 5.5},
                   {"a letter between the sheet and its height in 1252",
                    cp1252Height,
                    "3546 NW12 \xC2\xA0"
                    "5.5",
                    kPointRead,
                    "3546 NW12",
                    5.5,
                    {},
                    " \xC2"},
               });
}

TEST_F(ReaderTest, BlankNotationStreams) {
  const FileOptions plain;
  const FileOptions three = taking([](FileOptions& o) { o.threeD = true; });
  const FileOptions comma = taking([](FileOptions& o) {
    o.threeD = true;
    o.decimalCommaSource = true;
  });
  const FileOptions width3 = taking([](FileOptions& o) { o.widthX = 3; });
  std::string far(995, '-');  // a notation cut by the end of the first chunk
  far += ";3546 NW12;";
  // More numbers between two sheets than the stream holds: each is named all the same.
  std::string column = "3546 NW\n";
  std::vector<std::pair<std::string, double>> columnNamed{{"3546 NW", 0}};
  while (column.size() < TextStream::kLongestSpan + 4096) {
    column += "5.5\n";
    columnNamed.emplace_back("(apart)", 0);
  }
  column += "3547 SO";
  columnNamed.emplace_back("3547 SO", 0);
  const std::vector<StreamCase> cases = {
      {"by separator", true, plain, "Pt 32U 12345;\r\n33V 456;", {{"32U 12345", 0}, {"33V 456", 0}}},
      {"blank before separator counts", true, plain, "A1 ;x", {{"A1", 0}}},
      {"last without separator", true, plain, "x;3546 NW12", {{"3546 NW12", 0}}},
      {"height, a notation without one refused",
       true,
       three,
       "32U 12345;;33V 456;7.5",
       {{"(refused)", 0}, {"33V 456", 7.5}}},
      {"height with comma", true, comma, "33V 456;7,5;", {{"33V 456", 7.5}}},
      {"a blank with no letter or digit in front is none inside",
       true,
       comma,
       "3546 NW12;1,5\n! NW12;7,5\n3546 NW12;  547 SO3;2,5",
       {{"3546 NW12", 1.5}, {"NW12", 7.5}, {"3546 NW12", 547}, {"SO3", 2.5}}},
      {"a sign alone gives back the sheet behind it",
       true,
       comma,
       "3546 NW12;- 3547 SO3;7,5\n3548 SW4;- 5\n",
       {{"(refused)", 0}, {"3547 SO3", 7.5}, {"(refused)", 0}}},
      {"cut by the chunk", true, plain, far, {{"3546 NW12", 0}}},
      {"by blank", false, plain, "AB CD", {{"AB CD", 0}}},
      // Letters alone are a code that passes, whatever stands behind them.
      {"letters alone", false, plain, "AB #", {}},
      {"several", false, plain, "; 3546 NW12\r\n3547 SO3", {{"3546 NW12", 0}, {"3547 SO3", 0}}},
      // A width narrower than the sheet: its digits stand apart, its quadrant word is cut.
      {"width", false, width3, "3546 NW12", {{"(apart)", 0}, {"NW1", 0}}},
      {"height by blank", false, three, "3546 NW12 h= 101.5\n3547 SO3 7", {{"3546 NW12", 101.5}, {"3547 SO3", 7}}},
      // The height is a whole word: none is read from inside one.
      {"no height inside a word", false, three, "3546 NW12 h=101.5\n3547 SO3 7", {{"(refused)", 0}, {"3547 SO3", 7}}},
      {"nothing", false, plain, "; - ;", {}},
      // Names, codes and remarks pass wherever they stand; a name with its digits is no notation.
      {"a name alone passes", false, plain, "Pkt 12\n3546 NW412", {{"3546 NW412", 0}}},
      {"a word in front of a sheet", false, plain, "GR 3546 NW412", {{"3546 NW412", 0}}},
      {"a code behind the height",
       false,
       three,
       "3547 SO 7 BM\n3548 SE23 88.25",
       {{"3547 SO", 7}, {"3548 SE23", 88.25}}},
      {"a name between the sheet and its height", false, three, "3546 NW412 Pkt 12 12.5", {{"3546 NW412", 12.5}}},
      // A sign goes with the digits behind it; a glued sheet is read two ways and takes the rest of
      // its line, the point in front of it read.
      {"a remark ending in a sign in front of the height",
       false,
       three,
       "3546 NW412 Weg - 12.5\n3547 SO 7",
       {{"(refused)", 0}, {"3547 SO", 7}}},
      {"a glued sheet behind a point",
       false,
       three,
       "3546 NW412 12.5 3546 NW12-7.5 3\n3547 SO 7",
       {{"3546 NW412", 12.5}, {"(refused)", 0}, {"3547 SO", 7}}},
      // A number that stands in no point is named, never passed over: one too short for a
      // notation in front of its blank, one a semicolon ends where a notation is found by its
      // blank, one whose exponent makes a run of letters and digits with the digits in front.
      {"a number too short for a notation", false, three, "3 ?\n3547 SO 7", {{"(apart)", 0}, {"3547 SO", 7}}},
      {"a semicolon ends a number by the blank",
       false,
       plain,
       "3546 NW\n796987.274;5827473.090\n3547 SO",
       {{"3546 NW", 0}, {"(apart)", 0}, {"(apart)", 0}, {"3547 SO", 0}}},
      {"an exponent behind three digits, by the blank",
       false,
       plain,
       "3546 NW\n\xE2\x88\x92"
       "796987.27e\xE2\x88\x92"
       "4\n3547 SO",
       {{"3546 NW", 0}, {"(apart)", 0}, {"3547 SO", 0}}},
      {"an exponent behind three digits, by separator",
       true,
       plain,
       "3546 NW;\n7.27e-4\n3547 SO;",
       {{"3546 NW", 0}, {"(apart)", 0}, {"3547 SO", 0}}},
      // Each call names one number of a column, or of a line, between sheets: the walk a call
      // behind it skips (it found the sheet behind them before) finds the same.
      {"a column of numbers between sheets, by the blank",
       false,
       plain,
       "3546 NW\n5.5\r\n-7\n1e2\n5.5\n3547 SO",
       {{"3546 NW", 0}, {"(apart)", 0}, {"(apart)", 0}, {"(apart)", 0}, {"(apart)", 0}, {"3547 SO", 0}}},
      {"a column of numbers longer than the stream holds, by the blank", false, plain, column, columnNamed},
      {"a column of numbers behind the last sheet, by the blank",
       false,
       plain,
       "3546 NW\n5.5\n5.5\n5.5\n",
       {{"3546 NW", 0}, {"(apart)", 0}, {"(apart)", 0}, {"(apart)", 0}}},
      {"a line of numbers between sheets, by separator",
       true,
       plain,
       "3546 NW;\n1.5 -7 1e2 1 1 " + std::string(1000, 'x') + "\n3547 SO;",
       {{"3546 NW", 0},
        {"(apart)", 0},
        {"(apart)", 0},
        {"(apart)", 0},
        {"(apart)", 0},
        {"(apart)", 0},
        {"3547 SO", 0}}},
      // A number further in front of its line's end than a notation reaches, text behind it.
      {"a number in front of long text, by separator",
       true,
       plain,
       "3546 NW;\r\n5.5" + std::string(640, ' ') + std::string(640, 'a') + "\r\n3547 SO;",
       {{"3546 NW", 0}, {"(apart)", 0}, {"3547 SO", 0}}},
      {"a run of separators between sheets", true, plain, "3546 NW;;;;;;;;;3547 SO;", {{"3546 NW", 0}, {"3547 SO", 0}}},
      // Two runs of one notation, joined across the room of a short word and beyond it.
      {"long runs of one notation, by separator",
       true,
       plain,
       "ABC" + std::string(17, '7') + " XYZ" + std::string(17, '4') + ";\nDEF" + std::string(37, '8') + " UV5;",
       {{"ABC" + std::string(17, '7') + " XYZ" + std::string(17, '4'), 0}, {"DEF" + std::string(37, '8') + " UV5", 0}}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    SourceFile source;
    ASSERT_NO_FATAL_FAILURE(openSource(source, "stream.txt", c.source));
    ErrorLines sink;
    BlankNotationBlockReader reader(source.file(), source.startPosition(), c.o, texts_, sink, c.bySeparator);
    // Every word of the source in a point, named or passed as text, no number as text.
    test::LedgerCheck ledger(c.source, source.startPosition(),
                             c.bySeparator ? std::string(separatorOrDefault(c.o.sourceSeparator)) : std::string(),
                             true);
    EXPECT_TRUE(reader.keepLedger(&ledger));
    std::vector<std::pair<std::string, double>> got;
    int code = kSkipped;
    for (std::size_t call = 0; call <= c.source.size() + 1 && code != kSourceEnd; ++call) {
      PointValues p;
      std::string error;
      code = reader.read(p, error, 1);
      ASSERT_TRUE(code == kPointRead || code == kSkipped || code == kSourceEnd || code == kReadError) << code;
      if (code == kPointRead) got.emplace_back(p.notation, p.h);
      if (code == kReadError) {
        const bool apart = error.find(texts_[kTextNumberApart]) != std::string::npos;
        got.emplace_back(apart ? "(apart)" : "(refused)", 0.0);
      }
    }
    EXPECT_EQ(code, kSourceEnd);
    EXPECT_EQ(got, c.points);
    EXPECT_EQ(ledger.fault(), "");
  }
}

// With the blank as separator a TK25 sheet's inner blank is a separator too: four digits and a
// quadrant word behind them on their line are one sheet, in lines and across them, in 2D and 3D;
// a sheet never loses its quadrant to the next one.
TEST_F(ReaderTest, Tk25SheetsKeepTheirQuadrantAtTheBlankSeparator) {
  using Points = std::vector<std::pair<std::string, double>>;
  struct Case {
    const char* what;
    bool threeD;
    std::string source;
    Points points;
  };
  const std::vector<Case> cases = {
      {"one sheet a line", false, "3546 NW\n3547 SO\n", {{"3546 NW", 0}, {"3547 SO", 0}}},
      {"CR LF, small letters, no final line break", false, "3546 NW\r\n3547 so", {{"3546 NW", 0}, {"3547 so", 0}}},
      {"quadrants halved again", false, "3546 NW12\n3547 SE4\n", {{"3546 NW12", 0}, {"3547 SE4", 0}}},
      {"two blanks between", false, "3546  NW\n3547 SO\n", {{"3546 NW", 0}, {"3547 SO", 0}}},
      {"with heights", true, "3546 NW 1e2\n3547 SO 7.5\n", {{"3546 NW", 100}, {"3547 SO", 7.5}}},
      {"a sheet alone with its height", true, "3546 12.5\n3547 SO 7.5\n", {{"3546", 12.5}, {"3547 SO", 7.5}}},
  };
  for (const Case& c : cases) {
    for (const bool stream : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (stream ? ", across lines" : ", in lines") << ": "
                                      << testing::PrintToString(c.source));
      FileOptions o;
      o.sourceSeparator = " ";
      o.threeD = c.threeD;
      SourceFile source;
      ASSERT_NO_FATAL_FAILURE(openSource(source, "sheets.txt", c.source));
      ErrorLines sink;
      RecordTexts record;
      std::unique_ptr<PointReader> reader;
      if (stream) {
        reader =
            std::make_unique<BlankNotationBlockReader>(source.file(), source.startPosition(), o, texts_, sink, true);
      } else {
        reader = std::make_unique<BlankNotationLineReader>(source.file(), o, texts_, record, sink, true);
      }
      Points got;
      for (int call = 1, code = kSkipped; call < 50 && code != kSourceEnd; ++call) {
        PointValues p;
        std::string error;
        code = reader->read(p, error, call);
        if (code == kPointRead) got.emplace_back(p.notation, p.h);
        if (code == kReadError) got.emplace_back(error, 0.0);
      }
      EXPECT_EQ(got, c.points);
    }
  }
}

// The program's own run picks these readers for the TK25 sheets written with blanks, by lines or
// as a stream, by separator or by blank: every notation reaches the transformation whole and gives
// the point the library gives for it alone, and a line that holds none is an error of its own.
TEST_F(EngineTest, RunsOfNotationsWithBlanksReadEveryNotation) {
  const std::vector<std::string> sheets = {"3546 NW12", "3547 SO", "6926 SW4"};
  writeAll(dir_ + "in.txt", sheets[0] + ";\r\n\r\n" + sheets[1] + ";\r\n" + sheets[2] + ";\r\n");
  const Selection source = {kNotationWithBlanksSystem, 1, 1000, 0, false, false};
  const Selection target = textRun("", "").targetSelection;
  std::vector<std::string> expected;
  for (const std::string& sheet : sheets) {
    double x = 0, y = 0;
    std::string text;
    ASSERT_TRUE(coordtransex(0, 0, sheet, source.system, source.reference, source.unit, source.strip,
                             source.withoutStrip, x, y, text, target.system, target.reference, target.unit,
                             target.strip, target.withoutStrip));
    expected.push_back(FORMNUM(x, 17, 3) + ";" + FORMNUM(y, 17, 3));
  }
  for (const bool acrossLines : {false, true}) {
    for (const bool bySeparator : {true, false}) {
      SCOPED_TRACE(std::string(acrossLines ? "stream" : "lines") + (bySeparator ? " by separator" : " by blank"));
      std::filesystem::remove(folders_.protocol + kProtocolFileName);
      FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
      o.notationSource = 1;
      o.sourceSelection = source;
      o.acrossLines = acrossLines;
      o.bySeparator = bySeparator;
      o.widthX = 99;
      RecordingHost host;
      const RunResult result = runFile(o, texts_, folders_, host);
      ASSERT_TRUE(result.started);
      EXPECT_FALSE(result.failed);
      EXPECT_EQ(result.points, 3) << protocol();
      EXPECT_EQ(result.errors, acrossLines ? 0 : 1) << protocol();
      EXPECT_EQ(linesOf(readAll(dir_ + "out.txt")), expected);
      if (!acrossLines) {
        EXPECT_NE(protocol().find(texts_[kTextLine] + " 2: " + texts_[kTextEmptyLine]), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace vdm::filetrans
