// The text line readers by column and the line filter: tables of lines and options, each with
// the code, the point and the text pieces it must give; one whole run through both.
#include "reader_fixture.h"
#include "filetrans/linefilter.h"
#include "filetrans/textcolumnreader.h"

namespace vdm::filetrans {
namespace {

// One row of a table handed to check(): a line, the options to read it with, and what must come of
// it. The members behind the code have defaults, so a row may stop early. The values, the notation
// and the pieces count only with kPointRead, the reason only with kErrorCopied; for the codes of
// skipped lines the code alone is compared.
struct ColumnCase {
  const char* what;
  std::string line;
  FileOptions o;
  int code;
  double x = 0, y = 0, h = 0;
  std::string notation = {};
  // Left out, the pieces are not compared at all; see the test on them in check().
  RecordTexts pieces = {};
  int reason = kTextNotANumber;  // the text said for a line that is no point
};

// The text pieces a case expects around its values, and the point name where it reads one.
RecordTexts around(std::string before, std::string between1, std::string between2, std::string after,
                   std::string pointName = "") {
  // The sixth text is left empty, and check() does not look at it. The four pieces stand in line
  // order, so a row reads as the line with its values taken out: "P12 350.25 580.5" read from
  // position 5 gives "P12 ", " " and two empty ones.
  return {std::move(before), std::move(between1), std::move(between2), std::move(after), std::move(pointName), ""};
}

// Options for reading by column with the text around the values carried along. A width of 0 sets
// no limit, so the value ends where its number ends. With widths 6 and 5 the unbroken
// "350.25580.5" is cut into 350.25 and 580.5.
FileOptions columns(int widthX = 0, int widthY = 0, int widthH = 0) {
  FileOptions o;
  o.bySeparator = false;
  o.textTakeOver = true;
  o.widthX = widthX;
  o.widthY = widthY;
  o.widthH = widthH;
  return o;
}

class ColumnReaderTest : public ReaderTest {
 protected:
  // Each row gets its own source of a single line, its own reader, record and error sink, so
  // nothing left by one row can make the next one pass. A failed ASSERT leaves this function and
  // with it the rows that follow, while a failed EXPECT goes on to them.
  void check(const std::vector<ColumnCase>& cases) {
    for (const ColumnCase& c : cases) {
      SCOPED_TRACE(c.what);
      SourceFile source;
      // A fatal failure inside a called function ends only that function. Without this wrapper the
      // loop would go on to read from a source that did not open.
      ASSERT_NO_FATAL_FAILURE(openSource(source, "columns.txt", c.line + "\r\n"));
      RecordTexts record;
      ErrorLines sink;
      // The last argument follows the row's options: a source in notations is read through the
      // same class, switched by this flag.
      TextLineColumnReader reader(source.file(), c.o, texts_, record, sink, c.o.notationSource != 0);
      PointValues p;
      std::string error;
      // The 1 is the line's number, which must turn up again in the error line compared below.
      EXPECT_EQ(reader.read(p, error, 1), c.code);
      if (c.code == kPointRead) {
        // Compared within a few units in the last place, as decimals such as 612345.678 have no
        // exact double. Rows with a notation leave x and y at 0, so there these lines also require
        // that no coordinates are given beside it.
        EXPECT_DOUBLE_EQ(p.x, c.x);
        EXPECT_DOUBLE_EQ(p.y, c.y);
        EXPECT_DOUBLE_EQ(p.h, c.h);
        EXPECT_EQ(p.notation, c.notation);
        EXPECT_TRUE(sink.lines.empty());
        const RecordTexts& t = c.pieces;
        // One piece that is not empty makes all five compared, the empty ones too: around("", " ",
        // "", "") also demands that nothing stands in front of x or behind y. A row whose pieces
        // are all empty is taken as one that says nothing about them.
        const bool pieces = !(t.before + t.between1 + t.between2 + t.after + t.pointName).empty();
        if (pieces) {
          EXPECT_EQ(record.before, c.pieces.before);
          EXPECT_EQ(record.between1, c.pieces.between1);
          EXPECT_EQ(record.between2, c.pieces.between2);
          EXPECT_EQ(record.after, c.pieces.after);
          EXPECT_EQ(record.pointName, c.pieces.pointName);
        }
      } else if (c.code == kErrorCopied) {
        // An ASSERT, as the next line takes the first element, which must exist.
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0], texts_[kTextLine] + " 1: " + texts_[c.reason]);
        // A refused line is kept whole, without its line end, as the text in front. Pieces already
        // cut off when the error was found must not remain split.
        EXPECT_EQ(record.before, c.line);
      }
      // Whatever became of the line, the first call must have used up exactly that line: neither a
      // skipped nor a refused one may be given a second time.
      EXPECT_EQ(reader.read(p, error, 2), kSourceEnd);
    }
  }
};

