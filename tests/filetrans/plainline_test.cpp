// The plain-line path of the line reader by separator against its full rules: every line of the
// tables is read twice, once as the reader reads it and once with every line by the full rules,
// and both readings must be the same in code, values, error line and texts. The column `plain`
// says whether readPlainLine decides the line itself: the plain lines are taken by it, the tricky
// ones are handed to the full rules, which alone decide every refusal.
#include <algorithm>
#include <cstring>

#include "filetrans/textlinereader.h"
#include "filetrans/wordledger.h"
#include "reader_fixture.h"

namespace vdm::filetrans {
namespace {

struct PlainLineRow {
  std::string line;
  bool plain;  // readPlainLine takes the line
};

struct PlainLineSetting {
  const char* what;
  FileOptions options;
  std::vector<PlainLineRow> rows;
  bool notation = false;  // plain: readPlainNotation takes the line
};

// The same double, bit for bit.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The rules of the plain lines as the reader takes them from its options.
PlainLineRules plainRulesOf(const FileOptions& o) {
  PlainLineRules rules{o.sourceSeparator[0], o.decimalCommaSource ? ',' : '.', o.threeD ? 3 : 2};
  rules.firstValue = std::max(o.readPosition, 1);
  if (o.pointTexts) {
    rules.nameField = o.pointNamePosition;
    rules.descriptionField = o.pointDescriptionPosition;
  }
  return rules;
}

// Each byte of the source painted with the fate of the last stretch noted over it (-1: none).
class PaintedLedger : public WordLedger {
 public:
  void note(std::int64_t from, std::int64_t to, WordFate fate) override {
    if (static_cast<std::size_t>(to) > fates.size()) fates.resize(static_cast<std::size_t>(to), -1);
    std::fill(fates.begin() + from, fates.begin() + to, static_cast<int>(fate));
  }
  std::vector<int> fates;
};

class PlainLineTest : public ReaderTest {
 protected:
  // Every line of `lines` read by a reader as it reads it and by one that reads every line by the
  // full rules: both readings the same in code, values, error lines, texts and the words' fates.
  // Each line ends in the line end of `ends` in turn. `plain` (where given) gets for each line
  // whether readPlainLine or readPlainNotation takes it.
  void readBothWays(const FileOptions& o, bool notation, const std::vector<std::string>& lines,
                    std::vector<bool>* plain = nullptr, std::vector<std::string> ends = {"\r\n"}) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + ends[i % ends.size()];
    SourceFile leanSource, fullSource;
    ASSERT_NO_FATAL_FAILURE(openSource(leanSource, "lean.txt", text));
    ASSERT_NO_FATAL_FAILURE(openSource(fullSource, "full.txt", text));
    RecordTexts leanRecord, fullRecord;
    ErrorLines leanSink, fullSink;
    TextLineSeparatorReader lean(leanSource.file(), o, texts_, leanRecord, leanSink, notation);
    TextLineSeparatorReader full(fullSource.file(), o, texts_, fullRecord, fullSink, notation);
    full.readEveryLineInFull();
    PaintedLedger leanLedger, fullLedger;
    lean.keepLedger(&leanLedger);
    full.keepLedger(&fullLedger);
    const PlainLineRules rules = plainRulesOf(o);
    long counter = 0;
    for (const std::string& line : lines) {
      SCOPED_TRACE(testing::PrintToString(line));
      if (plain != nullptr) {
        PlainLine values;
        PlainNotation found;
        plain->push_back(notation ? readPlainNotation(line, o.sourceSeparator, found)
                                  : readPlainLine(line, rules, values));
      }
      PointValues a, b;
      std::string leanError, fullError;
      ++counter;
      const int code = lean.read(a, leanError, counter);
      EXPECT_EQ(code, full.read(b, fullError, counter));
      EXPECT_EQ(leanError, fullError);
      EXPECT_EQ(leanSink.lines, fullSink.lines);
      EXPECT_EQ(a.notation, b.notation);
      EXPECT_TRUE(sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.h, b.h))
          << a.x << " " << a.y << " " << a.h << " / " << b.x << " " << b.y << " " << b.h;
      EXPECT_EQ(leanRecord.before, fullRecord.before);
      EXPECT_EQ(leanRecord.after, fullRecord.after);
      EXPECT_EQ(leanRecord.pointName, fullRecord.pointName);
      EXPECT_EQ(leanRecord.pointDescription, fullRecord.pointDescription);
      if (plain != nullptr && plain->back() && !o.valueWindow) {
        EXPECT_EQ(code, kPointRead);
      }
    }
    // The fate of every byte of a word: blanks, line ends and separators may stand in a stretch
    // noted or outside every one.
    leanLedger.fates.resize(text.size(), -1);
    fullLedger.fates.resize(text.size(), -1);
    for (std::size_t k = 0; k < text.size(); ++k) {
      const char c = text[k];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || o.sourceSeparator.find(c) != std::string::npos) continue;
      if (leanLedger.fates[k] != fullLedger.fates[k]) {
        const std::size_t from = k < 40 ? 0 : k - 40;
        ADD_FAILURE() << "byte " << k << " in " << testing::PrintToString(text.substr(from, 80)) << ": fate "
                      << leanLedger.fates[k] << " against " << fullLedger.fates[k];
        break;
      }
    }
  }

  void agree(const PlainLineSetting& setting) {
    SCOPED_TRACE(setting.what);
    std::vector<std::string> lines;
    for (const PlainLineRow& row : setting.rows) lines.push_back(row.line);
    std::vector<bool> plain;
    ASSERT_NO_FATAL_FAILURE(readBothWays(setting.options, setting.notation, lines, &plain));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(plain[i], setting.rows[i].plain) << testing::PrintToString(lines[i]);
    }
  }
};

