// The main window's profile: profile files saved and loaded back (against a stored file), files
// that are not profiles, values whose blanks matter in the ini file, numbers too wide for their
// field, file names that keep their case and are found again in the user's data folder, and the
// defaults of an empty profile; files that are no regular files or are damaged, values that cannot be read
// or used and give way to their defaults, and separators outside ASCII.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "helpers/ini.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "window_fixture.h"
#include "../support/file_bytes.h"

namespace vdm::mainwindow::testing {
namespace {

using ::vdm::test::writeAll;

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
    w().setScaling(true, {false, "1.0", "1.0", true, "1,5", "-3.25"});
    w().setScaling(false, {true, "0.9996", "1.0", false, "0.0", "100"});
    {
      auto v = w().ntv2Choice();
      v.autoAssign = true;
      w().setNtv2Choice(v);
    }
    w().PROSETPOLYVALID(true);
    {
      auto v = w().userDatumShift();
      v.method = 2;
      v.steps = 2;
      v.values[0][0] = 1;
      v.values[0][1] = 2;
      v.values[0][2] = 3;
      v.values[0][3] = 0.1;
      v.values[0][6] = 1;
      v.values[1][0] = 10;
      v.values[1][6] = 2;
      w().setUserDatumShift(v);
    }
    w().BENUTZERBEZSYS();
    {
      auto v = w().userDatumShift();
      v.comment = "datum note";
      w().setUserDatumShift(v);
    }
    w().STANDARDKOORDSYS(3);
    {
      auto v = w().userCoordSystems();
      v.systems[0].parameters[7] = 12.5;
      v.comment = "systems note";
      w().setUserCoordSystems(v);
    }
    w().STANDARDELLIPSOID(3);
    {
      auto v = w().userEllipsoids();
      v.comment = "ellipsoid note";
      w().setUserEllipsoids(v);
    }
    w().STANDARDDATEIPARA();
    {
      FileSettings v = w().fileSettings();
      v.sourceFormat = "CSV";
      v.sourceSeparator = "\t";
      v.targetFormat = "KML";
      v.pointNamePosition = 3;
      v.filterWords.active = true;
      v.filterWords.words[0] = "ABC";
      v.filterWords.words[1] = "DEF";
      v.filterWords.count = 2;
      v.selectWords.words[2] = "keep";
      v.selectWords.count = 3;
      v.xMax = "5000";
      v.yMin = "-2";
      v.shapeObject = "Y";
      v.comment = "run note";
      w().setFileSettings(v);
    }
  }

  static void setValue(std::vector<ProfilePair>& pairs, const std::string& key, const std::string& value) {
    for (auto& pair : pairs) {
      if (pair.first == key) pair.second = value;
    }
  }

  gui::ScriptedDialogProvider dialogs_;
  std::unique_ptr<gui::ScopedDialogProvider> scope_;
};

constexpr char kReplaced[] = ": values that could not be read or used were replaced by their defaults: ";

TEST_F(ProfilesTest, ASavedProfileFileMatchesTheStoredOneAndLoadsBackToTheSameState) {
  setDistinctState();
  const fs::path file = folder_ / "Survey North.KNA";
  answer(file);
  w().PROKONFSICHERN("North survey, 2024");
  EXPECT_EQ(profileValue("ParaKomKoTr"), "North survey, 2024");
  EXPECT_EQ(DTAKOORDTRANS::shellLinks().konfFolder, folder_.string() + "/");
  const std::string saved = ::vdm::test::readAll(file);
  EXPECT_EQ(saved, ::vdm::test::readAll(fs::path(VELDOMAR_FIXTURES_DIR) / "mainwindow" / "survey.kna"));
  const std::vector<ProfilePair> before = w().PROFILPRG2ARRAY();
  ASSERT_EQ(before.size(), 30u);

  w().PROFILARRAY2PRG({});
  ASSERT_NE(w().PROFILPRG2ARRAY(), before);
  int takeOvers = 0;
  DTAKOORDTRANS::shellLinks().dialogsTakeOver = [&] { ++takeOvers; };
  EXPECT_EQ(w().PROKONFLADEN(file.string()), "North survey, 2024");
  EXPECT_EQ(w().PROFILPRG2ARRAY(), before);
  EXPECT_EQ(takeOvers, 1);
  EXPECT_EQ(w().scaling(true).xSummand, "1.5");
  EXPECT_EQ(w().fileSettings().selectWords.words[2], "keep");
  EXPECT_EQ(w().fileSettings().sourceSeparator, "\t");
}

