// Control descriptions in the shell's status bar as keyboard and mouse users get them in the started
// program: releasing Tab in a control of a dialog or viewer window describes the control, and the
// pointer entering a control describes it the same way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <functional>
#include <string>
#include <vector>

#include "app/winshell.h"
#include "fractalwindow/fractalwindow.h"
#include "gpswindows/gpsmonitor.h"
#include "gpswindows/gpsplot.h"
#include "platform/gui/statusbar.h"
#include "started_program.h"

namespace vdm::program::test {
namespace {

class StatusDescriptions : public StartedProgram {
 protected:
  static gui::StatusBar& bar() { return *app::gShell->statusBar(); }

  // The controls of the window that take the keyboard focus and have a description.
  static std::vector<gui::Control*> describedControls(gui::Window& window) {
    std::vector<gui::Control*> controls;
    for (gui::Control* control : window.GetAllChildren()) {
      QWidget* widget = control->Widget();
      if (!control->Description().empty() && widget->isVisible() && widget->isEnabled() &&
          widget->focusPolicy() & Qt::TabFocus) {
        controls.push_back(control);
      }
    }
    return controls;
  }

  static gui::Control* focusedControlOf(gui::Window& window) {
    for (gui::Control* control : window.GetAllChildren()) {
      if (control->Widget() == QApplication::focusWidget()) return control;
    }
    return nullptr;
  }

  static void key(QWidget* widget, QEvent::Type type) {
    QKeyEvent event(type, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
  }
};

TEST_F(StatusDescriptions, TabAndThePointerDescribeControlsInEveryDialogAndViewerWindow) {
  const std::vector<std::pair<const char*, std::function<gui::Window*()>>> windows = {
      {"AKTPAR", [] { return app::gShell->TOGGLEWINDOW("AKTPAR") ? app::gShell->WINGET("AKTPAR") : nullptr; }},
      {"KOORDSYS", [] { return app::gShell->TOGGLEWINDOW("KOORDSYS") ? app::gShell->WINGET("KOORDSYS") : nullptr; }},
      {"ELLIPSOID", [] { return app::gShell->TOGGLEWINDOW("ELLIPSOID") ? app::gShell->WINGET("ELLIPSOID") : nullptr; }},
      {"BEZSYS", [] { return app::gShell->TOGGLEWINDOW("BEZSYS") ? app::gShell->WINGET("BEZSYS") : nullptr; }},
      {"NTV2", [] { return app::gShell->TOGGLEWINDOW("NTV2") ? app::gShell->WINGET("NTV2") : nullptr; }},
      {"SUMMULT", [] { return app::gShell->TOGGLEWINDOW("SUMMULT") ? app::gShell->WINGET("SUMMULT") : nullptr; }},
      {"EXTRAPAR", [] { return app::gShell->TOGGLEWINDOW("EXTRAPAR") ? app::gShell->WINGET("EXTRAPAR") : nullptr; }},
      {"DATEIKONF", [] { return app::gShell->TOGGLEWINDOW("DATEIKONF") ? app::gShell->WINGET("DATEIKONF") : nullptr; }},
      {"GPS", [] { return app::gShell->TOGGLEWINDOW("GPS") ? app::gShell->WINGET("GPS") : nullptr; }},
      {"GPSMON",
       [] {
         gpswindows::openGpsMonitor();
         return app::gShell->WINGET(gpswindows::DTAGPSMON::kKey);
       }},
      {"GPSPOS",
       [] {
         gpswindows::openGpsPlot();
         return app::gShell->WINGET(gpswindows::DTAGPSPOS::kKey);
       }},
      {"fractal",
       [this] {
         dialogs_.messageBoxAnswers.push_back(kButtonYes);
         gui::clickWidget(main().OCCBUTFRAKTAL);
         for (const app::ChildRow& row : app::gChildList) {
           if (row.kind == app::kChildFractal && row.window != nullptr) return row.window.data();
         }
         return static_cast<gui::Window*>(nullptr);
       }},
  };
  for (const auto& [name, open] : windows) {
    SCOPED_TRACE(name);
    gui::Window* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(gui::waitUntil([&] { return window->IsVisible(); }, kWaitMs));
    const std::vector<gui::Control*> described = describedControls(*window);
    ASSERT_FALSE(described.empty());

    // Keyboard: Tab moves the focus on key-down; its release reaches the control that has it now.
    window->TopWidget()->activateWindow();
    described.front()->SetFocus();
    QWidget* before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    key(before, QEvent::KeyPress);
    gui::Control* focused = focusedControlOf(*window);
    if (focused == nullptr) focused = described.front();  // the focus left the window's controls
    bar().SetControlText("");
    bar().SetPermanentText("before");
    key(focused->Widget(), QEvent::KeyRelease);
    // A control without a description withdraws the control text.
    const std::string expected = focused->Description().empty() ? "before" : focused->Description();
    EXPECT_EQ(bar().GetText(), expected) << focused->Name();

    // Mouse: the pointer entering another control describes it through the same path.
    gui::Control* other = described.back() != focused ? described.back() : described.front();
    if (other != focused) {
      bar().SetControlText("");
      QEvent enter(QEvent::Enter);
      QCoreApplication::sendEvent(other->Widget(), &enter);
      EXPECT_EQ(bar().GetText(), other->Description()) << other->Name();
    }
  }
}

}  // namespace
}  // namespace vdm::program::test
