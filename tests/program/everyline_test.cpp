// Every source line through every text reader, run as the user runs a file: by a batch command
// file of the started program, ETRS89 / UTM zone 32 into itself at 3 decimals, so that the target
// shows the numbers read. Each line reaches the target as its one reading or is named in the
// protocol by its own number (values across lines name their points) with the reason a user can
// mend, in English (and in German for each text the rows say); a setting whose separator could
// cut a value is refused before anything is read, saying why and for which pair.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/batchfile.h"
#include "controls/dlgmsg.h"
#include "filetrans/fileoptions.h"
#include "helpers/codepages.h"
#include "helpers/language.h"
#include "started_program.h"
#include "../support/file_bytes.h"
#include "../support/reader_factory.h"
#include "../support/text_lines.h"
#include "../support/wide_characters.h"

namespace vdm::program {
namespace {

using ::vdm::test::kMinusSign;
using ::vdm::test::kNarrowNbsp;
using ::vdm::test::kNbsp;
using ::vdm::test::kThinSpace;

using vdm::test::readAll;

namespace fs = std::filesystem;
using test::StartedProgram;

using ::vdm::test::linesOf;

// Each placemark's name and description in a KML target, as "name|description".
std::vector<std::string> placemarkTexts(const std::string& kml) {
  std::vector<std::string> texts;
  const auto element = [&](const std::string& tag, std::size_t from) {
    const std::size_t open = kml.find("<" + tag + ">", from);
    const std::size_t start = open == std::string::npos ? kml.size() : open + tag.size() + 2;
    return kml.substr(start, kml.find("</" + tag + ">", start) - start);
  };
  for (std::size_t at = kml.find("<Placemark>"); at != std::string::npos; at = kml.find("<Placemark>", at + 1)) {
    texts.push_back(element("name", at) + "|" + element("description", at));
  }
  return texts;
}

// The file dialog's choice of reader for a row, as the readers of values name it: a row of
// notations (`notation` below) reads them with the notation reader of the same choice.
using Reader = vdm::test::ReaderKind;
using vdm::test::acrossLines;

// The numbered texts of a run's protocol: the end line's words for its points and its errors (one
// or more), and the label that names a refused point across lines or a refused line.
int pointsText(std::size_t points) { return points == 1 ? 110 : 9; }
int errorsText(std::size_t errors) { return errors == 1 ? 109 : 7; }
int refusedLabelText(Reader r) { return acrossLines(r) ? 42 : 5; }

struct Row {
  const char* what;
  Reader reader;
  std::string separator;
  bool decimalComma;
  std::string source;
  // The target's lines in order; with `refused` the run does not start and writes nothing.
  std::vector<std::string> written;
  // The numbers the protocol names (source lines, or points for values across lines), each with
  // the number of the text that says why.
  std::vector<std::pair<int, int>> named;
  int refused = 0;  // the text said for a refused setting
  int widthX = 99, widthY = 99;
  int readPosition = 1;
  bool threeD = false;    // a height is read and written behind x and y
  bool notation = false;  // the source holds MGRS notations, read across lines
  int system = 51;        // with `notation`: the notations' system (894: TK25 sheets, blanks inside)
  // With a name position the target is KML, and `written` holds each point's "name|description".
  int namePosition = 0, descriptionPosition = 0;
};

// The reader that reads the row: its choice of values, or the notation reader of that choice.
Reader kindOf(const Row& row) {
  if (!row.notation) return row.reader;
  const bool blank = row.system == filetrans::kNotationWithBlanksSystem;
  switch (row.reader) {
    case Reader::ValuesLineSeparator:
      return blank ? Reader::BlankLineSeparator : Reader::NotationLineSeparator;
    case Reader::ValuesLineColumn:
      return blank ? Reader::BlankLineBlank : Reader::NotationLineColumn;
    case Reader::ValuesAcrossSeparator:
      return blank ? Reader::BlankAcrossSeparator : Reader::NotationAcrossSeparator;
    case Reader::ValuesAcrossWidth:
      return blank ? Reader::BlankAcrossBlank : Reader::NotationAcrossWidth;
    default:
      return Reader::NotationCsv;
  }
}

const std::string kEnDash = "\xE2\x80\x93";
const std::string kWide501 = "\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x91";  // full-width 501
const std::string kAcute = "\xC3\xA9";                                // two bytes, one character
// The texts a refusal says, by their numbers in the run's texts (the main window's list, and the
// run's own list from 101 on).
constexpr int kTooLong = 21;
constexpr int kNoCoordinates = 23;
constexpr int kDecimalMark = 40;
constexpr int kDigit = 44;
constexpr int kNeedsQuotes = 65;
constexpr int kSign = 101;
constexpr int kAmbiguous = 102;
constexpr int kRange = 103;
constexpr int kWideDigits = 104;
constexpr int kOpenQuote = 105;
constexpr int kMissing = 106;
constexpr int kFewFields = 108;
constexpr int kOtherSeparator = 113;  // names ";" as the separator the values stand at
constexpr int kWidePlus = 111;
constexpr int kQuoteInValue = 112;
constexpr int kBlankBeforeQuote = 114;
constexpr int kMissingShifted = 115;
constexpr int kLeadingBlank = 116;
constexpr int kHeightNotANumber = 117;
constexpr int kHeightDecimalMark = 118;
constexpr int kNoSeparatorBehind = 122;
constexpr int kValueApart = 123;

// The point the run gives for the MGRS notation 32UMV1234512345 on the reference the list of all
// systems offers first, in ETRS89 / UTM zone 32: the notation read whole.
const std::string kMgrsPoint = "412179.770;5387370.929";
// The point the run gives for the TK25 sheet notation 3546 NW12, read whole.
const std::string kTk25Point = "796249.216;5824915.502";

std::string acutes(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += kAcute;
  return text;
}

// A point by separator, "612345.678;" and "5712345.25" parted by line ends so that y's last byte
// stands `inside` bytes in front of 1 MiB from the source's start, where x's field starts; `next`
// behind it.
std::string reachedPoint(int inside, const std::string& next) {
  const std::string x = "612345.678;", y = "5712345.25";
  const std::size_t lastByte = (std::size_t{1} << 20) - static_cast<std::size_t>(inside);
  return x + std::string(lastByte + 1 - x.size() - y.size(), '\n') + y + next;
}

std::vector<Row> rows() {
  using R = Reader;
  // A row at the blank separator whose KML target shows the points' names and descriptions.
  const auto names = [](const char* what, Reader reader, std::string source, std::vector<std::string> written,
                        int readPosition, int name, int description) {
    Row row{what, reader, " ", false, std::move(source), std::move(written), {}};
    row.readPosition = readPosition;
    row.namePosition = name;
    row.descriptionPosition = description;
    return row;
  };
  // The help's values across lines at every separator the file dialog takes (none: by width),
  // with LF and CRLF, with and without a line break at the end: at the blank and the tab a line
  // break parts values as they do; another separator stands behind each point's x.
  std::vector<Row> help;
  for (const std::string separator : {"", " ", "\t", ";", ",", "|"}) {
    for (const std::string lineEnd : {"\n", "\r\n"}) {
      for (const std::string& end : {lineEnd, std::string()}) {
        const bool parts = separator.empty() || separator == " " || separator == "\t";
        const std::string between = separator.empty() ? " " : separator;
        help.push_back(
            {"across lines: the help's example",
             separator.empty() ? R::ValuesAcrossWidth : R::ValuesAcrossSeparator,
             separator,
             false,
             parts ? "796987.274" + lineEnd + "5827473.090" + between + "691602.325" + lineEnd + "5334778.894" + end
                   : "796987.274" + separator + lineEnd + "5827473.090 691602.325" + separator + lineEnd +
                         "5334778.894" + end,
             {"796987.274;5827473.090", "691602.325;5334778.894"},
             {}});
      }
    }
  }
  help.push_back({"across lines: a value alone at the end is named",
                  R::ValuesAcrossSeparator,
                  " ",
                  false,
                  "796987.274\r\n5827473.090\r\n691602.325\r\n",
                  {"796987.274;5827473.090"},
                  {{2, kMissing}}});
  std::vector<Row> all = {
      // A separator that is the decimal mark's twin.
      {"point separator with the decimal comma",
       R::ValuesLineSeparator,
       ".",
       true,
       "501111,111.5511111,111\r\n502222,222.5522222,222\r\n",
       {"501111.111;5511111.111", "502222.222;5522222.222"},
       {}},
      {"comma separator with the decimal comma",
       R::ValuesLineSeparator,
       ",",
       true,
       "501111,111,5511111,111\r\n",
       {},
       {},
       kDecimalMark},
      {"point separator with the decimal point",
       R::ValuesLineSeparator,
       ".",
       false,
       "501111.111.5511111.111\r\n",
       {},
       {},
       kDecimalMark},
      {"two characters holding the decimal comma",
       R::ValuesLineSeparator,
       ";,",
       true,
       "501111,111;,5511111,111\r\n",
       {},
       {},
       kDecimalMark},
      {"a digit as separator", R::ValuesLineSeparator, "0", false, "501111.1110551111.111\r\n", {}, {}, kDigit},
      {"bar separator",
       R::ValuesLineSeparator,
       "|",
       false,
       "501111.111|5511111.111\r\n",
       {"501111.111;5511111.111"},
       {}},
      // A source in the 8-bit code page holds the separators typed as "¦" and "§" in one byte each
      // (0xA6, 0xA7); the protocol names them as typed.
      {"section sign in an 8-bit source",
       R::ValuesLineSeparator,
       "\xC2\xA7",
       false,
       "M\xFCller\xA7"
       "501111.111\xA7"
       "5511111.111\r\n",
       {"501111.111;5511111.111"},
       {},
       0,
       99,
       99,
       2},
      {"across lines: section sign in an 8-bit source",
       R::ValuesAcrossSeparator,
       "\xC2\xA7",
       false,
       "796987.274\xA7\r\n5827473.090 691602.325\xA7\r\n5334778.894\r\n",
       {"796987.274;5827473.090", "691602.325;5334778.894"},
       {}},
      {"bar separator with the decimal comma",
       R::ValuesLineSeparator,
       "|",
       true,
       "501111,111|5511111,111\r\n",
       {"501111.111;5511111.111"},
       {}},
      {"separator of two characters",
       R::ValuesLineSeparator,
       "::",
       false,
       "501111.111::5511111.111\r\n501111.111:5.1\r\n",
       {"501111.111;5511111.111"},
       {{2, kFewFields}}},
      {"comma separator with the decimal point",
       R::ValuesLineSeparator,
       ",",
       false,
       "501111.111,5511111.111\r\n501 111.111,5511111.111\r\n",
       {"501111.111;5511111.111", "501111.111;5511111.111"},
       {}},
      {"a line ending in the separator takes nothing of the next",
       R::ValuesLineSeparator,
       ";",
       false,
       "501111.111;\r\n5511111.111\r\n502222.222;5522222.222;\r\n503333.333;5533333.333\n504444.444;5544444.444\r"
       "505555.555;5555555.555",
       {"502222.222;5522222.222", "503333.333;5533333.333", "504444.444;5544444.444", "505555.555;5555555.555"},
       {{1, kMissing}, {2, kFewFields}}},

      // Column widths count characters.
      {"widths 7 and 9 behind a minus sign U+2212",
       R::ValuesLineColumn,
       "",
       false,
       kMinusSign + "1000.5 5800000.5\r\n",
       {"-1000.500;5800000.500"},
       {},
       0,
       7,
       9},
      {"width 11 over a no-break space grouping",
       R::ValuesLineColumn,
       "",
       false,
       "501" + kNbsp + "111.111 5800000.5\r\n",
       {"501111.111;5800000.500"},
       {},
       0,
       11,
       99},
      {"a no-break space of code page 1252 is one byte",
       R::ValuesLineColumn,
       "",
       false,
       "501\xA0"
       "111.111 5800000.5\r\n",
       {"501111.111;5800000.500"},
       {},
       0,
       11,
       99},
      {"a no-break space of code page 1252 behind a letter parts a name from x, across lines (a file no "
       "UTF-8 reads)",
       R::ValuesAcrossSeparator,
       " ",
       false,
       "Fu\xDF\xA0"
       "612346.5 5712346.5\r\nS\xFC"
       "d 612347.5 5712347.5\r\n",
       {"612346.500;5712346.500", "612347.500;5712347.500"},
       {}},
      {"widths alone part the values",
       R::ValuesLineColumn,
       "",
       false,
       "501111.15511111.1\r\n",
       {"501111.100;5511111.100"},
       {},
       0,
       8,
       9},
      {"the standard width 99",
       R::ValuesLineColumn,
       "",
       true,
       kMinusSign + "1000,5 5800000,5\r\n501111,111 5511111,111\r\n",
       {"-1000.500;5800000.500", "501111.111;5511111.111"},
       {}},

      {"read position 2 behind a no-break space",
       R::ValuesLineColumn,
       "",
       false,
       kNbsp + "501111.111 5511111.111\r\nX502222.222 5522222.222\r\n",
       {"501111.111;5511111.111", "502222.222;5522222.222"},
       {},
       0,
       99,
       99,
       2},

      // Values across lines.
      {"across lines: comma separator with the decimal comma",
       R::ValuesAcrossSeparator,
       ",",
       true,
       "501111,111,5800000,5\r\n",
       {},
       {},
       kDecimalMark},
      {"across lines: point separator with the decimal comma",
       R::ValuesAcrossSeparator,
       ".",
       true,
       "501111,111.5511111,111 502222,222.5522222,222\r\n",
       {"501111.111;5511111.111", "502222.222;5522222.222"},
       {}},
      {"across lines: bar separator, a point over two lines",
       R::ValuesAcrossSeparator,
       "|",
       false,
       "501111.111|\r\n5511111.111\r\n502222.222|5522222.222\r\n",
       {"501111.111;5511111.111", "502222.222;5522222.222"},
       {}},
      {"across lines: digit groups behind y end at a bar separator: the refused point takes them, the value behind is "
       "named",
       R::ValuesAcrossSeparator,
       "|",
       false,
       "501111.111|5 511|5511111.111\r\n",
       {},
       {{1, kAmbiguous}, {2, kValueApart}}},
      {"across lines: a digit as separator",
       R::ValuesAcrossSeparator,
       "7",
       false,
       "501111.1117551111.111\r\n",
       {},
       {},
       kDigit},
      {"across lines: widths 7 and 9 behind a minus sign U+2212",
       R::ValuesAcrossWidth,
       "",
       false,
       kMinusSign + "1000.5 5800000.5\r\n",
       {"-1000.500;5800000.500"},
       {},
       0,
       7,
       9},
      {"across lines: width 11, a no-break space parts values as a blank does",
       R::ValuesAcrossWidth,
       "",
       false,
       "501" + kNbsp + "111.111\r\n5800000.5\r\n",
       {"501.000;111.111"},
       {{2, kMissing}},
       0,
       11,
       99},

      {"across lines: a full-width plus makes its word a value",
       R::ValuesAcrossWidth,
       "",
       false,
       "\xEF\xBC\x8B"
       "aa 501111.111\r\n502222.222 5522222.222\r\n",
       {"502222.222;5522222.222"},
       {{1, kWidePlus}}},

      // CSV: a record is a line.
      {"CSV: an open quote refuses its own line only",
       R::ValuesCsv,
       ";",
       false,
       "A;501111.111;5511111.111;\"a\"\r\n"
       "\"P1;501111.111;5800000.5;x\r\n"
       "P2;503333.333;5533333.333;plain\r\n"
       "P3;504444.444;5544444.444;\"Berlin\"\r\n"
       "B;502222.222;5522222.222;\"b\"\r\n",
       {"501111.111;5511111.111", "503333.333;5533333.333", "504444.444;5544444.444", "502222.222;5522222.222"},
       {{2, kOpenQuote}},
       0,
       99,
       99,
       2},
      {"CSV: a quoted field never goes on in the next line",
       R::ValuesCsv,
       ";",
       false,
       "P1;501111.111;5511111.111;\"two\r\n"
       "lines\"\r\n"
       "P2;502222.222;5522222.222;\"\"\"quoted\"\"\"\r\n",
       {"502222.222;5522222.222"},
       {{1, kOpenQuote}, {2, kNoCoordinates}},
       0,
       99,
       99,
       2},
      {"CSV: comma separator and decimal comma need quoted values",
       R::ValuesCsv,
       ",",
       true,
       "P1,\"501111,111\",\"5511111,111\"\r\nP2,501111,111,5511111,111\r\n",
       {"501111.111;5511111.111"},
       {{2, kNeedsQuotes}},
       0,
       99,
       99,
       2},
      {"CSV: point separator and decimal point need quoted values",
       R::ValuesCsv,
       ".",
       false,
       "\"501111.111\".\"5511111.111\"\r\n501111.111.5511111.111\r\n",
       {"501111.111;5511111.111"},
       {{2, kNeedsQuotes}}},
      {"CSV: point separator with the decimal comma",
       R::ValuesCsv,
       ".",
       true,
       "501111,111.5511111,111\r\n",
       {"501111.111;5511111.111"},
       {}},
      {"CSV: a digit as separator", R::ValuesCsv, "5", false, "\"501111.111\"5\"4511111.111\"\r\n", {}, {}, kDigit},

      // Blanks beside the values: a leading blank separator is refused at every read position,
      // runs of blanks and tabs beside a separator are one, no-break and thin spaces are blanks.
      {"blank separator, read position 2: a leading blank is refused, never read from moved fields",
       R::ValuesLineSeparator,
       " ",
       false,
       "  7 612345.678 5712345.25\r\n"
       "   101   612345.678   5712345.25   87.5  \r\n"
       "\t P7 612345.678 5712345.25\r\n"
       "P8 623456.789 5723456.75\r\n",
       {"623456.789;5723456.750"},
       {{1, kLeadingBlank}, {2, kLeadingBlank}, {3, kLeadingBlank}},
       0,
       99,
       99,
       2},
      {"blank separator, read position 1: a leading blank is refused",
       R::ValuesLineSeparator,
       " ",
       false,
       " 612345.678 5712345.25\r\n612345.678 5712345.25\r\n",
       {"612345.678;5712345.250"},
       {{1, kLeadingBlank}}},
      {"blank separator, 3D, read position 2: a leading blank is refused",
       R::ValuesLineSeparator,
       " ",
       false,
       " 7 612345.678 5712345.25 87.5\r\nP8 623456.789 5723456.75 88.5\r\n",
       {"623456.789;5723456.750;88.500"},
       {{1, kLeadingBlank}},
       0,
       99,
       99,
       2,
       true},
      {"blank separator: blank, tab, blank between the values, and a tab in front of the height",
       R::ValuesLineSeparator,
       " ",
       false,
       "612345.678 \t 5712345.25 87.5\r\n612345.678 5712345.25\t87.5\t\r\n",
       {"612345.678;5712345.250;87.500", "612345.678;5712345.250;87.500"},
       {},
       0,
       99,
       99,
       1,
       true},
      {"no-break and thin spaces beside the separator and at the line's end",
       R::ValuesLineSeparator,
       ";",
       false,
       "612345.678;" + kNbsp + "5712345.25\r\n612345.678" + kThinSpace + ";5712345.25" + kNarrowNbsp + "\r\n",
       {"612345.678;5712345.250", "612345.678;5712345.250"},
       {}},
      {"columns: no-break and thin spaces at a field's end",
       R::ValuesLineColumn,
       "",
       false,
       "612345.678" + kNbsp + "\t5712345.25" + kThinSpace + "\r\n",
       {"612345.678;5712345.250"},
       {}},
      // Inside the quotes around a number, a no-break or thin space at its edge is a blank as a
      // space is: the line reads as with a space there, or is refused for the same reason (the text
      // reader at the blank separator parts fields inside quotes too).
      {"no-break and thin spaces inside quotes, semicolon",
       R::ValuesLineSeparator,
       ";",
       false,
       "\"612345.678" + kNbsp + "\";5712345.25\r\n612345.678;\"" + kThinSpace + "5712345.25\"\r\n",
       {"612345.678;5712345.250", "612345.678;5712345.250"},
       {}},
      {"no-break inside quotes is a blank there, a space parts the field: blank separator",
       R::ValuesLineSeparator,
       " ",
       false,
       "\"612345.678" + kNbsp + "\" 5712345.25\r\n\"612345.678 \" 5712345.25\r\n",
       {"612345.678;5712345.250"},
       {{2, kOpenQuote}}},
      {"CSV: no-break and thin spaces inside quotes, semicolon",
       R::ValuesCsv,
       ";",
       false,
       "\"612345.678" + kNbsp + "\";5712345.25\r\n612345.678;\"" + kThinSpace + "5712345.25\"\r\n",
       {"612345.678;5712345.250", "612345.678;5712345.250"},
       {}},
      {"CSV: no-break and thin spaces inside quotes, blank separator",
       R::ValuesCsv,
       " ",
       false,
       "\"612345.678" + kNbsp + "\" 5712345.25\r\n612345.678 \"" + kThinSpace + "5712345.25\"\r\n",
       {"612345.678;5712345.250", "612345.678;5712345.250"},
       {}},
      // Names and descriptions at the blank separator: a run of blanks and tabs parts two fields
      // once, in text lines as in CSV.
      names("names: two blanks between the fields", R::ValuesLineSeparator, "612345.678 5712345.25  P1  Nord\r\n",
            {"P1|Nord"}, 1, 3, 4),
      names("names: tabs, two of them in a row", R::ValuesLineSeparator, "P4\t612346.5\t\t5712346.5\tWest\r\n",
            {"P4|West"}, 2, 1, 4),
      names("CSV names: two blanks between the fields, and tabs", R::ValuesCsv,
            "612345.678 5712345.25  P1  Nord\r\n612346.5\t\t5712346.5\tP4\t\tWest\r\n", {"P1|Nord", "P4|West"}, 1, 3,
            4),
      {"CSV: blanks behind a closing quote, a no-break space behind the separator",
       R::ValuesCsv,
       ";",
       false,
       "\"612345.678\" ;5712345.25\r\n\"612345.678\";\"5712345.25\" \r\n612345.678;" + kNbsp + "5712345.25\r\n",
       {"612345.678;5712345.250", "612345.678;5712345.250", "612345.678;5712345.250"},
       {}},
      {"CSV, 3D: an empty height at the line's end is a missing value",
       R::ValuesCsv,
       ";",
       false,
       "612345.678;5712345.25;\r\n612345.678;5712345.25;87.5\r\n",
       {"612345.678;5712345.250;87.500"},
       {{1, kMissing}},
       0,
       99,
       99,
       1,
       true},
      {"CSV at \",\" with the decimal comma: a tab in front of a quoted value",
       R::ValuesCsv,
       ",",
       true,
       "\"612345,678\",\t\"5712345,25\"\r\n\"612345,678\",\"5712345,25\"\r\n",
       {"612345.678;5712345.250"},
       {{1, kBlankBeforeQuote}}},
      {"blank separator: a sign standing alone is a parted sign",
       R::ValuesLineSeparator,
       " ",
       false,
       "- 612345.678 5712345.25\r\n612345.678 " + kMinusSign + " 5712345.25\r\n",
       {},
       {{1, kSign}, {2, kSign}}},
      {"tab separator: a sign standing alone is a parted sign",
       R::ValuesLineSeparator,
       "\t",
       false,
       "612345.678\t-\t5712345.25\r\n",
       {},
       {{1, kSign}}},

      // Why a line is refused, as a user can mend it.
      {"why: a dash for a sign, more than one reading, beyond a double, full-width digits, an open "
       "quote, a missing value, digits without the separator",
       R::ValuesLineSeparator,
       ";",
       false,
       "501111.111;" + kEnDash +
           "5800000.5\r\n"
           "P1 600 000.000;5800000.5\r\n"
           "1e400;5800000.5\r\n" +
           kWide501 +
           "111.111;5800000.5\r\n"
           "\"501111.111;5800000.5\r\n"
           "501111.111;\r\n"
           "501111.111 5800000.5\r\n"
           "502222.222;5522222.222\r\n",
       {"502222.222;5522222.222"},
       {{1, kSign}, {2, kAmbiguous}, {3, kRange}, {4, kWideDigits}, {5, kOpenQuote}, {6, kMissing}, {7, kFewFields}}},
      {"why: a point under the decimal comma groups thousands or marks decimals",
       R::ValuesLineSeparator,
       ";",
       true,
       "796.987;5800000,5\r\n501.111,5;5.511.111,25\r\n",
       {"501111.500;5511111.250"},
       {{1, kAmbiguous}}},
      {"why: a dash in front of a column",
       R::ValuesLineColumn,
       "",
       false,
       kEnDash + "1000.5 5800000.5\r\n" + kWide501 + "111.1 5800000.5\r\n",
       {},
       {{1, kSign}, {2, kWideDigits}}},
      {"a line of 995 characters, most of them of two bytes, is read; one of 1001 characters is too long",
       R::ValuesLineSeparator,
       ";",
       false,
       "501111.111;5800000.5;" +
           [] {
             std::string text;
             for (int i = 0; i < 974; ++i) text += kAcute;
             return text;
           }() +
           "\r\n501111.111;5800000.5;" +
           [] {
             std::string text;
             for (int i = 0; i < 980; ++i) text += kAcute;
             return text;
           }() +
           "\r\n",
       {"501111.111;5800000.500"},
       {{2, kTooLong}}},
      {"across lines: a blank separator, a y whose digit groups could go on is refused and none of it read again",
       R::ValuesAcrossSeparator,
       " ",
       false,
       "1000.5 5 800 000.5\r\n",
       {},
       {{1, kAmbiguous}}},
      {"across lines: the same with a semicolon",
       R::ValuesAcrossSeparator,
       ";",
       false,
       "1000.5;5 800 000.5\r\n",
       {},
       {{1, kAmbiguous}}},
      {"across lines: a dash for a sign names its point",
       R::ValuesAcrossSeparator,
       ";",
       false,
       "501111.111;\r\n" + kEnDash + "5800000.5\r\n502222.222;5522222.222\r\n",
       {"502222.222;5522222.222"},
       {{1, kSign}}},
      {"across lines by width: full-width digits name their point",
       R::ValuesAcrossWidth,
       "",
       false,
       kWide501 + "111.1 5800000.5\r\n502222.222 5522222.222\r\n",
       {"502222.222;5522222.222"},
       {{1, kWideDigits}}},
      {"CSV: quoted values read at a separator the file does not use",
       R::ValuesCsv,
       ",",
       true,
       "\"501111,111\";\"5800000,5\"\r\n\"502222,222\",\"5522222,222\"\r\n",
       {"502222.222;5522222.222"},
       {{1, kOtherSeparator}}},
      {"CSV: a full-width minus and a number beyond a double",
       R::ValuesCsv,
       ";",
       false,
       "P1;501111.111;\xEF\xBC\x8D"
       "5800000.5\r\nP2;1e400;5800000.5\r\nP3;502222.222;5522222.222\r\n",
       {"502222.222;5522222.222"},
       {{1, kSign}, {2, kRange}},
       0,
       99,
       99,
       2},

      // A point behind a long text on its line is read whole where the reader's chunk ends in it.
      {"across lines: y at the end of a chunk that starts with its line of two-byte letters",
       R::ValuesAcrossSeparator,
       ";",
       false,
       acutes(490) + " 612345.678;5712345.25\r\n623456.789;5723456.75\r\n",
       {"612345.678;5712345.250", "623456.789;5723456.750"},
       {}},
      // The dash stands for the missing northing: it takes no digits from the next line, whose
      // value then stands apart.
      {"across lines: a minus at a line's end takes no digits from the next line",
       R::ValuesAcrossSeparator,
       ";",
       false,
       "501111.111;-\r\n5800000.5\r\n502222.222;5522222.222\r\n",
       {"502222.222;5522222.222"},
       {{1, kMissing}, {2, kValueApart}}},
      {"across lines by width: a value missing in front of a long gap says the pairing behind may have moved",
       R::ValuesAcrossWidth,
       "",
       false,
       "501111.111" + std::string(1000, ' ') + "5511111.111\r\n",
       {},
       {{1, kMissingShifted}, {2, kMissing}}},
      // A point behind a description whose x, and the blanks or line end behind it, end at byte 999:
      // its values are paired as written, wherever the reader's reads of the file end.
      {"across lines by width: the line end behind x at byte 999",
       R::ValuesAcrossWidth,
       "",
       false,
       std::string(988, '#') + "\n612345.678\n5712345.25\n623456.789 5723456.75\n",
       {"612345.678;5712345.250", "623456.789;5723456.750"},
       {}},
      {"across lines by width: CR LF behind x at byte 999",
       R::ValuesAcrossWidth,
       "",
       false,
       std::string(987, '#') + "\r\n612345.678\r\n5712345.25\r\n623456.789 5723456.75\r\n",
       {"612345.678;5712345.250", "623456.789;5723456.750"},
       {}},
      {"across lines by width: a text in front of x",
       R::ValuesAcrossWidth,
       "",
       false,
       std::string(985, '#') + "\nPt 612345.678\n5712345.25\nPt 623456.789 5723456.75\n",
       {"612345.678;5712345.250", "623456.789;5723456.750"},
       {}},
      {"across lines by width: the decimal comma",
       R::ValuesAcrossWidth,
       "",
       true,
       std::string(988, '#') + "\n612345,678\n5712345,25\n623456,789 5723456,75\n",
       {"612345.678;5712345.250", "623456.789;5723456.750"},
       {}},
      {"across lines by width in 3D: the height on the line behind y",
       R::ValuesAcrossWidth,
       "",
       false,
       std::string(977, '#') + "\n612345.678 5712345.25\n87.5\n623456.789 5723456.75 91.25\n",
       {"612345.678;5712345.250;87.500", "623456.789;5723456.750;91.250"},
       {},
       0,
       99,
       99,
       1,
       true},
      {"across lines in 3D: a height that is a sign parted from its digits",
       R::ValuesAcrossSeparator,
       ";",
       false,
       "612345.678;5712345.25;- 8.5\r\n623456.789;5723456.75;91.25\r\n",
       {"623456.789;5723456.750;91.250"},
       {{1, kSign}},
       0,
       99,
       99,
       1,
       true},
      {"across lines: a no-break space beside the separator is a blank",
       R::ValuesAcrossSeparator,
       ";",
       false,
       "612345.678;" + kNbsp + "5712345.25\r\n623456.789" + kNbsp + ";5723456.75" + kNbsp + "\r\n",
       {"612345.678;5712345.250", "623456.789;5723456.750"},
       {}},
      {"across lines by width: a thin space parts values",
       R::ValuesAcrossWidth,
       "",
       false,
       "612345.678" + kThinSpace + "5712345.25\r\n",
       {"612345.678;5712345.250"},
       {}},
      {"why: a full-width plus is no minus",
       R::ValuesLineSeparator,
       ";",
       false,
       "\xEF\xBC\x8B"
       "501111.111;5800000.5\r\n502222.222;5522222.222\r\n",
       {"502222.222;5522222.222"},
       {{1, kWidePlus}}},
      {"read position 2 behind a quoted name that holds the separator",
       R::ValuesLineSeparator,
       ";",
       false,
       "\"M\xC3\xBCller; Hans\";501111.111;5511111.111\r\n",
       {"501111.111;5511111.111"},
       {},
       0,
       99,
       99,
       2},
      {"CSV: a doubled quote in a closed field",
       R::ValuesCsv,
       ";",
       false,
       "P1;501111.111;\"5800000\"\"5\"\r\nP2;502222.222;5522222.222\r\n",
       {"502222.222;5522222.222"},
       {{1, kQuoteInValue}},
       0,
       99,
       99,
       2},

      // Numbers whose last word ends just inside a point's reach of 1 MiB from its x field's start,
      // with the next point on the next line or on the same line; values in columns parted by
      // no-break and thin spaces; the blank separator with values parted by tabs alone, and in
      // CSV by runs of blanks; a sign alone between tabs.
      {"across lines: y's last byte 1 byte inside the reach",
       R::ValuesAcrossSeparator,
       ";",
       false,
       reachedPoint(1, "\n612346.5;5712346.5\n"),
       {"612345.678;5712345.250", "612346.500;5712346.500"},
       {}},
      {"across lines: y's last byte 2 bytes inside the reach",
       R::ValuesAcrossSeparator,
       ";",
       false,
       reachedPoint(2, "\n612346.5;5712346.5\n"),
       {"612345.678;5712345.250", "612346.500;5712346.500"},
       {}},
      {"across lines: y's last byte 10 bytes inside the reach, the next point on its line",
       R::ValuesAcrossSeparator,
       ";",
       false,
       reachedPoint(10, " 612346.5;5712346.5\n"),
       {"612345.678;5712345.250", "612346.500;5712346.500"},
       {}},
      {"across lines: y's last byte on the reach is missing, the next point on its line is read",
       R::ValuesAcrossSeparator,
       ";",
       false,
       reachedPoint(0, " 612346.5;5712346.5\n"),
       {"612346.500;5712346.500"},
       {{1, kMissing}}},
      {"columns: a no-break space between the values",
       R::ValuesLineColumn,
       "",
       false,
       "612345.678" + kNbsp + "5712345.25\r\n612345.678" + kThinSpace + "5712345.25" + kNarrowNbsp + "\r\n",
       {"612345.678;5712345.250", "612345.678;5712345.250"},
       {}},
      {"columns, 3D: no-break spaces between the values",
       R::ValuesLineColumn,
       "",
       false,
       "612345.678" + kNbsp + "5712345.25" + kNbsp + "87.5\r\n",
       {"612345.678;5712345.250;87.500"},
       {},
       0,
       99,
       99,
       1,
       true},
      {"blank separator: values parted by a tab alone",
       R::ValuesLineSeparator,
       " ",
       false,
       "612345.678\t5712345.25\r\n",
       {"612345.678;5712345.250"},
       {}},
      {"blank separator, 3D: values parted by tabs alone",
       R::ValuesLineSeparator,
       " ",
       false,
       "612345.678\t5712345.25\t87.5\r\n",
       {"612345.678;5712345.250;87.500"},
       {},
       0,
       99,
       99,
       1,
       true},
      {"blank separator, read position 2: tabs in front of the values",
       R::ValuesLineSeparator,
       " ",
       false,
       "P1\t\t612345.678 5712345.25\r\n",
       {"612345.678;5712345.250"},
       {},
       0,
       99,
       99,
       2},
      {"CSV, blank separator: two blanks part two fields once, a leading blank is refused",
       R::ValuesCsv,
       " ",
       false,
       "612345.678  5712345.25\r\n 612345.678 5712345.25\r\n612345.678 \t5712345.25\r\n",
       {"612345.678;5712345.250", "612345.678;5712345.250"},
       {{2, kLeadingBlank}}},
      {"CSV, tab separator: a sign standing alone is a parted sign",
       R::ValuesCsv,
       "\t",
       false,
       "612345.678\t-\t5712345.25\r\n",
       {},
       {{1, kSign}}},
      {"across lines, tab separator: a sign standing alone is a parted sign",
       R::ValuesAcrossSeparator,
       "\t",
       false,
       "612345.678\t-\t5712345.25\r\n623456.789\t5723456.75\r\n",
       {"623456.789;5723456.750"},
       {{1, kSign}}},

      // Notations across lines, whole wherever they stand in the source.
      {"a notation whose separator stands behind a column-wide gap",
       R::ValuesAcrossSeparator,
       ";",
       false,
       std::string(840, '#') + "\r\n32UMV1234512345" + std::string(150, ' ') + ";\r\n32UMV1234512345;\r\n",
       {kMgrsPoint, kMgrsPoint},
       {},
       0,
       99,
       99,
       1,
       false,
       true},
      {"a notation with a blank-wide gap in front of its height",
       R::ValuesAcrossWidth,
       "",
       false,
       "32UMV1234512345" + std::string(80, ' ') + "512.25\r\n32UMV1234512345 512.25\r\n",
       {kMgrsPoint + ";512.250", kMgrsPoint + ";512.250"},
       {},
       0,
       99,
       99,
       1,
       true,
       true},
  };
  // The broken bar of an 8-bit source in lines and in CSV; the line it does not part is named.
  for (const Reader reader : {R::ValuesLineSeparator, R::ValuesCsv}) {
    all.push_back({"broken bar in an 8-bit source",
                   reader,
                   "\xC2\xA6",
                   false,
                   "501111.111\xA6"
                   "5511111.111\r\n5522222.222\r\n",
                   {"501111.111;5511111.111"},
                   {{2, kFewFields}}});
  }
  all.insert(all.end(), help.begin(), help.end());
  return all;
}

// Notations across lines whose heights, blanks or places in the source the readers of notations
// once read apart from the readers of values: each row the one reading or a reason.
std::vector<Row> notationRows() {
  using R = Reader;
  // Lines of 99 bytes without a digit, and their line ends, up to `n` bytes of the source.
  const auto digitFree = [](std::size_t n) {
    std::string text;
    while (text.size() + 100 <= n) text += std::string(99, '~') + "\n";
    // The last line ends in a line end too: what follows is a word of its own, not glued to the filler.
    if (text.size() < n) text += std::string(n - text.size() - 1, '~') + "\n";
    return text;
  };
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  constexpr int kTk25 = 894;
  std::vector<Row> rows = {
      {"MGRS by separator in 3D: a height with the minus sign U+2212",
       R::ValuesAcrossSeparator,
       ";",
       false,
       "32UMV1234512345;" + kMinusSign + "5.5;\r\n",
       {kMgrsPoint + ";-5.500"},
       {},
       0,
       99,
       99,
       1,
       true,
       true},
      {"TK25 by separator in 3D: a height with the minus sign U+2212",
       R::ValuesAcrossSeparator,
       ";",
       false,
       "3546 NW12;" + kMinusSign + "5.5;\r\n",
       {kTk25Point + ";-5.500"},
       {},
       0,
       99,
       99,
       1,
       true,
       true,
       kTk25},
      {"TK25 by its blank in 3D: a height with the minus sign U+2212",
       R::ValuesAcrossWidth,
       "",
       false,
       "3546 NW12 " + kMinusSign + "5.5\r\n",
       {kTk25Point + ";-5.500"},
       {},
       0,
       99,
       99,
       1,
       true,
       true,
       kTk25},
      {"MGRS by separator in 3D: a sign parted from the height's digits",
       R::ValuesAcrossSeparator,
       ";",
       false,
       "32UMV1234512345;- 5.5;\r\n32UMV1234512345;7.5;\r\n",
       {kMgrsPoint + ";7.500"},
       {{1, kSign}},
       0,
       99,
       99,
       1,
       true,
       true},
      {"TK25 by its blank in 3D: a dash for the height's sign",
       R::ValuesAcrossWidth,
       "",
       false,
       "3546 NW12 " + kEnDash + "5.5\r\n3546 NW12 7.5\r\n",
       {kTk25Point + ";7.500"},
       {{1, kSign}},
       0,
       99,
       99,
       1,
       true,
       true,
       kTk25},
      {"MGRS by separator in 3D: a thin space in front of the separator",
       R::ValuesAcrossSeparator,
       ";",
       false,
       "32UMV1234512345" + kThinSpace + ";123.4\n",
       {kMgrsPoint + ";123.400"},
       {},
       0,
       99,
       99,
       1,
       true,
       true},
      {"TK25 by separator: a no-break space in front of the separator",
       R::ValuesAcrossSeparator,
       ";",
       false,
       "3546 NW12" + kNbsp + ";\n3546 NW12;\n",
       {kTk25Point, kTk25Point},
       {},
       0,
       99,
       99,
       1,
       false,
       true,
       kTk25},
      {"a short word in front of the source's trailing blanks, the blank separator",
       R::ValuesAcrossSeparator,
       " ",
       false,
       "O" + std::string(192, ' '),
       {},
       {},
       0,
       99,
       99,
       1,
       false,
       true,
       kTk25},
  };
  for (const std::string& blank : {kNbsp, kThinSpace, kNarrowNbsp, " " + kNbsp + "\t"}) {
    rows.push_back({"MGRS by separator: a wide blank in front of the separator",
                    R::ValuesAcrossSeparator,
                    ";",
                    false,
                    "32UMV1234512345" + blank + ";\n32UMV1234512345;\n",
                    {kMgrsPoint, kMgrsPoint},
                    {},
                    0,
                    99,
                    99,
                    1,
                    false,
                    true});
  }
  // Behind about a mebibyte of text without a digit, where the stream's reach from the call's
  // start falls: on the notation, in the sheet number, on the blank.
  for (const std::size_t before : {5, 1, 0}) {
    rows.push_back({"MGRS by width in 3D across the reach",
                    R::ValuesAcrossWidth,
                    "",
                    false,
                    digitFree(kMiB - before) + "32UMV1234512345 123.4\r\n",
                    {kMgrsPoint + ";123.400"},
                    {},
                    0,
                    99,
                    99,
                    1,
                    true,
                    true});
  }
  for (const std::size_t before : {2, 4, 5}) {
    rows.push_back({"TK25 by its blank in 3D across the reach",
                    R::ValuesAcrossWidth,
                    "",
                    false,
                    digitFree(kMiB - before) + "3546 NW12 " + kMinusSign + "5.5\r\n",
                    {kTk25Point + ";-5.500"},
                    {},
                    0,
                    99,
                    99,
                    1,
                    true,
                    true,
                    kTk25});
  }
  // A notation found is written or named: its height read by the rule of every number, in lines
  // and across them, the source's end closing the last notation whatever stands in front of it.
  const auto heights = [&](const char* what, Reader reader, std::string separator, bool comma, std::string source,
                           std::vector<std::string> written, std::vector<std::pair<int, int>> named, bool threeD,
                           int system = 51) {
    rows.push_back({what, reader, std::move(separator), comma, std::move(source), std::move(written), std::move(named),
                    0, 99, 99, 1, threeD, true, system});
  };
  const std::string mgrs = "32UMV1234512345";
  const std::string tk25 = "3546 NW12";
  heights(
      "across lines by separator: blanks behind the separator, heights no number, none (0), a group behind a "
      "no-break space",
      R::ValuesAcrossSeparator, ";", false,
      mgrs + "; 123.4\n" + mgrs + ";\t55.5\n" + mgrs + ";123,4\n" + mgrs + ";12.5.3\n" + mgrs + ";\n" + mgrs + ";5" +
          kNbsp + "500\n" + mgrs + ";55.5\n",
      {kMgrsPoint + ";123.400", kMgrsPoint + ";55.500", kMgrsPoint + ";0.000", kMgrsPoint + ";55.500"},
      {{3, kHeightDecimalMark}, {4, kHeightNotANumber}, {6, kAmbiguous}}, true);
  heights("a tab behind the separator, TK25", R::ValuesAcrossSeparator, ";", false,
          tk25 + ";\t123.4\n" + tk25 + ";55.5\n", {kTk25Point + ";123.400", kTk25Point + ";55.500"}, {}, true, kTk25);
  heights("a point in the height with the decimal comma", R::ValuesAcrossSeparator, ";", true,
          mgrs + ";1.234\n" + mgrs + ";55,5\n", {kMgrsPoint + ";55.500"}, {{1, kHeightDecimalMark}}, true);
  heights("by width: a no-break space ending the height, two points, no height (0) and the next notation read",
          R::ValuesAcrossWidth, "", false,
          mgrs + " 123.4" + kNbsp + "\n" + mgrs + " 5.5.5\n" + mgrs + "\n" + mgrs + " 55.5\n",
          {kMgrsPoint + ";123.400", kMgrsPoint + ";0.000", kMgrsPoint + ";55.500"}, {{2, kHeightNotANumber}}, true);
  heights("by width: a word that is no number refused with what it takes, the next notation read", R::ValuesAcrossWidth,
          "", false, mgrs + " abc\n" + mgrs + " 7.5\n", {kMgrsPoint + ";7.500"}, {{1, kHeightNotANumber}}, true);
  heights("by separator: nothing behind the separator on its line, no height (0)", R::ValuesAcrossSeparator, ";", false,
          mgrs + ";\n" + mgrs + ";7.5\n", {kMgrsPoint + ";0.000", kMgrsPoint + ";7.500"}, {}, true);
  heights("by width, the decimal comma", R::ValuesAcrossWidth, "", true, mgrs + " 123,4\n" + mgrs + " 55,5\n",
          {kMgrsPoint + ";123.400", kMgrsPoint + ";55.500"}, {}, true);
  heights("by its blank, no height: 0, and the next notation read", R::ValuesAcrossWidth, "", false,
          tk25 + "\n" + tk25 + " 55.5\n", {kTk25Point + ";0.000", kTk25Point + ";55.500"}, {}, true, kTk25);
  heights("the last notation before a line break", R::ValuesAcrossSeparator, ";", false, mgrs + ";\n" + mgrs + "\n",
          {kMgrsPoint, kMgrsPoint}, {}, false);
  heights("the last notation before a line break, TK25", R::ValuesAcrossSeparator, ";", false,
          tk25 + ";\n" + tk25 + "\n", {kTk25Point, kTk25Point}, {}, false, kTk25);
  heights("a tab between notations, the blank separator", R::ValuesAcrossSeparator, " ", false,
          mgrs + "\t" + mgrs + "\n", {kMgrsPoint, kMgrsPoint}, {}, false);
  heights("in lines: grouped heights, the minus sign, an exponent, a blank; signs alone, parted or dashes; a comma",
          R::ValuesLineSeparator, ";", false,
          mgrs + ";1'234.5\n" + mgrs + ";1 234.5\n" + mgrs + ";5" + kNbsp + "500\n" + mgrs + ";" + kMinusSign +
              "123.4\n" + mgrs + ";1.234e2\n" + mgrs + "; 123.4\n" + mgrs + ";-\n" + mgrs + ";- 123.4\n" + mgrs + ";" +
              kEnDash + "123.4\n" + mgrs + ";123,4\n",
          {kMgrsPoint + ";1234.500", kMgrsPoint + ";1234.500", kMgrsPoint + ";5500.000", kMgrsPoint + ";-123.400",
           kMgrsPoint + ";123.400", kMgrsPoint + ";123.400"},
          {{7, kSign}, {8, kSign}, {9, kSign}, {10, kHeightDecimalMark}}, true);
  heights("a grouped height in a line, TK25", R::ValuesLineSeparator, ";", false, tk25 + ";1 234.5\n",
          {kTk25Point + ";1234.500"}, {}, true, kTk25);
  heights("a notation alone on its line", R::ValuesLineSeparator, ";", false, mgrs + "\n", {kMgrsPoint}, {}, false);
  heights("a sign alone by its blank", R::ValuesLineColumn, "", false, tk25 + " -\n", {}, {{1, kSign}}, true, kTk25);
  // A height is a whole word behind the notation, its exponent with it; a word that starts with a
  // letter gives none of its digits, in lines and across them, by width and by the notation's blank.
  const auto words = [&](const std::string& notation) {
    return notation + " 1e2\n" + notation + " 2e-1\n" + notation + " " + kMinusSign + "1e2\n" + notation + " 5E3\n" +
           notation + " 1e400\n" + notation + " P5 123.4\n" + notation + " x5\n";
  };
  const auto wordHeights = [](const std::string& point) {
    return std::vector<std::string>{point + ";100.000", point + ";0.200", point + ";-100.000", point + ";5000.000",
                                    point + ";123.400"};
  };
  const std::vector<std::pair<int, int>> wordsNamed = {{5, kRange}, {7, kHeightNotANumber}};
  heights("in lines by width: heights as whole words", R::ValuesLineColumn, "", false, words(mgrs) + mgrs + " abc5\n",
          wordHeights(kMgrsPoint), {{5, kRange}, {7, kHeightNotANumber}, {8, kHeightNotANumber}}, true);
  heights("in lines by its blank: heights as whole words", R::ValuesLineColumn, "", false, words(tk25),
          wordHeights(kTk25Point), wordsNamed, true, kTk25);
  std::vector<std::string> across = wordHeights(kMgrsPoint);
  across.push_back(kMgrsPoint + ";7.500");
  heights("across lines by width: heights as whole words", R::ValuesAcrossWidth, "", false,
          words(mgrs) + mgrs + " 7.5\n", across, wordsNamed, true);
  across = wordHeights(kTk25Point);
  across.push_back(kTk25Point + ";7.500");
  heights("across lines by its blank: heights as whole words", R::ValuesAcrossWidth, "", false,
          words(tk25) + tk25 + " 7.5\n", across, wordsNamed, true, kTk25);
  // With the blank as separator a TK25 sheet keeps its quadrant, one sheet a line.
  heights("TK25 with its quadrant, the blank separator, in lines", R::ValuesLineSeparator, " ", false,
          tk25 + "\n" + tk25 + "\n", {kTk25Point, kTk25Point}, {}, false, kTk25);
  heights("TK25 with its quadrant, the blank separator, across lines", R::ValuesAcrossSeparator, " ", false,
          tk25 + "\n" + tk25 + "\n", {kTk25Point, kTk25Point}, {}, false, kTk25);
  // CSV reads a notation's height by the rule of every notation reader.
  heights("CSV heights, the decimal point", R::ValuesCsv, ";", false,
          mgrs + ";5,5\n" + mgrs + ";abc\n" + mgrs + ";1,000.5\n" + mgrs + ";1e2\n", {kMgrsPoint + ";100.000"},
          {{1, kHeightDecimalMark}, {2, kHeightNotANumber}, {3, kHeightNotANumber}}, true);
  heights("CSV heights, the decimal comma", R::ValuesCsv, ";", true, mgrs + ";1.000\n" + mgrs + ";1.000,5\n",
          {kMgrsPoint + ";1000.500"}, {{1, kHeightDecimalMark}}, true);
  // One notation a line: a line break parts notations where a blank or a tab does; at another
  // separator one alone on its line is read, one beside other text without a separator named.
  for (const std::string separator : {" ", "\t", ";"}) {
    for (const std::string lineEnd : {"\n", "\r\n"}) {
      heights("one notation a line", R::ValuesAcrossSeparator, separator, false, mgrs + lineEnd + mgrs + lineEnd,
              {kMgrsPoint, kMgrsPoint}, {}, false);
      heights("one notation a line, three lines, no line break at the end", R::ValuesAcrossSeparator, separator, false,
              mgrs + lineEnd + mgrs + lineEnd + mgrs, {kMgrsPoint, kMgrsPoint, kMgrsPoint}, {}, false);
      heights("one notation a line in 3D", R::ValuesAcrossSeparator, separator, false,
              mgrs + lineEnd + mgrs + separator + "7.5" + lineEnd, {kMgrsPoint + ";0.000", kMgrsPoint + ";7.500"}, {},
              true);
    }
  }
  heights("a notation alone behind another's separator up to its line break is read", R::ValuesAcrossSeparator, ";",
          false, mgrs + ";" + mgrs + "\n" + mgrs + ";\n", {kMgrsPoint, kMgrsPoint, kMgrsPoint}, {}, false);
  heights("a notation beside text without a separator behind it is named", R::ValuesAcrossSeparator, ";", false,
          mgrs + ";abc " + mgrs + "\n" + mgrs + ";\n", {kMgrsPoint, kMgrsPoint}, {{2, kNoSeparatorBehind}}, false);
  return rows;
}

class EveryLine : public StartedProgram {
 protected:
  void set(const Row& row) {
    mainwindow::DTAKOORDTRANS& w = main();
    w.PROSET3DMODUS(row.threeD, true, false);
    w.ODCSLEEPSGQ->SetTextValue("25832");
    w.BUTEPSGQ();
    w.ODCSLEEPSGZ->SetTextValue("25832");
    w.BUTEPSGZ();
    // The source side written as one notation text, MGRS, as the user chooses it.
    if (row.notation) w.SYSTEMEINSTELLUNG(notationHalf(row.system) + w.systemString().substr(25), 1, false);
    changeFileSettings([&row](mainwindow::FileSettings& s) {
      s.sourceFormat = vdm::test::csv(row.reader) ? "CSV" : "TXT";
      s.sourceBySeparator = vdm::test::bySeparator(row.reader);
      s.acrossLines = acrossLines(row.reader);
      s.sourceSeparator = row.separator;
      s.decimalCommaSource = row.decimalComma;
      s.widthX = row.widthX;
      s.widthY = row.widthY;
      s.readPosition = row.readPosition;
      s.targetFormat = row.namePosition > 0 ? "KML" : "CSV";
      s.pointNamePosition = row.namePosition;
      s.pointDescriptionPosition = row.descriptionPosition;
      s.targetSeparator = ";";
      s.decimalsAuto = false;
      s.decimalsMax = false;
      s.decimals = 3;
    });
  }

