// The block text readers: streams of points read one per call, each case with the points and
// codes the calls give until the end of the source.
#include "reader_fixture.h"
#include "../support/ledger_check.h"
#include "../support/reader_factory.h"
#include "../sweepsample.h"
#include "../support/wide_characters.h"
#include "filetrans/blanknotationreader.h"
#include "filetrans/blockreader.h"

namespace vdm::filetrans {
namespace {

using ::vdm::test::kMinusSign;
using ::vdm::test::kNarrowNbsp;
using ::vdm::test::kNbsp;
using ::vdm::test::kThinSpace;

struct Step {
  int code;
  double x = 0, y = 0, h = 0;
  std::string notation = {};
  int text = 0;  // the text a refused point's error line ends in, 0 for any
};

struct BlockCase {
  const char* what;
  std::string source;
  BlockReader::Kind kind;
  FileOptions o;
  std::vector<Step> steps;  // the codes other than "nothing here" (3), up to the end
  std::size_t readBytes = TextStream::kReadBytes;
};

// A description of `n` bytes without a digit: one line of `#` and its line end, or with
// `lineBytes` lines of that many bytes, line end included, of `~` (the last one cut short, its
// line end kept: a word glued to the point's first would be another word).
std::string description(std::size_t n, std::size_t lineBytes = 0) {
  if (lineBytes == 0) return std::string(n - 1, '#') + "\n";
  std::string text;
  text.reserve(n + lineBytes);
  while (text.size() < n) text += std::string(lineBytes - 1, '~') + "\n";
  text.resize(n);
  // The last line cut short ends in a blank: the point's first word is a word of its own.
  if (text.back() != '\n') text.back() = ' ';
  return text;
}

// Sources in which each of a point's `parts` in turn begins at every byte offset from each of
// `froms` to 20 bytes behind it, put there by a description (description(), its lines of
// `lineBytes`), with `next` behind the point. `take(source, from)` gets each; it ends the walk by
// answering false. Under the sanitizers (VELDOMAR_SWEEP_STRIDE=n) every n-th offset and the last
// are taken: each source is a fresh megabyte or two there, and the optimised build takes them all.
template <typename Take>
void forEachPartAtEveryOffset(const std::vector<std::string>& parts, const std::string& next,
                              std::initializer_list<std::size_t> froms, Take take, std::size_t lineBytes = 0) {
  constexpr std::size_t kOffsets = 20;
  const std::size_t stride = test::sweepStride();
  std::string point;
  for (const std::string& part : parts) point += part;
  std::string inFront;
  for (const std::string& part : parts) {
    for (const std::size_t from : froms)
      for (std::size_t k = 0; k <= kOffsets; ++k)
        if ((k % stride == 0 || k == kOffsets) &&
            !take(description(from + k - inFront.size(), lineBytes) + point + next, from))
          return;
    inFront += part;
  }
}

class BlockReaderTest : public ReaderTest {
 protected:
  void check(const std::vector<BlockCase>& cases) {
    for (const BlockCase& c : cases) {
      SCOPED_TRACE(c.what);
      SourceFile source;
      ASSERT_NO_FATAL_FAILURE(openSource(source, "block.txt", c.source));
      ErrorLines sink;
      BlockReader reader(source.file(), source.startPosition(), c.o, texts_, sink, c.kind, c.readBytes);
      // Every word of each source has one outcome, and no number or notation went as text.
      using K = BlockReader::Kind;
      const bool bySeparator = c.kind == K::NumbersBySeparator || c.kind == K::NotationBySeparator;
      const bool notations = c.kind == K::NotationBySeparator || c.kind == K::NotationByWidth;
      test::LedgerCheck ledger(c.source, source.startPosition(),
                               bySeparator ? std::string(separatorOrDefault(c.o.sourceSeparator)) : std::string(),
                               notations);
      EXPECT_TRUE(reader.keepLedger(&ledger));
      std::vector<Step> got;
      std::vector<std::string> errors;
      for (int call = 0; call < 10000; ++call) {
        PointValues p;
        std::string error;
        const int code = reader.read(p, error, call + 1);
        if (code == kSkipped) continue;
        got.push_back({code, p.x, p.y, p.h, p.notation});
        errors.push_back(error);
        if (code == kSourceEnd) break;
      }
      EXPECT_EQ(ledger.fault(), "");
      EXPECT_EQ(got.size(), c.steps.size());
      if (got.size() != c.steps.size())
        for (const Step& g : got) ADD_FAILURE() << g.code << " " << g.x << " " << g.y << " " << g.h;
      for (std::size_t i = 0; i < std::min(got.size(), c.steps.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].code, c.steps[i].code) << got[i].x << " " << got[i].y << " " << errors[i];
        if (c.steps[i].text != 0) {
          const std::string& reason = texts_[c.steps[i].text];
          EXPECT_TRUE(errors[i].size() >= reason.size() && errors[i].ends_with(reason)) << errors[i];
        }
        if (got[i].code != kPointRead) continue;
        EXPECT_DOUBLE_EQ(got[i].x, c.steps[i].x);
        EXPECT_DOUBLE_EQ(got[i].y, c.steps[i].y);
        EXPECT_DOUBLE_EQ(got[i].h, c.steps[i].h);
        EXPECT_EQ(got[i].notation, c.steps[i].notation);
      }
    }
  }
};

using Kind = BlockReader::Kind;

TEST_F(BlockReaderTest, NumbersBySeparator) {
  const FileOptions plain;
  const std::string padding(995, ' ');
  check({
      {"two points on a line",
       "1000.5;2000.25 1001.5;2001.25",
       Kind::NumbersBySeparator,
       plain,
       {{kPointRead, 1000.5, 2000.25}, {kPointRead, 1001.5, 2001.25}, {kSourceEnd}}},
      {"line ends between points",
       "P1 1;2\r\nP2 3;4\r\n",
       Kind::NumbersBySeparator,
       plain,
       {{kPointRead, 1, 2}, {kPointRead, 3, 4}, {kSourceEnd}}},
      {"decimal comma",
       "1000,5;2000,25",
       Kind::NumbersBySeparator,
       with([](FileOptions& o) { o.decimalCommaSource = true; }),
       {{kPointRead, 1000.5, 2000.25}, {kSourceEnd}}},
      {"comma without the option", "1000,5;2000,25", Kind::NumbersBySeparator, plain, {{kReadError}, {kSourceEnd}}},
      {"words passed over", "abc;def 10;20", Kind::NumbersBySeparator, plain, {{kPointRead, 10, 20}, {kSourceEnd}}},
      {"trailing garbage",
       "12.5;7abc 1;2",
       Kind::NumbersBySeparator,
       plain,
       {{kReadError}, {kPointRead, 1, 2}, {kSourceEnd}}},
      {"exponent", "1.5e3;2", Kind::NumbersBySeparator, plain, {{kPointRead, 1500, 2}, {kSourceEnd}}},
      {"swapped",
       "570;340",
       Kind::NumbersBySeparator,
       with([](FileOptions& o) { o.swappedSource = true; }),
       {{kPointRead, 340, 570}, {kSourceEnd}}},
      {"outside the window",
       "999;5 1000;5",
       Kind::NumbersBySeparator,
       with([](FileOptions& o) {
         o.valueWindow = true;
         o.xMin = "1000";
       }),
       {{kOutsideSkipped}, {kPointRead, 1000, 5}, {kSourceEnd}}},
      {"height",
       "1;2;3",
       Kind::NumbersBySeparator,
       with([](FileOptions& o) { o.threeD = true; }),
       {{kPointRead, 1, 2, 3}, {kSourceEnd}}},
      {"no height at the end",
       "1;2",
       Kind::NumbersBySeparator,
       with([](FileOptions& o) { o.threeD = true; }),
       {{kReadError}, {kSourceEnd}}},
      {"point across the chunk's end",
       padding + "1000.5;2000.25",
       Kind::NumbersBySeparator,
       plain,
       {{kPointRead, 1000.5, 2000.25}, {kSourceEnd}}},
      {"digit groups behind y end at the run's separator, as at \";\"; the refused point takes them",
       "5|11 111|2",
       Kind::NumbersBySeparator,
       with([](FileOptions& o) { o.sourceSeparator = "|"; }),
       {{kReadError}, {kReadError}, {kSourceEnd}}},
      {"blank separator: digit groups a refused y may hold are read as no new point",
       "1000.5 5 800 000.5",
       Kind::NumbersBySeparator,
       with([](FileOptions& o) { o.sourceSeparator = " "; }),
       {{kReadError}, {kSourceEnd}}},
      {"blank separator in 3D: nor the height behind the longest y",
       "1000.5 5 800 000.5 12\r\n1 2 3",
       Kind::NumbersBySeparator,
       with([](FileOptions& o) {
         o.sourceSeparator = " ";
         o.threeD = true;
       }),
       {{kReadError}, {kPointRead, 1, 2, 3}, {kSourceEnd}}},
      {"separator of a point and a blank, decimal comma: a y ending its line in a point",
       "796986. 5827473.\n",
       Kind::NumbersBySeparator,
       with([](FileOptions& o) {
         o.sourceSeparator = ". ";
         o.decimalCommaSource = true;
       }),
       {{kPointRead, 796986, 5827473}, {kSourceEnd}}},
      {"a tab beside the separator is a blank",
       "612345.678;\t5712345.25\n612345.678\t;5712345.25\n",
       Kind::NumbersBySeparator,
       plain,
       {{kPointRead, 612345.678, 5712345.25}, {kPointRead, 612345.678, 5712345.25}, {kSourceEnd}}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "1;2",
       Kind::NumbersBySeparator,
       plain,
       {{kPointRead, 1, 2}, {kSourceEnd}}},
  });
}

// The help's values across lines, a value alone on a line and two sharing one, at every separator
// the file dialog takes (none: by width), with LF and CRLF, with and without a line break at the
// end. At the blank and the tab a line break parts values as they do; at another separator the
// file stands with that separator behind each point's x.
TEST_F(BlockReaderTest, TheHelpsValuesAcrossLinesAtEverySeparator) {
  for (const std::string separator : {"", " ", "\t", ";", ",", "|"}) {
    const bool blank = separator == " " || separator == "\t";
    for (const std::string lineEnd : {"\n", "\r\n"}) {
      for (const std::string& end : {lineEnd, std::string()}) {
        const std::string between = separator.empty() ? " " : separator;
        const std::string source =
            blank || separator.empty()
                ? "796987.274" + lineEnd + "5827473.090" + between + "691602.325" + lineEnd + "5334778.894" + end
                : "796987.274" + separator + lineEnd + "5827473.090 691602.325" + separator + lineEnd + "5334778.894" +
                      end;
        SCOPED_TRACE(testing::PrintToString(source));
        check({{"the help's example",
                source,
                separator.empty() ? Kind::NumbersByWidth : Kind::NumbersBySeparator,
                with([&](FileOptions& o) { o.sourceSeparator = separator; }),
                {{kPointRead, 796987.274, 5827473.090}, {kPointRead, 691602.325, 5334778.894}, {kSourceEnd}}}});
      }
    }
  }
  // The same parting in 3D, with the runs of blanks and line breaks between points; a sign alone
  // takes the value behind it on its line, so that the points behind keep their pairs; at its line's
  // end it stands for the missing value and takes nothing from the next line; a value alone at the
  // end is named, not passed over.
  for (const std::string separator : {" ", "\t"}) {
    const std::string& s = separator;
    const auto set = [&](bool threeD) {
      return with([&](FileOptions& o) {
        o.sourceSeparator = s;
        o.threeD = threeD;
      });
    };
    SCOPED_TRACE(testing::PrintToString(separator));
    check({
        {"one value a line",
         "1\n2\r\n3\r4\n",
         Kind::NumbersBySeparator,
         set(false),
         {{kPointRead, 1, 2}, {kPointRead, 3, 4}, {kSourceEnd}}},
        {"runs of separators and line breaks part once",
         "1" + s + s + "2\r\n\r\n" + s + "3" + s + "\n4" + s + s,
         Kind::NumbersBySeparator,
         set(false),
         {{kPointRead, 1, 2}, {kPointRead, 3, 4}, {kSourceEnd}}},
        {"in 3D",
         "1\n2" + s + "3\n4" + s + "5\r\n6\r\n",
         Kind::NumbersBySeparator,
         set(true),
         {{kPointRead, 1, 2, 3}, {kPointRead, 4, 5, 6}, {kSourceEnd}}},
        {"a sign alone takes the value it was parted from",
         "1" + s + "-" + s + "2\r\n3" + s + "4\r\n",
         Kind::NumbersBySeparator,
         set(false),
         {{kReadError, 0, 0, 0, {}, kTextValueSign}, {kPointRead, 3, 4}, {kSourceEnd}}},
        {"a dash for the height at a line's end",
         "1" + s + "2" + s + "-\n5" + s + "6" + s + "7\n3" + s + "4" + s + "6",
         Kind::NumbersBySeparator,
         set(true),
         {{kReadError, 0, 0, 0, {}, kTextValueMissing}, {kPointRead, 5, 6, 7}, {kPointRead, 3, 4, 6}, {kSourceEnd}}},
        {"two points on a line, and a tab between values where the blank is the separator",
         "796987.274" + s + "5827473.090" + s + "691602.325\t5334778.894\n1" + s + "2",
         Kind::NumbersBySeparator,
         set(false),
         {{kPointRead, 796987.274, 5827473.090},
          {kPointRead, 691602.325, 5334778.894},
          {kPointRead, 1, 2},
          {kSourceEnd}}},
        {"a value alone at the end",
         "1" + s + "2\r\n3\r\n",
         Kind::NumbersBySeparator,
         set(false),
         {{kPointRead, 1, 2}, {kReadError, 0, 0, 0, {}, kTextValueMissing}, {kSourceEnd}}},
    });
  }
}

// Each blank between y and the digits behind it, and between a value and the separator behind it:
// a space, a tab, the no-break spaces of UTF-8 and code page 1252, the thin and the narrow no-break
// space. A blank that the grammar reads as a grouping mark makes a y with digit groups behind it two
// readings; a tab groups no digits, but the value behind it stands behind y on its line in 2D and in
// front of the height's separator in 3D, and refuses the point there too. In front of a separator
// every blank is one: the value there starts the next point.
TEST_F(BlockReaderTest, EveryBlankBesideYAndInFrontOfTheNextSeparator) {
  const FileOptions threeD = with([](FileOptions& o) { o.threeD = true; });
  struct Blank {
    const char* what;
    std::string text;
  };
  const Blank blanks[] = {{"space", " "},
                          {"tab", "\t"},
                          {"no-break space", kNbsp},
                          {"no-break space of code page 1252", "\xA0"},
                          {"thin space", kThinSpace},
                          {"narrow no-break space", kNarrowNbsp}};
  std::vector<std::string> names;
  names.reserve(std::size(blanks) * 3);
  std::vector<BlockCase> cases;
  for (const Blank& b : blanks) {
    names.push_back(std::string(b.what) + ": digits behind y on its line");
    cases.push_back({names.back().c_str(),
                     "612345.5;1" + b.text + "234.5\n",
                     Kind::NumbersBySeparator,
                     {},
                     {{kReadError, 0, 0, 0, {}, kTextValueAmbiguous}, {kSourceEnd}}});
    names.push_back(std::string(b.what) + ": digits behind y in front of the height's separator");
    cases.push_back({names.back().c_str(),
                     "612345.5;1" + b.text + "234.5;100\n",
                     Kind::NumbersBySeparator,
                     threeD,
                     {{kReadError, 0, 0, 0, {}, kTextValueAmbiguous}, {kSourceEnd}}});
    names.push_back(std::string(b.what) + ": in front of the next point's separator");
    cases.push_back({names.back().c_str(),
                     "612345.5;5712345.5 612346.5" + b.text + ";5712346.5\n",
                     Kind::NumbersBySeparator,
                     {},
                     {{kPointRead, 612345.5, 5712345.5}, {kPointRead, 612346.5, 5712346.5}, {kSourceEnd}}});
  }
  check(cases);
}

// A value between y and the separator in front of the height is passed over no more than one
// behind y's last value on its line in 2D: the point is refused with the reason the 2D reader gives
// the same y, and takes its words, so that the next line's point is read. Behind the height, a
// value on its line refuses the point as in 2D and a word that is no value is passed over.
TEST_F(BlockReaderTest, EveryValueBetweenYAndTheHeightIsReadOrNamed) {
  const FileOptions threeD = with([](FileOptions& o) { o.threeD = true; });
  const Step refused{kReadError, 0, 0, 0, {}, kTextValueAmbiguous};
  struct Row {
    const char* what;
    std::string y;       // from y up to the height's separator
    std::string behind;  // behind the height, on its line
    bool read;           // point 1 is read in 3D; refused as ambiguous otherwise
    bool read2D = read;  // the same in 2D
  };
  const Step apart{kReadError};  // named as a value apart from every point
  const Row rows[] = {
      {"plain", "5712345.5", "", true},
      {"blanks around the separators", "5712345.5 ", " ", true},
      {"a word that is no value behind the height", "5712345.5", " abc", true},
      {"digit groups parted by a blank", "5712 9", "", false},
      {"digit groups parted by a no-break space", "5712" + std::string(kNbsp) + "9", "", false},
      {"a value behind y's digits by a tab", "1\t234.5", "", false},
      {"digits behind a whole y", "5712345.5 9", "", false},
      {"digits behind a whole y by a no-break space", "5712345.5" + std::string(kNbsp) + "9", "", false},
      // In 2D a line without a separator holds no point: its value is named as one apart from
      // every point.
      {"digits behind y on the next line", "5712345.5\n9", "", false, true},
      {"digits behind the height", "5712345.5", " 9", false},
      {"digits behind the height by a no-break space", "5712345.5", std::string(kNbsp) + "9", false},
  };
  std::vector<std::string> names;
  names.reserve(std::size(rows) * 2);
  std::vector<BlockCase> cases;
  for (const Row& r : rows) {
    // The 2D form of a row leaves the height out: y's words and what stands behind them.
    names.push_back(std::string("2D: ") + r.what);
    std::vector<Step> steps2D = {r.read2D ? Step{kPointRead, 612345.5, 5712345.5} : refused};
    if (r.read2D != r.read) steps2D.push_back(apart);
    steps2D.insert(steps2D.end(), {{kPointRead, 612346.5, 5712346.5}, {kSourceEnd}});
    cases.push_back({names.back().c_str(),
                     "612345.5;" + r.y + r.behind + "\n612346.5;5712346.5\n",
                     Kind::NumbersBySeparator,
                     {},
                     steps2D});
    names.push_back(std::string("3D: ") + r.what);
    cases.push_back({names.back().c_str(),
                     "612345.5;" + r.y + ";100" + r.behind + "\n612346.5;5712346.5;7.5\n",
                     Kind::NumbersBySeparator,
                     threeD,
                     {r.read ? Step{kPointRead, 612345.5, 5712345.5, 100} : refused,
                      {kPointRead, 612346.5, 5712346.5, 7.5},
                      {kSourceEnd}}});
  }
  check(cases);
}

// A point behind a long text on its line reaches the end of the 1,000-byte chunk that starts at
// the line: its values are read whole, never as far as the chunk holds them.
TEST_F(BlockReaderTest, PointBehindALongTextIsNotCutAtTheChunksEnd) {
  const auto repeated = [](std::string_view piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += piece;
    return text;
  };
  const std::string e = "\xC3\xA9";  // a letter of two bytes
  const std::string next = "\n623456.789;5723456.75\n";
  const FileOptions threeD = with([](FileOptions& o) { o.threeD = true; });
  check({
      {"two-byte letters, y cut in its decimals",
       repeated(e, 490) + " 612345.678;5712345.25" + next,
       Kind::NumbersBySeparator,
       {},
       {{kPointRead, 612345.678, 5712345.25}, {kPointRead, 623456.789, 5723456.75}, {kSourceEnd}}},
      {"two-byte letters, y cut behind two digits",
       repeated(e, 493) + " 612345.678;5712345.25" + next,
       Kind::NumbersBySeparator,
       {},
       {{kPointRead, 612345.678, 5712345.25}, {kPointRead, 623456.789, 5723456.75}, {kSourceEnd}}},
      {"one-byte letters",
       std::string(980, 'x') + " 612345.678;5712345.25" + next,
       Kind::NumbersBySeparator,
       {},
       {{kPointRead, 612345.678, 5712345.25}, {kPointRead, 623456.789, 5723456.75}, {kSourceEnd}}},
      {"3D: the height cut",
       repeated(e, 487) + "x 612345.678;5712345.25;87.5\n623456.789;5723456.75;91.25",
       Kind::NumbersBySeparator,
       threeD,
       {{kPointRead, 612345.678, 5712345.25, 87.5}, {kPointRead, 623456.789, 5723456.75, 91.25}, {kSourceEnd}}},
      {"3D: y cut",
       repeated(e, 485) + " 612345.678;5712345.25;87.5\n623456.789;5723456.75;91.25",
       Kind::NumbersBySeparator,
       threeD,
       {{kPointRead, 612345.678, 5712345.25, 87.5}, {kPointRead, 623456.789, 5723456.75, 91.25}, {kSourceEnd}}},
      {"a line longer than two chunks",
       repeated(e, 1200) + " 612345.678;5712345.25" + next,
       Kind::NumbersBySeparator,
       {},
       {{kPointRead, 612345.678, 5712345.25}, {kPointRead, 623456.789, 5723456.75}, {kSourceEnd}}},
      {"the separator beyond the first chunk: a word that only looks like a number in front of x is refused alone",
       std::string(890, 'a') + " 612345" + std::string(96, 'a') + " 612345.678;5712345.25" + next,
       Kind::NumbersBySeparator,
       {},
       {{kReadError}, {kPointRead, 612345.678, 5712345.25}, {kPointRead, 623456.789, 5723456.75}, {kSourceEnd}}},
      {"the word behind y cut inside a minus of three bytes",
       std::string(983, 'x') +
           "\n224690.678;0.5 \xE2\x88\x92"
           "0500" +
           next,
       Kind::NumbersBySeparator,
       {},
       {{kReadError}, {kPointRead, 623456.789, 5723456.75}, {kSourceEnd}}},
      {"the word behind a separator cut: meant as a value only with its rest",
       std::string(990, 'x') + ";\n" + std::string(20, 'x') + ".25" + next,
       Kind::NumbersBySeparator,
       {},
       {{kReadError}, {kPointRead, 623456.789, 5723456.75}, {kSourceEnd}}},
      {"3D: the height's separator on a line behind the chunk",
       "612345.678;5712345.25\nabc " + std::string(990, 'w') + ";8x\n623456.789;5723456.75;91.25",
       Kind::NumbersBySeparator,
       threeD,
       {{kReadError}, {kPointRead, 623456.789, 5723456.75, 91.25}, {kSourceEnd}}},
  });
}

TEST_F(BlockReaderTest, NumbersByWidthAndNotations) {
  const auto widths = [](int x, int y) {
    return with([=](FileOptions& o) {
      o.widthX = x;
      o.widthY = y;
    });
  };
  const FileOptions plain;
  check({
      {"widths cut a run",
       "1234567 89",
       Kind::NumbersByWidth,
       widths(5, 99),
       {{kPointRead, 12345, 67}, {kReadError}, {kSourceEnd}}},
      {"x ends the file", "a\n5", Kind::NumbersByWidth, widths(99, 99), {{kReadError}, {kSourceEnd}}},
      // A word longer than the width of the value it begins is cut there, in characters, and each
      // cut is a word of its own: a number, a word that only looks like one, or text that passes.
      {"glued values, each cut at its width",
       "612345.6785712345.250\n612346.5 5712346.5\n",
       Kind::NumbersByWidth,
       widths(10, 11),
       {{kPointRead, 612345.678, 5712345.25}, {kPointRead, 612346.5, 5712346.5}, {kSourceEnd}}},
      {"text glued behind x passes",
       "612345.678abc 5712345.25\n",
       Kind::NumbersByWidth,
       widths(10, 99),
       {{kPointRead, 612345.678, 5712345.25}, {kSourceEnd}}},
      {"a minus sign U+2212 is one character",
       "\xE2\x88\x92"
       "612345.6785712345.25\n",
       Kind::NumbersByWidth,
       widths(11, 99),
       {{kPointRead, -612345.678, 5712345.25}, {kSourceEnd}}},
      {"an x width under three characters cuts x, and the rest is y",
       "12 34\n123 45 6\n",
       Kind::NumbersByWidth,
       widths(2, 99),
       {{kPointRead, 12, 34}, {kPointRead, 12, 3}, {kPointRead, 45, 6}, {kSourceEnd}}},
      // A sign that ends its line goes with the value behind it; a semicolon between them passes
      // as text, noted once.
      {"a dash at a line's end stands for y: the values behind a semicolon on the next line keep their pair",
       "1 2 3 -\n;5 6\n",
       Kind::NumbersByWidth,
       widths(99, 99),
       {{kPointRead, 1, 2}, {kReadError, 0, 0, 0, {}, kTextValueMissing}, {kPointRead, 5, 6}, {kSourceEnd}}},
      {"a semicolon, and a comma no digit follows, part values as a blank does",
       "612345.678;5712345.25\n612346.5, 5712346.5\n",
       Kind::NumbersByWidth,
       widths(99, 99),
       {{kPointRead, 612345.678, 5712345.25}, {kPointRead, 612346.5, 5712346.5}, {kSourceEnd}}},
      // A word longer than the stream's reach, with no width to cut it, is named, not passed over.
      {"a word of 2 MiB of digits in front of a point, no widths",
       std::string(std::size_t{2} << 20, '7') + "\n1 2",
       Kind::NumbersByWidth,
       widths(0, 0),
       {{kReadError}, {kPointRead, 1, 2}, {kSourceEnd}}},
      {"a full-width plus is a sign: its word is meant as a value",
       "\xEF\xBC\x8B"
       "aa 5 7 8",
       Kind::NumbersByWidth,
       widths(99, 99),
       {{kReadError}, {kPointRead, 7, 8}, {kSourceEnd}}},
      {"notations by separator",
       "Pt 32U123;Pt 33V456;",
       Kind::NotationBySeparator,
       plain,
       {{kPointRead, 0, 0, 0, "32U123"}, {kPointRead, 0, 0, 0, "33V456"}, {kSourceEnd}}},
      {"notations longer than a short word, two on a line",
       "Pt 32U" + std::string(40, '1') + ";33V" + std::string(29, '2') + ";",
       Kind::NotationBySeparator,
       plain,
       {{kPointRead, 0, 0, 0, "32U" + std::string(40, '1')},
        {kPointRead, 0, 0, 0, "33V" + std::string(29, '2')},
        {kSourceEnd}}},
      {"a tab in front of the separator",
       "Pt 32U123\t;",
       Kind::NotationBySeparator,
       plain,
       {{kPointRead, 0, 0, 0, "32U123"}, {kSourceEnd}}},
      {"digits only: numbers of no point, each named",
       "123;456;",
       Kind::NotationBySeparator,
       plain,
       {{kReadError, 0, 0, 0, {}, kTextNumberApart}, {kReadError, 0, 0, 0, {}, kTextNumberApart}, {kSourceEnd}}},
      {"last notation without separator",
       "32U123",
       Kind::NotationBySeparator,
       plain,
       {{kPointRead, 0, 0, 0, "32U123"}, {kSourceEnd}}},
      {"height behind the separator, a notation without one refused",
       "32U123;;33V456;7.5",
       Kind::NotationBySeparator,
       with([](FileOptions& o) { o.threeD = true; }),
       {{kReadError}, {kPointRead, 0, 0, 7.5, "33V456"}, {kSourceEnd}}},
      {"notation by width",
       "xx AB12 yy",
       Kind::NotationByWidth,
       widths(99, 0),
       {{kPointRead, 0, 0, 0, "AB12"}, {kSourceEnd}}},
      {"a notation longer than a short one, by width",
       "Pt 32U" + std::string(40, '1') + " 33V456",
       Kind::NotationByWidth,
       widths(99, 0),
       {{kPointRead, 0, 0, 0, "32U" + std::string(40, '1')}, {kPointRead, 0, 0, 0, "33V456"}, {kSourceEnd}}},
      {"notation cut by the width",
       "xx AB12 yy",
       Kind::NotationByWidth,
       widths(3, 0),
       {{kPointRead, 0, 0, 0, "AB1"}, {kSourceEnd}}},
      {"3D: the rest of a word the width cut is no height",
       "AB12.5 7\nCD34 8",
       Kind::NotationByWidth,
       with([](FileOptions& o) {
         o.widthX = 4;
         o.threeD = true;
       }),
       {{kReadError, 0, 0, 0, {}, kTextNotationValueBehind}, {kPointRead, 0, 0, 8, "CD34"}, {kSourceEnd}}},
      {"digits without letters: a number of no point, named",
       "12345 and more",
       Kind::NotationByWidth,
       widths(99, 0),
       {{kReadError, 0, 0, 0, {}, kTextNumberApart}, {kSourceEnd}}},
      {"letters after the first digit",
       "x 32UAB y",
       Kind::NotationByWidth,
       widths(99, 0),
       {{kPointRead, 0, 0, 0, "32UAB"}, {kSourceEnd}}},
      {"2D: a number behind the notation on its line gives it two readings: it may be its height",
       "x 32UAB 1",
       Kind::NotationByWidth,
       widths(99, 0),
       {{kReadError, 0, 0, 0, {}, kTextNotationValueBehind}, {kSourceEnd}}},
      {"3D by width: a semicolon ends a word, so a number behind one is named",
       "0;32UMU24 5\n885;1e2;7",
       Kind::NotationByWidth,
       with([](FileOptions& o) { o.threeD = true; }),
       {{kReadError, 0, 0, 0, {}, kTextNumberApart},
        {kPointRead, 0, 0, 5, "32UMU24"},
        {kReadError, 0, 0, 0, {}, kTextNumberApart},
        {kReadError, 0, 0, 0, {}, kTextNumberApart},
        {kReadError, 0, 0, 0, {}, kTextNumberApart},
        {kSourceEnd}}},
      // Digits alone behind a name's word on their line are the name's, by separator as by width;
      // in a field of their own they are a number that stands apart.
      {"a name's digits are the name's, by separator",
       "Pkt 12;32UMU1334567890;5\nPkt 13;33UUP0987654321;6\nPkt;14;32UMU1334567890;7",
       Kind::NotationBySeparator,
       with([](FileOptions& o) { o.threeD = true; }),
       {{kPointRead, 0, 0, 5, "32UMU1334567890"},
        {kPointRead, 0, 0, 6, "33UUP0987654321"},
        {kReadError, 0, 0, 0, {}, kTextNumberApart},
        {kPointRead, 0, 0, 7, "32UMU1334567890"},
        {kSourceEnd}}},
      {"a name's digits are the name's, by width",
       "Pkt 12 32UMU1334567890 5\nS\xC3\xBC\x64 2 33UUP0987654321 6\n12 32UMU1334567890 7",
       Kind::NotationByWidth,
       with([](FileOptions& o) { o.threeD = true; }),
       {{kPointRead, 0, 0, 5, "32UMU1334567890"},
        {kPointRead, 0, 0, 6, "33UUP0987654321"},
        {kReadError, 0, 0, 0, {}, kTextNumberApart},
        {kPointRead, 0, 0, 7, "32UMU1334567890"},
        {kSourceEnd}}},
      // It takes its line up to the next notation with it, its height too: one point, one error.
      {"a width under three characters cuts every notation to none: it is refused whole",
       "32UMU1234567890 1 234.5\n33UUP0987654321 7\n32UMU1234567890 8 33UUP0987654321 9",
       Kind::NotationByWidth,
       with([](FileOptions& o) {
         o.widthX = 1;
         o.threeD = true;
       }),
       {{kReadError, 0, 0, 0, {}, kTextPointNotANumber},
        {kReadError, 0, 0, 0, {}, kTextPointNotANumber},
        {kReadError, 0, 0, 0, {}, kTextPointNotANumber},
        {kReadError, 0, 0, 0, {}, kTextPointNotANumber},
        {kSourceEnd}}},
      {"a notation in front of another at its separator has none of its own: it is named",
       "32UMU123 33UUP456;",
       Kind::NotationBySeparator,
       plain,
       {{kReadError}, {kPointRead, 0, 0, 0, "33UUP456"}, {kSourceEnd}}},
      {"... in front of one with a number glued to it",
       "2UM U17,5;",
       Kind::NotationBySeparator,
       with([](FileOptions& o) {
         o.threeD = true;
         o.decimalCommaSource = true;
       }),
       {{kReadError}, {kReadError, 0, 0, 0, {}, kTextNotationValueBehind}, {kSourceEnd}}},
      {"text too far in front of a separator to hold its notation: a notation there is named",
       "\"32UMU123 " + std::string(1000, '#') + " 33V456;",
       Kind::NotationBySeparator,
       plain,
       {{kReadError}, {kPointRead, 0, 0, 0, "33V456"}, {kSourceEnd}}},
      {"... and a number there too",
       "5.5 " + std::string(1000, '#') + " 33V456;",
       Kind::NotationBySeparator,
       plain,
       {{kReadError, 0, 0, 0, {}, kTextNumberApart}, {kPointRead, 0, 0, 0, "33V456"}, {kSourceEnd}}},
  });
}

// Found by width, a notation with text glued to it is never read with that text lost: digits glued
// behind it give it two readings, a notation glued behind a number is a word that only looks like
// one, and punctuation alone behind it parts it from its height. A word of notations glued
// together is read a width at a time, each piece a point, and one word whole without a width.
TEST_F(BlockReaderTest, NotationsByWidthWithTextGluedToThem) {
  const auto options = [](bool threeD, int width) {
    return with([=](FileOptions& o) {
      o.threeD = threeD;
      o.widthX = width;
    });
  };
  const Step behind{kReadError, 0, 0, 0, {}, kTextNotationValueBehind};
  const Step apart{kReadError, 0, 0, 0, {}, kTextNumberApart};
  const Step next{kPointRead, 0, 0, 0, "33UUP0987654321"};
  std::string glued;
  std::vector<Step> pieces;
  for (int k = 0; k < 600; ++k) {
    glued += "32UMV0000000000";
    pieces.push_back({kPointRead, 0, 0, 0, "32UMV0000000000"});
  }
  pieces.insert(pieces.end(), {next, {kSourceEnd}});
  check({
      {"a number glued in front",
       "12.5/32UMV1234512345\n33UUP0987654321",
       Kind::NotationByWidth,
       options(false, 0),
       {apart, next, {kSourceEnd}}},
      {"digits glued behind",
       "32UMV1234512345/12.5\n33UUP0987654321",
       Kind::NotationByWidth,
       options(false, 0),
       {behind, next, {kSourceEnd}}},
      {"... in brackets",
       "32UMV1234512345(12.5)\n33UUP0987654321",
       Kind::NotationByWidth,
       options(false, 0),
       {behind, next, {kSourceEnd}}},
      {"... in 3D, the refused point taking its line",
       "32UMV1234512345/12.5 7\n33UUP0987654321 8",
       Kind::NotationByWidth,
       options(true, 0),
       {behind, {kPointRead, 0, 0, 8, "33UUP0987654321"}, {kSourceEnd}}},
      {"a semicolon parts a notation from its height as a blank does",
       "32UMU1334567890;55.5\n33UUP0987654321;8",
       Kind::NotationByWidth,
       options(true, 0),
       {{kPointRead, 0, 0, 55.5, "32UMU1334567890"}, {kPointRead, 0, 0, 8, "33UUP0987654321"}, {kSourceEnd}}},
      {"a width under three characters, 2D: each point refused with its line",
       "32UMU1234567890 5\n33UUP0987654321\n",
       Kind::NotationByWidth,
       options(false, 2),
       {{kReadError, 0, 0, 0, {}, kTextPointNotANumber},
        {kReadError, 0, 0, 0, {}, kTextPointNotANumber},
        {kSourceEnd}}},
      {"notations glued together, a width at a time", glued + "\n33UUP0987654321", Kind::NotationByWidth,
       options(false, 15), pieces},
      {"... without a width one word",
       glued + "\n33UUP0987654321",
       Kind::NotationByWidth,
       options(false, 0),
       {{kPointRead, 0, 0, 0, glued}, next, {kSourceEnd}}},
  });
}

// A point's parts, x, the blanks and line ends behind it, y, and in 3D the separator or blanks and
// the height, each put at every byte offset from 990 to 1,010 and from 2,040 to 2,060 of the source
// behind a description: the point and the one behind it are read whole and paired as written, by
// separator and by width, in 2D and 3D, however many bytes the reader reads at a time.
TEST_F(BlockReaderTest, APointsPartsAtEveryOffsetAroundTheFirstThousandsOfBytes) {
  struct Layout {
    Kind kind;
    bool threeD;
    std::vector<std::string> parts;  // the first point, in pieces
    std::string next;                // the point behind it
  };
  const Layout layouts[] = {
      {Kind::NumbersBySeparator, false, {"612345.678", ";\r\n  ", "5712345.25", "\n"}, "623456.789;5723456.75\n"},
      {Kind::NumbersBySeparator,
       true,
       {"612345.678", " ;\n", "5712345.25", ";\r\n\t", "87.5", "\r\n"},
       "623456.789;5723456.75;91.25\n"},
      {Kind::NumbersByWidth, false, {"612345.678", " \r\n\t", "5712345.25", "\n"}, "623456.789 5723456.75\n"},
      {Kind::NumbersByWidth,
       true,
       {"612345.678", "\n", "5712345.25", " \r\n", "87.5", "\n"},
       "623456.789 5723456.75 91.25\n"},
  };
  std::vector<BlockCase> cases;
  for (const Layout& layout : layouts) {
    const FileOptions o = with([&](FileOptions& o) { o.threeD = layout.threeD; });
    const std::vector<Step> steps = {{kPointRead, 612345.678, 5712345.25, layout.threeD ? 87.5 : 0.0},
                                     {kPointRead, 623456.789, 5723456.75, layout.threeD ? 91.25 : 0.0},
                                     {kSourceEnd}};
    forEachPartAtEveryOffset(layout.parts, layout.next, {990, 2040}, [&](const std::string& source, std::size_t from) {
      // Reads that end at byte 1,000 or 2,048, and the reads of a run.
      for (const std::size_t reads : {TextStream::kReadBytes, from < 2000 ? std::size_t{1000} : std::size_t{1024}})
        cases.push_back({"", source, layout.kind, o, steps, reads});
      return true;
    });
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const BlockCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << (c.kind == Kind::NumbersBySeparator ? "by separator" : "by width")
                                    << (c.o.threeD ? ", 3D" : ", 2D") << ", reads of " << c.readBytes
                                    << " bytes, source " << testing::PrintToString(c.source.substr(980)));
    check({c});
    if (HasFailure()) return;  // the first case that fails tells it all
  }
}

