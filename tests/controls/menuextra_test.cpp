#include <QAction>
#include <QMenu>

#include "controls/menuextra.h"
#include "fixture.h"
#include "platform/gui/window.h"
#include "../support/run_until.h"

namespace vdm::controls::testing {
namespace {

using ::vdm::test::runUntil;

TEST(MnemonicTest, EveryCaptionOfALevelGetsAMarkOfItsOwn) {
  const struct {
    const char* what;
    int mode;
    std::vector<std::string> captions;
    std::vector<bool> headers;
    std::vector<std::string> expected;
  } cases[] = {
      {"first letters first", 2, {"Datei", "Drucken"}, {false, false}, {"&Datei", "D&rucken"}},
      {"same start", 2, {"Bearbeiten", "Beenden"}, {false, false}, {"&Bearbeiten", "B&eenden"}},
      {"reserved first letters",
       2,
       {"Sprache", "Speichern", "Programm"},
       {false, false, false},
       {"&Sprache", "Sp&eichern", "&Programm"}},
      {"mode 2 marks anew", 2, {"Dru&cken", "&Datei"}, {false, false}, {"&Drucken", "D&atei"}},
      {"mode 1 keeps a valid mark", 1, {"&Datei", "&Drucken"}, {false, false}, {"&Datei", "D&rucken"}},
      {"mode 1 drops a mark on a non-letter", 1, {"&-Info"}, {false}, {"-&Info"}},
      {"mode 0 removes every mark", 0, {"&Datei", "Save && Exit"}, {false, false}, {"Datei", "Save  Exit"}},
      {"nothing left", 2, {"Ab", "Ab", "-"}, {false, false, false}, {"&Ab", "A&b", "-"}},
      {"Latin-1 letters", 2, {"über", "÷ Teilen", "Über"}, {false, false, false}, {"&über", "&÷ Teilen", "Ü&ber"}},
      {"levels are separate",
       2,
       {"Programm", "Sprache", "Beenden", "Bearbeiten", "Kopieren", "Einfügen", "Fenster", "Hilfe", "Handbuch"},
       {true, false, false, true, false, false, true, true, false},
       {"&Programm", "&Sprache", "&Beenden", "&Bearbeiten", "&Kopieren", "&Einfügen", "&Fenster", "&Hilfe",
        "&Handbuch"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(assignMnemonics(c.captions, c.headers, c.mode), c.expected);
  }
}

class MenuExtraTest : public ControlsTest {
 protected:
  static std::vector<MenuRow> shellRows() {
    std::vector<MenuRow> rows = {
        MenuRow::header(std::string("MENUE1_1"), "PROGRAMM", 0),
        MenuRow::item(std::string("MENUE1_1_1"), "PROSPRACHE"),
        MenuRow::item(std::string("MENUE1_1_2"), "PRODRUCKEN"),
        MenuRow::separator(),
        MenuRow::item(std::string("MENUE1_1_10"), "PROBEENDEN").accelerator('B', gui::kAccelControl, "Ctrl+B"),
        MenuRow::header(std::string("MENUE1_2"), "BEARBEITEN", 1),
        MenuRow::item(std::string("MENUE1_2_1"), "BEARBKOPIEREN").accelerator('K', gui::kAccelControl),
        MenuRow::item(std::string("MENUE1_2_10"), "PROSET3DMODUS", true),
    };
    // More accelerators than any fixed table size: every one must work.
    for (int i = 0; i < 24; ++i) {
      rows.push_back(MenuRow::item("EXTRA" + std::to_string(i), "EXTRA" + std::to_string(i))
                         .accelerator(gui::kKeyF1 + (i % 12), i < 12 ? gui::kAccelShift : gui::kAccelAlt));
    }
    return rows;
  }

  static MenuColumn column(const std::vector<std::string>& captions) {
    MenuColumn texts;
    for (const std::string& caption : captions) texts.push_back({caption, "about " + caption});
    return texts;
  }

  MenuExtraTest() {
    for (const MenuRow& row : shellRows()) {
      shell.registerCommand(row.command, [this, name = row.command] { fired.push_back(name); });
    }
  }

  std::vector<std::string> captionsGerman() const {
    std::vector<std::string> captions = {"Programm", "Sprache",    "Speichern", "",
                                         "Beenden",  "Bearbeiten", "Kopieren",  "3D-Modus"};
    for (int i = 0; i < 24; ++i) captions.push_back("Extra " + std::to_string(i));
    return captions;
  }

  gui::TopAppWindow shell{nullptr};
  std::vector<std::string> fired;
};

TEST_F(MenuExtraTest, RowsBecomeTheMenuBarWithIdsMnemonicsAndShortcutTexts) {
  auto* menu = new MENUEXTRA(&shell, shellRows(), 0, {}, std::nullopt, std::nullopt, 2);
  EXPECT_EQ(shell.GetMenu(), menu);
  EXPECT_EQ(menu->SUCHEITEM(std::string("MENUE1_1")), 24501);
  EXPECT_EQ(menu->SUCHEITEM(std::string("MENUE1_1_1")), 24502);
  EXPECT_EQ(menu->ItemIds()[3], -1);
  EXPECT_EQ(menu->SUCHEITEM(std::string("NONE")), -1);
  EXPECT_EQ(menu->SUCHEITEM(std::int64_t{24502}), -1);  // keys compare by kind too

  menu->SPRACHEARRAY(column(captionsGerman()));
  const struct {
    const char* key;
    const char* text;
  } items[] = {
      {"MENUE1_1", "&Programm"},           {"MENUE1_1_1", "&Sprache"},  {"MENUE1_1_2", "S&peichern"},
      {"MENUE1_1_10", "&Beenden\tCtrl+B"}, {"MENUE1_2", "&Bearbeiten"}, {"MENUE1_2_1", "&Kopieren"},
      {"MENUE1_2_10", "&3D-Modus"},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.key);
    QAction* action = menu->Action(menu->SUCHEITEM(std::string(item.key)));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), item.text);
  }
  EXPECT_EQ(menu->GetLabel(24502)->description, "about Sprache");
}

TEST_F(MenuExtraTest, AcceleratorsFireTheOwnersCommandsWithoutALimit) {
  auto* menu = new MENUEXTRA(&shell, shellRows(), 1, {column(captionsGerman())}, std::nullopt, std::nullopt, 2);
  ASSERT_EQ(shell.GetMenu(), menu);
  shell.Show();
  ASSERT_TRUE(runUntil([&] { return shell.Frame()->windowHandle() != nullptr; }));
  const struct {
    int qtKey;
    unsigned modifiers;
    const char* command;
  } keys[] = {
      {Qt::Key_B, Qt::ControlModifier, "PROBEENDEN"},
      {Qt::Key_K, Qt::ControlModifier, "BEARBKOPIEREN"},
      {Qt::Key_F1, Qt::ShiftModifier, "EXTRA0"},
      {Qt::Key_F12, Qt::AltModifier, "EXTRA23"},  // the 26th accelerator
  };
  for (const auto& key : keys) {
    SCOPED_TRACE(key.command);
    fired.clear();
    gui::pressShortcut(shell.Frame(), key.qtKey, key.modifiers);
    EXPECT_EQ(fired, std::vector<std::string>{key.command});
  }
  menu->DISABLEITEM(std::string("MENUE1_1_10"));
  fired.clear();
  gui::pressShortcut(shell.Frame(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(fired.empty());
}

TEST_F(MenuExtraTest, ChecksAndDisabledItemsSurviveALanguageChange) {
  auto* menu = new MENUEXTRA(&shell, shellRows(), 0, {}, std::nullopt, std::nullopt, 2);
  menu->SPRACHEARRAY(column(captionsGerman()));
  const int print = menu->SUCHEITEM(std::string("MENUE1_1_2"));
  const int mode3d = menu->SUCHEITEM(std::string("MENUE1_2_10"));
  EXPECT_TRUE(menu->IsChecked(mode3d));  // created checked
  menu->CHECKITEM(std::string("MENUE1_1_2"));
  menu->UNCHECKITEM(std::string("MENUE1_2_10"));
  menu->UNCHECKITEM(std::string("MENUE1_2_10"));  // a second uncheck changes nothing
  menu->DISABLEITEM(std::string("MENUE1_1_1"));
  menu->CHECKITEM(std::string("UNKNOWN"));

  std::vector<std::string> english = {"Program", "Language", "Print", "", "Exit", "Edit", "Copy", "3D mode"};
  for (int i = 0; i < 24; ++i) english.push_back("Extra " + std::to_string(i));
  menu->SPRACHEARRAY(column(english));
  EXPECT_EQ(menu->Action(print)->text().toStdString(), "&Print");
  EXPECT_TRUE(menu->ISCHECKED(std::string("MENUE1_1_2")));
  EXPECT_TRUE(menu->IsChecked(print));
  EXPECT_FALSE(menu->ISCHECKED(std::string("MENUE1_2_10")));
  EXPECT_FALSE(menu->IsChecked(mode3d));
  EXPECT_TRUE(menu->ISDISABLED(std::string("MENUE1_1_1")));
  EXPECT_FALSE(menu->IsEnabled(menu->SUCHEITEM(std::string("MENUE1_1_1"))));
  EXPECT_FALSE(menu->ISCHECKED(std::string("UNKNOWN")));

  menu->ENABLEALLITEMS();
  EXPECT_FALSE(menu->ISDISABLED(std::string("MENUE1_1_1")));
  EXPECT_TRUE(menu->IsEnabled(menu->SUCHEITEM(std::string("MENUE1_1_1"))));
}

TEST_F(MenuExtraTest, RowsWithImagesFillTheToolBar) {
  std::vector<MenuRow> rows = shellRows();
  rows[1].toolbarImage = 3;
  rows[6].toolbarImage = 5;
  rows[7].toolbarImage = -1;  // no strip named: no button
  auto* menu = new MENUEXTRA(&shell, rows, 0, {}, std::nullopt, std::nullopt, 2);
  ASSERT_NE(menu->ToolBarOfRows(), nullptr);
  EXPECT_EQ(shell.GetToolBar(), menu->ToolBarOfRows());
  EXPECT_EQ(menu->ToolBarOfRows()->ButtonCount(), 2);
  EXPECT_FALSE(menu->Rows()[7].toolbarImage.has_value());
  menu->CHECKITEM(std::string("MENUE1_2_1"));
  EXPECT_TRUE(menu->ToolBarOfRows()->IsClicked(menu->SUCHEITEM(std::string("MENUE1_2_1"))));
}

}  // namespace
}  // namespace vdm::controls::testing
