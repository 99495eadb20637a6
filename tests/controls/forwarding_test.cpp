#include <QKeyEvent>
#include <QTimer>
#include <QCoreApplication>

#include "controls/dlgchoose.h"
#include "controls/keyforwarding.h"
#include "controls/pictures.h"
#include "controls/statusbar2.h"
#include "fixture.h"
#include "platform/gui/window.h"
#include "../support/run_until.h"

namespace vdm::controls::testing {
namespace {

using ::vdm::test::runUntil;

int gEarlierHookCalls = 0;

// A window like the main window: it takes editing keys, clicks and the Tab release.
struct Owner : gui::ChildAppWindow, TasteKeyboardOwner, TasteMouseOwner, StatusDescOwner {
  using gui::ChildAppWindow::ChildAppWindow;
  void TASTEKEYBOARD(const std::string& name, bool ctrl, int keyCode, char) override {
    keys.push_back(name + (ctrl ? " Ctrl+" : " ") + std::to_string(keyCode));
  }
  void TASTEGEDRMOUSE(gui::Control& control) override { keys.push_back("mouse " + control.Name()); }
  void STATUSDESC(const gui::Control& control) override { keys.push_back("desc " + control.Name()); }
  std::vector<std::string> keys;
};

class ForwardingTest : public ControlsTest {
 protected:
  static void SetUpTestSuite() {
    gui::testApp();
    // A hook installed before ours keeps working.
    gui::controlHooks().keyDown = [](gui::Control&, const gui::KeyEvent&) { ++gEarlierHookCalls; };
    installControlForwarding();
    installControlForwarding();
  }

