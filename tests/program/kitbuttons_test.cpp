// The main window's shaped buttons in the started program: their forms, their pictures, what
// their faces show, and Enter on a focused one.
#include <gtest/gtest.h>
#include "../support/kept_picture.h"
#include "../support/run_until.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <filesystem>
#include <string>

#include "app/appglobals.h"
#include "app/winshell.h"
#include "filedialog/dlgdatei.h"
#include "fractalwindow/fractalwindow.h"
#include "graphics/extras/ownerdrawn.h"
#include "usersystems/dlgntv2.h"
#include "platform/gui/testharness.h"
#include "started_program.h"

namespace vdm::program::test {
namespace {

using graphics::GFORMPUSHBUTTON;
using ::vdm::test::runUntil;

// Adds nothing to StartedProgram; the name only groups the tests below, and googletest builds a
// fresh fixture object for each of them.
class KitButtons : public StartedProgram {};

TEST_F(KitButtons, TheMainWindowsShapedButtonsHaveTheirFormsAndPictures) {
  const struct {
    const char* name;
    int form;
    bool picture;
  } cases[] = {
      {"BUTSYNCQUELL", graphics::kFormRoundRect, false}, {"BUTEXCHANGE", graphics::kFormRoundRect, false},
      {"BUTSYNCZIEL", graphics::kFormRoundRect, false},  {"BUTBERECHNEN", graphics::kFormRoundRect, true},
      {"BUTKOPEINFHIL", graphics::kFormEllipse, false},  {"BUTRECHOPINFO", graphics::kFormEllipse, false},
      {"BUTEPSGLISTE", graphics::kFormEllipse, false},   {"BUTMAPSERVICEINFO", graphics::kFormEllipse, false},
      {"BUTINFO", graphics::kFormEllipse, false},        {"BUTFRAKTAL", graphics::kFormEllipse, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* button = dynamic_cast<GFORMPUSHBUTTON*>(main().FindControl(c.name));
    // The cast gives null both for a missing control and for one of another class. The assertion
    // leaves the whole test, so the rows after a failing one are not checked; the trace names the
    // row that failed.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->WFORM_, c.form);
    const gui::Dimension size = button->Size();
    if (c.form == graphics::kFormEllipse) {
      EXPECT_EQ(size.width, size.height);  // a circle
    } else {
      // The corner measure follows the shorter side: a button 120 wide and 24 high must have 24
      // here.
      EXPECT_EQ(button->NCORNER_, std::min(size.width, size.height));
    }
    // The style bit and the stored image are separate state, so each is compared with the table: a
    // button with the bit but no QImage fails on the next line.
    EXPECT_EQ((button->Style() & graphics::kStyleBitmap) != 0, c.picture);
    EXPECT_EQ(std::holds_alternative<QImage>(button->Image()), c.picture);
    if (c.picture) {
      EXPECT_FALSE(button->LSTRETCH_ || button->LINSIDE_ || button->LLAST_);
    }
  }
  // The long buttons of the lower block stay the window's ordinary buttons.
  EXPECT_EQ(dynamic_cast<GFORMPUSHBUTTON*>(main().FindControl("BUTDATEIPARAMETER")), nullptr);
}

TEST_F(KitButtons, TheCalculateButtonShowsItsPictureOnItsFaceColour) {
  main().Frame()->resize(main().Frame()->size());
  gui::deliverQueuedEvents();
  const QImage shot = main().Canvas()->grab().toImage();
  ::vdm::test::keepPicture(shot, "vdm_main_buttons.png");
  auto* button = dynamic_cast<GFORMPUSHBUTTON*>(main().OCCBUTBERECHNEN);
  ASSERT_NE(button, nullptr);
  // geometry() is relative to the button's parent, while the shot is in canvas pixels. The
  // rectangle can index the shot only as long as the canvas is that parent and the grab has one
  // pixel per unit.
  const QRect area = button->geometry();
  // The picture's white shows the face colour; its drawing shows colours of its own.
  int face = 0;
  int picture = 0;
  // Samples one row at mid height and leaves out the columns near both ends. With left 100 and
  // width 80, right() is 179 and x runs from 110 to 168.
  for (int x = area.left() + 10; x < area.right() - 10; ++x) {
    const QColor colour = shot.pixelColor(x, area.center().y());
    // The match is exact, so a pixel blended between face and drawing counts as picture.
    if (colour == button->BACKGROUND().color()) {
      ++face;
    } else {
      ++picture;
    }
  }
  EXPECT_GT(face, 0);
  EXPECT_GT(picture, 0);
  // Outside the rounded corner the window's own canvas shows.
  const QPoint corner = area.topLeft();
  // The mask uses the button's own coordinates, so its (0, 0) is the same point as corner, which
  // is in the parent's. childAt() respects masks and therefore must not find the button there.
  EXPECT_FALSE(button->mask().contains(QPoint(0, 0)));
  EXPECT_NE(main().Canvas()->childAt(corner), button);
}

TEST_F(KitButtons, EnterOnTheFocusedExchangeButtonSwapsTheSidesOnRelease) {
  mainwindow::DTAKOORDTRANS& w = main();
  // Clearing first keeps the code from being appended to what the field already holds; Return then
  // ends the entry as a user would.
  const auto epsg = [](QLineEdit* field, const char* code) {
    field->setFocus();
    field->clear();
    gui::typeText(field, code);
    gui::pressKey(field, Qt::Key_Return);
  };
  epsg(w.ODCSLEEPSGQ, "31467");
  epsg(w.ODCSLEEPSGZ, "25832");
  const std::string before = w.systemString();
  // Moves the first 25 characters behind the rest: in a string of 50, characters 25 to 49 come
  // first, then 0 to 24. substr(25) throws if the string is shorter than 25.
  const std::string swapped = before.substr(25) + before.substr(0, 25);
  // With equal halves a swap would change nothing and the checks below could not tell whether it
  // happened.
  ASSERT_NE(before, swapped);
  QWidget* button = w.OCCBUTEXCHANGE;
  button->setFocus();
  ASSERT_TRUE(runUntil([&] { return button->hasFocus(); }));
  // Press and release are sent one by one so that the state between them can be checked.
  // sendEvent() returns after the event is handled.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &press);
  EXPECT_EQ(w.systemString(), before);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &release);
  EXPECT_EQ(w.systemString(), swapped);
}

TEST_F(KitButtons, TheDialogsOpenedFromTheMainWindowUseShapedButtons) {
  const auto formOf = [](gui::Window& window, const char* name) {
    // Returns -1 for a missing control or another class, so the caller's comparison reports it
    // instead of a null pointer being dereferenced.
    auto* button = dynamic_cast<GFORMPUSHBUTTON*>(window.FindControl(name));
    return button == nullptr ? -1 : button->WFORM_;
  };
  app::gShell->invokeCommand("PRODATEIPARAMETER");
  ASSERT_TRUE(runUntil([] { return app::gShell->WINGET(filedialog::DLGDATEI::kKey) != nullptr; }));
  gui::Window& files = *app::gShell->WINGET(filedialog::DLGDATEI::kKey);
  for (const char* name : {"BUTHILFEEINGABE", "BUTACHTUNG", "BUTHILFEFILTER", "BUTHILFEAUSGABE"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(formOf(files, name), graphics::kFormEllipse);
  }
  auto* calculate = dynamic_cast<GFORMPUSHBUTTON*>(files.FindControl("BUTBERECHNEN"));
  ASSERT_NE(calculate, nullptr);
  EXPECT_EQ(calculate->WFORM_, graphics::kFormRoundRect);
  EXPECT_TRUE(std::holds_alternative<QImage>(calculate->Image()));
  // The dialog's colour settings reach the face.
  EXPECT_EQ(calculate->BACKGROUND().color(), app::gFarben[3]);

  app::gShell->invokeCommand("PRONTV2");
  ASSERT_TRUE(runUntil([] { return app::gShell->WINGET(usersystems::DLGNTV2::kKey) != nullptr; }));
  EXPECT_EQ(formOf(*app::gShell->WINGET(usersystems::DLGNTV2::kKey), "BUTPOLYVALHIL"), graphics::kFormEllipse);
}

TEST_F(KitButtons, TheFractalWindowsCloseButtonIsTransparentAndClosesItSafely) {
  // Queued before the click so that the answer is already there when a message box asks for it.
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  gui::clickWidget(main().OCCBUTFRAKTAL);
  fractalwindow::DTAFRAKTALE* window = nullptr;
  for (const app::ChildRow& row : app::gChildList) {
    if (row.kind == app::kChildFractal) window = dynamic_cast<fractalwindow::DTAFRAKTALE*>(row.window.data());
  }
  ASSERT_NE(window, nullptr);
  // A QPointer turns null when its object is destroyed, which is how the end of the test sees that
  // the button is gone.
  QPointer<gui::PushButton> close = window->closeButton();
  auto* kit = dynamic_cast<graphics::GTRANSPUSHBUTTON*>(close.data());
  ASSERT_NE(kit, nullptr);
  EXPECT_TRUE(kit->LSHADOW_);
  // Enter on the focused button closes the window and with it the button.
  window->TopWidget()->activateWindow();
  ASSERT_TRUE(runUntil([&] { return window->TopWidget()->isActiveWindow(); }));
  kit->setFocus();
  ASSERT_TRUE(runUntil([&] { return kit->LFOCUS_; }));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(kit, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  // kit is a plain pointer to the same button, so it must outlive the press to receive this event
  // and must not be used afterwards.
  QCoreApplication::sendEvent(kit, &release);
  // Waits with the event loop running, because the button may be deleted only after the release
  // has been handled.
  EXPECT_TRUE(runUntil([&] { return close.isNull(); }));
  for (const app::ChildRow& row : app::gChildList) EXPECT_NE(row.kind, app::kChildFractal);
}

}  // namespace
}  // namespace vdm::program::test
