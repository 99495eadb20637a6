// The one grouping of words into points across lines: what each word becomes by its role and its
// place, and what a refused point takes.
#include "filetrans/assembler.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "filetrans/fileoptions.h"

namespace vdm::filetrans {
namespace {

std::string shownValue(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string why(const Assembled& a) {
  if (a.text == kTextValueApart) return "apart";
  if (a.text == kTextValueAloneMayShift) return "alone";
  if (a.text == kTextValueMissingShift) return "missing, pairs may move";
  switch (a.why) {
    case FieldRefusal::Sign:
      return "sign";
    case FieldRefusal::Ambiguous:
      return "two readings";
    case FieldRefusal::NotANumber:
      return "no number";
    case FieldRefusal::Empty:
      return "missing";
    case FieldRefusal::Range:
      return "range";
    default:
      return "?";
  }
}

// The answers to `source` in order: a point as "P x y [h]", a refusal as "R why {its words}" (a
// sign parted from its digits a word of its own).
std::string assembled(std::string_view source, std::string_view separator, bool threeD,
                      std::int64_t reach = std::int64_t{1} << 20, std::int64_t valuesWithin = 0) {
  LexRules rules;
  rules.separator = separator;
  TextLexer lexer(source, rules);
  Assembler assembler(threeD ? 3 : 2, separator.empty() || separator == " " || separator == "\t", reach, valuesWithin);
  std::string out;
  const auto take = [&] {
    while (assembler.ready()) {
      const Assembled& a = assembler.next();
      if (!out.empty()) out += " | ";
      if (a.is == Assembled::Is::Point) {
        out += "P";
        for (int k = 0; k < (threeD ? 3 : 2); ++k) out += " " + shownValue(a.values[k]);
        continue;
      }
      out += "R " + why(a) + " {";
      const auto* words = assembler.words(a);
      for (std::size_t k = 0; k < a.wordCount; ++k)
        out +=
            (k > 0 ? "," : "") + std::string(source.substr(static_cast<std::size_t>(words[k].first),
                                                           static_cast<std::size_t>(words[k].second - words[k].first)));
      out += "}";
    }
  };
  for (Token t = lexer.next(); t.type != TokenType::End; t = lexer.next()) {
    assembler.add(assemblyItem(t, lexer.text(t), '.'));
    take();
  }
  assembler.end();
  take();
  return out;
}

// A source, the separator and dimension it is read with, and what the assembler makes of it.
struct AssemblyRow {
  const char* what;
  std::string source;
  const char* separator;
  bool threeD;
  std::string expected;
};

void expectAssembled(const std::vector<AssemblyRow>& rows) {
  for (const AssemblyRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(assembled(row.source, row.separator, row.threeD), row.expected);
  }
}

TEST(Assembler, EachWordIsWhatItsRoleAndPlaceMakeIt) {
  const std::vector<AssemblyRow> rows = {
      {"a mark glued to digits between x and y is refused alone", "612346.5;12%;5712346.5\n1;2\n", ";", false,
       "P 612346.5 5712346.5 | R no number {12%} | P 1 2"},
      {"... between y and the height: the height behind it is the point's", "612346.5;5712346.5;12%;88.25\n1;2;3\n",
       ";", true, "P 612346.5 5712346.5 88.25 | R no number {12%} | P 1 2 3"},
      {"... behind the values: no value behind it on its line", "1;2;3.OG\n4;5\n", ";", false,
       "P 1 2 | R alone {3.OG} | P 4 5"},
      {"... alone on its line", "12.03.2024\n1 2\n", " ", false, "R alone {12.03.2024} | P 1 2"},
      {"a word between y and the height passes, at the blank too", "612346.5 5712346.5 GR 88.25\n1 2 3\n", " ", true,
       "P 612346.5 5712346.5 88.25 | P 1 2 3"},
      {"... on the next line", "612346.5 5712346.5\nGR 88.25\n1 2 3\n", " ", true,
       "P 612346.5 5712346.5 88.25 | P 1 2 3"},
      {"a sign parted from x takes its point, no value left", "- 612346.5 5712346.5\n1 2\n", " ", false,
       "R sign {-,612346.5,5712346.5} | P 1 2"},
      {"a remark ending in a dash in front of the values", "Weg \xE2\x80\x93 612346.5 5712346.5\n1 2\n", " ", false,
       "R sign {\xE2\x80\x93,612346.5,5712346.5} | P 1 2"},
      {"a sign parted from y in 3D", "612346.5 - 5712346.5 88.25\n1 2 3\n", " ", true,
       "R sign {612346.5,-,5712346.5,88.25} | P 1 2 3"},
      {"a refused point's digits are not read again", "5334778.894;- 796987.274;5827473.090;691602.325;\n", ";", false,
       "R sign {5334778.894,-,796987.274} | P 5827473.09 691602.325"},
      {"... behind a y that only looks like a number", "5334778.894;3.OG;- 796987.274;5827473.090;\n1;2\n", ";", false,
       "R no number {5334778.894,3.OG} | R sign {-,796987.274,5827473.090} | P 1 2"},
      {"a spreadsheet's export: quoted names pass, quoted numbers are values",
       "\"P 1\";\"612345.678\";\"5712345.25\";\"Stra\xC3\x9F"
       "e 7, Ecke\"\n",
       ";", false, "P 612345.678 5712345.25"},
      {"a name's digits are the name's with CR LF", "Pkt 12 612346.5 5712346.5 88.25\r\n1 2 3\r\n", " ", true,
       "P 612346.5 5712346.5 88.25 | P 1 2 3"},
      {"... behind a thin space",
       "Pkt\xE2\x80\x89"
       "12 796987.274 5827473.090\n1 2\n",
       " ", false, "P 796987.274 5827473.09 | P 1 2"},
      {"... unless the line's values make whole points only with them", "GR 612345 5712345\n", " ", false,
       "P 612345 5712345"},
      {"values in one field read two ways", "79 6987.274;5827473.090\n1;2\n", ";", false,
       "R two readings {6987.274,5827473.090,79} | P 1 2"},
      {"a name's digits that may group the value behind them", "Pkt 12 345.678;5827473.090\n", ";", false,
       "R two readings {12 345.678,5827473.090}"},
      {"a value no separator pairs stands apart", "1;2;3\n4;5\n", ";", false, "P 1 2 | R apart {3} | P 4 5"},
      {"digit groups behind y on its line", "612345.5;5712345.5 9\n1;2\n", ";", false,
       "R two readings {612345.5,5712345.5,9} | P 1 2"},
      {"... at the blank, and the height behind them", "1000.5 5 800 000.5 12\n1 2 3\n", " ", true,
       "R two readings {1000.5,5,12,800,000.5} | P 1 2 3"},
      {"brackets around a point's values", "(612346.5 5712346.5)\n1 2\n", " ", false,
       "R no number {(612346.5,5712346.5)} | P 1 2"},
      {"a value missing at the end", "1 2\n3\n", " ", false, "P 1 2 | R missing {3}"},
  };
  expectAssembled(rows);
}

// A word or a lone mark where an unfinished point's next value should be, its line's end behind it,
// stands for that value: the point is refused with it and takes nothing from the next line, at the
// blank and at another separator, in 2D and 3D. A word behind a finished point passes, and a sign
// never takes digits across a line end.
TEST(Assembler, APlaceholderAtALinesEndTakesNothingFromTheNextLine) {
  const std::string next = "612346.5 5712346.5 88.25\n612347.125 5712347.75 89.125\n";
  const std::vector<AssemblyRow> rows = {
      {"a word for the height", "612345.678 5712345.25 none\n" + next, " ", true,
       "R missing {612345.678,5712345.25,none} | P 612346.5 5712346.5 88.25 | P 612347.125 5712347.75 89.125"},
      {"a dash for the height", "612345.678 5712345.25 -\n" + next, " ", true,
       "R missing {612345.678,5712345.25,-} | P 612346.5 5712346.5 88.25 | P 612347.125 5712347.75 89.125"},
      {"empty quotes for y, 2D", "612345.678 \"\"\n612346.5 5712346.5\n", " ", false,
       "R missing {612345.678,\"\"} | P 612346.5 5712346.5"},
      {"a number-like word for y", "612345.678 k.A.1\n612346.5 5712346.5\n", " ", false,
       "R no number {612345.678,k.A.1} | P 612346.5 5712346.5"},
      {"at \";\", a code for the height", "612345.678;5712345.25;GR\n612346.5;5712346.5;88.25\n", ";", true,
       "R missing {612345.678,5712345.25,GR} | P 612346.5 5712346.5 88.25"},
      {"at \";\", three dots for y", "612345.678;...\n612346.5;5712346.5\n", ";", false,
       "R missing {612345.678,...} | P 612346.5 5712346.5"},
      {"a word behind a finished point passes", "612345.678 5712345.25 88.5 P1\n" + next, " ", true,
       "P 612345.678 5712345.25 88.5 | P 612346.5 5712346.5 88.25 | P 612347.125 5712347.75 89.125"},
      {"a word alone on its line passes", "612345.678 5712345.25\nnone\n88.5\n", " ", true,
       "P 612345.678 5712345.25 88.5"},
      {"a sign takes the digits behind it on its line", "612345.678 - 5712345.25\n612346.5 5712346.5\n", " ", false,
       "R sign {612345.678,-,5712345.25} | P 612346.5 5712346.5"},
  };
  expectAssembled(rows);
}

// Digits behind a word are a name's only where that word holds a letter: behind a mark alone, a
// control byte, a bracket or code page 1252's × and ÷ they are a value. A letter beyond ASCII begins
// a name as well, in UTF-8 and in code page 1252 (a byte that starts no UTF-8 character).
TEST(Assembler, ANameIsBegunByALetter) {
  for (const char* mark : {"#", "!", "(", "*", "\x02", "\xD7", "\xF7"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(mark)));
    EXPECT_EQ(assembled(std::string(mark) + " 450\r\n" + mark + " 450\r\n", " ", false), "P 450 450");
  }
  for (const char* name : {"#P1", "\xC3\xA9", "\xDC", "\xFF", "\x8A", "(\xE9"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(name)));
    EXPECT_EQ(assembled(std::string(name) + " 450\r\n" + name + " 450\r\n", " ", false), "");
    EXPECT_EQ(assembled(std::string(name) + " 12 612346.5 5712346.5\r\n", " ", false), "P 612346.5 5712346.5");
  }
}

// At a separator other than the blank a word that only looks like a number is judged by the values
// of its line: in front of x with a separator behind it, it damages that point; behind the last
// value it is refused alone; a line of such words and no separator names each alone.
TEST(Assembler, ANumberLikeWordAtTheSeparatorIsJudgedByItsPlace) {
  EXPECT_EQ(assembled("612345.678;5712345.25 1.2.3;5712345.25 612346.5;5712346.5\n", ";", false),
            "P 612345.678 5712345.25 | R no number {1.2.3,5712345.25} | P 612346.5 5712346.5");
  EXPECT_EQ(assembled("612345.678;5712345.25 12.03.2024\n", ";", false),
            "P 612345.678 5712345.25 | R alone {12.03.2024}");
  EXPECT_EQ(assembled("3.OG 3.OG 3.OG\n", ";", false), "R alone {3.OG} | R alone {3.OG} | R alone {3.OG}");
  EXPECT_EQ(assembled("3.OG 3.OG\n1;2\n", ";", false), "R alone {3.OG} | R alone {3.OG} | P 1 2");
}

// A quoted number reads the same whatever the width of the blanks inside its quotes.
TEST(Assembler, BlanksOfEveryWidthInsideAQuotedNumber) {
  for (const char* blank : {" ", "\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(blank)));
    const std::string b = blank;
    EXPECT_EQ(assembled("\"" + b + "796987.274\" 5827473.090\n691602.325 5334778.894\n", " ", false),
              "P 796987.274 5827473.09 | P 691602.325 5334778.894");
    EXPECT_EQ(assembled("796987.274;\"5827473.090" + b + "\"\n691602.325;5334778.894\n", ";", false),
              "P 796987.274 5827473.09 | P 691602.325 5334778.894");
  }
}

// A line of any length is read whole: its parts are cut behind a separator, so that no value is
// parted from the separator behind it.
TEST(Assembler, ALongLineIsReadWhole) {
  std::string line;
  for (int i = 0; i < 6000; ++i) line += "3400173.219;5300071.357 ";
  const std::string out = assembled(line + "\n", ";", false);
  std::size_t points = 0;
  for (std::size_t at = out.find("P 3400173.219 5300071.357"); at != std::string::npos;
       at = out.find("P 3400173.219 5300071.357", at + 1))
    ++points;
  EXPECT_EQ(points, 6000U);
  EXPECT_EQ(out.find("R "), std::string::npos);
}

// The same words give the same points whatever the line end and whether the last line has one.
TEST(Assembler, EveryLineEndGroupsAlike) {
  const std::string lines[] = {"Pkt 12 612346.5 5712346.5 88.25", "- 1 2 3", "12.03.2024 4 5 6"};
  for (const char* end : {"\n", "\r\n", "\r", ""}) {
    std::string source;
    for (const std::string& line : lines) source += line + (*end != '\0' ? end : "\n");
    if (*end == '\0') source.pop_back();
    SCOPED_TRACE(testing::PrintToString(source));
    EXPECT_EQ(assembled(source, " ", true),
              "P 612346.5 5712346.5 88.25 | R sign {-,1,2,3} | R no number {12.03.2024} | P 4 5 6");
  }
}

}  // namespace
}  // namespace vdm::filetrans

