// One table of reader cases: each row the source's bytes and the settings a user picks, and what
// the reading rules make of them: the points written and the points refused, each named at its
// place (its number among the points read and refused across lines, its line one point a line)
// with the text that says why. Every reader finding goes in as one row. A line of text may be
// passed over or named at its place; a row whose pairing the rules leave to the order its values
// stand in lists those values: each is in a written point, in that order, or named. A row may be
// read with several separators, each "{s}" of its source the separator, and with every line end,
// each "\n" of its source LF, CRLF and CR in turn.
#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "../support/notation_tokens.h"
#include "reader_fixture.h"
#include "../support/wide_characters.h"

namespace vdm::filetrans {
namespace readercases {

using notationtokens::Answer;
using notationtokens::Expected;
using test::ReaderKind;

// The separators a row is read with: one, or a list of them.
struct Separators {
  Separators(const char* one) : list{one} {}
  Separators(std::string one) : list{std::move(one)} {}
  Separators(std::vector<std::string> many) : list(std::move(many)) {}
  std::vector<std::string> list;
};

const std::vector<std::string> kEverySeparator = {";", ",", "|", "\xC2\xA6", "\xC2\xA7", " ", "\t"};
const std::vector<std::string> kBlankSeparators = {" ", "\t"};
const std::vector<std::string> kOtherSeparators = {";", ",", "|", "\xC2\xA6", "\xC2\xA7"};

struct Row {
  const char* what;
  ReaderKind reader;
  Separators separator;
  bool threeD;
  std::string source;
  std::vector<Expected> out;
  // When not empty: the source's values in the order they stand, each in a written point or named.
  std::vector<double> inOrder = {};
  // Read with LF, CRLF and CR in turn for each "\n" of the source.
  bool everyLineEnd = false;
  bool decimalComma = false;
};

// `rows`, each read with every line end.
void addAtEveryLineEnd(std::vector<Row>& out, std::vector<Row> rows) {
  for (Row& row : rows) {
    row.everyLineEnd = true;
    out.push_back(std::move(row));
  }
}

std::string replaced(std::string text, std::string_view what, std::string_view by) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size())) {
    text.replace(at, what.size(), by);
  }
  return text;
}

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

void valuesAcrossLines(std::vector<Row>& out);

