// The program as the user starts it: the same wiring and start as main(), then driven through
// its windows with keys and clicks. Nothing here installs behaviour of its own.
#include "program/program.h"

#include <gtest/gtest.h>
#include "../support/file_bytes.h"
#include "../support/run_until.h"
#include "../support/scoped_env.h"
#include "../support/scratch_folder.h"

#include <QLineEdit>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "app/appglobals.h"
#include "app/appstart.h"
#include "app/batchfile.h"
#include "app/startpaths.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "helpers/ini.h"
#include "helpers/sysquery.h"
#include "helpers/runflags.h"
#include "filetrans/runfiles.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"
#include "platform/table/table.h"
#include "platform/system/shell.h"

namespace vdm::program {
namespace {

using ::vdm::test::writeAll;

namespace fs = std::filesystem;
using mainwindow::DTAKOORDTRANS;
using mainwindow::FileSettings;

using ::vdm::test::runUntil;
using ::vdm::test::ScopedEnv;

class Program : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gui::testApp();
    wireProgram();
  }

  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    user_ = root_ + "veldomar/";
    fs::create_directories(user_);
    userEnv_.emplace("VELDOMAR_USER_DIR", user_);
    dataEnv_.emplace("VELDOMAR_DATA_DIR", VELDOMAR_DATA_DIR);
    // A settings file of this version without the greeting, English texts whatever the locale.
    ASSERT_TRUE(WRITEINISTRING("Copyright", "Version", std::string(vdm::gProgTitel) + " " + vdm::gVersion, ini()));
    ASSERT_TRUE(WRITEINISTRING("Config", "Begruessung", "F", ini()));
    ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", "eng", ini()));
    ASSERT_TRUE(WRITEINISTRING("Config", "DateiNachfrage", "F", ini()));
    // One process runs program after program; each starts as if no value line was written yet.
    mainwindow::forgetProtocolValueLines();
  }

  void TearDown() override {
    if (app::gShell != nullptr) {
      app::gEndeNachfrage = false;
      app::gShell->EndWindow();
      gui::deliverQueuedEvents();
    }
  }

  // What main() does before its event loop; the test's own event processing runs the loop.
  DTAKOORDTRANS& start() {
    app::WINSHELL* shell = app::STARTWINDOWS();
    EXPECT_NE(shell, nullptr);
    EXPECT_NE(mainwindow::gKoordTrans, nullptr);
    gui::deliverQueuedEvents();
    return *mainwindow::gKoordTrans;
  }

  // Both EPSG codes typed into their fields, each applied with Enter.
  static void applyEpsgCodes(DTAKOORDTRANS& w, const char* source, const char* target) {
    for (QLineEdit* epsg : {static_cast<QLineEdit*>(w.ODCSLEEPSGQ), static_cast<QLineEdit*>(w.ODCSLEEPSGZ)}) {
      type(epsg, epsg == w.ODCSLEEPSGQ ? source : target);
      gui::pressKey(epsg, Qt::Key_Return);
    }
  }

  // The source and target files of file mode, as the profile holds them for the next start.
  bool profileFiles(const std::string& source, const std::string& target) const {
    return WRITEINISTRING("ProgrammFen", "ParaDateiQ", source, ini()) &&
           WRITEINISTRING("ProgrammFen", "ParaDateiZ", target, ini());
  }

  // The program started for a batch file: the folders in/ (holding berlin.txt) and out/ of the
  // scratch root, EPSG:25832 into EPSG:25833, ";"-separated text sources as the file dialog sets them.
  DTAKOORDTRANS& startForBatch() {
    fs::create_directories(root_ + "in/");
    fs::create_directories(root_ + "out/");
    writeAll(root_ + "in/berlin.txt", "796987.274;5827473.090\r\n");
    DTAKOORDTRANS& w = start();
    applyEpsgCodes(w, "25832", "25833");
    FileSettings settings = w.fileSettings();
    settings.sourceFormat = "TXT";
    settings.sourceBySeparator = true;
    w.setFileSettings(settings);
    return w;
  }

  std::string ini() const { return user_ + app::kIniFileName; }
  std::string status() const { return app::gShell->statusBar()->GetText(app::WINSHELL::kStatusItem); }

  static void type(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->clear();
    gui::typeText(edit, text);
  }
  static std::string shown(const QLineEdit* edit) { return edit->text().toStdString(); }

  std::string protocol() const { return ::vdm::test::readAll(user_ + "UserData/" + filetrans::kProtocolFileName); }

  ::vdm::test::ScratchFolder scratch_;  // removed after TearDown has ended the program
  const std::string& root_ = scratch_.path();
  std::string user_;
  std::optional<ScopedEnv> userEnv_;
  std::optional<ScopedEnv> dataEnv_;
  gui::ScriptedDialogProvider dialogs_;
  gui::ScopedDialogProvider scopedDialogs_{&dialogs_};
};

