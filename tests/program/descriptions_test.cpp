// Control descriptions in the shell's status bar as keyboard and mouse users get them in the started
// program: releasing Tab in a control of a dialog or viewer window describes the control, and the
// pointer entering a control describes it the same way.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/winshell.h"
#include "fractalwindow/fractalwindow.h"
#include "gpswindows/gpsmonitor.h"
#include "gpswindows/gpsplot.h"
#include "platform/gui/statusbar.h"
#include "started_program.h"
#include "viewers/viewers.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::program::test {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

// ETRS89 in UTM zones with the northing first, as the list names it in either language.
constexpr const char* kNorthingFirstSystem = "ETRS89-TMzn (";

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

  // The control of `window` that `widget` belongs to: the widget itself or the control around it.
  static gui::Control* controlHolding(gui::Window& window, QWidget* widget) {
    const std::vector<gui::Control*> controls = window.GetAllChildren();
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
      for (gui::Control* control : controls) {
        if (control->Widget() == w) return control;
      }
    }
    return nullptr;
  }

  // Tabs once round the window as the desktop delivers the key: the press to the widget that has the
  // focus, which moves it on, the release to the widget that has it then. Each stop must show the
  // description of its control in the status bar, in place of a stale text.
  static void walkTabStops(gui::Window& window, const std::string& name, std::vector<std::string>& problems) {
    const std::vector<gui::Control*> described = describedControls(window);
    if (described.empty()) {
      problems.push_back(name + ": no described control");
      return;
    }
    QWidget* top = window.TopWidget()->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    described.front()->SetFocus();
    if (!runUntil([&] { return QApplication::focusWidget() != nullptr; })) {
      problems.push_back(name + ": no focus");
      return;
    }
    QWidget* start = QApplication::focusWidget();
    int stops = 0;
    for (int step = 0; step < 300; ++step) {
      key(QApplication::focusWidget(), QEvent::KeyPress);
      QWidget* now = QApplication::focusWidget();
      bar().SetControlText("");
      bar().SetPermanentText("stale");
      key(now, QEvent::KeyRelease);
      gui::Control* control = controlHolding(window, now);
      const std::string where = control != nullptr ? control->Name() : now->metaObject()->className();
      if (control == nullptr && !window.TopWidget()->isAncestorOf(now)) {
        problems.push_back(name + " Tab left the window for " + where);
        break;
      }
      ++stops;
      // A widget of the window's own (no control of the layout) tells its own description.
      const bool described = control != nullptr
                                 ? !control->Description().empty() && bar().GetText() == control->Description()
                                 : bar().GetText() != "stale" && !bar().GetText().empty();
      if (!described) problems.push_back(name + " Tab " + where + ": \"" + bar().GetText() + "\"");
      if (now == start) break;
    }
    if (stops < 2) problems.push_back(name + ": Tab found " + std::to_string(stops) + " stops");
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
    ASSERT_TRUE(runUntil([&] { return window->IsVisible(); }));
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

// Tab from stop to stop around the main window, the text, protocol and shape viewers and the shell's
// dialogs (modal, as the menu and the main window open them) puts the description of each control it
// reaches into the status bar, in English and in German; the shell's dialogs describe a control the
// pointer enters too.
TEST_F(StatusDescriptions, TabDescribesEveryStopInTheMainWindowViewersAndShellDialogs) {
  const std::string text = root_ + "points.txt";
  writeAll(text, "P1 1.5 2.5\r\n");
  const std::string shapes = std::string(VELDOMAR_FIXTURES_DIR) + "/graphics/shapes/";
  const auto chooseLanguage = app::shellDialogs().chooseLanguage;
  for (const std::string language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    app::shellDialogs().chooseLanguage = [language](app::WINSHELL&) { return std::optional<std::string>(language); };
    app::gShell->invokeCommand("PROSPRACHE");
    app::shellDialogs().chooseLanguage = chooseLanguage;
    ASSERT_EQ(gSprache, language);
    std::vector<std::string> problems;

    // The main window and the viewers.
    const std::vector<std::pair<const char*, std::function<gui::Window*()>>> windows = {
        {"main window", [] { return static_cast<gui::Window*>(&main()); }},
        {"TEXTQUELL",
         [&] { return viewers::showInViewer("TEXTQUELL", text) ? app::gShell->WINGET("TEXTQUELL") : nullptr; }},
        {"TEXTPROTO",
         [&] { return viewers::showInViewer("TEXTPROTO", text) ? app::gShell->WINGET("TEXTPROTO") : nullptr; }},
        {"SHAPEQUELL",
         [&] {
           return viewers::showInViewer("SHAPEQUELL", shapes + "poly.shp") ? app::gShell->WINGET("SHAPEQUELL")
                                                                           : nullptr;
         }},
    };
    for (const auto& [name, open] : windows) {
      gui::Window* window = open();
      ASSERT_NE(window, nullptr) << name;
      ASSERT_TRUE(runUntil([&] { return window->IsVisible(); })) << name;
      walkTabStops(*window, name, problems);
    }

    // The first coordinate field is described by its label, also when that names the northing: a
    // system of the worldwide list with the northing first.
    mainwindow::DTAKOORDTRANS& w = main();
    const auto rowOf = [&] {
      for (int row = 1; row <= w.ODCCOMKOORDQ->ItemCount(); ++row) {
        if (w.ODCCOMKOORDQ->GetItem(row).starts_with(kNorthingFirstSystem)) return row;
      }
      return 0;
    };
    // The user looks through the continents and their countries for it.
    int northingFirst = rowOf();
    for (int continent = 1; continent <= w.ODCCOMKONTQ->ItemCount() && northingFirst == 0; ++continent) {
      gui::chooseComboItem(*w.ODCCOMKONTQ, continent);
      gui::deliverQueuedEvents();
      for (int country = 1; country <= w.ODCCOMLANDQ->ItemCount() && northingFirst == 0; ++country) {
        gui::chooseComboItem(*w.ODCCOMLANDQ, country);
        gui::deliverQueuedEvents();
        northingFirst = rowOf();
      }
    }
    ASSERT_GT(northingFirst, 0);
    gui::chooseComboItem(*w.ODCCOMKOORDQ, northingFirst);
    gui::deliverQueuedEvents();
    const std::string firstAxis = main().ODCTEXT1->Caption();
    EXPECT_EQ(firstAxis, language == "ger" ? "Hochwert" : "Northing");
    EXPECT_EQ(main().ODCKOORDQX->Description(),
              (language == "ger" ? "Quellkoordinate: " : "Source coordinate: ") + firstAxis);
    walkTabStops(main(), "main window, northing first", problems);

    // The shell's dialogs, each as the user opens it, described by Tab and by the pointer.
    const auto shellDialog = [&](const char* name, gui::Window& owner, const std::function<void()>& open) {
      bool seen = false;
      QTimer look;
      look.setInterval(10);
      QObject::connect(&look, &QTimer::timeout, [&] {
        gui::DialogWindow* dialog = nullptr;
        for (gui::Window* window : owner.OwnedWindows()) {
          auto* candidate = dynamic_cast<gui::DialogWindow*>(window);
          if (candidate != nullptr && candidate->IsModal() && candidate->IsVisible()) dialog = candidate;
        }
        if (seen) return;
        // A dialog of another owner waits for ever, until ctest ends the test.
        if (dialog == nullptr) return;
        seen = true;
        walkTabStops(*dialog, name, problems);
        for (gui::Control* control : describedControls(*dialog)) {
          bar().SetControlText("");
          QEvent enter(QEvent::Enter);
          QCoreApplication::sendEvent(control->Widget(), &enter);
          if (bar().GetText() != control->Description()) {
            problems.push_back(std::string(name) + " pointer " + control->Name() + ": \"" + bar().GetText() + "\"");
          }
        }
        dialog->EndDialog(0);
      });
      look.start();
      open();
      look.stop();
      EXPECT_TRUE(seen) << name;
    };
    shellDialog("Language", *app::gShell, [&] { app::gShell->invokeCommand("PROSPRACHE"); });
    shellDialog("Colours", *app::gShell, [] { app::gShell->invokeCommand("PROFARBENEINSTELLEN"); });
    shellDialog("Settings file", main(), [] { gui::clickWidget(main().OCCBUTKONFIGURATION); });
    ASSERT_EQ(gSprache, language);

    std::string list;
    for (const std::string& entry : problems) list += "\n  " + entry;
    EXPECT_TRUE(problems.empty()) << problems.size() << " stops without their description:" << list;
  }
}

// Every control the user can reach, by Tab or by the pointer, in every window the program opens, has
// a description to show, in English and in German.
TEST_F(StatusDescriptions, EveryReachableControlIsDescribedInBothLanguages) {
  const std::string text = root_ + "points.txt";
  writeAll(text, "P1 1.5 2.5\r\n");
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
    ASSERT_TRUE(runUntil([&] { return window->IsVisible(); }));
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
