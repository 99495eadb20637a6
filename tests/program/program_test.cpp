// The program as the user starts it: the same wiring and start as main(), then driven through
// its windows with keys and clicks. Nothing here installs behaviour of its own.
#include "program/program.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/appglobals.h"
#include "app/appstart.h"
#include "app/startpaths.h"
#include "app/winshell.h"
#include "helpers/ini.h"
#include "helpers/sysquery.h"
#include "helpers/runflags.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"

namespace vdm::program {
namespace {

namespace fs = std::filesystem;
using mainwindow::DTAKOORDTRANS;

constexpr int kWaitMs = 5000;

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class Program : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gui::testApp();
    wireProgram();
  }

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vdm_program_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern + "/";
    user_ = root_ + "veldomar/";
    fs::create_directories(user_);
    userEnv_.emplace("VELDOMAR_USER_DIR", user_);
    dataEnv_.emplace("VELDOMAR_DATA_DIR", VELDOMAR_DATA_DIR);
    // A settings file of this version without the greeting, English texts whatever the locale.
    ASSERT_TRUE(WRITEINISTRING("Copyright", "Version", std::string(vdm::gProgTitel) + " " + vdm::gVersion, ini()));
    ASSERT_TRUE(WRITEINISTRING("Config", "Begruessung", "F", ini()));
    ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", "eng", ini()));
    ASSERT_TRUE(WRITEINISTRING("Config", "DateiNachfrage", "F", ini()));
  }

  void TearDown() override {
    if (app::gShell != nullptr) {
      app::gEndeNachfrage = false;
      app::gShell->EndWindow();
      gui::waitMs(20);
    }
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // What main() does before its event loop; the test's own event processing runs the loop.
  DTAKOORDTRANS& start() {
    app::WINSHELL* shell = app::STARTWINDOWS();
    EXPECT_NE(shell, nullptr);
    EXPECT_NE(mainwindow::gKoordTrans, nullptr);
    gui::waitMs(20);
    return *mainwindow::gKoordTrans;
  }

  std::string ini() const { return user_ + app::kIniFileName; }
  std::string status() const { return app::gShell->statusBar()->GetText(app::WINSHELL::kStatusItem); }

  static void type(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->clear();
    gui::typeText(edit, text);
  }
  static std::string shown(const QLineEdit* edit) { return edit->text().toStdString(); }

  std::string protocol() const {
    std::ifstream file(user_ + "UserData/" + mainwindow::kProtocolFileName, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::string root_;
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
  EXPECT_TRUE(gui::waitUntil([&] { return status() == "Single points"; }, kWaitMs)) << status();
}

}  // namespace
}  // namespace vdm::program
