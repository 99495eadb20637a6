// The kit's owner-drawn controls on a kit window with a gradient canvas: what shows through
// their faces, where clicks go, how keys, forms, pictures and focus behave.
#include <gtest/gtest.h>
#include "../support/kept_picture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/extras/ownerdrawn.h"
#include "graphics/kitresources.h"
#include "platform/gui/testharness.h"
#include "../support/run_until.h"
#include "platform/gui/window.h"

namespace vdm::graphics {
namespace {

using ::vdm::test::runUntil;

// A kit child window whose canvas is a gradient, with one control of each kind on it.
class GradientWindow : public GCHILDAPPWINDOW {
 public:
  // The tests mostly keep this window on the stack, so closing it must not delete it. The canvas
  // measures 320 by 200, which puts the probe points used below, up to {315, 195}, inside it.
  GradientWindow() : GCHILDAPPWINDOW(nullptr) {
    SetDeleteOnClose(false);
    SetCanvasSize({320, 200});
    trans = new GTRANSPUSHBUTTON(this, "BUTTRANS", {10, 140}, {100, 40});
    form = new GFORMPUSHBUTTON(this, "BUTFORM", {130, 140}, {100, 40}, "", kFormEllipse);
    group = new GTRANSGROUPBOX(this, "GRUPPE", {10, 10}, {200, 100}, "Test");
    icon = new GTRANSFIXEDICON(this, "ICON", {250, 20});
    // Both buttons count into the same number, so a test that presses them in turn has to reset it
    // or reckon with the sum.
    registerCommand("BUTTRANS", [this] { ++actions; });
    registerCommand("BUTFORM", [this] { ++actions; });
  }
  // Counting here gives showAndSettle() a sign that the canvas has been painted at least once.
  void PAINT(GRAPHICS& g) override {
    ++paints;
    g.SETBACKGROUNDCOLOR(14).SETGRADIENTCOLOR(9).PAINTGRADIENTCANVAS(8, 0);
  }
  // Counts presses alone, so a press and release on the bare canvas adds one, not two.
  void MOUSEBUTTONDOWN(const gui::MouseEvent&) override { ++canvasClicks; }

  // The canvas as it shows now, controls included, and as the kit keeps it without them.
  QImage shown() const { return Canvas()->grab().toImage(); }
  // Reads the kept picture through its pointer, so it may be called only after showAndSettle() has
  // seen that pointer set. The cast is there because shown() and this reader are const while
  // graphics() is called on a non-const window.
  QColor background(QPoint at) const {
    return const_cast<GradientWindow*>(this)->graphics().PREFRESHMEMDC_->pixelColor(at);
  }

