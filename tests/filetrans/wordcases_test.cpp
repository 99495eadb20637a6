// Every word case (word_cases.h) is read as the generator's table says, answers and ledger, or its
// cell is on the list of open cells; a listed cell read wholly as the table says fails too, so that
// the list only shrinks. With VELDOMAR_OPEN_CELLS set to a file name the cells that disagree today are
// written there, in the list's own form.
#include <gtest/gtest.h>

#include <string>

#include "../support/open_cells_check.h"
#include "../support/word_cases.h"

namespace {

using namespace wordcases;

TEST(WordCasesTest, EveryCellIsReadAsTheTableSaysOrIsOpen) {
  const vdm::filetrans::RunTexts& texts = casegrid::runOwnTexts();
  casegrid::CellTally tally;
  for (const Case& c : everyCase()) {
    const std::string key = cellKey(c);
    if (!tally.wants(key)) continue;
    const Built b = build(c);
    const Reply r = run(c, b, texts);
    tally.judge(key, judged(c, b, r, texts), c.at, b.source, r,
                [&](const std::vector<Answer>& answers) { return shown(answers, texts); });
  }
  tally.check(openCells(), "of " + std::to_string(tally.cases()) + " cases", "VELDOMAR_OPEN_CELLS",
              "// The cells of word cases (word_cases.h: reader, 2D or 3D, kind, place) the readers do not yet read\n"
              "// as the table says, each with what its first such case gave; included into openCells().\n");
}

}  // namespace