TEST_F(PlainLineTest, PlainLinesReadAsTheFullRulesReadThem) {
  const std::vector<PlainLineSetting> settings = {
      {"the blank, 2D",
       with([](FileOptions& o) { o.sourceSeparator = " "; }),
       {
           {"3400000.000 5300000.000", true},
           {"-12.5 +7", true},
           {"1e3 2E-2", true},
           {".5 5.", true},
           {"-.5 -5.", true},
           {"1    2", true},
           {"1 234", true},  // two fields: the blank parts, it groups nothing
           {"123456789012345678901234567890 1", true},
           {"1 234 567", false},
           {" 1 2", false},
           {"1\t2", false},
           {"1 \t2", false},
           {"1 2 ", false},
           {"1 2\xC2\xA0", false},
           {"1\xE2\x80\x89"
            "234 5",
            false},
           {"\"1\" 2", false},
           {"1e400 2", false},
           {"1,5 2", false},
           {"- 5 3", false},
           {"1.2.3 4", false},
           {"+-1 2", false},
           {"1e 2", false},
           {"5 -", false},
           {"0x10 5", false},
           {"P1 5 6", false},
           {"", false},
       }},
      {"the blank, 3D",
       with([](FileOptions& o) {
         o.sourceSeparator = " ";
         o.threeD = true;
       }),
       {
           {"1 2 3", true},
           {"612345.678 5712345.25 3.5e1", true},
           {"1 2", false},
           {"1 2 3 4", false},
           {"1 2 3'000", false},
           {"1 2  -", false},
       }},
      {"the semicolon",
       with([](FileOptions& o) { o.sourceSeparator = ";"; }),
       {
           {"350.25;580.5", true},
           {"1.5e3;-2", true},
           {"350.25;580.5;", true},  // an empty text behind the values
           {"1 ;2", false},
           {"1; 2", false},
           {"1;\t2", false},
           {"1;;2", false},
           {"1'234.5;2", false},
           {"1 234.5;2", false},
           {"1;2\t", false},
           {"1;2,5", false},
           {"\"1\";2", false},
       }},
      {"the semicolon and the decimal comma",
       with([](FileOptions& o) {
         o.sourceSeparator = ";";
         o.decimalCommaSource = true;
       }),
       {
           {"1,5;2,5", true},
           {"-1,5;+2", true},
           {"1.000;2", false},
           {"1.000,5;2", false},
           {"1,5e3;2", false},
           {"1,5,5;2", false},
       }},
      {"the comma and the decimal point",
       with([](FileOptions& o) { o.sourceSeparator = ","; }),
       {
           {"1.5,2.5", true},
           {"1.5, 2.5", false},
           {"1.5,,2.5", false},
       }},
      {"the tab",
       with([](FileOptions& o) { o.sourceSeparator = "\t"; }),
       {
           {"1\t2", true},
           {"1\t\t2", false},
           {"1 \t2", false},
           {"1\t 2", false},
       }},
      {"a window, the values outside copied, swapped",
       with([](FileOptions& o) {
         o.sourceSeparator = ";";
         o.valueWindow = true;
         o.xMin = "100";
         o.yMax = "500";
         o.valueTakeOver = true;
         o.swappedSource = true;
       }),
       {
           {"150;200", true},
           {"50;200", true},
           {"150;600", true},
           {"50;abc", false},
       }},
      {"the point's name from its field",
       with([](FileOptions& o) {
         o.sourceSeparator = ";";
         o.pointTexts = true;
         o.pointNamePosition = 1;
       }),
       {
           {"12.5;7", true},
           {"P1;12.5;7", false},
       }},
      {"notations at the semicolon",
       with([](FileOptions& o) {
         o.sourceSeparator = ";";
         o.textTakeOver = true;
       }),
       {
           {"32UMV1234567;rest", true},
           {"32UMV1234567", true},
           {"Pt 32UMV1234567;", true},
           {"Pt\t32UMV1234567;rest", true},
           {"x-32UMV1234567;", false},
           {"\"32UMV1234567\";", false},
           {"Pt \"32UMV1234567\";", false},
           {"\"Pt;32UMV1234567\"", false},
           {"32UMV1234567 ;", false},
           {"S\xC3\xBC"
            "d 32UMV1234567;",
            false},
           {"1e2;", false},
           {"123;", false},
           {";32UMV1234567", false},
       },
       true},
      {"notations and their heights",
       with([](FileOptions& o) {
         o.sourceSeparator = ";";
         o.threeD = true;
       }),
       {
           {"32UMV1234567;12.5", true},
           {"Pt 32UMV1234567;-7.5;x", true},
           {"32UMV1234567\xC2\xA0;12.5", false},
       },
       true},
  };
  for (const PlainLineSetting& s : settings) agree(s);
}

