/*
 * Checks the path from a layout table in dialog units to controls at pixel positions. A font name
 * is mapped to an installed family, the font made from it gives the base units, and these scale
 * each rectangle, so a change of font can move a whole dialog. Qt measures from the top left while
 * control positions count from the lower left, and the layout test compares both views.
 */
#include <QFontInfo>

#include "platform/gui/controls.h"
#include "platform/gui/dialogunits.h"
#include "platform/gui/layout.h"
#include "recorder.h"

namespace vdm::gui::testing {
namespace {

TEST(DialogUnits, FontFamiliesMapToTheInstalledMetricTwins) {
  // Lookup ignores case, and a family without a twin, such as DejaVu Sans, comes back unchanged.
  const struct {
    const char* family;
    const char* expected;
  } cases[] = {
      {"Arial", "Liberation Sans"},
      {"MS Shell Dlg", "Liberation Sans"},
      {"ms shell dlg", "Liberation Sans"},
      {"Microsoft Sans Serif", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"DejaVu Sans", "DejaVu Sans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(mapFontFamily(c.family), c.expected);
  }
}

TEST(DialogUnits, MulDivRoundsHalvesAwayFromZero) {
  // 5*6/4 = 7.5 gives 8, and -7.5 gives -8. A zero denominator gives 0 instead of a division
  // fault. 8*96/72 = 10.67 gives 11, the pixel size of an 8-point font at 96 dpi.
  const struct {
    int value, numerator, denominator, expected;
  } cases[] = {
      {5, 6, 4, 8}, {-5, 6, 4, -8}, {3, 13, 8, 5}, {1, 13, 8, 2}, {4, 6, 4, 6}, {7, 1, 0, 0}, {8, 96, 72, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + "*" + std::to_string(c.numerator) + "/" + std::to_string(c.denominator));
    EXPECT_EQ(mulDivRound(c.value, c.numerator, c.denominator), c.expected);
  }
}

class LayoutTest : public GuiTest {};

TEST_F(LayoutTest, FontsResolveToTheLiberationFamiliesAtNinetySixDpi) {
  const QFont sans = makeFont("MS Shell Dlg", 8);
  // QFontInfo reports the family really matched, so the Liberation fonts have to be installed.
  EXPECT_EQ(QFontInfo(sans).family(), "Liberation Sans");
  EXPECT_EQ(sans.pixelSize(), 11);
  EXPECT_EQ(QFontInfo(makeFont("Courier New", 10)).family(), "Liberation Mono");
  EXPECT_EQ(QFontInfo(makeFont("Times New Roman", 10, true)).family(), "Liberation Serif");
  // The base units of an 8-point sans dialog font are those a user of such layouts knows.
  const DialogBaseUnits base = baseUnitsOf(sans);
  EXPECT_GE(base.x, 5);
  EXPECT_LE(base.x, 7);
  EXPECT_GE(base.y, 12);
  EXPECT_LE(base.y, 14);
}

// A choose-from-list layout: a list over three buttons.
TEST_F(LayoutTest, ControlsOfALayoutTableStandAtTheConvertedPixelRectangles) {
  DialogLayout layout;
  layout.width = 204;
  layout.height = 128;
  // The numbers are x, y, width and height in dialog units from the top left. The edit and the
  // check box overlap the list, which does not affect their placement.
  layout.items = {
      {ControlKind::PushButton, "CHOOSEHILFE", "Hilfe", 2, 113, 62, 15},
      {ControlKind::PushButton, "CHOOSEABBRECHEN", "Abbrechen", 69, 113, 64, 15},
      {ControlKind::PushButton, "CHOOSEWEITER", "Übernehmen", 138, 113, 64, 15},
      {ControlKind::ListBox, "COMCHOOSE", "", 0, 0, 202, 110},
      {ControlKind::SingleLineEdit, "KOORDQX", "Rechtswert", 7, 3, 50, 12},
      {ControlKind::CheckBox, "CHK3D", "3D", 60, 3, 40, 10},
  };
  Recorder<DialogWindow> dialog(nullptr, true);
  const std::vector<Control*> controls = buildLayout(dialog, layout);
  ASSERT_EQ(controls.size(), layout.items.size());

  const DialogBaseUnits base = baseUnitsOf(makeFont(layout.fontFamily, layout.fontPoints));
  const BoundingBox canvas = dialog.CanvasArea();
  EXPECT_EQ(canvas.Width(), dialogUnitsToPixelsX(204, base));
  EXPECT_EQ(canvas.Height(), dialogUnitsToPixelsY(128, base));

  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    const LayoutItem& item = layout.items[i];
    SCOPED_TRACE(item.name);
    const QRect expected = dialogRectToPixels(item.x, item.y, item.width, item.height, base);
    Control* control = dialog.FindControl(item.name);
    ASSERT_EQ(control, controls[i]);
    EXPECT_EQ(control->Widget()->geometry(), expected);
    EXPECT_EQ(control->Caption(), item.caption);
    // The same place seen from the lower-left corner.
    EXPECT_EQ(control->Origin(), (Point{expected.x(), canvas.Height() - expected.bottom() - 1}));
  }
  // The window's children are its controls in creation order.
  ASSERT_EQ(dialog.GetAllChildren().size(), controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(dialog.GetAllChildren()[i], controls[i]);
  // Buttons show their caption; an edit keeps its caption for the language texts only.
  EXPECT_EQ(static_cast<PushButton*>(controls[2])->text().toStdString(), "Übernehmen");
  EXPECT_EQ(controls[4]->TextValue(), "");
}

TEST(ComboBoxLayout, ClosedBoxKeepsItsTopAndShowsTheRestAsItsOpenList) {
  // A plain TEST has no fixture to set up Qt, and widgets need the application object first.
  testApp();
  DialogWindow dialog(nullptr, false);
  dialog.SetCanvasSize({300, 300});
  auto* combo = new ComboBox(&dialog, "COMBO", {10, 50}, {120, 200});
  const int closed = combo->sizeHint().height();
  ASSERT_LT(closed, 200);
  // Of the 200 given, the closed box takes only its hint. Were it kept at the bottom instead, its
  // top would be 250 - closed, not 50.
  EXPECT_EQ(combo->height(), closed);
  // The top edge stays where the layout put it: 300 - (50 + 200) = 50 from the top.
  EXPECT_EQ(combo->geometry().top(), 50);
  EXPECT_GE(combo->maxVisibleItems(), 1);
}

}  // namespace
}  // namespace vdm::gui::testing
