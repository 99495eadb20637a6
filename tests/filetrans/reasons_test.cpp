// What each reader says of a line it refuses, and lines once refused that have one reading: one
// table across the readers, each row a source, the reader and its settings, and the reason said
// for the first point (none: the point is read).
#include "reader_fixture.h"
#include "../support/reader_factory.h"
#include "../support/wide_characters.h"
#include "filetrans/blanknotationreader.h"
#include "filetrans/blockreader.h"
#include "filetrans/csvreader.h"
#include "filetrans/textcolumnreader.h"
#include "filetrans/textlinereader.h"

namespace vdm::filetrans {
namespace {

using ::vdm::test::kMinusSign;
using ::vdm::test::kNarrowNbsp;
using ::vdm::test::kNbsp;
using ::vdm::test::kThinSpace;

using Reader = test::ReaderKind;

// Checks the readers row by row through one shared path: the fixture's check takes a table,
// firstPoint opens each row's source and calls the reader until it gives an answer, and check
// compares that answer with the row. A row with reason 0 has to give the values and no error line;
// another row has to give exactly one error line, built from the text its reason selects. The
// small option builders in front of the fixture supply the settings of the rows. Readers, files
// and error sinks are made anew for each row, so the rows can stand in any order.
struct ReasonRow {
  const char* what;
  Reader reader;
  std::string source;
  // An empty pair of braces in a row means the default settings, which the rows for values across
  // lines use.
  FileOptions o;
  int reason;  // the text said; 0: the point is read as (x, y), with the height h in 3D
  // Rows fill the fields by position, so a field added or moved here shifts the values of the rows
  // below. Refused rows stop at the reason and leave these at 0, as nothing compares them there.
  double x = 0, y = 0, h = 0;
  std::string notation = {};  // the notation text read, for the notation readers
};

FileOptions separator(std::string sep, int position = 0) {
  FileOptions o;
  o.sourceSeparator = std::move(sep);
  o.readPosition = position;
  return o;
}

// Works on its own copy of the options, so it can be wrapped around any of the other builders, as
// in in3D(separator(" ", 2)).
FileOptions in3D(FileOptions o) {
  o.threeD = true;
  return o;
}

// The CSV rows all read from position 1, so this builder fixes it and leaves only the separator
// and the height open.
FileOptions csvAt(std::string sep, bool threeD = false) {
  FileOptions o = separator(std::move(sep), 1);
  o.threeD = threeD;
  return o;
}

// Serves the column readers and, through the 3D variant, the reader of a notation with a blank
// that takes its height behind a blank. The separator keeps its default.
FileOptions byColumns() {
  FileOptions o;
  o.bySeparator = false;
  return o;
}

FileOptions byColumnsIn3D() {
  FileOptions o = byColumns();
  o.threeD = true;
  return o;
}

// The comma is both separator and decimal sign here, so a value with decimals has to stand in
// quotes to stay one field: unquoted, 612345,678 falls apart into 612345 and 678.
FileOptions csvCommaDecimalComma() {
  FileOptions o = separator(",", 1);
  o.decimalCommaSource = true;
  return o;
}

// The count is of pieces, not bytes: 992 times a two-byte letter gives 1,984 bytes. A count of 0
// gives an empty text.
std::string repeated(std::string_view piece, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += piece;
  return text;
}

class ReasonsTest : public ReaderTest {
 protected:
  // The first point's code, its values and the error line said for it.
  int firstPoint(const ReasonRow& row, PointValues& p, ErrorLines& sink) {
    // Declared in front of the reader, so it is destroyed after it: the reader works on this file
    // and must not outlive it.
    SourceFile source;
    openSource(source, "reasons.txt", row.source);
    // The reader needs the record and the error text to work with, but no row compares them; what
    // counts is the code, the values and the lines in the sink.
    RecordTexts record;
    std::string error;
    const std::unique_ptr<PointReader> reader =
        test::makeReader(row.reader, source.file(), source.startPosition(), row.o, texts_, record, sink);
    // Across lines what holds no point is passed over: the first point is the first answer.
    int code = kSkipped;
    // The bound of 100 calls keeps a reader that skips without end from hanging the test. In that
    // case kSkipped is returned, which check accepts neither as a point nor as a refusal, so the
    // row fails. The last argument stays 1 over all calls, matching the number in the expected
    // error line.
    for (int call = 0; call < 100 && code == kSkipped; ++call) code = reader->read(p, error, 1);
    return code;
  }