namespace vdm::filetrans {
namespace {

// A line of values that no separator pairs reads two ways, and a point takes them only within its
// reach: past it the next point begins, so that a line of any length holds no more than a reach of
// words at once. The same behind a whole point.
TEST(Assembler, APointTakesNoWordBeyondItsReach) {
  // A point names its own value first, then the words it took.
  EXPECT_EQ(assembled("1 2 3 4 5 6 7 8\n", ";", false, 8), "R two readings {4,1,2,3} | R two readings {8,5,6,7}");
  EXPECT_EQ(assembled("1;2 3 4 5 6 7 8\n", ";", false, 8), "R two readings {1,2,3,4} | R two readings {8,5,6,7}");
}

}  // namespace
}  // namespace vdm::filetrans

namespace vdm::filetrans {
namespace {

// Where a point's values begin within a bound of its first (as by width), a value further behind
// begins the next point; the open point is refused, and says that the pairs behind may have moved.
TEST(Assembler, APointsValuesBeginWithinTheirBound) {
  const std::string gap(20, ' ');
  struct Row {
    const char* what;
    std::string source;
    bool threeD;
    std::string expected;
  };
  const Row rows[] = {
      {"y just within", "1" + gap.substr(0, 18) + "2\n3 4\n", false, "P 1 2 | P 3 4"},
      {"y at the bound begins the next point", "1" + gap.substr(0, 19) + "2 3\n", false,
       "R missing, pairs may move {1} | P 2 3"},
      {"... across lines", "1\n" + gap + "\n2 3\n", false, "R missing, pairs may move {1} | P 2 3"},
      {"the height beyond it, measured from x", "1 2" + gap + "3\n4 5 6\n", true,
       "R missing, pairs may move {1,2} | P 3 4 5 | R missing {6}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(assembled(row.source, "", row.threeD, std::int64_t{1} << 20, 20), row.expected);
  }
}

}  // namespace
}  // namespace vdm::filetrans
