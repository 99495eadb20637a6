#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "platform/gui/controls.h"
#include "platform/gui/menu.h"
#include "platform/gui/statusbar.h"
#include "recorder.h"
#include "../support/run_until.h"

namespace vdm::gui::testing {
namespace {

using ::vdm::test::runUntil;

// One row of a menu definition: a popup header (popup true) or an item; id 0 is a separator.
struct Row {
  int id;
  const char* command;
  bool popup = false;
  bool disabled = false;
  int key = 0;
  unsigned flags = 0;
  const char* shortcut = nullptr;
};

// Builds the menu of `rows` the way the program's menus are built: popups first filled, then
// appended with their labels, accelerators from the rows with a key.
Menu* buildMenu(Window& owner, const std::vector<Row>& rows) {
  auto* bar = new Menu(&owner);
  Menu* popup = nullptr;
  auto accelerator = std::make_unique<Accelerator>();
  for (const Row& row : rows) {
    if (row.popup) {
      popup = new Menu;
      bar->AppendPopup(popup, row.command);
      bar->RegisterPopup(bar->PopupCount() - 1, {row.command, row.command, ""}, row.id);
      continue;
    }
    if (row.id == 0) {
      popup->AppendSeparator();
      continue;
    }
    std::string caption = std::string(row.command) + (row.shortcut != nullptr ? std::string("\t") + row.shortcut : "");
    popup->AppendItem(row.id, {row.command, caption, std::string("about ") + row.command});
    if (row.disabled) popup->DisableItem(row.id);
    if (row.key != 0) accelerator->AddEntry({row.flags | kAccelVirtKey, row.key, row.id});
  }
  bar->SetAccelerator(std::move(accelerator));
  owner.SetMenu(bar);
  return bar;
}

const std::vector<Row> kRows = {
    {24501, "PROGRAMM", true},
    {24502, "PROSPRACHE"},
    {0, ""},
    {24504, "PROBEENDEN", false, false, 'B', kAccelControl, "Ctrl+B"},
    {24505, "HILFE", true},
    {24506, "HILHANDBUCHINDEX", false, false, kKeyF1, 0, "F1"},
    {24507, "HILGESPERRT", false, true, 'G', kAccelControl, "Ctrl+G"},
};

class MenusTest : public GuiTest {
 protected:
  struct Shell : Recorder<TopAppWindow> {
    using Recorder::Recorder;
    void MENUINIT(const MenuInitEvent& event) override {
      calls.push_back("MENUINIT " + event.menu->title().toStdString());
    }
    void MENUCOMMAND(const MenuCommandEvent& event) override {
      calls.push_back("MENUCOMMAND " + std::to_string(event.id) + " " + event.name);
    }
  };

  MenusTest() {
    for (const char* name : {"PROSPRACHE", "PROBEENDEN", "HILGESPERRT"}) {
      shell.registerCommand(name, [this, name] { fired.push_back(name); });
    }
    menu = buildMenu(shell, kRows);
  }

  Shell shell{nullptr};
  Menu* menu = nullptr;
  std::vector<std::string> fired;
};

TEST_F(MenusTest, ItemsAcceleratorsAndClicksCallTheOwnersCommands) {
  shell.Show();
  ASSERT_TRUE(runUntil([&] { return shell.Frame()->windowHandle() != nullptr; }));
  const auto* bar = shell.Frame()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 2);
  EXPECT_EQ(bar->actions()[0]->text(), "PROGRAMM");
  EXPECT_EQ(menu->Popup(0)->ItemCount(), 3);
  EXPECT_EQ(menu->Action(24504)->text(), "PROBEENDEN\tCtrl+B");

