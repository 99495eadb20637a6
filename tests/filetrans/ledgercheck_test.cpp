// The judge of the readers' word ledgers finds each fault it is there for. Without the builder's
// fates: a byte that needs a note with none or with two, a stretch outside the text, a reader that
// keeps no ledger. With them: a word noted in parts, a word noted with another fate than its
// builder wrote, a value noted in another point's answer than the one it stands in. What a word is
// comes from the builder alone: digits behind a name that it wrote as text are text, whatever
// they would read as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ledger_check.h"

namespace {

using vdm::filetrans::WordFate;
using vdm::test::ExpectedWord;
using vdm::test::LedgerCheck;
using Is = ExpectedWord::Is;

struct Note {
  std::int64_t from, to;
  WordFate fate;
  long answer = 0;  // the answer of the read call that noted it
};

struct LedgerCase {
  const char* what;
  std::string source;
  std::string separator;
  std::vector<Note> notes;
  std::vector<ExpectedWord> words;  // the builder's fates; none: any bytes
  const char* fault;                // a part of the fault's text; empty: none
};

TEST(LedgerCheckTest, FindsEveryWordWithoutItsOneFate) {
  const LedgerCase cases[] = {
      {"every byte once",
       "Pkt 12\n612345.5;5712345.5\n",
       ";",
       {{0, 3, WordFate::Text}, {4, 6, WordFate::Kept}, {7, 16, WordFate::InPoint}, {16, 26, WordFate::InPoint}},
       {},
       ""},
      {"stretches share a separator and blanks, wide ones too",
       "1;2\xC2\xA0;3\n",
       ";",
       {{0, 2, WordFate::InPoint}, {1, 6, WordFate::InPoint}, {6, 8, WordFate::Refused}},
       {},
       ""},
      {"a byte left out",
       "Kirche 1.5 2.5\n",
       "",
       {{0, 6, WordFate::Text}, {11, 14, WordFate::InPoint}},
       {},
       "\"1\" at byte 7 has no outcome"},
      {"a byte noted twice",
       "12.03.2024 1 2\n",
       "",
       {{0, 12, WordFate::Refused}, {11, 14, WordFate::InPoint}},
       {},
       "\"1\" at byte 11 is noted twice"},
      {"a stretch outside the text", "1 2\n", "", {{0, 9, WordFate::InPoint}}, {}, "outside the text"},
      {"the builder's fates, kept",
       "Pkt 12 12% 1.5 2.5\n",
       "",
       {{0, 6, WordFate::Text, 0}, {7, 11, WordFate::Refused, 0}, {11, 19, WordFate::InPoint, 1}},
       {{0, 3, Is::Text},
        {4, 6, Is::Text},
        {7, 10, Is::Refused, 0},
        {11, 14, Is::InPoint, 1},
        {15, 18, Is::InPoint, 1}},
       ""},
      {"a name's digits the builder wrote as text, kept with their record",
       "Pkt 12 1.5 2.5\n",
       "",
       {{0, 7, WordFate::Kept, 0}, {7, 15, WordFate::InPoint, 0}},
       {{0, 3, Is::Text}, {4, 6, Is::Text}, {7, 10, Is::InPoint, 0}, {11, 14, Is::InPoint, 0}},
       ""},
      {"a word noted half in a point and half refused",
       "12% 1.5 2.5\n",
       "",
       {{0, 2, WordFate::InPoint, 0}, {2, 12, WordFate::Refused, 0}},
       {{0, 3, Is::Refused, 0}, {4, 7, Is::InPoint, 1}, {8, 11, Is::InPoint, 1}},
       "\"12%\" at byte 0 is noted in parts"},
      {"a number with a mark read as a number",
       "12% 1.5 2.5\n",
       "",
       {{0, 12, WordFate::InPoint, 0}},
       {{0, 3, Is::Refused, 0}, {4, 7, Is::InPoint, 1}, {8, 11, Is::InPoint, 1}},
       "\"12%\" at byte 0 is refused (answer 1), noted in a point (answer 1)"},
      {"a pair moved: y noted in the next point",
       "1.5 2.5\n3.5 4.5\n",
       "",
       {{0, 4, WordFate::InPoint, 0}, {4, 16, WordFate::InPoint, 1}},
       {{0, 3, Is::InPoint, 0}, {4, 7, Is::InPoint, 0}, {8, 11, Is::InPoint, 1}, {12, 15, Is::InPoint, 1}},
       "\"2.5\" at byte 4 is in a point (answer 1), noted in a point (answer 2)"},
      {"a value passed as text",
       "GR;1.5;2.5\n",
       ";",
       {{0, 7, WordFate::Text, 0}, {7, 11, WordFate::InPoint, 0}},
       {{0, 2, Is::Text}, {3, 6, Is::InPoint, 0}, {7, 10, Is::InPoint, 0}},
       "\"1.5\" at byte 3 is in a point (answer 1), noted passed as text"},
      {"a value of a refused point passed as text",
       "- 1.5 2.5\n",
       "",
       {{0, 6, WordFate::Refused, 0}, {6, 10, WordFate::Text, 0}},
       {{0, 1, Is::Refused, 0}, {2, 5, Is::Refused, 0}, {6, 9, Is::Value}},
       "\"2.5\" at byte 6 is in a point or refused, noted passed as text"},
  };
  for (const LedgerCase& c : cases) {
    SCOPED_TRACE(c.what);
    LedgerCheck check(c.source, 0, c.separator);
    for (const Note& n : c.notes) {
      check.callBegins(n.answer);
      check.note(n.from, n.to, n.fate);
    }
    const std::string fault = check.fault(c.words);
    if (*c.fault == '\0') {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
  }
}

TEST(LedgerCheckTest, FailsAReaderThatKeepsNoLedger) {
  LedgerCheck check("1 2\n", 0);
  check.setKept(false);
  EXPECT_EQ(check.fault(), "the reader keeps no word ledger");
  EXPECT_EQ(check.fault({{0, 1, Is::InPoint, 0}}), "the reader keeps no word ledger");
}

}  // namespace