TEST_F(Program, StartsWithItsMainWindowInTheShell) {
  DTAKOORDTRANS& w = start();
  EXPECT_EQ(&app::gShell->mainWindow()->window(), static_cast<gui::Window*>(&w));
  EXPECT_TRUE(w.IsVisible());
  EXPECT_TRUE(runUntil([&] { return status() == "Single points"; })) << status();
}

// A run killed before its end leaves its temporary object file in the user folder; the next start
// removes it, and leaves one whose process still runs.
TEST_F(Program, AStartRemovesTheTemporaryObjectFileOfAKilledRun) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = user_ + "veldomar." + std::to_string(child) + "_1.tmp";
  const std::string living = user_ + "veldomar.1_1.tmp";  // process 1 always runs
  for (const std::string& path : {dead, living}) writeAll(path, "objects");
  start();
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(living));
}

TEST_F(Program, EnterWalksThroughThePointCalculatesAndAppliesEpsgCodes) {
  DTAKOORDTRANS& w = start();
  // Enter in the EPSG fields: Gauss-Krueger zone 3 on DHDN to UTM zone 32 on ETRS89.
  type(w.ODCSLEEPSGQ, "31467");
  gui::pressKey(w.ODCSLEEPSGQ, Qt::Key_Return);
  type(w.ODCSLEEPSGZ, "25832");
  gui::pressKey(w.ODCSLEEPSGZ, Qt::Key_Return);
  EXPECT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMKOORDQ), 2);
  EXPECT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMSTRQ), 3);
  EXPECT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMKOORDZ), 3);
  EXPECT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMSTRZ), 32);
  EXPECT_EQ(w.ODCTEXT11->Caption().rfind("EPSG 31467: ", 0), 0u) << w.ODCTEXT11->Caption();
  EXPECT_EQ(w.ODCTEXT12->Caption().rfind("EPSG 25832: ", 0), 0u) << w.ODCTEXT12->Caption();
  type(w.ODCNKSSOLLZ, "3");

  type(w.ODCKOORDQX, "3500000");
  gui::pressKey(w.ODCKOORDQX, Qt::Key_Return);
  EXPECT_TRUE(w.ODCKOORDQY->hasFocus());
  EXPECT_TRUE(w.ODCKOORDZX->text().isEmpty());
  gui::typeText(w.ODCKOORDQY, "5500000");
  gui::pressKey(w.ODCKOORDQY, Qt::Key_Return);
  EXPECT_TRUE(w.ODCKOORDQX->hasFocus());
  // EPSG 31467 brings DHDN with the BeTA2007 grid, whose partner is WGS 84; once the other side
  // shows ETRS89 the window keeps the neutral DHDN set (EPSG:1777, position vector), and cs2cs
  // with that set gives 499925.163457 5498239.803699.
  EXPECT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMBEZQ), 17);
  EXPECT_EQ(shown(w.ODCKOORDZX), "499925.163");
  EXPECT_EQ(shown(w.ODCKOORDZY), "5498239.804");
}