// The program's file dialog with its own flags: an existing profile is replaced without a second
// question, and a name typed without an extension is saved as a profile file.
TEST_F(ProfilesTest, ProfilesAreChosenInTheProgramsDialogAndSavedWithTheirExtension) {
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {
      {"p1", "p1.kna"},
      {"Survey.KNA", "Survey.KNA"},
      {"points.txt", "points.txt"},
      {"p1", "p1.kna"},  // a second time: the file is replaced
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    answer(folder_ / c.typed);
    w().PROKONFSICHERN(c.typed);
    const gui::FileDialogRequest& request = dialogs_.fileRequests.back();
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.flags,
              gui::kOfnPathMustExist | gui::kOfnExplorer | gui::kOfnEnableSizing | gui::kOfnHideReadOnly);
    EXPECT_EQ(request.caption, std::string(gProgTitel) + " -- Save settings");
    EXPECT_TRUE(fs::is_regular_file(folder_ / c.written));
    EXPECT_EQ(fs::exists(folder_ / c.typed), std::string(c.typed) == c.written);
    EXPECT_EQ(takeError(), "");
  }
  EXPECT_TRUE(dialogs_.messageBoxRequests.empty());

  w().PROFILARRAY2PRG({});
  answer(folder_ / "p1.kna");
  EXPECT_EQ(w().PROKONFLADEN(), "p1");
  const gui::FileDialogRequest& request = dialogs_.fileRequests.back();
  EXPECT_TRUE(request.open);
  EXPECT_EQ(request.flags, gui::kOfnPathMustExist | gui::kOfnExplorer | gui::kOfnEnableSizing | gui::kOfnFileMustExist |
                               gui::kOfnHideReadOnly);
  EXPECT_EQ(request.folder, folder_.string() + "/");
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].patterns, "*.kna");
}

TEST_F(ProfilesTest, FilesThatAreNoProfilesAreRefusedWithTheirText) {
  const struct {
    const char* what;
    const char* name;
    std::string content;  // none: the file does not exist
    std::string error;
  } cases[] = {
      {"header in lower case", "lower.kna", "veldomar kna\r\nParaKomKoTr         x\r\n",
       "not a VELDOMAR settings file"},
      {"empty first line", "blank.kna", "\r\nVELDOMAR KNA\r\n", "not a VELDOMAR settings file"},
      {"missing file", "missing.kna", "", "The file cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = folder_ / c.name;
    if (!c.content.empty()) writeAll(path, c.content);
    setProfileComment("kept");
    EXPECT_EQ(w().PROKONFLADEN(path.string()), "kept");
    EXPECT_EQ(takeError(), path.string() + ": " + c.error);
  }
  // A cancelled dialog changes and shows nothing.
  EXPECT_EQ(w().PROKONFLADEN(), "kept");
  EXPECT_EQ(takeError(), "");
  ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs_.fileRequests[0].filters[0].patterns, "*.kna");
}

TEST_F(ProfilesTest, PipesFoldersAndCutFilesAreRefusedWholeNamingTheFileAndTheFault) {
  setDistinctState();
  const std::string good = DTAKOORDTRANS::profileFileText(w().PROFILPRG2ARRAY());
  const struct {
    const char* what;
    const char* name;
    std::string content;  // "fifo" and "folder" make those instead of a file
    std::string error;
  } cases[] = {
      {"FIFO without a writer", "pipe.kna", "fifo", "is not a regular file (a folder, pipe or device)"},
      {"folder", "folder.kna", "folder", "is not a regular file (a folder, pipe or device)"},
      // Cut inside the last key's blanks: the line has lost its value and part of its key field.
      {"last line cut off", "cut.kna", good.substr(0, good.size() - 15),
       "damaged settings file, nothing was loaded: the last line is cut off"},
  };
  w().PROFILARRAY2PRG({});
  const std::vector<ProfilePair> before = w().PROFILPRG2ARRAY();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = folder_ / c.name;
    if (c.content == "fifo") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (c.content == "folder") {
      fs::create_directory(path);
    } else {
      writeAll(path, c.content);
    }
    setProfileComment("kept");
    EXPECT_EQ(w().PROKONFLADEN(path.string()), "kept");
    EXPECT_EQ(takeError(), path.string() + ": " + c.error);
    setProfileComment(before[14].second);
    EXPECT_EQ(w().PROFILPRG2ARRAY(), before);
  }
}

