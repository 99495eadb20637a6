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

TEST(Assembler, EachWordIsWhatItsRoleAndPlaceMakeIt) {
  struct Row {
    const char* what;
    std::string source;
    const char* separator;
    bool threeD;
    std::string expected;
  };
  const Row rows[] = {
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
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(assembled(row.source, row.separator, row.threeD), row.expected);
  }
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
