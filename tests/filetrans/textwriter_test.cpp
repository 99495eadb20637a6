// The text target writer's point lines: decimals and widths, separators and fixed columns,
// zeros and notation padding, swapped values and the carried text of the source record.
#include <gtest/gtest.h>

#include "filetrans/textwriter.h"

namespace vdm::filetrans {
namespace {

// `set` is a plain function pointer, so the lambdas in the table can capture nothing; whatever a
// row needs must be written into the options and the record it is handed.
struct WrittenLineCase {
  const char* name;
  void (*set)(FileOptions&, RecordTexts&);
  PointValues target;
  std::string line;
};

PointValues point(double x, double y, double h = 0.0, std::string notation = "") {
  return {x, y, h, std::move(notation)};
}

// The fixed widths in these rows come to 13 places plus, where there are decimals, the point and
// the decimals: 13 for none, 17 for three, 26 for twelve. A minus sign takes one of these places,
// so -12.5 has twelve digits before the comma where 3.25 has thirteen.
TEST(TextTargetWriter, PointLinesFollowTheirOptions) {
  const WrittenLineCase cases[] = {
      {"automatic decimals, separated", [](FileOptions& o, RecordTexts&) { o.decimalsAuto = true; },
       point(1234.5678, 98.5), "1234.568;98.500"},
      {"automatic decimals, fixed columns of 17",
       [](FileOptions& o, RecordTexts&) { o.decimalsAuto = true, o.targetBySeparator = false; }, point(1234.5678, 98.5),
       std::string(9, ' ') + "1234.568" + " " + std::string(11, ' ') + "98.500"},
      {"no decimals: 13 places of zeros",
       [](FileOptions& o, RecordTexts&) { o.decimals = 0, o.leadingZeros = true, o.targetBySeparator = false; },
       point(1234.5678, 98.6), "0000000001235 0000000000099"},
      {"maximal decimals: width 26",
       [](FileOptions& o, RecordTexts&) { o.decimalsMax = true, o.targetBySeparator = false; }, point(1.5, -2.0),
       std::string(12, ' ') + "1.500000000000" + " " + std::string(11, ' ') + "-2.000000000000"},
      {"a minus sign stands in front of the zeros",
       [](FileOptions& o, RecordTexts&) { o.leadingZeros = true, o.decimalCommaTarget = true; }, point(-12.5, 3.25),
       "-000000000012,500;0000000000003,250"},
      {"swapped numbers", [](FileOptions& o, RecordTexts&) { o.swappedTarget = true; }, point(1.0, 2.0), "2.000;1.000"},
      {"notation with zeros: padded with * in separated mode too, never swapped",
       [](FileOptions& o, RecordTexts&) { o.notationTarget = 1, o.leadingZeros = true, o.swappedTarget = true; },
       point(0, 0, 0, " 32U 123 "), "************32U 123"},
      {"3D with the source values in front",
       [](FileOptions& o, RecordTexts&) { o.threeD = true, o.sourceAndTarget = true, o.targetSeparator = "\t"; },
       point(1.0, 2.0, 3.0), "10.000\t20.000\t30.000\t1.000\t2.000\t3.000"},
      {"carried text: empty between-piece, separator at the end of the leading text",
       [](FileOptions& o, RecordTexts& r) {
         o.textTakeOver = true;
         // The leading text loses its outer blanks and its closing separator is not doubled, the
         // blank between-piece leaves just the separator, and the text behind loses its blanks at
         // the right only.
         r.before = " P1; ", r.between1 = "   ", r.after = "; rest ";
       },
       point(1.0, 2.0), "P1;1.000;2.000; rest"},
      {"carried text at a separator of two bytes: the separator dropped whole",
       [](FileOptions& o, RecordTexts& r) {
         o.textTakeOver = true, o.targetSeparator = "\u00a6";
         // In UTF-8 this separator is the bytes C2 A6; taking off a single byte would leave a
         // stray C2 in the line.
         r.before = "P1\u00a6", r.after = "\u00a6rest";
       },
       point(1.0, 2.0), "P1\u00a61.000\u00a62.000\u00a6rest"},
      {"carried text in fixed columns: a blank between-piece becomes one blank",
       [](FileOptions& o, RecordTexts& r) {
         o.textTakeOver = true, o.targetBySeparator = false, o.decimals = 0;
         // Each number is 13 wide, twelve blanks and a digit, and the tab and blank between them
         // shrink to one blank.
         r.before = "P1 ", r.between1 = "\t ", r.after = " end";
       },
       point(1.0, 2.0), "P1 " + std::string(12, ' ') + "1 " + std::string(12, ' ') + "2 end"},
  };
  for (const WrittenLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileOptions o;
    // All six counts are equal, so a row's result cannot show which of them was used.
    o.ownDecimalsXZ = o.ownDecimalsYZ = o.ownDecimalsHZ = 3;
    o.ownDecimalsXQ = o.ownDecimalsYQ = o.ownDecimalsHQ = 3;
    RecordTexts record;
    // The row's changes go in before the writer is built, so they hold whether it reads them on
    // construction or later.
    c.set(o, record);
    TargetFile file;
    TextTargetWriter writer(file, o, record);
    // The source point is the same for every row; its 10, 20 and 30 show up only in the row that
    // asks for source values in front.
    EXPECT_EQ(writer.pointLine(point(10.0, 20.0, 30.0), c.target), c.line);
  }
}

}  // namespace
}  // namespace vdm::filetrans