std::vector<Row> rows() {
  std::vector<Row> out = {
      // A height whose field opens a quote and never closes it refuses its point, as y's does.
      {"a height that opens a quote and leaves it open, across lines at \";\"",
       ReaderKind::ValuesAcrossSeparator,
       ";",
       true,
       "612345.678;5712345.25;\"100\n612346.5;5712346.5;\"7\"\n",
       {refused(1, {kTextQuoteOpen}), point(612346.5, 5712346.5, 7)}},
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
  out.push_back({"at \";\", 3D, a height that could begin a notation",
                 ReaderKind::NotationAcrossSeparator,
                 ";",
                 true,
                 "32UMU1234567890;abc5\n33UUP0987654321;5\n",
                 {refused(1, {kTextHeightNotANumber}), notation("33UUP0987654321", 5)}});
  // Across lines every number of a source of notations is in a point or named: one alone on its
  // line (a height parted from its notation, a sheet without its quadrant) or a point number in
  // front of a notation is a refused point of its own. In 2D one behind a notation on its line
  // gives the notation two readings, by separator as by width or by its blank.
  {
    std::vector<Row> apart;
    for (const bool threeD : {false, true}) {
      apart.push_back({"a number alone on its line, by separator",
                       ReaderKind::NotationAcrossSeparator,
                       kEverySeparator,
                       threeD,
                       "32UMU1234567890{s}\n5\n33UUP0987654321{s}\n",
                       {notation("32UMU1234567890"), refused(2, {kTextNumberApart}), notation("33UUP0987654321")}});
      apart.push_back({"a number alone on its line, sheets by separator",
                       ReaderKind::BlankAcrossSeparator,
                       kEverySeparator,
                       threeD,
                       "3546 NW{s}\n5.5\n3547 SO{s}\n",
                       {notation("3546 NW"), refused(2, {kTextNumberApart}), notation("3547 SO")}});
      apart.push_back({"a number alone on its line, by width",
                       ReaderKind::NotationAcrossWidth,
                       ";",
                       threeD,
                       "32UMU1234567890\n-5.5\n33UUP0987654321\n",
                       {notation("32UMU1234567890"), refused(2, {kTextNumberApart}), notation("33UUP0987654321")}});
      apart.push_back({"a number alone on its line, by the blank",
                       ReaderKind::BlankAcrossBlank,
                       ";",
                       threeD,
                       "3546 NW\n5.5\n3547 SO\n",
                       {notation("3546 NW"), refused(2, {kTextNumberApart}), notation("3547 SO")}});
    }
    apart.push_back({"a point number in front of a notation",
                     ReaderKind::NotationAcrossSeparator,
                     kOtherSeparators,
                     true,
                     "1{s}32UMU1234567890{s}5.5\n",
                     {refused(1, {kTextNumberApart}), notation("32UMU1234567890", 5.5)}});
    apart.push_back({"2D, a number behind a notation on its line, by width",
                     ReaderKind::NotationAcrossWidth,
                     ";",
                     false,
                     "32UMU1234567890 5.5\n33UUP0987654321\n",
                     {refused(1, {kTextNotationValueBehind}), notation("33UUP0987654321")}});
    apart.push_back({"2D, a number behind a sheet on its line, by the blank",
                     ReaderKind::BlankAcrossBlank,
                     ";",
                     false,
                     "3546 NW 5.5\n3547 SO\n",
                     {refused(1, {kTextNotationValueBehind}), notation("3547 SO")}});
    addAtEveryLineEnd(out, std::move(apart));
  }
  // Found without a separator, a notation is a whole word: a number-like word that holds one is
  // named whole, and text glued to a notation that holds a digit gives it two readings, in 2D as in
  // 3D; a semicolon ends a word as a blank does, so the height behind it is read.
  {
    std::vector<Row> glued;
    for (const bool threeD : {false, true}) {
      glued.push_back({"a notation behind a number and a slash is no notation, by width",
                       ReaderKind::NotationAcrossWidth,
                       ";",
                       threeD,
                       "33UUP0987654321\n12.5/32UMV1234512345\n33UUP0987654321\n",
                       {notation("33UUP0987654321"), refused(2, {kTextNumberApart}), notation("33UUP0987654321")}});
      for (const char* stuck : {"/12.5", "(12.5)", ":55.5", ",55.5"}) {
        glued.push_back({stuck,
                         ReaderKind::NotationAcrossWidth,
                         ";",
                         threeD,
                         std::string("32UMV1234512345") + stuck + "\n33UUP0987654321\n",
                         {refused(1, {kTextNotationValueBehind}), notation("33UUP0987654321")}});
      }
      glued.push_back({"a sheet with a slash and a number glued to its quadrant, by the blank",
                       ReaderKind::BlankAcrossBlank,
                       ";",
                       threeD,
                       "3546 NW12/12.5\n3547 SO\n",
                       {refused(1, {kTextNotationValueBehind}), notation("3547 SO")}});
    }
    for (const char* parted : {";", "; ", " ;"}) {
      glued.push_back({"3D by width, the height behind a semicolon",
                       ReaderKind::NotationAcrossWidth,
                       ";",
                       true,
                       std::string("32UMU1334567890") + parted + "55.5\n33UUP0987654321 7\n",
                       {notation("32UMU1334567890", 55.5), notation("33UUP0987654321", 7)}});
      glued.push_back({"2D by width, a number behind a semicolon gives two readings",
                       ReaderKind::NotationAcrossWidth,
                       ";",
                       false,
                       std::string("32UMU1334567890") + parted + "5.5\n33UUP0987654321\n",
                       {refused(1, {kTextNotationValueBehind}), notation("33UUP0987654321")}});
    }
    addAtEveryLineEnd(out, std::move(glued));
  }
  // Found by its blank, a word of a notation's shape with no blank inside alone on its line is
  // written as it stands, as by separator, for the transformation to name; one with a number glued
  // to it has two readings. A sheet with its quadrant is the notation whatever word stands in
  // front of it, one a line as across lines.
  {
    std::vector<Row> alone;
    for (const bool threeD : {false, true}) {
      for (const char* word : {"2020NW", "1234abc", "abc5"}) {
        alone.push_back({word,
                         ReaderKind::BlankAcrossBlank,
                         ";",
                         threeD,
                         std::string("3547 SO\n") + word + "\n3546 NW\n",
                         {notation("3547 SO"), notation(word), notation("3546 NW")}});
        if (!threeD) {
          alone.push_back({word,
                           ReaderKind::BlankLineBlank,
                           ";",
                           false,
                           std::string("3547 SO\n") + word + "\n3546 NW\n",
                           {notation("3547 SO"), notation(word), notation("3546 NW")}});
        }
      }
      alone.push_back({"a notation with a number glued to it alone on its line, by the blank",
                       ReaderKind::BlankAcrossBlank,
                       ";",
                       threeD,
                       "3547 SO\n32UMV1234512345-7.5\n3546 NW\n",
                       {notation("3547 SO"), refused(2, {kTextNotationValueBehind}), notation("3546 NW")}});
      alone.push_back({"a word in front of a sheet with its quadrant, one a line by the blank",
                       ReaderKind::BlankLineBlank,
                       ";",
                       threeD,
                       threeD ? "GR 3546 NW412 12.5\nPkt 12 3547 SO 7\n" : "GR 3546 NW412\nPkt 12 3547 SO\n",
                       {notation("3546 NW412", threeD ? 12.5 : 0.0), notation("3547 SO", threeD ? 7.0 : 0.0)}});
    }
    // In columns one a line, digits alone and a number with its exponent are no notation, as by
    // separator: the line holds none.
    alone.push_back({"a number in the notation's column, one a line",
                     ReaderKind::NotationLineColumn,
                     ";",
                     false,
                     "123\n33UUP0987654321\n1e2\n",
                     {refused(1, {kTextNotANumber}), notation("33UUP0987654321"), refused(3, {kTextNotANumber})}});
    addAtEveryLineEnd(out, std::move(alone));
  }
  // So is a notation there in 3D: it is the height, and goes with the point it refuses.
  out.push_back({"in 3D a notation behind the separator is a height",
                 ReaderKind::NotationAcrossSeparator,
                 kOtherSeparators,
                 true,
                 "32UMU1234567890{s}33UUP0987654321\n31UDQ4812{s}5\n",
                 {refused(1, {kTextHeightNotANumber}), notation("31UDQ4812", 5)}});
  out.push_back({"at the blank separator, 3D, a sheet's height that could begin a notation",
                 ReaderKind::BlankAcrossSeparator,
                 " ",
                 true,
                 "3546 NW412 abc5 3547 SO 2e-1\n",
                 {refused(1, {kTextHeightNotANumber}), notation("3547 SO", 0.2)}});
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
  // Found by its blank across lines a word of letters alone on its line is a code that passes,
  // blanks behind it or not, never taking the sheet behind it.
  out.push_back({"a word with a blank behind it alone on its line, in front of a sheet found by its blank",
                 ReaderKind::BlankAcrossBlank,
                 ";",
                 true,
                 "abc \n3546 NW412 5\n",
                 {text(1), notation("3546 NW412", 5)}});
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

  // Values across lines, by the separator or by width, with every line end: every value of the
  // source lands in a written point or in a refused point named at its place.
  const Expected first = point(612345.678, 5712345.25);
  const Expected second = point(612346.5, 5712346.5);
  const std::string points = "612345.678{s}5712345.25\n612346.5{s}5712346.5\n";
  // A line of text in front of, between or behind the values takes its own words only: the values
  // behind it keep their pairs, whatever the separator.
  addAtEveryLineEnd(out, {
                             {"one word in front",
                              ReaderKind::ValuesAcrossSeparator,
                              kEverySeparator,
                              false,
                              "abc\n" + points,
                              {first, second}},
                             {"two words in front",
                              ReaderKind::ValuesAcrossSeparator,
                              kEverySeparator,
                              false,
                              "abc def\n" + points,
                              {first, second}},
                             {"column names",
                              ReaderKind::ValuesAcrossSeparator,
                              kEverySeparator,
                              false,
                              "E{s}N\n" + points,
                              {first, second}},
                             {"column names in words",
                              ReaderKind::ValuesAcrossSeparator,
                              kEverySeparator,
                              false,
                              "Rechtswert Hochwert\n" + points,
                              {first, second}},
                             {"words that are not ASCII",
                              ReaderKind::ValuesAcrossSeparator,
                              kEverySeparator,
                              false,
                              "H\xC3\xB6he Stra\xC3\x9F"
                              "e \xC3\x84rger\n" +
                                  points,
                              {first, second}},
                             {"text in front, between and behind",
                              ReaderKind::ValuesAcrossSeparator,
                              kEverySeparator,
                              false,
                              "Punkte\n612345.678{s}5712345.25\nabc def\n612346.5{s}5712346.5\nEnde\n",
                              {first, second}},
                             {"a name in front of the values on their line",
                              ReaderKind::ValuesAcrossSeparator,
                              kBlankSeparators,
                              false,
                              "Pkt{s}612345.678{s}5712345.25\nPkt{s}612346.5{s}5712346.5\n",
                              {first, second}},
                             // A name's digits are the name's wherever its letters stand in a
                             // word: behind a mark or in quotes too.
                             {"a name with digits in front of x in its field",
                              ReaderKind::ValuesAcrossSeparator,
                              kOtherSeparators,
                              false,
                              "#P0 600 612345.678{s}5712345.25\n\"Pkt\" 12 612346.5{s}5712346.5\n",
                              {first, second}},
                             {"in 3D",
                              ReaderKind::ValuesAcrossSeparator,
                              kEverySeparator,
                              true,
                              "E{s}N{s}H\n1{s}2{s}3\nabc\n4{s}5{s}6\nxyz\n",
                              {point(1, 2, 3), point(4, 5, 6)}},
                             {"by width",
                              ReaderKind::ValuesAcrossWidth,
                              "",
                              false,
                              "abc def\n612345.678 5712345.25\nE N\n612346.5 5712346.5\nEnde\n",
                              {first, second}},
                         });
  // A name whose letters are beyond ASCII takes its digits as an ASCII name does ("Pkt 2"), the same
  // line read alike by every reader of values: in x's field at another separator than the blank the
  // digits are the name's, as across lines at every separator and by width; at the blank in lines,
  // and in CSV, the name is a field of its own and no number; in columns the digits are the name's
  // where a whole point stands behind them.
  const std::vector<std::string> kSemicolonComma = {";", ","}, kLineSeparators = {";", ",", " "};
  for (const std::string name : {"Pkt 2", "\xC3\xA9\xC3\xA9 2",
                                 "S\xC3\xBC"
                                 "d 2",
                                 "\xCE\xA9x 7"}) {
    const std::string line = name + " 45.678{s}5712345.25\n";
    const Expected read = point(45.678, 5712345.25), none = refused(1, {kTextNotANumber});
    const char* what = "a name, its letters beyond ASCII too, with digits in front of the values";
    out.push_back({what, ReaderKind::ValuesLineSeparator, kSemicolonComma, false, line, {read}});
    out.push_back({what, ReaderKind::ValuesLineSeparator, " ", false, line, {none}});
    out.push_back({what, ReaderKind::ValuesCsv, kLineSeparators, false, line, {none}});
    out.push_back({what, ReaderKind::ValuesAcrossSeparator, kLineSeparators, false, line, {read}});
    out.push_back({what, ReaderKind::ValuesLineColumn, " ", false, line, {read}});
    out.push_back({what, ReaderKind::ValuesAcrossWidth, " ", false, line, {read}});
  }

  // Where the separator is no blank, a line break parts no values: a value that no separator pairs
  // with another goes into no point and is named at its place, the points around it read as before.
  addAtEveryLineEnd(
      out,
      {
          {"the help's example with one separator",
           ReaderKind::ValuesAcrossSeparator,
           kOtherSeparators,
           false,
           "796987.274\n5827473.090{s}691602.325\n5334778.894",
           {refused(1, {kTextValueApart}), point(5827473.090, 691602.325), refused(3, {kTextValueApart})}},
          {"the help's example as written, at a separator it does not hold",
           ReaderKind::ValuesAcrossSeparator,
           kOtherSeparators,
           false,
           "796987.274\n5827473.090 691602.325\n5334778.894\n",
           {refused(1, {kTextValueApart}), refused(2, {kTextValueApart}), refused(3, {kTextValueApart})}},
          {"... and at the blank and the tab, two points",
           ReaderKind::ValuesAcrossSeparator,
           kBlankSeparators,
           false,
           "796987.274\n5827473.090{s}691602.325\n5334778.894\n",
           {point(796987.274, 5827473.090), point(691602.325, 5334778.894)}},
          {"a point number in front of the values",
           ReaderKind::ValuesAcrossSeparator,
           kOtherSeparators,
           false,
           "1{s}796987.274{s}5827473.090\n2{s}691602.325{s}5334778.894\n",
           {point(1, 796987.274), refused(2, {kTextValueApart}), point(2, 691602.325), refused(4, {kTextValueApart})}},
          {"a value behind a point on its line",
           ReaderKind::ValuesAcrossSeparator,
           kOtherSeparators,
           false,
           "1{s}2{s}3\n4{s}5\n",
           {point(1, 2), refused(2, {kTextValueApart}), point(4, 5)}},
          {"a dash for the height at a line's end takes nothing from the next line",
           ReaderKind::ValuesAcrossSeparator,
           kOtherSeparators,
           true,
           "1234.5{s}567.25{s}-\n8.5\n623456.789{s}5723456.75{s}91.25\n",
           {refused(1, {kTextValueMissing}), refused(2, {kTextValueApart}), point(623456.789, 5723456.75, 91.25)}},
      });
  // At the blank or the tab as separator a word that starts like a number but is none (a date, a
  // floor) on a line that holds text is refused alone and takes no value with it: the pairs behind
  // keep theirs. Among values alone a damaged value keeps its partner.
  for (const std::string word : {"12.03.2024", "3.OG", "2024-03-12"}) {
    addAtEveryLineEnd(out, {
                               {"text in front",
                                ReaderKind::ValuesAcrossSeparator,
                                kBlankSeparators,
                                false,
                                "Messung{s}" + word + "\n" + points,
                                {refused(1, {kTextPointNotANumber}), first, second}},
                               {"text behind",
                                ReaderKind::ValuesAcrossSeparator,
                                kBlankSeparators,
                                false,
                                word + "{s}Messung\n" + points,
                                {refused(1, {kTextPointNotANumber}), first, second}},
                               {"between points",
                                ReaderKind::ValuesAcrossSeparator,
                                kBlankSeparators,
                                true,
                                "1{s}2{s}3\nStand{s}" + word + "\n4{s}5{s}6\n",
                                {point(1, 2, 3), refused(2, {kTextPointNotANumber}), point(4, 5, 6)}},
                           });
  }
  addAtEveryLineEnd(out, {
                             {"a blank inside the field at the tab",
                              ReaderKind::ValuesAcrossSeparator,
                              kBlankSeparators,
                              false,
                              "Messung 12.03.2024\n" + points,
                              {refused(1, {kTextPointNotANumber}), first, second}},
                             {"a damaged value among values",
                              ReaderKind::ValuesAcrossSeparator,
                              kBlankSeparators,
                              false,
                              "612345.67x{s}5712345.25\n612346.5{s}5712346.5\n",
                              {refused(1, {kTextPointNotANumber}), second}},
                         });
  // A point answered in front of the words refused between its values, more of them than bytes
  // behind the point: the value behind it, at the source's end, is named all the same, never lost.
  for (const ReaderKind reader : {ReaderKind::ValuesAcrossSeparator, ReaderKind::ValuesAcrossWidth}) {
    addAtEveryLineEnd(
        out, {{"the last value of a source behind a point and the words refused between its values",
               reader,
               reader == ReaderKind::ValuesAcrossWidth ? Separators(";") : Separators(kBlankSeparators),
               false,
               "612345.678{s}1%{s}2%{s}3%{s}4%{s}5%{s}P{s}5712345.25{s}9\n",
               {point(612345.678, 5712345.25), refused(2, {kTextPointNotANumber}), refused(3, {kTextPointNotANumber}),
                refused(4, {kTextPointNotANumber}), refused(5, {kTextPointNotANumber}),
                refused(6, {kTextPointNotANumber}), refused(7, {kTextValueMissing})}}});
  }
  // A date, a time or a floor on the values' own line, or on a line of its own, is no value of
  // theirs: it is refused alone, at every separator and by width, and no pair behind it moves.
  // Alone on its line it may have been a value of a point spread over lines: its line says so.
  for (const ReaderKind reader : {ReaderKind::ValuesAcrossSeparator, ReaderKind::ValuesAcrossWidth}) {
    const Separators blanks = reader == ReaderKind::ValuesAcrossWidth ? Separators(";") : Separators(kBlankSeparators);
    addAtEveryLineEnd(
        out,
        {
            {"a date alone on its line in front of values",
             reader,
             blanks,
             false,
             "12.03.2024\n" + points,
             {refused(1, {kTextValueAloneMayShift}), first, second}},
            {"a date in front of the values on their line",
             reader,
             reader == ReaderKind::ValuesAcrossWidth ? Separators(";") : Separators(kEverySeparator),
             false,
             "2024-05-01{s}612345.678{s}5712345.25\n612346.5{s}5712346.5\n",
             {refused(1, {kTextPointNotANumber, kTextValueSign}), first, second}},
            {"a floor in front of the values on their line",
             reader,
             blanks,
             false,
             "3.OG{s}" + points,
             {refused(1, {kTextPointNotANumber}), first, second}},
            {"a time in front of the values and the height on their line",
             reader,
             blanks,
             true,
             "10:00:00{s}612345.678{s}5712345.25{s}87.5\n612346.5{s}5712346.5{s}88\n",
             {refused(1, {kTextPointNotANumber}), point(612345.678, 5712345.25, 87.5), point(612346.5, 5712346.5, 88)}},
            {"a logger's date and time in front of every point",
             reader,
             blanks,
             true,
             "2024-05-01{s}10:00:00{s}612345.678{s}5712345.25{s}87.5\n"
             "2024-05-01{s}10:00:05{s}612346.5{s}5712346.5{s}88\n",
             {refused(1, {kTextPointNotANumber, kTextValueSign}), refused(2, {kTextPointNotANumber}),
              point(612345.678, 5712345.25, 87.5), refused(4, {kTextPointNotANumber, kTextValueSign}),
              refused(5, {kTextPointNotANumber}), point(612346.5, 5712346.5, 88)}},
            // Behind the values no value stands behind it on its line either: its line says so.
            {"a date behind the values on their line",
             reader,
             blanks,
             false,
             "612345.678{s}5712345.25{s}12.03.2024\n612346.5{s}5712346.5\n",
             {first, refused(2, {kTextValueAloneMayShift}), second}},
        });
  }
  // A mark glued to a number's digits, in front of x or behind y, makes the word no number: the
  // point is refused, never read with the digits alone, in lines and across lines, at every
  // separator and by width; the points behind keep their pairs. So for a unit glued behind.
  for (const std::string mark : {"%", "#", "*", "!", ")", "]", "/", "&", "$", "@", "~", "^", "<", "=", "?"}) {
    for (const std::string& glued :
         {mark + "612340.5{s}5712340.5\n", "612340.5{s}5712340.5" + mark + "\n", "612340.5{s}12" + mark + "\n"}) {
      const std::string source = glued + points;
      const char* what = "a mark glued to a number";
      out.push_back({what,
                     ReaderKind::ValuesLineSeparator,
                     kEverySeparator,
                     false,
                     source,
                     {refused(1, {kTextNotANumber}), first, second}});
      out.push_back({what,
                     ReaderKind::ValuesLineColumn,
                     kBlankSeparators,
                     false,
                     source,
                     {refused(1, {kTextNotANumber}), first, second}});
      out.push_back({what,
                     ReaderKind::ValuesCsv,
                     kEverySeparator,
                     false,
                     source,
                     {refused(1, {kTextNotANumber}), first, second}});
      addAtEveryLineEnd(out, {{what,
                               ReaderKind::ValuesAcrossSeparator,
                               kEverySeparator,
                               false,
                               source,
                               {refused(1, {kTextPointNotANumber}), first, second}},
                              {what,
                               ReaderKind::ValuesAcrossWidth,
                               kBlankSeparators,
                               false,
                               source,
                               {refused(1, {kTextPointNotANumber}), first, second}}});
    }
  }
  for (const std::string unit : {"m", "\xC2\xB0", "\xE2\x80\xB0"}) {
    const std::string source = "612340.5{s}12.5" + unit + "\n" + points;
    out.push_back({"a unit glued to a number",
                   ReaderKind::ValuesLineSeparator,
                   kEverySeparator,
                   false,
                   source,
                   {refused(1, {kTextNotANumber}), first, second}});
    addAtEveryLineEnd(out, {{"a unit glued to a number",
                             ReaderKind::ValuesAcrossSeparator,
                             kEverySeparator,
                             false,
                             source,
                             {refused(1, {kTextPointNotANumber}), first, second}}});
  }
  addAtEveryLineEnd(
      out,
      {
          // Across lines the glued word between x and y is refused alone: the point around it is read.
          {"a mark glued to a number between x and y",
           ReaderKind::ValuesAcrossSeparator,
           kEverySeparator,
           false,
           "612340.5{s}12%{s}5712340.5\n" + points,
           {point(612340.5, 5712340.5), refused(2, {kTextPointNotANumber}), first, second}},
          {"a mark glued to a number between y and the height",
           ReaderKind::ValuesAcrossSeparator,
           kEverySeparator,
           true,
           "612340.5{s}5712340.5{s}12%{s}88.25\n612345.678{s}5712345.25{s}1\n",
           {point(612340.5, 5712340.5, 88.25), refused(2, {kTextPointNotANumber}), point(612345.678, 5712345.25, 1)}},
          {"a height with a mark glued to it",
           ReaderKind::ValuesAcrossWidth,
           kBlankSeparators,
           true,
           "612340.5{s}5712340.5{s}12%\n612345.678{s}5712345.25{s}1\n",
           {refused(1, {kTextPointNotANumber}), point(612345.678, 5712345.25, 1)}},
          // Brackets around a number by width: alone on its line it is refused alone, around a
          // point's values the point is refused; no pair behind moves.
          {"a number in brackets alone on its line, by width",
           ReaderKind::ValuesAcrossWidth,
           kBlankSeparators,
           false,
           "(12)\n" + points,
           {refused(1, {kTextValueAloneMayShift}), first, second}},
          {"a number in brackets in front of values, by width",
           ReaderKind::ValuesAcrossWidth,
           kBlankSeparators,
           false,
           "[12]{s}612340.5{s}5712340.5\n" + points,
           {refused(1, {kTextPointNotANumber}), point(612340.5, 5712340.5), first, second}},
          {"a point in brackets, by width",
           ReaderKind::ValuesAcrossWidth,
           kBlankSeparators,
           false,
           "(612340.5{s}5712340.5)\n" + points,
           {refused(1, {kTextPointNotANumber}), first, second}},
      });
  // A code, a name or a quoted word in front of the values on their line opens no point, at every
  // separator; nor does a remark whose dash, plus or dot stands alone.
  addAtEveryLineEnd(out, {
                             {"codes in front of the values on their line",
                              ReaderKind::ValuesAcrossSeparator,
                              kEverySeparator,
                              false,
                              "GR{s}612345.678{s}5712345.25\nBM{s}612346.5{s}5712346.5\n",
                              {text(), first, text(), second}},
                             {"a name and a quoted word in front of the values and the height",
                              ReaderKind::ValuesAcrossSeparator,
                              kEverySeparator,
                              true,
                              "Kirche{s}612345.678{s}5712345.25{s}87.5\n\"Pkt\"{s}612346.5{s}5712346.5{s}88\n",
                              {text(), point(612345.678, 5712345.25, 87.5), text(), point(612346.5, 5712346.5, 88)}},
                         });
  for (const std::string remark : {"Forstweg \xE2\x80\x93 Markierung", "a - b", "x . y", "Weg + Steg"}) {
    addAtEveryLineEnd(out, {
                               {"a remark with a dash, plus or dot alone in front of values",
                                ReaderKind::ValuesAcrossSeparator,
                                kEverySeparator,
                                false,
                                remark + "\n" + points,
                                {text(), first, second}},
                               {"a remark with a dash, plus or dot alone in front of values, by width",
                                ReaderKind::ValuesAcrossWidth,
                                ";",
                                false,
                                remark + "\n" + replaced(points, "{s}", " "),
                                {text(), first, second}},
                           });
  }
  // A refused y takes every digit group that could go on with it, however many: none of them is
  // read again, and the value behind them that no point takes is named.
  std::string groups;
  for (int k = 0; k < 9; ++k) groups += " 345";
  addAtEveryLineEnd(out, {
                             {"nine groups",
                              ReaderKind::ValuesAcrossSeparator,
                              kOtherSeparators,
                              false,
                              "1{s}2" + groups + "{s}7",
                              {refused(1, {kTextValueAmbiguous}), refused(2, {kTextValueApart})}},
                             {"eight groups",
                              ReaderKind::ValuesAcrossSeparator,
                              kOtherSeparators,
                              false,
                              "1{s}2" + groups.substr(4) + "{s}7\n8{s}9\n",
                              {refused(1, {kTextValueAmbiguous}), refused(2, {kTextValueApart}), point(8, 9)}},
                             {"in 3D, with the height",
                              ReaderKind::ValuesAcrossSeparator,
                              kOtherSeparators,
                              true,
                              "1{s}2" + groups + "{s}7\n8{s}9{s}10\n",
                              {refused(1, {kTextValueAmbiguous}), point(8, 9, 10)}},
                         });
  // A word longer than a point may reach (1 MiB) is named as a shorter one is, and the points
  // behind it are read.
  const std::string longWord(std::size_t{2} << 20, '7');
  addAtEveryLineEnd(out, {
                             {"in front of two points",
                              ReaderKind::ValuesAcrossSeparator,
                              kEverySeparator,
                              false,
                              longWord + " 1{s}2\n3{s}4\n",
                              {refused(1, {kTextValueRange}), point(1, 2), point(3, 4)}},
                             {"alone",
                              ReaderKind::ValuesAcrossSeparator,
                              kEverySeparator,
                              false,
                              longWord,
                              {refused(1, {kTextValueRange})}},
                         });

  // Notations in lines and across lines, with every line end.
  const int kHeight = kTextHeightNotANumber;
  const int kTwoReadings = kTextValueAmbiguous;
  // In 2D a word that may be a number behind a notation may be its height.
  const int kValueBehind = kTextNotationValueBehind;
  const int kBeside = kTextNotationWithoutSeparator;
  std::vector<Row> each;
  // A refused height takes the text behind it on its line, up to where the next notation begins:
  // one point, one error, and the places of the points behind it kept.
  for (const bool across : {false, true}) {
    const ReaderKind reader = across ? ReaderKind::NotationAcrossSeparator : ReaderKind::NotationLineSeparator;
    for (const char* word : {"x 1e2", "abc 1e2", "inf 1e2", "1e2.5", "x 1e2.5"}) {
      each.push_back({word,
                      reader,
                      kEverySeparator,
                      true,
                      std::string("32UMU1234567890{s}") + word + "\n",
                      {refused(1, {kHeight})}});
    }
    each.push_back({"refused 1st and 3rd",
                    reader,
                    kEverySeparator,
                    true,
                    "32UMU1234567890{s}x 1e2\n33UUP1234567890{s}5\n32UMU1234567890{s}abc 1e2\n33UUP1234567890{s}7\n",
                    {refused(1, {kHeight}), notation("33UUP1234567890", 5), refused(3, {kHeight}),
                     notation("33UUP1234567890", 7)}});
  }
  // A word that may be a number behind a height on its line is a value of no point: the point has
  // more than one reading and is refused with it, once, and the next keeps its place.
  for (const char* behind : {"1e2", "7", "x 1e2", "\"7\""}) {
    each.push_back({behind,
                    ReaderKind::NotationAcrossSeparator,
                    kEverySeparator,
                    true,
                    std::string("32UMU1234567890{s}5 ") + behind + "\n33UUP1234567890{s}7\n",
                    {refused(1, {kTwoReadings}), notation("33UUP1234567890", 7)}});
  }
  each.push_back({"a word behind the height",
                  ReaderKind::NotationAcrossSeparator,
                  kEverySeparator,
                  true,
                  "32UMU1234567890{s}5 m x5\n33UUP1234567890{s}7\n",
                  {notation("32UMU1234567890", 5), notation("33UUP1234567890", 7)}});
  // A sign alone at the line's end behind the height has no digits behind it: text.
  each.push_back({"a sign alone behind the height",
                  ReaderKind::NotationAcrossSeparator,
                  kEverySeparator,
                  true,
                  "32UMU1234567890{s}5 -\n33UUP1234567890{s}7\n",
                  {notation("32UMU1234567890", 5), notation("33UUP1234567890", 7)}});
  // Two notations on one line, each with its semicolon, found by width.
  addAtEveryLineEnd(out, {{"two notations on a line, each with its semicolon, by width",
                           ReaderKind::NotationAcrossWidth,
                           ";",
                           false,
                           "Pt 32UMV0000000000; Pt 32UMV0000100001;\n",
                           {notation("32UMV0000000000"), notation("32UMV0000100001")}}});
  // Across lines two notations may share a line: a refused height ends where the next begins.
  each.push_back({"two on a line, the first refused",
                  ReaderKind::NotationAcrossSeparator,
                  kEverySeparator,
                  true,
                  "32UMU1234567890{s}x 33UUP1234567890{s}7\n",
                  {refused(1, {kHeight}), notation("33UUP1234567890", 7)}});
  each.push_back({"two on a line",
                  ReaderKind::NotationAcrossSeparator,
                  kEverySeparator,
                  true,
                  "32UMU1234567890{s}5 33UUP1234567890{s}7\n",
                  {notation("32UMU1234567890", 5), notation("33UUP1234567890", 7)}});
  // By width a word that starts like a number and is none is the height, however it goes on: it
  // begins no notation (a notation is a whole word of letters and digits) and refuses its own.
  for (const bool across : {false, true}) {
    const ReaderKind reader = across ? ReaderKind::NotationAcrossWidth : ReaderKind::NotationLineColumn;
    for (const char* word : {"1e2.5", "1e2,5", "2e1-3", "1e2'5", "12e3.4.5", "1e2.", "1a2.5"}) {
      each.push_back({word, reader, ";", true, std::string("32UMU1234567890 ") + word + "\n", {refused(1, {kHeight})}});
    }
    each.push_back({"the first word that may be a number",
                    reader,
                    ";",
                    true,
                    "32UMU1234567890 x 1e2\n",
                    {notation("32UMU1234567890", 100)}});
    each.push_back({"refused 1st and 3rd",
                    reader,
                    ";",
                    true,
                    "32UMU1234567890 1e2.5\n33UUP1234567890 5\n32UMU1234567890 abc\n33UUP1234567890 7\n",
                    {refused(1, {kHeight}), notation("33UUP1234567890", 5), refused(3, {kHeight}),
                     notation("33UUP1234567890", 7)}});
  }
  // Text glued to a notation's end, one rule for every reader that finds it without a separator,
  // in lines and across them: whatever goes on its word (a mark, a sign, a quote, a letter beyond
  // ASCII) is no height and refuses the point, across lines for two readings (it may be the height
  // or a part of it); only a semicolon parts the notation from its height, as a blank does.
  for (const ReaderKind reader : {ReaderKind::NotationLineColumn, ReaderKind::NotationAcrossWidth,
                                  ReaderKind::BlankLineBlank, ReaderKind::BlankAcrossBlank}) {
    const bool blank = withBlank(reader);
    const std::string n = blank ? "32U 12345" : "32UMU1234567890";
    const std::string next = blank ? "33V 45678" : "33UUP1234567890";
    for (const char* stuck : {".5 7", "-5 7", "-.5 7", "\"5\" 7", ": -7.5", ") -7.5", "% 7", "\xC3\xA9 7"}) {
      each.push_back(
          {"text that goes on a notation's word is no height",
           reader,
           ";",
           true,
           n + stuck + "\n" + next + " 7\n",
           {refused(1, {test::acrossLines(reader) ? kTextNotationValueBehind : kHeight}), notation(next, 7)}});
    }
    for (const char* parted : {"; -7.5"}) {
      each.push_back({"punctuation behind a notation parts it from its height",
                      reader,
                      ";",
                      true,
                      n + parted + "\n" + next + " 7\n",
                      {notation(n, -7.5), notation(next, 7)}});
    }
  }
  // Found by its blank, a word of a notation's shape alone on its line is written for the
  // transformation to name, however long: one too long to be held is refused there.
  for (const std::size_t size : {std::size_t{999}, std::size_t{1000}, std::size_t{5000}}) {
    for (const std::string unit : {"2020NW", "32UMV0000000000"}) {
      std::string word;
      while (word.size() < size) word += unit;
      word.resize(size);
      if (word.back() < '0' || word.back() > '9') word.back() = '7';
      const Expected first = size < 1000 ? notation(word) : refused(1, {kTextPointNotANumber});
      each.push_back({"a long word of a notation's shape alone on its line",
                      ReaderKind::BlankAcrossBlank,
                      ";",
                      false,
                      word + "\n3547 SO\n",
                      {first, notation("3547 SO")}});
    }
  }
  // At a separator a notation with text glued to it is refused for its two readings, whether or not
  // the separator stands behind it: it is no notation beside other text.
  for (const char* glued : {"/12.5", "(12.5)", "%", ":", "\xC3\xA9"}) {
    for (const char* separator : {";", ""}) {
      each.push_back({"a glued notation at a separator",
                      ReaderKind::NotationAcrossSeparator,
                      ";",
                      false,
                      std::string("32UMU1234567890") + glued + separator + "\n33UUP1234567890;\n",
                      {refused(1, {kValueBehind}), notation("33UUP1234567890")}});
    }
    each.push_back({"a glued sheet at the blank separator",
                    ReaderKind::BlankAcrossSeparator,
                    " ",
                    false,
                    std::string("3546 NW12") + glued + "\n3547 SO\n",
                    {refused(1, {kValueBehind}), notation("3547 SO")}});
  }
  // A word glued to a sheet's quadrant, digits behind the quadrant or none, is a point of its own
  // refused for two readings that takes the rest of its line, the sheet behind it too, at every
  // separator and by the blank, in 2D and 3D; the next line reads as it stands.
  for (const bool threeD : {false, true}) {
    const std::string h = threeD ? "7" : "";
    for (const char* glued : {"NW12-7.5", "NW12%", "SO-7.5", "NW%", "SO\xC3\xA9", "NW1\"5\""}) {
      const std::string source = std::string("3546 ") + glued + " 3547 NW1{s}" + h + "\n3548 NW1{s}" + h + "\n";
      const std::vector<Expected> out = {refused(1, {kValueBehind}), notation("3548 NW1", threeD ? 7 : 0)};
      each.push_back({"a word glued to a quadrant takes the rest of its line", ReaderKind::BlankAcrossSeparator,
                      std::vector<std::string>{";", "|", " "}, threeD, source, out});
      each.push_back({"a word glued to a quadrant takes the rest of its line, by the blank",
                      ReaderKind::BlankAcrossBlank, ";", threeD, source, out});
    }
  }
  // A sheet in the height's field, its quadrant bare or with text glued to it, is no height.
  for (const char* glued : {"", "-7.5", "%", "\xC2\xB2", "\xC3\xA9", ":"}) {
    each.push_back({"a sheet in the height's field",
                    ReaderKind::BlankLineSeparator,
                    ";",
                    true,
                    std::string("3546 NW412;3546 NW12") + glued + ";12.5\n3547 SO;7\n",
                    {refused(1, {kHeight}), notation("3547 SO", 7)}});
  }
  // Infinity and not-a-number are names beside notations: the height is the first word behind them
  // that starts like a number.
  for (const ReaderKind reader : {ReaderKind::NotationLineColumn, ReaderKind::NotationAcrossWidth,
                                  ReaderKind::BlankLineBlank, ReaderKind::BlankAcrossBlank}) {
    const bool blank = withBlank(reader);
    const std::string n = blank ? "32U 12345" : "32UMU1234567890";
    const std::string next = blank ? "33V 45678" : "33UUP1234567890";
    for (const char* name : {"inf", "nan", "Infinity"}) {
      each.push_back({"infinity or not-a-number between a notation and its height",
                      reader,
                      ";",
                      true,
                      n + " " + name + " 1e2\n" + next + " 7\n",
                      {notation(n, 100), notation(next, 7)}});
    }
  }
  // By width a sign in front of a value behind a notation passes, and the value has its own fate:
  // behind the point it gives the notation two readings (a second height in 3D), alone on its line
  // it stands apart. Neither is lost.
  for (const char* mark : {"-", "\xE2\x80\x93", "."}) {
    const std::string m(mark);
    each.push_back({"a sign and a value behind a notation",
                    ReaderKind::NotationAcrossWidth,
                    ";",
                    false,
                    "32UMV1234512345 " + m + " 7\n33UUP1234567890\n",
                    {refused(1, {kValueBehind}), notation("33UUP1234567890")}});
    each.push_back({"a sign and a value on a line of their own",
                    ReaderKind::NotationAcrossWidth,
                    ";",
                    false,
                    "32UMV1234512345\n" + m + " 7\n33UUP1234567890\n",
                    {notation("32UMV1234512345"), refused(2, {kTextNumberApart}), notation("33UUP1234567890")}});
    each.push_back({"a sign and a value behind a notation's height",
                    ReaderKind::NotationAcrossWidth,
                    ";",
                    true,
                    "32UMV1234512345 5.5 " + m + " 7\n33UUP1234567890 7\n",
                    {refused(1, {kTwoReadings}), notation("33UUP1234567890", 7)}});
  }
  // A notation with a mark or a letter beyond ASCII glued to it, alone on its line in 2D: named for
  // its two readings, never written without what is glued to it.
  for (const char* glued : {"%", ":", "*", "\xC3\xA9", "\xC2\xB0"}) {
    for (const ReaderKind reader : {ReaderKind::NotationLineColumn, ReaderKind::NotationAcrossWidth}) {
      each.push_back({"a notation with a mark glued to it",
                      reader,
                      ";",
                      false,
                      std::string("32UMV1234512345") + glued + "\n33UUP1234567890\n",
                      {refused(1, {reader == ReaderKind::NotationLineColumn ? kTwoReadings : kValueBehind}),
                       notation("33UUP1234567890")}});
    }
  }
  // A word that may be a number behind the height on its line gives the point more than one reading.
  for (const char* behind : {"1e2", "7", "x 1e2"}) {
    each.push_back({behind,
                    ReaderKind::NotationAcrossWidth,
                    ";",
                    true,
                    std::string("32UMU1234567890 5 ") + behind + "\n33UUP1234567890 7\n",
                    {refused(1, {kTwoReadings}), notation("33UUP1234567890", 7)}});
  }
  // Found by their blank, "5 x" would be a notation of its own.
  for (const char* behind : {"1e2", "7"}) {
    each.push_back({behind,
                    ReaderKind::BlankAcrossBlank,
                    ";",
                    true,
                    std::string("3546 NW 5 ") + behind + "\n3547 SO 7\n",
                    {refused(1, {kTwoReadings}), notation("3547 SO", 7)}});
  }
  each.push_back({"two on a line",
                  ReaderKind::NotationAcrossWidth,
                  ";",
                  true,
                  "32UMU1234567890 5 33UUP1234567890 7\n",
                  {notation("32UMU1234567890", 5), notation("33UUP1234567890", 7)}});
  each.push_back({"two on a line, the first refused",
                  ReaderKind::NotationAcrossWidth,
                  ";",
                  true,
                  "32UMU1234567890 1e2.5 x 33UUP1234567890 7\n",
                  {refused(1, {kHeight}), notation("33UUP1234567890", 7)}});
  // TK25 sheets: at the blank separator the field behind the quadrant is the height; found by their
  // blank, the first word behind them that may be a number is.
  for (const bool across : {false, true}) {
    const ReaderKind bySeparator = across ? ReaderKind::BlankAcrossSeparator : ReaderKind::BlankLineSeparator;
    const ReaderKind byBlank = across ? ReaderKind::BlankAcrossBlank : ReaderKind::BlankLineBlank;
    each.push_back({"text behind the quadrant", bySeparator, " ", true, "3546 NW abc 1e2\n", {refused(1, {kHeight})}});
    each.push_back({"by the blank", byBlank, ";", true, "3546 NW abc 1e2\n", {notation("3546 NW", 100)}});
    each.push_back({"refused 1st and 3rd",
                    bySeparator,
                    " ",
                    true,
                    "3546 NW abc 1e2\n3547 SO 5\n3548 NE x\n3549 SW 7\n",
                    {refused(1, {kHeight}), notation("3547 SO", 5), refused(3, {kHeight}), notation("3549 SW", 7)}});
    // A tab, or a run of spaces and tabs, between sheet and quadrant is the sheet's inner blank.
    each.push_back({"tab", bySeparator, " ", true, "3548\tNE 5\n", {notation("3548 NE", 5)}});
    each.push_back({"blanks and tabs", bySeparator, " ", true, "3548 \t NE\t5\n", {notation("3548 NE", 5)}});
    each.push_back(
        {"tab in 2D", bySeparator, " ", false, "3548\tNE\n3549 SW3\n", {notation("3548 NE"), notation("3549 SW3")}});
    // Found by their blank, the same blanks part a sheet from its quadrant.
    each.push_back({"tab, by the blank", byBlank, ";", true, "3548\tNE 5\n", {notation("3548 NE", 5)}});
    each.push_back({"blanks and tabs, by the blank", byBlank, ";", true, "3548 \t NE\t5\n", {notation("3548 NE", 5)}});
    each.push_back({"tab in 2D, by the blank",
                    byBlank,
                    ";",
                    false,
                    "3548\tNE\n3549 SW3 y\n",
                    {notation("3548 NE"), notation("3549 SW3")}});
    each.push_back({"no sheet in front of the tab, by the blank (across lines, a number of no point named)", byBlank,
                    ";", false, "123548\tNE x\n",
                    across ? std::vector<Expected>{refused(1, {kTextNumberApart}), notation("NE x")}
                           : std::vector<Expected>{notation("NE x")}});
    each.push_back(
        {"tab at another separator", bySeparator, kOtherSeparators, true, "3548\tNE{s}5\n", {notation("3548 NE", 5)}});
  }
  each.push_back({"a sign alone in front of a sheet",
                  ReaderKind::BlankAcrossSeparator,
                  " ",
                  true,
                  "3546 NW - 3547 SO 5\n",
                  {refused(1, {kTextValueSign}), notation("3547 SO", 5)}});
  each.push_back({"two on a line, the first refused",
                  ReaderKind::BlankAcrossSeparator,
                  " ",
                  true,
                  "3546 NW abc 3547 SO 5\n",
                  {refused(1, {kHeight}), notation("3547 SO", 5)}});
  // At another separator than the blank or the tab a notation without its separator is read where
  // its line holds nothing else and named where other text stands beside it; the source's end is a
  // line's end like any other, whatever stands behind it.
  for (const std::string end : {"", "\n", "\n\n"}) {
    each.push_back({"sheet beside text, last",
                    ReaderKind::BlankAcrossSeparator,
                    kOtherSeparators,
                    true,
                    "3547 SO{s}5\n3546 NW abc 1e2" + end,
                    {notation("3547 SO", 5), refused(2, {kBeside}), refused(3, {kTextNumberApart})}});
    each.push_back({"notation beside text, last",
                    ReaderKind::NotationAcrossSeparator,
                    kOtherSeparators,
                    false,
                    "33UUP1234567890{s}\nabc 32UMU1234567890" + end,
                    {notation("33UUP1234567890"), refused(2, {kBeside})}});
    each.push_back({"notation alone, last",
                    ReaderKind::NotationAcrossSeparator,
                    kOtherSeparators,
                    true,
                    "33UUP1234567890{s}7\n \"32UMU1234567890\" " + end,
                    {notation("33UUP1234567890", 7), notation("32UMU1234567890")}});
  }
  each.push_back({"sheet beside text, inside",
                  ReaderKind::BlankAcrossSeparator,
                  kOtherSeparators,
                  true,
                  "3546 NW abc 1e2\n3547 SO{s}5\n",
                  {refused(1, {kBeside}), refused(2, {kTextNumberApart}), notation("3547 SO", 5)}});
  // In 2D a word that may be a number behind a notation's separator on its line, up to where the
  // next notation begins, goes into no point: the notation has more than one reading (the word may
  // be its height) and is refused with it, once; text there passes. A number word ("1e2") is a
  // value, never a notation beside other text.
  // A name with its digits ("abc 5") is text.
  for (const char* behind : {"5 7", "5", "5.5", "1e2", "abc 5", "\"7\""}) {
    const bool name = std::string_view(behind) == "abc 5";
    each.push_back({behind,
                    ReaderKind::NotationAcrossSeparator,
                    kEverySeparator,
                    false,
                    std::string("32UMU1234567890{s}") + behind + "\n33UUP1234567890{s}\n",
                    {name ? notation("32UMU1234567890") : refused(1, {kValueBehind}), notation("33UUP1234567890")}});
    each.push_back({behind,
                    ReaderKind::BlankAcrossSeparator,
                    kEverySeparator,
                    false,
                    std::string("3546 NW{s}") + behind + "\n3547 SO{s}\n",
                    {name ? notation("3546 NW") : refused(1, {kValueBehind}), notation("3547 SO")}});
  }
  each.push_back({"refused 1st and 3rd",
                  ReaderKind::NotationAcrossSeparator,
                  kEverySeparator,
                  false,
                  "32UMU1234567890{s}5\n33UUP1234567890{s}\n32UMU1234567890{s}1e2\n33UUP1234567890{s}\n",
                  {refused(1, {kValueBehind}), notation("33UUP1234567890"), refused(3, {kValueBehind}),
                   notation("33UUP1234567890")}});
  each.push_back({"a value, then a notation on its line",
                  ReaderKind::NotationAcrossSeparator,
                  kEverySeparator,
                  false,
                  "32UMU1234567890{s}5{s}33UUP1234567890{s}\n",
                  {refused(1, {kValueBehind}), notation("33UUP1234567890")}});
  each.push_back({"text behind passes",
                  ReaderKind::NotationAcrossSeparator,
                  kEverySeparator,
                  false,
                  "32UMU1234567890{s}abc\n33UUP1234567890{s}\n",
                  {notation("32UMU1234567890"), notation("33UUP1234567890")}});
  each.push_back({"1e2 is the height in 3D",
                  ReaderKind::NotationAcrossSeparator,
                  kEverySeparator,
                  true,
                  "32UMU1234567890{s}1e2\n33UUP1234567890{s}7\n",
                  {notation("32UMU1234567890", 100), notation("33UUP1234567890", 7)}});
  // A notation with text glued to it stands in front of its own separator, also in a field behind
  // another: named for the text glued to it, never as one without its separator.
  for (const bool threeD : {false, true}) {
    for (const char* front : {"", "x{s}", "Pkt 1{s}"}) {
      for (const char* stuck : {"\"5\"", "-5"}) {
        each.push_back({"a notation with a number glued to it in front of its separator",
                        ReaderKind::NotationAcrossSeparator,
                        kOtherSeparators,
                        threeD,
                        std::string(front) + "32UMV1234512345" + stuck +
                            (threeD ? "{s}7\n33UUP1234567890{s}7\n" : "{s}\n33UUP1234567890{s}\n"),
                        {refused(1, {kValueBehind}), notation("33UUP1234567890", threeD ? 7 : 0)}});
      }
    }
  }
  // A quoted name with a blank and digits inside is one word, a name: it passes, whole.
  for (const bool threeD : {false, true}) {
    each.push_back({"a quoted name with a blank and digits in front of a notation",
                    ReaderKind::NotationAcrossSeparator,
                    kOtherSeparators,
                    threeD,
                    threeD ? "\"P 1\"{s}32UMU1334567890{s}5\n\"P \"\"3\"\"\"{s}33UUP1234567890{s}7\n"
                           : "\"P 1\"{s}32UMU1334567890{s}\n\"P \"\"3\"\"\"{s}33UUP1234567890{s}\n",
                    {notation("32UMU1334567890", threeD ? 5 : 0), notation("33UUP1234567890", threeD ? 7 : 0)}});
  }
  // By width a name's digits are the name's on the first line too, wherever a read of the source
  // ends: here inside the digits, where the stream reads on behind the text in front of them.
  for (const bool threeD : {false, true}) {
    each.push_back({"a name with digits in front of a notation on the first line, by width",
                    ReaderKind::NotationAcrossWidth,
                    ";",
                    threeD,
                    threeD ? "Pkt 123 32UMU1334567890 5\nPkt 13 33UUP1234567890 7\n"
                           : "Pkt 123 32UMU1334567890\nPkt 13 33UUP1234567890\n",
                    {notation("32UMU1334567890", threeD ? 5 : 0), notation("33UUP1234567890", threeD ? 7 : 0)}});
  }
  // Digits alone are no notation in any reader of notations, in a CSV field too.
  each.push_back({"a number in the notation's field of a CSV source",
                  ReaderKind::NotationCsv,
                  ";",
                  false,
                  "123\n33UUP0987654321\n1e2\n",
                  {refused(1, {kTextNotANumber}), notation("33UUP0987654321"), refused(3, {kTextNotANumber})}});
  addAtEveryLineEnd(out, std::move(each));
  valuesAcrossLines(out);
  return out;
}

// Values across lines: four points a source, the word looked at beside every point or every other
// one, so that a pair moved by it shows on every point behind it; each source with and without a
// line end behind its last line.
std::string fourPoints(const std::function<std::string(int)>& line) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += line(i);
  return out;
}
std::string number(double v) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}
double eastingOf(int i) { return 612345.5 + i; }
double northingOf(int i) { return 5712345.5 + i; }
double heightOf(int i) { return 88.25 + i; }
std::string e(int i) { return number(eastingOf(i)); }
std::string n(int i) { return number(northingOf(i)); }
std::string h(int i) { return number(heightOf(i)); }
Expected pointAt(int i, bool threeD) {
  return threeD ? point(eastingOf(i), northingOf(i), heightOf(i)) : point(eastingOf(i), northingOf(i));
}
std::vector<Expected> fourRead(bool threeD) {
  std::vector<Expected> out;
  for (int i = 0; i < 4; ++i) out.push_back(pointAt(i, threeD));
  return out;
}
// Points 1 and 3 refused for `reason`, 2 and 4 read.
std::vector<Expected> oddRefused(int reason, bool threeD) {
  return {refused(1, {reason}), pointAt(1, threeD), refused(3, {reason}), pointAt(3, threeD)};
}

