// Values across lines, read by the separator or by width: every value of the source lands in a
// written point or in a refused point that the protocol names at its place. Each row is whole in
// itself: the separators and the dimension it is read with, the source with "{s}" for the separator
// and LF line ends (read again with CRLF and CR), the points written and the protocol's lines.
#include <cstdio>

#include "reader_fixture.h"
#include "filetrans/blockreader.h"

namespace vdm::filetrans {
namespace {

struct Point {
  double x, y, h = 0;
};

struct Named {
  long place;  // the point's number among the points read, refused ones counted
  int text;    // the reason's text
};

struct Row {
  const char* what;
  std::vector<std::string> separators;  // "" reads by width
  bool threeD;
  std::string source;  // "{s}" stands for the separator, "\n" for every line end
  std::vector<Point> written;
  std::vector<Named> named;
};

const std::vector<std::string> kEverySeparator = {";", ",", "|", "¦", "§", " ", "\t"};
const std::vector<std::string> kBlankSeparators = {" ", "\t"};
const std::vector<std::string> kOtherSeparators = {";", ",", "|", "¦", "§"};

std::string replaced(std::string text, const std::string& what, const std::string& by) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
    text.replace(at, what.size(), by);
  return text;
}

struct Outcome {
  std::vector<Point> written;
  std::vector<std::string> lines;
};

class ValuesAcrossLines : public ReaderTest {
 protected:
  Outcome run(const std::string& source, const std::string& separator, bool threeD) {
    SourceFile file;
    openSource(file, "values.txt", source);
    ErrorLines sink;
    const FileOptions o = with([&](FileOptions& options) {
      options.sourceSeparator = separator;
      options.threeD = threeD;
    });
    BlockReader reader(file.file(), file.startPosition(), o, texts_, sink,
                       separator.empty() ? BlockReader::Kind::NumbersByWidth : BlockReader::Kind::NumbersBySeparator);
    Outcome out;
    for (long call = 1; call < 100000; ++call) {
      PointValues p;
      std::string error;
      const int code = reader.read(p, error, call);
      if (code == kPointRead) out.written.push_back({p.x, p.y, p.h});
      if (code == kSourceEnd) break;
    }
    EXPECT_TRUE(reader.readFailure().empty()) << reader.readFailure();
    out.lines = sink.lines;
    return out;
  }

  // A reason with a "#" names the separator there.
  std::string line(const Named& n, const std::string& separator) const {
    return texts_[kTextPoint] + " " + std::to_string(n.place) + ": " + separatorNamed(texts_[n.text], separator);
  }

  void check(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      for (const std::string& separator : row.separators) {
        for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
          const std::string source = replaced(replaced(row.source, "\n", lineEnd), "{s}", separator);
          SCOPED_TRACE(std::string(row.what) + " " + testing::PrintToString(source.substr(0, 200)) + " at " +
                       testing::PrintToString(separator) + (row.threeD ? " in 3D" : " in 2D"));
          const Outcome got = run(source, separator, row.threeD);
          EXPECT_EQ(got.written.size(), row.written.size());
          for (std::size_t i = 0; i < std::min(got.written.size(), row.written.size()); ++i) {
            EXPECT_DOUBLE_EQ(got.written[i].x, row.written[i].x) << i;
            EXPECT_DOUBLE_EQ(got.written[i].y, row.written[i].y) << i;
            EXPECT_DOUBLE_EQ(got.written[i].h, row.written[i].h) << i;
          }
          std::vector<std::string> expected;
          for (const Named& n : row.named) expected.push_back(line(n, separator));
          EXPECT_EQ(got.lines, expected);
        }
      }
    }
  }
};

const Point kFirst{612345.678, 5712345.25};
const Point kSecond{612346.5, 5712346.5};

// A line of text in front of, between or behind the values takes its own words only: the values
// behind it keep their pairs, whatever the separator.
TEST_F(ValuesAcrossLines, TextLinesTakeNoValueWithThem) {
  const std::string points = "612345.678{s}5712345.25\n612346.5{s}5712346.5\n";
  check({
      {"one word in front", kEverySeparator, false, "abc\n" + points, {kFirst, kSecond}, {}},
      {"two words in front", kEverySeparator, false, "abc def\n" + points, {kFirst, kSecond}, {}},
      {"column names", kEverySeparator, false, "E{s}N\n" + points, {kFirst, kSecond}, {}},
      {"column names in words", kEverySeparator, false, "Rechtswert Hochwert\n" + points, {kFirst, kSecond}, {}},
      {"words that are not ASCII", kEverySeparator, false, "Höhe Straße Ärger\n" + points, {kFirst, kSecond}, {}},
      {"text in front, between and behind",
       kEverySeparator,
       false,
       "Punkte\n612345.678{s}5712345.25\nabc def\n612346.5{s}5712346.5\nEnde\n",
       {kFirst, kSecond},
       {}},
      {"a name in front of the values on their line",
       kBlankSeparators,
       false,
       "Pkt{s}" + std::string("612345.678{s}5712345.25\nPkt{s}612346.5{s}5712346.5\n"),
       {kFirst, kSecond},
       {}},
      {"in 3D", kEverySeparator, true, "E{s}N{s}H\n1{s}2{s}3\nabc\n4{s}5{s}6\nxyz\n", {{1, 2, 3}, {4, 5, 6}}, {}},
      {"by width",
       {""},
       false,
       "abc def\n612345.678 5712345.25\nE N\n612346.5 5712346.5\nEnde\n",
       {kFirst, kSecond},
       {}},
  });
}

