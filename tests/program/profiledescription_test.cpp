// The description of the main window's settings as the settings-file dialog shows it: the
// program's own default text speaks the current language, after a switch and after a restart;
// a description that came from a file the user saved stays as it was written.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dlgkonfig.h"
#include "app/winshell.h"
#include "helpers/ini.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/testharness.h"
#include "started_program.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::program {
namespace {

using test::StartedProgram;
using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

constexpr const char* kEnglishDefault = "Default settings";
constexpr const char* kGermanDefault = "Standardeinstellung";

class ProfileDescription : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    languageHook_ = app::shellDialogs().chooseLanguage;
  }
  void TearDown() override {
    app::shellDialogs().chooseLanguage = languageHook_;
    StartedProgram::TearDown();
  }

  // The description in the main window's settings-file dialog, which is then left with Cancel.
  static std::string shownDescription() {
    std::optional<std::string> shown;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&shown, poll] {
      for (gui::Window* window : main().OwnedWindows()) {
        if (auto* dialog = dynamic_cast<app::DLGKONFIG*>(window); dialog != nullptr && dialog->IsVisible()) {
          shown = dialog->KOM()->TextValue();
          dialog->BUTABBRECHEN();
          return;
        }
      }
      QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
    gui::clickWidget(main().OCCBUTKONFIGURATION);
    EXPECT_TRUE(shown.has_value()) << "the settings-file dialog did not open";
    return shown.value_or("");
  }

  static void switchTo(const std::string& code) {
    app::shellDialogs().chooseLanguage = [code](app::WINSHELL&) { return std::optional<std::string>(code); };
    ASSERT_TRUE(app::gShell->invokeCommand("PROSPRACHE"));
    ASSERT_EQ(gSprache, code);
  }

  // Ends the program, which stores its settings, and starts it again in `code`.
  void restartIn(const char* code) {
    app::gEndeNachfrage = false;
    app::gShell->EndWindow();
    ASSERT_TRUE(runUntil([] { return app::gShell == nullptr; }));
    ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", code, ini()));
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ASSERT_NE(app::STARTWINDOWS(), nullptr);
    ASSERT_EQ(gSprache, code);
  }

  // A profile file as the program writes it, with `description` as its description.
  std::string profileWith(const std::string& description) {
    std::vector<mainwindow::ProfilePair> pairs = main().PROFILPRG2ARRAY();
    for (mainwindow::ProfilePair& pair : pairs) {
      if (pair.first == "ParaKomKoTr") pair.second = description;
    }
    const std::string path = root_ + "survey.kna";
    writeAll(path, mainwindow::DTAKOORDTRANS::profileFileText(pairs));
    return path;
  }

  decltype(app::ShellDialogs::chooseLanguage) languageHook_;
};

TEST_F(ProfileDescription, TheProgramsDefaultFollowsTheLanguageThroughSwitchesAndRestarts) {
  EXPECT_EQ(shownDescription(), kEnglishDefault);
  switchTo("ger");
  EXPECT_EQ(shownDescription(), kGermanDefault);
  switchTo("eng");
  EXPECT_EQ(shownDescription(), kEnglishDefault);

  // A start in German after an English session, and back.
  restartIn("ger");
  EXPECT_EQ(shownDescription(), kGermanDefault);
  restartIn("eng");
  EXPECT_EQ(shownDescription(), kEnglishDefault);

  // The defaults button gives the program's text back, in the language of the moment.
  main().PROKONFLADEN(profileWith("Vermessung Nord"));
  switchTo("ger");
  main().SYSTEMEINSTELLUNG("", 0, true);
  EXPECT_EQ(shownDescription(), kGermanDefault);
}

// The user's own text, also one that reads like the program's default in the other language, is
// not translated: not at a switch, not after a restart, not when saved again.
TEST_F(ProfileDescription, AUsersDescriptionStaysAsStored) {
  int saved = 0;
  for (const std::string description : {"Vermessung Nord", "Default settings"}) {
    SCOPED_TRACE(description);
    restartIn("eng");
    ASSERT_EQ(main().PROKONFLADEN(profileWith(description)), description);
    EXPECT_EQ(shownDescription(), description);
    switchTo("ger");
    EXPECT_EQ(shownDescription(), description);
    restartIn("ger");
    EXPECT_EQ(shownDescription(), description);
    switchTo("eng");
    EXPECT_EQ(shownDescription(), description);

    // Saved under the program's default text in German, it is the user's from then on.
    dialogs_.fileAnswers.push_back({true, {root_ + "saved" + std::to_string(++saved) + ".kna"}, 1});
    switchTo("ger");
    main().PROKONFSICHERN(kGermanDefault);
    switchTo("eng");
    EXPECT_EQ(shownDescription(), kGermanDefault);
    main().SYSTEMEINSTELLUNG("", 0, true);
  }
}

}  // namespace
}  // namespace vdm::program
