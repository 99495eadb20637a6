// The one classifier of a source's words: what kind each whole word is, a number read whole or a
// word that only looks like one, a notation and what is glued to it.
#include "filetrans/wordkinds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace vdm::filetrans {
namespace {

TEST(WordKinds, ANumberIsReadWholeOrIsNone) {
  struct Row {
    std::string word;
    WordKind kind;
  };
  const Row rows[] = {
      {"612346.5", WordKind::Number},
      {"-7", WordKind::Number},
      {"1e400", WordKind::Number},
      {"\"12\"", WordKind::Number},
      {"12.03.2024", WordKind::NumberLike},
      {"3.OG", WordKind::NumberLike},
      // A mark or a unit glued to the digits makes a word that only looks like a number.
      {"12%", WordKind::NumberLike},
      {"5712346.5%", WordKind::NumberLike},
      {"#612346.5", WordKind::NumberLike},
      {"(12)", WordKind::NumberLike},
      {"[12]", WordKind::NumberLike},
      {"(612346.5", WordKind::NumberLike},
      {"5712346.5)", WordKind::NumberLike},
      {"=12", WordKind::NumberLike},
      {"12.5m", WordKind::NumberLike},
      {"45\xC2\xB0", WordKind::NumberLike},
      {"2,P7", WordKind::NumberLike},
      {"-", WordKind::LoneMark},
      {"P1", WordKind::Name},
      {"#P0", WordKind::Text},
  };
  for (const char* mark : {"%", "#", "*", "!", ")", "]", "/", "&", "$", "@", "~", "^", "<", "=", "?"}) {
    for (const std::string& word : {mark + std::string("612346.5"), "5712346.5" + std::string(mark)}) {
      SCOPED_TRACE(word);
      EXPECT_EQ(wordKind(word, {'.', false}), WordKind::NumberLike);
      EXPECT_EQ(wordKind(word, {'.', true}), WordKind::NumberLike);
    }
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(wordKind(row.word, {'.', false}), row.kind);
  }
}

TEST(WordKinds, AQuoteClosesANotationOnlyWhereOneOpenedIt) {
  struct Row {
    std::string word;
    WordKind kind;
  };
  const Row rows[] = {
      {"32UMV1234512345", WordKind::Notation},
      {"\"32UMV1234512345\"", WordKind::Notation},
      // A quote no quote opened closes nothing: what a number may start with stays glued on.
      {"32UMV1234512345\"5\"", WordKind::GluedNotation},
      {"\"32UMV1234512345\"5", WordKind::GluedNotation},
      {"32UMV1234512345-7.5", WordKind::GluedNotation},
      // A quoted text opened behind the notation is glued to it, whatever it holds.
      {"32UMV1234512345\"x\"", WordKind::GluedNotation},
      {"NW12\"Weg\"", WordKind::GluedNotation},
      {"32UMV1234512345\"x", WordKind::GluedNotation},
      {"32UMV1234512345\"", WordKind::GluedNotation},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(wordKind(row.word, {'.', true}), row.kind);
  }
}

// Whatever is glued behind a notation makes it a glued notation, never a notation and never text
// that passes: every printable ASCII character that is no letter, digit or blank, and characters
// beyond ASCII (a letter, a unit, a fraction, a superscript, a currency, CJK). In front of one it
// makes the word one that starts like a number, or text, never a notation.
TEST(WordKinds, AnythingGluedToANotationGluesIt) {
  std::vector<std::string> glue = {"\xC3\xA9", "\xC2\xB0", "\xC2\xBD", "\xC2\xB2", "\xE2\x82\xAC", "\xE6\x9D\xB1"};
  for (int c = 0x21; c < 0x7F; ++c) {
    if (!std::isalnum(c)) glue.emplace_back(1, static_cast<char>(c));
  }
  for (const std::string& g : glue) {
    for (const char* notation : {"32UMV1234512345", "NW12", "abc5"}) {
      for (const std::string& behind : {g, g + "12.5", g + "x"}) {
        const std::string word = notation + behind;
        SCOPED_TRACE(word);
        EXPECT_EQ(wordKind(word, {'.', true}), WordKind::GluedNotation);
        EXPECT_EQ(wordKind(word, {',', true}), WordKind::GluedNotation);
      }
      if (g == "\"") continue;  // a quote in front opens the word
      const std::string inFront = g + notation;
      SCOPED_TRACE(inFront);
      const WordKind kind = wordKind(inFront, {'.', true});
      EXPECT_NE(kind, WordKind::Notation);
      EXPECT_NE(kind, WordKind::GluedNotation);
    }
  }
}

// Where a notation's letters and digits stand inside a longer word, the word goes on across their
// edge (and no notation is cut out of it) by what stands right there: in front a character beyond
// ASCII or a mark between a digit and them that a number, date or time is written with; behind a
// letter, a digit, a character beyond ASCII or the start of a number. Other punctuation parts them,
// and a quote in front opens the notation's own quoted word.
TEST(WordKinds, AWordGoesOnAcrossANotationsEdgeByWhatStandsThere) {
  struct InFront {
    std::string text;  // the notation's letters and digits begin behind its first `at` bytes
    std::size_t at;
    bool goesOn;
  };
  const InFront inFront[] = {
      {"12.03.2024", 6, true},
      {"10:00:00ab1", 6, true},
      {"1'000ab1", 2, true},
      {"3/4ab", 2, true},
      {"2024-01ab", 5, true},
      {"S\xC3\xBC"
       "d2",
       3, true},
      {"\xDC"
       "ab1",
       1, true},
      {"5%32UMV12345", 2, false},
      {"x-32UMV12345", 2, false},
      {"-32UMV12345", 1, false},
      {"12\"32UMV12345", 3, false},
      {"32UMV12345", 0, false},
  };
  for (const InFront& row : inFront) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(wordGoesOnInFront(row.text, 0, row.at), row.goesOn);
  }
  struct Behind {
    std::string word;
    bool endsText;
    char mark;
    bool goesOn;
  };
  const Behind behind[] = {
      {"5", false, '.', true},     {"x", false, '.', true},  {"\xC3\xA9", false, '.', true},
      {".5", false, '.', true},    {"-5", false, '.', true}, {"+", false, '.', true},
      {"\"5\"", false, '.', true}, {",5", false, '.', true}, {",", true, '.', true},
      {",", false, '.', false},    {",", false, ',', true},  {"\"", true, '.', true},
      {"\"x", false, '.', false},  {";", false, '.', false}, {"%", false, '.', false},
      {":", true, '.', false},     {")", false, '.', false}, {"/12.5", false, '.', false},
  };
  for (const Behind& row : behind) {
    SCOPED_TRACE(testing::Message() << row.word << " " << row.endsText << " " << row.mark);
    EXPECT_EQ(wordGoesOnBehind(row.word, row.endsText, row.mark), row.goesOn);
  }
}

// Infinity and not-a-number are names beside notations, where a height is looked for behind them,
// and meant as values among values, where a pair would move past them.
TEST(WordKinds, InfinityAndNotANumberAreNamesBesideNotationsOnly) {
  for (const char* word : {"inf", "INF", "nan", "NaN", "Infinity", "infinity"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(wordKind(word, {'.', true}), WordKind::Name);
    EXPECT_TRUE(meantAsValue(wordKind(word, {'.', false})));
    EXPECT_TRUE(writtenInfinityOrNan(std::string(" -") + word + " "));
  }
  for (const char* word : {"info", "na", "nano", "-", ""}) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(writtenInfinityOrNan(word));
  }
}

}  // namespace
}  // namespace vdm::filetrans
