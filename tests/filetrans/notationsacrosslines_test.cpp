// The readers of notations in lines and across lines, one table: each row a source (its lines
// ended by LF, CRLF and CR in turn), the reader that reads it, the notations and heights it
// writes and the protocol lines it names, each with its place and reason. Every row stands alone.
#include <memory>
#include <sstream>

#include "reader_fixture.h"
#include "filetrans/blanknotationreader.h"
#include "filetrans/blockreader.h"
#include "filetrans/textcolumnreader.h"
#include "filetrans/textlinereader.h"

namespace vdm::filetrans {
namespace notations_across_lines {

// The reader of a row: compact notations by separator or by width, notations with a blank by
// separator or by their blank.
enum class Reader { Separator, Width, BlankSeparator, BlankWidth };
enum class Read { InLines, AcrossLines };
enum class Dims { Two, Three };

struct Written {
  std::string notation;
  double h = 0;
};

// A protocol line: the place it names (a line in lines, a point across lines) and its reason.
struct Named {
  long place;
  int text;
};

struct Row {
  const char* what;
  Reader reader;
  Read read;
  const char* separator;  // the source separator; by width or blank it plays no part
  Dims dims;
  std::string source;  // lines ended by "\n"
  std::vector<Written> written;
  std::vector<Named> named;
};

std::string shown(const std::vector<Written>& written, const std::vector<Named>& named) {
  std::ostringstream s;
  for (const Written& w : written) s << "[" << w.notation << " " << w.h << "]";
  for (const Named& n : named) s << "(" << n.place << ": " << n.text << ")";
  return s.str();
}

class NotationsAcrossLinesTest : public ReaderTest {
 protected:
  std::unique_ptr<PointReader> reader(const Row& row, const FileOptions& o, SourceFile& source, ErrorSink& sink) {
    const bool bySeparator = row.reader == Reader::Separator || row.reader == Reader::BlankSeparator;
    const bool blank = row.reader == Reader::BlankSeparator || row.reader == Reader::BlankWidth;
    if (row.read == Read::AcrossLines) {
      if (blank) {
        return std::make_unique<BlankNotationBlockReader>(source.file(), source.startPosition(), o, texts_, sink,
                                                          bySeparator);
      }
      return std::make_unique<BlockReader>(
          source.file(), source.startPosition(), o, texts_, sink,
          bySeparator ? BlockReader::Kind::NotationBySeparator : BlockReader::Kind::NotationByWidth);
    }
    if (blank) return std::make_unique<BlankNotationLineReader>(source.file(), o, texts_, record_, sink, bySeparator);
    if (bySeparator) return std::make_unique<TextLineSeparatorReader>(source.file(), o, texts_, record_, sink, true);
    return std::make_unique<TextLineColumnReader>(source.file(), o, texts_, record_, sink, true);
  }