  GTRANSPUSHBUTTON* trans = nullptr;
  GFORMPUSHBUTTON* form = nullptr;
  GTRANSGROUPBOX* group = nullptr;
  GTRANSFIXEDICON* icon = nullptr;
  int paints = 0;
  int actions = 0;
  int canvasClicks = 0;
};

// Returns void because gtest's ASSERT macros return from the function they stand in; a failure
// ends this helper, not the test that called it.
void showAndSettle(GradientWindow& window) {
  window.Show();
  // Waits for the paint and for the kept picture, since background() needs the second one as well.
  ASSERT_TRUE(runUntil([&] { return window.paints > 0 && window.graphics().PREFRESHMEMDC_ != nullptr; }));
  QWidget* top = window.Canvas()->window();
  // Qt gives keyboard focus to widgets of the active window, so the tests that wait for LFOCUS_
  // depend on this activation.
  top->activateWindow();
  ASSERT_TRUE(runUntil([&] { return top->isActiveWindow(); }));
  // The activation queues focus and repaint events; the checks read what they leave.
  gui::deliverQueuedEvents();
}

// Turns a point of a control into the parent's coordinates, which index both shown() and
// background(). For a control placed at {10, 140}, the local point {50, 20} becomes {60, 160}.
QPoint onCanvas(const QWidget* widget, QPoint local) { return widget->mapTo(widget->parentWidget(), local); }

// A press and release that the window system delivers at a point of the canvas, so that Qt's own
// hit test (masks included) decides which widget gets it.
void clickThroughWindow(QWidget* canvas, QPoint at) {
  QWidget* top = canvas->window();
  // A widget has a window handle only once its native window exists, so the window must be shown
  // before a click is sent.
  QWindow* handle = top->windowHandle();
  ASSERT_NE(handle, nullptr);
  const QPointF local = canvas->mapTo(top, at);
  const QPointF global = canvas->mapToGlobal(at);
  // A mouse event carries the buttons held after it, hence the left button on the press and none
  // on the release.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, local, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &event);
  }
}

// Sends the key straight to the widget whether or not it has the focus, which lets a test offer
// Enter to an unfocused button. The event has been handled when the call returns, so its effect
// can be checked at once.
void sendKey(QWidget* widget, QEvent::Type type, int key, bool autoRepeat = false) {
  QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
  QCoreApplication::sendEvent(widget, &event);
}

TEST(OwnerDrawn, FacesShowTheGradientWhereTheyLeaveItAndTheirOwnPartsElsewhere) {
  gui::testApp();
  GradientWindow window;
  showAndSettle(window);
  const QImage shown = window.shown();
  ::vdm::test::keepPicture(shown, "vdm_ownerdrawn_forms.png");

  // The gradient really changes across the canvas, so equal pixels prove transparency.
  ASSERT_NE(window.background({5, 5}), window.background({315, 195}));
  const struct {
    const char* what;
    QWidget* control;
    QPoint local;
    bool ownerShows;
  } cases[] = {
      {"transparent face middle", window.trans, {50, 20}, true},
      {"transparent face off the caption", window.trans, {20, 25}, true},
      {"form button masked-out corner", window.form, {1, 1}, true},
      {"group box inside", window.group, {100, 60}, true},
      {"group box left of the caption", window.group, {3, 2}, true},
      {"icon corner", window.icon, {0, 0}, true},
      {"form button face", window.form, {50, 20}, false},
      {"transparent outline top", window.trans, {50, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QPoint at = onCanvas(c.control, c.local);
    if (c.ownerShows) {
      EXPECT_EQ(shown.pixelColor(at), window.background(at));
    } else {
      EXPECT_NE(shown.pixelColor(at), window.background(at));
    }
  }
  // The cases above prove only that the face differs from the gradient; this pins it to the
  // button's own background colour.
  EXPECT_EQ(shown.pixel(onCanvas(window.form, {50, 20})), window.form->BACKGROUND().color().rgb());
  // The etched frame: the dark line at the top left corner of the frame, the light one inside it.
  const int half = QFontMetrics(window.group->font()).height() >> 1;
  // Both samples lie 20 rows below half the caption font's height, on the left edge of the frame
  // and clear of its corner. With a font height of 16 that is row 28: column 0 is dark, column 1
  // light.
  EXPECT_EQ(shown.pixel(onCanvas(window.group, {0, half + 20})), sysColor(kColorBtnShadow).rgb());
  EXPECT_EQ(shown.pixel(onCanvas(window.group, {1, half + 20})), sysColor(kColorBtnHighlight).rgb());
  window.Destroy();
}

TEST(OwnerDrawn, EveryOutlineOfTheTransparentButtonShowsTheGradientOnItsFace) {
  gui::testApp();
  GradientWindow window;
  const struct {
    int form;
    bool cornerMasked;  // the top-left pixel lies outside the outline
  } cases[] = {{kFormRoundRect, true}, {kFormEllipse, true}, {kFormCircle, true}, {kFormRectangle, false}};
  // Runs parallel to the cases, so index i below names both a button and what is expected of it.
  std::vector<GTRANSPUSHBUTTON*> buttons;
  int x = 10;
  for (const auto& c : cases) {
    buttons.push_back(new GTRANSPUSHBUTTON(&window, "FORM" + std::to_string(c.form), {x, 80}, {70, 40}, "", c.form));
    x += 75;
  }
  showAndSettle(window);
  const QImage shown = window.shown();
  ::vdm::test::keepPicture(shown, "vdm_ownerdrawn_outlines.png");
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(cases[i].form);
    const GTRANSPUSHBUTTON* button = buttons[i];
    // The size is read back from the button instead of taken as 70 by 40, because a circle outline
    // can shrink it. At full size the point is {35, 28}.
    const QPoint middle = onCanvas(button, {button->width() / 2, button->height() / 2 + 8});
    EXPECT_EQ(shown.pixelColor(middle), window.background(middle));
    const QPoint corner = onCanvas(button, {0, 0});
    // Compares two truth values: the corner must match the gradient exactly when the outline masks
    // it, and must differ for the rectangle.
    EXPECT_EQ(shown.pixelColor(corner) == window.background(corner), cases[i].cornerMasked);
    // Drawing and hit testing have to agree. childAt() respects masks, so it must miss the button
    // at a masked corner and find it at the rectangle's.
    EXPECT_EQ(window.Canvas()->childAt(corner) == button, !cases[i].cornerMasked);
  }
  window.Destroy();
}

TEST(OwnerDrawn, AClickInAMaskedOutCornerReachesTheOwnerAndOneOnTheFaceRunsTheAction) {
  gui::testApp();
  GradientWindow window;
  showAndSettle(window);
  // For the 100 by 40 ellipse, {1, 1} gives about 0.96 + 0.90 = 1.86 in the ellipse equation, well
  // above 1 and so outside the mask.
  clickThroughWindow(window.Canvas(), onCanvas(window.form, {1, 1}));
  EXPECT_EQ(window.canvasClicks, 1);
  EXPECT_EQ(window.actions, 0);
  clickThroughWindow(window.Canvas(), onCanvas(window.form, {50, 20}));
  EXPECT_EQ(window.canvasClicks, 1);
  EXPECT_EQ(window.actions, 1);
  // The group box covers its frame's area and still lets the click through.
  clickThroughWindow(window.Canvas(), onCanvas(window.group, {100, 60}));
  EXPECT_EQ(window.canvasClicks, 2);
  window.Destroy();
}

TEST(OwnerDrawn, EnterOnTheFocusedButtonPressesOnKeyDownAndActsOnRelease) {
  gui::testApp();
  GradientWindow window;
  showAndSettle(window);
  for (OwnerDrawnButton* button :
       {static_cast<OwnerDrawnButton*>(window.trans), static_cast<OwnerDrawnButton*>(window.form)}) {
    SCOPED_TRACE(button->Name());
    window.actions = 0;
    // Without the focus Enter does nothing to the button.
    OwnerDrawnButton* other = button == window.trans ? static_cast<OwnerDrawnButton*>(window.form) : window.trans;
    // Giving the focus to the other button takes it from this one. LFOCUS_ follows through events,
    // so the test waits for it before sending keys.
    other->setFocus();
    ASSERT_TRUE(runUntil([&] { return !button->LFOCUS_; }));
    sendKey(button, QEvent::KeyPress, Qt::Key_Return);
    sendKey(button, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_FALSE(button->LPRESSED_);
    EXPECT_EQ(window.actions, 0);

    button->setFocus();
    ASSERT_TRUE(runUntil([&] { return button->LFOCUS_; }));
    // A release whose press the button never saw (a box closed on the press) is not a press.
    sendKey(button, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_EQ(window.actions, 0);
    sendKey(button, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_TRUE(button->LPRESSED_);
    EXPECT_EQ(window.actions, 0);
    sendKey(button, QEvent::KeyRelease, Qt::Key_Enter, true);  // a held key's repeat
    EXPECT_EQ(window.actions, 0);
    // The press came as Key_Return and the release comes as Key_Enter: the two keys count as one,
    // and the action runs once, on the real release.
    sendKey(button, QEvent::KeyRelease, Qt::Key_Enter);
    EXPECT_EQ(window.actions, 1);
    EXPECT_FALSE(button->LPRESSED_);
  }
  window.Destroy();
}

TEST(OwnerDrawn, AnActionThatDeletesTheOwnerLeavesTheButtonAlone) {
  gui::testApp();
  for (const bool keyboard : {true, false}) {
    SCOPED_TRACE(keyboard ? "Enter" : "mouse");
    // On the heap, because the action deletes the window itself. After the key or click the local
    // pointer dangles and must not be used again.
    auto* window = new GradientWindow;
    showAndSettle(*window);
    // QPointer turns null when the widget is destroyed, so the end of the button can be checked
    // without touching freed memory.
    QPointer<GTRANSPUSHBUTTON> button(window->trans);
    // The deletion happens while the button is still handling its own release, so the button must
    // not touch its members once the action returns.
    window->registerCommand("BUTTRANS", [window] { delete window; });
    if (keyboard) {
      button->setFocus();
      ASSERT_TRUE(runUntil([&] { return button->LFOCUS_; }));
      sendKey(button, QEvent::KeyPress, Qt::Key_Return);
      sendKey(button, QEvent::KeyRelease, Qt::Key_Return);
    } else {
      gui::clickWidget(button);
    }
    // Runs the queue before the check, so the button may go at once or by a queued deletion.
    gui::deliverQueuedEvents();
    EXPECT_TRUE(button.isNull());
  }
}

TEST(OwnerDrawn, FormsSetTheOutlineAndTheRegionFollowsEveryResize) {
  gui::testApp();
  GradientWindow window;
  showAndSettle(window);
  // A circle takes the shorter side and stays centred: {100, 40} becomes {40, 40} and moves right
  // by (100 - 40) / 2 = 30. kFormRoundRectMax takes the shorter side, 24, as its corner. The
  // number 3 and a missing form both end as a round rectangle with the default corner.
  const struct {
    std::optional<int> form;
    gui::Dimension size;
    int wform;
    int corner;
    gui::Dimension after;
    gui::Point shift;
  } cases[] = {
      {kFormCircle, {100, 40}, kFormEllipse, kDefaultCornerPx, {40, 40}, {30, 0}},
      {kFormCircle, {30, 60}, kFormEllipse, kDefaultCornerPx, {30, 30}, {0, 15}},
      {kFormRoundRectMax, {80, 24}, kFormRoundRect, 24, {80, 24}, {0, 0}},
      {3, {80, 24}, kFormRoundRect, kDefaultCornerPx, {80, 24}, {0, 0}},
      {std::nullopt, {80, 24}, kFormRoundRect, kDefaultCornerPx, {80, 24}, {0, 0}},
      {kFormRectangle, {80, 24}, kFormRectangle, kDefaultCornerPx, {80, 24}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form.value_or(-1));
    GFORMPUSHBUTTON button(&window, "B", {40, 40}, c.size);
    button.SETFORM(c.form);
    EXPECT_EQ(button.WFORM_, c.wform);
    // The corner size is compared for round rectangles alone; the corner column of the other cases
    // is not checked.
    if (c.wform == kFormRoundRect) {
      EXPECT_EQ(button.NCORNER_, c.corner);
    }
    EXPECT_EQ(button.Size().width, c.after.width);
    EXPECT_EQ(button.Size().height, c.after.height);
    EXPECT_EQ(button.Origin().x, 40 + c.shift.x);
    EXPECT_EQ(button.Origin().y, 40 + c.shift.y);
    // The expected region is built from the size after squaring, so a mask made for the size
    // before it would fail.
    EXPECT_EQ(button.mask(), outlineRegion(c.wform, button.NCORNER_, c.after.width, c.after.height));
  }
  // A resize takes the outline along: the old region would cut the larger face.
  GTRANSPUSHBUTTON button(&window, "B", {40, 40}, {60, 20}, "", kFormEllipse);
  button.Show();
  button.SetSize({120, 50});
  EXPECT_EQ(button.mask(), outlineRegion(kFormEllipse, 0, 120, 50));
  // Column 115 lies beyond the old width of 60. In the new ellipse it is 55 from the centre of a
  // half-width of 60, on the middle row, so it is inside.
  EXPECT_TRUE(button.mask().contains(QPoint(115, 25)));
  GFORMPUSHBUTTON largest(&window, "L", {40, 40}, {80, 24}, "", kFormRoundRectMax);
  largest.Show();
  largest.SetSize({80, 30});
  // WFORM_ reads plain kFormRoundRect after kFormRoundRectMax, so the wish for the largest corner
  // has to be remembered apart from it. Here it follows the height from 24 to 30.
  EXPECT_EQ(largest.NCORNER_, 30);
  window.Destroy();
}

TEST(OwnerDrawn, FlagsFallBackAsEachClassDefines) {
  gui::testApp();
  GradientWindow window;
  GTRANSPUSHBUTTON& trans = *window.trans;
  GFORMPUSHBUTTON& form = *window.form;
  EXPECT_TRUE(trans.LSTRETCH_ && trans.LINSIDE_ && trans.LLAST_);
  EXPECT_FALSE(trans.LSHADOW_);
  // Empty arguments mean the class's fallback, not "leave as it is": LLAST_ starts true and goes
  // to false here.
  trans.SETSTRETCH({}, {}, {});
  EXPECT_TRUE(trans.LSTRETCH_ && trans.LINSIDE_ && !trans.LLAST_);
  trans.SETSTRETCH(false, false, false);
  EXPECT_TRUE(!trans.LSTRETCH_ && !trans.LINSIDE_ && !trans.LLAST_);
  form.SETSTRETCH({}, {}, {});
  EXPECT_TRUE(!form.LSTRETCH_ && !form.LINSIDE_ && !form.LLAST_);
  // Each flag falls back by itself, so one given value does not change what the two empty ones
  // become.
  form.SETSTRETCH(true, {}, {});
  EXPECT_TRUE(form.LSTRETCH_ && !form.LINSIDE_ && !form.LLAST_);
  trans.SETSHADOW(true);
  EXPECT_TRUE(trans.LSHADOW_);
  trans.SETSHADOW({});
  EXPECT_FALSE(trans.LSHADOW_);
  // The caption colour is never pure black; the face colour goes back to the system's.
  EXPECT_GE(trans.TextColor.red(), 1);
  form.SETBACKCOLOR(QColor(10, 20, 30));
  EXPECT_EQ(form.BACKGROUND().color(), QColor(10, 20, 30));
  // A brush without a style is ignored, and the colour set before stays; std::nullopt below is the
  // way back to the system colour.
  form.SetBACKGROUND(QBrush());
  EXPECT_EQ(form.BACKGROUND().color(), QColor(10, 20, 30));
  form.SETBACKCOLOR(std::nullopt);
  EXPECT_EQ(form.BACKGROUND().color(), sysColor(kColorBtnFace));
}

TEST(OwnerDrawn, PicturesFitByTheFittingFlags) {
  // Target is where the picture lands on the w by h face, source the part of the bw by bh bitmap
  // it takes. Unstretched, 32 in a width of 100 starts at (100 - 32) / 2 = 34. A bitmap 120 wide
  // in 100 - 2 * 2 = 96 loses (120 - 96) / 2 = 12 on the left. Inside an ellipse the sides shrink
  // to about 0.707: 100 by 60 gives 70 by 42.
  const struct {
    const char* what;
    int w, h, bw, bh, margin;
    bool stretch, inside;
    int form, corner;
    QRect target, source;
  } cases[] = {
      {"small bitmap centred", 100, 40, 32, 32, 2, false, true, kFormRoundRect, 10, {34, 4, 32, 32}, {0, 0, 32, 32}},
      {"wide bitmap shows its middle",
       100,
       40,
       120,
       20,
       2,
       false,
       false,
       kFormRoundRect,
       10,
       {2, 10, 96, 20},
       {12, 0, 96, 20}},
      {"stretched, not inside", 80, 30, 10, 10, 6, true, false, kFormEllipse, 0, {6, 6, 68, 18}, {0, 0, 10, 10}},
      {"stretched inside an ellipse", 100, 60, 10, 10, 2, true, true, kFormEllipse, 0, {15, 9, 70, 42}, {0, 0, 10, 10}},
      {"stretched inside a round rectangle",
       100,
       40,
       10,
       10,
       6,
       true,
       true,
       kFormRoundRect,
       10,
       {6, 5, 88, 30},
       {0, 0, 10, 10}},
      {"inside on a rectangle changes nothing",
       80,
       30,
       10,
       10,
       6,
       true,
       true,
       kFormRectangle,
       0,
       {6, 6, 68, 18},
       {0, 0, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureFit fit = fitPicture(c.w, c.h, c.bw, c.bh, c.margin, c.stretch, c.inside, c.form, c.corner);
    EXPECT_EQ(fit.target, c.target);
    EXPECT_EQ(fit.source, c.source);
  }
}

TEST(OwnerDrawn, ABitmapFaceLetsItsKeyColourThrough) {
  gui::testApp();
  GradientWindow window;
  // A white picture with a red square; white, its top-left colour, is see-through everywhere.
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 5; y < 15; ++y) {
    for (int x = 5; x < 15; ++x) picture.setPixelColor(x, y, Qt::red);
  }
  window.trans->SetImage(picture);
  window.trans->SetStyle(kStyleBitmap, true);
  // Without stretching, picture pixels map one to one. The 20 by 20 picture starts at {40, 10} on
  // the 100 by 40 face, so {50, 20} falls in the red square and {42, 13} on picture pixel {2, 3},
  // which is white.
  window.trans->SETSTRETCH(false, false, false);
  window.form->SetImage(picture);
  window.form->SetStyle(kStyleBitmap, true);
  window.form->SETSTRETCH(false, false, false);
  showAndSettle(window);
  const QImage shown = window.shown();
  // The picture is centred: its red square covers the middle, its white shows what is under it.
  const QPoint middle = onCanvas(window.trans, {50, 20});
  EXPECT_EQ(shown.pixelColor(middle), QColor(Qt::red));
  const QPoint white = onCanvas(window.trans, {42, 13});
  EXPECT_EQ(shown.pixelColor(white), window.background(white));
  EXPECT_EQ(shown.pixelColor(onCanvas(window.form, {50, 20})), QColor(Qt::red));
  // The form button has a face of its own, so its key-coloured pixels show that face colour where
  // the transparent button shows the gradient.
  EXPECT_EQ(shown.pixel(onCanvas(window.form, {42, 13})), window.form->BACKGROUND().color().rgb());
  window.Destroy();
}

TEST(OwnerDrawn, TheHandCursorBelongsToEachButtonAlone) {
  gui::testApp();
  GradientWindow window;
  gui::PushButton plain(&window, "PLAIN", {200, 150}, {60, 20});
  EXPECT_EQ(window.trans->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(window.form->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(window.trans->cursor().hotSpot(), QPoint(kHandHotSpotX, kHandHotSpotY));
  // A Qt widget without a cursor of its own takes its parent's, so a hand set on the canvas would
  // show up on this plain button too.
  EXPECT_EQ(plain.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(window.Canvas()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace vdm::graphics