// A typed easting that is not wholly a number: Enter in the easting moves on and leaves it as
// typed; the calculation reads it as 0 and the field then shows 0.
TEST_F(Program, AnEastingThatIsNoNumberComputesNothingAndIsNamed) {
  DTAKOORDTRANS& w = start();
  type(w.ODCSLEEPSGQ, "31467");
  gui::pressKey(w.ODCSLEEPSGQ, Qt::Key_Return);
  type(w.ODCSLEEPSGZ, "25832");
  gui::pressKey(w.ODCSLEEPSGZ, Qt::Key_Return);
  type(w.ODCNKSSOLLZ, "3");
  type(w.ODCKOORDQX, "3500000");
  type(w.ODCKOORDQY, "5500000");
  gui::pressKey(w.ODCKOORDQY, Qt::Key_Return);
  ASSERT_EQ(shown(w.ODCKOORDZX), "499925.163");

  type(w.ODCKOORDQX, "12.5abc");
  gui::pressKey(w.ODCKOORDQX, Qt::Key_Return);
  EXPECT_TRUE(w.ODCKOORDQY->hasFocus());
  EXPECT_EQ(shown(w.ODCKOORDQX), "12.5abc");
  EXPECT_EQ(shown(w.ODCKOORDZX), "499925.163");

  gui::pressKey(w.ODCKOORDQY, Qt::Key_Return);
  EXPECT_EQ(shown(w.ODCKOORDQX), "12.5abc");
  EXPECT_EQ(shown(w.ODCKOORDZX), "");
  EXPECT_EQ(shown(w.ODCKOORDZY), "");
  EXPECT_EQ(controls::gMeldung->GETFEHLER(),
            "Nothing was computed: the field Easting holds \"12.5abc\", which is not a number");
  EXPECT_TRUE(w.ODCKOORDQX->hasFocus());
}

TEST_F(Program, EachCalculationOfANewPointWritesItsProtocolLineAndARepeatNone) {
  DTAKOORDTRANS& w = start();
  type(w.ODCSLEEPSGQ, "31467");
  gui::pressKey(w.ODCSLEEPSGQ, Qt::Key_Return);
  auto valueLines = [&] {
    const std::string text = protocol();
    int lines = 0;
    for (auto at = text.find(" --> "); at != std::string::npos; at = text.find(" --> ", at + 1)) ++lines;
    return lines;
  };
  const struct {
    const char* x;
    const char* y;
    bool byEnter;
    int lines;  // value lines in the protocol afterwards
  } steps[] = {
      {"3500000", "5500000", true, 1},
      {"3500100", "5500000", false, 2},
      {"3500100", "5500000", true, 2},  // the same calculation again repeats no line
      {"3500000", "5500000", false, 3},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.x) + (step.byEnter ? " by Enter" : " by button"));
    type(w.ODCKOORDQX, step.x);
    type(w.ODCKOORDQY, step.y);
    if (step.byEnter) {
      gui::pressKey(w.ODCKOORDQY, Qt::Key_Return);
    } else {
      gui::clickWidget(w.OCCBUTBERECHNEN);
    }
    EXPECT_FALSE(w.ODCKOORDZX->text().isEmpty());
    EXPECT_EQ(valueLines(), step.lines) << protocol();
  }
}

TEST_F(Program, EpsgCodesRefuseWhatTheyCannotApplyAndSwitchTo3D) {
  DTAKOORDTRANS& w = start();
  const std::string noEpsg = w.meldung(83);
  const struct {
    const char* code;
    int system;         // source system afterwards
    const char* error;  // error line, "" for none
    bool threeD;
  } cases[] = {
      {"31467", 2, "", false},
      {"", 2, "", false},  // an empty field: nothing happens
      {"70000", 2, "The EPSG code 70000 is not available", false},
      {"4978", 500, "", true},
      {"25832", 3, "", true},  // a two-dimensional code leaves 3D mode on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    type(w.ODCSLEEPSGQ, c.code);
    gui::pressKey(w.ODCSLEEPSGQ, Qt::Key_Return);
    EXPECT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMKOORDQ), c.system);
    const std::string error = controls::gMeldung->GETFEHLER();
    EXPECT_EQ(error == "-" ? std::string() : error, c.error);
    if (*c.error != '\0') {
      EXPECT_EQ(w.ODCTEXT11->Caption(), noEpsg);
    }
    EXPECT_EQ(mainwindow::g3DModus, c.threeD);
    EXPECT_EQ(w.OCCRADIO3D->Checked(), c.threeD);
    EXPECT_EQ(shown(w.ODCSLEEPSGQ), c.code);  // the typed code stays
  }
}

