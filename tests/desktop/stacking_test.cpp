// Windows the user opens come to the front and stay reachable by a click, under a window manager:
// a viewer opened from the file-run dialog stands in front of it, a click on a viewer lands on it,
// and the main window stays behind the viewers when it is clicked.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>

#include <fstream>
#include <optional>

#include "app/winshell.h"
#include "desktop/real_desktop.h"
#include "filedialog/dlgdatei.h"

namespace vdm::desktop::test {
namespace {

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
    top->activateWindow();
    if (!gui::waitUntil([top] { return QApplication::activeWindow() == top; }, kWaitMs)) return nullptr;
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
    w.CDATEINAMEQ_ = file;
    w.LTEXTQUELL_ = !shape;
    w.LCSVQUELL_ = w.LGENERQUELL_ = w.LDBASEQUELL_ = false;
    w.LSHAPEQUELL_ = shape;
    app::gShell->invokeCommand("PRODATEIPARAMETER");
    auto* dialog = app::gShell->WINGET(filedialog::DLGDATEI::kKey);
    if (dialog == nullptr || !gui::waitUntil([dialog] { return framed(dialog->TopWidget()); }, kWaitMs)) return nullptr;
    dialog->invokeCommand("BUTEDITQUELLDATEI");
    return app::gShell->WINGET(shape ? "SHAPEQUELL" : "TEXTQUELL");
  }
};

TEST_F(Stacking, AViewerOpenedFromTheFileRunDialogComesInFrontOfIt) {
  const std::string text = root_ + "points.txt";
  std::ofstream(text, std::ios::binary) << "P1 1.5 2.5\r\n";
  gui::Window* viewer = openSourceViewer(text, false);
  ASSERT_NE(viewer, nullptr);
  gui::Window* dialog = app::gShell->WINGET(filedialog::DLGDATEI::kKey);
  const QRect both = onScreen(*viewer).intersected(onScreen(*dialog));
  ASSERT_FALSE(both.isEmpty());
  EXPECT_TRUE(gui::waitUntil([&] { return showsAt(*viewer, both.center()); }, kWaitMs));
}

TEST_F(Stacking, AClickReachesTheShapeViewerAndTheMainWindowStaysBehindIt) {
  const std::string shape = std::string(VELDOMAR_FIXTURES_DIR) + "/graphics/shapes/poly.shp";
  gui::Window* viewer = openSourceViewer(shape, true);
  ASSERT_NE(viewer, nullptr);
  gui::Window& mainWindow = main();
  // Where the viewer covers the main window, away from the viewer's buttons.
  const QRect both = onScreen(*viewer).intersected(onScreen(mainWindow));
  ASSERT_FALSE(both.isEmpty());
  const QPoint point = both.center();
  ASSERT_TRUE(gui::waitUntil([&] { return showsAt(*viewer, point); }, kWaitMs));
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
  const auto leaveTheShell = [&elsewhere] {
    elsewhere.activateWindow();
    return gui::waitUntil([&elsewhere] { return QApplication::activeWindow() == &elsewhere; }, kWaitMs);
  };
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
  std::ofstream(source, std::ios::binary) << "3500000 5500000\r\n";
  app::gShell->invokeCommand("PRODATEIPARAMETER");
  gui::Window* dialog = app::gShell->WINGET(filedialog::DLGDATEI::kKey);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(gui::waitUntil([dialog] { return framed(dialog->TopWidget()); }, kWaitMs));
  main().ACTIVATEDATEIQ(source);
  main().ACTIVATEDATEIZ(root_ + "out.txt");
  const QRect shell = onScreen(*app::gShell);
  dialog->TopWidget()->move(shell.center() - QPoint(100, 100));
  ASSERT_TRUE(gui::waitUntil([&] { return onScreen(*dialog).intersects(shell); }, kWaitMs));
  const QPoint point = onScreen(*dialog).intersected(shell).center();
  ASSERT_TRUE(gui::waitUntil([&] { return showsAt(*dialog, point); }, kWaitMs));
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  dialog->invokeCommand("BUTBERECHNEN");
  gui::deliverQueuedEvents();
  EXPECT_GT(main().lastRun().points + main().lastRun().errors, 0) << main().lastRun().message;
  EXPECT_TRUE(gui::waitUntil([&] { return showsAt(*dialog, point); }, kWaitMs));
}

}  // namespace
}  // namespace vdm::desktop::test