void valuesAcrossLines(std::vector<Row>& out) {
  std::vector<Row> rows;
  const auto both = [&](Row row) {
    rows.push_back(row);
    row.what = "(no line end behind the last line)";
    row.source.pop_back();
    rows.push_back(std::move(row));
  };
  // A code, a name or a remark between y and the height passes alone; the height behind it is the
  // point's, on its line or the next.
  const char* between[] = {"GR",
                           "\"Pkt\"",
                           "(Nord)",
                           "Weg \xE2\x80\x93 Steg",
                           "Pkt 12",
                           "Stra\xC3\x9F"
                           "e 7",
                           "\xC5\x81\xC3\xB3"
                           "d\xC5\xBA 3",
                           "\xE6\x9D\xB1\xE4\xBA\xAC 2"};
  for (const char* word : between) {
    both({word, ReaderKind::ValuesAcrossSeparator, kEverySeparator, true,
          fourPoints([&](int i) { return e(i) + "{s}" + n(i) + "{s}" + word + "{s}" + h(i) + "\n"; }), fourRead(true)});
    both({word, ReaderKind::ValuesAcrossSeparator, kBlankSeparators, true,
          fourPoints([&](int i) { return e(i) + "{s}" + n(i) + "\n" + word + "{s}" + h(i) + "\n"; }), fourRead(true)});
  }
  // A word that starts like a number but is none is refused alone, named behind the point whose
  // values stand around it; between y and the height that point keeps its height.
  const char* numberLike[] = {"12.03.2024", "3.OG", "45\xC2\xB0", "12.5m", "32UMV1234512345"};
  const auto eachAlone = [](bool threeD, const std::vector<int>& reasons) {
    std::vector<Expected> out;
    for (int i = 0; i < 4; ++i) {
      out.push_back(pointAt(i, threeD));
      for (const int reason : reasons) out.push_back(refused(0, {reason}));
    }
    return out;
  };
  const int kNotANumber = kTextPointNotANumber;
  for (const char* word : numberLike) {
    both({word, ReaderKind::ValuesAcrossSeparator, kEverySeparator, true,
          fourPoints([&](int i) { return e(i) + "{s}" + n(i) + "{s}" + word + "{s}" + h(i) + "{s}\n"; }),
          eachAlone(true, {kNotANumber})});
    for (const bool threeD : {false, true}) {
      // Behind the values no value stands behind it on its line: its line says so.
      both({word, ReaderKind::ValuesAcrossSeparator, kEverySeparator, threeD,
            fourPoints([&](int i) { return e(i) + "{s}" + n(i) + (threeD ? "{s}" + h(i) : "") + "{s}" + word + "\n"; }),
            eachAlone(threeD, {kTextValueAloneMayShift})});
      std::vector<Expected> aloneOnLine;
      for (int i = 0; i < 4; ++i) {
        aloneOnLine.push_back(refused(0, {kTextValueAloneMayShift}));
        aloneOnLine.push_back(pointAt(i, threeD));
      }
      both({word, ReaderKind::ValuesAcrossSeparator, kEverySeparator, threeD, fourPoints([&](int i) {
              return std::string(word) + "\n" + e(i) + "{s}" + n(i) + (threeD ? "{s}" + h(i) : "") + "{s}\n";
            }),
            aloneOnLine});
    }
  }
  // A logger's date and time behind a point's values: each is refused alone, no value behind it on its line.
  both({"a logger's date and time", ReaderKind::ValuesAcrossSeparator, kEverySeparator, false,
        fourPoints([&](int i) { return e(i) + "{s}" + n(i) + "{s}12.03.2024{s}10:00:0" + std::to_string(i) + "\n"; }),
        eachAlone(false, {kTextValueAloneMayShift, kTextValueAloneMayShift})});
  // The same in front of the values, in 2D and 3D: each refused alone, the point read.
  for (const bool threeD : {false, true}) {
    std::vector<Expected> inFront;
    for (int i = 0; i < 4; ++i) {
      inFront.push_back(refused(0, {kNotANumber}));
      inFront.push_back(refused(0, {kNotANumber}));
      inFront.push_back(pointAt(i, threeD));
    }
    both({"a logger's date and time in front", ReaderKind::ValuesAcrossSeparator, kEverySeparator, threeD,
          fourPoints([&](int i) {
            return "12.03.2024{s}10:00:0" + std::to_string(i) + "{s}" + e(i) + "{s}" + n(i) +
                   (threeD ? "{s}" + h(i) : "") + "\n";
          }),
          inFront});
  }
  // A name's digits in front of a point's values are the name's, on the first line and further,
  // whatever the line end and whatever blank parts them from the name.
  for (const char* blank : {" ", "\xE2\x80\x89", "\xE2\x80\xAF", "\xC2\xA0"}) {
    for (const bool threeD : {false, true}) {
      both({"a name with digits in front", ReaderKind::ValuesAcrossSeparator, kBlankSeparators, threeD,
            fourPoints([&](int i) {
              return "Pkt" + std::string(blank) + std::to_string(i + 10) + "{s}" + e(i) + "{s}" + n(i) +
                     (threeD ? "{s}" + h(i) : "") + "\n";
            }),
            fourRead(threeD)});
    }
  }
  // A sign parted from its digits goes with them as one refused value, and its point takes its
  // other values with it.
  const int kSign = kTextValueSign;
  for (const char* sign : {"- ", "\xE2\x80\x93 ", "Weg \xE2\x80\x93 "}) {
    both({"a sign parted from x", ReaderKind::ValuesAcrossSeparator, kBlankSeparators, false,
          fourPoints([&](int i) { return (i % 2 == 0 ? sign : "") + e(i) + "{s}" + n(i) + "\n"; }),
          oddRefused(kSign, false)});
    both({"a sign parted from x, 3D", ReaderKind::ValuesAcrossSeparator, kBlankSeparators, true,
          fourPoints([&](int i) { return (i % 2 == 0 ? sign : "") + e(i) + "{s}" + n(i) + "{s}" + h(i) + "\n"; }),
          oddRefused(kSign, true)});
  }
  {
    const char* sign = "- ";
    both({"a sign parted from y", ReaderKind::ValuesAcrossSeparator, kEverySeparator, false,
          fourPoints([&](int i) { return e(i) + "{s}" + (i % 2 == 0 ? sign : "") + n(i) + "{s}\n"; }),
          oddRefused(kSign, false)});
    both({"a sign parted from y, 3D", ReaderKind::ValuesAcrossSeparator, kEverySeparator, true,
          fourPoints([&](int i) { return e(i) + "{s}" + (i % 2 == 0 ? sign : "") + n(i) + "{s}" + h(i) + "{s}\n"; }),
          oddRefused(kSign, true)});
    both({"a sign parted from the height", ReaderKind::ValuesAcrossSeparator, kEverySeparator, true,
          fourPoints([&](int i) { return e(i) + "{s}" + n(i) + "{s}" + (i % 2 == 0 ? sign : "") + h(i) + "{s}\n"; }),
          oddRefused(kSign, true)});
  }
  // A placeholder where a point's last value should be, its line's end behind it, takes nothing
  // from the next line, at every separator and by width: the point is refused with it, the points
  // behind keep their pairs, and a dash there is no sign of the next line's digits.
  for (const char* word :
       {"none", "n/a", "?", "*", "k.A.", "\"\"", "GR", "-", "--", "...", "NaN", "12.03.2024", "\xE2\x80\x93"}) {
    for (const bool threeD : {false, true}) {
      const auto line = [&](int i) {
        const std::string last = i % 2 == 0 ? std::string(word) : threeD ? h(i) : n(i);
        return e(i) + "{s}" + (threeD ? n(i) + "{s}" : "") + last + "\n";
      };
      const std::vector<int> reasons = {kTextValueMissing, kTextPointNotANumber};
      const std::vector<Expected> expected = {refused(1, reasons), pointAt(1, threeD), refused(3, reasons),
                                              pointAt(3, threeD)};
      both({word, ReaderKind::ValuesAcrossSeparator, kEverySeparator, threeD, fourPoints(line), expected});
      both({word, ReaderKind::ValuesAcrossWidth, Separators(";"), threeD, fourPoints(line), expected});
    }
  }
  both({"a sign parted from y behind a number-like y",
        ReaderKind::ValuesAcrossSeparator,
        kOtherSeparators,
        false,
        "5334778.894{s}3.OG{s}- 796987.274{s}5827473.090{s}\n" + e(2) + "{s}" + n(2) + "{s}\n" + e(3) + "{s}" + n(3) +
            "{s}\n",
        {refused(1, {kTextPointNotANumber}), refused(2, {kSign}), pointAt(2, false), pointAt(3, false)}});
  // A spreadsheet's export read as text: a quoted word is one word, whatever blanks, separators,
  // digits and doubled quotes it holds, and only a quoted number is a value. A header and the
  // names and remarks around the values pass; with the decimal comma as well.
  for (const bool comma : {false, true}) {
    for (const bool threeD : {false, true}) {
      const auto value = [&](std::string v) {
        if (comma) std::replace(v.begin(), v.end(), '.', ',');
        return "\"" + v + "\"";
      };
      const std::string remark =
          "\"Stra\xC3\x9F"
          "e 7{s} Ecke\"";
      Row row{"a spreadsheet's export",
              ReaderKind::ValuesAcrossSeparator,
              comma ? Separators(";") : kEverySeparator,
              threeD,
              "\"Name\"{s}\"Rechts\"{s}\"Hoch\"\n" + fourPoints([&](int i) {
                const std::string name =
                    i % 2 == 0 ? "\"P " + std::to_string(i + 1) + "\"" : "\"P \"\"" + std::to_string(i + 1) + "\"\"\"";
                return name + "{s}" + value(e(i)) + "{s}" + value(n(i)) + "{s}" + remark +
                       (threeD ? "{s}" + value(h(i)) : "") + "\n";
              }),
              fourRead(threeD)};
      row.decimalComma = comma;
      both(row);
    }
  }
  addAtEveryLineEnd(out, std::move(rows));
}

