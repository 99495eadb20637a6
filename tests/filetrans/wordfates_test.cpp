// The generator of word cases writes each word's fate from its own table, by hand here: a name's
// digits are text whatever they would read as, a number with a mark glued to it is refused alone, a
// sign parted from its digits is refused with its point's values and leaves none to the next point,
// brackets around a point's values refuse that point. A judge that took a word's fate from the
// program's own classifier would agree with any reader that shares its faults; these fates do not
// hang on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/word_cases.h"

namespace {

using namespace wordcases;
using Is = ExpectedWord::Is;

struct Fate {
  const char* word;  // the bytes of one token of the source
  Is is;
  long answer;  // counted from 0 among the points read and refused; -1 where none is meant
};

struct FateCase {
  const char* what;
  Kind kind;
  std::size_t sample;
  Place place;
  std::size_t at;
  std::vector<Fate> fates;
};

TEST(WordFatesTest, TheGeneratorWritesEachWordsFateFromItsTable) {
  const FateCase cases[] = {
      {"a name's digits are text",
       Kind::Name,
       1,
       Place::InFront,
       1,
       {{"Pkt", Is::Text, -1}, {"12", Is::Text, -1}, {"612346.500", Is::InPoint, 1}}},
      {"a number with a mark glued to it is refused alone, the pair keeps its point",
       Kind::Mark,
       0,
       Place::BetweenXY,
       1,
       {{"12%", Is::Refused, 1}, {"612346.500", Is::InPoint, 2}, {"5712346.500", Is::InPoint, 2}}},
      {"a date alone on the first line is refused alone",
       Kind::Date,
       0,
       Place::Alone,
       0,
       {{"12.03.2024", Is::Refused, 0}, {"612345.678", Is::InPoint, 1}}},
      {"a sign parted from x refuses the point with its values, the next point keeps its own",
       Kind::Sign,
       0,
       Place::InFront,
       1,
       {{"-", Is::Refused, 1},
        {"612346.500", Is::Refused, 1},
        {"5712346.500", Is::Refused, 1},
        {"612347.125", Is::InPoint, 2}}},
      {"a remark ending in a dash in front of x: its words text, the dash the point's sign",
       Kind::RemarkMark,
       1,
       Place::InFront,
       2,
       {{"Weg", Is::Text, -1}, {"-", Is::Refused, 2}, {"612347.125", Is::Refused, 2}, {"612348.375", Is::InPoint, 3}}},
      {"a quoted name with a blank and a digit is one word of text",
       Kind::Quoted,
       0,
       Place::Behind,
       2,
       {{"\"P 1\"", Is::Text, -1}, {"612347.125", Is::InPoint, 2}}},
      {"brackets around a point's values refuse that point",
       Kind::Pair,
       0,
       Place::InFront,
       3,
       {{"(612348.375", Is::Refused, 3}, {"5712348.000)", Is::Refused, 3}}},
      {"a number with an exponent is a value among the values",
       Kind::Number,
       0,
       Place::BetweenXY,
       0,
       {{"1e2", Is::Value, -1}, {"612345.678", Is::Value, -1}}},
  };
  for (const FateCase& f : cases) {
    SCOPED_TRACE(f.what);
    Case c;
    c.reader = 0;  // across lines at ";"
    c.kind = f.kind;
    c.sample = f.sample;
    c.place = f.place;
    c.at = f.at;
    ASSERT_TRUE(makesCase(c));
    const Built b = build(c);
    ASSERT_FALSE(b.readings.empty());
    const std::vector<ExpectedWord>& words = b.readings.front().words;
    for (const Fate& want : f.fates) {
      SCOPED_TRACE(want.word);
      const auto found = std::find_if(words.begin(), words.end(), [&](const ExpectedWord& w) {
        return b.source.substr(static_cast<std::size_t>(w.from), static_cast<std::size_t>(w.to - w.from)) == want.word;
      });
      ASSERT_NE(found, words.end()) << b.source;
      EXPECT_STREQ(vdm::test::expectedName(found->is), vdm::test::expectedName(want.is));
      if (want.is == Is::InPoint || want.is == Is::Refused) {
        EXPECT_EQ(found->answer, want.answer);
      }
    }
  }
}

}  // namespace
