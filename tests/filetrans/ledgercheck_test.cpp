// The judge of the readers' word ledgers finds each fault it is there for: a word with no outcome,
// a word with two, a number or a notation passed as text; a ledger that holds every word once is
// clean, however its stretches run over blanks and separators.
#include <gtest/gtest.h>

#include <string>

#include "../support/ledger_check.h"

namespace {

using vdm::filetrans::WordFate;
using vdm::test::LedgerCheck;

struct Note {
  std::int64_t from, to;
  WordFate fate;
};

struct LedgerCase {
  const char* what;
  std::string source;
  std::string separator;
  bool notations;
  std::vector<Note> notes;
  const char* fault;  // a part of the fault's text; empty: none
};

TEST(LedgerCheckTest, FindsEveryWordWithoutOneOutcome) {
  const LedgerCase cases[] = {
      {"every word once",
       "Pkt 12\n612345.5;5712345.5\n",
       ";",
       false,
       {{0, 3, WordFate::Text}, {4, 6, WordFate::Kept}, {7, 16, WordFate::InPoint}, {16, 26, WordFate::InPoint}},
       ""},
      {"stretches share a separator and blanks",
       "1;2 ;3\n",
       ";",
       false,
       {{0, 2, WordFate::InPoint}, {1, 5, WordFate::InPoint}, {5, 7, WordFate::Refused}},
       ""},
      {"a word left out",
       "Kirche 1.5 2.5\n",
       "",
       false,
       {{0, 6, WordFate::Text}, {11, 14, WordFate::InPoint}},
       "\"1.5\" at byte 7 has no outcome"},
      {"a word cut in two, its end left out",
       "612345.678\n",
       "",
       false,
       {{0, 6, WordFate::InPoint}},
       "\"612345.678\" at byte 0 has no outcome"},
      {"a word in two stretches",
       "12.03.2024 1 2\n",
       "",
       false,
       {{0, 12, WordFate::Refused}, {11, 14, WordFate::InPoint}},
       "is noted twice"},
      {"a number passed as text",
       "GR;612345.678;5712345.25\n",
       ";",
       false,
       {{0, 14, WordFate::Text}, {14, 24, WordFate::Refused}},
       "the number \"612345.678\" at byte 3"},
      {"a notation passed as text",
       "32UMV1234512345 x\n",
       "",
       true,
       {{0, 17, WordFate::Text}},
       "the notation \"32UMV1234512345\""},
      {"a date passed as text is no fault", "12.03.2024\n", "", false, {{0, 10, WordFate::Text}}, ""},
      {"digits kept with a name", "Pkt 12\n", "", false, {{0, 6, WordFate::Kept}}, ""},
  };
  for (const LedgerCase& c : cases) {
    SCOPED_TRACE(c.what);
    LedgerCheck check(c.source, 0, c.separator, {'.', c.notations});
    for (const Note& n : c.notes) check.note(n.from, n.to, n.fate);
    const std::string fault = check.fault();
    if (*c.fault == '\0') {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
  }
}

}  // namespace
