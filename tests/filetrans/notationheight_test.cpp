// A notation's height through all nine notation readers: each height text gives one outcome in
// the five readers of lines and one in the four readers across lines, the outcome the number
// readers of that mode give the same text as a height (read, or refused with the reason that names
// it); and across lines the source's end closes the last notation whatever ends the source.
#include <memory>

#include "reader_fixture.h"
#include "../support/reader_factory.h"
#include "../support/wide_characters.h"
#include "filetrans/blanknotationreader.h"
#include "filetrans/blockreader.h"
#include "filetrans/csvreader.h"
#include "filetrans/notationheight.h"
#include "filetrans/textcolumnreader.h"
#include "filetrans/textlinereader.h"

namespace vdm::filetrans {
namespace {

using ::vdm::test::kMinusSign;
using ::vdm::test::kNarrowNbsp;
using ::vdm::test::kNbsp;
using ::vdm::test::kThinSpace;

// The nine readers: a compact notation (MGRS) or one with a blank (TK25), in lines or across them,
// found by the separator, by width (columns) or by the notation's blank; and CSV.
using HeightReader = test::ReaderKind;
using test::acrossLines;
using test::bySeparator;
using test::withBlank;

constexpr HeightReader kHeightReaders[] = {
    HeightReader::NotationCsv,         HeightReader::NotationLineSeparator, HeightReader::NotationLineColumn,
    HeightReader::BlankLineSeparator,  HeightReader::BlankLineBlank,        HeightReader::NotationAcrossSeparator,
    HeightReader::NotationAcrossWidth, HeightReader::BlankAcrossSeparator,  HeightReader::BlankAcrossBlank,
};
const char* heightReaderName(HeightReader r) { return test::nameOf(r); }

// What a reader gives for the first notation: its height, or the text its refusal says.
struct HeightOutcome {
  double height = 0.0;
  int refusal = 0;
  bool operator==(const HeightOutcome&) const = default;
};
HeightOutcome readAs(double h) { return {h, 0}; }
HeightOutcome refusedWith(int text) { return {0.0, text}; }

std::ostream& operator<<(std::ostream& out, const HeightOutcome& o) {
  return o.refusal != 0 ? out << "refused with text " << o.refusal : out << "height " << o.height;
}

class NotationHeightTest : public ReaderTest {
 protected:
  // The first notation's outcome and, across lines, the notations read behind it (with "(refused)"
  // for a refused one): the source holds the notation, its separator or blank, and `height`, then
  // on the next line a notation with the height 7.5.
  std::pair<HeightOutcome, std::vector<std::string>> outcomeOf(HeightReader r, const std::string& height, bool comma) {
    const std::string first = withBlank(r) ? "3546 NW12" : "32UMU1234567890";
    const std::string next = withBlank(r) ? "3547 SO3" : "33UUP1234567890";
    const std::string parting = bySeparator(r) ? ";" : " ";
    const std::string source = first + parting + height + "\n" + next + parting + "7.5\n";
    FileOptions o;
    o.threeD = true;
    o.decimalCommaSource = comma;
    o.notationSource = 1;
    SourceFile file;
    openSource(file, "heights.txt", source);
    RecordTexts record;
    const FileOptions options = test::optionsFor(r, o);
    const std::unique_ptr<PointReader> reader =
        test::makeReader(r, file.file(), file.startPosition(), options, texts_, record, sink_);
    std::optional<HeightOutcome> outcome;
    std::vector<std::string> behind;
    for (int call = 0; call < 100; ++call) {
      PointValues p;
      std::string error;
      const int code = reader->read(p, error, call + 1);
      if (code == kSourceEnd) break;
      if (code == kSkipped) continue;
      HeightOutcome got = readAs(p.h);
      if (code != kPointRead) {
        got = refusedWith(0);
        for (int text = 1; text < kRunOwnTextsFrom + kRunOwnTextCount; ++text) {
          if (!texts_[text].empty() && error.ends_with(": " + texts_[text])) got.refusal = text;
        }
      } else {
        EXPECT_TRUE(p.notation == first || p.notation == next || p.notation == height) << p.notation;
      }
      if (!outcome) {
        outcome = got;
        if (code == kPointRead && p.notation == next) behind.push_back(next);  // the first went unnamed
      } else {
        behind.push_back(code == kPointRead ? p.notation : "(refused)");
      }
      if (!acrossLines(r)) break;
    }
    return {outcome.value_or(refusedWith(-1)), behind};
  }

