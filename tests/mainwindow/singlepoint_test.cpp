// The main window at work on one point: calculation against an outside reference, refusals and
// values too wide for their fields, the protocol line, the recalculating selection chain with its
// notation change, the application lock, the mode switches with their menu marks, the editing keys
// and the clipboard.
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "controls/dlgmsg.h"
#include "controls/keyforwarding.h"
#include "controls/menuextra.h"
#include "helpers/language.h"
#include "helpers/numbers.h"
#include "filetrans/runfiles.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/desktop.h"
#include "platform/gui/testharness.h"
#include "platform/zelkor/zelkor.h"
#include "window_fixture.h"
#include "../support/file_bytes.h"

namespace vdm::mainwindow {
namespace {

namespace fs = std::filesystem;

class SinglePointTest : public testing::MainWindowTest {
 protected:
  static void SetUpTestSuite() {
    MainWindowTest::SetUpTestSuite();
    controls::installControlForwarding();
  }

  void SetUp() override {
    MainWindowTest::SetUp();
    useProtocolFolder((folder_ / "proto").string() + "/");
  }

  // The folder the shell names for the protocol.
  void useProtocolFolder(const std::string& folder) {
    protocolFolder_ = folder;
    DTAKOORDTRANS::shellLinks().fileTools = [folder] {
      FileTools tools;
      tools.protocolFolder = folder;
      return tools;
    };
  }
  std::string protocolFolder_;

  void TearDown() override {
    w().PROSET3DMODUS(false, true);
    gBatchModus = false;
    MainWindowTest::TearDown();
  }

  // Germany (general): Gauss-Krueger zone 3 on DHDN (West German set 1) to UTM zone 32 on ETRS89,
  // metres, three decimals on the target.
  void germany() {
    choose(w().ODCCOMKONTQ, 4);
    int country = 0;
    for (int item = 1; item <= w().ODCCOMLANDQ->ItemCount(); ++item) {
      if (w().ODCCOMLANDQ->GetItem(item) == "Germany (DE) - General") {
        country = static_cast<int>(std::get<std::int64_t>(w().ODCCOMLANDQ->GetItemValue(item)));
      }
    }
    ASSERT_GT(country, 0);
    std::string index = std::to_string(country);
    index.insert(0, 4 - index.size(), '0');
    w().SYSTEMEINSTELLUNG("0004" + index +
                              "000200010001"
                              "0003F"
                              "0004" +
                              index +
                              "000300040001"
                              "0032F",
                          0, true);
    w().ODCNKSSOLLZ->setText("3");
    ASSERT_EQ(w().decimals(false), 3);
  }

  // One choice of the user in a box, without the rows a keyboard walk would pass on the way.
  void pick(gui::ComboBox* box, int value) {
    ASSERT_TRUE(DTAKOORDTRANS::setComboValue(box, value)) << box->Name() << " has no row " << value;
    w().LISTBOXSELECT({box, box->Name()});
  }

  void type(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->clear();
    gui::typeText(edit, text);
  }

  std::string shown(const QLineEdit* edit) const { return edit->text().toStdString(); }