// The points behind a description or a long gap keep their values, and the reasons of points that
// are refused.
TEST_F(BlockReaderTest, PointsBehindDescriptionsAndTheirReasons) {
  const std::string description994(994, '#');
  const auto comma = with([](FileOptions& o) { o.decimalCommaSource = true; });
  const auto threeD = with([](FileOptions& o) { o.threeD = true; });
  const std::string nbsp = "\xC2\xA0", thin = "\xE2\x80\x89", narrow = "\xE2\x80\xAF";
  const std::string farLine(TextStream::kLongestSpan + 10, '\n');
  check({
      {"by width: the blanks and line end behind x end at byte 999",
       description994 + "\n12.5\n22.5\n32.5 42.5\n",
       Kind::NumbersByWidth,
       {},
       {{kPointRead, 12.5, 22.5}, {kPointRead, 32.5, 42.5}, {kSourceEnd}}},
      {"by width: CR LF",
       std::string(993, '#') + "\r\n12.5\r\n22.5\r\n32.5 42.5\r\n",
       Kind::NumbersByWidth,
       {},
       {{kPointRead, 12.5, 22.5}, {kPointRead, 32.5, 42.5}, {kSourceEnd}}},
      {"by width: a text in front of x",
       std::string(991, '#') + "\nPt 12.5\n22.5\nPt 32.5 42.5\n",
       Kind::NumbersByWidth,
       {},
       {{kPointRead, 12.5, 22.5}, {kPointRead, 32.5, 42.5}, {kSourceEnd}}},
      {"by width: 3D",
       std::string(989, '#') + "\n12.5 22.5\n7.5\n32.5 42.5 8.5\n",
       Kind::NumbersByWidth,
       threeD,
       {{kPointRead, 12.5, 22.5, 7.5}, {kPointRead, 32.5, 42.5, 8.5}, {kSourceEnd}}},
      {"by width: decimal comma",
       description994 + "\n12,5\n22,5\n32,5 42,5\n",
       Kind::NumbersByWidth,
       comma,
       {{kPointRead, 12.5, 22.5}, {kPointRead, 32.5, 42.5}, {kSourceEnd}}},
      {"by width: y more than 1,000 bytes behind x starts the next point, and the protocol says so",
       "12.5" + std::string(1000, ' ') + "22.5 32.5\n",
       Kind::NumbersByWidth,
       {},
       {{kReadError, 0, 0, 0, {}, kTextValueMissingShift}, {kPointRead, 22.5, 32.5}, {kSourceEnd}}},
      {"by width: y 999 bytes behind x is its y",
       "12.5" + std::string(995, ' ') + "22.5 32.5 42.5\n",
       Kind::NumbersByWidth,
       {},
       {{kPointRead, 12.5, 22.5}, {kPointRead, 32.5, 42.5}, {kSourceEnd}}},
      {"by width: x at the source's end",
       "7 8 9",
       Kind::NumbersByWidth,
       {},
       {{kPointRead, 7, 8}, {kReadError, 0, 0, 0, {}, kTextValueMissing}, {kSourceEnd}}},
      {"by separator: y on a line more than 1,000 bytes behind x",
       "612345.678;" + std::string(1500, '\n') + "5712345.25\n623456.789;5723456.75\n",
       Kind::NumbersBySeparator,
       {},
       {{kPointRead, 612345.678, 5712345.25}, {kPointRead, 623456.789, 5723456.75}, {kSourceEnd}}},
      {"by separator: y further behind x than a point may reach is no point's",
       "1234.5;" + farLine + "567.25\n623456.789;5723456.75\n",
       Kind::NumbersBySeparator,
       {},
       {{kReadError, 0, 0, 0, {}, kTextValueMissing}, {kPointRead, 623456.789, 5723456.75}, {kSourceEnd}}},
      {"by separator: a line longer than a point may reach is passed over up to a blank",
       std::string(TextStream::kLongestSpan + 10, 'a') + " 1;2\n3;4\n",
       Kind::NumbersBySeparator,
       {},
       {{kPointRead, 1, 2}, {kPointRead, 3, 4}, {kSourceEnd}}},
      {"3D by separator: a height that is a sign parted from its digits by a blank",
       "1234.5;567.25;- 8.5\n623456.789;5723456.75;91.25\n",
       Kind::NumbersBySeparator,
       threeD,
       {{kReadError, 0, 0, 0, {}, kTextValueSign}, {kPointRead, 623456.789, 5723456.75, 91.25}, {kSourceEnd}}},
      {"3D by separator: a dash for the height at a line's end takes nothing from the next line",
       "1234.5;567.25;-\n8.5\n623456.789;5723456.75;91.25\n",
       Kind::NumbersBySeparator,
       threeD,
       {{kReadError, 0, 0, 0, {}, kTextValueMissing},
        {kReadError},
        {kPointRead, 623456.789, 5723456.75, 91.25},
        {kSourceEnd}}},
      {"a no-break space beside the separator is a blank",
       "1234.5;" + nbsp + "567.25\n1234.5" + nbsp + ";567.25" + nbsp + "\n",
       Kind::NumbersBySeparator,
       {},
       {{kPointRead, 1234.5, 567.25}, {kPointRead, 1234.5, 567.25}, {kSourceEnd}}},
      {"a thin and a narrow no-break space beside the separators in 3D are blanks",
       thin + "1234.5" + thin + ";567.25" + narrow + ";" + narrow + "8.5" + thin + "\n",
       Kind::NumbersBySeparator,
       threeD,
       {{kPointRead, 1234.5, 567.25, 8.5}, {kSourceEnd}}},
      {"by width: no-break and thin spaces part values",
       "1234.5" + nbsp + "567.25" + thin + "1235.5" + narrow + nbsp + "568.25\n",
       Kind::NumbersByWidth,
       {},
       {{kPointRead, 1234.5, 567.25}, {kPointRead, 1235.5, 568.25}, {kSourceEnd}}},
  });
}