  ErrorLines sink_;
};

// Each height text as a height behind a notation: one outcome per mode, in every reader of it.
TEST_F(NotationHeightTest, EachHeightTextHasOneOutcomePerMode) {
  struct Row {
    const char* what;
    std::string height;
    HeightOutcome inLines;
    HeightOutcome acrossLines;
    bool comma = false;
    // Found by width or by the notation's blank, in both modes, where that differs: the height is
    // then the first word behind the notation that may be a number, not the field behind a separator.
    std::optional<HeightOutcome> byWord = {};
    // Across lines by width the word is a notation of its own (letters and digits, both, three or
    // more): the first notation has nothing behind it and keeps 0, and the word is read behind it.
    bool notationAcrossLinesByWidth = false;
  };
  const HeightOutcome sign = refusedWith(kTextValueSign);
  const HeightOutcome noNumber = refusedWith(kTextHeightNotANumber);
  const HeightOutcome twoReadings = refusedWith(kTextValueAmbiguous);
  const std::vector<Row> rows = {
      {"a number", "5.5", readAs(5.5), readAs(5.5)},
      {"a minus", "-5.5", readAs(-5.5), readAs(-5.5)},
      {"a plus", "+5.5", readAs(5.5), readAs(5.5)},
      {"the minus sign U+2212", kMinusSign + "5.5", readAs(-5.5), readAs(-5.5)},
      {"an exponent", "1.5e2", readAs(150), readAs(150)},
      {"a point in front", ".5", readAs(0.5), readAs(0.5)},
      {"an apostrophe groups", "1'234.5", readAs(1234.5), readAs(1234.5)},
      {"a typographic apostrophe groups",
       "1\xE2\x80\x99"
       "234.5",
       readAs(1234.5), readAs(1234.5)},
      {"an underscore groups", "1_234.5", readAs(1234.5), readAs(1234.5)},
      {"a blank groups in lines and parts across them", "1 234.5", readAs(1234.5), twoReadings},
      {"... a no-break space", "1" + kNbsp + "234.5", readAs(1234.5), twoReadings},
      {"... a thin space", "1" + kThinSpace + "234.5", readAs(1234.5), twoReadings},
      {"... a narrow no-break space", "1" + kNarrowNbsp + "234.5", readAs(1234.5), twoReadings},
      {"... a group behind a no-break space", "5" + kNbsp + "500", readAs(5500), twoReadings},
      {"the decimal comma", "5,5", readAs(5.5), readAs(5.5), true},
      {"a comma without the decimal comma", "5,5", refusedWith(kTextHeightDecimalMark),
       refusedWith(kTextHeightDecimalMark)},
      {"a point that groups or is the decimal mark, with the decimal comma", "1.234",
       refusedWith(kTextHeightDecimalMark), refusedWith(kTextHeightDecimalMark), true},
      {"two points", "5.5.5", noNumber, noNumber},
      {"letters", "abc", noNumber, noNumber},
      // Across lines a notation with nothing behind it on its line has no height: it keeps 0.
      {"nothing", "", noNumber, readAs(0)},
      {"a sign alone", "-", sign, sign},
      {"a sign parted from its digits", "- 5.5", sign, sign},
      {"a dash for a sign",
       "\xE2\x80\x93"
       "5.5",
       sign, sign},
      {"a blank in front", " 5.5", readAs(5.5), readAs(5.5)},
      {"a tab in front", "\t5.5", readAs(5.5), readAs(5.5)},
      {"a no-break space in front", kNbsp + "5.5", readAs(5.5), readAs(5.5)},
      {"a no-break space behind", "5.5" + kNbsp, readAs(5.5), readAs(5.5)},
      // A height is a whole word, the exponent with it; nothing is read from inside a word.
      {"an exponent alone", "1e2", readAs(100), readAs(100)},
      {"a negative exponent", "2e-1", readAs(0.2), readAs(0.2)},
      {"a capital E", "5E3", readAs(5000), readAs(5000)},
      {"the minus sign U+2212 and an exponent", ::vdm::test::kMinusSign + "1e2", readAs(-100), readAs(-100)},
      {"beyond a double", "1e400", refusedWith(kTextValueRange), refusedWith(kTextValueRange)},
      {"a word glued to digits", "x5", noNumber, noNumber},
      {"letters glued to digits", "abc5", noNumber, noNumber, false, {}, true},
      {"digits glued to letters", "5x", noNumber, noNumber},
      {"a word in front of the height", "P5 123.4", noNumber, noNumber, false, readAs(123.4)},
      {"the decimal comma, the point grouping", "1.000,5", readAs(1000.5), readAs(1000.5), true},
      {"a comma groups no digits", "1,000.5", noNumber, noNumber},
  };
  for (const Row& row : rows) {
    for (const HeightReader r : kHeightReaders) {
      SCOPED_TRACE(testing::Message() << row.what << " (" << testing::PrintToString(row.height) << "), "
                                      << heightReaderName(r) << (row.comma ? ", decimal comma" : ""));
      const auto [outcome, behind] = outcomeOf(r, row.height, row.comma);
      const std::string next = withBlank(r) ? "3547 SO3" : "33UUP1234567890";
      if (row.notationAcrossLinesByWidth && r == HeightReader::NotationAcrossWidth) {
        EXPECT_EQ(outcome, readAs(0));
        EXPECT_EQ(behind, (std::vector<std::string>{row.height, next}));
        continue;
      }
      const HeightOutcome expected = row.byWord && !bySeparator(r) ? *row.byWord
                                     : acrossLines(r)              ? row.acrossLines
                                                                   : row.inLines;
      EXPECT_EQ(outcome, expected);
      // Across lines the notation on the next line is read, nothing in between: a refused height
      // takes no notation with it, and no word of a height is read as a notation, by separator
      // not even one that could begin a notation ("abc5").
      if (acrossLines(r)) {
        EXPECT_EQ(behind, std::vector<std::string>{next});
      }
    }
  }
}

// The search behind a notation, word by word to its line's end: the first word that may be a number
// is the height, read as a field of a line; a word stuck to the notation refuses the point and
// takes that word, up to a blank, the line's end or the separator. A separator between words passes
// as a blank does, and never starts a number or glues a word to the notation, whatever the decimal
// mark. One search serves text after text.
TEST(NotationHeightSearch, TheFirstWordThatMayBeANumberOnItsLine) {
  using Is = NotationHeight::Is;
  struct Row {
    const char* what;
    std::string text;  // a notation of 15 bytes, then what stands behind it
    std::string_view separator;
    char mark;
    Is is;
    double value;
    std::size_t begin, end;
    int reason = 0;
  };
  const std::string n = "32UMU1234567890";
  const std::vector<Row> rows = {
      {"a word in front of the height", n + " GR 88.25 x", {}, '.', Is::Read, 88.25, 19, 24},
      {"a sign in front of text is of the text", n + " a - b 7", {}, '.', Is::Read, 7, 22, 23},
      {"a sign parted from its digits", n + " - 5.5", {}, '.', Is::Refused, 0, 16, 21, kTextValueSign},
      {"a no-break space of code page 1252",
       n + "\xA0"
           "88.25",
       {},
       '.',
       Is::Read,
       88.25,
       16,
       21},
      {"the line's end ends the search", n + " GR\r\n5.5", {}, '.', Is::Refused, 0, 18, 18, kTextHeightNotANumber},
      {"a mark glued to the notation", n + ".5 7", {}, '.', Is::Refused, 0, 15, 17, kTextHeightNotANumber},
      {"a mark that ends the text", n + "-", {}, '.', Is::Refused, 0, 15, 16, kTextHeightNotANumber},
      {"other punctuation parts", n + "; -7.5", {}, '.', Is::Read, -7.5, 17, 21},
      {"the separator right behind", n + ",5", ",", ',', Is::Read, 5, 16, 17},
      {"... beyond ASCII",
       n + "\xC2\xA6"
           "5.5",
       "\xC2\xA6", '.', Is::Read, 5.5, 17, 20},
      {"a stuck word ends at the separator", n + "x;5.5", ";", '.', Is::Refused, 0, 15, 16, kTextHeightNotANumber},
      {"a sign in front of the separator", n + " +,5", ",", ',', Is::Read, 5, 18, 19},
      {"the blank as separator", n + " GR  88.25", " ", '.', Is::Read, 88.25, 20, 25},
  };
  HeightSearch plain({HeightMode::InLines, '.', {}, 0});
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.what << ": " << testing::PrintToString(row.text));
    const HeightRules rules{HeightMode::InLines, row.mark, row.separator, 0};
    HeightSearch search(rules);
    const NotationHeight h = search.behindNotation(row.text, n.size());
    EXPECT_EQ(h.is, row.is);
    EXPECT_EQ(h.value, row.value);
    EXPECT_EQ(h.reason, row.reason);
    EXPECT_EQ(h.begin, row.begin);
    EXPECT_EQ(h.end, row.end);
    if (row.separator.empty() && row.mark == '.') {
      const NotationHeight again = plain.behindNotation(row.text, n.size());
      EXPECT_EQ(again.is, h.is);
      EXPECT_EQ(again.value, h.value);
      EXPECT_EQ(again.begin, h.begin);
      EXPECT_EQ(again.end, h.end);
    }
  }
}

