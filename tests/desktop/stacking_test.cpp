// Windows the user opens come to the front and stay reachable by a click: a viewer opened from the
// file-run dialog comes to the front of the shell, a click on a viewer lands on it, and the main
// window stays behind the viewers when it is clicked; the tool windows
// the shell reopens or cascades stand in front of it, with a window manager and without one, and
// leave its menu within reach.
#include <QApplication>
#include <QCursor>
#include <QProcess>
#include <QProcessEnvironment>
#include <QGuiApplication>
#include <QScreen>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/winshell.h"
#include "desktop/real_desktop.h"
#include "filedialog/dlgdatei.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::desktop::test {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

class Stacking : public RealDesktop {
 protected:
  static QRect onScreen(const gui::Window& window) {
    const QWidget* top = window.TopWidget();
    return top->isWindow() ? top->frameGeometry() : QRect(top->mapToGlobal(QPoint(0, 0)), top->size());
  }

  // The window whose widget the desktop shows at the point.
  static bool showsAt(const gui::Window& window, const QPoint& point) {
    const QWidget* hit = QApplication::widgetAt(point);
    const QWidget* top = window.TopWidget();
    return hit != nullptr && (hit == top || top->isAncestorOf(hit));
  }

  // A left click as the desktop gives it: the window manager activates the clicked top-level
  // window first, then the press and release reach whatever is on top at the point.
  static QPointer<QWidget> click(const QPoint& point) {
    QWidget* target = QApplication::widgetAt(point);
    if (target == nullptr) return nullptr;
    QWidget* top = target->window();
    if (!activate(top)) return nullptr;
    gui::deliverQueuedEvents();
    QPointer<QWidget> now = QApplication::widgetAt(point);
    if (now == nullptr) return nullptr;
    const QPointF local = now->mapFromGlobal(QPointF(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(point), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(now, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(point), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    if (now != nullptr) QApplication::sendEvent(now, &release);
    gui::deliverQueuedEvents();
    return now;
  }

  // A point of `inside` away from its edges that `outside` does not cover.
  static std::optional<QPoint> pointOnlyIn(const QRect& inside, const QRect& outside) {
    for (int y = inside.top() + 30; y < inside.bottom() - 10; y += 10) {
      for (int x = inside.left() + 10; x < inside.right() - 10; x += 10) {
        if (!outside.adjusted(-10, -10, 10, 10).contains(x, y)) return QPoint(x, y);
      }
    }
    return std::nullopt;
  }

  gui::Window* openSourceViewer(const std::string& file, bool shape) {
    mainwindow::DTAKOORDTRANS& w = main();
    w.ACTIVATEDATEIQ(file);
    changeFileSettings([shape](mainwindow::FileSettings& settings) { settings.sourceFormat = shape ? "SHP" : "TXT"; });
    app::gShell->invokeCommand("PRODATEIPARAMETER");
    auto* dialog = app::gShell->WINGET(filedialog::DLGDATEI::kKey);
    if (dialog == nullptr || !runUntil([dialog] { return framed(dialog->TopWidget()); })) return nullptr;
    dialog->invokeCommand("BUTEDITQUELLDATEI");
    return app::gShell->WINGET(shape ? "SHAPEQUELL" : "TEXTQUELL");
  }
};

// The file-run dialog opens above the shell's status bar, where the descriptions of its controls
// show. A viewer it opens comes to the front of the shell's windows and the dialog, which stands in
// front of the shell, steps aside: the user sees the viewer of the source and of the target file,
// and the dialog stays in front of the shell.
TEST_F(Stacking, AViewerOpenedFromTheFileRunDialogIsSeenAndTheDialogLeavesTheStatusBarFree) {
  mainwindow::DTAKOORDTRANS& w = main();
  w.ACTIVATEDATEIQ(root_ + "points.txt");
  w.ACTIVATEDATEIZ(root_ + "out.txt");
  writeAll(root_ + "points.txt", "P1 1.5 2.5\r\n");
  writeAll(root_ + "out.txt", "P1 3500000.000 5500000.000\r\n");
  changeFileSettings([](mainwindow::FileSettings& settings) { settings.sourceFormat = settings.targetFormat = "TXT"; });
  app::gShell->invokeCommand("PRODATEIPARAMETER");
  gui::Window* dialog = app::gShell->WINGET(filedialog::DLGDATEI::kKey);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(runUntil([dialog] { return framed(dialog->TopWidget()); }));
  const QWidget* bar = app::gShell->statusBar()->Widget();
  const QRect status(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  EXPECT_FALSE(onScreen(*dialog).intersects(status));
  EXPECT_TRUE(runUntil([&] { return QApplication::widgetAt(status.center()) != nullptr; }));
  EXPECT_TRUE(bar->isAncestorOf(QApplication::widgetAt(status.center())) ||
              QApplication::widgetAt(status.center()) == bar);
  for (const auto& [button, key] :
       {std::pair{"BUTEDITQUELLDATEI", "TEXTQUELL"}, std::pair{"BUTEDITZIELDATEI", "TEXTZIEL"}}) {
    SCOPED_TRACE(key);
    dialog->invokeCommand(button);
    gui::Window* viewer = app::gShell->WINGET(key);
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->SubWindow(), nullptr);
    EXPECT_EQ(viewer->SubWindow()->mdiArea()->activeSubWindow(), viewer->SubWindow());
    const QPoint centre = onScreen(*viewer).center();
    EXPECT_TRUE(runUntil([&] { return showsAt(*viewer, centre); }))
        << "the dialog stands at " << onScreen(*dialog).x() << "," << onScreen(*dialog).y() << ", the viewer at "
        << onScreen(*viewer).x() << "," << onScreen(*viewer).y();
    EXPECT_TRUE(runUntil([&] { return showsAt(*dialog, onScreen(*dialog).center()); }));
  }
}

TEST_F(Stacking, AClickReachesTheShapeViewerAndTheMainWindowStaysBehindIt) {
  const std::string shape = std::string(VELDOMAR_FIXTURES_DIR) + "/graphics/shapes/poly.shp";
  gui::Window* viewer = openSourceViewer(shape, true);
  ASSERT_NE(viewer, nullptr);
  // The file-run dialog the viewer was opened from stands in front of the shell: out of the way.
  app::gShell->WINGET(filedialog::DLGDATEI::kKey)->EndWindow();
  ASSERT_TRUE(runUntil([] { return app::gShell->WINGET(filedialog::DLGDATEI::kKey) == nullptr; }));
  gui::Window& mainWindow = main();
  // Where the viewer covers the main window, away from the viewer's buttons.
  const QRect both = onScreen(*viewer).intersected(onScreen(mainWindow));
  ASSERT_FALSE(both.isEmpty());
  const QPoint point = both.center();
  ASSERT_TRUE(runUntil([&] { return showsAt(*viewer, point); }));
  // The main window stays behind the viewer it holds, and each click reaches the window clicked,
  // also when the click first brings the shell back from another window: the focus returning to
  // the main window must not lift it over the viewer.
  const std::optional<QPoint> mainPoint = pointOnlyIn(onScreen(mainWindow), onScreen(*viewer));
  ASSERT_TRUE(mainPoint);
  QWidget elsewhere;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  elsewhere.setGeometry(screen.right() - 120, screen.bottom() - 120, 80, 60);
  ASSERT_FALSE(onScreen(*app::gShell).intersects(elsewhere.frameGeometry().adjusted(-30, -30, 30, 30)));
  elsewhere.show();
  const auto leaveTheShell = [&elsewhere] { return activate(&elsewhere); };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(leaveTheShell());
    const QPointer<QWidget> onViewer = click(point);
    ASSERT_NE(onViewer, nullptr);
    EXPECT_TRUE(viewer->TopWidget()->isAncestorOf(onViewer));
    ASSERT_TRUE(leaveTheShell());
    const QPointer<QWidget> onMain = click(*mainPoint);
    ASSERT_NE(onMain, nullptr);
    EXPECT_TRUE(mainWindow.TopWidget()->isAncestorOf(onMain));
    EXPECT_TRUE(showsAt(*viewer, point));
  }
}

// A file run started from the file-run dialog brings the shell to the front for its progress; the
// dialog the user started it from stays in front of the shell afterwards.
TEST_F(Stacking, TheFileRunDialogStaysInFrontOfTheShellAfterItsRun) {
  const std::string source = root_ + "points.txt";
  writeAll(source, "3500000 5500000\r\n");
  app::gShell->invokeCommand("PRODATEIPARAMETER");
  gui::Window* dialog = app::gShell->WINGET(filedialog::DLGDATEI::kKey);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(runUntil([dialog] { return framed(dialog->TopWidget()); }));
  main().ACTIVATEDATEIQ(source);
  main().ACTIVATEDATEIZ(root_ + "out.txt");
  const QRect shell = onScreen(*app::gShell);
  dialog->TopWidget()->move(shell.center() - QPoint(100, 100));
  ASSERT_TRUE(runUntil([&] { return onScreen(*dialog).intersects(shell); }));
  const QPoint point = onScreen(*dialog).intersected(shell).center();
  ASSERT_TRUE(runUntil([&] { return showsAt(*dialog, point); }));
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  dialog->invokeCommand("BUTBERECHNEN");
  gui::deliverQueuedEvents();
  EXPECT_GT(main().lastRun().points + main().lastRun().errors, 0) << main().lastRun().message;
  EXPECT_TRUE(runUntil([&] { return showsAt(*dialog, point); }));
}

// The tool windows a start reopens, and the cascade, stand in front of the shell and leave its
// menu bar free: a click on each of its titles opens the shell's menu, with a window manager (which
// keeps the windows the shell owns in front of it) and without one (where nothing else would).
class FrontOfTheShell : public Stacking, public ::testing::WithParamInterface<bool> {
 protected:
  bool withManager() const override { return GetParam(); }

  struct Tool {
    const char* handler;
    const char* key;
  };
  static constexpr Tool kTools[] = {
      {"PRODATEIPARAMETER", "DATEIKONF"},
      {"PROUSERBEZUGSSYSTEM", "BEZSYS"},
      {"PROUSERKOORDSYSTEM", "KOORDSYS"},
      {"PROUSERELLIPSOID", "ELLIPSOID"},
      {"PROAKTUELLEPARAMETER", "AKTPAR"},
      {"PROEXTRAPARAMETER", "EXTRAPAR"},
      {"PROSUMMULT", "SUMMULT"},
      {"PROGPS", "GPS"},
      {"PRONTV2", "NTV2"},
  };

  // The tool windows open and shown, or an empty list while one is missing.
  static std::vector<gui::Window*> shownTools() {
    std::vector<gui::Window*> windows;
    for (const Tool& tool : kTools) {
      gui::Window* window = app::gShell->WINGET(tool.key);
      if (window == nullptr || !framed(window->TopWidget())) return {};
      windows.push_back(window);
    }
    return windows;
  }

  static QMenuBar* menuBar() {
    auto* frame = qobject_cast<QMainWindow*>(app::gShell->TopWidget());
    return frame != nullptr ? qobject_cast<QMenuBar*>(frame->menuWidget()) : nullptr;
  }

  // A point of a tool window's area over the shell where the desktop shows the shell instead (a
  // point where it shows no widget lies on another window's frame).
  static std::optional<QPoint> shellShowsThrough(const std::vector<gui::Window*>& windows) {
    const QWidget* shell = app::gShell->TopWidget();
    for (gui::Window* window : windows) {
      const QRect area = window->TopWidget()->geometry().intersected(shell->geometry());
      for (int y = area.top() + 2; y < area.bottom(); y += 24) {
        for (int x = area.left() + 2; x < area.right(); x += 24) {
          const QWidget* hit = QApplication::widgetAt(x, y);
          if (hit != nullptr && hit->window() == shell) return QPoint(x, y);
        }
      }
    }
    return std::nullopt;
  }

  static void expectInFront(const std::vector<gui::Window*>& windows) {
    runUntil([&] { return !shellShowsThrough(windows); });
    const std::optional<QPoint> through = shellShowsThrough(windows);
    EXPECT_FALSE(through) << "the shell shows at " << through->x() << "," << through->y();
  }

  // A click at each title of the menu bar reaches the shell and opens that title's menu.
  static void expectMenuReachable() {
    QMenuBar* bar = menuBar();
    ASSERT_NE(bar, nullptr);
    for (QAction* action : bar->actions()) {
      const QRect title = bar->actionGeometry(action);
      if (title.isEmpty() || action->menu() == nullptr) continue;
      SCOPED_TRACE(action->text().toStdString());
      const QPoint point = bar->mapToGlobal(title.center());
      EXPECT_TRUE(runUntil([&] { return QApplication::widgetAt(point) == bar; }));
      const QPointer<QWidget> reached = click(point);
      EXPECT_EQ(reached, bar);
      EXPECT_TRUE(runUntil([&] { return QApplication::activePopupWidget() == action->menu(); }));
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      ASSERT_TRUE(runUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    }
  }
};

TEST_P(FrontOfTheShell, ReopenedAndCascadedWindowsStandInFrontAndLeaveTheMenuFree) {
  for (const Tool& tool : kTools) app::gShell->invokeCommand(tool.handler);
  ASSERT_TRUE(runUntil([] { return !shownTools().empty(); }));
  // One window left over the shell's menu bar comes back off it.
  QWidget* ntv2 = app::gShell->WINGET("NTV2")->TopWidget();
  const QRect menu(menuBar()->mapToGlobal(QPoint(0, 0)), menuBar()->size());
  const QRect over(QPoint(menu.left() + 20, menu.center().y()), ntv2->size());
  ntv2->setGeometry(over);
  ASSERT_TRUE(runUntil([&] { return ntv2->geometry() == over; }));
  restart();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(runUntil([] { return !shownTools().empty(); }));
  {
    SCOPED_TRACE("reopened");
    const QRect reopened(menuBar()->mapToGlobal(QPoint(0, 0)), menuBar()->size());
    EXPECT_FALSE(app::gShell->WINGET("NTV2")->TopWidget()->frameGeometry().intersects(reopened));
    expectInFront(shownTools());
    expectMenuReachable();
  }
  {
    SCOPED_TRACE("cascaded");
    app::gShell->invokeCommand("FENFENSTERANORDNEN");
    gui::deliverQueuedEvents();
    expectInFront(shownTools());
    expectMenuReachable();
  }
}

// The windows the shell owns go with it when it is minimised and come back in front of it. Only a
// window manager minimises: without one there is no taskbar to go into.
class IntoTheTaskbar : public FrontOfTheShell {
 protected:
  bool withManager() const override { return true; }
};

TEST_F(IntoTheTaskbar, OwnedWindowsFollowTheShellIntoTheTaskbarAndBack) {
  for (const Tool& tool : kTools) app::gShell->invokeCommand(tool.handler);
  ASSERT_TRUE(runUntil([] { return !shownTools().empty(); }));
  const std::vector<gui::Window*> tools = shownTools();
  app::gShell->Show(gui::ShowState::Minimized);
  EXPECT_TRUE(
      runUntil([&] { return std::all_of(tools.begin(), tools.end(), [](gui::Window* w) { return w->IsIconic(); }); }));
  app::gShell->Show(gui::ShowState::Normal);
  EXPECT_TRUE(runUntil([] { return !shownTools().empty() && !app::gShell->IsIconic(); }));
  EXPECT_TRUE(
      runUntil([&] { return std::none_of(tools.begin(), tools.end(), [](gui::Window* w) { return w->IsIconic(); }); }));
  expectInFront(shownTools());
}

// The tool windows cascaded at the desktop's standard font reopen off the shell's menu bar when
// the program starts again with a larger one (a menu bar that has grown under them), with the
// pointer away from every window. The font of a display is fixed when the program connects to
// it: the second start runs in a program of its own.
class LargerFont : public FrontOfTheShell {
 protected:
  bool withManager() const override { return true; }
  static constexpr const char* kSettingsFrom = "VDM_TEST_SETTINGS_FROM";
};

TEST_F(LargerFont, CascadedToolWindowsReopenOffTheMenuBar) {
  for (const Tool& tool : kTools) app::gShell->invokeCommand(tool.handler);
  ASSERT_TRUE(runUntil([] { return !shownTools().empty(); }));
  app::gShell->invokeCommand("FENFENSTERANORDNEN");
  gui::deliverQueuedEvents();
  app::gEndeNachfrage = false;
  app::gShell->EndWindow();
  ASSERT_TRUE(runUntil([] { return app::gShell == nullptr; }));
  QProcess larger;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_FONT_DPI", "144");
  environment.insert(kSettingsFrom, QString::fromStdString(ini()));
  larger.setProcessEnvironment(environment);
  larger.setProcessChannelMode(QProcess::MergedChannels);
  larger.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=LargerFont.DISABLED_SecondStartAtTheLargerFont"});
  ASSERT_TRUE(larger.waitForFinished(-1));
  EXPECT_EQ(larger.exitCode(), 0) << larger.readAll().toStdString();
}

// The second start of the test above; alone it has no settings to start from.
TEST_F(LargerFont, DISABLED_SecondStartAtTheLargerFont) {
  const QByteArray from = qgetenv(kSettingsFrom);
  ASSERT_FALSE(from.isEmpty());
  // Away from where any window stands, as a pointer the user has parked in a corner.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QCursor::setPos(screen.bottomRight() - QPoint(60, 60));
  restart([&] {
    std::filesystem::copy_file(from.toStdString(), ini(), std::filesystem::copy_options::overwrite_existing);
  });
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(runUntil([] { return !shownTools().empty(); }))
      << "reopened from " << GETINISTRING("Config", "FensOffen", ini()) << ": " << [] {
           std::string shown;
           for (const Tool& tool : kTools) {
             const gui::Window* window = app::gShell->WINGET(tool.key);
             shown += std::string(" ") + tool.key + (window == nullptr ? "-" : framed(window->TopWidget()) ? "+" : "?");
           }
           return shown;
         }();
  const std::vector<gui::Window*> tools = shownTools();
  for (gui::Window* window : tools) {
    SCOPED_TRACE(window->Caption());
    const QRect menu(menuBar()->mapToGlobal(QPoint(0, 0)), menuBar()->size());
    EXPECT_TRUE(runUntil([&] { return !window->TopWidget()->frameGeometry().intersects(menu); }))
        << "the window's frame stands at " << window->TopWidget()->frameGeometry().y() << ", the menu bar ends at "
        << menu.bottom();
  }
  expectInFront(tools);
  expectMenuReachable();
}

INSTANTIATE_TEST_SUITE_P(Desktop, FrontOfTheShell, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? std::string("WithWindowManager") : std::string("WithoutWindowManager");
});

}  // namespace
}  // namespace vdm::desktop::test