// The ways of the four readers that end a call early or pass a word whole: a word of digits and a
// line of text longer than the stream's reach, a long way of empty lines. Each word has its one
// outcome (check() judges the ledger), and the word of digits is named.
TEST_F(BlockReaderTest, LongWordsAndLongWaysGiveEveryWordOneOutcome) {
  const std::string digits(std::size_t{2} << 20, '7');
  const std::string text(std::size_t{2} << 20, '#');
  const std::string lines(static_cast<std::size_t>(kLongestWay) + 10, '\n');
  const FileOptions plain;
  const Step notation{kPointRead, 0, 0, 0, "32U123"};
  const Step values{kPointRead, 1, 2};
  const struct {
    Kind kind;
    std::string point;
    Step read;
  } kinds[] = {
      {Kind::NumbersBySeparator, "1;2\n", values},
      {Kind::NumbersByWidth, "1 2\n", values},
      {Kind::NotationBySeparator, "32U123;\n", notation},
      {Kind::NotationByWidth, "32U123\n", notation},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.point);
    check({{"a word of 2 MiB of digits", digits + "\n" + k.point, k.kind, plain, {{kReadError}, k.read, {kSourceEnd}}},
           {"a line of 2 MiB of text", text + "\n" + k.point, k.kind, plain, {k.read, {kSourceEnd}}},
           {"a long way of empty lines", lines + k.point, k.kind, plain, {k.read, {kSourceEnd}}}});
  }
}

