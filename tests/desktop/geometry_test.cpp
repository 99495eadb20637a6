// Windows keep their place and size under a window manager: each window that stores its geometry
// opens, is moved (and resized where it can be) as a user does, closes and reopens three times
// (the shell across program restarts) and comes back exactly where it was left.
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <functional>

#include "app/winshell.h"
#include "desktop/real_desktop.h"
#include "fractalwindow/fractalwindow.h"
#include "gpsdialog/dlggps.h"
#include "gpswindows/gpsmonitor.h"
#include "gpswindows/gpsplot.h"
#include "helpers/ini.h"
#include "platform/system/shell.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::desktop::test {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

// Where the window's own area lies on the screen (or in the shell's canvas): what it saves and
// restores. The frame follows it; a drift of the frame shows here as well.
QRect seen(const gui::Window& window) { return window.TopWidget()->geometry(); }

class WindowGeometry : public RealDesktop {
 protected:
  struct Case {
    const char* name;
    std::function<gui::Window*()> open;
    bool keepsSize = true;  // the size the user gave it comes back (not one it takes from its content)
  };

  static gui::Window* registered(const char* key) { return app::gShell->WINGET(key); }

  static gui::Window* toolWindow(const char* handler, const char* key) {
    if (registered(key) == nullptr) app::gShell->invokeCommand(handler);
    return registered(key);
  }

  static gui::Window* gpsWindow(const char* button, const char* key) {
    auto* gps = dynamic_cast<gpsdialog::DLGGPS*>(toolWindow("PROGPS", gpsdialog::DLGGPS::kKey));
    if (gps == nullptr) return nullptr;
    gui::clickWidget(gps->FindControl(button)->Widget());
    return registered(key);
  }

  gui::Window* viewer(const char* command, const char* key, const std::string& file, bool shape) {
    mainwindow::DTAKOORDTRANS& w = main();
    w.ACTIVATEDATEIQ(file);
    changeFileSettings([shape](mainwindow::FileSettings& settings) { settings.sourceFormat = shape ? "SHP" : "TXT"; });
    app::gShell->invokeCommand(command);
    return registered(key);
  }

  gui::Window* fractal() {
    // With none open the program asks first.
    dialogs_.messageBoxAnswers.push_back(kButtonYes);
    gui::clickWidget(main().OCCBUTFRAKTAL);
    for (const app::ChildRow& row : app::gChildList) {
      if (row.kind == app::kChildFractal && row.window != nullptr) return row.window.data();
    }
    return nullptr;
  }

  // Moves the window away from where it opened, each round in another direction, and makes it
  // larger where it can be resized, so that a window that always opens at its default place or
  // size shows; waits until the move has arrived.
  static void moveAway(gui::Window& window, int round, bool resize = true) {
    QWidget* top = window.TopWidget();
    const QRect from = seen(window);
    const int sign = round % 2 == 0 ? 1 : -1;
    top->move(top->pos() + sign * QPoint(24 + 8 * round, 16 + 8 * round));
    if (resize && top->minimumSize() != top->maximumSize()) top->resize(top->size() + sign * QSize(16, 12));
    ASSERT_TRUE(runUntil([&] { return seen(window).topLeft() != from.topLeft(); }));
    gui::deliverQueuedEvents();
  }

  // Opens the window, waits for its frame and, from the second opening on, for the place it had
  // when it closed; then moves it, closes it and returns where it was left.
  void cycle(const Case& c, int round, const std::optional<QRect>& before, QRect& now) {
    QPointer<gui::Window> window = c.open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(runUntil([&] { return window != nullptr && framed(window->TopWidget()); }));
    if (before) {
      runUntil([&] { return seen(*window) == *before; });
      EXPECT_EQ(seen(*window), *before);
    }
    moveAway(*window, round, c.keepsSize);
    if (HasFatalFailure()) return;
    now = seen(*window);
    window->EndWindow();
    ASSERT_TRUE(runUntil([&] { return window == nullptr || !window->IsVisible(); }));
    gui::deliverQueuedEvents();
  }
};