  const struct {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expectFired;
  } cases[] = {
      {"Ctrl+B", [&] { pressShortcut(shell.Frame(), Qt::Key_B, Qt::ControlModifier); }, {"PROBEENDEN"}},
      {"click", [&] { EXPECT_TRUE(menu->Trigger(24502)); }, {"PROSPRACHE"}},
      {"disabled click", [&] { EXPECT_FALSE(menu->Trigger(24507)); }, {}},
      {"disabled accelerator", [&] { pressShortcut(shell.Frame(), Qt::Key_G, Qt::ControlModifier); }, {}},
      {"plain B", [&] { pressShortcut(shell.Frame(), Qt::Key_B); }, {}},
      {"popup header", [&] { EXPECT_FALSE(menu->Trigger(24501)); }, {}},
      {"unknown id", [&] { EXPECT_FALSE(menu->Trigger(1)); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fired.clear();
    c.act();
    EXPECT_EQ(fired, c.expectFired);
  }
  // Enabled again, the item and its accelerator work.
  menu->EnableItem(24507);
  fired.clear();
  pressShortcut(shell.Frame(), Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(fired, (std::vector<std::string>{"HILGESPERRT"}));
}

TEST_F(MenusTest, AnItemWithoutCommandReachesMenuCommandAndF1WorksWithoutModifier) {
  shell.Show();
  ASSERT_TRUE(runUntil([&] { return shell.Frame()->windowHandle() != nullptr; }));
  pressShortcut(shell.Frame(), Qt::Key_F1);
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"MENUCOMMAND 24506 HILHANDBUCHINDEX"}));
}

TEST_F(MenusTest, MenuInitArrivesBeforeAPopupOpens) {
  shell.Show();
  QMenu* popup = menu->Popup(1)->QtMenu();
  popup->popup(QPoint(10, 10));
  ASSERT_TRUE(runUntil([&] { return popup->isVisible(); }));
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"MENUINIT HILFE"}));
  popup->hide();
}

TEST_F(MenusTest, CheckMarksAndStatesAreTheProgramsToSet) {
  EXPECT_TRUE(menu->CheckItem(24502));
  EXPECT_TRUE(menu->IsChecked(24502));
  menu->Trigger(24502);
  EXPECT_TRUE(menu->Action(24502)->isChecked()) << "a choice does not flip the mark";
  EXPECT_TRUE(menu->UncheckItem(24502));
  EXPECT_FALSE(menu->Action(24502)->isChecked());

  EXPECT_FALSE(menu->IsEnabled(24507));
  EXPECT_TRUE(menu->DisableItem(24505));  // a popup header disables its whole popup
  EXPECT_FALSE(menu->Popup(1)->QtMenu()->menuAction()->isEnabled());
  // An unknown id changes nothing and says so.
  EXPECT_FALSE(menu->CheckItem(99999));
  EXPECT_FALSE(menu->UncheckItem(99999));
  EXPECT_FALSE(menu->EnableItem(99999));
  EXPECT_FALSE(menu->DisableItem(99999));
  EXPECT_FALSE(menu->GetLabel(99999).has_value());
  ASSERT_TRUE(menu->RegisterItem(24502, {"PROSPRACHE", "&Sprache", "Sprache wählen"}));
  EXPECT_EQ(menu->GetLabel(24502)->caption, "&Sprache");
  EXPECT_EQ(menu->Action(24502)->statusTip(), "Sprache wählen");
}

TEST_F(MenusTest, HoveringAnItemShowsItsDescriptionInTheStatusBar) {
  auto* status = new StatusBar(&shell);
  status->AddMessageArea();
  shell.SetStatusBar(status);
  menu->Action(24502)->hover();
  EXPECT_EQ(status->GetText(), "about PROSPRACHE");
  EXPECT_EQ(status->DisplayedLevel(), kMessageLevelMenuHelp);
}

TEST_F(MenusTest, ToolBarButtonsChooseTheItemsOfTheirIds) {
  auto* tools = new ToolBar(&shell);
  tools->AppendItem(2, 24502);
  tools->AppendItem(0);
  QPixmap strip(32, 16);
  strip.fill(Qt::red);
  tools->AppendItem(133, 24504, strip, 2);
  tools->AppendItem(134, 24507, strip, 3);  // beyond the strip: a button without image
  shell.SetToolBar(tools);
  EXPECT_EQ(tools->Widget()->parentWidget(), shell.Frame());
  EXPECT_EQ(tools->ButtonCount(), 3);

  EXPECT_TRUE(tools->Trigger(24504));
  EXPECT_TRUE(tools->ClickItem(24502));
  EXPECT_TRUE(tools->Trigger(24502));
  EXPECT_TRUE(tools->IsClicked(24502));
  EXPECT_TRUE(tools->DisableItem(24507));
  EXPECT_FALSE(tools->Trigger(24507));
  EXPECT_FALSE(tools->Trigger(1));
  EXPECT_EQ(fired, (std::vector<std::string>{"PROBEENDEN", "PROSPRACHE"}));
}