// A word of notations glued together, by width, longer than the stream's reach: named as one
// refused point, as a word of digits that long is, with or without a width to cut it, and the
// notation behind it read. Shorter, it is read a width at a time.
TEST_F(BlockReaderTest, AWordOfGluedNotationsBeyondTheReachIsNamed) {
  std::string glued;
  while (glued.size() < (std::size_t{2} << 20)) glued += "32UMV0000000000";
  FileOptions width;
  width.widthX = 15;
  const Step notation{kPointRead, 0, 0, 0, "32U123"};
  for (const FileOptions& options : {FileOptions{}, width}) {
    SCOPED_TRACE(options.widthX);
    check({{"a word of 2 MiB of glued notations",
            "32U456\n" + glued + "\n32U123\n",
            Kind::NotationByWidth,
            options,
            {{kPointRead, 0, 0, 0, "32U456"}, {kReadError}, notation, {kSourceEnd}}}});
  }
}

// By separator a point's words lie within kSeparatorPointReach bytes of its x field's start, here
// behind a first line: the point whose last word ends at every byte offset around that reach, its
// x and y (or height) parted by a gap of line ends, with the next point on the next line or on the
// same line. Within the reach the point is read whatever stands behind it, beyond it the point is
// refused as missing a value, and the next point is read whole either way.
TEST_F(BlockReaderTest, APointsLastWordAtEveryOffsetAroundItsReach) {
  struct Layout {
    const char* what;
    bool threeD;
    std::string front;  // the point up to the gap
    std::string last;   // its last word, behind the gap
    std::string next;   // what follows it: the next point
    Step second;
  };
  const Layout layouts[] = {
      {"2D, the next point on the next line",
       false,
       "612345.678;",
       "5712345.25",
       "\n612346.5;5712346.5\n",
       {kPointRead, 612346.5, 5712346.5}},
      {"2D, the next point on the same line",
       false,
       "612345.678;",
       "5712345.25",
       " 612346.5;5712346.5\n",
       {kPointRead, 612346.5, 5712346.5}},
      {"3D, the next point on the next line",
       true,
       "612345.678;5712345.25;",
       "87.5",
       "\r\n612346.5;5712346.5;88.5\n",
       {kPointRead, 612346.5, 5712346.5, 88.5}},
      {"3D, the next point on the same line",
       true,
       "612345.678;5712345.25;",
       "87.5",
       "\t612346.5;5712346.5;88.5",
       {kPointRead, 612346.5, 5712346.5, 88.5}},
  };
  const std::string firstLine = "# points\n";
  const auto reach = static_cast<std::size_t>(kSeparatorPointReach);
  for (const Layout& l : layouts) {
    const FileOptions o = with([&](FileOptions& o) { o.threeD = l.threeD; });
    // `inside`: the bytes from the last word's last byte to the reach; 0 and less is beyond it, and
    // at -11 the whole word is.
    for (int inside = -11; inside <= 12; inside += inside < -4 ? 7 : 1) {
      const std::size_t lastByte = firstLine.size() + reach - static_cast<std::size_t>(inside);
      const std::size_t gap = lastByte + 1 - l.last.size() - firstLine.size() - l.front.size();
      const std::string source = firstLine + l.front + std::string(gap, '\n') + l.last + l.next;
      SCOPED_TRACE(testing::Message() << l.what << ", " << inside << " bytes inside the reach");
      const Step first = inside > 0 ? Step{kPointRead, 612345.678, 5712345.25, l.threeD ? 87.5 : 0.0}
                                    : Step{kReadError, 0, 0, 0, {}, kTextValueMissing};
      check({{"", source, Kind::NumbersBySeparator, o, {first, l.second, {kSourceEnd}}}});
      if (HasFailure()) return;  // the first offset that fails tells it all
    }
  }
}

