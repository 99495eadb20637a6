// The one classifier of a source's words: what kind each whole word is, a number read whole or a
// word that only looks like one, a notation and what is glued to it.
#include "filetrans/wordkinds.h"

#include <gtest/gtest.h>

#include <string>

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
      {"32UMV1234512345\"x", WordKind::Text},
      {"32UMV1234512345\"", WordKind::Text},
      {"32UMV1234512345%", WordKind::Text},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(wordKind(row.word, {'.', true}), row.kind);
  }
}

}  // namespace
}  // namespace vdm::filetrans