// A hand-written profile may end without a line end: a last line whose key field is whole and
// names a key is whole and loads, also with an empty value (a saved profile's last key often has
// one); one that lost part of its key field, or names no key, was cut off.
TEST_F(ProfilesTest, ALastLineWithoutItsEndLoadsWhenItsKeyFieldIsWhole) {
  const struct {
    const char* what;
    std::string content;
    const char* decimals;  // as loaded; nullptr: refused
  } cases[] = {
      {"key and value", "VELDOMAR KNA\r\nParaKomKoTr         mine\r\nParaDezimal         3N", "3N"},
      {"key and value, a lone CR at the end", "VELDOMAR KNA\r\nParaKomKoTr         mine\r\nParaDezimal         3N\r",
       "3N"},
      {"key with an empty value", "VELDOMAR KNA\r\nParaKomKoTr         mine\r\nParaDezimal         ", "AA"},
      {"key field not whole", "VELDOMAR KNA\r\nParaKomKoTr         mine\r\nParaDezimal", nullptr},
      {"key cut", "VELDOMAR KNA\r\nParaKomKoTr         mine\r\nParaDezi", nullptr},
      {"unknown key", "VELDOMAR KNA\r\nParaKomKoTr         mine\r\nParaSonstiges       3N", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w().PROFILARRAY2PRG({});
    w().ODCNKSSOLLQ->setText("5");
    const std::vector<ProfilePair> before = w().PROFILPRG2ARRAY();
    const fs::path path = folder_ / "hand.kna";
    writeAll(path, c.content);
    setProfileComment("kept");
    if (c.decimals != nullptr) {
      EXPECT_EQ(w().PROKONFLADEN(path.string()), "mine");
      EXPECT_EQ(takeError(), "");
      EXPECT_EQ(w().ODCNKSSOLLQ->text().toStdString() + w().ODCNKSSOLLZ->text().toStdString(), c.decimals);
    } else {
      EXPECT_EQ(w().PROKONFLADEN(path.string()), "kept");
      EXPECT_EQ(takeError(), path.string() + ": damaged settings file, nothing was loaded: the last line is cut off");
      setProfileComment(before[14].second);
      EXPECT_EQ(w().PROFILPRG2ARRAY(), before);
    }
  }
}

// A profile file that names only some keys is applied: the keys it lacks take their defaults,
// never the settings in place before, and only a value it holds that cannot be used is named.
TEST_F(ProfilesTest, APartialProfileGivesTheKeysItLacksTheirDefaults) {
  setDistinctState();
  const std::vector<ProfilePair> full = w().PROFILPRG2ARRAY();
  w().PROFILARRAY2PRG({});
  const std::vector<ProfilePair> defaults = w().PROFILPRG2ARRAY();
  auto line = [&](const std::string& key) {
    const auto pair = std::find_if(full.begin(), full.end(), [&](const ProfilePair& p) { return p.first == key; });
    return DTAKOORDTRANS::profileFileText({*pair}).substr(std::string("VELDOMAR KNA\r\n").size());
  };
  auto withFull = [&](std::initializer_list<const char*> keys) {
    std::vector<ProfilePair> expected = defaults;
    for (const char* key : keys) {
      for (const auto& pair : full) {
        if (pair.first == key) setValue(expected, key, pair.second);
      }
    }
    return expected;
  };
  const struct {
    const char* what;
    std::string content;
    std::vector<ProfilePair> expected;
    std::string error;  // behind the file's name
  } cases[] = {
      {"the header line alone", "VELDOMAR KNA\r\n", defaults, ""},
      {"the header line without its line end", "VELDOMAR KNA", defaults, ""},
      {"four keys in another order, one of them unusable",
       "VELDOMAR KNA\r\n" + line("ParaDezimal") + line("ParaBezAuto") + "Para3D              J\r\n" + line("ParaKoord"),
       withFull({"ParaKoord", "ParaDezimal", "ParaBezAuto"}), kReplaced + std::string("Para3D")},
      {"the comments and summands alone",
       "VELDOMAR KNA\r\n" + line("ParaKomKoTr") + line("ParaAddKonstQuell") + line("ParaKomDatei"),
       withFull({"ParaKomKoTr", "ParaAddKonstQuell", "ParaKomDatei"}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setDistinctState();
    const fs::path path = folder_ / "partial.kna";
    writeAll(path, c.content);
    w().PROKONFLADEN(path.string());
    EXPECT_EQ(takeError(), c.error.empty() ? "" : path.string() + c.error);
    EXPECT_EQ(w().PROFILPRG2ARRAY(), c.expected);
  }
}

TEST_F(ProfilesTest, ValuesThatCannotBeReadOrUsedFallBackToTheirDefaultsAndAreNamedOnce) {
  const std::string refusedEllipsoid = "0000005000000.00000005000000.01000";  // axes far below the earth's
  const struct {
    const char* key;
    std::string value;
    std::function<void(DTAKOORDTRANS&)> check;
  } cases[] = {
      {"ParaMultiplikZiel", "abcdefghijklmnopqrstuvwxyz",
       [](DTAKOORDTRANS& w) { EXPECT_EQ(w.scaling(false).xFactor + " " + w.scaling(false).yFactor, "1.0 1.0"); }},
      {"ParaMultiplikQuell", "0000000000.00000000001.0",
       [](DTAKOORDTRANS& w) { EXPECT_EQ(w.scaling(true).xFactor + " " + w.scaling(true).yFactor, "1.0 1.0"); }},
      {"ParaMultiplikQuell", "0000000001.0         nan",
       [](DTAKOORDTRANS& w) { EXPECT_EQ(w.scaling(true).xFactor + " " + w.scaling(true).yFactor, "1.0 1.0"); }},
      {"ParaMultiplikQuell", "2",
       [](DTAKOORDTRANS& w) { EXPECT_EQ(w.scaling(true).xFactor + " " + w.scaling(true).yFactor, "1.0 1.0"); }},
      {"ParaMultiplikZiel", "            -000000000.0",
       [](DTAKOORDTRANS& w) { EXPECT_EQ(w.scaling(false).xFactor + " " + w.scaling(false).yFactor, "1.0 1.0"); }},
      {"ParaAddKonstQuell", "0000000000.0000000000x0.5",
       [](DTAKOORDTRANS& w) { EXPECT_EQ(w.scaling(true).xSummand + " " + w.scaling(true).ySummand, "0.0 0.0"); }},
      // Too large for the text the window holds a summand in.
      {"ParaAddKonstZiel", "0000000000.0000000001e21",
       [](DTAKOORDTRANS& w) { EXPECT_EQ(w.scaling(false).xSummand + " " + w.scaling(false).ySummand, "0.0 0.0"); }},
      {"Para3D", "J", [](DTAKOORDTRANS&) { EXPECT_FALSE(g3DModus); }},
      {"ParaKonstCheck", "TTX",
       [](DTAKOORDTRANS& w) { EXPECT_FALSE(w.scaling(true).add || w.scaling(true).multiply); }},
      {"ParaEllipsQ", refusedEllipsoid,
       [](DTAKOORDTRANS& w) {
         EXPECT_EQ(w.userEllipsoids().source.number, 10);
         EXPECT_GT(w.userEllipsoids().source.semiMajor, 6e6);
       }},
      {"ParaKoordSys1", std::string(112, '?') + "02",
       [](DTAKOORDTRANS& w) { EXPECT_EQ(w.userCoordSystems().systems[0].parameters[2], 500000); }},
      {"ParaBezSys", "0000000001.0" + std::string(10, '0') + "1e" + std::string(144, '0') + "11",
       [](DTAKOORDTRANS& w) { EXPECT_EQ(w.userDatumShift().values[0][0], 0); }},
      {"ParaDateiKonf", "00100300099999900X;TXTFFFFF0FF0FFFFFFF2;TFFFFTXTFFFFFFFPFFF",
       [](DTAKOORDTRANS& w) { EXPECT_EQ(w.fileSettings().widthX, 99); }},
  };
  w().PROFILARRAY2PRG({});
  const std::vector<ProfilePair> defaults = w().PROFILPRG2ARRAY();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<ProfilePair> pairs = defaults;
    setValue(pairs, c.key, c.value);
    const fs::path path = folder_ / "damaged.kna";
    writeAll(path, DTAKOORDTRANS::profileFileText(pairs));
    w().PROKONFLADEN(path.string());
    EXPECT_EQ(takeError(), path.string() + kReplaced + c.key);
    c.check(w());
    // Only what was accepted is kept, so the next save holds the default in place of the damage.
    EXPECT_EQ(w().PROFILPRG2ARRAY(), defaults);
  }
}

// Numeric fields are read with the program's one number grammar, as source values are: a minus
// sign U+2212 and grouped digits are numbers, a field that is only partly one is replaced and named.
TEST_F(ProfilesTest, NumericFieldsReadAsTheNumberGrammarReadsThem) {
  w().PROFILARRAY2PRG({});
  const std::vector<ProfilePair> defaults = w().PROFILPRG2ARRAY();
  const struct {
    std::string value;
    const char* summands;  // as applied
    bool named;
  } cases[] = {
      {"\u221200000003.25     1'000.5", "-3.25 1000.5", false},
      {"0000000001.5    1_000.25", "1.5 1000.25", false},
      {"0000000001.5  12.5 metre", "0.0 0.0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::vector<ProfilePair> pairs = defaults;
    setValue(pairs, "ParaAddKonstQuell", c.value);
    const fs::path path = folder_ / "grammar.kna";
    writeAll(path, DTAKOORDTRANS::profileFileText(pairs));
    w().PROKONFLADEN(path.string());
    EXPECT_EQ(takeError(), c.named ? path.string() + kReplaced + "ParaAddKonstQuell" : std::string());
    EXPECT_EQ(w().scaling(true).xSummand + " " + w().scaling(true).ySummand, c.summands);
  }
}

// A selection record whose fields the lists do not offer is named, and so is a pair of constants
// that is empty while its check is on: what a run applies is what the message says.
TEST_F(ProfilesTest, ReplacedSystemsAndEmptyCheckedConstantsAreNamed) {
  w().PROFILARRAY2PRG({});
  const std::vector<ProfilePair> defaults = w().PROFILPRG2ARRAY();
  std::string record;
  for (const auto& [key, value] : defaults) {
    if (key == "ParaKoord") record = value;
  }
  ASSERT_EQ(record.size(), 50u);
  const auto changed = [&](std::size_t at, const std::string& with) {
    return std::string(record).replace(at, 4, with);
  };
  const struct {
    const char* what;
    std::string value;
    bool named;
  } cases[] = {
      {"as saved", record, false},
      {"unknown source system", changed(8, "9999"), true},
      {"unknown target unit", changed(25 + 16, "0077"), true},
      {"unknown reference system", changed(12, "9999"), true},
      {"one character short", record.substr(0, 49), true},
      {"a strip the system has none of", changed(20, "0099"), true},
      {"a without-strip flag neither T nor F", record.substr(0, 24) + "X" + record.substr(25), true},
      // Read as the number it names, which the lists hold: applied as written.
      {"a field of blanks and a sign", changed(12, " +" + record.substr(14, 2)), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ProfilePair> pairs = defaults;
    setValue(pairs, "ParaKoord", c.value);
    const fs::path path = folder_ / "systems.kna";
    writeAll(path, DTAKOORDTRANS::profileFileText(pairs));
    w().PROKONFLADEN(path.string());
    EXPECT_EQ(takeError(), c.named ? path.string() + kReplaced + "ParaKoord" : std::string());
    if (!c.named) {
      EXPECT_EQ(w().systemString(), record);
    }
  }

  std::vector<ProfilePair> doubled = defaults;
  setValue(doubled, "ParaKonstCheck", "FTFF");
  setValue(doubled, "ParaMultiplikQuell", "0000000002.00000000002.0");
  const fs::path first = folder_ / "doubled.kna";
  writeAll(first, DTAKOORDTRANS::profileFileText(doubled));
  w().PROKONFLADEN(first.string());
  EXPECT_EQ(takeError(), "");
  EXPECT_EQ(w().scaling(true).xFactor + " " + w().scaling(true).yFactor, "2.0 2.0");
  setValue(doubled, "ParaMultiplikQuell", "");
  const fs::path second = folder_ / "emptied.kna";
  writeAll(second, DTAKOORDTRANS::profileFileText(doubled));
  w().PROKONFLADEN(second.string());
  EXPECT_EQ(takeError(), second.string() + kReplaced + "ParaMultiplikQuell");
  EXPECT_EQ(w().scaling(true).xFactor + " " + w().scaling(true).yFactor, "1.0 1.0");
}

TEST_F(ProfilesTest, AnUnreadableIniValueIsReplacedAtStartNamedOnceAndSavedSound) {
  close();
  const std::string& ini = shellLook().iniFile;
  ASSERT_TRUE(WRITEINISTRING("ProgrammFen", "ParaMultiplikZiel", "abcdefghijklmnopqrstuvwxyz", ini));
  ASSERT_TRUE(WRITEINISTRING("ProgrammFen", "ParaBezAuto", "yes", ini));
  ASSERT_TRUE(WRITEINISTRING("ProgrammFen", "ParaMultiplikQuell", "0000000000.00000000000.0", ini));
  takeError();
  open();
  EXPECT_EQ(takeError(), ini + kReplaced + "ParaBezAuto, ParaMultiplikQuell, ParaMultiplikZiel");
  EXPECT_EQ(w().scaling(true).xFactor + " " + w().scaling(true).yFactor, "1.0 1.0");
  EXPECT_EQ(w().scaling(false).xFactor, "1.0");
  EXPECT_EQ(w().scaling(false).yFactor, "1.0");
  close();
  EXPECT_EQ(GETINISTRING("ProgrammFen", "ParaMultiplikZiel", ini), "0000000001.00000000001.0");
  EXPECT_EQ(GETINISTRING("ProgrammFen", "ParaMultiplikQuell", ini), "0000000001.00000000001.0");
  open();
  EXPECT_EQ(takeError(), "");
}

TEST_F(ProfilesTest, SeparatorsOutsideAsciiStayWholeAndTheProfileReadsBackAsSaved) {
  setDistinctState();
  {
    FileSettings v = w().fileSettings();
    v.sourceSeparator = "\xC2\xA7";      // section sign
    v.targetSeparator = "\xE2\x82\xAC";  // euro sign
    w().setFileSettings(v);
  }
  const std::vector<ProfilePair> saved = w().PROFILPRG2ARRAY();
  const std::string options = saved[23].second;
  EXPECT_EQ(QString::fromStdString(options).size(), 59);
  EXPECT_EQ(QString::fromStdString(options).toStdString(), options);  // valid UTF-8

  const fs::path file = folder_ / "signs.kna";
  answer(file);
  w().PROKONFSICHERN(saved[14].second);
  w().PROFILARRAY2PRG({});
  w().PROKONFLADEN(file.string());
  EXPECT_EQ(takeError(), "");
  EXPECT_EQ(w().PROFILPRG2ARRAY(), saved);
  EXPECT_EQ(w().fileSettings().sourceSeparator, "\xC2\xA7");

  close();
  open();
  EXPECT_EQ(w().fileSettings().targetSeparator, "\xE2\x82\xAC");
  EXPECT_EQ(w().PROFILPRG2ARRAY(), saved);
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
  EXPECT_EQ(profileValue("ParaKomKoTr"), "  two blanks before, one after ");
  EXPECT_EQ(w().decimals(true), kNksAuto);
  // A line break inside a value must not start a line of its own.
  const std::string text = DTAKOORDTRANS::profileFileText({{"ParaKomKoTr", "a\r\nParaDateiQ          b"}});
  EXPECT_EQ(text, "VELDOMAR KNA\r\nParaKomKoTr         a  ParaDateiQ          b\r\n");
}

TEST_F(ProfilesTest, TheIniStoreKeepsBlanksThatMatterAndNumbersTooWideForTheirField) {
  setProfileComment(" indented comment ");
  {
    FileSettings v = w().fileSettings();
    v.xMin.clear();
    v.xMax = "5000";
    v.comment = "\"quoted\"";
    w().setFileSettings(v);
  }
  w().STANDARDKOORDSYS(1);
  {
    auto v = w().userCoordSystems();
    v.systems[0].parameters[7] = 12345678901234567.0;  // wider than its 14 characters
    w().setUserCoordSystems(v);
  }
  const std::vector<ProfilePair> before = w().PROFILPRG2ARRAY();
  close();
  EXPECT_EQ(GETINISTRING("ProgrammFen", "ParaWertBeschr", shellLook().iniFile), "\"            5000\"");
  open();
  EXPECT_EQ(w().fileSettings().xMax, "5000");
  EXPECT_EQ(profileValue("ParaKomKoTr"), " indented comment ");
  EXPECT_EQ(w().fileSettings().comment, "\"quoted\"");
  EXPECT_NEAR(w().userCoordSystems().systems[0].parameters[7], 12345678901234567.0,
              1e8);  // nine significant digits in 14 characters
  EXPECT_EQ(w().PROFILPRG2ARRAY(), before);
  const std::string system1 = before[17].second;
  EXPECT_EQ(system1.size(), 114u);
  EXPECT_EQ(system1.find('*'), std::string::npos) << system1;
}

TEST_F(ProfilesTest, FileNamesKeepTheirCaseAndAreFoundAgainInTheUsersDataFolder) {
  const fs::path data = folder_ / "Data";
  fs::create_directories(data);
  writeAll(data / "Points.TXT", "1 2\n");
  writeAll(data / "Grid.GSB", "no grid");
  {
    auto v = w().ntv2Choice();
    v.folder = data.string() + "/";
    w().setNtv2Choice(v);
  }
  // The names as a profile holds them, file mode still off.
  std::vector<ProfilePair> pairs = w().PROFILPRG2ARRAY();
  setValue(pairs, "ParaDateiQ", (data / "Points.TXT").string());
  setValue(pairs, "ParaDateiZ", (data / "Out.TXT").string());
  w().PROFILARRAY2PRG(pairs);
  EXPECT_EQ(w().fileNames().source, (data / "Points.TXT").string());
  EXPECT_EQ(w().fileNames().target, (data / "Out.TXT").string());
  EXPECT_EQ(w().ntv2Choice().folder, data.string() + "/");
  EXPECT_TRUE(w().fileMode());
  EXPECT_TRUE(gDateiModus);
  EXPECT_TRUE(w().ODCKOORDQX->isReadOnly());

  // The files moved into the user's data folder (its name now in lower case); the old folder is gone.
  const fs::path userData = folder_ / "UserData";
  fs::create_directories(userData);
  fs::rename(data / "Points.TXT", userData / "points.txt");
  fs::remove_all(data);
  w().PROFILARRAY2PRG(pairs);
  EXPECT_EQ(w().fileNames().source, (userData / "points.txt").string());
  EXPECT_EQ(w().fileNames().target, (userData / "Out.TXT").string());
  EXPECT_TRUE(w().ntv2Choice().folder.empty());
  // A grid that is no grid is refused by the library and leaves no name behind.
  pairs[11].second = (userData / "points.txt").string();
  w().PROFILARRAY2PRG(pairs);
  EXPECT_TRUE(w().ntv2Choice().file.empty());

  // Only a source file: no file mode, the source fields stay writable.
  pairs[25].second.clear();
  w().PROFILARRAY2PRG(pairs);
  EXPECT_FALSE(w().fileMode());
  EXPECT_FALSE(gDateiModus);
  EXPECT_FALSE(w().ODCKOORDQX->isReadOnly());
}

TEST_F(ProfilesTest, AnEmptyProfileLeavesEveryPartAtItsDefault) {
  setDistinctState();
  w().PROFILARRAY2PRG({});
  EXPECT_EQ(w().userCoordSystems().systems[0].type, 2);
  EXPECT_EQ(w().userCoordSystems().systems[0].parameters[2], 500000);
  EXPECT_EQ(w().userDatumShift().method, 1);
  EXPECT_EQ(w().userDatumShift().values[1][0], 0);
  EXPECT_EQ(w().userEllipsoids().source.number, 10);
  EXPECT_TRUE(w().userCoordSystems().comment.empty() && w().userDatumShift().comment.empty() &&
              w().userEllipsoids().comment.empty() && w().fileSettings().comment.empty());
  EXPECT_FALSE(g3DModus);
  EXPECT_EQ(w().ODCNKSSOLLQ->text().toStdString(), "A");
  EXPECT_FALSE(w().ODCAUTOBEZSYSTEM->Checked());
  EXPECT_TRUE(w().ntv2Choice().autoAssign);  // kept
  EXPECT_TRUE(w().ntv2PolygonCheck());       // kept
  EXPECT_EQ(profileValue("ParaKomKoTr"), "Default settings");
  EXPECT_EQ(w().scaling(true).xSummand, "0.0");
  EXPECT_EQ(w().scaling(false).yFactor, "1.0");
  EXPECT_FALSE(w().scaling(true).add);
  EXPECT_EQ(w().runOptions().source, filetrans::SourceFormat::Text);
  EXPECT_EQ(w().fileSettings().shapeObject, "P");
  EXPECT_EQ(w().fileSettings().filterWords.count, 0);
  EXPECT_TRUE(w().fileSettings().xMax.empty());
  EXPECT_FALSE(w().runOptions().pointTexts);
}

}  // namespace
}  // namespace vdm::mainwindow::testing
