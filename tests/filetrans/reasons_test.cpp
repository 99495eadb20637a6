// What each reader says of a line it refuses, and lines once refused that have one reading: one
// table across the readers, each row a source, the reader and its settings, and the reason said
// for the first point (none: the point is read).
#include "reader_fixture.h"
#include "filetrans/blanknotationreader.h"
#include "filetrans/blockreader.h"
#include "filetrans/csvreader.h"
#include "filetrans/textcolumnreader.h"
#include "filetrans/textlinereader.h"

namespace vdm::filetrans {
namespace {

enum class Reader { Separator, Column, ColumnNotation, BlankNotation, Csv, BlockBySeparator, BlockByWidth };

struct ReasonRow {
  const char* what;
  Reader reader;
  std::string source;
  FileOptions o;
  int reason;  // the text said; 0: the point is read as (x, y)
  double x = 0, y = 0;
};

FileOptions separator(std::string sep, int position = 0) {
  FileOptions o;
  o.sourceSeparator = std::move(sep);
  o.readPosition = position;
  return o;
}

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

FileOptions csvCommaDecimalComma() {
  FileOptions o = separator(",", 1);
  o.decimalCommaSource = true;
  return o;
}

std::string repeated(std::string_view piece, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += piece;
  return text;
}

class ReasonsTest : public ReaderTest {
 protected:
  // The first point's code, its values and the error line said for it.
  int firstPoint(const ReasonRow& row, PointValues& p, ErrorLines& sink) {
    SourceFile source;
    openSource(source, "reasons.txt", row.source);
    RecordTexts record;
    std::string error;
    switch (row.reader) {
      case Reader::Separator:
        return TextLineSeparatorReader(source.file(), row.o, texts_, record, sink, false).read(p, error, 1);
      case Reader::Column:
        return TextLineColumnReader(source.file(), row.o, texts_, record, sink, false).read(p, error, 1);
      case Reader::ColumnNotation:
        return TextLineColumnReader(source.file(), row.o, texts_, record, sink, true).read(p, error, 1);
      case Reader::BlankNotation:
        return BlankNotationLineReader(source.file(), row.o, texts_, record, sink, false).read(p, error, 1);
      case Reader::Csv:
        return CsvPointReader(source.file(), row.o, texts_, record, sink, false).read(p, error, 1);
      case Reader::BlockBySeparator:
      case Reader::BlockByWidth: {
        BlockReader block(source.file(), source.startPosition(), row.o, texts_, sink,
                          row.reader == Reader::BlockByWidth ? BlockReader::Kind::NumbersByWidth
                                                             : BlockReader::Kind::NumbersBySeparator);
        int code = kSkipped;
        for (int call = 0; call < 100 && code == kSkipped; ++call) code = block.read(p, error, 1);
        return code;
      }
    }
    return kSourceEnd;
  }

