// EPSG codes typed beside a side and applied with Enter, as the user does in the started program:
// a code on the continent the other side already shows leaves that side's selection, its EPSG
// field and the name beside it as they were; a code on another continent takes the other side
// along, which then has no code of its own.
#include <gtest/gtest.h>

#include <string>

#include "mainwindow/koordtrans.h"
#include "platform/gui/testharness.h"
#include "started_program.h"

namespace vdm::program::test {
namespace {

class EpsgCodes : public StartedProgram {
 protected:
  static std::string sourceHalf() { return main().systemString().substr(0, 25); }
  static std::string targetHalf() { return main().systemString().substr(25); }
};

TEST_F(EpsgCodes, ASourceCodeMovesTheTargetOnlyWhenItsContinentChanges) {
  const struct {
    const char* language;
    const char* source;
    bool sameContinent;
  } cases[] = {
      {"eng", "31467", true},  // DHDN / 3-degree Gauss-Kruger zone 3
      {"eng", "31466", true},  // DHDN / 3-degree Gauss-Kruger zone 2
      {"eng", "3465", false},  // NAD83(NSRS2007) / Alabama East
      {"ger", "31467", true}, {"ger", "31466", true}, {"ger", "3465", false},
  };
  mainwindow::DTAKOORDTRANS& w = main();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.source);
    switchLanguage(c.language);
    enterEpsgCode(w.ODCSLEEPSGZ, "25832");  // ETRS89 / UTM zone 32N
    ASSERT_EQ(w.ODCTEXT12->Caption(), "EPSG 25832: ETRS89 / UTM zone 32N");
    const std::string target = targetHalf();
    const std::string sourceBefore = sourceHalf();
    enterEpsgCode(w.ODCSLEEPSGQ, c.source);
    EXPECT_NE(sourceHalf(), sourceBefore);
    EXPECT_EQ(w.ODCTEXT11->Caption().rfind("EPSG " + std::string(c.source) + ": ", 0), 0u) << w.ODCTEXT11->Caption();
    if (c.sameContinent) {
      EXPECT_EQ(targetHalf(), target);
      EXPECT_EQ(w.ODCSLEEPSGZ->TextValue(), "25832");
      EXPECT_EQ(w.ODCTEXT12->Caption(), "EPSG 25832: ETRS89 / UTM zone 32N");
    } else {
      EXPECT_EQ(mainwindow::DTAKOORDTRANS::comboValue(w.ODCCOMKONTZ),
                mainwindow::DTAKOORDTRANS::comboValue(w.ODCCOMKONTQ));
      EXPECT_NE(targetHalf(), target);
      EXPECT_EQ(w.ODCSLEEPSGZ->TextValue(), "");
      EXPECT_EQ(w.ODCTEXT12->Caption(), w.meldung(83));
    }
  }
}

}  // namespace
}  // namespace vdm::program::test