  void check(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        std::string source;
        for (const char c : row.source) c == '\n' ? source += lineEnd : source += c;
        SCOPED_TRACE(std::string(row.what) + (lineEnd == "\n" ? " (LF)" : lineEnd == "\r" ? " (CR)" : " (CRLF)"));
        FileOptions o;
        o.acrossLines = row.read == Read::AcrossLines;
        o.bySeparator = row.reader == Reader::Separator || row.reader == Reader::BlankSeparator;
        o.sourceSeparator = row.separator;
        o.threeD = row.dims == Dims::Three;
        o.notationSource = 1;
        SourceFile file;
        ASSERT_NO_FATAL_FAILURE(openSource(file, "notations.txt", source));
        ErrorLines sink;
        const std::unique_ptr<PointReader> r = reader(row, o, file, sink);
        std::vector<Written> written;
        std::vector<Named> named;
        long lines = 0;
        bool ended = false;
        for (int call = 0; call < 1000 && !ended; ++call) {
          PointValues p;
          std::string error;
          const int code = r->read(p, error, row.read == Read::InLines ? ++lines : call + 1);
          if (code == kPointRead) written.push_back({p.notation, p.h});
          ended = code == kSourceEnd;
        }
        EXPECT_TRUE(ended);
        // Each protocol line names its place and one reason the row's texts hold.
        const std::string placeWord = texts_[row.read == Read::InLines ? kTextLine : kTextPoint] + " ";
        for (const std::string& line : sink.lines) {
          Named n{-1, -1};
          const std::size_t colon = line.find(": ");
          if (line.starts_with(placeWord) && colon != std::string::npos) {
            n.place = std::stol(line.substr(placeWord.size(), colon - placeWord.size()));
            const std::string reason = line.substr(colon + 2);
            for (int text = 1; text < static_cast<int>(texts_.text.size()) && n.text < 0; ++text) {
              if (!texts_.text[static_cast<std::size_t>(text)].empty() &&
                  separatorNamed(texts_[text], row.separator) == reason)
                n.text = text;
            }
          }
          named.push_back(n);
        }
        // One comparison of everything the reader gave, readable when it fails.
        EXPECT_EQ(shown(written, named), shown(row.written, row.named)) << testing::PrintToString(sink.lines);
      }
    }
  }

  RecordTexts record_;
};

using enum Reader;
using enum Read;
using enum Dims;
constexpr int kHeight = kTextHeightNotANumber;
constexpr int kSign = kTextValueSign;
constexpr int kBeside = kTextNotationWithoutSeparator;
constexpr int kTwoReadings = kTextValueAmbiguous;