TEST_F(Program, TheTwoAndThreeDimensionalButtonsAreOneGroup) {
  DTAKOORDTRANS& w = start();
  const struct {
    gui::RadioButton* clicked;
    bool threeD;
  } clicks[] = {{w.OCCRADIO3D, true}, {w.OCCRADIO2D, false}, {w.OCCRADIO2D, false}, {w.OCCRADIO3D, true}};
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.clicked->Name());
    gui::clickWidget(click.clicked);
    EXPECT_EQ(w.OCCRADIO3D->Checked(), click.threeD);
    EXPECT_EQ(w.OCCRADIO2D->Checked(), !click.threeD);
    EXPECT_EQ(mainwindow::g3DModus, click.threeD);
  }
}

TEST_F(Program, TheUnitBoxFollowsTheSystemsUnit) {
  DTAKOORDTRANS& w = start();
  const int allUnits = static_cast<int>(w.katalog().AEINHEITEN_.size());
  const struct {
    const char* what;
    const char* epsg;  // "" : the text notation 51 from the list of all systems
    int rows;          // 0: every unit
    int unit;
    const char* shown;
    bool enabled;
  } cases[] = {
      {"metric", "31467", 0, 1, "Metre", true},
      {"US survey feet", "2227", 0, 4, "US survey foot", true},
      {"degrees", "4326", 1, mainwindow::kNoChoice, "No unit", false},
      {"geocentric", "4978", 1, 1, "Metre", false},
      {"text notation", "", 1, mainwindow::kNoChoice, "No unit", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (*c.epsg != '\0') {
      type(w.ODCSLEEPSGQ, c.epsg);
      gui::pressKey(w.ODCSLEEPSGQ, Qt::Key_Return);
    } else {
      gui::chooseComboItem(*w.ODCCOMKONTQ, w.ODCCOMKONTQ->FindItemValue(std::int64_t{10}));
      gui::chooseComboItem(*w.ODCCOMLANDQ, w.ODCCOMLANDQ->ItemCount());
      gui::chooseComboItem(*w.ODCCOMKOORDQ, w.ODCCOMKOORDQ->FindItemValue(std::int64_t{51}));
      ASSERT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMKOORDQ), 51);
    }
    EXPECT_EQ(w.ODCCOMEINHQ->ItemCount(), c.rows == 0 ? allUnits : c.rows);
    EXPECT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMEINHQ), c.unit);
    EXPECT_EQ(w.ODCCOMEINHQ->GetItem(w.ODCCOMEINHQ->CurrentItemNo()), c.shown);
    EXPECT_EQ(w.ODCCOMEINHQ->IsEnabled(), c.enabled);
  }
}

