// A main window inside a shell window with the menu items it marks or locks, for the tests of its
// behaviour: a folder of its own for the ini file and any files a test writes, the message lines,
// a fixed user locale and the helpers that choose rows and read selections.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/file_bytes.h"
#include "../support/required.h"
#include "../support/scratch_folder.h"
#include "controls/dlgmsg.h"
#include "controls/menuextra.h"
#include "helpers/language.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/testharness.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow::testing {

namespace fs = std::filesystem;

// The shell's menu items the main window marks or locks, plus one it must leave alone.
inline std::vector<controls::MenuRow> shellMenuRows() {
  std::vector<controls::MenuRow> rows{controls::MenuRow::header(std::string("MENUE1"), "PROGRAMM", 0)};
  for (const char* item : {"MENUE1_1_10", "MENUE1_2_5", "MENUE1_2_6", "MENUE1_2_10", "MENUE1_3_1", "MENUE1_3_13"}) {
    rows.push_back(controls::MenuRow::item(std::string(item), item));
  }
  return rows;
}

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gui::testApp();
    ASSERT_TRUE(setdllinit());
    loadLanguageTable();
  }

  void SetUp() override {
    shellLook().iniFile = (folder_ / "veldomar.ini").string();
    DTAKOORDTRANS::shellLinks() = {};
    DTAKOORDTRANS::shellLinks().userFolder = folder_.string() + "/";
    DTAKOORDTRANS::setUserLocaleSource([] { return std::string("C"); });
    gSprache = "eng";
    forgetProtocolValueLines();
    meldung_ = std::make_unique<controls::DLGMSG>();
    controls::gMeldung = meldung_.get();
    meldung_->MELDUNGFEHLER("-", std::string());
    shell_ = std::make_unique<gui::ShellWindow>();
    shell_->SetDeleteOnClose(false);
    shell_->SetCanvasSize({1100, 850});
    menu_ = new controls::MENUEXTRA(shell_.get(), shellMenuRows());
    shell_->SetMenu(menu_);
    shell_->Show();
    open();
  }

  void TearDown() override {
    close();
    shell_->Destroy();
    shell_.reset();
    controls::gMeldung = nullptr;
    meldung_.reset();
    DTAKOORDTRANS::shellLinks() = {};
    DTAKOORDTRANS::setUserLocaleSource(nullptr);
    gSprache = "eng";
  }

  void open() {
    window_ = std::make_unique<DTAKOORDTRANS>(shell_.get());
    window_->SetDeleteOnClose(false);
    window_->Show();
    gui::deliverQueuedEvents();
  }

  void close() {
    if (!window_) return;
    window_->Destroy();
    window_.reset();
  }

  // The latest error line, or "" when none was shown since the last call.
  std::string takeError() {
    const std::string text = meldung_->GETFEHLER();
    meldung_->MELDUNGFEHLER("-", std::string());
    return text == "-" ? std::string() : text;
  }

  // A "Grids" folder of the test's own holding PROJ's BeTA2007 grid; nothing when the grid is not
  // installed (proj-data), which the caller reports as a failure.
  std::optional<fs::path> betaGridFolder() {
    const fs::path installed = "/usr/share/proj/BETA2007.gsb";
    if (!fs::exists(installed)) return std::nullopt;
    const fs::path grids = folder_ / "Grids";
    fs::create_directories(grids);
    fs::copy_file(installed, grids / "BETA2007.gsb", fs::copy_options::overwrite_existing);
    return grids;
  }

  // Chooses the row carrying `value` as the user would, so that the selection handler runs.
  void choose(gui::ComboBox* box, int value) {
    const int item = box->FindItemValue(static_cast<std::int64_t>(value));
    ASSERT_GT(item, 0) << box->Name() << " has no row " << value;
    gui::chooseComboItem(*box, item);
    gui::deliverQueuedEvents();
  }

  DTAKOORDTRANS& w() { return *window_; }
  // The value of one key of the window's profile ("" when there is no such key).
  std::string profileValue(const std::string& key) {
    for (const ProfilePair& pair : w().PROFILPRG2ARRAY()) {
      if (pair.first == key) return pair.second;
    }
    return {};
  }
  // The profile comment as a loaded profile sets it: the window's own profile applied again with
  // only its comment changed.
  void setProfileComment(const std::string& comment) {
    std::vector<ProfilePair> pairs = w().PROFILPRG2ARRAY();
    for (ProfilePair& pair : pairs) {
      if (pair.first == "ParaKomKoTr") pair.second = comment;
    }
    w().PROFILARRAY2PRG(pairs);
  }
  static int value(const gui::ComboBox* box) { return DTAKOORDTRANS::comboValue(box); }

  vdm::test::ScratchFolder scratch_;
  fs::path folder_ = scratch_.dir();
  std::unique_ptr<controls::DLGMSG> meldung_;
  std::unique_ptr<gui::ShellWindow> shell_;
  controls::MENUEXTRA* menu_ = nullptr;  // owned by the shell
  std::unique_ptr<DTAKOORDTRANS> window_;
};

}  // namespace vdm::mainwindow::testing