// A line with a point's name and a description takes the plain path where its texts are of a plain
// shape, and reads there as by the full rules. Every printable ASCII byte, the tab and some beyond
// ASCII (UTF-8 and code page 1252 letters, wide blanks, a minus sign, a full-width digit, a lead byte
// alone) stands alone in each field, in front of its text, inside it and behind it; each field also
// stands in quotes, with the separator inside them too; at separators that take the plain path and
// at the blanks, with either decimal mark, in a UTF-8 and in a 1252 source, behind each line end.
TEST_F(PlainLineTest, EveryByteInEveryFieldOfALineWithTextsReadsAsTheFullRules) {
  std::vector<std::string> samples;
  for (char c = 0x20; c < 0x7F; ++c) samples.emplace_back(1, c);
  for (const char* beyond : {"\t", "\xC3\xA9", "\xC2\xB0", "\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF", "\xE2\x88\x92",
                             "\xEF\xBC\x95", "\xE4\xB8\xAD", "\xA0", "\xE9", "\xC3"}) {
    samples.emplace_back(beyond);
  }
  struct Layout {
    const char* what;
    std::vector<std::string> fields;  // with "x", "y" and "h" for the values
    int readPosition, name, description;
  };
  const Layout layouts[] = {
      {"name, values, description", {"P12", "x", "y", "h", "Grenzstein"}, 2, 1, 5},
      {"values, name, description", {"x", "y", "Pkt 7", "Zaun Ecke"}, 1, 3, 4},
  };
  struct Setting {
    std::string separator;
    bool decimalComma, eightBit;
  };
  const Setting settings[] = {{";", false, false}, {";", true, false},  {",", false, false}, {"|", false, false},
                              {";", false, true},  {" ", false, false}, {"\t", false, false}};
  for (const Layout& layout : layouts) {
    for (const Setting& setting : settings) {
      SCOPED_TRACE(std::string(layout.what) + " at " + testing::PrintToString(setting.separator) +
                   (setting.decimalComma ? ", decimal comma" : "") + (setting.eightBit ? ", 1252" : ""));
      const bool threeD = layout.fields.size() == 5;
      const FileOptions o = with([&](FileOptions& f) {
        f.sourceSeparator = setting.separator;
        f.decimalCommaSource = setting.decimalComma;
        f.eightBitSource = setting.eightBit;
        f.threeD = threeD;
        f.readPosition = layout.readPosition;
        f.pointTexts = true;
        f.pointNamePosition = layout.name;
        f.pointDescriptionPosition = layout.description;
      });
      const std::string mark = setting.decimalComma ? "," : ".";
      std::vector<std::string> fields = layout.fields;
      for (std::string& f : fields) {
        if (f == "x") f = "612345" + mark + "678";
        if (f == "y") f = "5712345" + mark + "25";
        if (f == "h") f = "-88" + mark + "5";
      }
      const auto joined = [&](const std::vector<std::string>& parts) {
        std::string line = parts[0];
        for (std::size_t k = 1; k < parts.size(); ++k) line += setting.separator + parts[k];
        return line;
      };
      std::vector<std::string> lines = {joined(fields)};
      for (std::size_t place = 0; place < fields.size(); ++place) {
        const std::string& text = fields[place];
        const std::size_t half = text.size() / 2;
        std::vector<std::string> variants = {"\"" + text + "\"", "\"" + text + setting.separator + text + "\"",
                                             "\"" + text, text + "\"\"", ""};
        for (const std::string& b : samples) {
          for (const std::string& v : {b, b + text, text.substr(0, half) + b + text.substr(half), text + b}) {
            variants.push_back(v);
          }
        }
        for (const std::string& v : variants) {
          std::vector<std::string> changed = fields;
          changed[place] = v;
          lines.push_back(joined(changed));
        }
      }
      std::vector<bool> plain;
      ASSERT_NO_FATAL_FAILURE(readBothWays(o, false, lines, &plain, {"\r\n", "\n", "\r"}));
      // The plain path is tried: the unchanged line and nearly every line with a plain text is its.
      const bool blankSeparator = setting.separator == " " || setting.separator == "\t";
      EXPECT_EQ(plain[0], !blankSeparator);
      if (!blankSeparator) {
        EXPECT_GT(std::count(plain.begin(), plain.end(), true) * 3, static_cast<long>(lines.size()));
      }
    }
  }
}

