// Window bases: PAINT only for full repaints, exposes served from the refresh bitmap, one PAINT
// per resize burst, timer 1, the child walk, transparent check boxes, split and tab containers.
#include "graphics/splitwindows.h"
#include "graphics/windowbases.h"
#include "platform/gui/controls.h"
#include "platform/gui/testharness.h"
#include "../support/run_until.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace vdm::graphics {
namespace {

const QColor kCanvasRed(220, 30, 30);

// A kit window that fills its canvas red and counts what the base calls.
template <class Base>
class Counted : public Base {
 public:
  using Base::Base;
  void PAINT(GRAPHICS& g) override {
    ++paints;
    g.SETFILLCOLOR(kCanvasRed).SETLINECOLOR(kCanvasRed);
    g.PAINTRECTANGLE(0, 0, static_cast<double>(g.GETDEVICEWIDTH()), static_cast<double>(g.GETDEVICEHEIGHT()), 1);
  }
  void EXPOSE(const gui::ExposeEvent& event) override {
    ++exposes;
    Base::EXPOSE(event);
  }
  void TIMEREVENT(unsigned long interval) override {
    ++ticks;
    lastInterval = interval;
  }
  bool DISPATCH(const gui::DispatchEvent& event) override {
    if (event.message == gui::Message::Timer) ++timerMessages;
    if (event.message == gui::Message::User && event.userCode == kMsgUser && event.wParam == kUserCheckStateSet) {
      ++checkNotices;
    }
    return Base::DISPATCH(event);
  }
  int paints = 0;
  int exposes = 0;
  int ticks = 0;
  int checkNotices = 0;
  int timerMessages = 0;
  unsigned long lastInterval = 0;
};

template <class W>
QWidget* surfaceOf(W& window) {
  if (auto* mdi = qobject_cast<QMdiArea*>(window.Canvas())) return mdi->viewport();
  return window.Canvas();
}

QColor pixelAt(QWidget* widget, int x, int y) { return widget->grab().toImage().pixelColor(x, y); }

using ::vdm::test::runUntil;

// Delivers what is queued now (posted messages, update requests) without letting time pass.
void deliverQueued() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Resizes the canvas and waits until the canvas has the size; the expose follows at once.
void resizeAndExpose(gui::Window& window, int width, int height) {
  window.SetCanvasSize({width, height});
  QWidget* surface = window.Canvas();
  ASSERT_TRUE(runUntil([&] { return surface->size() == QSize(width, height); }));
  if (auto* mdi = qobject_cast<QMdiArea*>(surface)) surface = mdi->viewport();
  surface->repaint();
}

template <class W>
void showAndSettle(W& window) {
  window.SetDeleteOnClose(false);
  window.Show();
  ASSERT_TRUE(runUntil([&] { return window.paints > 0 && window.dragWatch().settled(); }));
}

// What the checks see of a window under test.
struct Probe {
  gui::Window& window;
  int& paints;
  int& exposes;
  std::function<void()> paintNew;
  std::function<bool()> settled;  // no frame drag runs or is about to start
};

// One window kind under test: makes the window and hands it to the checks.
struct KindCase {
  const char* name;
  std::function<void(const std::function<void(Probe&)>&)> run;
};

template <class W, class... Args>
void withWindow(const std::function<void(Probe&)>& check, Args... args) {
  auto window = std::make_unique<Counted<W>>(args...);
  showAndSettle(*window);
  Probe probe{*window, window->paints, window->exposes, [&] { window->PAINTNEW(); },
              [&] { return window->dragWatch().settled(); }};
  check(probe);
  window->Destroy();
}

const KindCase kKinds[] = {
    {"top", [](auto check) { withWindow<GTOPAPPWINDOW>(check, nullptr); }},
    {"child", [](auto check) { withWindow<GCHILDAPPWINDOW>(check, nullptr); }},
    {"data", [](auto check) { withWindow<GDATAWINDOW>(check, nullptr); }},
    {"dialog", [](auto check) { withWindow<GDIALOGWINDOW>(check, nullptr, false); }},
    {"shell", [](auto check) { withWindow<GSHELLWINDOW>(check, nullptr); }},
};

TEST(WindowBases, PaintRunsOnlyForFullRepaints) {
  gui::testApp();
  struct Step {
    const char* what;
    std::function<void(Probe&)> act;
    int paintsAdded;
  };
  const Step steps[] = {
      {"a partial expose is copied from the bitmap",
       [](Probe& p) {
         QWidget* surface = p.window.Canvas();
         if (auto* mdi = qobject_cast<QMdiArea*>(surface)) surface = mdi->viewport();
         surface->repaint(QRect(5, 5, 60, 40));
       },
       0},
      {"hiding and showing again uncovers without PAINT",
       [](Probe& p) {
         p.window.Hide();
         ASSERT_TRUE(runUntil([&] { return !p.window.IsVisible(); }));
         p.window.Show();
       },
       0},
      {"a single resize repaints at the new size",
       [](Probe& p) {
         p.window.SetCanvasSize({p.window.Canvas()->width() + 9, p.window.Canvas()->height() + 5});
       },
       1},
      {"PAINTNEW repaints at once", [](Probe& p) { p.paintNew(); }, 1},
  };
  for (const KindCase& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    kind.run([&](Probe& probe) {
      EXPECT_EQ(probe.paints, 1) << "the first expose paints once";
      for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = probe.paints;
        const int exposesBefore = probe.exposes;
        step.act(probe);
        ASSERT_TRUE(runUntil([&] { return probe.exposes > exposesBefore && probe.settled(); })) << "an expose follows";
        EXPECT_EQ(probe.paints - before, step.paintsAdded);
        QWidget* surface = probe.window.Canvas();
        if (auto* mdi = qobject_cast<QMdiArea*>(surface)) surface = mdi->viewport();
        // Whatever served the expose, the canvas shows the picture, and grabbing it paints nothing.
        const int beforeGrab = probe.paints;
        EXPECT_EQ(pixelAt(surface, 20, 20), kCanvasRed);
        EXPECT_EQ(pixelAt(surface, surface->width() - 3, surface->height() - 3), kCanvasRed);
        EXPECT_EQ(probe.paints, beforeGrab);
      }
    });
  }
}