// Where the separator is no blank, a line break parts no values: a value that no separator pairs
// with another goes into no point and is named at its place, the points around it read as before.
TEST_F(ValuesAcrossLines, AValueThatNoSeparatorPairsIsNamed) {
  check({
      {"the help's example with one separator",
       kOtherSeparators,
       false,
       "796987.274\n5827473.090{s}691602.325\n5334778.894",
       {{5827473.090, 691602.325}},
       {{1, kTextValueApart}, {3, kTextValueApart}}},
      {"the help's example as written, at a separator it does not hold",
       kOtherSeparators,
       false,
       "796987.274\n5827473.090 691602.325\n5334778.894\n",
       {},
       {{1, kTextValueApart}, {2, kTextValueApart}, {3, kTextValueApart}}},
      {"... and at the blank and the tab, two points",
       kBlankSeparators,
       false,
       "796987.274\n5827473.090{s}691602.325\n5334778.894\n",
       {{796987.274, 5827473.090}, {691602.325, 5334778.894}},
       {}},
      {"a point number in front of the values",
       kOtherSeparators,
       false,
       "1{s}796987.274{s}5827473.090\n2{s}691602.325{s}5334778.894\n",
       {{1, 796987.274}, {2, 691602.325}},
       {{2, kTextValueApart}, {4, kTextValueApart}}},
      {"a value behind a point on its line",
       kOtherSeparators,
       false,
       "1{s}2{s}3\n4{s}5\n",
       {{1, 2}, {4, 5}},
       {{2, kTextValueApart}}},
      {"a sign alone as the height takes its digits from the next line",
       kOtherSeparators,
       true,
       "1234.5{s}567.25{s}-\n8.5\n623456.789{s}5723456.75{s}91.25\n",
       {{623456.789, 5723456.75, 91.25}},
       {{1, kTextValueSign}}},
  });
}

// At the blank or the tab as separator a word that starts like a number but is none (a date, a
// floor) on a line that holds text is refused alone and takes no value with it: the pairs behind
// keep theirs. Among values alone a damaged value keeps its partner.
TEST_F(ValuesAcrossLines, AValueLikeWordBesideTextTakesNoPartner) {
  const std::string points = "612345.678{s}5712345.25\n612346.5{s}5712346.5\n";
  std::vector<Row> rows;
  for (const std::string word : {"12.03.2024", "3.OG", "2024-03-12"}) {
    rows.push_back({"text in front",
                    kBlankSeparators,
                    false,
                    "Messung{s}" + word + "\n" + points,
                    {kFirst, kSecond},
                    {{1, kTextPointNotANumber}}});
    rows.push_back({"text behind",
                    kBlankSeparators,
                    false,
                    word + "{s}Messung\n" + points,
                    {kFirst, kSecond},
                    {{1, kTextPointNotANumber}}});
    rows.push_back({"between points",
                    kBlankSeparators,
                    true,
                    "1{s}2{s}3\nStand{s}" + word + "\n4{s}5{s}6\n",
                    {{1, 2, 3}, {4, 5, 6}},
                    {{2, kTextPointNotANumber}}});
  }
  rows.push_back({"a blank inside the field at the tab",
                  kBlankSeparators,
                  false,
                  "Messung 12.03.2024\n" + points,
                  {kFirst, kSecond},
                  {{1, kTextPointNotANumber}}});
  rows.push_back({"a damaged value among values",
                  kBlankSeparators,
                  false,
                  "612345.67x{s}5712345.25\n612346.5{s}5712346.5\n",
                  {kSecond},
                  {{1, kTextPointNotANumber}}});
  check(rows);
}

// A refused y takes every digit group that could go on with it, however many: none of them is
// read again, and the value behind them that no point takes is named.
TEST_F(ValuesAcrossLines, ARefusedYTakesAllItsGroups) {
  std::string groups;
  for (int k = 0; k < 9; ++k) groups += " 345";
  check({
      {"nine groups",
       kOtherSeparators,
       false,
       "1{s}2" + groups + "{s}7",
       {},
       {{1, kTextValueAmbiguous}, {2, kTextValueApart}}},
      {"eight groups",
       kOtherSeparators,
       false,
       "1{s}2" + groups.substr(4) + "{s}7\n8{s}9\n",
       {{8, 9}},
       {{1, kTextValueAmbiguous}, {2, kTextValueApart}}},
      {"in 3D, with the height",
       kOtherSeparators,
       true,
       "1{s}2" + groups + "{s}7\n8{s}9{s}10\n",
       {{8, 9, 10}},
       {{1, kTextValueAmbiguous}}},
  });
}

// A word longer than a point may reach (1 MiB) is named as a shorter one is, and the points
// behind it are read.
TEST_F(ValuesAcrossLines, AWordLongerThanAPointsReachIsNamed) {
  const std::string word(std::size_t{2} << 20, '7');
  check({
      {"in front of two points",
       kEverySeparator,
       false,
       word + " 1{s}2\n3{s}4\n",
       {{1, 2}, {3, 4}},
       {{1, kTextValueRange}}},
      {"alone", kEverySeparator, false, word, {}, {{1, kTextValueRange}}},
  });
}

}  // namespace
}  // namespace vdm::filetrans