TEST_F(ColumnReaderTest, NumbersFoundByTheirDigitsAndWidths) {
  // With this option the spaces in front of a value count as part of its field: "PA   350.25
  // 580.5" leaves "PA" as the text in front, without the option "PA   ".
  const auto blanks = [](FileOptions& o) { o.leadingBlanksInField = true; };
  // A third number is then required. "350.25 580.5" is refused as a missing value, while a lone
  // sign or point in its place is refused as no number.
  const auto threeD = [](FileOptions& o) { o.threeD = true; };
  // Literals are broken behind an escape such as \xA0 where a digit follows, because a hex escape
  // takes in every hex digit behind it. The swapped row shows the order of the results: "570 340"
  // has y in front, so x is 340 and y is 570.
  check({
      {"no limits", "350.25   580.5", columns(), kPointRead, 350.25, 580.5, 0, {}, around("", "   ", "", "")},
      {"widths divide the values", "350.25580.5", columns(6, 5), kPointRead, 350.25, 580.5},
      {"digits of a name are no value", "P12 350.25 580.5", columns(), kErrorCopied},
      // Digits alone behind a name's word, a whole point behind them: the name's, never x.
      {"a name's digits apart from it",
       "Pkt 1 612345.678 5712345.25 9",
       columns(),
       kPointRead,
       612345.678,
       5712345.25,
       0,
       {},
       around("Pkt 1 ", " ", "", " 9")},
      {"a name's digits in 3D", "Pkt 12 612345.678 5712345.25 87.5", with(columns(), threeD), kPointRead, 612345.678,
       5712345.25, 87.5},
      {"digits behind a name without a point behind them", "GR 612345 5712345", columns(), kPointRead, 612345, 5712345},
      {"a space groups no digits", "Pkt 12 345.678 5712345.25 9", columns(), kPointRead, 345.678, 5712345.25},
      {"digits a no-break space groups with the number behind",
       "Pkt 12\xC2\xA0"
       "345.678 5712345.25 9",
       columns(),
       kErrorCopied,
       0,
       0,
       0,
       {},
       {},
       kTextValueAmbiguous},
      {"read position",
       "P12 350.25 580.5",
       with(columns(), [](FileOptions& o) { o.readPosition = 5; }),
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("P12 ", " ", "", "")},
      {"read position counts characters",
       "\xE2\x88\x92"
       "5 5",
       with(columns(), [](FileOptions& o) { o.readPosition = 2; }),
       kPointRead,
       5,
       5,
       0,
       {},
       around("\xE2\x88\x92", " ", "", "")},
      {"signs and points", "350.25 -5", columns(), kPointRead, 350.25, -5, 0, {}, around("", " ", "", "")},
      {"point in front", "350.25 .5", columns(), kPointRead, 350.25, 0.5},
      {"leading blanks in the field",
       "PA   350.25 580.5",
       with(columns(), blanks),
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("PA", " ", "", "")},
      {"leading blanks not in the field",
       "PA   350.25 580.5",
       columns(),
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("PA   ", " ", "", "")},
      {"unlimited width with leading blanks", "  350.25  580.5", with(columns(), blanks), kPointRead, 350.25, 580.5},
      {"height",
       "350.25 580.5 12.3 x",
       with(columns(), threeD),
       kPointRead,
       350.25,
       580.5,
       12.3,
       {},
       around("", " ", " ", " x")},
      {"lone sign as height", "350.25 580.5 -", with(columns(), threeD), kErrorCopied},
      {"lone point as height", "350.25 580.5 .", with(columns(), threeD), kErrorCopied},
      {"no height", "350.25 580.5", with(columns(), threeD), kErrorCopied, 0, 0, 0, {}, {}, kTextValueMissing},
      {"one number", "350.25", columns(), kErrorCopied, 0, 0, 0, {}, {}, kTextValueMissing},
      {"no digits", "abc def", columns(), kErrorCopied},
      {"decimal comma", "350,25 580,5", with(columns(), [](FileOptions& o) { o.decimalCommaSource = true; }),
       kPointRead, 350.25, 580.5},
      {"comma without the option", "350,25 580,5", columns(), kErrorCopied},
      {"trailing garbage", "12.5abc 7", columns(), kErrorCopied},
      {"exponent", "1.5e3 2E-1", columns(), kPointRead, 1500, 0.2},
      {"swapped", "570 340", with(columns(), [](FileOptions& o) { o.swappedSource = true; }), kPointRead, 340, 570},
  });
}

