// The main window's profile: profile files saved and loaded back (against a stored file), files
// that are not profiles, values whose blanks matter in the ini file, numbers too wide for their
// field, file names that keep their case and are found again in the user's data folder, and the
// defaults of an empty profile.
#include <cmath>

#include "helpers/ini.h"
#include "platform/gui/dialogs.h"
#include "window_fixture.h"

namespace vdm::mainwindow::testing {
namespace {

class ProfilesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    scope_ = std::make_unique<gui::ScopedDialogProvider>(&dialogs_);
  }
  void TearDown() override {
    scope_.reset();
    MainWindowTest::TearDown();
  }
  void answer(const fs::path& path) { dialogs_.fileAnswers.push_back({true, {path.string()}, 1}); }

  // A state with something of its own in every key.
  void setDistinctState() {
    w().SYSTEMEINSTELLUNG("000400040002001700020033T000500010003000400010000F", 0, false);
    w().ODCNKSSOLLQ->setText("3");
    w().ODCNKSSOLLZ->setText("N");
    w().SETAUTOBEZSYSTEM(true);
    w().LKONSTQUELL_ = w().LMULTIZIEL_ = true;
    w().CXKONSTQ_ = "1,5";
    w().CYKONSTQ_ = "-3.25";
    w().CXKONSTZ_ = "0.0";
    w().CYKONSTZ_ = "100";
    w().CXMULTIQ_ = w().CYMULTIQ_ = "1.0";
    w().CXMULTIZ_ = "0.9996";
    w().CYMULTIZ_ = "1.0";
    w().LZUORDAUTONTV2_ = true;
    w().PROSETPOLYVALID(true);
    w().WDATYP_ = 2;
    w().WUETYP_ = 2;
    w().NVX1_ = 1;
    w().NVY1_ = 2;
    w().NVZ1_ = 3;
    w().NDRX1_ = 0.1;
    w().NMAS1_ = 1;
    w().NVX2_ = 10;
    w().NMAS2_ = 2;
    w().BENUTZERBEZSYS();
    w().CBKOM_ = "datum note";
    w().STANDARDKOORDSYS(3);
    w().NPAR18_ = 12.5;
    w().CKKOM_ = "systems note";
    w().STANDARDELLIPSOID(3);
    w().CEKOM_ = "ellipsoid note";
    w().STANDARDDATEIPARA();
    w().LCSVQUELL_ = true;
    w().LTEXTQUELL_ = false;
    w().CSEPARATORQUELL_ = "\t";
    w().LKMLZIEL_ = true;
    w().LTEXTZIEL_ = false;
    w().NPUNKTBEZPOS_ = 3;
    w().LWORTFILTERAKTIV_ = true;
    w().CWORTFILTER1_ = "ABC";
    w().CWORTFILTER2_ = "DEF";
    w().NWORTFILTERCOUNT_ = 2;
    w().CWORTSELEKT3_ = "keep";
    w().NWORTSELEKTCOUNT_ = 3;
    w().CXMAX_ = "5000";
    w().CYMIN_ = "-2";
    w().CSHAPEOBJEKT_ = "Y";
    w().SETLOGIC();
    w().CDKOM_ = "run note";
  }

  gui::ScriptedDialogProvider dialogs_;
  std::unique_ptr<gui::ScopedDialogProvider> scope_;
};

TEST_F(ProfilesTest, ASavedProfileFileMatchesTheStoredOneAndLoadsBackToTheSameState) {
  setDistinctState();
  const fs::path file = folder_ / "Survey North.KNA";
  answer(file);
  w().PROKONFSICHERN("North survey, 2024");
  EXPECT_EQ(w().CHKOM_, "North survey, 2024");
  EXPECT_EQ(DTAKOORDTRANS::shellLinks().konfFolder, folder_.string() + "/");
  const std::string saved = readFile(file);
  EXPECT_EQ(saved, readFile(fs::path(VELDOMAR_FIXTURES_DIR) / "mainwindow" / "survey.kna"));
  const std::vector<ProfilePair> before = w().PROFILPRG2ARRAY();
  ASSERT_EQ(before.size(), 30u);

  w().PROFILARRAY2PRG({});
  ASSERT_NE(w().PROFILPRG2ARRAY(), before);
  int takeOvers = 0;
  DTAKOORDTRANS::shellLinks().dialogsTakeOver = [&] { ++takeOvers; };
  EXPECT_EQ(w().PROKONFLADEN(file.string()), "North survey, 2024");
  EXPECT_EQ(w().PROFILPRG2ARRAY(), before);
  EXPECT_EQ(takeOvers, 1);
  EXPECT_EQ(w().CXKONSTQ_, "1.5");
  EXPECT_EQ(w().CWORTSELEKT3_, "keep");
  EXPECT_EQ(w().CSEPARATORQUELL_, "\t");
}

