// The colour-table window: the grid of all table rows, the current-colour field, and picking a
// colour with a left click through the window's own mouse handling.
#include "graphics/colorwindow.h"

#include "golden.h"
#include "surfaces.h"

#include "platform/gui/testharness.h"
#include "../support/run_until.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vdm::graphics {
namespace {

using drawtest::pixelAt;

using ::vdm::test::runUntil;

// Records each pick together with what the window showed when it was told.
class PickWindow : public GCOLORWINDOW {
 public:
  using GCOLORWINDOW::GCOLORWINDOW;
  long COLORCHANGED(long number) override {
    picks.push_back(number);
    captionsAtPick.push_back(Caption());
    return number;
  }
  std::vector<long> picks;
  std::vector<std::string> captionsAtPick;
};

class ColorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::testApp();
    SETCOLORARRAY();
    gColorCurrent = 16;
  }
  void TearDown() override {
    SETCOLORARRAY();
    gColorCurrent = 16;
  }
};

TEST_F(ColorWindowTest, GridHoldsEveryRowAndTheFieldTakesTheRestOfTheLastRow) {
  const struct {
    const char* label;
    int extraRows;
    QSize size;
    long lastRowFirst;   // number of the first cell of the last row
    long fieldWidthMin;  // the field's step width lies in [min, max]
    long fieldWidthMax;
    bool labelled;  // "Current Color" is written in the field
  } cases[] = {
      {"411 rows, 20 x 21", 0, QSize(500, 360), 401, 9 * 25 - 1, 9 * 25 - 1, true},
      {"odd size with rests", 0, QSize(517, 383), 401, 9 * 25, 9 * 26, true},
      {"18 cells in the last row leave too little room for the label", 7, QSize(500, 360), 401, 2 * 25 - 1, 2 * 25 - 1,
       false},
      {"grid filled exactly", 9, QSize(500, 360), 401, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SETCOLORARRAY();
    for (int i = 0; i < c.extraRows; ++i) SETCOLORCODE(10 * i, 20, 30);
    const long n = static_cast<long>(gColorArray.size());
    MemoryDevice device(c.size);
    GRAPHICS g(device);
    GCOLORWINDOW window;
    window.PAINT(g);
    const std::vector<ColorCell>& cells = window.cells();
    ASSERT_EQ(static_cast<long>(cells.size()), n);
    // 20 cells a row: cell 21 starts the second row at the left edge, below the first.
    EXPECT_EQ(cells[0].x, 0);
    EXPECT_EQ(cells[0].y, c.size.height() - 1);
    EXPECT_EQ(cells[20].x, 0);
    EXPECT_LT(cells[20].y, cells[0].y);
    EXPECT_EQ(cells[c.lastRowFirst - 1].x, 0);
    EXPECT_EQ(cells[c.lastRowFirst - 2].x + cells[c.lastRowFirst - 2].width, c.size.width());
    // The last row reaches down to the bottom edge.
    EXPECT_EQ(cells[n - 1].y - cells[n - 1].height + 1, 0);
    const ColorCell field = window.currentField();
    EXPECT_GE(field.width, c.fieldWidthMin);
    EXPECT_LE(field.width, c.fieldWidthMax);
    if (c.fieldWidthMax > 0) {
      EXPECT_EQ(field.x, cells[n - 1].x + cells[n - 1].width - 1);
      EXPECT_EQ(field.x + field.width, c.size.width() - 1);
      EXPECT_EQ(field.y, cells[n - 1].y);
      // The middle of the field is the current colour (black) unless the label is written there.
      long lettered = 0;
      for (long x = field.x + field.width / 3; x < field.x + 2 * field.width / 3; ++x) {
        for (long y = field.y - field.height + 1; y < field.y; ++y) {
          if (pixelAt(device.image(), int(x), int(y)) != QColor(0, 0, 0)) ++lettered;
        }
      }
      EXPECT_EQ(lettered > 0, c.labelled);
    }
    // Each cell shows its own colour inside its outline, away from its number.
    for (long k : {1L, 16L, 37L, 200L, 321L, n}) {
      SCOPED_TRACE(k);
      const ColorCell& cell = cells[static_cast<size_t>(k - 1)];
      const ColorRow rgb = colorRow(k);
      EXPECT_EQ(pixelAt(device.image(), int(cell.x + 2), int(cell.y - 2)),
                QColor(int(rgb[0]), int(rgb[1]), int(rgb[2])));
    }
    // Outlines are black and shared: the right outline of cell 1 is the left one of cell 2.
    EXPECT_EQ(cells[0].x + cells[0].width - 1, cells[1].x);
    EXPECT_EQ(pixelAt(device.image(), int(cells[1].x), int(cells[1].y - 3)), QColor(0, 0, 0));
  }
}

TEST_F(ColorWindowTest, PaintedGridMatchesTheKeptPicture) {
  MemoryDevice device(QSize(500, 360));
  GRAPHICS g(device);
  GCOLORWINDOW window;
  gColorCurrent = 321;
  window.PAINT(g);
  drawtest::expectMatchesGolden(device.image(), "colorwindow.png");
}

// A release of `button` at the canvas point (x, y), y counted upward from the bottom row.
void releaseAt(gui::Window& window, int x, int y, Qt::MouseButton button) {
  QWidget* canvas = window.Canvas();
  const QPointF local(x, canvas->height() - 1 - y);
  QMouseEvent release(QEvent::MouseButtonRelease, local, canvas->mapToGlobal(local), button, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(canvas, &release);
}

TEST_F(ColorWindowTest, LeftClickPicksACellOnce) {
  PickWindow window;
  window.SetDeleteOnClose(false);
  EXPECT_EQ(window.Caption(), "Color Window - Current color number is 16");
  EXPECT_EQ(window.Size().width, GCOLORWINDOW::kWidthPx);
  EXPECT_EQ(window.Size().height, GCOLORWINDOW::kHeightPx);
  // Before the first paint there are no cells, so a click picks nothing.
  releaseAt(window, 5, 5, Qt::LeftButton);
  EXPECT_TRUE(window.picks.empty());

  window.Show();
  ASSERT_TRUE(runUntil([&] { return window.cells().size() == gColorArray.size(); }));
  const std::vector<ColorCell> cells = window.cells();
  const ColorCell field = window.currentField();
  const auto middleOf = [&](long k) {
    const ColorCell& c = cells[static_cast<size_t>(k - 1)];
    return QPoint(int(c.x + c.width / 2), int(c.y - c.height / 2 + 3));
  };
  const struct {
    const char* label;
    QPoint at;
    Qt::MouseButton button;
    long current;  // gColorCurrent afterwards
    std::vector<long> picks;
  } steps[] = {
      {"a cell", middleOf(37), Qt::LeftButton, 37, {37}},
      {"the same cell again", middleOf(37), Qt::LeftButton, 37, {37}},
      {"right button", middleOf(5), Qt::RightButton, 37, {37}},
      {"the current-colour field", QPoint(int(field.x + field.width / 2), int(field.y - 2)), Qt::LeftButton, 37, {37}},
      {"shared outline of cells 5 and 6", QPoint(int(cells[5].x), int(cells[5].y - 4)), Qt::LeftButton, 5, {37, 5}},
      {"shared outline of rows 1 and 2", QPoint(int(cells[21].x + 3), int(cells[21].y)), Qt::LeftButton, 2, {37, 5, 2}},
      {"last cell", middleOf(411), Qt::LeftButton, 411, {37, 5, 2, 411}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.label);
    releaseAt(window, s.at.x(), s.at.y(), s.button);
    EXPECT_EQ(gColorCurrent, s.current);
    EXPECT_EQ(window.picks, s.picks);
    EXPECT_EQ(window.Caption(), colorWindowCaption(s.current));
  }
  // Each pick was told after the caption showed it.
  ASSERT_EQ(window.captionsAtPick.size(), 4U);
  EXPECT_EQ(window.captionsAtPick[1], "Color Window - Current color number is 5");
  // The field shows the picked colour (row 411 is 139, 139, 0), the grid stays as it was.
  const QImage& bitmap = *window.graphics().PREFRESHMEMDC_;
  EXPECT_EQ(pixelAt(bitmap, int(field.x + 2), int(field.y - 2)), QColor(139, 139, 0));
  EXPECT_EQ(pixelAt(bitmap, int(cells[36].x + 2), int(cells[36].y - 2)), QColor(0, 0, 238));
  window.Destroy();

  // The choice outlives the window: a new one names it in its caption.
  GCOLORWINDOW next;
  EXPECT_EQ(next.Caption(), "Color Window - Current color number is 411");
  next.Destroy();
}

}  // namespace
}  // namespace vdm::graphics
