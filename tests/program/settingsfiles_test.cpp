// Every window that keeps its settings in a file of its own saves a name typed without an extension
// under its kind's extension, so that the load dialog's filter shows the file again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/winshell.h"
#include "filedialog/dlgdatei.h"
#include "gpsdialog/dlggps.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"
#include "started_program.h"
#include "usersystems/dlgbezugsys.h"
#include "usersystems/dlgellipsoid.h"
#include "usersystems/dlgkoordsys.h"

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

}  // namespace
}  // namespace vdm::program::test
