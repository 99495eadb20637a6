// The one cut of a source into tokens: the same tokens whatever the line end, blanks of every width,
// quoted words whole, every separator, a word's kind of the whole word, and a stream's words whole
// across its reads.
#include "filetrans/lexer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/system/numberfield.h"
#include "reader_fixture.h"

namespace vdm::filetrans {
namespace {

char kindLetter(WordKind kind) {
  switch (kind) {
    case WordKind::Number:
      return 'N';
    case WordKind::Notation:
      return 'O';
    case WordKind::GluedNotation:
      return 'G';
    case WordKind::NumberLike:
      return 'L';
    case WordKind::LoneMark:
      return 'M';
    case WordKind::Name:
      return 'A';
    case WordKind::Text:
      return 'T';
  }
  return '?';
}

// Whether a CSV line's cut has met a quote it leaves open.
template <class Lexer>
bool quoteLeftOpen(const Lexer& lexer) {
  if constexpr (std::is_same_v<Lexer, CsvTextLexer>) {
    return lexer.quoteLeftOpen();
  } else {
    return false;
  }
}

// The tokens as one line: a word as its text, "/" and its kind (and "q" when quoted, "o" when a CSV
// line leaves its quote open, "_" in front of it when a blank stands there), a separator "S", a line
// end "E", the end "$".
template <class Lexer>
std::string tokens(Lexer& lexer) {
  std::string out;
  for (int guard = 0; guard < 1000; ++guard) {
    const Token t = lexer.next();
    if (!out.empty()) out += ' ';
    switch (t.type) {
      case TokenType::Word:
        out += (t.blankInFront ? "_" : "") + std::string(t.overlong ? "<long>" : lexer.text(t)) + "/" +
               kindLetter(t.kind) + (t.quoted ? "q" : "") + (quoteLeftOpen(lexer) ? "o" : "");
        break;
      case TokenType::Separator:
        out += 'S';
        break;
      case TokenType::LineEnd:
        out += 'E';
        break;
      case TokenType::End:
        return out + '$';
    }
  }
  return out + " (no end)";
}

LexRules at(std::string_view separator, char decimalMark = '.', bool notations = false) {
  LexRules rules;
  rules.separator = separator;
  rules.words = {decimalMark, notations};
  return rules;
}

// The rules of a line's fields (LexRules::lineFields) at `separator`.
LexRules fields(std::string_view separator) {
  LexRules rules = at(separator);
  rules.lineFields = true;
  return rules;
}

// The rules of values in columns (LexRules::plainQuotes) at `separator`.
LexRules plainQuotes(std::string_view separator) {
  LexRules rules = at(separator);
  rules.plainQuotes = true;
  return rules;
}

std::string tokens(std::string_view text, const LexRules& rules) {
  TextLexer lexer(text, rules);
  return tokens(lexer);
}

TEST(Lexer, CutsAndClassifiesEveryWordWhole) {
  struct Row {
    const char* what;
    std::string text;
    LexRules rules;
    std::string expected;
    bool csv = false;  // a CSV line's cut (CsvTextLexer)
  };
  const Row rows[] = {
      {"a mark glued to digits makes a word only like a number", "12%;#12;(12);612346.5;-;P1", at(";"),
       "12%/L S #12/L S (12)/L S 612346.5/N S -/M S P1/A E $"},
      {"the decimal comma", "612346,5|5712346,5", at("|", ','), "612346,5/N S 5712346,5/N E $"},
      {"a quoted word holds blanks, separators and doubled quotes",
       "\"P 1\";\"612345.678\";\"Stra\xC3\x9F"
       "e 7; Ecke\";\"say \"\"hi\"\" 7\"",
       at(";"),
       "\"P 1\"/Aq S \"612345.678\"/Nq S \"Stra\xC3\x9F"
       "e 7; Ecke\"/Aq S \"say \"\"hi\"\" 7\"/Aq E $"},
      {"a quote not closed on its line is a character of its word", "\"P 1;2\nx\"", at(";"),
       "\"P/T _1/N S 2/N E x\"/A E $"},
      {"a quote inside a word opens none", "P\"1 2\"", at(";"), "P\"1/L _2\"/L E $"},
      {"with plain quotes a quote opens no word: blanks part it", "\"P 1\" 612345.678 \"7\"", plainQuotes(""),
       "\"P/T _1\"/L _612345.678/N _\"7\"/N E $"},
      {"a notation and one glued to a height", "32UMV1234512345;32UMV1234512345-7.5", at(";", '.', true),
       "32UMV1234512345/O S 32UMV1234512345-7.5/G E $"},
      {"each separator its own token", "1;;2", at(";"), "1/N S S 2/N E $"},
      {"without a separator blanks alone part words", "1;2 3,4", at(""), "1;2/L _3,4/L E $"},
      {"the comma", "1,2", at(","), "1/N S 2/N E $"},
      {"the broken bar in UTF-8",
       "1\xC2\xA6\xC3\xA9\xC2\xA6"
       "2",
       at("\xC2\xA6"), "1/N S \xC3\xA9/A S 2/N E $"},
      {"the section sign in UTF-8",
       "1\xC2\xA7"
       "2",
       at("\xC2\xA7"), "1/N S 2/N E $"},
      {"the broken bar of code page 1252 behind a letter beyond ASCII",
       "P\xE4\xA6"
       "2\xA6"
       "3",
       at("\xA6"), "P\xE4/A S 2/N S 3/N E $"},
      {"the section sign of code page 1252",
       "1\xA7"
       "2",
       at("\xA7"), "1/N S 2/N E $"},
      {"the blank as separator: a run of blanks between words is one separator, none at a line's ends",
       "  1 \t 2  \n3\t4 ", at(" "), "_1/N S _2/N E 3/N S _4/N E $"},
      {"the tab as separator: a run that holds a tab", "1 2\t 3 \n", at("\t"), "1/N _2/N S _3/N E $"},
      {"a line's fields: a quote is a byte of its word, and so is a wide blank", "\"1;2\"\xC2\xA0x;\"P 1\"",
       fields(";"), "\"1/L S 2\"\xC2\xA0x/L S \"P/T _1\"/L E $"},
      {"a line's fields at the tab: each tab a separator of its own", "1\t\t2 \t 3\t", fields("\t"),
       "1/N S S 2/N S _3/N S E $"},
      {"a line's fields at the blank: a wide blank is a word's byte", "1 \xC2\xA0 2\xE2\x80\x89", fields(" "),
       "1/N S _\xC2\xA0/T S _2\xE2\x80\x89/L E $"},
      {"empty lines are lines", "1\n\n  \n", at(";"), "1/N E E E $"},
      {"nothing", "", at(";"), "$"},
      {"CSV: a quote opens a quoted word only as its field's first byte", "\"P 1\";x \"a;b\"; \"c\";\"d\" ;e\"f",
       at(";"), "\"P 1\"/Aq S x/A _\"a/T S b\"/A S _\"c\"/T S \"d\"/Tq S e\"f/A E $", true},
      {"CSV: a quote closes only in front of blanks and the separator or the line's end",
       "\"a\"b\";\"x\"\"\";\"p\"\"q\" ;\"\"", at(";"), "\"a\"b\"/Tq S \"x\"\"\"/Tq S \"p\"\"q\"/Tq S \"\"/Tq E $",
       true},
      {"CSV: a quote left open runs to the line's end, separators and all", "1;\"a;b \"c", at(";"),
       "1/N S \"a;b \"c/Ao E $", true},
      {"CSV: each tab is a separator where the tab is", "\t1\t\t2 3\t", at("\t"), "S 1/N S S 2/N _3/N S E $", true},
      {"CSV: where the blank is the separator, a run of wider blanks alone parts no fields",
       "1\xE2\x80\x89"
       "2  \"a b\"\t\"c\" d\"e\"",
       at(" "), "1/N _2/N S _\"a b\"/Aq S _\"c\"/Tq S _d\"e\"/A E $", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A lexer reset to the row's text after cutting another, a quote left open and no line end at
    // its end, cuts it as a new one does.
    const auto check = [&](auto& lexer, auto& reused) {
      EXPECT_EQ(tokens(lexer), row.expected);
      tokens(reused);
      reused.reset(row.text);
      EXPECT_EQ(tokens(reused), row.expected);
    };
    if (row.csv) {
      CsvTextLexer lexer(row.text, row.rules), reused("\"open 1;2", row.rules);
      check(lexer, reused);
    } else {
      TextLexer lexer(row.text, row.rules), reused("\"open 1;2", row.rules);
      check(lexer, reused);
    }
  }
}

// LF, CR LF, CR and the source's end without a line end are the same token: the words, their kinds
// and every token's place in the stream stay the same.
// Every short word of the bytes that make numbers, notations, names and marks, and longer ones of
// the common shapes, has the kind the classifier gives the whole word and the value the number rule
// reads, whatever stands behind it and whatever the rules.
TEST(Lexer, AWordsKindAndValueAreTheClassifiers) {
  const std::string bytes = "05eEx.,+-_\"%";
  std::vector<std::string> words = {"612346.5",
                                    "-5712346.500",
                                    "123456789012345",
                                    "1234567890123456",
                                    "12345678.90123456",
                                    "0.000000000000001",
                                    "+7,25",
                                    "-0",
                                    "00012.50",
                                    "32UMV1234512345",
                                    "32UMV1234512345-7.5",
                                    "NW12",
                                    "Pt",
                                    "nan",
                                    "INF",
                                    "Infinity",
                                    "12abc",
                                    "x5",
                                    "1e400",
                                    "1E5x"};
  for (const char a : bytes) {
    words.emplace_back(1, a);
    for (const char b : bytes) {
      words.push_back({a, b});
      for (const char c : bytes) words.push_back({a, b, c});
    }
  }
  for (const std::string& word : words) {
    for (const char mark : {'.', ','}) {
      for (const bool notations : {false, true}) {
        double plain = 0.0;
        const bool number = readPlainNumber(word, mark, plain);
        const WordKind kind = number ? WordKind::Number : wordKind(word, {mark, notations});
        for (const char* behind : {"", " 1", "\r\n", ";"}) {
          const std::string text = word + behind;
          SCOPED_TRACE(text + (mark == ',' ? " (decimal comma)" : "") + (notations ? " (notations)" : ""));
          TextLexer lexer(text, at(";", mark, notations));
          const Token t = lexer.next();
          ASSERT_EQ(t.type, TokenType::Word);
          EXPECT_EQ(t.to, static_cast<std::int64_t>(word.size()));
          EXPECT_EQ(t.kind, kind);
          EXPECT_EQ(t.hasValue, number);
          // The same double to the bit, a negative zero too.
          if (number) {
            EXPECT_EQ(t.value, plain);
            EXPECT_EQ(std::signbit(t.value), std::signbit(plain));
          }
        }
      }
    }
  }
}

// The lexer classifies the commonest words on its own quick path: every word of one to three
// printable ASCII characters it cuts whole has the classifier's kind and the number rule's value,
// with either decimal mark, among values and among notations.
TEST(Lexer, EveryShortAsciiWordHasTheClassifiersKind) {
  std::string bytes;
  for (char c = 0x21; c < 0x7F; ++c) bytes += c;
  std::vector<std::string> words;
  for (const char a : bytes) {
    words.emplace_back(1, a);
    for (const char b : bytes) {
      words.push_back({a, b});
      for (const char c : bytes) words.push_back({a, b, c});
    }
  }
  for (const char mark : {'.', ','}) {
    for (const bool notations : {false, true}) {
      TextLexer lexer("", at("", mark, notations));
      std::size_t compared = 0;
      for (const std::string& word : words) {
        lexer.reset(word);
        const Token t = lexer.next();
        // A quote may end or open a word inside it: only whole words are the quick path's.
        if (t.type != TokenType::Word || t.from != 0 || t.to != static_cast<std::int64_t>(word.size())) continue;
        ++compared;
        double plain = 0.0;
        const bool number = readPlainNumber(word, mark, plain);
        const WordKind kind = number ? WordKind::Number : wordKind(word, {mark, notations});
        if (t.kind != kind || t.hasValue != number || (number && t.value != plain)) {
          ADD_FAILURE() << word << (mark == ',' ? " (decimal comma)" : "") << (notations ? " (notations)" : "") << ": "
                        << kindLetter(t.kind) << " against " << kindLetter(kind);
        }
      }
      // Nearly every word is cut whole.
      EXPECT_GT(compared, words.size() * 9 / 10);
    }
  }
}

// A word ends at the first byte that ends it wherever that byte stands among the bytes looked at
// together, and a character beyond ASCII anywhere in it keeps it whole; its kind is the whole
// word's.
TEST(Lexer, AWordEndsWhereverItsEndStands) {
  const std::string letters = "32UMV1234512";
  for (std::size_t size = 1; size <= letters.size(); ++size) {
    for (std::size_t wide = 0; wide <= size; ++wide) {
      // `wide` > 0: an e with an acute accent stands in front of the word's byte `wide - 1`.
      std::string word = letters.substr(0, size);
      if (wide > 0) word.insert(wide - 1, "\xC3\xA9");
      for (const char* behind : {" 7",
                                 "\xC2\xA0"
                                 "7",
                                 ";7", "\n", "\r\n", ""}) {
        const std::string text = word + behind;
        SCOPED_TRACE(testing::PrintToString(text));
        TextLexer lexer(text, at(";", '.', true));
        const Token t = lexer.next();
        ASSERT_EQ(t.type, TokenType::Word);
        EXPECT_EQ(lexer.text(t), word);
        double value = 0.0;
        EXPECT_EQ(t.kind, readPlainNumber(word, '.', value) ? WordKind::Number : wordKind(word, {'.', true}));
      }
    }
  }
}

TEST(Lexer, EveryLineEndIsTheSameToken) {
  const std::string lines[] = {"612346.5;5712346.5", "  Pkt 12;12%", "\"P 1\";-;7"};
  std::string expected;
  for (const char* end : {"\n", "\r\n", "\r"}) {
    for (const bool last : {true, false}) {
      std::string text;
      for (const std::string& line : lines) text += line + end;
      if (!last) text.resize(text.size() - std::string(end).size());
      SCOPED_TRACE(testing::PrintToString(text));
      const std::string got = tokens(text, at(";"));
      if (expected.empty()) expected = got;
      EXPECT_EQ(got, expected);
      EXPECT_EQ(got, "612346.5/N S 5712346.5/N E _Pkt/A _12/N S 12%/L E \"P 1\"/Aq S -/M S 7/N E $");
    }
  }
}

// A blank of any width parts words as the space does, in front of a word, between words and at a
// line's end, and holds the blank separator; between digits it cuts as well (digit groups are the
// reader's to join).
TEST(Lexer, BlanksOfEveryWidthPartWords) {
  struct Blank {
    std::string bytes;
    bool eightBit;
  };
  const Blank blanks[] = {
      {" ", false},  {"\t", false}, {"\xC2\xA0", false}, {"\xE2\x80\x89", false}, {"\xE2\x80\xAF", false},
      {"\xA0", true}};
  for (const Blank& b : blanks) {
    SCOPED_TRACE(testing::PrintToString(b.bytes));
    const std::string text = b.bytes + "Pkt" + b.bytes + "12" + b.bytes + b.bytes + "612346.5" + b.bytes + "\n";
    LexRules rules = at(";");
    rules.eightBit = b.eightBit;
    EXPECT_EQ(tokens(text, rules), "_Pkt/A _12/N _612346.5/N E $");
    rules.separator = " ";
    EXPECT_EQ(tokens(text, rules), "_Pkt/A S _12/N S _612346.5/N E $");
  }
}

class StreamLexerTest : public ReaderTest {
 protected:
  std::string streamTokens(const std::string& content, std::size_t readBytes, std::int64_t span,
                           const LexRules& rules) {
    SourceFile source;
    openSource(source, "stream.txt", content);
    TextStream stream(source.file(), 0, readBytes, span);
    StreamLexer lexer(stream, 0, rules);
    return tokens(lexer);
  }
};

// A word is whole across the stream's reads however small they are; one longer than the span is
// one over-long word, and the words behind it are cut as ever.
TEST_F(StreamLexerTest, WordsAreWholeAcrossReads) {
  const std::string text = "612346.5;\"P 1\";5712346.5\r\n  12%  ;-7\r";
  const std::string expected = tokens(text, at(";"));
  for (const std::size_t readBytes : {1, 2, 3, 7, 64}) {
    SCOPED_TRACE(readBytes);
    EXPECT_EQ(streamTokens(text, readBytes, 16, at(";")), expected);
  }
  const std::string digits(100, '7');
  EXPECT_EQ(streamTokens("1;" + digits + " P1\n" + digits + "x;2", 5, 32, at(";")),
            "1/N S <long>/L _P1/A E <long>/L S 2/N E $");
  EXPECT_EQ(streamTokens(digits + "\n", 5, 101, at(";")), digits + "/N E $");
  // A wide blank whose bytes a read or the span's end cuts is a blank as anywhere else (the word in
  // front and the blank that ends it within the span).
  for (std::size_t lead = 1; lead + 2 <= 16; ++lead) {
    const std::string wide = std::string(lead, 'a') + "\xC2\xA0" + "12\xE2\x80\x89" + "7;x\n";
    SCOPED_TRACE(lead);
    for (const std::size_t readBytes : {1, 3, 7})
      EXPECT_EQ(streamTokens(wide, readBytes, 16, at(";")), tokens(wide, at(";")));
  }
}

}  // namespace
}  // namespace vdm::filetrans