// Across lines, the source's end closes its last notation whatever stands in front of it: a line
// break (LF, CR LF, CR), a blank, a tab, or nothing; in 2D without a separator behind it, in 3D
// with its height or with nothing behind it (it keeps 0); with the blank as separator a tab parts
// two notations.
TEST_F(NotationHeightTest, TheSourcesEndClosesTheLastNotation) {
  const std::pair<const char*, std::string> endings[] = {
      {"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}, {"a blank", " "}, {"a tab", "\t"}, {"nothing", ""},
  };
  for (const HeightReader r : kHeightReaders) {
    if (!acrossLines(r)) continue;
    const std::string first = withBlank(r) ? "3546 NW12" : "32UMU1234567890";
    const std::string last = withBlank(r) ? "3547 SO3" : "33UUP1234567890";
    // 2D; 3D with the last height; 3D without it.
    for (const auto& [threeD, lastHeight] : {std::pair{false, false}, std::pair{true, true}, std::pair{true, false}}) {
      for (const std::string separator : {";", " "}) {
        // A notation with a blank inside is parted by no blank separator.
        if (separator == " " && (!bySeparator(r) || withBlank(r))) continue;
        for (const auto& [name, ending] : endings) {
          const std::string parting = bySeparator(r) ? (separator == " " ? "\t" : separator) : " ";
          const std::string height = threeD ? parting + "7.5" : "";
          // The first notation closed by its separator, or in 3D by its height; with the blank as
          // separator a tab parts the two on one line.
          const std::string between = separator == " " ? "\t" : threeD || !bySeparator(r) ? "\n" : separator + "\n";
          const std::string source = first + height + between + last + (lastHeight ? height : "") + ending;
          SCOPED_TRACE(testing::Message()
                       << heightReaderName(r) << (threeD ? ", 3D" : ", 2D")
                       << (threeD && !lastHeight ? " no height" : "") << ", separator \"" << separator << "\", ending "
                       << name << ": " << testing::PrintToString(source));
          FileOptions o;
          o.threeD = threeD;
          o.sourceSeparator = separator;
          SourceFile file;
          openSource(file, "endings.txt", source);
          std::unique_ptr<PointReader> reader;
          if (withBlank(r)) {
            reader = std::make_unique<BlankNotationBlockReader>(file.file(), file.startPosition(), o, texts_, sink_,
                                                                bySeparator(r));
          } else {
            reader = std::make_unique<BlockReader>(
                file.file(), file.startPosition(), o, texts_, sink_,
                bySeparator(r) ? BlockReader::Kind::NotationBySeparator : BlockReader::Kind::NotationByWidth);
          }
          std::vector<std::pair<std::string, double>> got;
          for (int call = 0; call < 100; ++call) {
            PointValues p;
            std::string error;
            const int code = reader->read(p, error, call + 1);
            if (code == kSourceEnd) break;
            EXPECT_TRUE(code == kPointRead || code == kSkipped) << code << " " << error;
            if (code == kPointRead) got.emplace_back(p.notation, p.h);
          }
          const double h = threeD ? 7.5 : 0.0;
          EXPECT_EQ(got, (std::vector<std::pair<std::string, double>>{{first, h}, {last, lastHeight ? h : 0.0}}));
        }
      }
    }
  }
}

}  // namespace
}  // namespace vdm::filetrans
