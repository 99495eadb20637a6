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
    const char* ownKind;    // the header of the window's files
    const char* otherKind;  // the header of another kind's file
    // The window's text numbers.
    int standardQuestion, loadTitle, saveTitle, filter, filterAll, cannotOpen, wrongKind, endsEarly;
  } cases[] = {
      {"PROUSERBEZUGSSYSTEM", usersystems::DLGBEZUGSYS::kKey, "knt", "VELDOMAR KNT", "VELDOMAR KNE", 4, 6, 11, 7, 8, 9,
       10, 16},
      {"PROUSERKOORDSYSTEM", usersystems::DLGKOORDSYS::kKey, "knk", "VELDOMAR KNK", "VELDOMAR KNT", 3, 5, 10, 6, 7, 8,
       9, 14},
      {"PROUSERELLIPSOID", usersystems::DLGELLIPSOID::kKey, "kne", "VELDOMAR KNE", "VELDOMAR KNK", 4, 6, 11, 7, 8, 9,
       10, 25},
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

    // Loading a missing file, one of another kind and one of its kind that ends after its two
    // number lines: each refused with its text.
    const std::string missing = (fs::path(root_) / "missing.").string() + c.extension;
    const std::string other = (fs::path(root_) / "other.").string() + c.extension;
    const std::string ended = (fs::path(root_) / "ended.").string() + c.extension;
    vdm::test::writeAll(other, std::string(c.otherKind) + "\r\n1\r\n1\r\n");
    vdm::test::writeAll(ended, std::string(c.ownKind) + "\r\n1\r\n1\r\n");
    for (const auto& [path, text] :
         {std::pair{missing, c.cannotOpen}, std::pair{other, c.wrongKind}, std::pair{ended, c.endsEarly}}) {
      dialogs_.fileAnswers.push_back({true, {path}, 1});
      EXPECT_EQ(w->PROKONFLADEN(), "");
      EXPECT_EQ(errorLine(), path + ": " + t[text]);
      EXPECT_EQ(dialogs_.fileRequests.back().caption, std::string(gProgTitel) + " -- " + t[c.loadTitle]);
    }
  }
}

// The user-system files are read as the coordinate readers read a source: UTF-8 where the bytes are
// UTF-8, after a byte order mark or without one, else the Windows code page; a value is named as it
// stands in the file.
TEST_F(SettingsFileExtensions, UserSystemFilesAreReadInUtf8OrTheWindowsCodePage) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string minus = "\xE2\x88\x92";  // U+2212
  const std::string system = "VELDOMAR KNK\r\n04\r\n02\r\n" + minus +
                             "10.5\r\n48.0\r\n47.5\r\n48.5\r\n400000.0\r\n0.0\r\n\r\n\r\n-177.0\r\n6.0\r\n500000.0\r\n"
                             "0.0\r\n0.9996\r\n0.0\r\n0.0\r\n\r\n";
  const std::string axes = "\r\n6377397.155\r\n6356078.963\r\n6378137.0\r\n6356752.3142452\r\n";
  const std::string datum =
      "\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n";
  const std::string umlauts =
      "Gr\xC3\xBC\xC3\x9F"
      "e";
  const auto systems = [] {
    return opened<usersystems::UserSystemDialog>("PROUSERKOORDSYSTEM", usersystems::DLGKOORDSYS::kKey);
  };
  const auto ellipsoids = [] {
    return opened<usersystems::UserSystemDialog>("PROUSERELLIPSOID", usersystems::DLGELLIPSOID::kKey);
  };
  const auto datumWindow = [] {
    return opened<usersystems::UserSystemDialog>("PROUSERBEZUGSSYSTEM", usersystems::DLGBEZUGSYS::kKey);
  };
  const struct {
    const char* what;
    std::function<usersystems::UserSystemDialog*()> window;
    std::string body;
    std::string comment;  // the loaded comment, UTF-8
    std::function<bool()> loaded;
  } cases[] = {
      {"UTF-8 with a minus sign", systems, system + umlauts + "\r\n", umlauts,
       [] { return main().userCoordSystems().systems[0].parameters[0] == -10.5; }},
      {"UTF-8 after a byte order mark", systems, bom + system + "bom\r\n", "bom",
       [] { return main().userCoordSystems().systems[0].parameters[0] == -10.5; }},
      {"the Windows code page", ellipsoids, "VELDOMAR KNE\r\n1000\r\n0010" + axes + "Gr\xFC\xDF" + "e\r\n", umlauts,
       [] { return main().userEllipsoids().source.semiMajor == 6377397.155; }},
      {"an ellipsoid file after a byte order mark", ellipsoids,
       bom + "VELDOMAR KNE\r\n1000\r\n0010" + axes + umlauts + "\r\n", umlauts,
       [] { return main().userEllipsoids().source.semiMajor == 6377397.155; }},
      {"a datum file after a byte order mark", datumWindow, bom + "VELDOMAR KNT\r\n2\r\n1" + datum + umlauts + "\r\n",
       umlauts, [] { return main().userDatumShift().method == 2; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    usersystems::UserSystemDialog* w = c.window();
    ASSERT_NE(w, nullptr);
    const std::string path = root_ + "read.set";
    vdm::test::writeAll(path, c.body);
    dialogs_.fileAnswers.push_back({true, {path}, 1});
    EXPECT_EQ(w->PROKONFLADEN(), c.comment);
    EXPECT_TRUE(c.loaded());
  }

  // A value that is no number is named as the file holds it, not as its bytes in another code page.
  usersystems::UserSystemDialog* w = datumWindow();
  const std::string path = root_ + "degree.knt";
  vdm::test::writeAll(path, "VELDOMAR KNT\r\n1\r\n1\r\n10.5\xC2\xB0" + datum.substr(5) + "degree\r\n");
  dialogs_.fileAnswers.push_back({true, {path}, 1});
  EXPECT_EQ(w->PROKONFLADEN(), umlauts);
  const std::string error = controls::gMeldung != nullptr ? controls::gMeldung->GETFEHLER() : "";
  EXPECT_NE(error.find("(10.5\xC2\xB0)"), std::string::npos) << error;
  EXPECT_EQ(main().userDatumShift().method, 2);
}

}  // namespace
}  // namespace vdm::program::test