  std::string protocol() const { return ::vdm::test::readAll(protocolFolder_ + filetrans::kProtocolFileName); }
};

TEST_F(SinglePointTest, TheCalculateButtonGivesTheOutsideReferenceIn2DAnd3D) {
  // Expected values made once with PROJ for EPSG:31467 -> EPSG:25832 through the library's reference 1
  // (the Helmert set of EPSG:1673, coordinate frame; +towgs84 takes it with the rotations negated).
  // 2D, the height taken as 0:
  //   echo "3500000 5500000 0" | cs2cs -f %.6f +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 +ellps=bessel
  //     +towgs84=582,105,414,1.04,0.35,-3.08,8.3 +to +proj=utm +zone=32 +ellps=GRS80 +towgs84=0,0,0
  //   -> 499925.531816  5498240.184892
  // 3D, with the height carried through the Helmert step:
  //   echo "3500000 5500000 100" | cct -d 6 +proj=pipeline +step +inv +proj=tmerc +lon_0=9 +x_0=3500000
  //     +ellps=bessel +step +proj=cart +ellps=bessel +step +proj=helmert +x=582 +y=105 +z=414 +rx=-1.04
  //     +ry=-0.35 +rz=3.08 +s=8.3 +convention=coordinate_frame +step +inv +proj=cart +ellps=GRS80
  //     +step +proj=utm +zone=32 +ellps=GRS80
  //   -> 499925.531615  5498240.186726  149.885003
  // The easting shows with its zone number 32 in front.
  const struct {
    bool threeD;
    const char* x;
    const char* y;
    const char* h;
  } cases[] = {
      {false, "32499925.532", "5498240.185", ""},
      {true, "32499925.532", "5498240.187", "149.885"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.threeD ? "3D" : "2D");
    w().PROSET3DMODUS(c.threeD, true);
    germany();
    type(w().ODCKOORDQX, "3500000");
    type(w().ODCKOORDQY, "5500000");
    if (c.threeD) type(w().ODCELLHGTQ, "100");
    gui::clickWidget(w().OCCBUTBERECHNEN);
    EXPECT_EQ(shown(w().ODCKOORDZX), c.x);
    EXPECT_EQ(shown(w().ODCKOORDZY), c.y);
    EXPECT_EQ(shown(w().ODCELLHGTZ), c.h);
    // The source is written back in its own decimals.
    EXPECT_EQ(shown(w().ODCKOORDQX), "3500000.0000000");
    EXPECT_TRUE(w().ODCKOORDQX->hasFocus());
  }
  // Each user calculation wrote one value line under its system header.
  const std::string lines = protocol();
  EXPECT_NE(lines.find("003500000.0000000 005500000.0000000 --> 32499925.53181"), std::string::npos) << lines;
  EXPECT_NE(lines.find("   -->\r\n"), std::string::npos);
  EXPECT_NE(lines.find(" 00100.00000000000 --> 32499925.53161"), std::string::npos) << lines;
}

TEST_F(SinglePointTest, ASystemWrittenAsTextTakesAndGivesOneText) {
  // Both sides on Europe's list of all systems: decimal degrees on WGS 84 to MGRS and back.
  choose(w().ODCCOMKONTQ, 4);
  choose(w().ODCCOMLANDQ, static_cast<int>(w().katalog().ASYSTEMPAAREQ_.size()));
  choose(w().ODCCOMKONTZ, 4);
  choose(w().ODCCOMLANDZ, static_cast<int>(w().katalog().ASYSTEMPAAREZ_.size()));
  pick(w().ODCCOMKOORDQ, 6);
  pick(w().ODCCOMBEZQ, 10);
  pick(w().ODCCOMKOORDZ, 51);
  pick(w().ODCCOMBEZZ, 10);
  ASSERT_EQ(w().coordinateForm(true), 0);
  ASSERT_NE(w().coordinateForm(false), 0);
  type(w().ODCKOORDQX, "13.4");
  type(w().ODCKOORDQY, "52.52");
  gui::clickWidget(w().OCCBUTBERECHNEN);
  const std::string mgrs = shown(w().ODCKOORDZX);
  EXPECT_EQ(mgrs.rfind("33UUU", 0), 0u) << mgrs;
  EXPECT_EQ(mgrs.size(), 15u) << mgrs;
  EXPECT_EQ(shown(w().ODCKOORDZY), "");

  // The text goes back as the source, blanks around it trimmed, to the square's centre.
  pick(w().ODCCOMKOORDQ, 51);
  pick(w().ODCCOMBEZQ, 10);
  pick(w().ODCCOMKOORDZ, 6);
  pick(w().ODCCOMBEZZ, 10);
  ASSERT_NE(w().coordinateForm(true), 0);
  type(w().ODCKOORDQX, "  " + mgrs + " ");
  gui::clickWidget(w().OCCBUTBERECHNEN);
  const auto degrees = [](const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
  };
  // Within the metre the text carries.
  EXPECT_NEAR(degrees(shown(w().ODCKOORDZX)), 13.4, 2e-5);
  EXPECT_NEAR(degrees(shown(w().ODCKOORDZY)), 52.52, 1e-5);
}

TEST_F(SinglePointTest, OnlyTheUsersOwnCalculationsWriteTheProtocol) {
  germany();
  type(w().ODCKOORDQX, "3500000");
  type(w().ODCKOORDQY, "5500000");
  w().BERECHNEN();  // as a recalculation does
  EXPECT_FALSE(fs::exists(protocolFolder_ + filetrans::kProtocolFileName));
  w().BUTBERECHNEN();
  const std::string once = protocol();
  ASSERT_FALSE(once.empty());
  w().BUTBERECHNEN();  // the same line again is not repeated
  EXPECT_EQ(protocol(), once);
  choose(w().ODCCOMKOORDZ, 3);  // a target choice recalculates without writing
  EXPECT_EQ(protocol(), once);
}

TEST_F(SinglePointTest, AProtocolThatCannotBeWrittenIsReported) {
  germany();
  ::vdm::test::writeAll(folder_ / "file", "x");
  useProtocolFolder((folder_ / "file").string() + "/");
  type(w().ODCKOORDQX, "3500001");
  type(w().ODCKOORDQY, "5500001");
  w().BUTBERECHNEN();
  EXPECT_FALSE(w().ODCKOORDZX->text().isEmpty());  // the result still shows
  EXPECT_NE(controls::gMeldung->GETFEHLER().find("protocol_vdm.log"), std::string::npos)
      << controls::gMeldung->GETFEHLER();
}

TEST_F(SinglePointTest, AFailedProtocolWriteDoesNotEmptyTheProtocolLater) {
  germany();
  type(w().ODCKOORDQX, "3500000");
  type(w().ODCKOORDQY, "5500000");
  w().BUTBERECHNEN();
  const std::string first = protocol();
  ASSERT_FALSE(first.empty());
  // The protocol cannot be opened for a moment: a folder stands in its place.
  const fs::path log = protocolFolder_ + filetrans::kProtocolFileName;
  const fs::path aside = folder_ / "aside.log";
  fs::rename(log, aside);
  fs::create_directory(log);
  type(w().ODCKOORDQX, "3500001");
  w().BUTBERECHNEN();
  fs::remove(log);
  fs::rename(aside, log);
  type(w().ODCKOORDQX, "3500002");
  w().BUTBERECHNEN();
  const std::string after = protocol();
  EXPECT_EQ(after.rfind(first, 0), 0u) << after;  // what was written before is still there
  EXPECT_GT(after.size(), first.size());
}

TEST_F(SinglePointTest, ARefusedPointClearsTheTargetAndShowsTheLibrarysText) {
  germany();
  type(w().ODCKOORDQX, "3500000");
  type(w().ODCKOORDQY, "5500000");
  w().BUTBERECHNEN();
  ASSERT_FALSE(w().ODCKOORDZX->text().isEmpty());
  const std::string before = protocol();
  // An easting whose strip number the system does not have.
  w().ODCNKSSOLLQ->setText("2");
  type(w().ODCKOORDQX, "3999999999");
  w().BUTBERECHNEN();
  EXPECT_TRUE(w().ODCKOORDZX->text().isEmpty());
  EXPECT_TRUE(w().ODCKOORDZY->text().isEmpty());
  std::string expected;
  geterrorcode(expected);
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(controls::gMeldung->GETFEHLER(), expected);
  EXPECT_TRUE(w().ODCKOORDQX->hasFocus());
  EXPECT_EQ(protocol(), before);
}

TEST_F(SinglePointTest, AValueTooWideForItsFieldIsAnErrorNeverStarsOrAZero) {
  germany();
  type(w().ODCKOORDQX, "3500000");
  type(w().ODCKOORDQY, "5500000");
  w().BUTBERECHNEN();
  // A result too wide for the target field clears the target instead of showing a cut number.
  EXPECT_FALSE(w().SCHREIBEZIEL(1e30, 5.0, "", 0.0));
  EXPECT_TRUE(w().ODCKOORDZX->text().isEmpty());
  EXPECT_EQ(controls::gMeldung->GETFEHLER(), w().meldung(92));
  // A typed value that cannot be written back is not calculated and stays as typed.
  type(w().ODCKOORDQX, "123456789012345678");
  w().BUTBERECHNEN();
  EXPECT_EQ(shown(w().ODCKOORDQX), "123456789012345678");
  EXPECT_TRUE(w().ODCKOORDZX->text().isEmpty());
}

TEST(PackedAngles, RoundingCarriesSecondsAndMinutes) {
  const struct {
    bool seconds;  // GRADROUNDG, else GRADROUNDN
    double value;
    int decimals;
    double expected;
  } cases[] = {
      {true, 502959.996, 2, 503000.00},   {true, 505959.996, 2, 510000.00}, {true, -502959.996, 2, -503000.00},
      {true, 1234512.344, 2, 1234512.34}, {false, 5059.9996, 3, 5100.000},  {false, -1259.99996, 3, -1300.000},
      {false, 4530.1234, 2, 4530.12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_NEAR(c.seconds ? GRADROUNDG(c.value, c.decimals) : GRADROUNDN(c.value, c.decimals), c.expected, 1e-9);
  }
}

TEST_F(SinglePointTest, MultipliersKeepTheStripNumberOfAnEasting) {
  germany();
  w().ODCCOMSTRQ->SelectItem(1);  // the strip from the easting
  const struct {
    int strip;
    double x;
    double expected;
  } cases[] = {{0, 3500000.0, 4000000.0}, {4, 3500000.0, 3000000.0}, {0, -250000.0, -1000000.0 + 1500000.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    DTAKOORDTRANS::setComboValue(w().ODCCOMSTRQ, c.strip);
    EXPECT_DOUBLE_EQ(w().MULTISTRSYSQ(c.x, 2.0), c.expected);
  }
  w().ODCOHNESTRQ->Enable();
  w().ODCOHNESTRQ->SetChecked(true);
  EXPECT_DOUBLE_EQ(w().MULTISTRSYSQ(500000.0, 2.0), 1000000.0);
}

TEST_F(SinglePointTest, TheSourceSystemChainConvertsWithinTheNotationsAndClearsOtherwise) {
  germany();
  choose(w().ODCCOMKONTQ, 10);  // worldwide: every system the library knows
  choose(w().ODCCOMLANDQ, static_cast<int>(w().katalog().ASYSTEMPAAREQ_.size()));
  choose(w().ODCCOMKOORDQ, 1);
  w().ODCNKSSOLLQ->setText("4");
  const struct {
    int system;
    const char* x;  // what the source shows afterwards
    const char* y;
  } cases[] = {
      {6, "10.5000", "50.2500"},  // 10 30 00, 50 15 00
      {32, "1030.0000", "5015.0000"},
      {34, "11.6667", "55.8333"},
      {1, "103000.1080", "501459.8920"},  // from the gon the field showed, to four decimals
      {3, "", ""},                        // another kind of system discards the point
  };
  type(w().ODCKOORDQX, "103000");
  type(w().ODCKOORDQY, "501500");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    pick(w().ODCCOMKOORDQ, c.system);
    EXPECT_EQ(shown(w().ODCKOORDQX), c.x);
    EXPECT_EQ(shown(w().ODCKOORDQY), c.y);
    EXPECT_TRUE(w().ODCKOORDQX->hasFocus());
  }
  // The target side recalculates and keeps the point; a source strip choice changes nothing.
  w().SYSTEMEINSTELLUNG(w().systemString().substr(0, 25) +
                            "0004000100030004000100320"
                            "F",
                        0, false);
  pick(w().ODCCOMKOORDQ, 6);
  type(w().ODCKOORDQX, "9");
  type(w().ODCKOORDQY, "50");
  w().BERECHNEN();
  const std::string before = shown(w().ODCKOORDZX);
  ASSERT_FALSE(before.empty());
  pick(w().ODCCOMSTRQ, 0);
  EXPECT_EQ(shown(w().ODCKOORDZX), before);
  pick(w().ODCCOMSTRZ, 33);
  EXPECT_NE(shown(w().ODCKOORDZX), before);
  EXPECT_EQ(shown(w().ODCKOORDQX), "9.0000");
  // A field that holds no number is named and the point discarded, never converted as 0.
  takeError();
  type(w().ODCKOORDQY, "50X");
  pick(w().ODCCOMKOORDQ, 32);
  EXPECT_EQ(shown(w().ODCKOORDQX), "");
  EXPECT_TRUE(w().ODCKOORDZX->text().isEmpty());
  EXPECT_EQ(takeError(), "Nothing was computed: the field Latitude holds \"50X\", which is not a number");
}

TEST_F(SinglePointTest, AnNtv2ReferenceChosenOnTheSourceDragsTheTargetAndRecalculates) {
  // Expected value made once with PROJ through the BeTA2007 grid:
  //   echo "3500000 5500000 0" | cs2cs -f %.6f +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 +ellps=bessel
  //     +nadgrids=BETA2007.gsb +to +proj=utm +zone=32 +ellps=GRS80 +towgs84=0,0,0
  //   -> 499924.831621  5498239.538937
  const std::optional<fs::path> grids = betaGridFolder();
  ASSERT_TRUE(grids) << ::vdm::test::missingPackage("BETA2007.gsb", "proj-data");
  {
    auto v = w().ntv2Choice();
    v.autoAssign = true;
    v.folder = grids->string() + "/";
    w().setNtv2Choice(v);
  }
  // Source: the German federal states on DHDN; target: another continent.
  w().SYSTEMEINSTELLUNG(
      "000400340002001700010003F"
      "000100010006001000000000F",
      0, true);
  w().ODCNKSSOLLZ->setText("3");
  ASSERT_EQ(DTAKOORDTRANS::comboValue(w().ODCCOMKONTZ), 1);
  type(w().ODCKOORDQX, "3500000");
  type(w().ODCKOORDQY, "5500000");
  pick(w().ODCCOMBEZQ, 117);  // DHDN through the BeTA2007 grid
  EXPECT_EQ(DTAKOORDTRANS::comboValue(w().ODCCOMKONTZ), 4);
  EXPECT_EQ(DTAKOORDTRANS::comboValue(w().ODCCOMLANDZ), 34);
  EXPECT_EQ(DTAKOORDTRANS::comboValue(w().ODCCOMKOORDZ), 3);
  EXPECT_EQ(DTAKOORDTRANS::comboValue(w().ODCCOMBEZZ), 4);  // its partner, ETRS89
  EXPECT_EQ(fs::path(w().ntv2Choice().file).filename(), "BETA2007.gsb");
  EXPECT_EQ(shown(w().ODCKOORDZX), "32499924.832");
  EXPECT_EQ(shown(w().ODCKOORDZY), "5498239.539");
  EXPECT_EQ(shown(w().ODCKOORDQX), "3500000.0000000");  // the typed point stays
}

TEST_F(SinglePointTest, ASystemWithAFixedReferenceLocksItsReferenceBoxAndRecalculates) {
  // Expected value made once: the point to WGS84 with PROJ (the Helmert set of the first test),
  //   -> 8.9989686655 E, 49.6367140710 N,
  // then onto the 256 x 256 world square of Web Mercator, the WGS84 latitude taken on the sphere:
  //   x = (lon + 180) / 360 * 256, y = (1 - ln(tan(pi/4 + lat/2)) / pi) / 2 * 256
  //   -> 134.399267  87.221455
  germany();
  // Target: the world coordinates of the web maps, whose reference the library fixes.
  w().SYSTEMEINSTELLUNG(w().systemString().substr(0, 25) + "001000020952000400010000F", 0, false);
  type(w().ODCKOORDQX, "3500000");
  type(w().ODCKOORDQY, "5500000");
  pick(w().ODCCOMKOORDZ, 582);
  EXPECT_FALSE(w().ODCCOMBEZZ->IsEnabled());
  EXPECT_EQ(DTAKOORDTRANS::comboValue(w().ODCCOMBEZZ), 265);
  EXPECT_EQ(shown(w().ODCKOORDZX), "134.399");
  EXPECT_EQ(shown(w().ODCKOORDZY), "87.221");
  // A file run's unlock keeps the box locked; a system without a fixed reference frees it.
  w().CONTROLZUGRIFF(false);
  w().CONTROLZUGRIFF(true);
  EXPECT_FALSE(w().ODCCOMBEZZ->IsEnabled());
  EXPECT_TRUE(w().ODCCOMKOORDZ->IsEnabled());
  pick(w().ODCCOMKONTZ, 4);
  ASSERT_FALSE(w().ISREFFIXED(DTAKOORDTRANS::comboValue(w().ODCCOMKOORDZ)));
  EXPECT_TRUE(w().ODCCOMBEZZ->IsEnabled());
}

TEST_F(SinglePointTest, TheListOfAllSystemsIsSortedByNameWithTheUserSystemsLast) {
  choose(w().ODCCOMKONTQ, 4);
  choose(w().ODCCOMLANDQ, static_cast<int>(w().katalog().ASYSTEMPAAREQ_.size()));
  const int rows = w().ODCCOMKOORDQ->ItemCount();
  ASSERT_GT(rows, 3);
  for (int item = 2; item <= rows - 2; ++item) {
    EXPECT_LE(w().ODCCOMKOORDQ->GetItem(item - 1), w().ODCCOMKOORDQ->GetItem(item)) << item;
  }
  EXPECT_EQ(std::get<std::int64_t>(w().ODCCOMKOORDQ->GetItemValue(rows - 1)), 1000);
  EXPECT_EQ(std::get<std::int64_t>(w().ODCCOMKOORDQ->GetItemValue(rows)), 1100);
}

TEST_F(SinglePointTest, ALockDisablesExactlyTheListedControlsAndNestedLocksLiftAtTheLastUnlock) {
  germany();
  const std::vector<std::string> usable = {
      "BUTBERECHNEN",    "KOORDZX",           "KOORDZY",        "ELLHGTZ",      "BUTMAPSERVICEOSM", "BUTMAPSERVICEGM",
      "BUTMAPSERVICEGE", "BUTMAPSERVICEINFO", "BUTINFO",        "BUTFRAKTAL",   "BUTTRANSHILFE",    "BUTKOPEINFHIL",
      "BUTRECHOPINFO",   "BUTNOTATHIL",       "BUTEPSGHIL",     "BUTEPSGLISTE", "BUTSYSTEMHIL",     "BUTBEZWECHSHIL",
      "BUTITRSHIL",      "BUTEINHEITHIL",     "BUTSTREIFENHIL", "BUT2D3DHIL",   "BUTAUTOBEZHIL",    "BUTBERGRENZHIL"};
  auto locked = [&] {
    for (gui::Control* control : w().GetAllChildren()) {
      const bool isStatic =
          dynamic_cast<gui::FixedText*>(control) != nullptr || dynamic_cast<gui::GroupBox*>(control) != nullptr;
      if (isStatic) continue;
      const bool stays = std::find(usable.begin(), usable.end(), control->Name()) != usable.end();
      EXPECT_EQ(control->IsEnabled(), stays) << control->Name();
    }
    EXPECT_FALSE(menu_->IsEnabled(menu_->SUCHEITEM(std::string("MENUE1_2_10"))));
    EXPECT_FALSE(menu_->IsEnabled(menu_->SUCHEITEM(std::string("MENUE1_1_10"))));
    EXPECT_TRUE(menu_->IsEnabled(menu_->SUCHEITEM(std::string("MENUE1_3_13"))));
  };
  w().CONTROLZUGRIFF(false);
  locked();
  w().CONTROLZUGRIFF(false);  // a second operation locks inside the first
  w().CONTROLZUGRIFF(true);
  {
    SCOPED_TRACE("still held by the outer lock");
    locked();
  }
  w().CONTROLZUGRIFF(true);
  EXPECT_EQ(w().lockDepth(), 0);
  EXPECT_TRUE(w().ODCKOORDQX->IsEnabled());
  EXPECT_TRUE(w().ODCCOMKOORDQ->IsEnabled());
  EXPECT_TRUE(w().ODCCOMSTRQ->IsEnabled());
  EXPECT_TRUE(menu_->IsEnabled(menu_->SUCHEITEM(std::string("MENUE1_2_10"))));
  // A system without strips keeps its strip list disabled after the unlock.
  choose(w().ODCCOMKOORDZ, 4);
  const bool stripsZ = w().ODCCOMSTRZ->IsEnabled();
  w().CONTROLZUGRIFF(false);
  w().CONTROLZUGRIFF(true);
  EXPECT_EQ(w().ODCCOMSTRZ->IsEnabled(), stripsZ);

  gBatchModus = true;
  w().CONTROLZUGRIFF(false);
  EXPECT_TRUE(w().ODCKOORDQX->IsEnabled());
  EXPECT_EQ(w().lockDepth(), 0);
  gBatchModus = false;
}

TEST_F(SinglePointTest, SwitchesKeepTheirMenuMarksInStep) {
  auto mark = [&](const char* item) { return menu_->ISCHECKED(std::string(item)); };
  gui::clickWidget(w().OCCRADIO3D);
  EXPECT_TRUE(g3DModus);
  EXPECT_TRUE(mark("MENUE1_2_10"));
  gui::clickWidget(w().OCCRADIO2D);
  EXPECT_FALSE(mark("MENUE1_2_10"));
  gui::clickWidget(w().ODCBEREICHSGRENZEN);
  EXPECT_TRUE(mark("MENUE1_2_6"));
  w().SETBEREICHSGRENZEN(false);
  EXPECT_FALSE(w().ODCBEREICHSGRENZEN->Checked());
  EXPECT_FALSE(mark("MENUE1_2_6"));
  gui::clickWidget(w().ODCAUTOBEZSYSTEM);
  EXPECT_TRUE(mark("MENUE1_2_5"));
  EXPECT_TRUE(w().ODCKOORDQX->hasFocus());
  w().SETAUTOBEZSYSTEM(false);
  EXPECT_FALSE(w().ODCAUTOBEZSYSTEM->Checked());
  EXPECT_FALSE(mark("MENUE1_2_5"));
}

TEST_F(SinglePointTest, ValueFieldsTakePointsForCommasAndTheDecimalsFieldsOnlyValidCodes) {
  type(w().ODCKOORDQX, "12,5");
  EXPECT_EQ(shown(w().ODCKOORDQX), "12.5");
  EXPECT_EQ(w().ODCKOORDQX->cursorPosition(), 4);
  const struct {
    const char* typed;
    const char* shown;
    int wish;
  } cases[] = {{"7", "7", 7}, {"N", "N", kNksNormal}, {"x", "N", kNksNormal}, {"a", "A", kNksAuto}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    w().ODCNKSSOLLZ->setFocus();
    gui::typeText(w().ODCNKSSOLLZ, c.typed);
    EXPECT_EQ(shown(w().ODCNKSSOLLZ), c.shown);
    EXPECT_EQ(w().decimals(false), c.wish);
  }
  w().ODCNKSSOLLZ->clear();  // deleting brings the setting back
  EXPECT_EQ(shown(w().ODCNKSSOLLZ), "A");
}

TEST_F(SinglePointTest, EnterWalksThroughThePointAndCalculates) {
  germany();
  for (const bool threeD : {false, true}) {
    SCOPED_TRACE(threeD ? "3D" : "2D");
    w().PROSET3DMODUS(threeD, true);
    w().LOESCHEZIEL();
    type(w().ODCKOORDQX, "3500000");
    gui::pressKey(w().ODCKOORDQX, Qt::Key_Return);
    EXPECT_TRUE(w().ODCKOORDQY->hasFocus());
    gui::typeText(w().ODCKOORDQY, "5500000");
    gui::pressKey(w().ODCKOORDQY, Qt::Key_Return);
    if (threeD) {
      EXPECT_TRUE(w().ODCELLHGTQ->hasFocus());
      EXPECT_TRUE(w().ODCKOORDZX->text().isEmpty());
      gui::typeText(w().ODCELLHGTQ, "100");
      gui::pressKey(w().ODCELLHGTQ, Qt::Key_Return);
    }
    EXPECT_TRUE(w().ODCKOORDQX->hasFocus());
    EXPECT_EQ(shown(w().ODCKOORDZX), "32499925.532");
  }
  EXPECT_FALSE(protocol().empty());
}

TEST_F(SinglePointTest, CopyCutPasteAndClearActOnTheWholePoint) {
  gui::Clipboard clipboard;
  w().PROSET3DMODUS(true, true);
  type(w().ODCKOORDQX, "1.5");
  type(w().ODCKOORDQY, "2.5");
  type(w().ODCELLHGTQ, "3");
  gui::pressKey(w().ODCKOORDQY, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard.GetText(), "1.5 2.5 3");
  // A selection is copied as it is.
  w().ODCKOORDQY->setFocus();
  w().ODCKOORDQY->setSelection(0, 1);
  gui::pressKey(w().ODCKOORDQY, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard.GetText(), "2");
  // Cut without a selection takes the point and empties the side.
  type(w().ODCKOORDQY, "2.5");
  gui::pressKey(w().ODCKOORDQY, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(clipboard.GetText(), "1.5 2.5 3");
  EXPECT_TRUE(w().ODCKOORDQX->text().isEmpty());
  EXPECT_TRUE(w().ODCELLHGTQ->text().isEmpty());
  gui::pressKey(w().ODCKOORDQX, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(shown(w().ODCKOORDQX), "1.5");
  EXPECT_EQ(shown(w().ODCKOORDQY), "2.5");
  EXPECT_EQ(shown(w().ODCELLHGTQ), "3");
  gui::pressKey(w().ODCKOORDQY, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(w().ODCKOORDQX->text().isEmpty());
  EXPECT_TRUE(w().ODCKOORDQY->text().isEmpty());
  // An empty side leaves the clipboard alone.
  clipboard.SetText("kept");
  gui::pressKey(w().ODCKOORDQX, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard.GetText(), "kept");
}

TEST_F(SinglePointTest, PastedTextsSplitIntoTheSourcePoint) {
  const std::string longLongitude = "9.5" + std::string(52, '0');  // 55 characters
  const std::string cutLatitude = "9.5" + std::string(53, '0') + " 48.123";
  const std::string wholeLatitude = longLongitude + " 48.1 7";
  const std::string cutHeight = "1 2 " + std::string(60, '3');
  const std::string degreeValue = std::string(56, '2') + "\u00b0";
  const std::string degreeAt60 = "10 " + degreeValue + " 3";
  const struct {
    const char* clip;
    bool threeD;
    const char* focus;
    const char* x;
    const char* y;
    const char* h;
  } cases[] = {
      {"10 20", false, "KOORDQX", "10", "20", ""},
      {"10\t20", false, "KOORDQX", "10", "20", ""},
      {"10;20", false, "KOORDQX", "10", "20", ""},
      {"10/20", false, "KOORDQX", "10", "20", ""},
      {"10\r\n20\r\n", false, "KOORDQX", "10", "20", ""},
      {"10  20", false, "KOORDQX", "10", "20", ""},  // a run of blanks is one separator
      {"10  20  30", true, "KOORDQX", "10", "20", "30"},
      {"10 ; 20", false, "KOORDQX", "10", "20", ""},
      {"10;;30", true, "KOORDQX", "10", "", "30"},  // explicit separators keep an empty value
      {"1,5 2,5 9", false, "KOORDQY", "1.5", "2.5", ""},
      {"7\r\n", false, "KOORDZX", "7", "0", ""},  // one value from a target field replaces X
      {"  ", false, "KOORDQX", "0", "0", ""},
      {"123456789 123456789 123456789 123456789 123456789 123456789 99", false, "KOORDQX", "123456789", "123456789",
       ""},
      // The 60 characters end inside the second value ("48.123" would read as "48."): nothing is taken.
      {cutLatitude.c_str(), false, "KOORDQX", "0", "0", ""},
      // They end with the value: it is taken whole.
      {wholeLatitude.c_str(), false, "KOORDQX", longLongitude.c_str(), "48.1", ""},
      // A third value cut short goes nowhere in 2D, and stops the paste in 3D.
      {cutHeight.c_str(), false, "KOORDQX", "1", "2", ""},
      {cutHeight.c_str(), true, "KOORDQX", "0", "0", ""},
      // Characters are counted, not bytes: the 60th is a degree sign of two bytes.
      {degreeAt60.c_str(), false, "KOORDQX", "10", degreeValue.c_str(), ""},
  };
  gui::Clipboard clipboard;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    w().PROSET3DMODUS(c.threeD, true);
    w().ODCKOORDQX->setText("0");
    w().ODCKOORDQY->setText("0");
    clipboard.SetText(c.clip);
    auto* field = dynamic_cast<QLineEdit*>(w().control(c.focus));
    field->setFocus();
    gui::deliverQueuedEvents();
    w().TASTEEINFUEGEN();
    EXPECT_EQ(shown(w().ODCKOORDQX), c.x);
    EXPECT_EQ(shown(w().ODCKOORDQY), c.y);
    EXPECT_EQ(shown(w().ODCELLHGTQ), c.h);
  }
  // One value in a source field goes in at the caret.
  w().ODCKOORDQX->setText("12");
  w().ODCKOORDQX->setFocus();
  w().ODCKOORDQX->setCursorPosition(1);
  clipboard.SetText("5");
  gui::pressKey(w().ODCKOORDQX, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(shown(w().ODCKOORDQX), "152");
}

// A fresh window opens on a northing-first zoned system with the zone taken from the easting: the
// zone number stands in front of the easting, the second field, whatever the northing's millions.
TEST_F(SinglePointTest, AFreshWindowTakesTheZoneFromTheEastingOfItsFirstSystem) {
  ASSERT_EQ(value(w().ODCCOMKOORDQ), 535);
  ASSERT_EQ(value(w().ODCCOMSTRQ), 0);
  std::string northing, easting, height;
  ASSERT_TRUE(getcoordaxis3d(535, northing, easting, height));
  EXPECT_EQ(northing, "Northing");
  EXPECT_EQ(easting, "Easting");
  type(w().ODCKOORDQX, "5800000");
  type(w().ODCKOORDQY, "32500000");
  gui::clickWidget(w().OCCBUTBERECHNEN);
  EXPECT_EQ(takeError(), "");
  EXPECT_FALSE(shown(w().ODCKOORDZX).empty());
  EXPECT_FALSE(shown(w().ODCKOORDZY).empty());
  // Without the zone number the easting names no zone, and the point is refused instead of landing
  // in the zone of the northing's millions.
  type(w().ODCKOORDQX, "5594344.786");
  type(w().ODCKOORDQY, "535460.446");
  gui::clickWidget(w().OCCBUTBERECHNEN);
  EXPECT_NE(takeError(), "");
  EXPECT_EQ(shown(w().ODCKOORDZX), "");
}

}  // namespace
}  // namespace vdm::mainwindow
