// Every window that keeps its settings in a file of its own saves a name typed without an extension
// under its kind's extension, so that the load dialog's filter shows the file again; the user-system
// windows name their files, refusals and standard question each with its own texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "filedialog/dlgdatei.h"
#include "gpsdialog/dlggps.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"
#include "platform/system/shell.h"
#include "started_program.h"
#include "usersystems/dlgbezugsys.h"
#include "usersystems/dlgellipsoid.h"
#include "usersystems/dlgkoordsys.h"
#include "usersystems/settingsdialog.h"
#include "../support/file_bytes.h"

namespace vdm::program::test {
namespace {

namespace fs = std::filesystem;

class SettingsFileExtensions : public StartedProgram {
 protected:
  template <class Window>
  static Window* opened(const char* command, const char* key) {
    if (app::gShell->WINGET(key) == nullptr) app::gShell->invokeCommand(command);
    return dynamic_cast<Window*>(app::gShell->WINGET(key));
  }
};

TEST_F(SettingsFileExtensions, ANameWithoutExtensionIsSavedWithItsKindsExtension) {
  const struct {
    const char* window;
    const char* extension;
    std::function<bool()> save;  // false when the window did not open
  } cases[] = {
      {"datum shift", "knt",
       [] {
         auto* w = opened<usersystems::DLGBEZUGSYS>("PROUSERBEZUGSSYSTEM", usersystems::DLGBEZUGSYS::kKey);
         if (w != nullptr) w->PROKONFSICHERN("shift");
         return w != nullptr;
       }},
      {"coordinate system", "knk",
       [] {
         auto* w = opened<usersystems::DLGKOORDSYS>("PROUSERKOORDSYSTEM", usersystems::DLGKOORDSYS::kKey);
         if (w != nullptr) w->PROKONFSICHERN("system");
         return w != nullptr;
       }},
      {"ellipsoid", "kne",
       [] {
         auto* w = opened<usersystems::DLGELLIPSOID>("PROUSERELLIPSOID", usersystems::DLGELLIPSOID::kKey);
         if (w != nullptr) w->PROKONFSICHERN("ellipsoid");
         return w != nullptr;
       }},
      {"file run", "knd",
       [] {
         auto* w = opened<filedialog::DLGDATEI>("PRODATEIPARAMETER", filedialog::DLGDATEI::kKey);
         if (w != nullptr) w->PROKONFSICHERN("run");
         return w != nullptr;
       }},
      {"GPS", "kng",
       [] {
         auto* w = opened<gpsdialog::DLGGPS>("PROGPS", gpsdialog::DLGGPS::kKey);
         if (w != nullptr) w->PROKONFSICHERN("receiver");
         return w != nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    const fs::path typed = fs::path(root_) / (std::string("shift1_") + c.extension);
    dialogs_.fileAnswers.push_back({true, {typed.string()}, 1});
    ASSERT_TRUE(c.save());
    ASSERT_FALSE(dialogs_.fileRequests.empty());
    const gui::FileDialogRequest& request = dialogs_.fileRequests.back();
    EXPECT_FALSE(request.open);
    ASSERT_FALSE(request.filters.empty());
    EXPECT_EQ(request.filters.front().patterns, std::string("*.") + c.extension);
    EXPECT_TRUE(fs::is_regular_file(typed.string() + "." + c.extension));
    EXPECT_FALSE(fs::exists(typed));
  }
}

TEST_F(SettingsFileExtensions, EachUserSystemWindowSpeaksOfItsFilesWithItsOwnTexts) {
  const struct {
    const char* command;
    const char* key;
    const char* extension;
    const char* otherKind;  // the header of another kind's file
    // The window's text numbers.
    int standardQuestion, loadTitle, saveTitle, filter, filterAll, cannotOpen, wrongKind;
  } cases[] = {
      {"PROUSERBEZUGSSYSTEM", usersystems::DLGBEZUGSYS::kKey, "knt", "VELDOMAR KNE", 4, 6, 11, 7, 8, 9, 10},
      {"PROUSERKOORDSYSTEM", usersystems::DLGKOORDSYS::kKey, "knk", "VELDOMAR KNT", 3, 5, 10, 6, 7, 8, 9},
      {"PROUSERELLIPSOID", usersystems::DLGELLIPSOID::kKey, "kne", "VELDOMAR KNK", 4, 6, 11, 7, 8, 9, 10},
  };
  const auto errorLine = [] { return controls::gMeldung != nullptr ? controls::gMeldung->GETFEHLER() : ""; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    auto* w = opened<usersystems::UserSystemDialog>(c.command, c.key);
    ASSERT_NE(w, nullptr);
    const NumberedTexts& t = w->texts();
    EXPECT_EQ(w->comment(), "");  // the main window holds no description yet

    dialogs_.messageBoxAnswers.push_back(kButtonNo);
    w->BUTSTANDARD();
    ASSERT_FALSE(dialogs_.messageBoxRequests.empty());
    EXPECT_EQ(dialogs_.messageBoxRequests.back().text, t[c.standardQuestion]);

    // Saving where no folder is: refused naming the file, the description kept.
    const std::string unwritable = (fs::path(root_) / "no folder" / "x.").string() + c.extension;
    dialogs_.fileAnswers.push_back({true, {unwritable}, 1});
    w->PROKONFSICHERN("not kept");
    EXPECT_EQ(errorLine(), unwritable + ": " + t[c.cannotOpen]);
    EXPECT_EQ(w->comment(), "");
    const gui::FileDialogRequest& save = dialogs_.fileRequests.back();
    EXPECT_EQ(save.caption, std::string(gProgTitel) + " -- " + t[c.saveTitle]);
    ASSERT_EQ(save.filters.size(), 2u);
    EXPECT_EQ(save.filters[0].description, t[c.filter]);
    EXPECT_EQ(save.filters[1].description, t[c.filterAll]);

    // Loading a missing file and one of another kind: each refused with its text.
    const std::string missing = (fs::path(root_) / "missing.").string() + c.extension;
    const std::string other = (fs::path(root_) / "other.").string() + c.extension;
    vdm::test::writeAll(other, std::string(c.otherKind) + "\r\n1\r\n1\r\n");
    for (const auto& [path, text] : {std::pair{missing, c.cannotOpen}, std::pair{other, c.wrongKind}}) {
      dialogs_.fileAnswers.push_back({true, {path}, 1});
      EXPECT_EQ(w->PROKONFLADEN(), "");
      EXPECT_EQ(errorLine(), path + ": " + t[text]);
      EXPECT_EQ(dialogs_.fileRequests.back().caption, std::string(gProgTitel) + " -- " + t[c.loadTitle]);
    }
  }
}

}  // namespace
}  // namespace vdm::program::test
