#include "app/winshell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <functional>
#include <QWidget>

#include "app/appglobals.h"
#include "app/appstart.h"
#include "app/startpaths.h"
#include "apptest.h"
#include "controls/dlgmsg.h"
#include "helpers/ini.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"
#include "platform/system/profile.h"
#include "platform/system/shell.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"
#include "../support/utf16.h"

namespace vdm::app::test {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

// A tool window as the later dialogs and viewers are: it registers while it is created and
// leaves the registry when it closes.
class ToolWindow : public gui::ChildAppWindow, public ShellChild {
 public:
  static inline int closedCount = 0;
  ToolWindow(WINSHELL& shell, const std::string& key, long kind) : gui::ChildAppWindow(&shell) {
    shell.REGISTERCHILD(this, key, kind, "vdm_" + key, kPrintImage);
    Show();
  }
  void BUTBEENDEN() override { Destroy(); }
  void DESTROY() override {
    ++closedCount;
    if (gShell != nullptr) gShell->REMOVECHILD(this);
  }
};

class FakeMainWindow : public MainWindowPort {
 public:
  explicit FakeMainWindow(WINSHELL& shell) : window_(new gui::ChildAppWindow(&shell)) {}
  ~FakeMainWindow() override {
    if (gShell != nullptr && gShell->mainWindow() == this) gShell->ATTACHMAINWINDOW(nullptr);
  }
  gui::Window& window() override { return *window_; }
  void GROESSENEU() override {}
  bool summandOrMultiplierOn() const override { return summands; }
  bool summands = false;

 private:
  gui::ChildAppWindow* window_;
};

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::testApp();
    fs::create_directories(user);
    // A settings file of this version without the greeting, so that each start waits 0.5 s.
    ASSERT_TRUE(WRITEINISTRING("Copyright", "Version", std::string(gProgTitel) + " " + gVersion, ini()));
    ASSERT_TRUE(WRITEINISTRING("Config", "Begruessung", "F", ini()));
    // English texts whatever the locale of the test run.
    ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", "eng", ini()));
    ToolWindow::closedCount = 0;
    gBatchModus = false;
  }
  void TearDown() override {
    if (gShell != nullptr) {
      gEndeNachfrage = false;
      gShell->EndWindow();
    }
    gui::deliverQueuedEvents();
    for (const char* key : {"AKTPAR", "NTV2", "GPSPOS", "SUMMULT"}) removeWindowFactory(key);
  }
  // The start up to the event loop, with the window factories of the test registered.
  WINSHELL* start() {
    for (const char* key : {"AKTPAR", "NTV2", "GPSPOS", "SUMMULT"}) {
      const long kind = std::string(key) == "GPSPOS" ? kChildViewer : kChildDialog;
      registerWindowFactory(key, [key = std::string(key), kind](WINSHELL& shell) { new ToolWindow(shell, key, kind); });
    }
    return STARTWINDOWS();
  }
  bool closeShell() {
    gEndeNachfrage = false;
    const bool closed = gShell->EndWindow();
    gui::deliverQueuedEvents();
    return closed;
  }
  std::string ini() const { return user + kIniFileName; }
  std::string config(const char* key) const { return GETINISTRING("Config", key, ini()); }

  TempFolder temp;
  std::string user = temp.path() + "veldomar/";
  ScopedEnv userEnv{"VELDOMAR_USER_DIR", user};
  ScopedEnv dataEnv{"VELDOMAR_DATA_DIR", VELDOMAR_DATA_DIR};
  gui::ScriptedDialogProvider provider;
  gui::ScopedDialogProvider scopedProvider{&provider};
};