TEST_F(ProfilesTest, FilesThatAreNoProfilesAreRefusedWithTheirText) {
  const struct {
    const char* what;
    const char* name;
    std::string content;  // none: the file does not exist
    std::string error;
  } cases[] = {
      {"header in lower case", "lower.kna", "veldomar kna\r\nParaKomKoTr         x\r\n", "not a VELDOMAR settings file"},
      {"empty first line", "blank.kna", "\r\nVELDOMAR KNA\r\n", "not a VELDOMAR settings file"},
      {"missing file", "missing.kna", "", "The file cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = folder_ / c.name;
    if (!c.content.empty()) std::ofstream(path, std::ios::binary) << c.content;
    w().CHKOM_ = "kept";
    EXPECT_EQ(w().PROKONFLADEN(path.string()), "kept");
    EXPECT_EQ(takeError(), path.string() + ": " + c.error);
  }
  // A cancelled dialog changes and shows nothing.
  EXPECT_EQ(w().PROKONFLADEN(), "kept");
  EXPECT_EQ(takeError(), "");
  ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs_.fileRequests[0].filters[0].patterns, "*.kna");
}

TEST_F(ProfilesTest, ProfileFileLinesKeepBlanksTheFirstKeyCountsAndShortLinesAreEmpty) {
  const auto pairs = DTAKOORDTRANS::profileFilePairs(
      "VELDOMAR KNA\r\n"
      "ParaKomKoTr           two blanks before, one after \r\n"
      "ParaKomKoTr         second\r\n"
      "ParaDezimal\r\n"
      "Other               ignored");
  ASSERT_TRUE(pairs.has_value());
  w().PROFILARRAY2PRG(*pairs);
  EXPECT_EQ(w().CHKOM_, "  two blanks before, one after ");
  EXPECT_EQ(w().WNKSQ_, kNksAuto);
  // A line break inside a value must not start a line of its own.
  const std::string text = DTAKOORDTRANS::profileFileText({{"ParaKomKoTr", "a\r\nParaDateiQ          b"}});
  EXPECT_EQ(text, "VELDOMAR KNA\r\nParaKomKoTr         a  ParaDateiQ          b\r\n");
}

TEST_F(ProfilesTest, TheIniStoreKeepsBlanksThatMatterAndNumbersTooWideForTheirField) {
  w().CXMIN_.clear();
  w().CXMAX_ = "5000";
  w().CHKOM_ = " indented comment ";
  w().CDKOM_ = "\"quoted\"";
  w().STANDARDKOORDSYS(1);
  w().NPAR18_ = 12345678901234567.0;  // wider than its 14 characters
  const std::vector<ProfilePair> before = w().PROFILPRG2ARRAY();
  close();
  EXPECT_EQ(GETINISTRING("ProgrammFen", "ParaWertBeschr", shellLook().iniFile), "\"            5000\"");
  open();
  EXPECT_EQ(w().CXMAX_, "5000");
  EXPECT_EQ(w().CHKOM_, " indented comment ");
  EXPECT_EQ(w().CDKOM_, "\"quoted\"");
  EXPECT_NEAR(w().NPAR18_, 12345678901234567.0, 1e8);  // nine significant digits in 14 characters
  EXPECT_EQ(w().PROFILPRG2ARRAY(), before);
  const std::string system1 = before[17].second;
  EXPECT_EQ(system1.size(), 114u);
  EXPECT_EQ(system1.find('*'), std::string::npos) << system1;
}