// The row for each separator in `separators`, each "#" of its source that separator.
std::vector<Row> atEach(std::initializer_list<const char*> separators, const Row& row) {
  std::vector<Row> rows;
  for (const char* separator : separators) {
    Row r = row;
    r.separator = separator;
    r.source.clear();
    for (const char c : row.source) c == '#' ? r.source += separator : r.source += c;
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<Row> joined(std::initializer_list<std::vector<Row>> parts) {
  std::vector<Row> rows;
  for (const std::vector<Row>& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

constexpr std::initializer_list<const char*> kSeparators = {";", ",", "|", "\xC2\xA6", "\xC2\xA7", " ", "\t"};
constexpr std::initializer_list<const char*> kOtherSeparators = {";", ",", "|", "\xC2\xA6", "\xC2\xA7"};

// A refused height takes the text behind it on its line, up to where the next notation begins:
// one point, one error, and the places of the points behind it kept.
TEST_F(NotationsAcrossLinesTest, RefusedHeightBySeparatorIsOnePoint) {
  std::vector<Row> rows;
  for (const Read read : {InLines, AcrossLines}) {
    for (const char* word : {"x 1e2", "abc 1e2", "inf 1e2", "1e2.5", "x 1e2.5"}) {
      const std::string source = std::string("32UMU1234567890#") + word + "\n";
      rows = joined({rows, atEach(kSeparators, {word, Separator, read, "", Three, source, {}, {{1, kHeight}}})});
    }
    rows = joined({rows, atEach(kSeparators, {"refused 1st and 3rd",
                                              Separator,
                                              read,
                                              "",
                                              Three,
                                              "32UMU1234567890#x 1e2\n33UUP1234567890#5\n"
                                              "32UMU1234567890#abc 1e2\n33UUP1234567890#7\n",
                                              {{"33UUP1234567890", 5}, {"33UUP1234567890", 7}},
                                              {{1, kHeight}, {3, kHeight}}})});
  }
  // A word that may be a number behind a height on its line is a value of no point: the point has
  // more than one reading and is refused with it, once, and the next keeps its place.
  for (const char* behind : {"1e2", "7", "x 1e2", "\"7\"", "-"}) {
    rows = joined({rows, atEach(kSeparators, {behind,
                                              Separator,
                                              AcrossLines,
                                              "",
                                              Three,
                                              std::string("32UMU1234567890#5 ") + behind + "\n33UUP1234567890#7\n",
                                              {{"33UUP1234567890", 7}},
                                              {{1, kTwoReadings}}})});
  }
  rows = joined({rows, atEach(kSeparators, {"a word behind the height",
                                            Separator,
                                            AcrossLines,
                                            "",
                                            Three,
                                            "32UMU1234567890#5 m x5\n33UUP1234567890#7\n",
                                            {{"32UMU1234567890", 5}, {"33UUP1234567890", 7}},
                                            {}})});
  // Across lines two notations may share a line: a refused height ends where the next begins.
  rows = joined({rows,
                 atEach(kSeparators, {"two on a line, the first refused",
                                      Separator,
                                      AcrossLines,
                                      "",
                                      Three,
                                      "32UMU1234567890#x 33UUP1234567890#7\n",
                                      {{"33UUP1234567890", 7}},
                                      {{1, kHeight}}}),
                 atEach(kSeparators, {"two on a line",
                                      Separator,
                                      AcrossLines,
                                      "",
                                      Three,
                                      "32UMU1234567890#5 33UUP1234567890#7\n",
                                      {{"32UMU1234567890", 5}, {"33UUP1234567890", 7}},
                                      {}})});
  check(rows);
}

// By width a word that starts like a number and is none is the height, however it goes on: it
// begins no notation (a notation is a whole word of letters and digits) and refuses its own.
TEST_F(NotationsAcrossLinesTest, HeightWordByWidthBeginsNoNotation) {
  std::vector<Row> rows;
  for (const Read read : {InLines, AcrossLines}) {
    for (const char* word : {"1e2.5", "1e2,5", "2e1-3", "1e2'5", "12e3.4.5", "1e2.", "1a2.5"}) {
      rows.push_back(
          {word, Width, read, ";", Three, std::string("32UMU1234567890 ") + word + "\n", {}, {{1, kHeight}}});
    }
    rows.push_back({"the first word that may be a number",
                    Width,
                    read,
                    ";",
                    Three,
                    "32UMU1234567890 x 1e2\n",
                    {{"32UMU1234567890", 100}},
                    {}});
    rows.push_back({"refused 1st and 3rd",
                    Width,
                    read,
                    ";",
                    Three,
                    "32UMU1234567890 1e2.5\n33UUP1234567890 5\n32UMU1234567890 abc\n33UUP1234567890 7\n",
                    {{"33UUP1234567890", 5}, {"33UUP1234567890", 7}},
                    {{1, kHeight}, {3, kHeight}}});
  }
  // A word that may be a number behind the height on its line gives the point more than one reading.
  for (const char* behind : {"1e2", "7", "x 1e2"}) {
    rows.push_back({behind,
                    Width,
                    AcrossLines,
                    ";",
                    Three,
                    std::string("32UMU1234567890 5 ") + behind + "\n33UUP1234567890 7\n",
                    {{"33UUP1234567890", 7}},
                    {{1, kTwoReadings}}});
  }
  // Found by their blank, "5 x" would be a notation of its own.
  for (const char* behind : {"1e2", "7"}) {
    rows.push_back({behind,
                    BlankWidth,
                    AcrossLines,
                    ";",
                    Three,
                    std::string("3546 NW 5 ") + behind + "\n3547 SO 7\n",
                    {{"3547 SO", 7}},
                    {{1, kTwoReadings}}});
  }
  rows.push_back({"two on a line",
                  Width,
                  AcrossLines,
                  ";",
                  Three,
                  "32UMU1234567890 5 33UUP1234567890 7\n",
                  {{"32UMU1234567890", 5}, {"33UUP1234567890", 7}},
                  {}});
  rows.push_back({"two on a line, the first refused",
                  Width,
                  AcrossLines,
                  ";",
                  Three,
                  "32UMU1234567890 1e2.5 x 33UUP1234567890 7\n",
                  {{"33UUP1234567890", 7}},
                  {{1, kHeight}}});
  check(rows);
}

// TK25 sheets: at the blank separator the field behind the quadrant is the height; found by their
// blank, the first word behind them that may be a number is.
TEST_F(NotationsAcrossLinesTest, SheetsWithQuadrant) {
  std::vector<Row> rows;
  for (const Read read : {InLines, AcrossLines}) {
    rows.push_back(
        {"text behind the quadrant", BlankSeparator, read, " ", Three, "3546 NW abc 1e2\n", {}, {{1, kHeight}}});
    rows.push_back({"by the blank", BlankWidth, read, ";", Three, "3546 NW abc 1e2\n", {{"3546 NW", 100}}, {}});
    rows.push_back({"refused 1st and 3rd",
                    BlankSeparator,
                    read,
                    " ",
                    Three,
                    "3546 NW abc 1e2\n3547 SO 5\n3548 NE x\n3549 SW 7\n",
                    {{"3547 SO", 5}, {"3549 SW", 7}},
                    {{1, kHeight}, {3, kHeight}}});
    // A tab, or a run of spaces and tabs, between sheet and quadrant is the sheet's inner blank.
    rows.push_back({"tab", BlankSeparator, read, " ", Three, "3548\tNE 5\n", {{"3548 NE", 5}}, {}});
    rows.push_back({"blanks and tabs", BlankSeparator, read, " ", Three, "3548 \t NE\t5\n", {{"3548 NE", 5}}, {}});
    rows.push_back(
        {"tab in 2D", BlankSeparator, read, " ", Two, "3548\tNE\n3549 SW3\n", {{"3548 NE", 0}, {"3549 SW3", 0}}, {}});
    // Found by their blank, the same blanks part a sheet from its quadrant.
    rows.push_back({"tab, by the blank", BlankWidth, read, ";", Three, "3548\tNE 5\n", {{"3548 NE", 5}}, {}});
    rows.push_back(
        {"blanks and tabs, by the blank", BlankWidth, read, ";", Three, "3548 \t NE\t5\n", {{"3548 NE", 5}}, {}});
    rows.push_back({"tab in 2D, by the blank",
                    BlankWidth,
                    read,
                    ";",
                    Two,
                    "3548\tNE\n3549 SW3 y\n",
                    {{"3548 NE", 0}, {"3549 SW3", 0}},
                    {}});
    rows.push_back({"no sheet in front of the tab, by the blank",
                    BlankWidth,
                    read,
                    ";",
                    Two,
                    "123548\tNE x\n",
                    {{"NE x", 0}},
                    {}});
    rows = joined(
        {rows,
         atEach(kOtherSeparators,
                {"tab at another separator", BlankSeparator, read, "", Three, "3548\tNE#5\n", {{"3548 NE", 5}}, {}})});
  }
  rows.push_back({"a sign alone in front of a sheet",
                  BlankSeparator,
                  AcrossLines,
                  " ",
                  Three,
                  "3546 NW - 3547 SO 5\n",
                  {{"3547 SO", 5}},
                  {{1, kSign}}});
  rows.push_back({"two on a line, the first refused",
                  BlankSeparator,
                  AcrossLines,
                  " ",
                  Three,
                  "3546 NW abc 3547 SO 5\n",
                  {{"3547 SO", 5}},
                  {{1, kHeight}}});
  check(rows);
}

// At another separator than the blank or the tab a notation without its separator is read where
// its line holds nothing else and named where other text stands beside it; the source's end is a
// line's end like any other, whatever stands behind it.
TEST_F(NotationsAcrossLinesTest, SourceEndIsALineEnd) {
  std::vector<Row> rows;
  for (const char* end : {"", "\n", "\n\n"}) {
    const std::string e = end;
    rows = joined({rows,
                   atEach(kOtherSeparators, {"sheet beside text, last",
                                             BlankSeparator,
                                             AcrossLines,
                                             "",
                                             Three,
                                             "3547 SO#5\n3546 NW abc 1e2" + e,
                                             {{"3547 SO", 5}},
                                             {{2, kBeside}}}),
                   atEach(kOtherSeparators, {"notation beside text, last",
                                             Separator,
                                             AcrossLines,
                                             "",
                                             Two,
                                             "33UUP1234567890#\nabc 32UMU1234567890" + e,
                                             {{"33UUP1234567890", 0}},
                                             {{2, kBeside}}}),
                   atEach(kOtherSeparators, {"notation alone, last",
                                             Separator,
                                             AcrossLines,
                                             "",
                                             Three,
                                             "33UUP1234567890#7\n \"32UMU1234567890\" " + e,
                                             {{"33UUP1234567890", 7}, {"32UMU1234567890", 0}},
                                             {}})});
  }
  rows = joined({rows, atEach(kOtherSeparators, {"sheet beside text, inside",
                                                 BlankSeparator,
                                                 AcrossLines,
                                                 "",
                                                 Three,
                                                 "3546 NW abc 1e2\n3547 SO#5\n",
                                                 {{"3547 SO", 5}},
                                                 {{1, kBeside}}})});
  check(rows);
}

// In 2D a word that may be a number behind a notation's separator on its line, up to where the
// next notation begins, goes into no point: the notation has more than one reading (the word may
// be its height) and is refused with it, once; text there passes. A number word ("1e2") is a value,
// never a notation beside other text.
TEST_F(NotationsAcrossLinesTest, ValueBehindANotationIn2D) {
  std::vector<Row> rows;
  for (const char* behind : {"5 7", "5", "1e2", "abc 5", "\"7\""}) {
    rows = joined({rows,
                   atEach(kSeparators, {behind,
                                        Separator,
                                        AcrossLines,
                                        "",
                                        Two,
                                        std::string("32UMU1234567890#") + behind + "\n33UUP1234567890#\n",
                                        {{"33UUP1234567890", 0}},
                                        {{1, kTwoReadings}}}),
                   atEach(kSeparators, {behind,
                                        BlankSeparator,
                                        AcrossLines,
                                        "",
                                        Two,
                                        std::string("3546 NW#") + behind + "\n3547 SO#\n",
                                        {{"3547 SO", 0}},
                                        {{1, kTwoReadings}}})});
  }
  rows = joined({rows,
                 atEach(kSeparators, {"refused 1st and 3rd",
                                      Separator,
                                      AcrossLines,
                                      "",
                                      Two,
                                      "32UMU1234567890#5\n33UUP1234567890#\n32UMU1234567890#1e2\n33UUP1234567890#\n",
                                      {{"33UUP1234567890", 0}, {"33UUP1234567890", 0}},
                                      {{1, kTwoReadings}, {3, kTwoReadings}}}),
                 atEach(kSeparators, {"a value, then a notation on its line",
                                      Separator,
                                      AcrossLines,
                                      "",
                                      Two,
                                      "32UMU1234567890#5#33UUP1234567890#\n",
                                      {{"33UUP1234567890", 0}},
                                      {{1, kTwoReadings}}}),
                 atEach(kSeparators, {"text behind passes",
                                      Separator,
                                      AcrossLines,
                                      "",
                                      Two,
                                      "32UMU1234567890#abc\n33UUP1234567890#\n",
                                      {{"32UMU1234567890", 0}, {"33UUP1234567890", 0}},
                                      {}}),
                 atEach(kSeparators, {"1e2 is the height in 3D",
                                      Separator,
                                      AcrossLines,
                                      "",
                                      Three,
                                      "32UMU1234567890#1e2\n33UUP1234567890#7\n",
                                      {{"32UMU1234567890", 100}, {"33UUP1234567890", 7}},
                                      {}})});
  check(rows);
}

}  // namespace notations_across_lines
}  // namespace vdm::filetrans
