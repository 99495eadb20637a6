// The plain sheet's line of the readers of TK25 sheets found by their blank, read from its bytes,
// against the lexer's reading of it. Every line near the plain one (each printable ASCII byte and a
// few beyond ASCII put in each of its places or inserted in front of each, the line cut short behind
// each) stands in a source, the plain line behind it: the reader with its plain path and the reader
// that cuts every line by the lexer must give the same answers, protocol texts, text pieces and word
// ledger, call by call. Where the plain path takes a line, the lexer cuts it into the same two
// words, of the kinds the classifier gives them.
#include <cstdint>
#include <cstring>
#include <tuple>

#include "filetrans/blanknotationreader.h"
#include "filetrans/fileoptions.h"
#include "filetrans/lexer.h"
#include "filetrans/wordledger.h"
#include "reader_fixture.h"

namespace vdm::filetrans {
namespace {

const std::string kPlain = "1010 NW1;";

// The lines near the plain one.
std::vector<std::string> linesNearThePlainOne() {
  std::vector<std::string> bytes;
  for (char c = 0x20; c < 0x7F; ++c) bytes.emplace_back(1, c);
  // A tab, line breaks, a control byte; é, a no-break space, a narrow no-break space and the minus
  // sign U+2212 in UTF-8; a no-break space and é of code page 1252.
  for (const char* other :
       {"\t", "\r", "\n", "\x01", "\xC3\xA9", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x88\x92", "\xA0", "\xE9"}) {
    bytes.emplace_back(other);
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= kPlain.size(); ++at) {
    lines.push_back(kPlain.substr(0, at));
    for (const std::string& b : bytes) {
      lines.push_back(kPlain.substr(0, at) + b + kPlain.substr(at));
      if (at < kPlain.size()) lines.push_back(kPlain.substr(0, at) + b + kPlain.substr(at + 1));
    }
  }
  // Every quadrant's length, small letters, and what may stand behind the sheet.
  for (const char* sheet :
       {"1010 NW", "1010 nw12", "1010 So234", "1010 SE2341", "1010 NW1;;", "1010 NW1 ", "1010 NW1\t", "1010 NW1 x",
        "1010 NW1;x", "01010 NW1", "1010  NW1", "1010\tNW1", "\"1010 NW1\""}) {
    lines.emplace_back(sheet);
  }
  return lines;
}

// Every note of a word ledger, in the order the reader made them.
class LedgerNotes final : public WordLedger {
 public:
  void note(std::int64_t from, std::int64_t to, WordFate fate) override { notes.emplace_back(from, to, fate); }
  std::vector<std::tuple<std::int64_t, std::int64_t, WordFate>> notes;
};

// What a reader gave at one call: its code, point, error line and text pieces, and the notes it
// made in its ledger meanwhile, with the bytes noted.
std::string answerOf(int code, const PointValues& p, const std::string& error, const RecordTexts* record,
                     const LedgerNotes& notes, std::size_t notedBefore, const std::string& source) {
  // The height bit for bit.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &p.h, sizeof bits);
  std::string s = std::to_string(code) + " [" + p.notation + "] " + std::to_string(bits) + " " + error;
  if (record != nullptr) {
    s += " |" + record->before + "|" + record->between2 + "|" + record->after + "|" + record->pointName + "|" +
         record->pointDescription + "|";
  }
  for (std::size_t k = notedBefore; k < notes.notes.size(); ++k) {
    const auto& [from, to, fate] = notes.notes[k];
    s += " {" + std::to_string(from) + "," + std::to_string(to) + "," + std::to_string(static_cast<int>(fate)) + " " +
         testing::PrintToString(source.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))) +
         "}";
  }
  return s;
}

// Both readings, call by call: the first that differs is named with the calls in front of it.
void expectSameAnswers(const std::vector<std::string>& plain, const std::vector<std::string>& full) {
  const std::size_t n = std::min(plain.size(), full.size());
  std::size_t k = 0;
  while (k < n && plain[k] == full[k]) ++k;
  if (k == n && plain.size() == full.size()) return;
  std::string before;
  for (std::size_t i = k >= 2 ? k - 2 : 0; i < k; ++i) before += "\n  " + plain[i];
  ADD_FAILURE() << "call " << k << " differs, after:" << before
                << "\nplain path: " << (k < plain.size() ? plain[k] : "-")
                << "\nlexer:      " << (k < full.size() ? full[k] : "-");
}

struct PlainSetting {
  const char* what;
  FileOptions o;
  std::size_t readBytes = TextStream::kReadBytes;
};

std::vector<PlainSetting> plainSettings() {
  return {
      {"the decimal point", with([](FileOptions&) {})},
      {"the decimal comma", with([](FileOptions& o) { o.decimalCommaSource = true; })},
      {"x width 99", with([](FileOptions& o) { o.widthX = 99; })},
      // The width of `1010 NW1` and one less.
      {"x width 8", with([](FileOptions& o) { o.widthX = 8; })},
      {"x width 7", with([](FileOptions& o) { o.widthX = 7; })},
      {"code page 1252", with([](FileOptions& o) { o.eightBitSource = true; })},
      // The stream's bytes end inside nearly every line.
      {"reads of 5 bytes", with([](FileOptions&) {}), 5},
  };
}

class PlainSheetLineTest : public ReaderTest {
 protected:
  // The source of each place's lines: each line, then the plain one, parted by `end`; the last
  // plain line without a line end.
  static std::vector<std::string> sources(std::string_view end) {
    const std::vector<std::string> lines = linesNearThePlainOne();
    std::vector<std::string> out(1);
    for (const std::string& line : lines) {
      if (out.back().size() > 4000) out.emplace_back();
      if (!out.back().empty()) out.back() += end;
      out.back() += line;
      out.back() += end;
      out.back() += kPlain;
    }
    return out;
  }