// A point's name and description lose the blanks of every kind around their field, on either path;
// a tab or no-break space there was kept before, into a name a target writes.
TEST_F(PlainLineTest, NameAndDescriptionWithoutBlanksOrTabsAround) {
  struct Row {
    std::string line;
    std::string name, description;
    bool plain;  // readPlainLine takes the line: its texts hold spaces alone around them
  };
  const std::vector<Row> rows = {
      {"12.5;7;P1;Mark", "P1", "Mark", true},
      {"12.5;7; P1 ;  Mark  ", "P1", "Mark", true},
      {"12.5;7;\tP1\t;\tMark", "P1", "Mark", false},
      {"12.5;7;\t P 1 \t;", "P 1", "", false},
      {"12.5 ; 7;P1;Mark\t", "P1", "Mark", false},
      {"12.5;7;\xC2\xA0P1\xE2\x80\xAF;\xA0Mark\xE2\x80\x89", "P1", "Mark", false},
  };
  std::string text;
  for (const Row& row : rows) text += row.line + "\n";
  const FileOptions o = with([](FileOptions& f) {
    f.sourceSeparator = ";";
    f.pointTexts = true;
    f.pointNamePosition = 3;
    f.pointDescriptionPosition = 4;
  });
  SourceFile source;
  ASSERT_NO_FATAL_FAILURE(openSource(source, "names.txt", text));
  RecordTexts record;
  ErrorLines sink;
  TextLineSeparatorReader reader(source.file(), o, texts_, record, sink, false);
  long counter = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    PointValues p;
    std::string error;
    ASSERT_EQ(reader.read(p, error, ++counter), kPointRead) << error;
    EXPECT_EQ(record.pointName, row.name);
    EXPECT_EQ(record.pointDescription, row.description);
  }
  PlainLineSetting both{"both paths", o, {}};
  for (const Row& row : rows) both.rows.push_back({row.line, row.plain});
  agree(both);
}

}  // namespace
}  // namespace vdm::filetrans
