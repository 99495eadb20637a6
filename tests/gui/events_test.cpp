/*
 * Checks how Qt input becomes calls on the owning dialog: typing, focus changes, clicks and list
 * choices in child controls, and keys and mouse presses on the canvas. Tests send input through
 * helpers or as raw Qt events and compare what the recording dialog stored, as text lines in calls
 * or as records in keys and mice. The calls list keeps growing, so a test clears it before a step
 * it wants to see alone. Control hooks are global and have to be reset by the test that sets them.
 */
#include <QCoreApplication>
#include <QFocusEvent>
#include <QMouseEvent>

#include "platform/gui/controls.h"
#include "recorder.h"

namespace vdm::gui::testing {
namespace {

class EventsTest : public GuiTest {
 protected:
  Recorder<DialogWindow> dialog{nullptr, false};
  void SetUp() override { dialog.SetCanvasSize({300, 200}); }
};

TEST_F(EventsTest, TypingIntoAnEditRaisesEditChangeWithTheText) {
  auto* edit = new SingleLineEdit(&dialog, "KOORDQX", {10, 10}, {100, 20});
  // One call per key, carrying the text as it stands after that key.
  typeText(edit, "4,5");
  const std::vector<std::string> expected{"EDITCHANGE KOORDQX 4", "EDITCHANGE KOORDQX 4,", "EDITCHANGE KOORDQX 4,5"};
  EXPECT_EQ(dialog.calls, expected);

  auto* memo = new MultiLineEdit(&dialog, "MEMO", {10, 40}, {100, 60});
  dialog.calls.clear();
  typeText(memo, "ab");
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"EDITCHANGE MEMO a", "EDITCHANGE MEMO ab"}));
}

TEST_F(EventsTest, EditFocusChangesReachTheOwner) {
  auto* edit = new SingleLineEdit(&dialog, "KOORDQY", {10, 10}, {100, 20});
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  // Sent straight to the widget, so the result does not depend on the window system granting real
  // focus.
  QCoreApplication::sendEvent(edit, &in);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(edit, &out);
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"EDITFOCUSCHANGE KOORDQY in", "EDITFOCUSCHANGE KOORDQY out"}));
}

// A push button calls the owner's command of its name; without one, BUTTONCLICK.
TEST_F(EventsTest, AButtonCallsTheOwnersCommandOfItsNameElseButtonClick) {
  int butx = 0;
  dialog.registerCommand("BUTX", [&] { ++butx; });
  const struct {
    const char* name;
    int expectedCommandCalls;
    // Empty for a found command: the owner gets either the command or BUTTONCLICK, not both.
    std::vector<std::string> expectedCalls;
  } cases[] = {
      {"BUTX", 1, {}},
      {"ButX", 1, {}},  // names are symbols: case does not matter
      {"BUTY", 0, {"BUTTONCLICK BUTY"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    butx = 0;
    dialog.calls.clear();
    auto* button = new PushButton(&dialog, c.name, {10, 10}, {80, 24}, "Go");
    clickWidget(button);
    EXPECT_EQ(butx, c.expectedCommandCalls);
    EXPECT_EQ(dialog.calls, c.expectedCalls);
    // Names ignore case, so a BUTX left in the dialog would share its name with ButX in the next
    // round.
    delete button;
  }
}

TEST_F(EventsTest, ChoosingAComboRowRaisesListBoxSelectButTheProgramsChoiceDoesNot) {
  auto* combo = new ComboBox(&dialog, "COMKOORDQ", {10, 10}, {120, 22});
  // Rows count from 1, and values may be integers or strings. Row 3 is Geographic with the value
  // "GEO".
  combo->FillUsing({{"Gauss-Krüger", std::int64_t{1}}, {"UTM", std::int64_t{2}}, {"Geographic", std::string("GEO")}});
  combo->SelectItem(2);
  EXPECT_TRUE(dialog.calls.empty());
  EXPECT_EQ(combo->CurrentItemNo(), 2);

  chooseComboItem(*combo, 3);
  ASSERT_FALSE(dialog.calls.empty());
  EXPECT_EQ(dialog.calls.back(), "LISTBOXSELECT COMKOORDQ Geographic");
  EXPECT_EQ(combo->CurrentValue(), ItemValue(std::string("GEO")));
  EXPECT_EQ(combo->FindItemValue(std::int64_t{2}), 2);
  EXPECT_EQ(combo->GetItemValue(9), ItemValue{});

  auto* list = new ListBox(&dialog, "COMCHOOSE", {10, 40}, {120, 80});
  list->FillUsing({{"English", std::string("eng")}, {"Deutsch", std::string("ger")}});
  dialog.calls.clear();
  list->SelectItem(2);
  EXPECT_TRUE(dialog.calls.empty());
  list->setCurrentRow(0);  // what a click on the first row does
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"LISTBOXSELECT COMCHOOSE English"}));
}