  std::vector<std::string> streamAnswers(const PlainSetting& s, const std::string& source, bool full) {
    SourceFile file;
    openSource(file, "sheets.txt", source);
    ErrorLines sink;
    BlankNotationBlockReader reader(file.file(), file.startPosition(), s.o, texts_, sink, false, s.readBytes);
    if (full) reader.readEveryLineInFull();
    LedgerNotes notes;
    EXPECT_TRUE(reader.keepLedger(&notes));
    std::vector<std::string> answers;
    for (int code = kSkipped; code != kSourceEnd && answers.size() <= source.size() + 1;) {
      PointValues p;
      std::string error;
      const std::size_t noted = notes.notes.size();
      code = reader.read(p, error, 1);
      answers.push_back(answerOf(code, p, error, nullptr, notes, noted, source));
    }
    for (const std::string& line : sink.lines) answers.push_back("sink: " + line);
    return answers;
  }

  std::vector<std::string> lineAnswers(const PlainSetting& s, const std::string& source, bool full) {
    SourceFile file;
    openSource(file, "sheets.txt", source);
    ErrorLines sink;
    RecordTexts record;
    BlankNotationLineReader reader(file.file(), s.o, texts_, record, sink, false);
    if (full) reader.readEveryLineInFull();
    LedgerNotes notes;
    EXPECT_TRUE(reader.keepLedger(&notes));
    std::vector<std::string> answers;
    for (int code = kSkipped, counter = 1; code != kSourceEnd && answers.size() <= source.size() + 1; ++counter) {
      PointValues p;
      std::string error;
      const std::size_t noted = notes.notes.size();
      code = reader.read(p, error, counter);
      answers.push_back(answerOf(code, p, error, &record, notes, noted, source));
    }
    for (const std::string& line : sink.lines) answers.push_back("sink: " + line);
    return answers;
  }
};

TEST_F(PlainSheetLineTest, AcrossLinesThePlainPathReadsAsTheLexer) {
  for (const PlainSetting& s : plainSettings()) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
      SCOPED_TRACE(testing::Message() << s.what << ", line end " << testing::PrintToString(std::string(end)));
      for (const std::string& source : sources(end)) {
        expectSameAnswers(streamAnswers(s, source, false), streamAnswers(s, source, true));
      }
    }
  }
}

TEST_F(PlainSheetLineTest, OneALineThePlainPathReadsAsTheLexer) {
  for (PlainSetting s : plainSettings()) {
    // The text pieces and the point's texts are compared too.
    s.o.textTakeOver = true;
    s.o.pointTexts = true;
    s.o.pointNamePosition = 1;
    s.o.pointDescriptionPosition = 6;
    for (const char* end : {"\n", "\r\n", "\r"}) {
      SCOPED_TRACE(testing::Message() << s.what << ", line end " << testing::PrintToString(std::string(end)));
      for (const std::string& source : sources(end)) {
        expectSameAnswers(lineAnswers(s, source, false), lineAnswers(s, source, true));
      }
    }
  }
}

