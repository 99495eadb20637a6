// The blanks the text readers pass over: which characters are blanks, read forwards and backwards.
#include <gtest/gtest.h>

#include <string>

#include "filetrans/textparts.h"

namespace vdm::filetrans {
namespace {

// Offsets and lengths count bytes, not characters. The forward test puts `at` on the first byte of
// the blank, the backward test puts it just behind the last one; a length of 0 means no blank
// there.
struct BlankCase {
  const char* what;
  std::string text;
  std::size_t at;      // where blankLength looks
  std::size_t length;  // its answer
};

// A literal is split behind a hex escape when a digit follows, because the escape would otherwise
// take in the "2" as a further hex digit. The rows sharing a first byte or two with a blank show
// that the whole sequence decides: E2 80 89 gives 3, E2 80 93 gives 0.
TEST(TextParts, BlankLengthKnowsEveryBlankAndNothingElse) {
  const BlankCase cases[] = {
      {"space", "1 2", 1, 1},
      {"tab", "1\t2", 1, 1},
      {"no-break space",
       "1\xC2\xA0"
       "2",
       1, 2},
      {"thin space",
       "1\xE2\x80\x89"
       "2",
       1, 3},
      {"narrow no-break space",
       "1\xE2\x80\xAF"
       "2",
       1, 3},
      {"no-break space of code page 1252",
       "1\xA0"
       "2",
       1, 1},
      {"digit", "12", 1, 0},
      {"semicolon", "1;2", 1, 0},
      {"line end", "1\r\n", 1, 0},
      {"en space is no blank of a source",
       "1\xE2\x80\x82"
       "2",
       1, 0},
      {"a letter that starts like the no-break space", "1\xC2\xA9", 1, 0},
      {"a dash that starts like the thin space",
       "1\xE2\x80\x93"
       "2",
       1, 0},
      {"behind the text", "1", 1, 0},
      {"a no-break space cut at the text's end", "1\xC2", 1, 0},
  };
  for (const BlankCase& c : cases) EXPECT_EQ(blankLength(c.text, c.at), c.length) << c.what;
}

// Backwards, the byte 0xA0 alone settles nothing: it may be a blank of its own, the end of C2 A0,
// or the tail of another character. The bytes on both sides of the offset count. In "1 E2 A0 80"
// at 3 the 80 completes the character, so the answer is 0; without it the lead is broken off and
// the A0 counts as 1.
TEST(TextParts, BlankLengthBeforeReadsTheSameBlanksBackwards) {
  const BlankCase cases[] = {
      {"space", "1 ", 2, 1},
      {"tab", "1\t", 2, 1},
      {"no-break space", "1\xC2\xA0", 3, 2},
      {"thin space", "1\xE2\x80\x89", 4, 3},
      {"narrow no-break space", "1\xE2\x80\xAF", 4, 3},
      {"no-break space of code page 1252", "1\xA0", 2, 1},
      {"no-break space of code page 1252 first", "\xA0", 1, 1},
      {"dagger ends in the byte of a no-break space", "1\xE2\x80\xA0", 4, 0},
      {"a four-byte letter ends in it", "1\xF0\x9F\x82\xA0", 5, 0},
      {"a character that runs on behind it", "1\xE2\xA0\x80", 3, 0},
      {"behind a lead the line's end breaks off", "1\xE2\xA0", 3, 1},
      {"behind a lead a digit breaks off",
       "\xE2\xA0"
       "5",
       2, 1},
      {"behind a lead a narrow no-break space breaks off", "\xE2\xA0\xE2\x80\xAF", 2, 1},
      {"lone byte behind a whole two-byte letter", "\xC3\xA4\xA0", 3, 1},
      {"digit", "12", 2, 0},
      {"at the start", "1", 0, 0},
  };
  for (const BlankCase& c : cases) EXPECT_EQ(blankLengthBefore(c.text, c.at), c.length) << c.what;
}

TEST(TextParts, RunsOfMixedBlanksArePassedOverWhole) {
  // The number fills bytes 0 to 9 and seven bytes of blanks follow, so the semicolon stands at 17
  // and the second number starts at 22.
  const std::string text = "612345.678 \t\xC2\xA0\xE2\x80\x89;\xE2\x80\xAF 5712345.25";
  const std::size_t semicolon = text.find(';');
  EXPECT_EQ(beforeBlanks(text, semicolon), 10u);
  // The search for '5' starts at the semicolon because the first number holds a 5 too.
  EXPECT_EQ(pastBlanks(text, semicolon + 1), text.find('5', semicolon));
  EXPECT_EQ(pastBlanks(text, 0), 0u);
  EXPECT_EQ(beforeBlanks(text, text.size()), text.size());
  // A text of blanks only runs to its very ends, 3 forwards and 0 backwards.
  EXPECT_EQ(pastBlanks(" \t ", 0), 3u);
  EXPECT_EQ(beforeBlanks(" \t ", 3), 0u);
}

// Trimming takes the blanks of every width at the edges, and none inside: the 0xA0 that ends a
// wider character is no blank of its own.
TEST(TextParts, TrimsTakeEveryBlankAtTheEdgesAndNoneInside) {
  // `both` is what blankTrimmed leaves, `right` what rightTrimmed leaves, which keeps the blanks
  // in front.
  struct TrimCase {
    const char* what;
    std::string text, both, right;
  };
  const TrimCase cases[] = {
      {"spaces and tabs", " \tP 1\t ", "P 1", " \tP 1"},
      {"no-break spaces of both code pages", "\xC2\xA0\xA0P\xC2\xA0\xA0", "P", "\xC2\xA0\xA0P"},
      {"thin and narrow no-break spaces", "\xE2\x80\x89P\xE2\x80\xAF", "P", "\xE2\x80\x89P"},
      {"a character ending in 0xA0", "\xE2\x82\xA0", "\xE2\x82\xA0", "\xE2\x82\xA0"},
      {"blanks only", " \t\xC2\xA0", "", ""},
      {"none", "P", "P", "P"},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(blankTrimmed(c.text), c.both);
    EXPECT_EQ(rightTrimmed(c.text), c.right);
  }
}

}  // namespace
}  // namespace vdm::filetrans
