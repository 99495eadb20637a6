// Every notation case and every column case (notation_cases.h) is read as the generator's table
// says, answers and ledger, or its cell is on the list of open cells; a listed cell read wholly as
// the table says fails too, so that the list only shrinks. With VELDOMAR_OPEN_NOTATION_CELLS set to
// a file name the cells that disagree today are written there, in the list's own form.
#include <gtest/gtest.h>

#include <string>

#include "../support/notation_cases.h"
#include "../support/open_cells_check.h"

namespace {

TEST(NotationCasesTest, EveryCellIsReadAsTheTableSaysOrIsOpen) {
  using namespace notationcases;
  const vdm::filetrans::RunTexts& texts = casegrid::runOwnTexts();
  casegrid::CellTally tally;
  const auto shownOf = [&](const std::vector<Answer>& answers) { return shown(answers, texts); };
  for (const Case& c : everyCase()) {
    const std::string key = cellKey(c);
    if (!tally.wants(key)) continue;
    const Built b = build(c);
    const Reply r = run(c, b, texts);
    tally.judge(key, judged(b, r, texts), c.at, b.source, r, shownOf);
  }
  for (const wordcases::Case& c : columns::everyCase()) {
    const std::string key = columns::cellKey(c);
    if (!tally.wants(key)) continue;
    const wordcases::Built b = columns::build(c);
    const Reply r = columns::run(c, b, texts);
    tally.judge(key, columns::judged(b, r, texts), c.at, b.source, r, shownOf);
  }
  tally.check(openCells(),
              "of " + std::to_string(tally.cases()) + " cases in " + std::to_string(tally.cells()) + " cells",
              "VELDOMAR_OPEN_NOTATION_CELLS",
              "// The cells of notation and column cases (notation_cases.h: reader, 2D or 3D, kind, place) the\n"
              "// readers do not yet read as the table says, each with what its first such case gave.\n");
}

}  // namespace
