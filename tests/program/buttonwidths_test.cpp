// Every push button of every window the program opens stands inside its window, covers no other
// button, and is wider than its caption with room on both sides, in English and in German, on a
// desktop of 1920 x 1080 pixels at scale 1 and at scale 1.5. The scale is the toolkit's for the
// whole process, so each scale runs the check in a process of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRect>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>

#include "app/winshell.h"
#include "fractalwindow/fractalwindow.h"
#include "gpswindows/gpsmonitor.h"
#include "gpswindows/gpsplot.h"
#include "platform/gui/dialogs.h"
#include "started_program.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"
#include "../support/scratch_folder.h"
#include "viewers/viewers.h"

namespace vdm::program::test {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

class ButtonWidths : public StartedProgram {
 protected:
  // The problems of one window: buttons that stand outside the widget that holds them, buttons
  // that cover one another (icon and one-letter buttons as much as captioned ones), and buttons
  // whose caption, measured in the button's own font, does not leave room on each side. The room
  // is half an average character, and never less than the three pixels a button's frame and focus
  // line take.
  static void checkButtons(const gui::Window& window, const std::string& name, std::vector<std::string>& problems) {
    std::vector<const gui::Control*> placed;
    for (const gui::Control* control : window.GetAllChildren()) {
      const auto* button = qobject_cast<const QPushButton*>(control->Widget());
      if (button == nullptr || !button->isVisibleTo(window.TopWidget())) continue;
      const QRect at = button->geometry();
      if (!button->parentWidget()->rect().contains(at)) {
        problems.push_back(name + " " + control->Name() + " " + shown(at) + " stands outside its window " +
                           shown(button->parentWidget()->rect()));
      }
      for (const gui::Control* other : placed) {
        if (other->Widget()->parentWidget() == button->parentWidget() && other->Widget()->geometry().intersects(at)) {
          problems.push_back(name + " " + control->Name() + " " + shown(at) + " covers " + other->Name() + " " +
                             shown(other->Widget()->geometry()));
        }
      }
      placed.push_back(control);
      if (!button->icon().isNull()) continue;
      const QString caption = QString::fromStdString(control->Caption()).remove(QLatin1Char('&')).trimmed();
      // One-letter buttons ("?", "i") are shaped round their letter.
      if (caption.size() < 2) continue;
      const QFontMetrics metrics = button->fontMetrics();
      const int room = std::max(3, metrics.averageCharWidth() / 2);
      const int text = metrics.horizontalAdvance(caption);
      if (text + 2 * room > button->width()) {
        problems.push_back(name + " " + control->Name() + " \"" + caption.toStdString() + "\": text " +
                           std::to_string(text) + " + 2 x " + std::to_string(room) + " in " +
                           std::to_string(button->width()));
      }
    }
  }

  static std::string shown(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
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

  // Checks the modal dialog that `open` shows over `owner`, then closes it.
  static void checkModal(const char* name, gui::Window& owner, const std::function<void()>& open,
                         std::vector<std::string>& problems) {
    bool seen = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (seen) return;
      for (gui::Window* window : owner.OwnedWindows()) {
        auto* dialog = dynamic_cast<gui::DialogWindow*>(window);
        if (dialog == nullptr || !dialog->IsModal() || !dialog->IsVisible()) continue;
        seen = true;
        checkButtons(*dialog, name, problems);
        dialog->EndDialog(0);
        return;
      }
    });
    look.start();
    open();
    look.stop();
    if (!seen) problems.push_back(std::string(name) + ": not seen");
  }
};

// Run by the test below, once per scale, in a process started with that scale.
TEST_F(ButtonWidths, DISABLED_LeaveRoomAroundTheirCaptionsAtTheScaleOfThisProcess) {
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
      {"TEXTQUELL", viewer("TEXTQUELL", text)},
      {"TEXTPROTO", viewer("TEXTPROTO", text)},
      {"DBASEQUELL", viewer("DBASEQUELL", shapes + "poly.dbf")},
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
    app::shellDialogs().chooseLanguage = chooseLanguage;
    ASSERT_EQ(gSprache, language);
    // A language switch lays the viewers out again when they are next shown.
    gui::deliverQueuedEvents();
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < opened.size(); ++i) checkButtons(*opened[i], windows[i].first, problems);
    checkModal(
        "Language", *app::gShell, [] { app::gShell->invokeCommand("PROSPRACHE"); }, problems);
    checkModal(
        "Colours", *app::gShell, [] { app::gShell->invokeCommand("PROFARBENEINSTELLEN"); }, problems);
    checkModal(
        "File tools", *app::gShell, [] { app::gShell->invokeCommand("PROEDITOREINSTELLEN"); }, problems);
    checkModal(
        "Window output", *app::gShell, [] { app::gShell->invokeCommand("PRODRUCKEN"); }, problems);
    checkModal(
        "About", *app::gShell, [] { app::gShell->invokeCommand("HILURHEBERHINWEIS"); }, problems);
    checkModal(
        "Settings file", main(), [] { gui::clickWidget(main().OCCBUTKONFIGURATION); }, problems);
    std::string list;
    for (const std::string& entry : problems) list += "\n  " + entry;
    EXPECT_TRUE(problems.empty()) << problems.size() << " buttons misplaced or too narrow for their captions:" << list;
  }
}

// Runs the check above in a process of its own at `scale`, on an offscreen screen of a real
// desktop's size: the toolkit's offscreen default (800 x 800) leaves a scaled main window no room.
void checkAtScale(const char* scale) {
  const ::vdm::test::ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string config = folder.file("screen.json");
  writeAll(config, R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})"
                   "\n");
  QProcess check;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + config));
  environment.insert("QT_SCALE_FACTOR", scale);
  check.setProcessEnvironment(environment);
  check.setProcessChannelMode(QProcess::MergedChannels);
  check.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
              {"--gtest_also_run_disabled_tests",
               "--gtest_filter=ButtonWidths.DISABLED_LeaveRoomAroundTheirCaptionsAtTheScaleOfThisProcess"});
  const bool started = check.waitForStarted(-1);
  const bool ended = started && check.waitForFinished(-1);
  const std::string output = check.readAll().toStdString();
  ASSERT_TRUE(started);
  ASSERT_TRUE(ended) << output;
  EXPECT_EQ(check.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(check.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(ButtonWidthsAtScale, OneEveryPushButtonStandsFreeWithRoomAroundItsCaption) { checkAtScale("1"); }
TEST(ButtonWidthsAtScale, OneAndAHalfEveryPushButtonStandsFreeWithRoomAroundItsCaption) { checkAtScale("1.5"); }

}  // namespace
}  // namespace vdm::program::test