  static void send(QWidget* widget, QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(type, qtKey, modifiers);
    QCoreApplication::sendEvent(widget, &event);
  }
};

TEST_F(ForwardingTest, EditingKeysReachTheOwnerWithTheirOwnCtrlState) {
  Owner owner(nullptr);
  auto* edit = new gui::SingleLineEdit(&owner, "EDITX", {10, 10}, {100, 20});
  owner.Show();
  const int before = gEarlierHookCalls;
  const struct {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expected;
  } cases[] = {
      {"Ctrl+X", [&] { gui::pressKey(edit, Qt::Key_X, Qt::ControlModifier); }, {"EDITX Ctrl+88"}},
      {"Ctrl+Del", [&] { gui::pressKey(edit, Qt::Key_Delete, Qt::ControlModifier); }, {"EDITX Ctrl+46"}},
      // Ctrl goes down in the edit and comes up elsewhere: the next plain key is plain.
      {"Ctrl released elsewhere",
       [&] {
         send(edit, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
         gui::pressKey(edit, Qt::Key_X);
       },
       {"EDITX 88"}},
      {"plain V", [&] { gui::pressKey(edit, Qt::Key_V); }, {"EDITX 86"}},
      {"Return down and up", [&] { gui::pressKey(edit, Qt::Key_Return); }, {"EDITX 13", "EDITX 13"}},
      {"Tab release", [&] { send(edit, QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier); }, {"desc EDITX"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    owner.keys.clear();
    c.act();
    EXPECT_EQ(owner.keys, c.expected);
  }
  EXPECT_GT(gEarlierHookCalls, before);
}

TEST_F(ForwardingTest, WindowsWithoutTheHandlersAndOtherControlsAreLeftAlone) {
  gui::ChildAppWindow plain(nullptr);
  auto* edit = new gui::SingleLineEdit(&plain, "EDIT", {10, 10}, {100, 20});
  gui::pressKey(edit, Qt::Key_X, Qt::ControlModifier);  // nothing to call, nothing breaks
  EXPECT_EQ(edit->TextValue(), "");

  Owner owner(nullptr);
  auto* list = new gui::ListBox(&owner, "LIST", {10, 40}, {100, 50});
  gui::pressKey(list, Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(owner.keys.empty());
  send(list, QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
  EXPECT_EQ(owner.keys, std::vector<std::string>{"desc LIST"});
}

TEST_F(ForwardingTest, ALeftReleaseInAnEditReportsTheControlUnderThePointer) {
  Owner owner(nullptr);
  owner.SetCanvasSize({200, 100});
  auto* edit = new gui::SingleLineEdit(&owner, "EDIT", {10, 60}, {100, 20});
  owner.Show();
  ASSERT_TRUE(runUntil([&] { return edit->isVisible(); }));
  gui::clickWidget(edit);
  EXPECT_EQ(owner.keys, std::vector<std::string>{"mouse EDIT"});
}

TEST_F(ControlsTest, StatusBarKeepsEachLevelsLastMessage) {
  gui::TopAppWindow shell(nullptr);
  QPointer<gui::StatusBar> earlier = new gui::StatusBar(&shell);
  shell.SetStatusBar(earlier);
  auto* bar = new STATUSBAR2(&shell);
  EXPECT_TRUE(earlier.isNull());
  shell.SetStatusBar(bar);
  bar->AddMessageArea();
  bar->SetErrorMessageBeep(false);

  const struct {
    const char* what;
    std::optional<std::string> text;
    int level;
    std::string shown;
    int displayedLevel;
  } steps[] = {
      {"permanent text", "Bereit", 1, "Bereit", 1},
      {"menu help replaces it", "Hilfe zum Menü", 2, "Hilfe zum Menü", 2},
      {"a lower level is stored, not shown", "Neu", 1, "Hilfe zum Menü", 2},
      {"empty at level 3 shows level 2 again", "", 3, "Hilfe zum Menü", 2},
      {"empty at the level on display keeps its text", "", 2, "Hilfe zum Menü", 2},
      {"an error wins", "Fehler!", 4, "Fehler!", 4},
      {"blanks at level 4 are no message", "  \t", 4, "Fehler!", 4},
      {"level 0 changes nothing", "x", 0, "Fehler!", 4},
      {"level 5 changes nothing", "x", 5, "Fehler!", 4},
      {"no text changes nothing", std::nullopt, 4, "Fehler!", 4},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    bar->SetMessage(step.text, step.level);
    EXPECT_EQ(bar->GetText(), step.shown);
    EXPECT_EQ(bar->DisplayedLevel(), step.displayedLevel);
  }
}

TEST_F(ControlsTest, ChooseDialogShowsItsListAndButtonsUntilTheDerivedDialogNamesThem) {
  struct Choose : DLGCHOOSE_VO {
    using DLGCHOOSE_VO::DLGCHOOSE_VO;
    void CHOOSEWEITER() override { EndDialog(7); }
  } dialog(nullptr);
  EXPECT_EQ(dialog.Caption(), "");
  EXPECT_EQ(dialog.HelpButton()->Caption(), "Hilfe");
  EXPECT_EQ(dialog.CancelButton()->Caption(), "Abbrechen");
  EXPECT_EQ(dialog.ApplyButton()->Caption(), "Übernehmen");
  EXPECT_TRUE(dialog.HelpButton()->Font().bold());
  EXPECT_FALSE(dialog.List()->Font().bold());
  // The list fills the top, the buttons share the row below it.
  EXPECT_LT(dialog.HelpButton()->Widget()->geometry().right(), dialog.CancelButton()->Widget()->geometry().left());
  EXPECT_GT(dialog.HelpButton()->Widget()->geometry().top(), dialog.List()->Widget()->geometry().bottom());
  QTimer::singleShot(0, &dialog, [&] { dialog.ApplyButton()->click(); });
  EXPECT_EQ(dialog.ShowModal(), 7);
}

TEST_F(ControlsTest, EveryPictureResourceLoadsAtItsSize) {
  const struct {
    const char* name;
    QSize size;
  } pictures[] = {
      {"bmpFehler", {64, 64}},     {"BMPERFOLG", {64, 64}},     {"bmphinweis", {64, 64}},
      {"ICOAPP_VO", {32, 32}},     {"bmpGpsChart", {32, 32}},   {"bmpGpsMonitor", {32, 32}},
      {"bmpZaruzizi", {320, 156}}, {"bmpPiSpirale", {314, 79}}, {"bmpSmiley", {31, 31}},
  };
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.name);
    EXPECT_EQ(loadBitmapResource(picture.name).size(), picture.size);
  }
  EXPECT_TRUE(loadBitmapResource("bmpNone").isNull());
  EXPECT_EQ(BMPSMILEY().size(), QSize(31, 31));
  EXPECT_FALSE(ICOAPP_VO().isNull());
}

}  // namespace
}  // namespace vdm::controls::testing