TEST_F(EventsTest, CanvasKeysAndMouseArriveWithCodesModifiersAndUpwardY) {
  QWidget* canvas = dialog.Canvas();
  pressKey(canvas, Qt::Key_X, Qt::ControlModifier);
  pressKey(canvas, Qt::Key_Return);
  pressKey(canvas, Qt::Key_F1, Qt::ShiftModifier);
  ASSERT_EQ(dialog.keys.size(), 3u);
  EXPECT_EQ(dialog.keys[0].keyCode, 'X');
  EXPECT_TRUE(dialog.keys[0].Ctrl());
  EXPECT_EQ(dialog.keys[1].keyCode, kKeyReturn);
  EXPECT_EQ(dialog.keys[1].modifiers, kModNone);
  EXPECT_EQ(dialog.keys[2].keyCode, kKeyF1);
  EXPECT_TRUE(dialog.keys[2].Shift());
  EXPECT_EQ(dialog.countDispatched(Message::KeyDown), 3);

  // Qt's row 190 of a 200-high canvas is row 9 counted from the bottom.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 190), QPointF(5, 190), Qt::RightButton, Qt::RightButton,
                    Qt::AltModifier);
  QCoreApplication::sendEvent(canvas, &press);
  ASSERT_EQ(dialog.mice.size(), 1u);
  // 200 - 1 - 190 = 9: the bottom pixel row is 0, and x stays as it is.
  EXPECT_EQ(dialog.mice[0].position, (Point{5, 9}));
  EXPECT_TRUE(dialog.mice[0].IsRightButton());
  EXPECT_EQ(dialog.mice[0].modifiers, kModAlt);
}

TEST_F(EventsTest, ControlHooksRunAfterTheControlsOwnHandling) {
  std::vector<std::string> seen;
  // By the time this hook runs, the edit already holds the typed "7": 55 is the code of that key,
  // and the text follows it. A hook called before the edit's own handling would record an empty
  // text.
  controlHooks().keyDown = [&](Control& control, const KeyEvent& key) {
    seen.push_back(control.Name() + " " + std::to_string(key.keyCode) + " " + control.TextValue());
  };
  controlHooks().checkSet = [&](Control& control) { seen.push_back("check " + control.Name()); };
  auto* edit = new SingleLineEdit(&dialog, "KOORDQX", {10, 10}, {100, 20});
  auto* check = new CheckBox(&dialog, "CHK3D", {10, 40}, {100, 20}, "3D");
  typeText(edit, "7");
  // A change made by the program reaches this hook, unlike SelectItem, which leaves the owner
  // uncalled.
  check->SetChecked(true);
  // The hooks hold references to seen, so they must go before this function returns.
  controlHooks() = {};
  EXPECT_EQ(seen, (std::vector<std::string>{"KOORDQX 55 7", "check CHK3D"}));
}

TEST_F(EventsTest, RadioButtonsExcludeEachOtherOnlyWithinTheirGroup) {
  auto* group = new RadioButtonGroup(&dialog, "GRPDIM", {5, 5}, {200, 80}, "Mode");
  auto* twoD = new RadioButton(&dialog, "RAD2D", {10, 40}, {80, 20}, "2D");
  auto* threeD = new RadioButton(&dialog, "RAD3D", {10, 15}, {80, 20}, "3D");
  auto* loose = new RadioButton(&dialog, "RADOTHER", {100, 150}, {80, 20}, "other");
  // Membership comes from AddButton; loose has the same parent dialog but no group.
  group->AddButton(twoD, std::int64_t{2});
  group->AddButton(threeD, std::int64_t{3});
  EXPECT_EQ(group->Value(), ItemValue{});

  clickWidget(twoD);
  // Clicked between the two grouped buttons, so the click on threeD must clear twoD and leave
  // loose checked.
  clickWidget(loose);
  clickWidget(threeD);
  EXPECT_EQ(group->Value(), ItemValue(std::int64_t{3}));
  EXPECT_FALSE(twoD->Checked());
  EXPECT_TRUE(loose->Checked());
  clickWidget(loose);  // a click never clears a radio button
  EXPECT_TRUE(loose->Checked());
  EXPECT_TRUE(group->SetValue(std::int64_t{2}));
  // No button has the value 4, so the call fails and the earlier choice of twoD stays.
  EXPECT_FALSE(group->SetValue(std::int64_t{4}));
  EXPECT_EQ(group->CheckedButton(), twoD);
  EXPECT_EQ(dialog.calls.front(), "BUTTONCLICK RAD2D");
}

}  // namespace
}  // namespace vdm::gui::testing