TEST_F(MenusTest, AChildWindowShowsItsBarsAboveAndBelowTheCanvas) {
  Recorder<ChildAppWindow> child(nullptr);
  child.SetCanvasSize({300, 200});
  auto* childMenu = new Menu(&child);
  auto* popup = new Menu;
  childMenu->AppendPopup(popup, "Datei");
  popup->AppendItem(1, {"EINS", "Eins", ""});
  child.SetMenu(childMenu);
  auto* status = new StatusBar(&child);
  status->AddMessageArea();
  child.SetStatusBar(status);
  child.Show();
  const QMenuBar* bar = child.Frame()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_LE(bar->geometry().bottom(), child.Canvas()->geometry().top());
  EXPECT_GE(status->Widget()->geometry().top(), child.Canvas()->geometry().bottom());
  child.SetMenu(nullptr);
  EXPECT_EQ(child.Frame()->findChild<QMenuBar*>(), nullptr);
}

// The message area shows the highest level that holds a message.
TEST(StatusBarTest, MessagesFollowTheirLevels) {
  testApp();
  Recorder<TopAppWindow> window(nullptr);
  auto* status = new StatusBar(&window);
  status->AddMessageArea();
  status->AddItem("SB_STATUS", 95);
  window.SetStatusBar(status);
  status->SetErrorMessageBeep(false);
  status->SetTimeOut(2);
  const struct {
    std::optional<std::string> text;
    int level;
    std::string shown;
    int displayedLevel;
  } steps[] = {
      {"bereit", 1, "bereit", 1},
      {"Hilfe zum Menü", 2, "Hilfe zum Menü", 2},
      {"neu auf 1", 1, "Hilfe zum Menü", 2},  // stored, not shown
      {"Fehler", 4, "Fehler", 4},
      {"   ", 4, "Hilfe zum Menü", 2},  // blank withdraws level 4
      {std::nullopt, 4, "Hilfe zum Menü", 2},
      {"zu hoch", 5, "Hilfe zum Menü", 2},
      {"zu tief", 0, "Hilfe zum Menü", 2},
      {"", 2, "neu auf 1", 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text.value_or("<none>") + " @" + std::to_string(step.level));
    status->SetMessage(step.text, step.level);
    EXPECT_EQ(status->GetText(), step.shown);
    EXPECT_EQ(status->DisplayedLevel(), step.displayedLevel);
  }
  EXPECT_TRUE(status->SetText("2D", "SB_STATUS"));
  EXPECT_EQ(status->GetText("SB_STATUS"), "2D");
  EXPECT_FALSE(status->SetText("x", "NO_SUCH_ITEM"));

  // After the time-out, a control text gives way to the permanent text.
  status->SetControlText("Beschreibung");
  EXPECT_TRUE(status->TimeOutPending());
  status->timeOutTick();
  EXPECT_EQ(status->GetText(), "Beschreibung");
  status->timeOutTick();
  EXPECT_EQ(status->GetText(), "neu auf 1");
  EXPECT_EQ(status->DisplayedLevel(), 1);
  EXPECT_FALSE(status->TimeOutPending());
}

// A message longer than its area ends in an ellipsis at a whole character and shows whole as the
// area's tooltip; the bar keeps the text as set.
TEST(StatusBarTest, AMessageLongerThanItsAreaEndsInAnEllipsis) {
  testApp();
  Recorder<TopAppWindow> window(nullptr);
  auto* status = new StatusBar(&window);
  status->AddMessageArea();
  status->AddItem("SB_STATUS", 95);
  window.SetStatusBar(status);
  window.SetSize({320, 200});
  window.Show();
  ASSERT_TRUE(runUntil([&] { return window.Frame()->isVisible(); }));
  auto* area = qobject_cast<QLabel*>(status->Widget()->layout()->itemAt(0)->widget());
  ASSERT_NE(area, nullptr);
  const std::string longText = "Source coordinate: easting or longitude, or the whole text of a text notation";
  const struct {
    std::string text;
    bool cut;
  } cases[] = {{longText, true}, {"Ready", false}, {longText + " " + longText, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    status->SetControlText(c.text);
    deliverQueuedEvents();
    EXPECT_EQ(status->GetText(), c.text);
    const QString shown = area->text();
    EXPECT_LE(area->fontMetrics().horizontalAdvance(shown), area->contentsRect().width());
    EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut) << shown.toStdString();
    EXPECT_EQ(area->toolTip().toStdString(), c.cut ? c.text : std::string());
  }
  // The bar never grew the window to hold the text.
  EXPECT_EQ(window.Size().width, 320);
}

}  // namespace
}  // namespace vdm::gui::testing