// A no-break, thin or narrow no-break space between two values parts them as a blank does; between
// digits it groups them where the field then reads as one number, within a width too.
TEST_F(ColumnReaderTest, WideBlanksPartValuesUnlessTheyGroupDigits) {
  // The three wide blanks as UTF-8 bytes. A lone \xA0 in the rows below is the no-break space of
  // code page 1252, which must work inside the same line as the UTF-8 ones.
  const std::string nbsp = "\xC2\xA0", thin = "\xE2\x80\x89", narrow = "\xE2\x80\xAF";
  const auto threeD = [](FileOptions& o) { o.threeD = true; };
  // In "612", "345.678" and "5712345.25" joined by no-break spaces, the first one groups, giving
  // 612345.678, and the second one parts, since digits behind decimals cannot belong to the same
  // number. Widths count characters: "501", a no-break space and "111.111" fill a width of 11,
  // though they are 12 bytes.
  check({
      {"a no-break space",
       "612345.678" + nbsp + "5712345.25",
       columns(),
       kPointRead,
       612345.678,
       5712345.25,
       0,
       {},
       around("", nbsp, "", "")},
      {"a thin space, 3D",
       "612345.678" + thin + "5712345.25" + thin + "87.5",
       with(columns(), threeD),
       kPointRead,
       612345.678,
       5712345.25,
       87.5,
       {},
       around("", thin, thin, "")},
      {"a narrow no-break space and a no-break space of code page 1252, 3D",
       "612345.678" + narrow +
           "5712345.25\xA0"
           "187.5",
       with(columns(), threeD), kPointRead, 612345.678, 5712345.25, 187.5},
      {"a no-break space behind a name",
       "PA" + nbsp + "612345.678 5712345.25",
       columns(),
       kPointRead,
       612345.678,
       5712345.25,
       0,
       {},
       around("PA" + nbsp, " ", "", "")},
      {"groups digits", "612" + nbsp + "345.678" + nbsp + "5712345.25", columns(), kPointRead, 612345.678, 5712345.25},
      {"groups digits within a width", "501" + nbsp + "111.111 5800000.5", columns(11, 99), kPointRead, 501111.111,
       5800000.5},
      {"a word behind it is no value", "612345.678" + nbsp + "x 5712345.25", columns(), kErrorCopied},
      // Digits it groups into a number beyond a double are that one number, never read up to it.
      {"groups digits into a number beyond a double",
       "612345.678 501" + nbsp + "111e400",
       columns(),
       kErrorCopied,
       0,
       0,
       0,
       {},
       {},
       kTextValueRange},
      // A lead byte whose character breaks off is a byte of its own: the 0xA0 behind it is the
      // no-break space of code page 1252, no part of a character.
      {"a broken character in front of a no-break space of code page 1252",
       "P\xE2\xA0"
       "612345.678 5712345.25",
       columns(),
       kPointRead,
       612345.678,
       5712345.25,
       0,
       {},
       around("P\xE2\xA0", " ", "", "")},
      {"a broken character between values is a word there",
       "612345.678 \xE2\xA0"
       "5712345.25",
       columns(), kErrorCopied},
  });
}

