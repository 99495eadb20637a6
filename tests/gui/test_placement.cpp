#include "platform/gui/placement_qt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "helpers/placement.h"
#include "platform/gui/controls.h"
#include "recorder.h"

namespace vdm::gui::testing {
namespace {

class PlacementTest : public GuiTest {};

TEST_F(PlacementTest, OneMonitorIsTheWholeDesktop) {
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  EXPECT_GT(GETFIRSTMONITORWIDTH(), 0);
  EXPECT_EQ(GETFIRSTMONITORWIDTH(), primary.width());
  EXPECT_EQ(GETFIRSTMONITORHEIGHT(), primary.height());
  ASSERT_EQ(QGuiApplication::screens().size(), 1);
  EXPECT_EQ(GETMONITORWIDTH(), GETFIRSTMONITORWIDTH());
  EXPECT_EQ(GETMONITORHEIGHT(), GETFIRSTMONITORHEIGHT());
}

TEST_F(PlacementTest, SavedPlacesOfADesktopWindowStayOnTheMonitor) {
  const int width = GETMONITORWIDTH();
  const int height = GETMONITORHEIGHT();
  Recorder<ChildAppWindow> window(nullptr);
  window.Show();
  // Sizes and origins count without the frame, which stays on the monitor as well.
  const QWidget* top = window.TopWidget();
  const int left = top->geometry().left() - top->frameGeometry().left();
  const int right = top->frameGeometry().right() - top->geometry().right();
  const int above = top->geometry().top() - top->frameGeometry().top();
  const int below = top->frameGeometry().bottom() - top->geometry().bottom();
  ASSERT_EQ(placementArea(window), (BoundingBox{left, below, width - right, height - above}));
  const int innerWidth = width - left - right;
  const int innerHeight = height - above - below;
  const struct {
    std::string name;
    Point saved;
    Dimension size;
    Point origin;
    Dimension placed;
  } cases[] = {
      {"far outside", {5000, 5000}, {400, 300}, {width - right - 400, height - above - 300}, {400, 300}},
      {"too small", {10, 20}, {50, 20}, {10, 20}, {100, 100}},
      {"negative", {-30, -40}, {400, 300}, {left, below}, {400, 300}},
      {"larger than the desktop", {50, 50}, {width + 500, height + 500}, {left, below}, {innerWidth, innerHeight}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FENAUFFENPOSITIONIEREN(window, c.saved.x, c.saved.y, c.size.width, c.size.height);
    EXPECT_EQ(window.Size(), c.placed);
    EXPECT_EQ(window.Origin(), c.origin);
  }
}

TEST_F(PlacementTest, AWindowInsideTheShellStaysOnTheShellsCanvas) {
  Recorder<ShellWindow> shell(nullptr);
  shell.SetCanvasSize({640, 480});
  shell.Show();
  auto* child = new Recorder<ChildAppWindow>(&shell);
  child->Show();
  const BoundingBox canvas = shell.CanvasArea();
  ASSERT_EQ(placementArea(*child), canvas);

  FENAUFFENPOSITIONIEREN(*child, 5000, 5000, 200, 150);
  EXPECT_EQ(child->Size(), (Dimension{200, 150}));
  EXPECT_EQ(child->Origin(), (Point{canvas.Width() - 200, canvas.Height() - 150}));

  // With flip the saved y is the distance from the canvas's upper edge.
  FENAUFFENPOSITIONIEREN(*child, 10, 0, std::nullopt, std::nullopt, true);
  EXPECT_EQ(child->Origin(), (Point{10, canvas.Height() - 150}));
  EXPECT_EQ(child->SubWindow()->geometry().top(), 0);

  FENAUFFENZENTRIEREN(*child);
  EXPECT_EQ(child->Origin(), (Point{canvas.Width() / 2 - 100, canvas.Height() / 2 - 75}));
  delete child;
}

TEST_F(PlacementTest, DialogsCentreOverTheirOwnerBelowItsCaption) {
  const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  Recorder<ChildAppWindow> owner(nullptr);
  owner.Show();
  FENAUFFENPOSITIONIEREN(owner, 100, 60, 500, 400);
  ASSERT_EQ(owner.Origin(), (Point{100, 60}));

  Recorder<DialogWindow> dialog(&owner, false);
  dialog.Show();
  dialog.SetSize({200, 100});
  const Dimension size = dialog.Size();
  FENAUFFENZENTRIEREN(dialog);
  EXPECT_EQ(dialog.Origin(), (Point{100 + 250 - size.width / 2, 60 + (400 - caption) / 2 - size.height / 2}));

  Recorder<DialogWindow> lonely(nullptr, false);
  lonely.Show();
  lonely.SetSize({200, 100});
  const Dimension half = {lonely.Size().width / 2, lonely.Size().height / 2};
  FENAUFFENZENTRIEREN(lonely);
  EXPECT_EQ(lonely.Origin(),
            (Point{GETFIRSTMONITORWIDTH() / 2 - half.width, (GETFIRSTMONITORHEIGHT() - caption) / 2 - half.height}));
  FENZENTRIEREN(lonely);
  EXPECT_EQ(lonely.Origin(),
            (Point{GETFIRSTMONITORWIDTH() / 2 - half.width, GETFIRSTMONITORHEIGHT() / 2 - half.height}));
}

TEST_F(PlacementTest, CaptionButtonsGoAndComeBackWhileTheWindowStaysShown) {
  Recorder<ChildAppWindow> window(nullptr);
  window.Show();
  const Qt::WindowFlags before = window.TopWidget()->windowFlags();
  EXPECT_EQ(DISABLECAPTIONEXIT(&window), 0);
  EXPECT_FALSE(window.TopWidget()->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.TopWidget()->windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(window.IsVisible());
  EXPECT_EQ(DISABLECAPTIONEXIT(&window), 0);  // twice still restores the first state
  EXPECT_EQ(ENABLECAPTIONEXIT(&window), 0);
  EXPECT_EQ(window.TopWidget()->windowFlags(), before);
  EXPECT_TRUE(window.IsVisible());
  EXPECT_EQ(DISABLECAPTIONEXIT(nullptr), 0);
  EXPECT_EQ(ENABLECAPTIONEXIT(nullptr), 0);
}

TEST_F(PlacementTest, UnlockingRestoresTheStatesControlsHadBefore) {
  Recorder<DialogWindow> dialog(nullptr, false);
  dialog.SetCanvasSize({300, 200});
  auto* calculate = new PushButton(&dialog, "PBCALC", {10, 10}, {80, 24}, "Calculate");
  auto* other = new PushButton(&dialog, "PBOTHER", {100, 10}, {80, 24}, "Other");
  auto* edit = new SingleLineEdit(&dialog, "SLEVALUE", {10, 50}, {120, 22});
  auto* check = new CheckBox(&dialog, "CBFLAG", {10, 80}, {120, 22}, "Flag");
  auto* simulate = new CheckBox(&dialog, "CBSIMULATE", {150, 10}, {120, 22}, "Simulate");
  auto* start = new PushButton(&dialog, "PBSTART", {190, 10}, {80, 24}, "Start");
  auto* text = new FixedText(&dialog, "FTLABEL", {10, 110}, {120, 22}, "Label");
  auto* group = new GroupBox(&dialog, "GBFRAME", {150, 50}, {120, 100}, "Frame");
  edit->Disable();   // disabled for its own reasons before the lock
  start->Disable();  // the program enables it while the lock holds it
  dialog.Show();

  const struct {
    Control* control;
    bool whileLocked;
    bool afterwards;
  } cases[] = {
      {calculate, true, true},  // an exception
      {other, false, true},    {edit, false, false},
      {check, false, true},    {simulate, false, false},  // disabled by the program while locked (a port was opened)
      {start, false, true},  // enabled by the program while locked: stays locked until the unlock
      {text, true, true},      {group, true, true},
  };
  DISABLEALLACTIVCONTROLS(dialog, {calculate});
  simulate->Disable();
  start->Enable();
  DISABLEALLACTIVCONTROLS(dialog, {calculate});  // a second lock holds nothing more
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->Name());
    EXPECT_EQ(c.control->IsEnabled(), c.whileLocked);
  }
  ENABLEALLACTIVCONTROLS(dialog, {calculate});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->Name());
    EXPECT_EQ(c.control->IsEnabled(), c.afterwards);
    EXPECT_FALSE(c.control->IsHeld());
  }

  // Without a lock before it, enabling enables every control that takes part.
  ENABLEALLACTIVCONTROLS(dialog);
  EXPECT_TRUE(edit->IsEnabled());
  EXPECT_TRUE(simulate->IsEnabled());
}

TEST_F(PlacementTest, TextSizeIsMeasuredInTheControlsFont) {
  Recorder<DialogWindow> dialog(nullptr, false);
  auto* text = new FixedText(&dialog, "FTLABEL", {10, 10}, {120, 22}, "Label");
  const Dimension size = GETTEXTSIZE(text, "Coordinates");
  EXPECT_GT(size.width, 0);
  EXPECT_EQ(size, text->SizeText("Coordinates"));
  EXPECT_GT(size.width, GETTEXTSIZE(text, "C").width);
  EXPECT_EQ(GETTEXTSIZE(nullptr, "x"), (Dimension{}));
}

}  // namespace
}  // namespace vdm::gui::testing