TEST_F(Shell, StartsShowsItselfAndSavesItsSettingsWhenClosed) {
  ASSERT_TRUE(WRITEINISTRING("Config", "Ansicht", "00100001200050000400", ini()));
  WINSHELL* shell = start();
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(gShell, shell);
  EXPECT_TRUE(shell->IsVisible());
  EXPECT_TRUE(shell->TopWidget()->isEnabled());
  EXPECT_EQ(shell->Caption(), std::string(gProgTitel) + " " + gVersion);
  EXPECT_EQ(shell->Origin().x, 100);
  EXPECT_EQ(shell->Origin().y, 120);
  EXPECT_EQ(shell->Size().width, 500);
  EXPECT_EQ(shell->Size().height, 400);
  EXPECT_EQ(shell->statusBar()->GetText(WINSHELL::kDateItem).size(), 10u);
  ASSERT_NE(gDrucker, nullptr);
  ASSERT_NE(shell->helpDisplay(), nullptr);
  EXPECT_TRUE(shell->helpDisplay()->PagePath("a_koordinatentrafo").has_value());

  ASSERT_NE(controls::gMeldung, nullptr);
  ASSERT_NE(shell->menu(), nullptr);
  const int exitId = shell->menu()->SUCHEITEM(std::string("MENUE1_1_10"));
  ASSERT_NE(exitId, -1);
  EXPECT_EQ(shell->menu()->GetLabel(exitId)->caption, "&Exit\tCtrl+B");

  // The exit command of the menu closes the shell after the exit question.
  gSprache = "ger";
  gEndeNachfrage = true;
  provider.messageBoxAnswers = {kButtonYes};
  EXPECT_TRUE(shell->menu()->Trigger(exitId));
  gui::deliverQueuedEvents();
  EXPECT_EQ(provider.messageBoxRequests.size(), 1u);
  EXPECT_EQ(gShell, nullptr);
  EXPECT_EQ(controls::gMeldung, nullptr);
  EXPECT_EQ(gDrucker, nullptr);
  EXPECT_EQ(config("Ansicht"), "00100001200050000400");
  EXPECT_EQ(config("Sprache"), "ger");
  EXPECT_EQ(config("Begruessung"), "F");
  EXPECT_EQ(config("Gradient"), "015");
  EXPECT_EQ(config("DateiPfadQ"), user + "UserData/");
  EXPECT_EQ(config("FensOffen"), "");
}

TEST_F(Shell, RefusedGeodeticLibraryShowsItsErrorAndOpensNoWindow) {
  const std::string data = temp.path() + "data/";
  copyProgramData(data, true, true, /*withTables=*/false);
  ScopedEnv dataDir("VELDOMAR_DATA_DIR", data);
  EXPECT_EQ(start(), nullptr);
  EXPECT_EQ(gShell, nullptr);
  ASSERT_EQ(provider.messageBoxRequests.size(), 1u);
  EXPECT_EQ(provider.messageBoxRequests[0].icon, gui::BoxIcon::Error);
  EXPECT_EQ(provider.messageBoxRequests[0].caption, gProgTitel);
  EXPECT_NE(provider.messageBoxRequests[0].text.find("zelkor"), std::string::npos)
      << provider.messageBoxRequests[0].text;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className() << " \""
                                      << widget->windowTitle().toStdString() << "\"";
  }
}

TEST_F(Shell, RegistryFindsWholeKeysAndForgetsClosedWindows) {
  WINSHELL* shell = start();
  ASSERT_NE(shell, nullptr);
  gui::Window* none = nullptr;
  EXPECT_FALSE(shell->WINGET("GPS", none));

  auto* plot = new ToolWindow(*shell, "GPSPOS", kChildViewer);
  EXPECT_EQ(shell->WINGET("GPS"), nullptr);  // "GPS" never finds "GPSPOS"
  auto* first = new ToolWindow(*shell, "GPS", kChildDialog);
  auto* second = new ToolWindow(*shell, "GPS", kChildDialog);
  EXPECT_EQ(shell->WINGET("GPS"), first);
  EXPECT_EQ(shell->WINCOUNT(), 3);

  ChildRow row;
  EXPECT_FALSE(shell->WININDEX(0, row));
  EXPECT_FALSE(shell->WININDEX(4, row));
  ASSERT_TRUE(shell->WININDEX(1, row));
  EXPECT_EQ(row.window, plot);
  EXPECT_EQ(row.key, "GPSPOS");
  EXPECT_EQ(row.kind, kChildViewer);
  EXPECT_EQ(row.fileStem, "vdm_GPSPOS");

  gui::ChildAppWindow stranger(shell);
  shell->REMOVECHILD(&stranger);  // not registered: no row changes
  EXPECT_EQ(shell->WINCOUNT(), 3);

  first->BUTBEENDEN();
  EXPECT_EQ(shell->WINGET("GPS"), second);
  EXPECT_EQ(shell->WINCOUNT(), 2);

  // A window that ends without leaving the registry itself still leaves it.
  auto* careless = new gui::ChildAppWindow(shell);
  shell->REGISTERCHILD(careless, "TEXTQUELL", kChildViewer, "vdm_TextSorce", kPrintImage);
  careless->Destroy();
  EXPECT_EQ(shell->WINGET("TEXTQUELL"), nullptr);
  EXPECT_EQ(shell->WINCOUNT(), 2);
}