  void check(const std::vector<ReasonRow>& rows) {
    for (const ReasonRow& row : rows) {
      SCOPED_TRACE(row.what);
      PointValues p;
      ErrorLines sink;
      const int code = firstPoint(row, p, sink);
      if (row.reason == 0) {
        EXPECT_EQ(code, kPointRead);
        EXPECT_TRUE(sink.lines.empty()) << sink.lines.front();
        EXPECT_DOUBLE_EQ(p.x, row.x);
        EXPECT_DOUBLE_EQ(p.y, row.y);
        continue;
      }
      const std::string said = otherSeparatorNamed(texts_[row.reason], ";", row.o.sourceSeparator);
      EXPECT_FALSE(said.empty());
      const bool block = row.reader == Reader::BlockBySeparator || row.reader == Reader::BlockByWidth;
      EXPECT_TRUE(code == kReadError || code == kErrorCopied) << code;
      EXPECT_EQ(sink.lines, std::vector<std::string>{texts_[block ? kTextPoint : kTextLine] + " 1: " + said});
    }
  }
};

const std::string kWidePlus = "\xEF\xBC\x8B";
const std::string kTwoByteLetter = "\xC3\xA9";

TEST_F(ReasonsTest, ARefusedLineSaysWhatIsWrongAndALineWithOneReadingIsRead) {
  const std::string gap(1000, ' ');
  check({
      {"full-width plus", Reader::Separator, kWidePlus + "1234.5;567.25", {}, kTextValueWidePlus},
      {"full-width plus, values across lines",
       Reader::BlockBySeparator,
       kWidePlus + "1234.5;567.25",
       {},
       kTextValueWidePlus},
      {"a closed quote holding the separator in front of the read position", Reader::Separator,
       "\"M\xC3\xBCller; Hans\";612345.678;5712345.25", separator(";", 2), 0, 612345.678, 5712345.25},
      {"blank separator: a double blank in front of the read position", Reader::Separator, "P17  612345.678 5712345.25",
       separator(" ", 2), 0, 612345.678, 5712345.25},
      {"a line of exactly 1,000 two-byte characters",
       Reader::Separator,
       "1.5;2.5;" + repeated(kTwoByteLetter, 992),
       {},
       0,
       1.5,
       2.5},
      {"a CSV line of exactly 1,000 two-byte characters", Reader::Csv, "1;2;" + repeated(kTwoByteLetter, 996),
       separator(";", 1), 0, 1, 2},
      {"a doubled quote in a closed CSV field", Reader::Csv, "1234.5;\"567\"\"25\"", separator(";", 1),
       kTextQuoteInValue},
      {"CSV at \",\" with decimal comma, values parted by \";\"", Reader::Csv, "612345,678;5712345,25",
       csvCommaDecimalComma(), kTextOtherSeparator},
      {"CSV at \",\" with decimal comma, a blank in front of a quoted value", Reader::Csv,
       "\"612345,678\", \"5712345,25\"", csvCommaDecimalComma(), kTextBlankBeforeQuote},
      {"CSV at \",\" with decimal comma, a tab in front of a quoted value", Reader::Csv,
       "\"612345,678\",\t\"5712345,25\"", csvCommaDecimalComma(), kTextBlankBeforeQuote},
      // A minus parted from its digits by a blank or a line break, in every reader.
      {"parted minus, blank separator", Reader::Separator, "1234.5 - 567.25", separator(" "), kTextValueSign},
      {"parted minus, columns", Reader::Column, "1234.5 - 567.25", byColumns(), kTextValueSign},
      {"parted minus in front of a notation's height, columns", Reader::ColumnNotation, "32U123 - 5.5", byColumnsIn3D(),
       kTextValueSign},
      {"parted minus in front of the height of a notation with a blank", Reader::BlankNotation, "32U 123 - 5.5",
       byColumnsIn3D(), kTextValueSign},
      {"parted minus, values across lines by width", Reader::BlockByWidth, "1234.5 - 567.25", {}, kTextValueSign},
      {"parted minus, values across lines by separator",
       Reader::BlockBySeparator,
       "1234.5;-\n567.25",
       {},
       kTextValueSign},
      // A value missing where the reader looks for the point's values: the values behind may now be
      // paired with the wrong points, and the protocol says so.
      {"a gap of blanks between x and y",
       Reader::BlockByWidth,
       "612345.678" + gap + "5712345.25\n623456.789\n5723456.75\n",
       {},
       kTextValueMissingShift},
      {"a gap of line breaks between x and y",
       Reader::BlockByWidth,
       "612345.678" + std::string(1000, '\n') + "5712345.25\n623456.789\n5723456.75\n",
       {},
       kTextValueMissingShift},
      {"a long line passed over between x and y",
       Reader::BlockByWidth,
       "612345.678\n" + std::string(1200, 'x') + "\n5712345.25\n623456.789\n5723456.75\n",
       {},
       kTextValueMissingShift},
      {"the file ends behind x: nothing behind to pair wrongly",
       Reader::BlockByWidth,
       "612345.678\n",
       {},
       kTextValueMissing},
  });
}

}  // namespace
}  // namespace vdm::filetrans