class ReaderCasesTest : public ReaderTest {
 protected:
  // Each row of the list as it says, or the rows that are not, each with its separator, its line
  // end and what its reader gave.
  void expectRows() {
    std::string failed;
    for (const Row& row : rows()) {
      for (const std::string& separator : row.separator.list) {
        for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
          if (!row.everyLineEnd && lineEnd != std::string_view("\n")) continue;
          failed += failureOf(row, separator, lineEnd);
        }
      }
    }
    EXPECT_TRUE(failed.empty()) << failed;
  }

  // Nothing where `row` holds, read at `separator` with `lineEnd`; else a line that says how not.
  std::string failureOf(const Row& row, const std::string& separator, std::string_view lineEnd) {
    FileOptions o;
    o.sourceSeparator = separator;
    o.threeD = row.threeD;
    o.decimalCommaSource = row.decimalComma;
    o.readPosition = 1;
    if (row.reader == ReaderKind::ValuesAcrossWidth || row.reader == ReaderKind::ValuesLineColumn) {
      o.widthX = o.widthY = o.widthH = 99;
    }
    o = test::optionsFor(row.reader, o);
    const std::string source = replaced(replaced(row.source, "\n", lineEnd), "{s}", separator);
    // Reads of a few bytes, so that words and line breaks stand at any place of a read; a long
    // source in reads of the run's size.
    const std::size_t readBytes = source.size() > 65536 ? TextStream::kReadBytes : 7;
    std::string readFailure;
    const std::optional<std::vector<Answer>> answers =
        notationtokens::answersOf(row.reader, o, source, texts_, readBytes, &readFailure);
    const bool holds =
        answers && readFailure.empty() &&
        (row.inOrder.empty() ? notationtokens::agree(row.out, *answers, test::acrossLines(row.reader), texts_) &&
                                   namedInFull(row, separator, *answers)
                             : notationtokens::accountedFor(row.inOrder, row.threeD ? 3 : 2, *answers));
    if (holds) return {};
    std::string failed = std::string("\n  ") + row.what + " (" + test::nameOf(row.reader) + ") at " +
                         notationtokens::byteText(separator) + (row.threeD ? ", 3D, " : ", 2D, ") +
                         (lineEnd == "\n"   ? "LF"
                          : lineEnd == "\r" ? "CR"
                                            : "CRLF") +
                         ", source " + notationtokens::byteText(std::string_view(source).substr(0, 80)) + ":";
    if (!answers) failed += " no end, or a protocol line that is no refused point's one line";
    if (!readFailure.empty()) failed += " read failure " + readFailure;
    for (const Answer& a : answers.value_or(std::vector<Answer>{})) {
      failed += a.read ? " " + (a.notation.empty() ? std::to_string(a.x) + ";" + std::to_string(a.y) : a.notation) +
                             ";" + std::to_string(a.h)
                       : " [" + a.error + "]";
    }
    return failed;
  }

  // Where a row names no line of text, each refused point's protocol line in full: its place and
  // the whole text of one of its reasons, the separator in it.
  bool namedInFull(const Row& row, const std::string& separator, const std::vector<Answer>& answers) const {
    std::vector<const Expected*> refusals;
    for (const Expected& x : row.out) {
      if (x.is == Expected::Is::Text) return true;
      if (x.is == Expected::Is::Refused) refusals.push_back(&x);
    }
    const bool across = test::acrossLines(row.reader);
    const std::string placeWord = texts_[across ? kTextPoint : kTextLine] + " ";
    std::size_t next = 0;
    for (std::size_t k = 0; k < answers.size(); ++k) {
      if (answers[k].read) continue;
      if (next == refusals.size()) return false;
      const Expected& x = *refusals[next++];
      if (x.reasons.empty()) continue;
      const long place = across ? static_cast<long>(k + 1) : x.line;
      bool said = false;
      for (const int reason : x.reasons) {
        said = said ||
               answers[k].error == placeWord + std::to_string(place) + ": " + separatorNamed(texts_[reason], separator);
      }
      if (!said) return false;
    }
    return next == refusals.size();
  }
};