// The four readers of notations across lines: by separator and by width, and those of notations
// with one blank inside, by separator and by that blank.
using NotationReader = test::ReaderKind;
using test::nameOf;

using Notations = std::vector<std::pair<std::string, double>>;
// A point refused for its height: a sign parted from its digits, or a dash for one.
const std::string kRefused = "(refused)";

class NotationStreamTest : public ReaderTest {
 protected:
  // The notations and heights the reader gives from the source, one per call, up to its end; a
  // point refused for its height's sign as kRefused (its error line saying so).
  Notations notationsOf(const std::string& content, NotationReader r, const FileOptions& o, std::size_t readBytes) {
    SourceFile source;
    openSource(source, "notations.txt", content);
    RecordTexts record;
    const std::unique_ptr<PointReader> reader =
        test::makeReader(r, source.file(), source.startPosition(), o, texts_, record, sink_, readBytes);
    Notations got;
    for (std::size_t call = 0; call <= content.size() + 1; ++call) {
      PointValues p;
      std::string error;
      const int code = reader->read(p, error, 1);
      if (code == kSourceEnd) return got;
      EXPECT_TRUE(code == kPointRead || code == kSkipped || code == kReadError) << code;
      if (code == kPointRead) got.emplace_back(p.notation, p.h);
      if (code == kReadError) got.emplace_back(refusalSaid(error), 0.0);
    }
    ADD_FAILURE() << "no end";
    return got;
  }

  // kRefused for a point refused for its height's sign, else the reason its error line says.
  std::string refusalSaid(const std::string& error) const {
    if (error.ends_with(texts_[kTextValueSign])) return kRefused;
    return "(refused: " + error.substr(error.find(": ") + 2) + ")";
  }
  std::string refusedFor(int text) const { return "(refused: " + texts_[text] + ")"; }