TEST_F(Shell, OpenDialogsAreStoredClosedAndReopenedAtTheNextStart) {
  WINSHELL* shell = start();
  ASSERT_NE(shell, nullptr);
  EXPECT_TRUE(shell->TOGGLEWINDOW("AKTPAR"));
  EXPECT_NE(shell->WINGET("AKTPAR"), nullptr);
  EXPECT_FALSE(shell->TOGGLEWINDOW("NOFACTORY"));
  new ToolWindow(*shell, "TEXTQUELL", kChildViewer);  // viewers are not reopened
  shell->TOGGLEWINDOW("NTV2");
  shell->WINGET("NTV2")->Show(gui::ShowState::Minimized);  // nor minimised dialogs
  shell->TOGGLEWINDOW("SUMMULT");
  ASSERT_EQ(shell->WINCOUNT(), 4);

  ASSERT_TRUE(closeShell());
  EXPECT_EQ(ToolWindow::closedCount, 4);
  EXPECT_TRUE(gChildList.empty());
  EXPECT_EQ(config("FensOffen"), "AKTPAR SUMMULT");

  // Unknown keys and viewer keys are skipped; a key given twice opens and closes again.
  ASSERT_TRUE(WRITEINISTRING("Config", "FensOffen", "GPSPOS  BOGUS AKTPAR NTV2 NTV2", ini()));
  shell = start();
  ASSERT_NE(shell, nullptr);
  EXPECT_NE(shell->WINGET("AKTPAR"), nullptr);
  EXPECT_EQ(shell->WINGET("NTV2"), nullptr);
  EXPECT_EQ(shell->WINGET("GPSPOS"), nullptr);
  EXPECT_EQ(shell->WINCOUNT(), 1);
}

TEST_F(Shell, ReopensAtMostThirtyKeysAndTheSummandWindowWhenSwitchedOn) {
  std::string keys;
  for (int i = 0; i < WINSHELL::kMaxReopenedWindows; ++i) keys += "BOGUS ";
  ASSERT_TRUE(WRITEINISTRING("Config", "FensOffen", keys + "AKTPAR", ini()));
  WINSHELL* shell = start();
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->WINCOUNT(), 0);

  FakeMainWindow main(*shell);
  main.summands = true;
  shell->ATTACHMAINWINDOW(&main);
  shell->FENSTEROEFFNEN();
  EXPECT_NE(shell->WINGET("SUMMULT"), nullptr);
  shell->FENSTEROEFFNEN();  // already open: brought to the top, not closed
  EXPECT_NE(shell->WINGET("SUMMULT"), nullptr);
}

TEST_F(Shell, ExitQuestionDecidesUnlessSwitchedOffOrInABatch) {
  WINSHELL* shell = start();
  ASSERT_NE(shell, nullptr);
  gEndeNachfrage = true;
  provider.messageBoxAnswers = {kButtonNo};
  EXPECT_FALSE(shell->EndWindow());
  EXPECT_EQ(gShell, shell);
  ASSERT_EQ(provider.messageBoxRequests.size(), 1u);
  EXPECT_EQ(provider.messageBoxRequests[0].buttons, gui::BoxButtons::YesNo);
  EXPECT_EQ(provider.messageBoxRequests[0].text, "Do you really want to end the program?");

  gBatchModus = true;
  EXPECT_TRUE(shell->EndWindow());
  EXPECT_EQ(provider.messageBoxRequests.size(), 1u);
  EXPECT_EQ(gShell, nullptr);
  gBatchModus = false;
}