  void check(const std::vector<ReasonRow>& rows) {
    for (const ReasonRow& row : rows) {
      SCOPED_TRACE(row.what);
      // Values and sink are new for each row, so a value or a message left by an earlier row
      // cannot make this one pass.
      PointValues p;
      ErrorLines sink;
      const int code = firstPoint(row, p, sink);
      // 0 is the mark for a point that is read, so the text with number 0 cannot be expected as a
      // reason.
      if (row.reason == 0) {
        EXPECT_EQ(code, kPointRead);
        // The message behind the check is evaluated only when the check fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(sink.lines.empty()) << sink.lines.front();
        EXPECT_DOUBLE_EQ(p.x, row.x);
        EXPECT_DOUBLE_EQ(p.y, row.y);
        // The height is compared in 2D rows too: they leave it at 0, so a reader that fills it
        // without being asked fails. In the same way rows with a notation expect x and y to be 0,
        // and rows with values an empty notation.
        EXPECT_DOUBLE_EQ(p.h, row.h);
        EXPECT_EQ(p.notation, row.notation);
        continue;
      }
      // The semicolon is passed as the other separator for every row, so a row that expects
      // kTextOtherSeparator must have its values parted by ";", as 612345,678;5712345,25 read at
      // "," has.
      const std::string said = otherSeparatorNamed(texts_[row.reason], ";", row.o.sourceSeparator);
      // Without this, a missing text would go unnoticed: an empty reason said by the reader would
      // equal an empty expected one.
      EXPECT_FALSE(said.empty());
      // The two readers for values across lines name the point in their error line, since a point
      // may take several lines; the others name the line.
      const bool block = row.reader == Reader::ValuesAcrossSeparator || row.reader == Reader::ValuesAcrossWidth;
      EXPECT_TRUE(code == kReadError || code == kErrorCopied) << code;
      // Compares the whole list, so a second message for the same refusal fails the row as well as
      // a wrong one.
      EXPECT_EQ(sink.lines, std::vector<std::string>{texts_[block ? kTextPoint : kTextLine] + " 1: " + said});
    }
  }
};

const std::string kWidePlus = "\xEF\xBC\x8B";
// Two bytes but one character, so a line filled with it tells a length limit counted in characters
// from one counted in bytes.
const std::string kTwoByteLetter = "\xC3\xA9";

TEST_F(ReasonsTest, ARefusedLineSaysWhatIsWrongAndALineWithOneReadingIsRead) {
  // Long enough that the reader is expected to give up the search for y, although 5712345.25
  // stands behind the gap.
  const std::string gap(1000, ' ');
  // The full-length rows add up to 1,000 characters: 8 for "1.5;2.5;" and 992 letters, or 4 for
  // "1;2;" and 996, so both lines are well over 1,000 bytes. In the row with the quoted name the
  // semicolon inside the quotes does not count, which leaves 612345.678 as field 2; the double
  // blank behind P17 likewise counts once. In the gap rows 5712345.25 could next be taken for an x
  // and 623456.789 for its y, hence the reason with the shift; where the file ends behind x, the
  // plain reason is due.
  check({
      {"full-width plus", Reader::ValuesLineSeparator, kWidePlus + "1234.5;567.25", {}, kTextValueWidePlus},
      {"full-width plus, values across lines",
       Reader::ValuesAcrossSeparator,
       kWidePlus + "1234.5;567.25",
       {},
       kTextValueWidePlus},
      {"a closed quote holding the separator in front of the read position", Reader::ValuesLineSeparator,
       "\"M\xC3\xBCller; Hans\";612345.678;5712345.25", separator(";", 2), 0, 612345.678, 5712345.25},
      {"blank separator: a double blank in front of the read position", Reader::ValuesLineSeparator,
       "P17  612345.678 5712345.25", separator(" ", 2), 0, 612345.678, 5712345.25},
      {"a line of exactly 1,000 two-byte characters",
       Reader::ValuesLineSeparator,
       "1.5;2.5;" + repeated(kTwoByteLetter, 992),
       {},
       0,
       1.5,
       2.5},
      {"a CSV line of exactly 1,000 two-byte characters", Reader::ValuesCsv, "1;2;" + repeated(kTwoByteLetter, 996),
       separator(";", 1), 0, 1, 2},
      {"a doubled quote in a closed CSV field", Reader::ValuesCsv, "1234.5;\"567\"\"25\"", separator(";", 1),
       kTextQuoteInValue},
      {"CSV at \",\" with decimal comma, values parted by \";\"", Reader::ValuesCsv, "612345,678;5712345,25",
       csvCommaDecimalComma(), kTextOtherSeparator},
      {"CSV at \",\" with decimal comma, a blank in front of a quoted value", Reader::ValuesCsv,
       "\"612345,678\", \"5712345,25\"", csvCommaDecimalComma(), kTextBlankBeforeQuote},
      {"CSV at \",\" with decimal comma, a tab in front of a quoted value", Reader::ValuesCsv,
       "\"612345,678\",\t\"5712345,25\"", csvCommaDecimalComma(), kTextBlankBeforeQuote},
      // A minus parted from its digits by a blank, in every reader; across lines a dash at a line's
      // end takes nothing from the next line: it stands for the value the point lacks.
      {"parted minus, blank separator", Reader::ValuesLineSeparator, "1234.5 - 567.25", separator(" "), kTextValueSign},
      {"parted minus, columns", Reader::ValuesLineColumn, "1234.5 - 567.25", byColumns(), kTextValueSign},
      {"parted minus in front of a notation's height, columns", Reader::NotationLineColumn, "32U123 - 5.5",
       byColumnsIn3D(), kTextValueSign},
      {"parted minus in front of the height of a notation with a blank", Reader::BlankLineBlank, "32U 123 - 5.5",
       byColumnsIn3D(), kTextValueSign},
      {"parted minus, values across lines by width", Reader::ValuesAcrossWidth, "1234.5 - 567.25", {}, kTextValueSign},
      {"parted minus, values across lines by separator",
       Reader::ValuesAcrossSeparator,
       "1234.5;- 567.25",
       {},
       kTextValueSign},
      {"a dash at a line's end, values across lines by separator",
       Reader::ValuesAcrossSeparator,
       "1234.5;-\n",
       {},
       kTextValueMissing},
      // A value missing where the reader looks for the point's values: the values behind may now be
      // paired with the wrong points, and the protocol says so.
      {"a gap of blanks between x and y",
       Reader::ValuesAcrossWidth,
       "612345.678" + gap + "5712345.25\n623456.789\n5723456.75\n",
       {},
       kTextValueMissingShift},
      {"a gap of line breaks between x and y",
       Reader::ValuesAcrossWidth,
       "612345.678" + std::string(1000, '\n') + "5712345.25\n623456.789\n5723456.75\n",
       {},
       kTextValueMissingShift},
      {"a long line passed over between x and y",
       Reader::ValuesAcrossWidth,
       "612345.678\n" + std::string(1200, 'x') + "\n5712345.25\n623456.789\n5723456.75\n",
       {},
       kTextValueMissingShift},
      {"the file ends behind x: nothing behind to pair wrongly",
       Reader::ValuesAcrossWidth,
       "612345.678\n",
       {},
       kTextValueMissing},
  });
}

// Blanks around the values of a line: a run of blanks and tabs beside a separator is one
// separator, the wide blanks are blanks, and a line whose leading blank is the separator is
// refused, never read from fields moved one place on.
TEST_F(ReasonsTest, BlanksBesideAValueAreBlanksAndALeadingBlankSeparatorIsRefused) {
  // For "  7 1234.5 567.25" at position 2, counting the leading blanks as a separator would make 7
  // the x, ignoring them 1234.5; the line is refused rather than guessed at. A leading tab alone,
  // or a blank in front of a field ended by ";", leaves one reading and is accepted. A sign alone
  // is refused and not joined to the next number: "- 1234.5" does not become -1234.5. The literals
  // with \xA0 are split in two because the digits behind would otherwise be read as part of the
  // hex escape.
  check({
      // A leading blank with the blank separator, at every read position.
      {"leading blanks, read position 2", Reader::ValuesLineSeparator, "  7 1234.5 567.25", separator(" ", 2),
       kTextLineBeginsWithBlank},
      {"leading blank, read position 2, 3D", Reader::ValuesLineSeparator, " 7 1234.5 567.25 8.5",
       in3D(separator(" ", 2)), kTextLineBeginsWithBlank},
      {"a right-aligned survey list", Reader::ValuesLineSeparator, "   101   612345.678   5712345.25   87.5  ",
       separator(" ", 2), kTextLineBeginsWithBlank},
      {"leading blank, read position 1", Reader::ValuesLineSeparator, " 612345.678 5712345.25", separator(" ", 1),
       kTextLineBeginsWithBlank},
      {"a tab and a blank in front, read position 3", Reader::ValuesLineSeparator, "\t P7 101 612345.678 5712345.25",
       separator(" ", 3), kTextLineBeginsWithBlank},
      {"a notation behind a leading blank", Reader::NotationLineSeparator, " P7 32UMV1234567 rest", separator(" ", 2),
       kTextLineBeginsWithBlank},
      {"a notation with a blank behind a leading blank", Reader::BlankLineSeparator, " P7 32U 12345", separator(" ", 2),
       kTextLineBeginsWithBlank},
      {"a leading tab is no blank separator", Reader::ValuesLineSeparator, "\t612345.678 5712345.25", separator(" ", 1),
       0, 612345.678, 5712345.25},
      {"a leading blank is no semicolon", Reader::ValuesLineSeparator, " P7;612345.678;5712345.25", separator(";", 2),
       0, 612345.678, 5712345.25},

      // Runs of blanks and tabs beside a separator.
      {"blank, tab, blank at the blank separator", Reader::ValuesLineSeparator, "612345.678 \t 5712345.25",
       separator(" "), 0, 612345.678, 5712345.25},
      {"blank, tab, blank at the tab separator", Reader::ValuesLineSeparator, "612345.678 \t 5712345.25",
       separator("\t"), 0, 612345.678, 5712345.25},
      {"blank separator, 3D, a tab between y and the height", Reader::ValuesLineSeparator,
       "612345.678 5712345.25\t87.5\t", in3D(separator(" ")), 0, 612345.678, 5712345.25, 87.5},

      // No-break and thin spaces beside a separator or at a field's end.
      {"no-break space behind the separator", Reader::ValuesLineSeparator, "1234.5;" + kNbsp + "567.25", separator(";"),
       0, 1234.5, 567.25},
      {"thin space in front of the separator", Reader::ValuesLineSeparator, "1234.5" + kThinSpace + ";567.25",
       separator(";"), 0, 1234.5, 567.25},
      {"narrow no-break space at the line's end", Reader::ValuesLineSeparator, "1234.5;567.25" + kNarrowNbsp,
       separator(";"), 0, 1234.5, 567.25},
      {"no-break space of code page 1252 behind the separator", Reader::ValuesLineSeparator,
       "1234.5;\xA0"
       "567.25",
       separator(";"), 0, 1234.5, 567.25},
      {"no-break space beside the blank separator", Reader::ValuesLineSeparator, "1234.5" + kNbsp + " 567.25",
       separator(" "), 0, 1234.5, 567.25},
      {"3D, thin spaces around the height", Reader::ValuesLineSeparator,
       "1234.5;567.25;" + kThinSpace + "8.5" + kThinSpace, in3D(separator(";")), 0, 1234.5, 567.25, 8.5},
      {"columns, no-break space at x's field end", Reader::ValuesLineColumn, "1234.5" + kNbsp + "\t567.25", byColumns(),
       0, 1234.5, 567.25},
      {"columns, no-break space of code page 1252 at y's field start", Reader::ValuesLineColumn,
       "1234.5 \xA0"
       "567.25",
       byColumns(), 0, 1234.5, 567.25},
      {"columns, thin space at the line's end", Reader::ValuesLineColumn, "1234.5 567.25" + kThinSpace, byColumns(), 0,
       1234.5, 567.25},
      {"columns, 3D, narrow no-break spaces beside the blanks", Reader::ValuesLineColumn,
       "1234.5" + kNarrowNbsp + " 567.25 " + kNarrowNbsp + "8.5", byColumnsIn3D(), 0, 1234.5, 567.25, 8.5},
      {"CSV, no-break space behind the separator", Reader::ValuesCsv, "1234.5;" + kNbsp + "567.25", csvAt(";"), 0,
       1234.5, 567.25},
      {"CSV, thin space at a field's end", Reader::ValuesCsv, "1234.5" + kThinSpace + ";567.25", csvAt(";"), 0, 1234.5,
       567.25},
      {"a notation, no-break space in front of the separator", Reader::NotationLineSeparator,
       "32UMV1234567" + kNbsp + ";rest", separator(";"), 0, 0, 0, 0, "32UMV1234567"},
      {"a notation with a blank, no-break space in front of the separator", Reader::BlankLineSeparator,
       "32U 12345" + kNbsp + ";x", separator(";"), 0, 0, 0, 0, "32U 12345"},
      {"a notation with a blank, thin space in front of the height", Reader::BlankLineBlank,
       "32U 12345" + kThinSpace + "101.5", byColumnsIn3D(), 0, 0, 0, 101.5, "32U 12345"},

      {"a line of no-break and thin spaces alone is empty", Reader::ValuesLineSeparator,
       kNbsp + " " + kThinSpace + "\t", separator(";"), kTextEmptyLine},
      {"a CSV line of no-break spaces alone is empty", Reader::ValuesCsv, kNbsp + kNbsp, csvAt(";"), kTextEmptyLine},

      // A blank behind a closing CSV quote.
      {"CSV, a blank behind the closing quote of x", Reader::ValuesCsv, "\"1234.5\" ;567.25", csvAt(";"), 0, 1234.5,
       567.25},
      {"CSV, a blank behind the last closing quote", Reader::ValuesCsv, "\"1234.5\";\"567.25\" ", csvAt(";"), 0, 1234.5,
       567.25},
      {"CSV, a tab and a no-break space behind a closing quote", Reader::ValuesCsv, "\"1234.5\"\t" + kNbsp + ";567.25",
       csvAt(";"), 0, 1234.5, 567.25},
      {"CSV, a quote inside a field is still the field's own", Reader::ValuesCsv, "\"12\" 34\";567.25", csvAt(";"),
       kTextQuoteInValue},
      {"CSV at \",\" with decimal comma, a tab in front of a quoted value", Reader::ValuesCsv,
       "\"612345,678\",\t\"5712345,25\"", csvCommaDecimalComma(), kTextBlankBeforeQuote},
      {"CSV at \",\" with decimal comma, a no-break space in front of a quoted value", Reader::ValuesCsv,
       "\"612345,678\"," + kNbsp + "\"5712345,25\"", csvCommaDecimalComma(), kTextBlankBeforeQuote},

      // Reasons that fit.
      {"CSV, 3D, the height empty at the line's end", Reader::ValuesCsv, "1234.5;567.25;", csvAt(";", true),
       kTextValueMissing},
      {"a sign alone at the line's start, blank separator", Reader::ValuesLineSeparator, "- 1234.5 567.25",
       separator(" "), kTextValueSign},
      {"a minus sign alone between the values, blank separator", Reader::ValuesLineSeparator,
       "1234.5 " + kMinusSign + " 567.25", separator(" "), kTextValueSign},
      {"a sign alone between tabs, tab separator", Reader::ValuesLineSeparator, "612345.678\t-\t5712345.25",
       separator("\t"), kTextValueSign},
      {"a sign alone in front of a tab separator", Reader::ValuesLineSeparator, "-\t612345.678\t5712345.25",
       separator("\t"), kTextValueSign},
  });
}

}  // namespace
}  // namespace vdm::filetrans