// A semicolon parts values inside a word as a blank does, and so does a comma that no digit follows
// where it is no decimal mark; a width cuts the parts as it cuts words.
TEST_F(ColumnReaderTest, SemicolonsAndCommasPartValuesInsideWords) {
  const auto threeD = [](FileOptions& o) { o.threeD = true; };
  // In the last row the width of 10 takes 612345.678 and the width of 9 takes 5712345.2 from the
  // digits that follow directly. The remaining 5 is not added to y but stays in the text behind,
  // as "5;x".
  check({
      {"semicolons, 3D",
       "612345.678;5712345.25;87.5",
       with(columns(), threeD),
       kPointRead,
       612345.678,
       5712345.25,
       87.5,
       {},
       around("", ";", ";", "")},
      {"a comma with a blank behind it",
       "612345.678, 5712345.25",
       columns(),
       kPointRead,
       612345.678,
       5712345.25,
       0,
       {},
       around("", ", ", "", "")},
      {"a comma with a digit behind it parts nothing", "612345.678,5712345.25", columns(), kErrorCopied},
      {"a width cuts a part",
       "P;612345.6785712345.25;x",
       columns(10, 9),
       kPointRead,
       612345.678,
       5712345.2,
       0,
       {},
       around("P;", "", "", "5;x")},
  });
}

// The options are built on one another by copying, so each differs from its base in the one
// setting that its rows are about.
TEST_F(ColumnReaderTest, ValueWindowAndPointNames) {
  FileOptions window = columns();
  window.valueWindow = true;
  // Bounds are given as text, and the lower one belongs to the window: x = 1000 is read, x = 999
  // is not. No bound is set for y, so 5 passes.
  window.xMin = "1000";
  FileOptions copied = window;
  // The only difference is the code: a line outside the window comes back as kOutsideCopied
  // instead of kSkipped, which tells the caller to carry it into the target.
  copied.valueTakeOver = true;
  FileOptions names = columns();
  names.pointTexts = true;
  // The name starts at this character and runs to the next blank, semicolon or comma, so position
  // 2 in "PA 350.25" gives "A". It is a copy: the text in front still holds "PA ".
  names.pointNamePosition = 2;
  FileOptions named = names;
  named.pointNamePosition = 1;
  // The position counts characters: "\xC3\xBC" is one.
  FileOptions late = names;
  // In that row's line, character 16 is the blank in front of "Nord", and blanks at the start of a
  // name are passed over. Counted in bytes, position 16 would fall on the last digit of 580.5 and
  // give "5" as the name.
  late.pointNamePosition = 16;
  check({
      {"name behind a character of two bytes",
       "P\xC3\xBC 350.25 580.5 Nord",
       late,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("P\xC3\xBC ", " ", "", " Nord", "Nord")},
      {"a no-break space ends the name",
       "PA\xC2\xA0"
       "350.25 580.5",
       named,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("PA\xC2\xA0", " ", "", "", "PA")},
      {"a thin space ends the name, counted from inside it",
       "PA\xE2\x80\x89"
       "350.25 580.5",
       names,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("PA\xE2\x80\x89", " ", "", "", "A")},
      {"inside", "1000 5", window, kPointRead, 1000, 5},
      {"outside", "999 5", window, kSkipped},
      {"outside and copied", "999 5", copied, kOutsideCopied},
      {"name from a column",
       "PA 350.25 580.5",
       names,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("PA ", " ", "", "", "A")},
      {"name from the first column",
       "PA 350.25 580.5",
       named,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("PA ", " ", "", "", "PA")},
      {"semicolons and commas part names as blanks do",
       ";,PA,B;C 350.25 580.5",
       named,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around(";,PA,B;C ", " ", "", "", "PA")},
  });
}