TEST_F(ReaderCasesTest, EveryRowIsReadAsTheReadingRulesSay) { expectRows(); }

// Words of every kind in every place (notation_tokens.h's wordkinds): each case as the reading
// rules say, or the cases that are not, grouped by the reader, the word's kind and its place, each
// group with the separators and dimensions it was seen at and its first case.
TEST_F(ReaderCasesTest, EveryWordKindInEveryPlaceIsReadAsTheReadingRulesSay) {
  namespace words = notationtokens::wordkinds;
  struct Group {
    long count = 0;
    std::string seenAt, shown;
  };
  std::map<std::string, Group> groups;
  const std::vector<words::Case> all = words::everyCase();
  long failed = 0;
  // The open groups' cases are read too: a group read wholly as the rules say leaves the list.
  std::map<std::string, long> openFailures;
  for (const std::string& group : words::openGroups()) openFailures[group] = 0;
  for (const words::Case& c : all) {
    const std::string source = words::sourceOf(c);
    std::string readFailure;
    const std::optional<std::vector<Answer>> answers =
        notationtokens::answersOf(c.reader, words::optionsOf(c), source, texts_, 7, &readFailure);
    if (answers && readFailure.empty() && words::judged(c, words::judgementOf(c), *answers, texts_)) continue;
    if (words::stillOpen(c)) continue;
    ++failed;
    Group& g = groups[words::groupOf(c)];
    const std::string at = notationtokens::byteText(c.separator) + (c.threeD ? " 3D" : " 2D");
    if (g.seenAt.find(at) == std::string::npos) g.seenAt += " " + at;
    if (g.count++ > 0) continue;
    g.shown = "at " + at + ", source " + notationtokens::byteText(source) + ":";
    if (!answers) g.shown += " no end, or a protocol line that is no refused point's one line";
    if (!readFailure.empty()) g.shown += " read failure " + readFailure;
    for (const Answer& a : answers.value_or(std::vector<Answer>{})) {
      g.shown += a.read ? " " + (a.notation.empty() ? std::to_string(a.x) + ";" + std::to_string(a.y) : a.notation) +
                              ";" + std::to_string(a.h)
                        : " [" + a.error + "]";
    }
  }
  std::string shown;
  for (const auto& [key, g] : groups) {
    shown += "\n  " + std::to_string(g.count) + " x " + key + " (at" + g.seenAt + ")\n    " + g.shown;
  }
  EXPECT_EQ(failed, 0) << "of " << all.size() << " cases, in " << groups.size() << " groups" << shown;
  for (const words::Case& c : words::everyOpenCase()) {
    const std::optional<std::vector<Answer>> answers =
        notationtokens::answersOf(c.reader, words::optionsOf(c), words::sourceOf(c), texts_, 7);
    if (!answers || !words::judged(c, words::judgementOf(c), *answers, texts_)) ++openFailures[words::groupOf(c)];
  }
  for (const auto& [group, count] : openFailures) {
    EXPECT_NE(count, 0) << group << ": read as the rules say, and still on the open list";
  }
}

}  // namespace readercases
}  // namespace vdm::filetrans