// A profile that names a source and a target file starts the program in file mode; each way back
// leads to single points again, and the question answered No keeps file mode.
TEST_F(Program, FileModeFromTheProfileShowsAndOffersTheWayBack) {
  const std::string source = root_ + "Points.TXT";
  writeAll(source, "3500000 5500000\n");
  const std::string target = root_ + "Out.TXT";
  ASSERT_TRUE(profileFiles(source, target));
  enum class Way { KeyInSource, ClickInSource };
  const struct {
    const char* what;
    Way way;
    int answer;  // to the question, when one is asked
    int text;    // the window's text shown or asked
    bool stays;  // file mode stays on
  } cases[] = {
      {"key in the source, yes", Way::KeyInSource, kButtonYes, 62, false},
      {"click in the source, yes", Way::ClickInSource, kButtonYes, 62, false},
      {"key in the source, no", Way::KeyInSource, kButtonNo, 62, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DTAKOORDTRANS& w = start();
    ASSERT_TRUE(w.fileMode());
    EXPECT_TRUE(gDateiModus);
    EXPECT_EQ(status(), "Files");
    EXPECT_TRUE(w.ODCKOORDQX->isReadOnly());
    dialogs_.messageBoxRequests.clear();
    dialogs_.messageBoxAnswers = {c.answer};
    switch (c.way) {
      case Way::KeyInSource:
        w.ODCKOORDQX->setFocus();
        gui::typeText(w.ODCKOORDQX, "1");
        break;
      case Way::ClickInSource:
        gui::clickWidget(w.ODCKOORDQX);
        break;
    }
    ASSERT_EQ(dialogs_.messageBoxRequests.size(), 1u);
    EXPECT_EQ(dialogs_.messageBoxRequests.front().text, w.meldung(c.text));
    EXPECT_EQ(w.fileMode(), c.stays);
    EXPECT_EQ(gDateiModus, c.stays);
    EXPECT_EQ(status(), c.stays ? "Files" : "Single points");
    EXPECT_EQ(w.ODCKOORDQX->isReadOnly(), c.stays);
    // Back in single points the typed point calculates again.
    if (!c.stays) {
      applyEpsgCodes(w, "31467", "25832");
      type(w.ODCKOORDQX, "3500000");
      type(w.ODCKOORDQY, "5500000");
      gui::clickWidget(w.OCCBUTBERECHNEN);
      EXPECT_EQ(shown(w.ODCKOORDZX).substr(0, 10), "499925.163");
    }
    app::gEndeNachfrage = false;
    app::gShell->EndWindow();
    gui::deliverQueuedEvents();
    // The program's own close saved the profile; the next start reads the files again.
    ASSERT_TRUE(profileFiles(source, target));
  }
}

// A profile that names a text source and target starts in file mode; calculate runs the file
// through the same transformation as a typed point, the button stops a run meanwhile and is
// itself again afterwards.
TEST_F(Program, CalculateInFileModeRunsTheFile) {
  const std::string source = root_ + "Points.txt";
  writeAll(source, "3500000;5500000\r\n3500000;5500000\r\nno point\r\n");
  const std::string target = root_ + "Out.txt";
  ASSERT_TRUE(profileFiles(source, target));
  DTAKOORDTRANS& w = start();
  ASSERT_TRUE(w.fileMode());
  applyEpsgCodes(w, "31467", "25832");
  // What the file dialog sets: values divided by ";" in the source and the target.
  FileSettings settings = w.fileSettings();
  settings.sourceBySeparator = settings.targetBySeparator = true;
  w.setFileSettings(settings);
  const std::string caption = w.OCCBUTBERECHNEN->Caption();
  gui::clickWidget(w.OCCBUTBERECHNEN);
  EXPECT_FALSE(gDateiLaeuft);
  EXPECT_EQ(w.OCCBUTBERECHNEN->Caption(), caption);
  EXPECT_EQ(w.lastRun().points, 2);
  EXPECT_EQ(w.lastRun().errors, 1);
  // The values cs2cs gives with the DHDN set the window keeps (see the EPSG test above), in the
  // target system's own decimals.
  EXPECT_EQ(::vdm::test::readAll(target), "499925.16345655;5498239.80369943\r\n499925.16345655;5498239.80369943\r\n");
  EXPECT_NE(protocol().find(w.meldung(5) + " 3: " + w.meldung(23)), std::string::npos) << protocol();
  // The run's block names both files and both systems with the strip of each.
  const std::string systems = w.protocolSystemLines();
  EXPECT_EQ(protocol().rfind(std::string(50, '-') + "\r\n" + source + "\r\n   -->\r\n" + target + "\r\n" +
                                 std::string(20, '-') + "\r\n" + systems + std::string(20, '-') + "\r\n",
                             0),
            0U)
      << protocol();
  EXPECT_NE(systems.find("   -->\r\n" + w.ODCCOMKOORDZ->GetItem(w.ODCCOMKOORDZ->CurrentItemNo()) + "\r\nZone 32\r\n"),
            std::string::npos)
      << systems;
}

// The fields after a run show the last point it computed, and nothing when it computed none: a
// read position on the name column makes every line an error.
TEST_F(Program, AfterARunTheFieldsShowItsLastComputedPointOrNothing) {
  const std::string source = root_ + "Named.txt";
  const std::string target = root_ + "Out.txt";
  writeAll(source, "3500000;5500000\r\n");
  ASSERT_TRUE(profileFiles(source, target));
  DTAKOORDTRANS& w = start();
  ASSERT_TRUE(w.fileMode());
  applyEpsgCodes(w, "31467", "25832");
  const struct {
    const char* what;
    const char* lines;
    int readPosition;
    long points;
    long errors;
  } cases[] = {
      {"read position on the name", "P1;3500000;5500000\r\nP2;3500000;5500000\r\nP3;3500000;5500000\r\n", 1, 0, 3},
      {"one point among errors", "P1;3500000;5500000\r\nP2;x;5500000\r\nP3;x;5500000\r\n", 2, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll(source, c.lines);
    FileSettings settings = w.fileSettings();
    settings.sourceBySeparator = settings.targetBySeparator = true;
    settings.readPosition = c.readPosition;
    w.setFileSettings(settings);
    gui::clickWidget(w.OCCBUTBERECHNEN);
    ASSERT_FALSE(gDateiLaeuft);
    EXPECT_EQ(w.lastRun().points, c.points) << w.lastRun().message;
    EXPECT_EQ(w.lastRun().errors, c.errors);
    for (const QLineEdit* field : {w.ODCKOORDQX, w.ODCKOORDQY, w.ODCKOORDZX, w.ODCKOORDZY}) {
      if (c.points == 0) {
        EXPECT_EQ(shown(field), "");
      } else {
        EXPECT_NE(shown(field), "");
      }
    }
  }
  EXPECT_EQ(shown(w.ODCKOORDQX).rfind("3500000", 0), 0u) << shown(w.ODCKOORDQX);
  EXPECT_EQ(shown(w.ODCKOORDZX).rfind("499925.", 0), 0u) << shown(w.ODCKOORDZX);
}

// A CSV source into a dBase table from the window: the name in front of the coordinates is read
// past, a quoted value with the decimal comma is a number, and the table holds the same values as
// the text run above.
TEST_F(Program, CalculateRunsACsvFileIntoADBaseTable) {
  const std::string source = root_ + "Points.csv";
  writeAll(source, "P1;\"3500000,0\";5500000\r\nP2;x;5500000\r\n");
  const std::string target = root_ + "Out.dbf";
  ASSERT_TRUE(profileFiles(source, target));
  DTAKOORDTRANS& w = start();
  ASSERT_TRUE(w.fileMode());
  applyEpsgCodes(w, "31467", "25832");
  // What the file dialog sets for these formats.
  FileSettings settings = w.fileSettings();
  settings.sourceFormat = "CSV";
  settings.targetFormat = "DBF";
  settings.readPosition = 2;
  settings.decimalCommaSource = true;
  w.setFileSettings(settings);
  gui::clickWidget(w.OCCBUTBERECHNEN);
  EXPECT_EQ(w.lastRun().points, 1) << w.lastRun().message;
  EXPECT_EQ(w.lastRun().errors, 1);
  ASSERT_TRUE(table::DBUSEUNIVERSAL(target, "LOOK", true, true));
  table::WorkArea* area = table::workArea("LOOK");
  ASSERT_EQ(area->recordCount(), 1);
  EXPECT_EQ(area->field(1)->name, "KOORDXZ");
  // Right-aligned in the field, in the target system's own decimals (the run's automatic ones):
  // 19 places hold any value of a system at 8 decimals.
  EXPECT_EQ(area->field(1)->width, 19);
  EXPECT_EQ(area->fieldText(1) + ";" + area->fieldText(2), "    499925.16345655;   5498239.80369943");
  table::closeArea("LOOK");
}

// The batch command file dropped into the user folder of the running program: found by the
// shell's timer, it runs every text file of a folder into CSV files, is erased, and its
// $APPCLOSE ends the program without the exit question.
TEST_F(Program, BatchCommandFileRunsTextFilesIntoCsvAndClosesTheProgram) {
  const std::string in = root_ + "in/";
  const std::string out = root_ + "out/";
  DTAKOORDTRANS& w = startForBatch();
  writeAll(in + "muenchen.txt", "691602.325;5334778.894\r\n");
  // What the file dialog sets: CSV targets.
  FileSettings settings = w.fileSettings();
  settings.targetFormat = "CSV";
  w.setFileSettings(settings);
  app::gEndeNachfrage = true;
  dialogs_.messageBoxRequests.clear();
  const std::string command = user_ + app::kBatchFileName;
  writeAll(command + ".part", "// converts the folder\r\n$input = " + in + "*.txt\r\n$OUTPUT=" + out +
                                  "*.csv\r\n$RUN // both files\r\n$APPCLOSE\r\n");
  ::chmod((command + ".part").c_str(), 0600);
  fs::rename(command + ".part", command);
  EXPECT_TRUE(runUntil([] { return app::gShell == nullptr; }));
  EXPECT_FALSE(fs::exists(command));
  EXPECT_TRUE(dialogs_.messageBoxRequests.empty());
  EXPECT_FALSE(gBatchModus);
  // The values of cs2cs -f %.8f EPSG:25832 EPSG:25833, in the target system's own decimals.
  EXPECT_EQ(::vdm::test::readAll(out + "berlin.csv"), "389918.04132048;5819699.13259650\r\n");
  EXPECT_EQ(::vdm::test::readAll(out + "muenchen.csv"), "245242.41682148;5337243.92778775\r\n");
}

// A profile that a batch file loads and whose values had to be replaced is named in the protocol
// of the runs that follow it, where a batch run's reader looks.
TEST_F(Program, ABatchRunsProtocolNamesWhatItsProfileReplaced) {
  const std::string in = root_ + "in/";
  const std::string out = root_ + "out/";
  DTAKOORDTRANS& w = startForBatch();
  auto pairs = w.PROFILPRG2ARRAY();
  for (auto& [key, value] : pairs) {
    if (key == "ParaMultiplikQuell") value = "2";
  }
  const std::string profile = root_ + "short.kna";
  writeAll(profile, DTAKOORDTRANS::profileFileText(pairs));
  app::gEndeNachfrage = true;
  const std::string command = user_ + app::kBatchFileName;
  writeAll(command + ".part",
           "$CONFIG=" + profile + "\r\n$INPUT=" + in + "*.txt\r\n$OUTPUT=" + out + "*.txt\r\n$RUN\r\n$APPCLOSE\r\n");
  ::chmod((command + ".part").c_str(), 0600);
  fs::rename(command + ".part", command);
  ASSERT_TRUE(runUntil([] { return app::gShell == nullptr; }));
  EXPECT_TRUE(fs::exists(out + "berlin.txt"));
  EXPECT_NE(protocol().find(profile + ": values that could not be read or used were replaced by their defaults: "
                                      "ParaMultiplikQuell\r\n"),
            std::string::npos)
      << protocol();
}

// Files the shell does not run, and where a finished file goes.
TEST_F(Program, BatchCommandFileIsRefusedOrMovedWithoutOverwriting) {
  start();
  const std::string command = user_ + app::kBatchFileName;
  const std::string kept = user_ + "UserData/done.$$$";
  auto write = [&](const std::string& text, mode_t mode) {
    writeAll(command, text);
    ::chmod(command.c_str(), mode);
  };
  controls::DLGMSG& meldung = *controls::gMeldung;

  // Writable by others: refused with a message once, left in place, not run.
  write("$BATCHRENAME=done.$$$\n", 0666);
  meldung.STATUSFEHLER(false);
  app::gShell->BATCHWORK();
  EXPECT_TRUE(meldung.STATUSFEHLER());
  EXPECT_NE(meldung.GETFEHLER().find(app::gShell->texts()[25]), std::string::npos) << meldung.GETFEHLER();
  EXPECT_TRUE(fs::exists(command));
  EXPECT_FALSE(fs::exists(kept));
  meldung.STATUSFEHLER(false);
  app::gShell->BATCHWORK();
  EXPECT_FALSE(meldung.STATUSFEHLER());

  // Once it is the user's own again it runs and moves under its new name.
  ::chmod(command.c_str(), 0600);
  app::gShell->BATCHWORK();
  EXPECT_FALSE(meldung.STATUSFEHLER()) << meldung.GETFEHLER();
  EXPECT_FALSE(fs::exists(command));
  EXPECT_EQ(::vdm::test::readAll(kept), "$BATCHRENAME=done.$$$\n");

  // A name that is taken is never overwritten: the command file is erased instead.
  write("$BATCHRENAME=done.$$$ // again\n", 0600);
  app::gShell->BATCHWORK();
  EXPECT_FALSE(fs::exists(command));
  EXPECT_EQ(::vdm::test::readAll(kept), "$BATCHRENAME=done.$$$\n");
}

}  // namespace
}  // namespace vdm::program
