#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/gui/controls.h"
#include "recorder.h"
#include "../support/run_until.h"

namespace vdm::gui::testing {
namespace {

using ::vdm::test::runUntil;

class WindowsTest : public GuiTest {};

TEST_F(WindowsTest, OriginsCountUpwardFromTheLowerLeftCornerOfTheCanvas) {
  Recorder<ChildAppWindow> window(nullptr);
  window.SetCanvasSize({200, 100});
  ASSERT_EQ(window.CanvasArea(), (BoundingBox{0, 0, 200, 100}));
  const struct {
    Point origin;
    Dimension size;
    QRect expectedQt;
  } cases[] = {
      {{10, 10}, {50, 20}, QRect(10, 70, 50, 20)},
      {{0, 0}, {200, 100}, QRect(0, 0, 200, 100)},
      {{0, 80}, {30, 20}, QRect(0, 0, 30, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.origin.x) + "/" + std::to_string(c.origin.y));
    auto* text = new FixedText(&window, "TXT", c.origin, c.size, "x");
    EXPECT_EQ(text->geometry(), c.expectedQt);
    EXPECT_EQ(text->Origin(), c.origin);
    EXPECT_EQ(text->ControlArea(), BoundingBox::fromOriginSize(c.origin, c.size));
    text->SetOrigin({5, 5});
    EXPECT_EQ(text->geometry().topLeft(), QPoint(5, 100 - 5 - c.size.height));
    delete text;
  }
}

TEST_F(WindowsTest, TimerOneTicksThroughDispatchAndStops) {
  struct Ticker : Recorder<ChildAppWindow> {
    using Recorder::Recorder;
    void TIMER(const TimerEvent& event) override {
      Recorder::TIMER(event);
      if (++ticks == 3) StopTimer(event.id);
    }
    int ticks = 0;
  } window(nullptr);
  window.StartTimer(1, 10);
  EXPECT_TRUE(window.IsTimerRunning(1));
  EXPECT_EQ(window.TimerInterval(1), 10);
  ASSERT_TRUE(runUntil([&] { return window.ticks == 3; }));
  // A witness timer at the same pace ticks five times: a running timer 1 would have ticked too.
  int witness = 0;
  QTimer pace;
  QObject::connect(&pace, &QTimer::timeout, [&] { ++witness; });
  pace.start(10);
  ASSERT_TRUE(runUntil([&] { return witness >= 5; }));
  EXPECT_EQ(window.ticks, 3);
  EXPECT_FALSE(window.IsTimerRunning(1));
  EXPECT_EQ(window.calls, (std::vector<std::string>{"TIMER 1", "TIMER 1", "TIMER 1"}));
  ASSERT_EQ(window.countDispatched(Message::Timer), 3);
  EXPECT_EQ(window.dispatched.back().wParam, 1);
}

TEST_F(WindowsTest, QueryCloseDecidesWhetherTheWindowEnds) {
  for (const bool allow : {false, true}) {
    SCOPED_TRACE(allow);
    QPointer<Recorder<ChildAppWindow>> window = new Recorder<ChildAppWindow>(nullptr);
    window->allowClose = allow;
    window->Show();
    EXPECT_EQ(window->EndWindow(), allow);
    EXPECT_EQ(window->calls, (std::vector<std::string>{"QUERYCLOSE"}));
    EXPECT_EQ(window->IsVisible(), !allow);
    EXPECT_EQ(window->destroyCount, allow ? 1 : 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.isNull(), allow);  // an ended window deletes itself
    delete window.data();
  }
}

TEST_F(WindowsTest, AModalDialogReturnsTheResultItWasEndedWith) {
  const struct {
    const char* how;
    std::function<void(Recorder<DialogWindow>&)> end;
    int expected;
  } cases[] = {
      {"EndDialog", [](Recorder<DialogWindow>& d) { d.EndDialog(7); }, 7},
      {"frame close", [](Recorder<DialogWindow>& d) { d.Frame()->close(); }, 0},
      {"Escape", [](Recorder<DialogWindow>& d) { pressKey(d.Frame(), Qt::Key_Escape); }, 0},
      {"refused close, then a button",
       [](Recorder<DialogWindow>& d) {
         d.allowClose = false;
         d.Frame()->close();
         auto* ok = new PushButton(&d, "BUTOK", {10, 10}, {60, 24}, "OK");
         d.registerCommand("BUTOK", [&d] { d.EndDialog(2); });
         clickWidget(ok);
       },
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Recorder<DialogWindow> dialog(nullptr, true);
    QTimer::singleShot(0, [&] { c.end(dialog); });
    EXPECT_EQ(dialog.ShowModal(), c.expected);
    EXPECT_EQ(dialog.Result(), c.expected);
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(dialog.destroyCount, 1);
  }
}

TEST_F(WindowsTest, PostedMessagesArriveOnTheGuiThreadInDispatch) {
  Recorder<ChildAppWindow> window(nullptr);
  std::thread worker([&] { window.PostMessage(0x44, 5, 6); });
  worker.join();
  ASSERT_TRUE(runUntil([&] { return window.countDispatched(Message::User) == 1; }));
  const DispatchEvent& event = window.dispatched.back();
  EXPECT_EQ(event.userCode, 0x44u);
  EXPECT_EQ(event.wParam, 5);
  EXPECT_EQ(event.lParam, 6);
}

TEST_F(WindowsTest, ChildWindowsOfTheShellLiveInsideItInCreationOrder) {
  Recorder<ShellWindow> shell(nullptr);
  shell.SetCanvasSize({640, 480});
  shell.Show();
  auto* first = new Recorder<ChildAppWindow>(&shell);
  auto* second = new Recorder<DataWindow>(&shell);
  auto* dialog = new Recorder<DialogWindow>(&shell, false);
  first->Show();
  second->Show();
  ASSERT_NE(first->SubWindow(), nullptr);
  EXPECT_EQ(first->SubWindow()->mdiArea(), shell.MdiArea());
  EXPECT_EQ(dialog->SubWindow(), nullptr);
  EXPECT_EQ(shell.GetAllChildWindows(), (std::vector<Window*>{first, second}));
  EXPECT_EQ(shell.OwnedWindows(), (std::vector<Window*>{first, second, dialog}));

  // The sub-window's title bar and border come on top of the canvas.
  first->SetCanvasSize({180, 90});
  EXPECT_EQ(first->CanvasArea(), (BoundingBox{0, 0, 180, 90}));
  EXPECT_GT(first->SubWindow()->height(), 90);
  // Origins of an MDI child count in the shell's canvas.
  first->SetSize({200, 100});
  first->SetOrigin({20, 30});
  EXPECT_EQ(first->SubWindow()->geometry().topLeft(), QPoint(20, shell.CanvasArea().Height() - 30 - 100));
  EXPECT_EQ(first->Origin(), (Point{20, 30}));

  EXPECT_TRUE(first->EndWindow());
  EXPECT_EQ(shell.GetAllChildWindows(), (std::vector<Window*>{second}));
}

TEST_F(WindowsTest, StateCaptionAndCanvasOfATopWindow) {
  Recorder<TopAppWindow> window(nullptr);
  window.SetCaption("VELDOMAR");
  window.SetCanvasSize({320, 240});
  window.Show();
  EXPECT_EQ(window.Caption(), "VELDOMAR");
  EXPECT_EQ(window.CanvasArea(), (BoundingBox{0, 0, 320, 240}));
  window.Maximize();
  EXPECT_TRUE(window.IsZoomed());
  window.Minimize();
  EXPECT_TRUE(window.IsIconic());
  window.Restore();
  EXPECT_FALSE(window.IsIconic());
  EXPECT_FALSE(window.IsZoomed());
  window.Hide();
  EXPECT_FALSE(window.IsVisible());
}

TEST_F(WindowsTest, ExposeHandsAPainterAndTheAreaInUpwardCoordinates) {
  struct Painter : Recorder<ChildAppWindow> {
    using Recorder::Recorder;
    void EXPOSE(const ExposeEvent& event) override {
      area = event.exposedArea;
      event.painter->fillRect(QRect(0, 0, 10, 10), Qt::red);  // Qt's top-left corner
    }
    BoundingBox area;
  } window(nullptr);
  window.SetCanvasSize({40, 30});
  window.SetBackground(Qt::white);
  const QImage image = window.Grab();
  EXPECT_EQ(window.area, (BoundingBox{0, 0, 40, 30}));
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(30, 25), QColor(Qt::white));
}

TEST_F(WindowsTest, GrabToPngWritesThePictureOrNamesTheFileThatFailed) {
  Recorder<DialogWindow> dialog(nullptr, false);
  dialog.SetCanvasSize({120, 80});
  new PushButton(&dialog, "BUTX", {10, 10}, {80, 24}, "X");
  const std::string path = QDir::tempPath().toStdString() + "/vdm_gui_grab_test.png";
  std::string error;
  ASSERT_TRUE(dialog.GrabToPng(path, &error)) << error;
  const QImage image(QString::fromStdString(path));
  EXPECT_EQ(image.size(), QSize(120, 80));
  QFile::remove(QString::fromStdString(path));

  const std::string bad = "/nonexistent-folder/x.png";
  EXPECT_FALSE(dialog.GrabToPng(bad, &error));
  EXPECT_NE(error.find(bad), std::string::npos);
}

TEST_F(WindowsTest, ReleasingTheSplitBarReachesDispatch) {
  Recorder<SplitWindow> split(nullptr);
  split.SetCanvasSize({400, 200});
  auto* left = new ChildAppWindow(&split);
  auto* right = new ChildAppWindow(&split);
  split.SetPane(left, 0);
  split.SetPane(right, 1);
  split.Show();
  EXPECT_EQ(split.PaneCount(), 2);
  EXPECT_EQ(split.GetPane(1), right);
  EXPECT_EQ(split.GetPane(2), nullptr);
  QSplitterHandle* handle = split.Splitter()->handle(1);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &release);
  EXPECT_EQ(split.countDispatched(Message::SplitBarReleased), 1);
}

TEST_F(WindowsTest, ControlsLeaveTheChildListWhenDeleted) {
  Recorder<DialogWindow> dialog(nullptr, false);
  auto* a = new FixedText(&dialog, "A", {0, 0}, {10, 10});
  auto* b = new SingleLineEdit(&dialog, "B", {0, 20}, {10, 10});
  auto* c = new ProgressBar(&dialog, "C", {0, 40}, {10, 10});
  delete b;
  EXPECT_EQ(dialog.GetAllChildren(), (std::vector<Control*>{a, c}));
  EXPECT_EQ(dialog.FindControl("b"), nullptr);
  EXPECT_EQ(dialog.FindControl("c"), c);
  c->Disable();
  EXPECT_FALSE(c->IsEnabled());
}

}  // namespace
}  // namespace vdm::gui::testing