// A user's drag of the frame reaches the window as a burst of resizes, each with its expose.
template <class W, class... Args>
void expectOnePaintPerDrag(Args... args) {
  Counted<W> window(args...);
  showAndSettle(window);
  const int before = window.paints;
  // The test is the hand on the frame: however slowly a step runs on this machine, the next one
  // belongs to the same drag, and the drag ends only when the hand lets go.
  constexpr int kHoldMs = 3600 * 1000;
  window.setDragQuietInterval(kHoldMs);
  constexpr int kSteps = 12;
  for (int i = 1; i <= kSteps; ++i) resizeAndExpose(window, 320 + 6 * i, 220 + 4 * i);
  EXPECT_TRUE(window.resizing()) << "the burst is taken for a drag";
  const int duringDrag = window.paints - before;
  EXPECT_LE(duringDrag, 1) << "only the step before the burst was recognised may paint";
  window.setDragQuietInterval(0);
  ASSERT_TRUE(runUntil([&] { return !window.resizing() && window.paints > before + duringDrag; }));
  EXPECT_EQ(window.paints - before - duringDrag, 1) << "the end of the drag paints once";
  QWidget* surface = surfaceOf(window);
  EXPECT_EQ(pixelAt(surface, surface->width() - 3, surface->height() - 3), kCanvasRed);
  window.Destroy();
}

