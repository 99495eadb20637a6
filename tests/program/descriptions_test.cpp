// Control descriptions in the shell's status bar as keyboard and mouse users get them in the started
// program: releasing Tab in a control of a dialog or viewer window describes the control, and the
// pointer entering a control describes it the same way.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include <fstream>

#include <functional>
#include <string>
#include <vector>

#include "app/winshell.h"
#include "fractalwindow/fractalwindow.h"
#include "gpswindows/gpsmonitor.h"
#include "gpswindows/gpsplot.h"
#include "platform/gui/statusbar.h"
#include "started_program.h"
#include "viewers/viewers.h"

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

  static gui::Window* gpsMonitor() {
    gpswindows::openGpsMonitor();
    return app::gShell->WINGET(gpswindows::DTAGPSMON::kKey);
  }

  static gui::Window* gpsPlot() {
    gpswindows::openGpsPlot();
    return app::gShell->WINGET(gpswindows::DTAGPSPOS::kKey);
  }

  // A new fractal window; with none open the program asks first.
  gui::Window* fractal() {
    dialogs_.messageBoxAnswers.push_back(kButtonYes);
    gui::clickWidget(main().OCCBUTFRAKTAL);
    for (const app::ChildRow& row : app::gChildList) {
      if (row.kind == app::kChildFractal && row.window != nullptr) return row.window.data();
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
      {"GPSMON", gpsMonitor},
      {"GPSPOS", gpsPlot},
      {"fractal", [this] { return fractal(); }},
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

// Every control the user can reach, by Tab or by the pointer, in every window the program opens, has
// a description to show, in English and in German.
TEST_F(StatusDescriptions, EveryReachableControlIsDescribedInBothLanguages) {
  const std::string text = root_ + "points.txt";
  std::ofstream(text, std::ios::binary) << "P1 1.5 2.5\r\n";
  const std::string shapes = std::string(VELDOMAR_FIXTURES_DIR) + "/graphics/shapes/";
  const auto viewer = [](const char* key, const std::string& file) {
    return
        [key, file]() -> gui::Window* { return viewers::showInViewer(key, file) ? app::gShell->WINGET(key) : nullptr; };
  };
  const auto tool = [](const char* key) {
    return [key]() -> gui::Window* { return app::gShell->TOGGLEWINDOW(key) ? app::gShell->WINGET(key) : nullptr; };
  };
  const std::vector<std::pair<const char*, std::function<gui::Window*()>>> windows = {
      {"main window", [] { return static_cast<gui::Window*>(&main()); }},
      {"AKTPAR", tool("AKTPAR")},
      {"KOORDSYS", tool("KOORDSYS")},
      {"ELLIPSOID", tool("ELLIPSOID")},
      {"BEZSYS", tool("BEZSYS")},
      {"NTV2", tool("NTV2")},
      {"SUMMULT", tool("SUMMULT")},
      {"EXTRAPAR", tool("EXTRAPAR")},
      {"DATEIKONF", tool("DATEIKONF")},
      {"GPS", tool("GPS")},
      {"GPSMON", gpsMonitor},
      {"GPSPOS", gpsPlot},
      {"TEXTQUELL", viewer("TEXTQUELL", text)},
      {"TEXTZIEL", viewer("TEXTZIEL", text)},
      {"TEXTPROTO", viewer("TEXTPROTO", text)},
      {"DBASEQUELL", viewer("DBASEQUELL", shapes + "poly.dbf")},
      {"DBASEZIEL", viewer("DBASEZIEL", shapes + "pt.dbf")},
      {"SHAPEQUELL", viewer("SHAPEQUELL", shapes + "poly.shp")},
      {"SHAPEZIEL", viewer("SHAPEZIEL", shapes + "pt.shp")},
      {"fractal", [this] { return fractal(); }},
  };
  std::vector<gui::Window*> opened;
  for (const auto& [name, open] : windows) {
    SCOPED_TRACE(name);
    gui::Window* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(gui::waitUntil([&] { return window->IsVisible(); }, kWaitMs));
    opened.push_back(window);
  }
  const auto chooseLanguage = app::shellDialogs().chooseLanguage;
  for (const std::string language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    app::shellDialogs().chooseLanguage = [language](app::WINSHELL&) { return std::optional<std::string>(language); };
    app::gShell->invokeCommand("PROSPRACHE");
    ASSERT_EQ(gSprache, language);
    std::vector<std::string> undescribed;
    for (std::size_t i = 0; i < opened.size(); ++i) {
      for (gui::Control* control : opened[i]->GetAllChildren()) {
        QWidget* widget = control->Widget();
        const bool reachable = widget->isVisibleTo(opened[i]->TopWidget()) &&
                               ((widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(widget));
        if (reachable && control->Description().empty()) {
          undescribed.push_back(std::string(windows[i].first) + " " + control->Name());
        }
      }
    }
    std::string list;
    for (const std::string& entry : undescribed) list += "\n  " + entry;
    EXPECT_TRUE(undescribed.empty()) << undescribed.size() << " controls without a description:" << list;
  }
  app::shellDialogs().chooseLanguage = chooseLanguage;
}

}  // namespace
}  // namespace vdm::program::test