  ErrorLines sink_;
};

// A notation, the blanks (some as wide as a list's columns), separator and line ends behind it, and
// in 3D its height, each put at every byte offset from 890 to 910, 990 to 1,010 and 2,040 to 2,060
// of the source behind a description: the notation and the one behind it are read whole with their
// heights, by each of the four readers, in 2D and 3D, however many bytes the reader reads at a time.
TEST_F(NotationStreamTest, ANotationsPartsAtEveryOffsetAroundTheFirstThousandsOfBytes) {
  struct Layout {
    NotationReader reader;
    bool threeD;
    std::vector<std::string> parts;  // the first notation, in pieces
    std::string next;                // the notation behind it
    Notations expected;
  };
  const Notations plain2D = {{"32U123", 0}, {"33V456", 0}}, plain3D = {{"32U123", 87.5}, {"33V456", 91.25}};
  const Notations blank2D = {{"3546 NW12", 0}, {"3547 SO3", 0}}, blank3D = {{"3546 NW12", 87.5}, {"3547 SO3", 91.25}};
  // A gap as wide as the columns of a right-aligned list.
  const std::string wide = std::string(150, ' ') + "\t";
  using R = NotationReader;
  const Layout layouts[] = {
      {R::NotationAcrossSeparator, false, {"32U123", "\t ;", "\r\n"}, "33V456;\n", plain2D},
      {R::NotationAcrossSeparator, true, {"\"32U123\"", ";", "87.5", ";\r\n"}, "33V456;91.25\n", plain3D},
      {R::NotationAcrossSeparator, false, {"32U123", wide, ";", "\n"}, "33V456;\n", plain2D},
      {R::NotationAcrossWidth, false, {"32U123", " \r\n"}, "33V456\n", plain2D},
      {R::NotationAcrossWidth, true, {"32U123", " \t", "87.5", "\r\n"}, "33V456 91.25\n", plain3D},
      {R::BlankAcrossSeparator, false, {"3546 NW12", " ;", "\r\n"}, "3547 SO3;\n", blank2D},
      {R::BlankAcrossSeparator, true, {"3546 NW12", ";", "87.5", "\n"}, "3547 SO3;91.25\n", blank3D},
      {R::BlankAcrossSeparator, true, {"3546 NW12", wide, ";", "87.5", "\n"}, "3547 SO3;91.25\n", blank3D},
      {R::BlankAcrossBlank, false, {"3546 NW12", "\r\n"}, "3547 SO3\n", blank2D},
      {R::BlankAcrossBlank, true, {"3546 NW12", " h= ", "87.5", "\n"}, "3547 SO3 91.25\n", blank3D},
  };
  for (const Layout& layout : layouts) {
    const FileOptions o = with([&](FileOptions& o) {
      o.threeD = layout.threeD;
      o.widthX = 99;
    });
    forEachPartAtEveryOffset(
        layout.parts, layout.next, {890, 990, 2040}, [&](const std::string& source, std::size_t from) {
          // Reads that end at byte 1,000 or 2,048, tiny reads, and the reads of a run.
          for (const std::size_t reads :
               {TextStream::kReadBytes, from < 2000 ? std::size_t{1000} : std::size_t{1024}, std::size_t{7}}) {
            SCOPED_TRACE(testing::Message()
                         << nameOf(layout.reader) << (layout.threeD ? ", 3D" : ", 2D") << ", reads of " << reads
                         << " bytes, source " << testing::PrintToString(source.substr(from - 10)));
            EXPECT_EQ(notationsOf(source, layout.reader, o, reads), layout.expected);
            if (HasFailure()) return false;  // the first case that fails tells it all
          }
          return true;
        });
    if (HasFailure()) return;
  }
}

// Notations behind long descriptions and long gaps, and the distances within which a notation's
// separator and its height are looked for: measured from the notation's own first character.
TEST_F(NotationStreamTest, NotationsBehindLongTextsAndTheDistancesOfTheirParts) {
  struct Case {
    const char* what;
    NotationReader reader;
    bool threeD;
    std::string source;
    Notations expected;
  };
  using R = NotationReader;
  // A description whose last word ends in a blank in front of the point's first word.
  const std::string description = std::string(4496, '#') + " ";
  const std::string gap(150, ' ');
  std::string manyLines;
  while (manyLines.size() <= TextStream::kLongestSpan + 100) manyLines += "# -\r\n";
  const std::string longLine = std::string(TextStream::kLongestSpan + 100, '#') + "\n";
  const Case cases[] = {
      {"a description without a line end in front",
       R::NotationAcrossSeparator,
       false,
       description + "32U123;33V456;",
       {{"32U123", 0}, {"33V456", 0}}},
      {"... of a notation with a blank",
       R::BlankAcrossSeparator,
       false,
       description + "3546 NW12;3547 SO3;",
       {{"3546 NW12", 0}, {"3547 SO3", 0}}},
      {"... found by its blank",
       R::BlankAcrossBlank,
       false,
       description + " 3546 NW12\n3547 SO3\n",
       {{"3546 NW12", 0}, {"3547 SO3", 0}}},
      {"... found by width",
       R::NotationAcrossWidth,
       false,
       description + " ABCD123 33V456\n",
       {{"ABCD123", 0}, {"33V456", 0}}},
      {"a wide gap in front of the separator",
       R::NotationAcrossSeparator,
       false,
       std::string(849, '#') + " 32U123" + gap + ";\n33V456;",
       {{"32U123", 0}, {"33V456", 0}}},
      {"... behind a notation with a blank",
       R::BlankAcrossSeparator,
       false,
       std::string(849, '#') + " 3546 NW12" + gap + ";\n3547 SO3;",
       {{"3546 NW12", 0}, {"3547 SO3", 0}}},
      {"3D by width: the height's last digit 100 bytes behind the notation's start, on its line",
       R::NotationAcrossWidth,
       true,
       "32U123" + std::string(90, ' ') + "87.25\n33V456 91.25\n",
       {{"32U123", 87.25}, {"33V456", 91.25}}},
      {"... with a blank",
       R::BlankAcrossBlank,
       true,
       "3546 NW12" + std::string(88, ' ') + "87.25\n3547 SO3 91.25\n",
       {{"3546 NW12", 87.25}, {"3547 SO3", 91.25}}},
      {"3D by width: a height is its notation's however far behind it on its line",
       R::NotationAcrossWidth,
       true,
       "32U123" + std::string(2000, ' ') + "87.25\n",
       {{"32U123", 87.25}}},
      {"... and none on the next line, where its first word begins: a number of no point there",
       R::NotationAcrossWidth,
       true,
       "32U123\n87.25\n33V456\n",
       {{"32U123", 0}, {refusedFor(kTextNumberApart), 0}, {"33V456", 0}}},
      {"a separator 1,000 bytes behind the notation's start is none of its: the notation is named",
       R::NotationAcrossSeparator,
       false,
       "32U123" + std::string(994, ' ') + ";33V456;",
       {{"(refused: " + separatorNamed(texts_[kTextNotationWithoutSeparator], ";") + ")", 0}, {"33V456", 0}}},
      {"... 999 bytes behind it is",
       R::BlankAcrossSeparator,
       false,
       "3546 NW12" + std::string(990, ' ') + ";",
       {{"3546 NW12", 0}}},
      {"... of a notation with a blank, 1,000 bytes behind is none of its: the notation is named",
       R::BlankAcrossSeparator,
       false,
       "3546 NW12" + std::string(991, ' ') + ";",
       {{"(refused: " + separatorNamed(texts_[kTextNotationWithoutSeparator], ";") + ")", 0}}},
      {"... of a plain notation, 999 bytes behind is",
       R::NotationAcrossSeparator,
       false,
       "32U123" + std::string(993, ' ') + ";",
       {{"32U123", 0}}},
      {"3D by its blank: a height is its notation's however far behind it on its line",
       R::BlankAcrossBlank,
       true,
       "3546 NW12" + std::string(2000, ' ') + "87.25\n",
       {{"3546 NW12", 87.25}}},
      {"3D by separator: a height of many digits is read whole",
       R::NotationAcrossSeparator,
       true,
       "32U123;" + std::string(120, '0') + "87.5;",
       {{"32U123", 87.5}}},
      // Longer than a call passes over, and longer than the stream holds at once.
      {"short lines of more than a mebibyte in front",
       R::NotationAcrossSeparator,
       false,
       manyLines + "32U123;",
       {{"32U123", 0}}},
      {"...", R::NotationAcrossWidth, false, manyLines + "32U123", {{"32U123", 0}}},
      {"...", R::BlankAcrossSeparator, false, manyLines + "3546 NW12;", {{"3546 NW12", 0}}},
      {"...", R::BlankAcrossBlank, false, manyLines + "3546 NW12", {{"3546 NW12", 0}}},
      {"a line of more than a mebibyte in front",
       R::NotationAcrossSeparator,
       false,
       longLine + "32U123;",
       {{"32U123", 0}}},
      {"...", R::NotationAcrossWidth, false, longLine + "32U123", {{"32U123", 0}}},
      {"...", R::BlankAcrossSeparator, false, longLine + "3546 NW12;", {{"3546 NW12", 0}}},
      {"...", R::BlankAcrossBlank, false, longLine + "3546 NW12", {{"3546 NW12", 0}}},
  };
  for (const Case& c : cases) {
    const FileOptions o = with([&](FileOptions& o) {
      o.threeD = c.threeD;
      o.widthX = 99;
    });
    for (const std::size_t reads : {TextStream::kReadBytes, std::size_t{1000}, std::size_t{3}}) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << nameOf(c.reader) << ", reads of " << reads << " bytes");
      EXPECT_EQ(notationsOf(c.source, c.reader, o, reads), c.expected);
    }
  }
}

