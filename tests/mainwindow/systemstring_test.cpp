// The selection record: built and applied again for every continent, the records of earlier
// versions, the default record and its comment, one side alone, the reference reconciliation and
// the refresh that follow; and the default country of the user's locale.
#include "window_fixture.h"

namespace vdm::mainwindow::testing {
namespace {

using SystemStringTest = MainWindowTest;

// Pads with zeros on the left to the record's field width: 4 gives "0004" and 10 gives "0010". The
// text may have at most four characters, because 4 - text.size() is unsigned and would wrap to a
// huge count.
std::string four(int value) {
  std::string text = std::to_string(value);
  return std::string(4 - text.size(), '0') + text;
}

TEST_F(SystemStringTest, EveryContinentsRecordAppliesBackToTheSameSelections) {
  for (int continent = 1; continent <= 10; ++continent) {
    SCOPED_TRACE(continent);
    // One side is 25 characters: six fields of four digits and a closing flag letter. Two sides
    // make the 50 characters of a full record, so the target half starts at position 25.
    const std::string side = four(continent) +
                             "0002"
                             "0000"
                             "0000"
                             "0001"
                             "0000"
                             "F";
    w().SYSTEMEINSTELLUNG(side + side, 0, false);
    const std::string shown = w().systemString();
    // Stops the test here on a shorter record, since substr(25, 4) below throws once the start
    // lies behind the end.
    ASSERT_EQ(shown.size(), 50u);
    EXPECT_EQ(shown.substr(0, 4), four(continent));
    EXPECT_EQ(shown.substr(25, 4), four(continent));
    // Moves the window away from the selections under test first; otherwise applying `shown` could
    // do nothing and the comparison would still hold.
    w().SYSTEMEINSTELLUNG(kDefaultSystemString, 0, false);
    w().SYSTEMEINSTELLUNG(shown, 0, false);
    EXPECT_EQ(w().systemString(), shown);
  }
}

TEST_F(SystemStringTest, RecordsOfEarlierVersionsApplyAsTheirWidenedForm) {
  // The 42-character form has 21 per side and gains "0000" in front of the strip: "0032T" becomes
  // "00000032T". The 36-character form holds 16 for the source and 20 for the target. The
  // 32-character form has no target continent, which the widened record supplies as "0008".
  const struct {
    const char* what;
    std::string legacy;
    std::string widened;
  } cases[] = {
      {"42: no units",
       "0004000400030010"
       "0032T"
       "0004000400020010"
       "0003F",
       "0004000400030010"
       "00000032T"
       "0004000400020010"
       "00000003F"},
      {"36: no source unit, strip or flag",
       "0004000400020010"
       "0005000100030004"
       "0032",
       "0004000400020010"
       "00000000F"
       "0005000100030004"
       "00000032F"},
      {"32: the target on continent 8",
       "0004000400020010"
       "000100060010"
       "0000",
       "0004000400020010"
       "00000000F"
       "0008000100060010"
       "00000000F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.widened.size(), 50u);
    setProfileComment("kept");
    w().SYSTEMEINSTELLUNG(c.widened, 0, false);
    // The expectation is what the window reports for the widened form, not the literal itself, so
    // any selection the window settles on the way counts alike for both forms.
    const std::string expected = w().systemString();
    w().SYSTEMEINSTELLUNG(kDefaultSystemString, 0, false);
    w().SYSTEMEINSTELLUNG(c.legacy, 0, false);
    EXPECT_EQ(w().systemString(), expected);
    EXPECT_EQ(profileValue("ParaKomKoTr"), "kept");
  }
}

TEST_F(SystemStringTest, AnUnusableRecordBecomesTheDefaultWithItsComment) {
  // One character too few, one too many, and blanks only.
  for (const std::string& record : {std::string(49, '0'), std::string(51, '0'), std::string("   ")}) {
    SCOPED_TRACE(record.size());
    // A comment differing from the default's shows that the replacement comes from the call below.
    setProfileComment("kept");
    w().SYSTEMEINSTELLUNG(record, 0, false);
    EXPECT_EQ(profileValue("ParaKomKoTr"), "Default settings");
    EXPECT_EQ(w().systemString().substr(0, 8), "00040001");
  }
}

TEST_F(SystemStringTest, OneSideLeavesTheOtherUnreadAndTheClosingStepsRunForAnySide) {
  w().SYSTEMEINSTELLUNG("000400040003000400010000F000400040002001700010000F", 0, false);
  const std::string target = w().systemString().substr(25);
  int refreshes = 0;
  DTAKOORDTRANS::shellLinks().refreshCurrentParameters = [&] { ++refreshes; };
  w().ODCKOORDQX->setText("1");
  // The target half is no number at all, so reading it would show up in the comparison with
  // `target`. It still fills its 25 characters, which keeps the record at the full length of 50.
  w().SYSTEMEINSTELLUNG(
      "000800010032001000000000F"
      "XXXXXXXXXXXXXXXXXXXXXXXXX",
      1, true);
  EXPECT_EQ(w().systemString().substr(0, 16), "0008000100320010");
  EXPECT_EQ(w().systemString().substr(25), target);
  EXPECT_TRUE(w().ODCKOORDQX->text().isEmpty());
  EXPECT_EQ(refreshes, 1);
  // No side at all: nothing selected, yet the fields are cleared and the window refreshed.
  w().ODCKOORDQX->setText("1");
  const std::string before = w().systemString();
  // Side 3 selects neither half, so the empty record changes no selection here, while with side 0
  // it starts both sides in the locale's country.
  w().SYSTEMEINSTELLUNG("", 3, true);
  EXPECT_EQ(w().systemString(), before);
  EXPECT_TRUE(w().ODCKOORDQX->text().isEmpty());
  EXPECT_EQ(refreshes, 2);
  EXPECT_FALSE(w().ODCTEXT10->Caption().empty());
}

TEST_F(SystemStringTest, AnAppliedNtv2ReferenceBringsItsPartnerToTheOtherSide) {
  // The target asks for continent 1, country 1, but ends up as 0004 0034 0003 0004: it takes over
  // the source's continent and country along with the partner reference.
  w().SYSTEMEINSTELLUNG(
      "000400340002011700010000F"
      "000100010006001000000000F",
      0, false);
  EXPECT_EQ(w().systemString().substr(25, 16), "0004003400030004");
}

TEST_F(SystemStringTest, TheLocaleGivesTheDefaultContinentAndCountry) {
  // Names come bare, with a codeset or with a modifier. "C" and the empty name fall back to
  // continent 4, country 1.
  const struct {
    const char* locale;
    int continent;
    int country;
  } cases[] = {
      {"de_DE.UTF-8", 4, 4},
      {"de_AT.UTF-8", 4, 4},
      {"de_CH", 4, 4},
      {"en_US.UTF-8", 5, 3},
      {"en_GB.UTF-8", 4, 6},
      {"en_IE", 4, 6},
      {"en_ZA.UTF-8", 2, 5},
      {"es_MX", 6, 6},
      {"es_ES@euro", 4, 17},
      {"ar_IQ", 1, 1},
      {"ar_MA", 2, 4},
      {"fr_CA", 5, 55},
      {"pt_BR.UTF-8", 7, 5},
      {"ja_JP.UTF-8", 1, 4},
      {"sr_RS", 4, 39},
      {"tr_TR.UTF-8", 4, 1},
      {"uk_UA", 4, 1},
      {"C", 4, 1},
      {"", 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    DTAKOORDTRANS::setUserLocaleSource([&] { return std::string(c.locale); });
    // No row expects 0, so an output left unwritten fails.
    int continent = 0;
    int country = 0;
    w().GETUSERLAND(continent, country);
    EXPECT_EQ(continent, c.continent);
    EXPECT_EQ(country, c.country);
  }
  // An empty record starts both sides in the locale's country.
  DTAKOORDTRANS::setUserLocaleSource([] { return std::string("de_DE.UTF-8"); });
  w().SYSTEMEINSTELLUNG("", 0, false);
  EXPECT_EQ(w().systemString().substr(0, 8), "00040004");
  EXPECT_EQ(w().systemString().substr(25, 8), "00040004");
}

}  // namespace
}  // namespace vdm::mainwindow::testing
