// EPSG codes typed beside a side and applied with Enter, as the user does in the started program:
// a code on the continent the other side already shows leaves that side's selection, its EPSG
// field and the name beside it as they were; a code on another continent takes the other side
// along, which then has no code of its own. A reference both sides must share (the user datum
// shift) leaves both lists once a code names another, and a file run computes what the lists show
// from its first start.
#include <gtest/gtest.h>

#include <string>

#include "mainwindow/koordtrans.h"
#include "platform/gui/testharness.h"
#include "started_program.h"
#include "../support/file_bytes.h"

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

TEST_F(EpsgCodes, CodesTakeBothListsOffTheUserDatumAndAGpxRunTransformsAtItsFirstStart) {
  using mainwindow::DTAKOORDTRANS;
  constexpr int kUserDatum = 1000;
  constexpr int kWgs84 = 10;
  DTAKOORDTRANS& w = main();
  const auto reference = [](gui::ComboBox* box) { return DTAKOORDTRANS::comboValue(box); };
  const auto chooseUserDatum = [&] {
    gui::chooseComboItem(*w.ODCCOMBEZQ, w.ODCCOMBEZQ->FindItemValue(kUserDatum));
    gui::deliverQueuedEvents();
    ASSERT_EQ(reference(w.ODCCOMBEZQ), kUserDatum);
    ASSERT_EQ(reference(w.ODCCOMBEZZ), kUserDatum);  // the target follows the shared reference
  };
  enterEpsgCode(w.ODCSLEEPSGQ, "25832");  // ETRS89 / UTM zone 32N
  const int etrs89 = reference(w.ODCCOMBEZQ);
  ASSERT_NE(etrs89, kUserDatum);

  chooseUserDatum();
  enterEpsgCode(w.ODCSLEEPSGQ, "25832");
  EXPECT_EQ(w.ODCTEXT11->Caption(), "EPSG 25832: ETRS89 / UTM zone 32N");
  EXPECT_EQ(reference(w.ODCCOMBEZQ), etrs89);
  EXPECT_NE(reference(w.ODCCOMBEZZ), kUserDatum);
  enterEpsgCode(w.ODCSLEEPSGZ, "4326");  // WGS 84
  EXPECT_EQ(w.ODCTEXT12->Caption(), "EPSG 4326: WGS 84");
  EXPECT_EQ(reference(w.ODCCOMBEZQ), etrs89);
  EXPECT_EQ(reference(w.ODCCOMBEZZ), kWgs84);

  // A GPX target while both lists show the user datum: the switch of the target to WGS 84 takes
  // the source off it as well, and the run computes with the source the window then shows.
  const std::string source = root_ + "utm.txt";
  vdm::test::writeAll(source, "500000;5400000\r\n510000;5410000\r\n520000;5420000\r\n");
  w.ACTIVATEDATEIQ(source);
  w.ACTIVATEDATEIZ(root_ + "utm.gpx");
  changeFileSettings([](mainwindow::FileSettings& s) {
    s.sourceFormat = "TXT";
    s.sourceBySeparator = true;
    s.sourceSeparator = ";";
    s.targetFormat = "GPX";
  });
  enterEpsgCode(w.ODCSLEEPSGZ, "25832");
  chooseUserDatum();
  dialogs_.messageBoxAnswers.push_back(kButtonYes);  // "Switch the target system?"
  w.BERECHNENDATEI();
  EXPECT_EQ(reference(w.ODCCOMBEZQ), etrs89);
  EXPECT_EQ(reference(w.ODCCOMBEZZ), kWgs84);
  EXPECT_EQ(w.lastRun().points, 3) << w.lastRun().message;
  EXPECT_EQ(w.lastRun().errors, 0) << w.lastRun().message;
}

}  // namespace
}  // namespace vdm::program::test