// A notation, its separator and its height at every byte offset from 2^20 - 12 on behind a
// description without a digit of short lines or of one line, and from 2 * 2^20 - 12 on behind one
// line: where the stream's reach from a call's start falls, the notation and its height are read
// whole, by each of the four readers.
TEST_F(NotationStreamTest, NotationsAcrossTheStreamsReachFromWhereACallBegan) {
  struct Layout {
    NotationReader reader;
    bool threeD;
    std::vector<std::string> parts;  // the first notation, in pieces
    std::string next;                // the notation behind it
    Notations expected;
  };
  const Notations mgrs2D = {{"32UMU1234567890", 0}, {"32UMU1334567890", 0}};
  const Notations mgrs3D = {{"32UMU1234567890", 123.4}, {"32UMU1334567890", -5.5}};
  const Notations tk2D = {{"3546 NW12", 0}, {"3547 SO3", 0}}, tk3D = {{"3546 NW12", -5.5}, {"3547 SO3", 91.25}};
  using R = NotationReader;
  const Layout layouts[] = {
      {R::NotationAcrossWidth, false, {"32UMU1234567890"}, "\n32UMU1334567890\n", mgrs2D},
      {R::NotationAcrossWidth,
       true,
       {"32UMU1234567890", " ", "123.4"},
       "\n32UMU1334567890 " + kMinusSign + "5.5\n",
       mgrs3D},
      // A sheet found by its blank is a word of its own: a blank parts it from the description.
      {R::BlankAcrossBlank, false, {" ", "3546 NW12"}, "\n3547 SO3\n", tk2D},
      {R::BlankAcrossBlank, true, {" ", "3546 NW12", " ", kMinusSign + "5.5"}, "\n3547 SO3 91.25\n", tk3D},
      {R::NotationAcrossSeparator,
       true,
       {"32UMU1234567890", kNbsp + ";", "123.4"},
       "\n32UMU1334567890;" + kMinusSign + "5.5\n",
       mgrs3D},
      {R::BlankAcrossSeparator, true, {"3546 NW12", kThinSpace + ";", kMinusSign + "5.5"}, "\n3547 SO3;91.25\n", tk3D},
  };
  constexpr std::size_t kMiB = TextStream::kLongestSpan;
  for (const Layout& layout : layouts) {
    const FileOptions o = with([&](FileOptions& o) {
      o.threeD = layout.threeD;
      o.widthX = 99;
    });
    for (const auto& [from, lineBytes] : {std::pair{kMiB - 12, std::size_t{100}}, std::pair{kMiB - 12, std::size_t{0}},
                                          std::pair{2 * kMiB - 12, std::size_t{0}}}) {
      forEachPartAtEveryOffset(
          layout.parts, layout.next, {from},
          [&](const std::string& source, std::size_t) {
            SCOPED_TRACE(testing::Message() << nameOf(layout.reader) << (layout.threeD ? ", 3D" : ", 2D")
                                            << (lineBytes == 0 ? ", one line" : ", short lines") << " in front, source "
                                            << testing::PrintToString(source.substr(from - 4)));
            EXPECT_EQ(notationsOf(source, layout.reader, o, TextStream::kReadBytes), layout.expected);
            return !HasFailure();  // the first case that fails tells it all
          },
          lineBytes);
      if (HasFailure()) return;
    }
  }
}

// The height behind a notation read as every value is, by the grammar of numbers: the minus sign
// U+2212, the decimal comma by separator; a sign standing alone, parted from its digits, or a dash
// for a sign refuses the point with the sign's reason in every reader, and the notations behind
// are read.
TEST_F(NotationStreamTest, HeightsAreReadByTheGrammarOfNumbers) {
  struct Case {
    const char* what;
    NotationReader reader;
    std::string source;
    Notations expected;
    bool comma = false;
  };
  using R = NotationReader;
  const Case cases[] = {
      {"U+2212", R::NotationAcrossSeparator, "32UMU1234;" + kMinusSign + "5.5;", {{"32UMU1234", -5.5}}},
      {"...", R::NotationAcrossWidth, "32UMU1234 " + kMinusSign + "5.5\n", {{"32UMU1234", -5.5}}},
      {"...", R::BlankAcrossSeparator, "3546 NW12;" + kMinusSign + "5.5;", {{"3546 NW12", -5.5}}},
      {"...", R::BlankAcrossBlank, "3546 NW12 " + kMinusSign + "5.5\n", {{"3546 NW12", -5.5}}},
      {"the decimal comma", R::NotationAcrossSeparator, "32U123;" + kMinusSign + "5,5;", {{"32U123", -5.5}}, true},
      {"...", R::BlankAcrossSeparator, "3546 NW12;-1.000,5;", {{"3546 NW12", -1000.5}}, true},
      {"a sign alone", R::NotationAcrossSeparator, "32U123;-;33V456;7.5", {{kRefused, 0}, {"33V456", 7.5}}},
      {"...", R::BlankAcrossSeparator, "3546 NW12;" + kMinusSign + ";3547 SO3;7.5", {{kRefused, 0}, {"3547 SO3", 7.5}}},
      {"a sign parted from its digits",
       R::BlankAcrossSeparator,
       "3546 NW12;- 5.5;3547 SO3;7.5",
       {{kRefused, 0}, {"3547 SO3", 7.5}}},
      {"...", R::NotationAcrossWidth, "32U123 - 5.5\n33V456 7.5\n", {{kRefused, 0}, {"33V456", 7.5}}},
      {"...", R::BlankAcrossBlank, "3546 NW12 + 5.5\n3547 SO3 7.5\n", {{kRefused, 0}, {"3547 SO3", 7.5}}},
      {"a dash for a sign",
       R::NotationAcrossWidth,
       "32U123 \xE2\x80\x93"
       "5.5\n33V456 7.5\n",
       {{kRefused, 0}, {"33V456", 7.5}}},
      {"...",
       R::BlankAcrossBlank,
       "3546 NW12 \xE2\x80\x93"
       "5.5\n3547 SO3 7.5\n",
       {{kRefused, 0}, {"3547 SO3", 7.5}}},
      {"...",
       R::NotationAcrossSeparator,
       "32U123;\xE2\x80\x94"
       "5.5;",
       {{kRefused, 0}}},
      {"a point alone is no height: the point is refused, the notation behind read",
       R::NotationAcrossSeparator,
       "32U123;.;33V456;7.5",
       {{refusedFor(kTextHeightNotANumber), 0}, {"33V456", 7.5}}},
      {"...",
       R::BlankAcrossSeparator,
       "3546 NW12;.;3547 SO3;7.5",
       {{refusedFor(kTextHeightNotANumber), 0}, {"3547 SO3", 7.5}}},
  };
  for (const Case& c : cases) {
    const FileOptions o = with([&](FileOptions& o) {
      o.threeD = true;
      o.widthX = 99;
      o.decimalCommaSource = c.comma;
    });
    SCOPED_TRACE(testing::Message() << c.what << ", " << nameOf(c.reader) << ": " << c.source);
    EXPECT_EQ(notationsOf(c.source, c.reader, o, TextStream::kReadBytes), c.expected);
  }
}

// In 3D a notation with only blanks behind it (or its separator) up to its line's end, the
// source's end or, found by width or by its blank, the next notation has no height and keeps 0;
// a text there that is no number refuses the point, which takes that text with it, and the
// notation behind is read.
TEST_F(NotationStreamTest, WhatStandsBehindANotationOnItsLine) {
  struct Case {
    const char* what;
    NotationReader reader;
    std::string source;
    int refused;  // the text the first notation is refused with for its height; 0: read with 0
  };
  using R = NotationReader;
  const Case cases[] = {
      {"blanks up to the line break", R::NotationAcrossSeparator, "32U123; \t\n33V456;7.5\n", 0},
      {"...", R::BlankAcrossSeparator, "3546 NW12;" + kNbsp + "\r\n3547 SO3;7.5\n", 0},
      {"...", R::NotationAcrossWidth, "32U123 \t\n33V456 7.5\n", 0},
      {"...", R::BlankAcrossBlank, "3546 NW12" + kThinSpace + "\r3547 SO3 7.5\n", 0},
      {"blanks up to the next notation on the line", R::NotationAcrossWidth, "32U123  33V456 7.5\n", 0},
      {"...", R::BlankAcrossBlank, "3546 NW12 \t3547 SO3 7.5\n", 0},
      {"a word up to the next notation on the line", R::NotationAcrossWidth, "32U123 abc 33V456 7.5\n",
       kTextHeightNotANumber},
      {"...", R::BlankAcrossBlank, "3546 NW12 x, 3547 SO3 7.5\n", kTextHeightNotANumber},
      {"a word up to the line break", R::NotationAcrossWidth, "32U123 \"x\"\r\n33V456 7.5", kTextHeightNotANumber},
      // Two characters are no notation: the word is passed over whole and gives no height.
      {"a word too short for a notation up to the line break", R::NotationAcrossWidth, "32U123 x5\n33V456 7.5\n",
       kTextHeightNotANumber},
      {"...", R::BlankAcrossBlank, "3546 NW12 x5\n3547 SO3 7.5\n", kTextHeightNotANumber},
      {"...", R::NotationAcrossSeparator, "32U123;abc\n33V456;7.5", kTextHeightNotANumber},
      {"a sign alone up to the next notation on the line", R::NotationAcrossWidth, "32U123 - 33V456 7.5\n",
       kTextValueSign},
      {"...", R::BlankAcrossBlank, "3546 NW12 + 3547 SO3 7.5\n", kTextValueSign},
  };
  for (const Case& c : cases) {
    const FileOptions o = with([&](FileOptions& o) {
      o.threeD = true;
      o.widthX = 99;
    });
    const bool blank = c.reader == R::BlankAcrossSeparator || c.reader == R::BlankAcrossBlank;
    Notations expected{{blank ? "3546 NW12" : "32U123", 0}, {blank ? "3547 SO3" : "33V456", 7.5}};
    if (c.refused != 0) expected[0].first = c.refused == kTextValueSign ? kRefused : refusedFor(c.refused);
    SCOPED_TRACE(testing::Message() << c.what << ", " << nameOf(c.reader) << ": " << testing::PrintToString(c.source));
    EXPECT_EQ(notationsOf(c.source, c.reader, o, TextStream::kReadBytes), expected);
    // The source's end in place of the next notation.
    const std::string alone = c.source.substr(0, c.source.find(blank ? "3547" : "33V"));
    expected.pop_back();
    SCOPED_TRACE(testing::Message() << "alone: " << testing::PrintToString(alone));
    EXPECT_EQ(notationsOf(alone, c.reader, o, TextStream::kReadBytes), expected);
  }
}