  // The selection half of a notation system as the user chooses it (textSystemHalf), chosen once
  // for each system and selection it is chosen from: the choice walks the lists item by item, each
  // step a change of the side's system, and from the same selection gives the same half. Forgotten
  // when the language changes.
  std::string notationHalf(int system) {
    const std::pair<int, std::string> key{system, main().systemString()};
    const auto known = notationHalves_.find(key);
    if (known != notationHalves_.end()) return known->second;
    return notationHalves_[key] = textSystemHalf(system);
  }
  std::map<std::pair<int, std::string>, std::string> notationHalves_;

  // Runs the source through a batch command file; true when no error message was shown.
  bool run(const std::string& source, const std::string& target) {
    const std::string command = root_ + app::kBatchFileName;
    vdm::test::writeAll(command, "$INPUT=" + source + "\r\n$OUTPUT=" + target + "\r\n$RUN\r\n");
    ::chmod(command.c_str(), 0600);
    controls::gMeldung->STATUSFEHLER(false);
    app::gShell->BATCHWORK();
    return !controls::gMeldung->STATUSFEHLER();
  }
};

TEST_F(EveryLine, EachLineIsItsOneReadingOrNamedWithWhyAndACuttingSeparatorIsRefusedBeforeTheRun) {
  const std::string protocolPath = mainwindow::protocolFolder() + "protocol_vdm.log";
  const auto chooseLanguage = app::shellDialogs().chooseLanguage;
  int n = 0;
  for (const std::string language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    app::shellDialogs().chooseLanguage = [language](app::WINSHELL&) { return std::optional<std::string>(language); };
    app::gShell->invokeCommand("PROSPRACHE");
    app::shellDialogs().chooseLanguage = chooseLanguage;
    ASSERT_EQ(gSprache, language);
    notationHalves_.clear();
    const NumberedTexts window = GETSPRACHFILETEXT("DTAKOORDTRANS");
    const NumberedTexts own = GETSPRACHFILETEXT("DTAKOORDTRANS", "RUN");
    const auto text = [&](int number) { return number > 100 ? own[number - 100] : window[number]; };
    std::vector<Row> all = rows();
    for (Row& row : notationRows()) all.push_back(std::move(row));
    // How a line is read does not hang on the language; what the protocol says does. In English
    // every row runs, in German each row that says a text no row before it said in German.
    std::set<int> said;
    const auto textsOf = [](const Row& row) {
      std::set<int> texts;
      if (row.refused != 0) texts.insert(row.refused);
      for (const auto& [k, why] : row.named) texts.insert(why);
      texts.insert(pointsText(row.written.size()));
      if (!row.named.empty()) {
        texts.insert(errorsText(row.named.size()));
        texts.insert(refusedLabelText(row.reader));
      }
      return texts;
    };
    for (const Row& row : all) {
      if (language != "eng") {
        const std::set<int> texts = textsOf(row);
        if (std::includes(said.begin(), said.end(), texts.begin(), texts.end())) continue;
        said.insert(texts.begin(), texts.end());
      }
      SCOPED_TRACE(std::string(vdm::test::nameOf(kindOf(row))) + ": " + row.what);
      const std::string source = root_ + "in" + std::to_string(++n) + (vdm::test::csv(row.reader) ? ".csv" : ".txt");
      const std::string target = root_ + "out" + std::to_string(n) + (row.namePosition > 0 ? ".kml" : ".csv");
      vdm::test::writeAll(source, row.source);
      fs::remove(protocolPath);
      set(row);
      // No to the geographic target a KML file would want: the names are what the row looks at.
      if (row.namePosition > 0) dialogs_.messageBoxAnswers.push_back(kButtonNo);
      const bool clean = run(source, target);
      dialogs_.messageBoxAnswers.clear();
      const std::string protocol = CONVANSI2UTF8(readAll(protocolPath));
      const std::string separator = row.separator.empty() ? ";" : row.separator;
      if (row.refused != 0) {
        // The batch ends with errors; the protocol says for which pair, and why.
        EXPECT_FALSE(clean);
        const std::string pair = source + "\r\n   -->\r\n" + target + "\r\n";
        const auto named = protocol.find(pair);
        EXPECT_NE(named, std::string::npos) << protocol;
        EXPECT_NE(protocol.find(filetrans::separatorNamed(text(row.refused), row.separator), named), std::string::npos)
            << protocol;
        EXPECT_FALSE(fs::exists(target));
        continue;
      }
      EXPECT_EQ(row.namePosition > 0 ? placemarkTexts(readAll(target)) : linesOf(readAll(target)), row.written)
          << protocol;
      const std::string label = text(refusedLabelText(row.reader)) + " ";
      std::vector<int> named;
      for (int k = 1; k <= 20; ++k) {
        if (protocol.find(label + std::to_string(k) + ": ") != std::string::npos) named.push_back(k);
      }
      std::vector<int> expected;
      for (const auto& [k, why] : row.named) {
        expected.push_back(k);
        const std::string said = why == kOtherSeparator ? filetrans::otherSeparatorNamed(text(why), ";", separator)
                                                        : filetrans::separatorNamed(text(why), separator);
        const std::string line = label + std::to_string(k) + ": " + said + "\r\n";
        EXPECT_NE(protocol.find(line), std::string::npos) << line << protocol;
      }
      EXPECT_EQ(named, expected) << protocol;
      // The end line counts points and errors, a single one as one.
      const std::size_t points = row.written.size();
      const std::size_t errors = row.named.size();
      std::string end = std::to_string(points) + " " + text(pointsText(points));
      if (errors > 0) end += ", " + std::to_string(errors) + " " + text(errorsText(errors));
      const std::vector<std::string> lines = linesOf(protocol);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), end);
      // One point a line: every source line is written or named, none twice and none left out.
      if (!acrossLines(row.reader)) {
        std::size_t sourceLines = 0;
        for (std::size_t i = 0; i < row.source.size(); ++i) {
          if (row.source[i] == '\n' ||
              (row.source[i] == '\r' && (i + 1 == row.source.size() || row.source[i + 1] != '\n')))
            ++sourceLines;
        }
        if (!row.source.empty() && row.source.back() != '\n' && row.source.back() != '\r') ++sourceLines;
        EXPECT_EQ(row.written.size() + row.named.size(), sourceLines);
      }
    }
  }
}

}  // namespace
}  // namespace vdm::program