TEST_F(WindowGeometry, EveryWindowReopensWhereItClosedThreeTimes) {
  const std::string text = root_ + "points.txt";
  writeAll(text, "P1 1.5 2.5\r\n");
  const std::string shape = std::string(VELDOMAR_FIXTURES_DIR) + "/graphics/shapes/poly.shp";
  const Case cases[] = {
      {"file run", [] { return toolWindow("PRODATEIPARAMETER", "DATEIKONF"); }},
      {"NTv2", [] { return toolWindow("PRONTV2", "NTV2"); }},
      {"summands", [] { return toolWindow("PROSUMMULT", "SUMMULT"); }},
      {"current parameters", [] { return toolWindow("PROAKTUELLEPARAMETER", "AKTPAR"); }},
      {"user coordinate system", [] { return toolWindow("PROUSERKOORDSYSTEM", "KOORDSYS"); }},
      {"user reference system", [] { return toolWindow("PROUSERBEZUGSSYSTEM", "BEZSYS"); }},
      {"user ellipsoid", [] { return toolWindow("PROUSERELLIPSOID", "ELLIPSOID"); }},
      {"extra parameters", [] { return toolWindow("PROEXTRAPARAMETER", "EXTRAPAR"); }},
      {"GPS", [] { return toolWindow("PROGPS", gpsdialog::DLGGPS::kKey); }},
      {"GPS monitor", [] { return gpsWindow("BUTMONITOR", gpswindows::DTAGPSMON::kKey); }},
      {"GPS plot", [] { return gpsWindow("BUTDIAGRAMM", gpswindows::DTAGPSPOS::kKey); }},
      {"text viewer", [&] { return viewer("FENDATEIBEARBQUELL", "TEXTQUELL", text, false); }},
      // The shape viewer's height follows the proportions of the file it shows.
      {"shape viewer", [&] { return viewer("FENDATEIBEARBQUELL", "SHAPEQUELL", shape, true); }, false},
      {"fractal", [this] { return fractal(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<QRect> before;
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(round);
      QRect now;
      cycle(c, round, before, now);
      if (HasFatalFailure()) return;
      before = now;
    }
    // A window opened on the way (the GPS dialog for its windows) closes too.
    if (gui::Window* gps = registered(gpsdialog::DLGGPS::kKey)) gps->EndWindow();
    runUntil([] { return registered(gpsdialog::DLGGPS::kKey) == nullptr; });
  }
}

TEST_F(WindowGeometry, TheShellStartsWhereItEndedThreeTimes) {
  ASSERT_TRUE(runUntil([] { return framed(app::gShell->TopWidget()); }));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    moveAway(*app::gShell, round);
    ASSERT_FALSE(HasFatalFailure());
    const QRect before = seen(*app::gShell);
    restart();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runUntil([] { return framed(app::gShell->TopWidget()); }));
    runUntil([&] { return seen(*app::gShell) == before; });
    EXPECT_EQ(seen(*app::gShell), before);
  }
}

// A shell saved with its own area at the screen's top edge, as a larger font makes of a shell saved
// near it, comes back with its title bar on the screen, not only its area.
TEST_F(WindowGeometry, TheShellsTitleBarStaysOnTheScreen) {
  ASSERT_TRUE(runUntil([] { return framed(app::gShell->TopWidget()); }));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const auto field = [](int value) {
    std::string text = std::to_string(value);
    return std::string(5 - text.size(), '0') + text;
  };
  app::gEndeNachfrage = false;
  app::gShell->EndWindow();
  ASSERT_TRUE(runUntil([] { return app::gShell == nullptr; }));
  // Counted from the screen's bottom edge: the area's top at the screen's top.
  ASSERT_TRUE(
      WRITEINISTRING("Config", "Ansicht", field(100) + field(screen.height() - 655) + field(721) + field(655), ini()));
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  ASSERT_NE(app::STARTWINDOWS(), nullptr);
  QWidget* top = app::gShell->TopWidget();
  ASSERT_TRUE(runUntil([top] { return framed(top); }));
  // The manager frames it: its title bar stands above the area.
  ASSERT_TRUE(runUntil([top] { return top->frameGeometry().top() < top->geometry().top(); }));
  EXPECT_TRUE(runUntil([&] { return top->frameGeometry().top() >= screen.top(); })) << top->frameGeometry().top();
  EXPECT_EQ(seen(*app::gShell).size(), QSize(721, 655));
}

}  // namespace
}  // namespace vdm::desktop::test
