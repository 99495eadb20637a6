// The boxes that only inform close from the keyboard as every dialog of the desktop does: Escape
// leaves them without a choice, Return presses the button that has the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

#include "app/winshell.h"
#include "helpers/ini.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/testharness.h"
#include "started_program.h"

namespace vdm::program::test {
namespace {

class ClosingKeys : public StartedProgram {};

TEST_F(ClosingKeys, EscapeAndReturnCloseTheInformingBoxes) {
  const struct {
    const char* box;
    int key;
    std::function<void()> open;  // returns when the box has closed
  } cases[] = {
      {"about box, Escape", Qt::Key_Escape, [] { app::gShell->invokeCommand("HILURHEBERHINWEIS"); }},
      {"about box, Return", Qt::Key_Return, [] { app::gShell->invokeCommand("HILURHEBERHINWEIS"); }},
      {"map-services notice, Escape", Qt::Key_Escape,
       [] { gui::clickWidget(main().FindControl("BUTMAPSERVICEINFO")->Widget()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    QPointer<QDialog> seen;
    bool pressed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (pressed) return;
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (dialog == nullptr || !dialog->isVisible()) continue;
        QWidget* focus = dialog->focusWidget();
        if (focus == nullptr) continue;
        seen = dialog;
        pressed = true;
        gui::pressKey(focus, c.key);
        return;
      }
    });
    poll.start(10);
    // A key that does not close the box leaves it open, and the test waits until ctest ends it.
    c.open();
    poll.stop();
    ASSERT_TRUE(pressed);
  }
  // Escape chose nothing: the terms were neither accepted nor refused.
  EXPECT_EQ(GETINISTRING("Copyright", "MapServerAccept", ini()), "");
}

}  // namespace
}  // namespace vdm::program::test