// Where the plain path takes a line, the lexer cuts it into the sheet's digits and its quadrant,
// one space between them, and the classifier makes neither a glued notation, a number-like word or
// text: a line it reads otherwise is never taken. The plain line itself is taken.
TEST(PlainSheetLine, TakesOnlyWhatTheLexerCutsAsASheet) {
  for (const char mark : {'.', ','}) {
    for (const bool eightBit : {false, true}) {
      FileOptions o;
      o.decimalCommaSource = mark == ',';
      o.eightBitSource = eightBit;
      const LexRules rules = lexRulesOf(o, ";", true);
      for (const std::string& line : linesNearThePlainOne()) {
        for (const std::string& end : std::vector<std::string>{"\n", "\r\n", "\r", ""}) {
          // Across lines, with a line behind; one a line, as the line stands.
          for (const bool across : {true, false}) {
            if (!across && !end.empty()) continue;
            const std::string text = across ? line + end + "1" : line;
            SCOPED_TRACE(testing::Message()
                         << testing::PrintToString(text) << (across ? " across lines" : " one a line")
                         << (mark == ',' ? ", decimal comma" : "") << (eightBit ? ", 1252" : ""));
            std::size_t sheetEnd = 0, next = 0;
            if (across) {
              const PlainSheetLine taken = plainSheetLine(text);
              sheetEnd = taken.end;
              next = taken.next;
            } else {
              sheetEnd = plainSheetWords(text);
            }
            if ((across && !end.empty() && text == kPlain + end + "1") || (!across && text == kPlain)) {
              EXPECT_EQ(sheetEnd, 8u);
            }
            if (sheetEnd == 0) continue;
            TextLexer lexer(text, rules);
            const Token digits = lexer.next();
            const Token quadrant = lexer.next();
            ASSERT_EQ(digits.type, TokenType::Word);
            ASSERT_EQ(quadrant.type, TokenType::Word);
            EXPECT_EQ(digits.from, 0);
            EXPECT_EQ(digits.to, 4);
            EXPECT_EQ(quadrant.from, 5);
            EXPECT_EQ(quadrant.to, static_cast<std::int64_t>(sheetEnd));
            EXPECT_TRUE(quadrant.blankInFront && quadrant.blanks == 1 && !quadrant.tabInFront && text[4] == ' ');
            EXPECT_FALSE(digits.quoted || quadrant.quoted);
            EXPECT_EQ(digits.kind, WordKind::Number);
            const WordKind kind = wordKind(lexer.text(quadrant), {mark, true});
            EXPECT_TRUE(kind == WordKind::Name || kind == WordKind::Notation) << static_cast<int>(kind);
            EXPECT_EQ(quadrant.kind, kind);
            // Behind the quadrant: across lines a semicolon or nothing and the line end, one a line
            // the line's end or a word parted from it.
            Token t = lexer.next();
            if (t.type == TokenType::Separator) t = lexer.next();
            if (across) {
              EXPECT_EQ(t.type, TokenType::LineEnd);
              EXPECT_EQ(t.to, static_cast<std::int64_t>(next));
            } else {
              EXPECT_TRUE(t.type != TokenType::Word || t.blankInFront || text[sheetEnd] == ';');
            }
          }
        }
      }
    }
  }
}

// One a line by its blank a point's name and description are the word at their character
// position as the lexer cuts it: a blank of any width, a semicolon or a comma ends it, a quote
// groups nothing, and characters beyond ASCII count one each.
TEST_F(PlainSheetLineTest, NameAndDescriptionAreTheLexersWords) {
  struct Row {
    const char* what;
    std::string line;
    int position;
    std::string word;
    bool eightBit = false;
  };
  const std::vector<Row> rows = {
      {"a space", "3546 NW12 P1 Nord", 11, "P1"},
      {"a no-break space", "3546 NW12 P1\xC2\xA0Nord", 11, "P1"},
      {"a thin space", "3546 NW12 P1\xE2\x80\x89Nord", 11, "P1"},
      {"a narrow no-break space in front", "3546 NW12\xE2\x80\xAFP1", 10, "P1"},
      {"the no-break space of code page 1252", "3546 NW12 P1\xA0Nord", 11, "P1", true},
      {"a tab", "3546 NW12\tP1\tNord", 11, "P1"},
      {"a semicolon", "3546 NW12;P1;Nord", 11, "P1"},
      {"a comma", "3546 NW12 P1,Nord", 11, "P1"},
      {"commas in front", "3546 NW12 ,,P1", 11, "P1"},
      {"a quote groups nothing", "3546 NW12 \"P 1\" Nord", 11, "\"P"},
      {"characters beyond ASCII count one each", "3546 NW12 \xC3\xA9\xC3\xA9 Nord West", 19, "West"},
      {"inside a word, its rest", "3546 NW12 Nord", 13, "rd"},
      {"blanks up to the line's end", "3546 NW12   ", 11, ""},
      {"behind the line's end", "3546 NW12", 40, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FileOptions o;
    o.pointTexts = true;
    o.pointNamePosition = row.position;
    o.pointDescriptionPosition = row.position;
    o.eightBitSource = row.eightBit;
    SourceFile file;
    ASSERT_NO_FATAL_FAILURE(openSource(file, "named.txt", row.line + "\r\n"));
    ErrorLines sink;
    RecordTexts record;
    BlankNotationLineReader reader(file.file(), o, texts_, record, sink, false);
    PointValues p;
    std::string error;
    ASSERT_EQ(reader.read(p, error, 1), kPointRead) << error;
    EXPECT_EQ(p.notation, "3546 NW12");
    EXPECT_EQ(record.pointName, row.word);
    EXPECT_EQ(record.pointDescription, row.word);
  }
}

}  // namespace
}  // namespace vdm::filetrans