TEST_F(Shell, SettingsReadDefaultsAndToleratePoorValues) {
  WINSHELL* shell = start();
  ASSERT_NE(shell, nullptr);
  struct Case {
    const char* key;
    const char* value;
    std::function<bool()> holds;
  };
  const std::string fortyFour(44, '1');
  const Case cases[] = {
      {"Tooltip", "", [] { return gTooltip; }},
      {"Tooltip", "T", [] { return gTooltip; }},
      {"Tooltip", "t", [] { return !gTooltip; }},
      {"Tooltip", "0", [] { return !gTooltip; }},
      {"Gradient", "", [] { return gGradient == 15.0; }},
      {"Gradient", "008", [] { return gGradient == 8.0; }},
      {"GradDir", "", [] { return gGradRichtung == 7; }},
      {"Gradient", "99999", [] { return gGradient == 15.0; }},
      {"GradDir", "99999999999", [] { return gGradRichtung == 7; }},
      {"GradDir", "-3", [] { return gGradRichtung == 7; }},
      {"Farben", fortyFour.c_str(), [&] { return gFarben == defaultWindowColours() && gFarbenText == fortyFour; }},
      {"Farben", "010020030040050060070080090100110120130140150",
       [] {
         return gFarben[0] == QColor(10, 20, 30) && gFarben[4] == QColor(130, 140, 150) &&
                gPinsel[4].color() == QColor(130, 140, 150);
       }},
      {"Farben", "999xyz000000000000000000000000000000000000000", [] { return gFarben[0] == QColor(255, 0, 0); }},
      {"DateiPfadQ", "/no/such/folder/", [this] { return gDateiPfadQ == user + "UserData/"; }},
      {"DateiPfadZ", "/tmp", [] { return gDateiPfadZ == "/tmp/"; }},
      {"Sprache", "xyz", [] { return ISSPRACHE(gSprache); }},
      {"Sprache", "ger", [] { return gSprache == "ger"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    ASSERT_TRUE(WRITEINISTRING("Config", c.key, c.value, ini()));
    shell->PROFILLADEN();
    EXPECT_TRUE(c.holds());
  }
  // A value out of its range is never saved in a form its field cannot hold.
  ASSERT_TRUE(WRITEINISTRING("Config", "GradDir", "99999999999", ini()));
  shell->PROFILLADEN();
  ASSERT_TRUE(shell->PROFILSICHERN());
  EXPECT_EQ(config("GradDir"), "007");
  // Colours that were not understood are written back as they were read.
  ASSERT_TRUE(WRITEINISTRING("Config", "Farben", fortyFour, ini()));
  shell->PROFILLADEN();
  ASSERT_TRUE(shell->PROFILSICHERN());
  EXPECT_EQ(config("Farben"), fortyFour);
}

// A language whose file is missing or damaged gives way to English with a message naming the file;
// without any language file the built-in English texts are used; an unknown language is never stored.
TEST_F(Shell, AnUnusableLanguageFallsBackToEnglishWithAMessageAndIsNeverStored) {
  const struct {
    const char* what;
    const char* stored;
    bool languageFiles;
    std::string note;  // "<data>" stands for the program data folder
  } cases[] = {
      {"language not installed", "fra", true,
       "The language file <data>vdm_fra.lng is missing or damaged: English is used"},
      {"placeholder code", "???", true, "The language file <data>vdm_???.lng is missing or damaged: English is used"},
      {"control character", "x\x01y", true,
       "The language file <data>vdm_x?y.lng is missing or damaged: English is used"},
      {"no language files", "ger", false, "No usable language file in <data>: the built-in English texts are used"},
      {"damaged English file only", "", false,
       "No usable language file in <data>: the built-in English texts are used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = temp.path() + "data_" + std::to_string(&c - cases) + "/";
    copyProgramData(data, true, true, /*withTables=*/true);
    if (!c.languageFiles) {
      fs::remove(data + "vdm_ger.lng");
      writeAll(data + "vdm_eng.lng", "[LANGUAGE]\r\nLANG_ISO=eng\r\n");  // no LANG_TEXT
    }
    ScopedEnv dataDir("VELDOMAR_DATA_DIR", data);
    ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", c.stored, ini()));
    WINSHELL* shell = start();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(gSprache, "eng");
    std::string note = c.note;
    note.replace(note.find("<data>"), 6, data);
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), note);
    EXPECT_EQ(shell->texts()[9], "Do you really want to end the program?");
    ASSERT_TRUE(closeShell());
    EXPECT_EQ(config("Sprache"), "eng");
  }
}

// Saved geometry from a damaged settings file is pulled onto the screens at load; a size that is not
// positive becomes the standard size, so the window is usable and what is saved at exit is sound.
TEST_F(Shell, DamagedGeometryIsClippedToTheScreensAtLoad) {
  const struct {
    const char* view;
    int width;  // wanted before clipping to the screen
    int height;
  } cases[] = {
      {"-9999-9999-9999-9999", WINSHELL::kStandardWidth, WINSHELL::kStandardHeight},
      {"99999999990050000400", 500, 400},
      {"00100001200000000000", WINSHELL::kStandardWidth, WINSHELL::kStandardHeight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    ASSERT_TRUE(WRITEINISTRING("Config", "Ansicht", c.view, ini()));
    WINSHELL* shell = start();
    ASSERT_NE(shell, nullptr);
    const QRect screen = shell->TopWidget()->screen()->availableGeometry();
    EXPECT_EQ(shell->Size().width, std::min(c.width, screen.width()));
    EXPECT_EQ(shell->Size().height, std::min(c.height, screen.height()));
    EXPECT_GE(shell->Origin().x, 0);
    EXPECT_GE(shell->Origin().y, 0);
    EXPECT_LE(shell->Origin().x + shell->Size().width, screen.width());
    ASSERT_TRUE(closeShell());
    EXPECT_EQ(config("Ansicht").find('-'), std::string::npos) << config("Ansicht");
  }
}

TEST_F(Shell, AFullExitReplacesTheSettingsFileOnce) {
  ASSERT_NE(start(), nullptr);
  const auto before = profileReplacementCount();
  ASSERT_TRUE(closeShell());
  EXPECT_EQ(profileReplacementCount(), before + 1);
  EXPECT_EQ(config("Begruessung"), "F");
  EXPECT_EQ(config("TextIntern"), "T");  // the last key of the save
}

// UTF-16 text of an ASCII string with the little-endian byte-order mark, as editors save it.
using ::vdm::test::utf16;

// What the start does with damaged settings files at one path: read what can be read, start anew
// with a message naming the file and the copy of the old one, or say that the file cannot be read.
TEST_F(Shell, DamagedSettingsFilesAreReadOrStartedAnewWithAMessage) {
  enum class Told { Nothing, StartedAnew, Unreadable };
  struct Case {
    const char* name;
    std::string bytes;
    Told told;
    bool deleteWhileRunning = false;
  };
  const std::string good =
      "[Copyright]\nVersion=" + std::string(gProgTitel) + " " + gVersion + "\n[Config]\nBegruessung=F\nSprache=ger\n";
  std::string crOnly = good;
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  std::string randomBytes;
  unsigned seed = 12345;
  for (int i = 0; i < 4096; ++i) randomBytes += static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  std::vector<Case> cases = {
      {"CR-only line ends", crOnly, Told::Nothing},
      {"UTF-16", utf16(good), Told::Nothing},
      {"section Copyright missing", "[Config]\nBegruessung=F\nSprache=ger\n", Told::StartedAnew},
      {"random bytes", randomBytes, Told::StartedAnew},
      {"deleted while the program ran", good, Told::Nothing, true},
  };
  if (::geteuid() != 0) cases.push_back({"unreadable", good, Told::Unreadable});  // root reads anyway
  const std::string backup = user + "veldomar.ini.bak-0";
  const std::string staleTemp = ini() + ".tmp999999999_0";  // beyond any process number

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(backup);
    writeAll(ini(), c.bytes);
    writeAll(staleTemp, "a save killed before its rename");
    if (c.told == Told::Unreadable) fs::permissions(ini(), fs::perms::none);
    provider.messageBoxRequests.clear();

    WINSHELL* shell = start();
    ASSERT_NE(shell, nullptr);
    EXPECT_FALSE(fs::exists(staleTemp));
    const NumberedTexts texts = shell->texts();  // kept beyond the shell
    if (c.told == Told::Nothing) {
      EXPECT_TRUE(provider.messageBoxRequests.empty());
      EXPECT_EQ(gSprache, "ger");
    } else {
      ASSERT_EQ(provider.messageBoxRequests.size(), 1u);
      const std::string& text = provider.messageBoxRequests[0].text;
      if (c.told == Told::StartedAnew) {
        EXPECT_EQ(text, texts[42] + "\n" + ini() + "\n" + texts[44] + "\n" + backup);
        EXPECT_EQ(readAll(backup), c.bytes);
      } else {
        EXPECT_EQ(text.rfind(texts[41] + "\n" + ini() + "\n", 0), 0u) << text;
        EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
      }
    }
    if (c.deleteWhileRunning) fs::remove(ini());

    provider.messageBoxRequests.clear();
    gSprache = "ger";
    ASSERT_TRUE(closeShell());
    if (c.told == Told::Unreadable) {
      // The settings cannot be saved either, and the exit says so rather than writing over the file.
      ASSERT_EQ(provider.messageBoxRequests.size(), 1u);
      EXPECT_EQ(
          provider.messageBoxRequests[0].text.rfind(texts[app::kShellTextSettingsNotSaved] + "\n" + ini() + "\n", 0),
          0u);
      fs::permissions(ini(), fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_EQ(readAll(ini()), c.bytes);
      continue;
    }
    // Whatever the start found, the next start finds a whole file with this run's settings.
    EXPECT_TRUE(provider.messageBoxRequests.empty());
    EXPECT_EQ(GETINISTRING("Copyright", "Version", ini()), std::string(gProgTitel) + " " + gVersion);
    EXPECT_EQ(config("Sprache"), "ger");
    if (c.name == std::string("UTF-16")) {
      EXPECT_EQ(readAll(ini()).substr(0, 2), "\xFF\xFE");
    }
  }
}

TEST_F(Shell, StatusBarShowsTheModeOnceAMainWindowRuns) {
  WINSHELL* shell = start();
  ASSERT_NE(shell, nullptr);
  const auto tick = [shell] {
    gui::DispatchEvent timer;
    timer.message = gui::Message::Timer;
    timer.wParam = kShellTimerId;
    shell->DISPATCH(timer);
  };
  tick();
  EXPECT_EQ(shell->statusBar()->GetText(WINSHELL::kStatusItem), "");  // no main window yet
  EXPECT_FALSE(shell->IsTimerRunning(kShellTimerId));

  FakeMainWindow main(*shell);
  shell->ATTACHMAINWINDOW(&main);
  EXPECT_EQ(shell->TimerInterval(kShellTimerId), static_cast<int>(WINSHELL::kTimer1Ms));
  tick();
  EXPECT_EQ(shell->statusBar()->GetText(WINSHELL::kStatusItem), "Single points");
  gDateiModus = true;
  tick();
  EXPECT_EQ(shell->statusBar()->GetText(WINSHELL::kStatusItem), "Files");
  gDateiModus = false;
  gSprache = "ger";
  shell->SPRACHE();
  tick();
  EXPECT_EQ(shell->statusBar()->GetText(WINSHELL::kStatusItem), "Einzelpunkte");
  gSprache = "eng";
}

TEST(LanguageForLocale, MapsTheUsersLanguageToTheProgramsCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "ger"}, {"de_AT", "ger"}, {"fr_FR", "fra"}, {"pt_BR", "prt"}, {"ca_ES", "spa"},
      {"eu_ES", "spa"},       {"es", "spa"},    {"it_IT", "ita"}, {"el_GR", "ell"}, {"sl_SI", "slv"},
      {"sr_RS@latin", "bos"}, {"hr_HR", "bos"}, {"en_GB", "eng"}, {"C", "eng"},     {"", "eng"}};
  for (const auto& [locale, code] : cases) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(languageCodeForLocale(locale), code);
  }
}

}  // namespace
}  // namespace vdm::app::test