// Where leading blanks belong to the coordinate, its field takes the spaces that pad its column; a
// tab or a no-break space parts the columns and stays with the text between them. A point name and
// a value bound lose every blank at their edges, wide ones too.
TEST_F(ColumnReaderTest, TabsAndWideBlanksAtTheEdgesOfFieldsAndTexts) {
  const std::string nbsp = "\xC2\xA0";
  FileOptions blanks = columns();
  // Two spaces between the values still leave one in the text between them, the same as a single
  // space does, so the copied values do not run together.
  blanks.leadingBlanksInField = true;
  FileOptions named = columns();
  named.pointTexts = true;
  named.pointNamePosition = 1;
  // The rows read x = -5 on purpose: a blank bound wrongly taken as 0 would skip the line, so
  // reading the point proves that there is no bound. With "\t0" the tab is dropped, the bound is
  // 0, and -5 is skipped.
  const auto bound = [](std::string xMin) {
    FileOptions o = columns();
    o.valueWindow = true;
    o.xMin = std::move(xMin);
    return o;
  };
  check({
      {"spaces go with the field",
       "PA  350.25  580.5",
       blanks,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("PA", " ", "", "")},
      {"a tab stays with the text",
       "PA\t350.25\t580.5",
       blanks,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("PA\t", "\t", "", "")},
      {"only the spaces behind a tab go with the field",
       "PA \t  350.25 \t580.5",
       blanks,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("PA \t", " \t", "", "")},
      {"a no-break space stays with the text",
       "PA" + nbsp + "350.25" + nbsp + "580.5",
       blanks,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("PA" + nbsp, nbsp, "", "")},
      {"spaces behind a tab go with the field",
       "PA\t  350.25 580.5",
       blanks,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around("PA\t", " ", "", "")},
      {"a name without the no-break spaces around it",
       nbsp + "PA" + nbsp + "\t350.25 580.5",
       named,
       kPointRead,
       350.25,
       580.5,
       0,
       {},
       around(nbsp + "PA" + nbsp + "\t", " ", "", "", "PA")},
      {"a bound of a space is none", "-5 5", bound(" "), kPointRead, -5, 5},
      {"a bound of a tab is none", "-5 5", bound("\t"), kPointRead, -5, 5},
      {"a bound of a no-break space is none", "-5 5", bound(nbsp), kPointRead, -5, 5},
      {"a bound with a tab in front", "-5 5", bound("\t0"), kSkipped},
  });
}

TEST_F(ColumnReaderTest, NotationsAndTheirHeights) {
  // The width of x limits the notation here, and the width of y stays 0 as there is no second
  // value. In 3D a height is looked for behind the notation.
  const auto notation = [](int widthX, int widthH = 0, bool threeD = false) {
    FileOptions o = columns(widthX, 0, widthH);
    o.notationSource = 1;
    o.threeD = threeD;
    return o;
  };
  // The spaces in front of a height do not use up its width. In "32UMV1234567   123.4 rest" a
  // width of 4 takes "123." and so reads 123, leaving "4 rest" behind; a width of 6 holds all of
  // 123.4. A notation needs at least three characters, so "12" and a width of 2 are both refused.
  check({
      {"width 10", "ABC1234567 rest", notation(10), kPointRead, 0, 0, 0, "ABC1234567", around("", "", "", " rest")},
      {"ends at the blank", "ABC1234567 rest", notation(12), kPointRead, 0, 0, 0, "ABC1234567",
       around("", "", "", " rest")},
      {"cut by the width", "ABC1234567 rest", notation(6), kPointRead, 0, 0, 0, "ABC123",
       around("", "", "", "4567 rest")},
      {"text in front", "Pt 32UMV1234567", notation(0), kPointRead, 0, 0, 0, "32UMV1234567", around("Pt ", "", "", "")},
      {"quoted, behind a semicolon", "Pt;\"32UMV1234567\"", notation(0), kPointRead, 0, 0, 0, "32UMV1234567",
       around("Pt;\"", "", "", "\"")},
      // A notation is cut out of no word.
      {"text glued in front", "Pt-32UMV1234567", notation(0), kErrorCopied},
      {"one character behind is carried", "ABC123 x", notation(0), kPointRead, 0, 0, 0, "ABC123",
       around("", "", "", " x")},
      {"two characters", "12", notation(0), kErrorCopied},
      {"three digits are no notation", "123", notation(3), kErrorCopied, 0, 0, 0, {}, {}, kTextNotANumber},
      {"nor is a number with its exponent", "1e2 5", notation(0), kErrorCopied, 0, 0, 0, {}, {}, kTextNotANumber},
      {"width below three", "ABC123", notation(2), kErrorCopied},
      {"height", "32UMV1234567   123.4 rest", notation(12, 6, true), kPointRead, 0, 0, 123.4, "32UMV1234567",
       around("", "", "", " rest")},
      {"height field cut", "32UMV1234567   123.4 rest", notation(12, 4, true), kPointRead, 0, 0, 123, "32UMV1234567",
       around("", "", "", "4 rest")},
      {"height with text between", "32UMV1234567 x 7 r", notation(12, 0, true), kPointRead, 0, 0, 7, "32UMV1234567",
       around("", "", " x", " r")},
      {"height with a comma",
       "32UMV1234567 12,5",
       notation(12, 0, true),
       kErrorCopied,
       0,
       0,
       0,
       {},
       {},
       kTextHeightDecimalMark},
      {"no height", "32UMV1234567 rest", notation(12, 0, true), kErrorCopied, 0, 0, 0, {}, {}, kTextHeightNotANumber},
      // No height out of the middle of the notation's word, whether its digits end it or a width.
      {"decimals stuck to the notation",
       "AB997.9",
       notation(0, 0, true),
       kErrorCopied,
       0,
       0,
       0,
       {},
       {},
       kTextHeightNotANumber},
      {"a sign stuck to the notation",
       "P12-5",
       notation(0, 0, true),
       kErrorCopied,
       0,
       0,
       0,
       {},
       {},
       kTextHeightNotANumber},
      {"a width cuts the notation's word",
       "ABC123.4",
       notation(3, 0, true),
       kErrorCopied,
       0,
       0,
       0,
       {},
       {},
       kTextHeightNotANumber},
      // In 2D what a number may start with, glued to the notation, may be a height or a part of
      // it: two readings, never passed over.
      {"2D, a signed number glued",
       "32UMV1234512345-7.5 3",
       notation(0),
       kErrorCopied,
       0,
       0,
       0,
       {},
       {},
       kTextValueAmbiguous},
      {"2D, decimals glued", "32UMV1234512345.5", notation(0), kErrorCopied, 0, 0, 0, {}, {}, kTextValueAmbiguous},
      {"2D, a semicolon parts", "32UMV1234512345; 3", notation(0), kPointRead, 0, 0, 0, "32UMV1234512345",
       around("", "", "", "; 3")},
  });
}

