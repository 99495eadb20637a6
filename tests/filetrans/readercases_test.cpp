// One table of reader cases: each row the source's bytes and the settings a user picks, and what
// the reading rules make of them: the points written and the points refused, each named at its
// place (its number among the points read and refused across lines, its line one point a line)
// with the text that says why. Every reader finding goes in as one row. A line of text may be
// passed over or named at its place; a row whose pairing the rules leave to the order its values
// stand in lists those values: each is in a written point, in that order, or named.
#include <string>
#include <vector>

#include "../support/notation_tokens.h"
#include "reader_fixture.h"
#include "../support/wide_characters.h"

namespace vdm::filetrans {
namespace readercases {

using notationtokens::Answer;
using notationtokens::Expected;
using test::ReaderKind;

struct Row {
  const char* what;
  ReaderKind reader;
  std::string separator;
  bool threeD;
  std::string source;
  std::vector<Expected> out;
  // When not empty: the source's values in the order they stand, each in a written point or named.
  std::vector<double> inOrder = {};
  // Awaits the readers' fix: run on its own, by the test that names the pending rows.
  bool pending = false;
};

Expected point(double x, double y, double h = 0.0) { return {Expected::Is::Written, {}, h, x, y}; }
Expected notation(std::string text, double h = 0.0) { return {Expected::Is::Written, std::move(text), h}; }
// Refused and named at `place` with one of `reasons`.
Expected refused(long place, std::vector<int> reasons) {
  Expected e{Expected::Is::Refused, {}};
  e.line = place;
  e.reasons = std::move(reasons);
  return e;
}
// A line of text: passed over, or named at its place (one point a line, `place` its line).
Expected text(long place = 0) {
  Expected e{Expected::Is::Text, "\x01"};
  e.line = place;
  return e;
}

const std::string kNbsp = test::kNbsp;
const std::string kBrokenBar = "\xC2\xA6";
const std::string kSection = "\xC2\xA7";
const std::string kMinus = "\xE2\x88\x92";

std::vector<Row> rows() {
  std::vector<Row> out = {
      // A line of text in front of values across lines takes its own words only.
      {"a word in front of values across lines, tab separator",
       ReaderKind::ValuesAcrossSeparator,
       "\t",
       false,
       "abc\n612345.678\t5712345.25\n612346.5\t5712346.5\n",
       {text(), point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"two words in front of values across lines, tab separator",
       ReaderKind::ValuesAcrossSeparator,
       "\t",
       false,
       "abc def\n612345.678\t5712345.25\n612346.5\t5712346.5\n",
       {text(), point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"column names in front of values across lines, tab separator",
       ReaderKind::ValuesAcrossSeparator,
       "\t",
       false,
       "E\tN\n612345.678\t5712345.25\n612346.5\t5712346.5\n",
       {text(), point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"column names in front of values across lines, blank separator",
       ReaderKind::ValuesAcrossSeparator,
       " ",
       false,
       "Rechtswert Hochwert\n612345.678 5712345.25\n612346.5 5712346.5\n",
       {text(), point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"words of more than ASCII in front of values across lines, blank separator",
       ReaderKind::ValuesAcrossSeparator,
       " ",
       false,
       "H\xC3\xB6he Stra\xC3\x9F"
       "e\r\n612345.678 5712345.25\r\n612346.5 5712346.5\r\n",
       {text(), point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"a word in front of values across lines at \";\"",
       ReaderKind::ValuesAcrossSeparator,
       ";",
       false,
       "abc\n612345.678;5712345.25\n612346.5;5712346.5\n",
       {text(), point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"a word in front of values across lines by width",
       ReaderKind::ValuesAcrossWidth,
       ";",
       false,
       "abc\n612345.678\t5712345.25\n612346.5\t5712346.5\n",
       {text(), point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      // At another separator than the blank a value that goes into no written point is named.
      {"the help's values across lines at \";\", a value alone on the first and the last line",
       ReaderKind::ValuesAcrossSeparator,
       ";",
       false,
       "796987.274\n5827473.090;691602.325\n5334778.894\n",
       {},
       {796987.274, 5827473.090, 691602.325, 5334778.894}},
      {"the help's values across lines written with blanks, read at \";\"",
       ReaderKind::ValuesAcrossSeparator,
       ";",
       false,
       "796987.274\n5827473.090 691602.325\n5334778.894\n",
       {},
       {796987.274, 5827473.090, 691602.325, 5334778.894}},
      {"point numbers in front of values across lines at \";\"",
       ReaderKind::ValuesAcrossSeparator,
       ";",
       false,
       "1;612345.678;5712345.25\n2;612346.5;5712346.5\n3;612347.5;5712347.5\n",
       {},
       {1, 612345.678, 5712345.25, 2, 612346.5, 5712346.5, 3, 612347.5, 5712347.5}},
      {"the help's values across lines with blanks, blank separator: two points",
       ReaderKind::ValuesAcrossSeparator,
       " ",
       false,
       "796987.274\n5827473.090 691602.325\n5334778.894\n",
       {point(796987.274, 5827473.090), point(691602.325, 5334778.894)}},
      // A value that goes into no written point is named, not passed over.
      {"a lone value at \";\" across lines",
       ReaderKind::ValuesAcrossSeparator,
       ";",
       false,
       "796987.274",
       {},
       {796987.274},
       true},
      {"a value behind a point on its line at \";\" across lines",
       ReaderKind::ValuesAcrossSeparator,
       ";",
       false,
       "769184.678;5712345.25\n623456.789;5723456.75 23456.75\n",
       {},
       {769184.678, 5712345.25, 623456.789, 5723456.75, 23456.75}},
      // A y of digit groups that could go on is refused whole, however many groups it has.
      {"a y of nine digit groups across lines at \";\"",
       ReaderKind::ValuesAcrossSeparator,
       ";",
       false,
       "1;2 345 345 345 345 345 345 345 345 345;7",
       {refused(1, {kTextValueAmbiguous}), text()}},
      {"a y of eight digit groups across lines at \";\"",
       ReaderKind::ValuesAcrossSeparator,
       ";",
       false,
       "1;2 345 345 345 345 345 345 345 345;7",
       {refused(1, {kTextValueAmbiguous}), text()}},
      // A word longer than a point's reach is named, not passed over.
      {"a word of 2 MiB of digits in front of two points, blank separator",
       ReaderKind::ValuesAcrossSeparator,
       " ",
       false,
       std::string(2 << 20, '7') + "\n612345.678 5712345.25\n612346.5 5712346.5\n",
       {refused(1, {}), point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"a file of one word of 2 MiB of digits, blank separator",
       ReaderKind::ValuesAcrossSeparator,
       " ",
       false,
       std::string(2 << 20, '7') + "\n",
       {refused(1, {})}},
      // Values parted by a wide blank, and the separator of two bytes.
      {"a no-break space and a narrow no-break space beside the blank separator",
       ReaderKind::ValuesAcrossSeparator,
       " ",
       false,
       "612345.678" + kNbsp +
           " 5712345.25\n612346.5 \xE2\x80\xAF"
           "5712346.5\n",
       {point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"values parted by a thin space, by width",
       ReaderKind::ValuesAcrossWidth,
       ";",
       false,
       "612345.678\xE2\x80\x89"
       "5712345.25\xE2\x80\x89"
       "612346.5" +
           kNbsp + "5712346.5",
       {point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"values across lines at \"\xC2\xA6\"",
       ReaderKind::ValuesAcrossSeparator,
       kBrokenBar,
       false,
       "612345.678" + kBrokenBar + "5712345.25\n612346.5" + kBrokenBar + "5712346.5\n",
       {point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"CSV at \"\xC2\xA6\"",
       ReaderKind::ValuesCsv,
       kBrokenBar,
       false,
       "612345.678" + kBrokenBar + "5712345.25\n612346.5" + kBrokenBar + "5712346.5\r\n",
       {point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"CSV at \"\xC2\xA7\", 3D",
       ReaderKind::ValuesCsv,
       kSection,
       true,
       "612345.678" + kSection + "5712345.25" + kSection + "87.5\r612346.5" + kSection + "5712346.5" + kSection +
           "-1e2\r",
       {point(612345.678, 5712345.25, 87.5), point(612346.5, 5712346.5, -100)}},
      {"text at \"\xC2\xA7\", a line a point",
       ReaderKind::ValuesLineSeparator,
       kSection,
       false,
       "612345.678" + kSection + "5712345.25\n612346.5" + kSection + "5712346.5\n",
       {point(612345.678, 5712345.25), point(612346.5, 5712346.5)}},
      {"a CSV line that holds \"\xC2\xA6\" only as a one-byte \"\xA6\" is no point",
       ReaderKind::ValuesCsv,
       kBrokenBar,
       false,
       "612345.678\xA6"
       "5712345.25\n612346.5" +
           kBrokenBar + "5712346.5\n",
       {refused(1, {}), point(612346.5, 5712346.5)}},
  };
  // A height word that starts like a number and is none refuses its own notation, found by width:
  // one point, one error, and nothing of it is read as a notation.
  for (const char* height : {"1e2.5", "1e2,5", "2e1-3", "1e2'5", "12e3.4.5", "1e2.", "1a2.5"}) {
    out.push_back({"by width, 3D, a height that is no number",
                   ReaderKind::NotationAcrossWidth,
                   ";",
                   true,
                   std::string("32UMU1234567890 ") + height + "\n",
                   {refused(1, {kTextHeightNotANumber})}});
  }
  // A refused height takes the text behind it on its line: one refused point is one error, and
  // the points behind it keep their places.
  out.push_back({"at \";\", 3D, a height that is no number",
                 ReaderKind::NotationAcrossSeparator,
                 ";",
                 true,
                 "32UMU1234567890;1e2.5\n",
                 {refused(1, {kTextHeightNotANumber})}});
  for (const char* height : {"x 1e2", "abc 1e2", "inf 1e2"}) {
    out.push_back({"at \";\", 3D, a refused height with text behind it",
                   ReaderKind::NotationAcrossSeparator,
                   ";",
                   true,
                   std::string("32UMU1234567890;") + height + "\n",
                   {refused(1, {kTextHeightNotANumber})}});
  }
  out.push_back({"at the blank separator, 3D, a refused height with a number behind it",
                 ReaderKind::NotationAcrossSeparator,
                 " ",
                 true,
                 "32UMU1234567890 x 1e2\n",
                 {refused(1, {kTextHeightNotANumber})}});
  out.push_back({"the first and the third point refused keep the places of the others",
                 ReaderKind::NotationAcrossSeparator,
                 ";",
                 true,
                 "32UMU1234567890;x 1e2\n33UUP0987654321;5\n31UDQ4812;x 1e2\n32UMU1234567890;7\n",
                 {refused(1, {kTextHeightNotANumber}), notation("33UUP0987654321", 5),
                  refused(3, {kTextHeightNotANumber}), notation("32UMU1234567890", 7)}});
  out.push_back({"a sheet whose height is found behind a word of letters",
                 ReaderKind::BlankAcrossBlank,
                 ";",
                 true,
                 "3546 NW abc 1e2\n",
                 {notation("3546 NW", 100)}});
  out.push_back({"a sheet at the blank separator whose height is a word of letters, a number behind",
                 ReaderKind::BlankAcrossSeparator,
                 " ",
                 true,
                 "3546 NW abc 1e2\n3547 SO 7\n",
                 {refused(1, {kTextHeightNotANumber}), notation("3547 SO", 7)}});
  // A height word that could begin a notation (`abc5`) behind the separator refuses its point and
  // goes with it: one refused point is one error, and the point behind keeps its place.
  // Pending: the reader gives the refused word back as a notation (at ";" named again).
  out.push_back({"at \";\", 3D, a height that could begin a notation",
                 ReaderKind::NotationAcrossSeparator,
                 ";",
                 true,
                 "32UMU1234567890;abc5\n33UUP0987654321;5\n",
                 {refused(1, {kTextHeightNotANumber}), notation("33UUP0987654321", 5)},
                 {},
                 true});
  // Pending: the reader gives the refused word back as a notation, the next field its height.
  out.push_back({"at the blank separator, 3D, a sheet's height that could begin a notation",
                 ReaderKind::BlankAcrossSeparator,
                 " ",
                 true,
                 "3546 NW412 abc5 3547 SO 2e-1\n",
                 {refused(1, {kTextHeightNotANumber}), notation("3547 SO", 0.2)},
                 {},
                 true});
  // A notation is whole words: none is cut out of words of more than ASCII around a blank.
  for (const ReaderKind reader : {ReaderKind::BlankLineBlank, ReaderKind::BlankAcrossBlank}) {
    out.push_back({"a heading of words of more than ASCII in front of sheets found by their blank",
                   reader,
                   ";",
                   false,
                   "H\xC3\xB6he Stra\xC3\x9F"
                   "e\n3546 NW412\n3547 SO\n",
                   {text(1), notation("3546 NW412"), notation("3547 SO")}});
    out.push_back({"a heading whose second word goes on beyond ASCII, in front of a sheet found by its blank",
                   reader,
                   ";",
                   false,
                   "abc Stra\xC3\x9F"
                   "e\n3546 NW412\n",
                   {text(1), notation("3546 NW412")}});
  }
  // Found by its blank across lines a notation keeps a final blank: a word with a blank behind it
  // is written as it stands (the transformation then names it), never taking the sheet behind it.
  out.push_back({"a word with a blank behind it alone on its line, in front of a sheet found by its blank",
                 ReaderKind::BlankAcrossBlank,
                 ";",
                 true,
                 "abc \n3546 NW412 5\n",
                 {notation("abc "), notation("3546 NW412", 5)}});
  // A sheet keeps its quadrant and the quadrant's digits.
  out.push_back({"a sheet with three quadrant digits and a height, blank separator, across lines",
                 ReaderKind::BlankAcrossSeparator,
                 " ",
                 true,
                 "3546 NW412 12.5\n3547 SO 7\n",
                 {notation("3546 NW412", 12.5), notation("3547 SO", 7)}});
  out.push_back({"a sheet with three quadrant digits and a height, blank separator, a line a point",
                 ReaderKind::BlankLineSeparator,
                 " ",
                 true,
                 "3546 NW412 12.5\n3547 SO 7\n",
                 {notation("3546 NW412", 12.5), notation("3547 SO", 7)}});
  out.push_back({"sheets with one to three quadrant digits found by their blank",
                 ReaderKind::BlankAcrossBlank,
                 ";",
                 false,
                 "3546 NW4\n3547 SO12 4711 NO123\n",
                 {notation("3546 NW4"), notation("3547 SO12"), notation("4711 NO123")}});
  // A heading in front of notations and between them moves none.
  out.push_back({"a heading in front of notations across lines by width",
                 ReaderKind::NotationAcrossWidth,
                 ";",
                 true,
                 "Rechtswert Hochwert\n32UMU1234567890 " + kMinus + "1e2\nabc def\n33UUP0987654321 5E3\n",
                 {text(), notation("32UMU1234567890", -100), text(), notation("33UUP0987654321", 5000)}});
  return out;
}

class ReaderCasesTest : public ReaderTest {
 protected:
  // Each row of the list as it says, or the rows that are not, with what their reader gave.
  void expectRows(bool pending) {
    std::string failed;
    for (const Row& row : rows()) {
      if (row.pending != pending) continue;
      FileOptions o;
      o.sourceSeparator = row.separator;
      o.threeD = row.threeD;
      o.readPosition = 1;
      if (row.reader == ReaderKind::ValuesAcrossWidth || row.reader == ReaderKind::ValuesLineColumn) {
        o.widthX = o.widthY = o.widthH = 99;
      }
      o = test::optionsFor(row.reader, o);
      // Reads of a few bytes, so that words and line breaks stand at any place of a read; a long
      // source in reads of the run's size.
      const std::size_t readBytes = row.source.size() > 65536 ? TextStream::kReadBytes : 7;
      const std::optional<std::vector<Answer>> answers =
          notationtokens::answersOf(row.reader, o, row.source, texts_, readBytes);
      const bool holds =
          answers &&
          (row.inOrder.empty() ? notationtokens::agree(row.out, *answers, test::acrossLines(row.reader), texts_)
                               : notationtokens::accountedFor(row.inOrder, row.threeD ? 3 : 2, *answers));
      if (holds) continue;
      failed += std::string("\n  ") + row.what + " (" + test::nameOf(row.reader) + "):";
      if (!answers) failed += " no end, or a protocol line that is no refused point's one line";
      for (const Answer& a : answers.value_or(std::vector<Answer>{})) {
        failed += a.read ? " " + (a.notation.empty() ? std::to_string(a.x) + ";" + std::to_string(a.y) : a.notation) +
                               ";" + std::to_string(a.h)
                         : " [" + a.error + "]";
      }
    }
    EXPECT_TRUE(failed.empty()) << failed;
  }
};

TEST_F(ReaderCasesTest, EveryRowIsReadAsTheReadingRulesSay) { expectRows(false); }

// The rows that await the readers' fix; each moves to the list above once it holds.
TEST_F(ReaderCasesTest, DISABLED_PendingRowsAreReadAsTheReadingRulesSay) { expectRows(true); }

}  // namespace readercases
}  // namespace vdm::filetrans