TEST(WindowBases, FrameDragPaintsOnceAtItsEnd) {
  gui::testApp();
  const struct {
    const char* name;
    std::function<void()> run;
  } kinds[] = {
      {"top", [] { expectOnePaintPerDrag<GTOPAPPWINDOW>(nullptr); }},
      {"child", [] { expectOnePaintPerDrag<GCHILDAPPWINDOW>(nullptr); }},
      {"data", [] { expectOnePaintPerDrag<GDATAWINDOW>(nullptr); }},
      {"dialog", [] { expectOnePaintPerDrag<GDIALOGWINDOW>(nullptr, false); }},
      {"shell", [] { expectOnePaintPerDrag<GSHELLWINDOW>(nullptr); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    kind.run();
  }
}

TEST(WindowBases, RasterModeOnTheScreenMatchesTheRefreshBitmap) {
  gui::testApp();
  // Red, then white mixed in by XOR: cyan on the bitmap, and on the screen of the expose.
  class XorWindow : public GCHILDAPPWINDOW {
   public:
    using GCHILDAPPWINDOW::GCHILDAPPWINDOW;
    void PAINT(GRAPHICS& g) override {
      ++paints;
      const double w = static_cast<double>(g.GETDEVICEWIDTH());
      const double h = static_cast<double>(g.GETDEVICEHEIGHT());
      g.SETFILLCOLOR(QColor(255, 0, 0)).SETLINECOLOR(QColor(255, 0, 0)).PAINTRECTANGLE(0, 0, w, h, 1);
      g.SETRASTERMODE(7).SETFILLCOLOR(QColor(255, 255, 255)).SETLINECOLOR(QColor(255, 255, 255));
      g.PAINTRECTANGLE(0, 0, w, h, 1);
      g.SETRASTERMODE(kRasterCopyPen);
    }
    int paints = 0;
  };
  XorWindow window(nullptr);
  window.SetDeleteOnClose(false);
  window.SetCanvasSize({200, 120});
  window.Show();
  // The first expose is a full repaint: PAINT draws on the screen and on the bitmap at once.
  ASSERT_TRUE(runUntil([&] { return window.paints > 0; }));
  ASSERT_NE(window.graphics().PREFRESHMEMDC_, nullptr);
  const QImage& bitmap = *window.graphics().PREFRESHMEMDC_;
  QWidget* canvas = window.Canvas();
  // What the screen holds now, without a new paint (a widget grab would copy the bitmap again).
  const QPoint offset = canvas->mapTo(canvas->window(), QPoint(0, 0));
  QImage screen;
  ASSERT_TRUE(runUntil([&] {
    screen = canvas->screen()->grabWindow(canvas->window()->winId()).toImage();
    return !screen.isNull() && screen.pixelColor(offset + QPoint(100, 60)) != QColor(Qt::white);
  }));
  EXPECT_EQ(window.paints, 1);
  for (const QPoint at : {QPoint(10, 10), QPoint(100, 60), QPoint(190, 110)}) {
    SCOPED_TRACE(at.x());
    EXPECT_EQ(bitmap.pixelColor(at), QColor(0, 255, 255));
    EXPECT_EQ(screen.pixelColor(offset + at), bitmap.pixelColor(at));
  }
  window.Destroy();
}

TEST(WindowBases, TimerOneCallsTimereventWithItsInterval) {
  gui::testApp();
  Counted<GCHILDAPPWINDOW> window(nullptr);
  showAndSettle(window);
  // Timer 2, started past the base, does not reach TIMEREVENT while timer 1 is off.
  const auto timer2Ticks = [&] { return window.timerMessages - window.ticks; };
  window.StartTimer(2, 10);
  ASSERT_TRUE(runUntil([&] { return timer2Ticks() >= 4; }));
  window.StopTimer(2);
  EXPECT_EQ(window.ticks, 0);

  window.SETTIMER(15);
  EXPECT_TRUE(runUntil([&] { return window.ticks >= 2; }));
  EXPECT_EQ(window.lastInterval, 15u);
  window.SETTIMER(0);
  const int stopped = window.ticks;
  // A witness on timer 2 ticks five times at the same pace: a running timer 1 would have too.
  const int witnessStart = timer2Ticks();
  window.StartTimer(2, 15);
  ASSERT_TRUE(runUntil([&] { return timer2Ticks() >= witnessStart + 5; }));
  window.StopTimer(2);
  EXPECT_EQ(window.ticks, stopped);
  EXPECT_FALSE(window.IsTimerRunning(1));

  window.SETTIMER(15);
  window.Destroy();  // stops the timer with the window
  EXPECT_FALSE(window.IsTimerRunning(1));
}

// An owner-drawn kit control: repaints itself when its owner's canvas changed.
class KitLabel : public gui::FixedText, public KitPaintable {
 public:
  using gui::FixedText::FixedText;
  void PAINTNEW() override { ++repaints; }
  int repaints = 0;
};

TEST(WindowBases, ChildWalkGoesPastForeignWidgetsAndHiddenControls) {
  gui::testApp();
  Counted<GCHILDAPPWINDOW> window(nullptr);
  auto* foreign = new QWidget(window.Canvas());  // no GUI object behind it
  foreign->setGeometry(0, 0, 10, 10);
  auto* first = new KitLabel(&window, "FIRST", {20, 20}, {60, 20}, "a");
  auto* hidden = new KitLabel(&window, "HIDDEN", {20, 60}, {60, 20}, "b");
  hidden->Hide();
  auto* last = new KitLabel(&window, "LAST", {200, 200}, {60, 20}, "c");
  showAndSettle(window);

  first->repaints = last->repaints = 0;
  window.PAINTNEW();
  EXPECT_EQ(first->repaints, 1);
  EXPECT_EQ(last->repaints, 1) << "the walk goes on after a widget without GUI object";
  EXPECT_EQ(hidden->repaints, 0);

  // An expose tells only the kit controls inside the exposed area.
  deliverQueued();
  first->repaints = last->repaints = 0;
  window.Canvas()->repaint(gui::qtRectFromBox({0, 0}, {100, 100}, window.Canvas()->height()));
  EXPECT_EQ(first->repaints, 1);
  EXPECT_EQ(last->repaints, 0);
  window.Destroy();
}

TEST(WindowBases, ControlSharesAreaOnlyWhenOverlapping) {
  gui::testApp();
  Counted<GCHILDAPPWINDOW> window(nullptr);
  auto* text = new gui::FixedText(&window, "T", {50, 50}, {40, 20}, "x");
  const struct {
    gui::BoundingBox area;
    bool shares;
  } cases[] = {
      {{0, 0, 60, 60}, true},      // overlaps the lower-left corner
      {{0, 0, 50, 50}, false},     // touches the corner only
      {{90, 50, 120, 70}, false},  // touches the right edge
      {{60, 55, 70, 60}, true},    // inside
      {{200, 200, 220, 220}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area.left);
    EXPECT_EQ(CONTROLSHARESAREA(*text, c.area), c.shares);
  }
}

TEST(TransparentControls, CheckStateRestoresTheCanvasUnderTheControl) {
  gui::testApp();
  struct Case {
    const char* name;
    bool ownerShown;
    bool focused;
    int notices;
  };
  const Case cases[] = {
      {"shown owner", true, false, 1},
      {"focused box still notifies", true, true, 1},
      {"hidden owner sends nothing", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counted<GDATAWINDOW> window(nullptr);
    auto* box = new gui::CheckBox(&window, "BOX", {30, 30}, {160, 24}, "On");
    auto* radio = new gui::RadioButton(&window, "RADIO", {30, 80}, {160, 24}, "One");
    window.POSTINIT();
    if (c.ownerShown) showAndSettle(window);
    if (c.focused) box->SetFocus();
    const int paints = window.paints;
    box->SetChecked(true);
    radio->SetChecked(true);
    deliverQueued();
    EXPECT_EQ(window.checkNotices, 2 * c.notices);
    EXPECT_EQ(window.paints, paints) << "the state change costs no PAINT";
    if (c.ownerShown) {
      EXPECT_TRUE(box->Checked());
      // Right of the caption the check box shows the canvas, restored from the refresh bitmap.
      const QPoint insideBox = box->geometry().topLeft() + QPoint(150, 12);
      const QPoint insideRadio = radio->geometry().topLeft() + QPoint(150, 12);
      EXPECT_EQ(pixelAt(window.Canvas(), insideBox.x(), insideBox.y()), kCanvasRed);
      EXPECT_EQ(pixelAt(window.Canvas(), insideRadio.x(), insideRadio.y()), kCanvasRed);
      // Opaque controls once transparency is off.
      window.SETTRANSPARENT(false, true);
      deliverQueued();
      EXPECT_NE(pixelAt(window.Canvas(), insideBox.x(), insideBox.y()), kCanvasRed);
      EXPECT_EQ(window.paints, paints);
    }
    window.Destroy();
  }
}

TEST(TransparentControls, DisablingAFixedTextKeepsTheCanvasUnderIt) {
  gui::testApp();
  Counted<GDIALOGWINDOW> window(nullptr, false);
  auto* text = new gui::FixedText(&window, "TEXT", {20, 20}, {200, 24}, "Label");
  window.POSTINIT();
  showAndSettle(window);
  const int paints = window.paints;
  text->Disable();
  deliverQueued();
  const QPoint inside = text->geometry().topLeft() + QPoint(190, 12);
  EXPECT_EQ(pixelAt(window.Canvas(), inside.x(), inside.y()), kCanvasRed);
  text->Enable();
  deliverQueued();
  EXPECT_EQ(pixelAt(window.Canvas(), inside.x(), inside.y()), kCanvasRed);
  EXPECT_EQ(window.paints, paints);
  window.Destroy();
}

TEST(ContainerWindows, SplitWindowRepaintsItsKitPanes) {
  gui::testApp();
  GSPLITWINDOW split(nullptr);
  split.SetDeleteOnClose(false);
  auto* left = new Counted<GCHILDAPPWINDOW>(&split);
  auto* right = new Counted<GDATAWINDOW>(&split);
  split.SetPane(left, 0);
  split.SetPane(right, 1);
  split.Show();
  ASSERT_TRUE(runUntil([&] { return left->paints > 0 && right->paints > 0; }));
  deliverQueued();
  EXPECT_EQ(split.paneCount(), 2);

  struct Case {
    const char* what;
    std::function<void()> act;
    bool leftExposed;
    bool rightExposed;
  };
  const Case cases[] = {
      {"bar released notice", [&] { split.SendMessage(kMsgLeftButtonUp, 99, 99); }, true, true},
      {"other button-up parameters", [&] { split.SendMessage(kMsgLeftButtonUp, 1, 99); }, false, false},
      {"end of a move without drag", [&] { split.SendMessage(kMsgExitSizeMove); }, false, false},
      {"end of a frame drag skips data panes",
       [&] {
         split.SendMessage(kMsgSizing, 8, 0);
         split.SendMessage(kMsgExitSizeMove);
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int leftBefore = left->exposes;
    const int rightBefore = right->exposes;
    const int paintsBefore = left->paints + right->paints;
    c.act();
    deliverQueued();
    EXPECT_EQ(left->exposes > leftBefore, c.leftExposed);
    EXPECT_EQ(right->exposes > rightBefore, c.rightExposed);
    EXPECT_EQ(left->paints + right->paints, paintsBefore);
  }
  split.Destroy();
}

TEST(ContainerWindows, TabWindowShowsAndRepaintsTheSelectedPage) {
  gui::testApp();
  GTABWINDOW tabs(nullptr);
  tabs.SetDeleteOnClose(false);
  auto* first = new Counted<GDATAWINDOW>(&tabs);
  auto* second = new Counted<GCHILDAPPWINDOW>(&tabs);
  EXPECT_EQ(tabs.tabControl().AppendTab(first, "First"), 1);
  EXPECT_EQ(tabs.tabControl().AppendTab(second, "Second"), 2);
  tabs.SetCanvasSize({500, 360});
  tabs.Show();
  ASSERT_TRUE(runUntil([&] { return first->paints > 0; }));
  EXPECT_EQ(second->paints, 0) << "a page not shown is not painted";
  // The page fills the tab control's display area.
  EXPECT_GT(first->Canvas()->width(), 400);
  EXPECT_GT(first->Canvas()->height(), 250);

  tabs.tabControl().SelectTab(2);
  ASSERT_TRUE(runUntil([&] { return second->paints > 0; }));
  deliverQueued();
  EXPECT_EQ(tabs.tabControl().SelectedTabPage(), second);
  const int paints = second->paints;
  const int exposes = second->exposes;
  tabs.SendMessage(kMsgSizing, 8, 0);
  tabs.SendMessage(kMsgExitSizeMove);
  deliverQueued();
  EXPECT_GT(second->exposes, exposes);
  EXPECT_EQ(second->paints, paints);
  tabs.Destroy();
}

}  // namespace
}  // namespace vdm::graphics