TEST_F(ProfilesTest, FileNamesKeepTheirCaseAndAreFoundAgainInTheUsersDataFolder) {
  const fs::path data = folder_ / "Data";
  fs::create_directories(data);
  std::ofstream(data / "Points.TXT") << "1 2\n";
  std::ofstream(data / "Grid.GSB") << "no grid";
  w().CDATEINAMEQ_ = (data / "Points.TXT").string();
  w().CDATEINAMEZ_ = (data / "Out.TXT").string();
  w().CVERZNAMENTV2_ = data.string() + "/";
  std::vector<ProfilePair> pairs = w().PROFILPRG2ARRAY();
  w().PROFILARRAY2PRG(pairs);
  EXPECT_EQ(w().CDATEINAMEQ_, (data / "Points.TXT").string());
  EXPECT_EQ(w().CDATEINAMEZ_, (data / "Out.TXT").string());
  EXPECT_EQ(w().CVERZNAMENTV2_, data.string() + "/");
  EXPECT_TRUE(w().LDATEIMODUS_);
  EXPECT_TRUE(gDateiModus);
  EXPECT_TRUE(w().ODCKOORDQX->isReadOnly());

  // The files moved into the user's data folder (its name now in lower case); the old folder is gone.
  const fs::path userData = folder_ / "UserData";
  fs::create_directories(userData);
  fs::rename(data / "Points.TXT", userData / "points.txt");
  fs::remove_all(data);
  w().PROFILARRAY2PRG(pairs);
  EXPECT_EQ(w().CDATEINAMEQ_, (userData / "points.txt").string());
  EXPECT_EQ(w().CDATEINAMEZ_, (userData / "Out.TXT").string());
  EXPECT_TRUE(w().CVERZNAMENTV2_.empty());
  // A grid that is no grid is refused by the library and leaves no name behind.
  pairs[11].second = (userData / "points.txt").string();
  w().PROFILARRAY2PRG(pairs);
  EXPECT_TRUE(w().CDATEINAMENTV2_.empty());

  // Only a source file: no file mode, the source fields stay writable.
  pairs[25].second.clear();
  w().PROFILARRAY2PRG(pairs);
  EXPECT_FALSE(w().LDATEIMODUS_);
  EXPECT_FALSE(gDateiModus);
  EXPECT_FALSE(w().ODCKOORDQX->isReadOnly());
}

TEST_F(ProfilesTest, AnEmptyProfileLeavesEveryPartAtItsDefault) {
  setDistinctState();
  w().PROFILARRAY2PRG({});
  EXPECT_EQ(w().NKOORD1_, 2);
  EXPECT_EQ(w().NPAR13_, 500000);
  EXPECT_EQ(w().WDATYP_, 1);
  EXPECT_EQ(w().NVX2_, 0);
  EXPECT_EQ(w().NELLQ_, 10);
  EXPECT_TRUE(w().CKKOM_.empty() && w().CBKOM_.empty() && w().CEKOM_.empty() && w().CDKOM_.empty());
  EXPECT_FALSE(g3DModus);
  EXPECT_EQ(w().ODCNKSSOLLQ->text().toStdString(), "A");
  EXPECT_FALSE(w().ODCAUTOBEZSYSTEM->Checked());
  EXPECT_TRUE(w().LZUORDAUTONTV2_);  // kept
  EXPECT_TRUE(w().LPOLYVALIDNTV2_);  // kept
  EXPECT_EQ(w().CHKOM_, "Default settings");
  EXPECT_EQ(w().CXKONSTQ_, "0.0");
  EXPECT_EQ(w().CYMULTIZ_, "1.0");
  EXPECT_FALSE(w().LKONSTQUELL_);
  EXPECT_TRUE(w().LTEXTQUELL_);
  EXPECT_EQ(w().CSHAPEOBJEKT_, "P");
  EXPECT_EQ(w().NWORTFILTERCOUNT_, 0);
  EXPECT_TRUE(w().CXMAX_.empty());
  EXPECT_FALSE(w().LPUNKTTEXTAKTIV_);
}

}  // namespace
}  // namespace vdm::mainwindow::testing