namespace vdm::app::test {
namespace {

TEST_F(Shell, RegisteredWindowsAreMinimisedAndRestoredWithTheShell) {
  WINSHELL* shell = start();
  ASSERT_NE(shell, nullptr);
  auto* dialog = new ToolWindow(*shell, "AKTPAR", kChildDialog);
  auto* alone = new ToolWindow(*shell, "NTV2", kChildDialog);
  alone->Show(gui::ShowState::Minimized);  // minimised by the user before

  shell->Show(gui::ShowState::Minimized);
  ASSERT_TRUE(runUntil([&] { return shell->minimisedWithWindows(); }));
  EXPECT_TRUE(dialog->IsIconic());

  // Written while minimised: the geometry keeps its last value, the open dialogs do not count.
  ASSERT_TRUE(WRITEINISTRING("Config", "Ansicht", "kept", ini()));
  ASSERT_TRUE(shell->PROFILSICHERN());
  EXPECT_EQ(config("Ansicht"), "kept");
  EXPECT_EQ(config("FensOffen"), "");

  shell->Show(gui::ShowState::Normal);
  ASSERT_TRUE(runUntil([&] { return !shell->minimisedWithWindows(); }));
  EXPECT_FALSE(dialog->IsIconic());
  EXPECT_FALSE(alone->IsIconic());  // restored together with the others
}

}  // namespace
}  // namespace vdm::app::test
