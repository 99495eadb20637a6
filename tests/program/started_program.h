// A test fixture that starts the program as main() does, in a scratch user folder with English
// texts and no greeting, and ends it after each test. Shared by the tests of windows the user
// reaches from the started program.
#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTimer>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/appglobals.h"
#include "app/appstart.h"
#include "app/startpaths.h"
#include "app/winshell.h"
#include "helpers/ini.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"
#include "program/program.h"
#include "../support/run_until.h"
#include "../support/scratch_folder.h"

namespace vdm::program::test {

class StartedProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gui::testApp();
    wireProgram();
  }

  void SetUp() override {
    // The end of the previous test's program asked the application to quit, which ends every
    // event loop at once; a finished application loop clears that, so modal dialogs wait again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ASSERT_FALSE(scratch_.path().empty());
    ::setenv("VELDOMAR_USER_DIR", root_.c_str(), 1);
    ::setenv("VELDOMAR_DATA_DIR", VELDOMAR_DATA_DIR, 1);
    ASSERT_TRUE(WRITEINISTRING("Copyright", "Version", std::string(vdm::gProgTitel) + " " + vdm::gVersion, ini()));
    ASSERT_TRUE(WRITEINISTRING("Config", "Begruessung", "F", ini()));
    ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", "eng", ini()));
    ASSERT_NE(app::STARTWINDOWS(), nullptr);
    ASSERT_NE(mainwindow::gKoordTrans, nullptr);
  }

  void TearDown() override {
    if (app::gShell != nullptr) {
      app::gEndeNachfrage = false;
      app::gShell->EndWindow();
      ::vdm::test::runUntil([] { return app::gShell == nullptr; });
    }
    ::unsetenv("VELDOMAR_USER_DIR");
  }

  std::string ini() const { return root_ + app::kIniFileName; }
  static mainwindow::DTAKOORDTRANS& main() { return *mainwindow::gKoordTrans; }

  // The main window's file options changed as the file dialog hands them back.
  static void changeFileSettings(const std::function<void(mainwindow::FileSettings&)>& change) {
    mainwindow::FileSettings settings = main().fileSettings();
    change(settings);
    main().setFileSettings(settings);
  }

  // An EPSG code typed into a side's field and applied with Enter.
  static void enterEpsgCode(gui::SingleLineEdit* field, const char* code) {
    field->setFocus();
    field->SetTextValue(code);
    gui::pressKey(field, Qt::Key_Return);
    gui::deliverQueuedEvents();
  }

  // The program in another language ("eng", "ger"), chosen as the user does from the menu.
  static void switchLanguage(const std::string& language) {
    if (gSprache == language) return;
    const auto choose = app::shellDialogs().chooseLanguage;
    app::shellDialogs().chooseLanguage = [language](app::WINSHELL&) { return std::optional<std::string>(language); };
    app::gShell->invokeCommand("PROSPRACHE");
    app::shellDialogs().chooseLanguage = choose;
    ASSERT_EQ(gSprache, language);
  }

  // The selection half (25 characters) of a side on a system written as one text, MGRS from the
  // worldwide list of all systems, as the user chooses it; the main window's selection is kept.
  // Another `system` the user looks for through the continents and their countries.
  static std::string textSystemHalf(int system = 51) {
    mainwindow::DTAKOORDTRANS& w = main();
    const std::string before = w.systemString();
    const auto choose = [](gui::ComboBox* box, int row) {
      gui::chooseComboItem(*box, row);
      gui::deliverQueuedEvents();
    };
    const auto value = [](gui::ComboBox* box, int value) {
      return box->FindItemValue(static_cast<std::int64_t>(value));
    };
    choose(w.ODCCOMKONTQ, value(w.ODCCOMKONTQ, 10));
    choose(w.ODCCOMLANDQ, value(w.ODCCOMLANDQ, static_cast<int>(w.katalog().ASYSTEMPAAREQ_.size())));
    for (int continent = 1; value(w.ODCCOMKOORDQ, system) < 1 && continent <= w.ODCCOMKONTQ->ItemCount(); ++continent) {
      choose(w.ODCCOMKONTQ, continent);
      for (int country = 1; value(w.ODCCOMKOORDQ, system) < 1 && country <= w.ODCCOMLANDQ->ItemCount(); ++country) {
        choose(w.ODCCOMLANDQ, country);
      }
    }
    choose(w.ODCCOMKOORDQ, value(w.ODCCOMKOORDQ, system));
    const std::string half = w.systemString().substr(0, 25);
    w.SYSTEMEINSTELLUNG(before, 0, false);
    return half;
  }

  ::vdm::test::ScratchFolder scratch_;  // removed after TearDown has ended the program
  const std::string& root_ = scratch_.path();
  gui::ScriptedDialogProvider dialogs_;
  gui::ScopedDialogProvider scopedDialogs_{&dialogs_};
};

}  // namespace vdm::program::test
