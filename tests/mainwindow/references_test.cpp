// Reference systems of the two sides: a fixed reference locks its box, an NTv2 reference drags the
// other side to its partner, the coupled references follow the leading side, the neutral choice,
// the automatic grid assignment from a folder, the polygon switch and the ellipsoid transition.
#include "window_fixture.h"

namespace vdm::mainwindow::testing {
namespace {

// Europe, the German federal states: their reference list offers DHDN with the BeTA2007 grid.
constexpr const char* kGermanStates = "00040034";
constexpr int kDhdnBeta = 117;
constexpr int kEtrs89 = 4;
constexpr int kWgs84 = 10;

class ReferencesTest : public MainWindowTest {
 protected:
  // Source and target from two 25-character side records.
  void select(const std::string& source, const std::string& target) {
    w().SYSTEMEINSTELLUNG(source + target, 0, false);
  }
  void chooseReference(gui::ComboBox* box, int reference) {
    ASSERT_TRUE(DTAKOORDTRANS::setComboValue(box, reference)) << reference;
  }
};

TEST_F(ReferencesTest, AnNtv2ReferenceDragsTheOtherSideToItsContinentCountryAndPartner) {
  select(std::string(kGermanStates) +
             "000200170001"
             "0000F",
         "000100010006001000000000F");
  ASSERT_EQ(value(w().ODCCOMKONTZ), 1);
  chooseReference(w().ODCCOMBEZQ, kDhdnBeta);
  w().BEZSYSQUELLABGL(false);
  EXPECT_EQ(value(w().ODCCOMKONTZ), 4);
  EXPECT_EQ(value(w().ODCCOMLANDZ), 34);
  EXPECT_EQ(value(w().ODCCOMKOORDZ), 3);  // the first pair of that country
  EXPECT_EQ(value(w().ODCCOMBEZZ), kEtrs89);
  // The lists that follow the target system were rebuilt for it: UTM has zones.
  EXPECT_TRUE(w().hasStrips(false));
  // Leaving the NTv2 reference puts the target back on a neutral one.
  chooseReference(w().ODCCOMBEZQ, 17);
  chooseReference(w().ODCCOMBEZZ, kDhdnBeta);
  w().BEZSYSQUELLABGL(false);
  EXPECT_EQ(value(w().ODCCOMBEZZ), kEtrs89);  // paired with the target's UTM
}

TEST_F(ReferencesTest, AGridFolderAssignsTheGridOnceAndAMissingGridIsReportedOnce) {
  const std::optional<fs::path> grids = betaGridFolder();
  ASSERT_TRUE(grids) << ::vdm::test::missingPackage("BETA2007.gsb", "proj-data");
  const fs::path empty = folder_ / "empty";
  fs::create_directories(empty);
  {
    auto v = w().ntv2Choice();
    v.autoAssign = true;
    v.folder = grids->string() + "/";
    w().setNtv2Choice(v);
  }
  int takeOvers = 0;
  DTAKOORDTRANS::shellLinks().ntv2TakeOver = [&] { ++takeOvers; };

  select(std::string(kGermanStates) +
             "000201170001"
             "0000F",
         "000400340003000400010000F");
  EXPECT_EQ(fs::path(w().ntv2Choice().file).filename(), "BETA2007.gsb");
  EXPECT_EQ(meldung_->GETFEHLER(), "-");
  EXPECT_EQ(takeOvers, 1);

  const struct {
    const char* what;
    fs::path folder;
    bool force;
    std::string error;  // the error line shown, "" for none
  } cases[] = {
      {"the same reference again: no search", empty, false, ""},
      {"forced: searched again, the grid is missing", empty, true,
       "No matching NTv2 file in the folder " + empty.string() + "/"},
      {"not forced after the failure: not reported again", empty, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      auto v = w().ntv2Choice();
      v.folder = c.folder.string() + "/";
      w().setNtv2Choice(v);
    }
    w().NTVDATEIAUTOZUW(kDhdnBeta, c.force);
    EXPECT_EQ(takeError(), c.error);
    EXPECT_EQ(fs::path(w().ntv2Choice().file).filename(), "BETA2007.gsb");  // a failed search keeps the grid
  }
  // Without automatic assignment nothing is searched.
  {
    auto v = w().ntv2Choice();
    v.autoAssign = false;
    w().setNtv2Choice(v);
  }
  w().NTVDATEIAUTOZUW(kDhdnBeta, true);
  EXPECT_EQ(takeError(), "");
}

TEST_F(ReferencesTest, CoupledReferencesFollowTheLeadingSideAndLeaveForANeutralOne) {
  select("000400040002001700010000F", "000400040003000400010000F");
  const struct {
    const char* what;
    gui::ComboBox* box;  // the box chosen by hand
    int reference;
    bool sourceMatching;  // the source's matching runs, else the target's
    bool otherLeads;
    int expectedSource;
    int expectedTarget;
  } cases[] = {
      {"source 1000 leads: the target follows", w().ODCCOMBEZQ, 1000, true, false, 1000, 1000},
      {"source neutral again: the target leaves 1000", w().ODCCOMBEZQ, 17, true, false, 17, kEtrs89},
      {"target 1100 leads the target's matching", w().ODCCOMBEZZ, 1100, false, false, 1100, 1100},
      {"a new source system follows the leading target", w().ODCCOMBEZQ, 17, true, true, 1100, 1100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    chooseReference(c.box, c.reference);
    if (c.sourceMatching) {
      w().BEZSYSQUELLABGL(c.otherLeads);
    } else {
      w().BEZSYSZIELABGL(c.otherLeads);
    }
    EXPECT_EQ(value(w().ODCCOMBEZQ), c.expectedSource);
    EXPECT_EQ(value(w().ODCCOMBEZZ), c.expectedTarget);
  }
}

TEST_F(ReferencesTest, NeutralReferencesSkipNtv2AndCoupledOnes) {
  const struct {
    std::vector<int> list;
    int preferred;
    long expected;
  } cases[] = {
      {{4, 17}, 17, 17},                  // the preferred one is neutral
      {{kDhdnBeta, 1000, 17}, 1000, 17},  // the first neutral entry
      {{kDhdnBeta, 1000, 1100}, 1000, 1100},
      {{kDhdnBeta, 1000}, 1000, kDhdnBeta},  // nothing neutral, no 1100: the first entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preferred);
    EXPECT_EQ(w().NEUTRALBEZSYS(c.list, c.preferred), c.expected);
  }
  EXPECT_TRUE(w().ISNEUTRALBEZSYS(kWgs84));
  EXPECT_FALSE(w().ISNEUTRALBEZSYS(kDhdnBeta));
  EXPECT_FALSE(w().ISNEUTRALBEZSYS(1150));
}

TEST_F(ReferencesTest, AFixedReferenceLocksItsBoxAndItsSideLeads) {
  // The web map's world coordinates (system 582) fix their reference in the library.
  select("001000020582026500000000F", "000400040003000400010000F");
  ASSERT_TRUE(w().ISREFFIXED(582));
  EXPECT_FALSE(w().ISREFFIXED(3));
  EXPECT_FALSE(w().ODCCOMBEZQ->IsEnabled());
  chooseReference(w().ODCCOMBEZZ, 1000);
  w().BEZSYSQUELLABGL(true);  // asked to follow, but the fixed side leads
  EXPECT_EQ(value(w().ODCCOMBEZQ), 265);
  EXPECT_EQ(value(w().ODCCOMBEZZ), kEtrs89);
  select("000400040003000400010000F", "000400040003000400010000F");
  EXPECT_TRUE(w().ODCCOMBEZQ->IsEnabled());
}

TEST_F(ReferencesTest, TheEllipsoidTransitionNamesBothEllipsoidsOrSaysThereIsNone) {
  select("000400040002001700010000F", "000400040003000400010000F");
  EXPECT_EQ(w().ODCTEXT10->Caption().rfind(w().meldung(61) + ": ", 0), 0u) << w().ODCTEXT10->Caption();
  EXPECT_NE(w().ODCTEXT10->Caption().find(" --> "), std::string::npos);
  select("000400040003000400010000F", "000400040003000400010000F");
  EXPECT_EQ(w().ODCTEXT10->Caption().rfind(w().meldung(60) + " (", 0), 0u) << w().ODCTEXT10->Caption();
}

TEST_F(ReferencesTest, ThePolygonSwitchReachesTheLibraryOnlyOnAChange) {
  w().PROSETPOLYVALID(true);
  EXPECT_TRUE(w().ntv2PolygonCheck());
  w().PROSETPOLYVALID(true);
  EXPECT_TRUE(w().ntv2PolygonCheck());
  w().PROSETPOLYVALID(false);
  EXPECT_FALSE(w().ntv2PolygonCheck());
}

}  // namespace
}  // namespace vdm::mainwindow::testing