// filterLine is called directly, with no file or reader. kPointRead means here that the line
// passes the filter and may be read as a point; the other codes keep it from being read.
TEST(LineFilterTest, HeaderEmptyFilterAndSelectionWords) {
  struct Case {
    const char* what;
    FileOptions o;
    std::string line;
    long counter;
    int code;
    std::string copy = {};
  };
  FileOptions copy;
  copy.filterTakeOver = true;
  // The limit is inclusive: counter 3 is still a header line, counter 4 is tested by the other
  // rules.
  copy.headerLines = 3;
  copy.dropEmptyLines = true;
  FileOptions noCopy = copy;
  noCopy.filterTakeOver = false;
  FileOptions orWords = copy;
  // The word rows use counter 1, which the header rule would catch first if it kept its 3 lines.
  orWords.headerLines = 0;
  orWords.filterWordCount = 2;
  orWords.filterWords = {"ABC", "XYZ", ""};
  orWords.selectWordCount = 1;
  // A selection word must be in the line for it to be read, while a filter word takes the line
  // out. "PT ABC" has one of each and is taken out, so the filter word wins. Case does not matter
  // in either list.
  orWords.selectWords = {"PT", "", ""};
  FileOptions andWords = orWords;
  // "Pt xyz" lacks ABC, so with AND it is not filtered, and as it holds PT it passes. The same
  // line is filtered under OR.
  andWords.filterWordsAnd = true;
  FileOptions select3 = copy;
  select3.headerLines = 0;
  select3.selectWordCount = 3;
  // The order of the words in the line is of no account: "c3 a1 b2" satisfies all three under AND,
  // and "x b2 y" satisfies OR with one.
  select3.selectWords = {"A1", "B2", "C3"};
  FileOptions select3And = select3;
  select3And.selectWordsAnd = true;
  FileOptions badCount = copy;
  badCount.headerLines = 0;
  // A count beyond the three words switches the test off. The word is not in the line, so if the
  // selection were still applied, "1;2" would be filtered instead of passing.
  badCount.selectWordCount = 4;
  badCount.selectWords = {"NEVER", "", ""};
  // The copied text loses the blanks at its end, wide ones included, but keeps those in front, so
  // "  Head  " becomes "  Head". A line of nothing but blanks is copied as an empty one.
  const std::vector<Case> cases = {
      {"header line", copy, "  Head  ", 3, kFilteredCopied, "  Head"},
      {"header line ending in a tab and no-break spaces", copy, "  Head\t\xC2\xA0\xA0", 3, kFilteredCopied, "  Head"},
      {"after the header", copy, "1;2", 4, kPointRead},
      {"header not copied", noCopy, "Head", 1, kDropped},
      {"empty header line", copy, "", 2, kFilteredCopied, ""},
      {"blank line copied empty", copy, "  \t ", 4, kFilteredCopied, ""},
      {"a line of no-break and thin spaces is empty", copy, "\xC2\xA0 \xA0\xE2\x80\x89", 4, kFilteredCopied, ""},
      {"filter word in lower case", orWords, "pt abc 1;2  ", 1, kFilteredCopied, "pt abc 1;2"},
      {"second word with OR", orWords, "Pt xyz", 1, kFilteredCopied, "Pt xyz"},
      {"second word alone with AND", andWords, "Pt xyz", 1, kPointRead},
      {"both words with AND", andWords, "Pt xyz abc", 1, kFilteredCopied, "Pt xyz abc"},
      {"filter word before selection", orWords, "PT ABC", 1, kFilteredCopied, "PT ABC"},
      {"selection word missing", orWords, "1;2", 1, kFilteredCopied, "1;2"},
      {"one of three with OR", select3, "x b2 y", 1, kPointRead},
      {"one of three with AND", select3And, "x b2 y", 1, kFilteredCopied, "x b2 y"},
      {"all three with AND", select3And, "c3 a1 b2", 1, kPointRead},
      {"count outside 1 to 3 tests nothing", badCount, "1;2", 1, kPointRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A marker that filterLine must replace when it copies a line and leave alone otherwise.
    // Starting from an empty string, a text wrongly cleared for a passed or dropped line would go
    // unnoticed.
    std::string text = "as the reader left it";
    EXPECT_EQ(filterLine(c.o, c.line, c.counter, text), c.code);
    EXPECT_EQ(text, c.code == kFilteredCopied ? c.copy : "as the reader left it");
  }
}

// Ties the reader and the filter together in one run: lines taken out by the filter and lines
// carrying points must reach the target in their source order.
TEST_F(EngineTest, AColumnRunFiltersItsLinesAndCarriesTheTextAround) {
  writeAll(dir_ + "in.txt",
           "Points of the survey\r\nP1  3500000.00 5500000.00 end\r\nskip 3500050 5500050\r\n\r\n"
           "P2  3500100.00 5500100.00\r\n");
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  o.bySeparator = false;
  // In "P1  3500000.00" the fifth character is the first digit of x, so the 1 of the name lies
  // outside what is searched for values.
  o.readPosition = 5;
  o.headerLines = 1;
  o.dropEmptyLines = true;
  o.filterWordCount = 1;
  // Matches "skip" in the source in spite of the case. That line holds two readable numbers, so
  // without the filter it would count as a third point.
  o.filterWords = {"SKIP", "", ""};
  o.filterActive = true;
  o.filterTakeOver = true;
  o.textTakeOver = true;
  // Read by column but written by separator: the carried text becomes fields of its own, which is
  // why "P1" and "end" are expected with a semicolon beside them.
  o.targetBySeparator = true;
  RecordingHost host;
  const RunResult result = runFile(o, texts_, folders_, host);
  EXPECT_EQ(result.points, 2);
  // The header, the filtered line and the empty line are copied without being counted as errors.
  EXPECT_EQ(result.errors, 0);
  const std::vector<std::string> lines = linesOf(readAll(dir_ + "out.txt"));
  // One target line for each source line. An ASSERT, because the checks below index up to 4.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Points of the survey");
  // Only the two ends of a point's line are compared, so this test does not depend on how the
  // coordinates between them are written.
  EXPECT_EQ(lines[1].rfind("P1;", 0), 0u) << lines[1];
  EXPECT_EQ(lines[1].substr(lines[1].size() - 4), ";end") << lines[1];
  EXPECT_EQ(lines[2], "skip 3500050 5500050");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4].rfind("P2;", 0), 0u) << lines[4];
}

}  // namespace
}  // namespace vdm::filetrans