// A quoted word is one word and text beside notations, whatever it holds, unless the number rule
// reads it: every reader of notations across lines passes it where it would name the same word
// unquoted, alone on its line and behind a point.
TEST_F(NotationStreamTest, AQuotedWordBesideNotationsIsTextUnlessANumber) {
  using R = NotationReader;
  for (const R reader :
       {R::NotationAcrossSeparator, R::NotationAcrossWidth, R::BlankAcrossSeparator, R::BlankAcrossBlank}) {
    const bool blank = reader == R::BlankAcrossSeparator || reader == R::BlankAcrossBlank;
    const std::string first = blank ? "3546 NW12" : "32U123";
    const std::string second = blank ? "3547 SO3" : "33V456";
    for (const std::string word : {"12.03.2024", "12%", "-"}) {
      SCOPED_TRACE(testing::Message() << nameOf(reader) << ": " << word);
      const std::string quoted = "\"" + word + "\"";
      const std::string alone = quoted + "\n" + first + ";\n" + second + ";\n";
      const std::string behind = first + "; " + quoted + "\n" + second + ";\n";
      EXPECT_EQ(notationsOf(alone, reader, {}, TextStream::kReadBytes), (Notations{{first, 0}, {second, 0}}));
      EXPECT_EQ(notationsOf(behind, reader, {}, TextStream::kReadBytes), (Notations{{first, 0}, {second, 0}}));
    }
    // Quoted, a number stays one: it stands apart from every point.
    const Notations named = notationsOf("\"5.5\"\n" + first + ";\n", reader, {}, TextStream::kReadBytes);
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].first, refusedFor(kTextNumberApart));
  }
}

// A long line of numbers and notations with no separator between two notations names each of
// them, one a call: a call behind one that named a word goes on where that call's walk found the
// line's end (TextStream::kReadBytes and a small read alike). A run of separators between two
// notations names nothing.
TEST_F(NotationStreamTest, EveryWordOfALineWithoutSeparatorIsNamedOnce) {
  const FileOptions o = with([](FileOptions& o) { o.widthX = 99; });
  const std::string apart = refusedFor(kTextNumberApart);
  const std::string alone = "(refused: " + separatorNamed(texts_[kTextNotationWithoutSeparator], ";") + ")";
  std::string line;
  Notations expected{{"32UMV1234512345", 0}};
  for (int i = 0; i < 300; ++i) {
    line += "1.5 -7 1e2 32UMV1234512345 1 ";
    expected.insert(expected.end(), {{apart, 0}, {apart, 0}, {apart, 0}, {alone, 0}, {apart, 0}});
  }
  expected.emplace_back("33UMV1234512345", 0);
  // Text without a number at the line's end: the words in front of it are further from the line
  // break than a notation reaches.
  for (int i = 0; i < 600; ++i) line += "x ";
  const std::string source = "32UMV1234512345;\r\n" + line + "\r\n33UMV1234512345;\r\n";
  for (const std::size_t readBytes : {TextStream::kReadBytes, std::size_t{4096}}) {
    SCOPED_TRACE(readBytes);
    EXPECT_EQ(notationsOf(source, NotationReader::NotationAcrossSeparator, o, readBytes), expected);
  }
  const std::string separators = "32UMV1234512345;" + std::string(5000, ';') + "33UMV1234512345;\n";
  EXPECT_EQ(notationsOf(separators, NotationReader::NotationAcrossSeparator, o, TextStream::kReadBytes),
            (Notations{{"32UMV1234512345", 0}, {"33UMV1234512345", 0}}));
}

// Between a notation and its separator any blank is passed over, line breaks not: a tab, a
// no-break space (also code page 1252's lone 0xA0), a thin and a narrow no-break space, and runs of
// them; and with the blank as separator, the source's trailing blanks part nothing, however many
// stand behind a short word at its end.
TEST_F(NotationStreamTest, BlanksInFrontOfTheSeparatorAndAtTheSourcesEnd) {
  struct Case {
    const char* what;
    NotationReader reader;
    bool threeD;
    std::string source;
    Notations expected;
    std::string separator = ";";
  };
  using R = NotationReader;
  std::vector<Case> cases;
  for (const std::string& blank :
       {kNbsp, kThinSpace, kNarrowNbsp, " " + kNbsp + "\t", std::string("\t"), std::string("\xA0")}) {
    cases.push_back({"MGRS",
                     R::NotationAcrossSeparator,
                     false,
                     "32UMU1234567890" + blank + ";\n32UMU1334567890;\n",
                     {{"32UMU1234567890", 0}, {"32UMU1334567890", 0}}});
    cases.push_back({"MGRS in 3D",
                     R::NotationAcrossSeparator,
                     true,
                     "32UMU1234567890" + blank + ";123.4\n",
                     {{"32UMU1234567890", 123.4}}});
    cases.push_back({"TK25",
                     R::BlankAcrossSeparator,
                     false,
                     "3546 NW" + blank + ";\n3547 SO;\n",
                     {{"3546 NW", 0}, {"3547 SO", 0}}});
    cases.push_back({"TK25 in 3D", R::BlankAcrossSeparator, true, "3546 NW" + blank + ";-5.5\n", {{"3546 NW", -5.5}}});
  }
  cases.push_back({"a line break is no blank there: the notation alone on its line is read by it",
                   R::NotationAcrossSeparator,
                   false,
                   "32UMU1234567890\n;33V456;",
                   {{"32UMU1234567890", 0}, {"33V456", 0}}});
  for (const std::string word : {"O", "A", "ab"}) {
    for (const std::size_t blanks : {1, 2, 3, 192}) {
      cases.push_back(
          {"a short word at the end", R::BlankAcrossSeparator, false, word + std::string(blanks, ' '), {}, " "});
    }
  }
  cases.push_back({"a short word inside", R::BlankAcrossSeparator, false, "a1   x", {{"a1", 0}}, " "});
  cases.push_back({"a number at the end is named",
                   R::BlankAcrossSeparator,
                   false,
                   "1  ",
                   {{refusedFor(kTextNumberApart), 0}},
                   " "});
  for (const Case& c : cases) {
    const FileOptions o = with([&](FileOptions& o) {
      o.threeD = c.threeD;
      o.sourceSeparator = c.separator;
    });
    SCOPED_TRACE(testing::Message() << c.what << ", " << nameOf(c.reader) << ": "
                                    << testing::PrintToString(c.source.substr(0, 40)));
    EXPECT_EQ(notationsOf(c.source, c.reader, o, TextStream::kReadBytes), c.expected);
  }
}

// One notation a line, the plainest file there is: at the blank and the tab a line break parts
// notations as they do, with LF, CRLF and CR, with and without a line break at the end, in 2D and
// 3D (nothing behind a notation on its line: no height, 0). At another separator a notation with
// none behind it on its line is read where the line holds nothing else, and named where it stands
// beside other text; text without a notation is passed over as ever.
TEST_F(NotationStreamTest, ALineBreakPartsNotationsWhereABlankDoes) {
  struct Case {
    const char* what;
    std::string separator;
    bool threeD;
    std::string source;  // "A" and "B" stand for the notations of the reader
    Notations expected;
  };
  const std::pair<std::string, double> named{"(named)", 0.0};
  const std::pair<std::string, double> apart{"(apart)", 0.0};
  const std::pair<std::string, double> glued{"(glued)", 0.0};
  std::vector<Case> cases;
  for (const std::string separator : {" ", "\t", ";"}) {
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
      cases.push_back({"one a line", separator, false, "A" + lineEnd + "B" + lineEnd, {{"A", 0}, {"B", 0}}});
      cases.push_back({"three lines, no line break at the end",
                       separator,
                       false,
                       "A" + lineEnd + "B" + lineEnd + "A",
                       {{"A", 0}, {"B", 0}, {"A", 0}}});
      cases.push_back({"in 3D, one without a height",
                       separator,
                       true,
                       "A" + lineEnd + "B" + separator + "5.5" + lineEnd + "A" + lineEnd,
                       {{"A", 0}, {"B", 5.5}, {"A", 0}}});
    }
  }
  cases.push_back({"blanks and quotes around it", ";", false, " \"A\"\nB;", {{"A", 0}, {"B", 0}}});
  cases.push_back({"alone in its field", ";", false, "A;B\nx;A\n", {{"A", 0}, {"B", 0}, {"A", 0}}});
  cases.push_back({"behind a word", ";", false, "x A\nB;", {named, {"B", 0}}});
  cases.push_back({"in front of a word", ";", false, "A x\nB;", {named, {"B", 0}}});
  cases.push_back({"in front of a number, each named", ";", true, "A 5.5\nB;7\n", {named, apart, {"B", 7}}});
  cases.push_back({"behind a height", ";", true, "A;5.5 B\nA;7\n", {{"A", 5.5}, {"B", 0}, {"A", 7}}});
  cases.push_back({"behind a height and a word", ";", true, "A;5.5 x B\nA;7\n", {{"A", 5.5}, named, {"A", 7}}});
  cases.push_back({"with text glued to it", ";", false, "A#\nB;", {glued, {"B", 0}}});
  cases.push_back({"text without a notation", ";", false, "# x\nA;", {{"A", 0}}});
  cases.push_back({"the source's end closes the last one", ";", false, "A;B\r\n\n", {{"A", 0}, {"B", 0}}});
  using R = NotationReader;
  for (const R reader : {R::NotationAcrossSeparator, R::BlankAcrossSeparator}) {
    const bool blank = reader == R::BlankAcrossSeparator;
    const std::string a = blank ? "3546 NW12" : "32UMU1234567890", b = blank ? "3547 SO3" : "32UMU1334567890";
    const auto notations = [&](std::string text) {
      for (std::size_t at = 0; (at = text.find_first_of("AB", at)) != std::string::npos;) {
        const std::string& n = text[at] == 'A' ? a : b;
        text.replace(at, 1, n);
        at += n.size();
      }
      return text;
    };
    for (const Case& c : cases) {
      // A notation with a blank inside is not read at the blank separator: that blank parts it.
      if (blank && c.separator == " ") continue;
      Notations expected;
      for (const auto& [n, h] : c.expected) {
        expected.emplace_back(
            n == named.first   ? refusalSaid(texts_[kTextPoint] +
                                             " 1: " + separatorNamed(texts_[kTextNotationWithoutSeparator], c.separator))
            : n == apart.first ? refusedFor(kTextNumberApart)
            : n == glued.first ? refusedFor(kTextNotationValueBehind)
                               : notations(n),
            h);
      }
      const FileOptions o = with([&](FileOptions& o) {
        o.threeD = c.threeD;
        o.sourceSeparator = c.separator;
      });
      SCOPED_TRACE(testing::Message() << c.what << ", " << nameOf(reader) << ": " << testing::PrintToString(c.source));
      EXPECT_EQ(notationsOf(notations(c.source), reader, o, TextStream::kReadBytes), expected);
    }
  }
}

}  // namespace
}  // namespace vdm::filetrans
