/*
 * Draws and measures strings with the engine and compares the outcome with the cell that
 * QFontMetrics reports for the same font. The pixel tests paint on a white in-memory image and
 * reduce it to the bounding box of its ink, so the image must be white again before each drawing.
 * The shadow test uses a recording device instead and reads the positions of the strings drawn, in
 * drawing order. Coordinates count upward from the bottom row throughout.
 */
#include "graphics/graphics.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace vdm::graphics {
namespace {

// Bounding box of the pixels that differ from white, in device pixels (y-up).
QRect inkBox(const QImage& image) {
  // The limits start inside out, so the first ink pixel sets all four, and right stays at -1 when
  // there is none. Pixels of any shade but pure white count, including the soft edges of glyphs.
  int left = image.width(), right = -1, bottom = image.height(), top = -1;
  for (int qy = 0; qy < image.height(); ++qy) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, qy) == QColor(Qt::white)) continue;
      const int y = image.height() - 1 - qy;
      left = std::min(left, x);
      right = std::max(right, x);
      bottom = std::min(bottom, y);
      top = std::max(top, y);
    }
  }
  // The rectangle's y is its lowest row, not its top one as usual in Qt. Both ends are included,
  // hence the + 1: columns 10 to 12 are 3 wide.
  return right < 0 ? QRect() : QRect(left, bottom, right - left + 1, top - bottom + 1);
}

struct Cell {
  int width, height;
};
// The width is the advance, which can differ from the inked width. The metrics are taken for the
// device because its resolution affects font sizes. PFONT_ must be set before the call.
Cell cellOf(const GRAPHICS& g, const QString& text, QPaintDevice* device) {
  const QFontMetrics metrics(*g.PFONT_, device);
  return {metrics.horizontalAdvance(text), metrics.height()};
}

class TextTest : public ::testing::Test {
 protected:
  TextTest() { g_.SETSTRINGFONT(FontFace{std::string("Arial")}, 0.0, 20.0, std::nullopt, 2L); }
  // Must stay declared before g_, which is built on it.
  MemoryDevice device_{QSize(300, 300)};
  GRAPHICS g_{device_};
};

TEST_F(TextTest, AlignmentPlacesTheTextCell) {
  const Cell cell = cellOf(g_, "Hg", &device_.image());
  const struct {
    const char* name;
    long align;
    QPoint cellCorner;  // expected bottom-left of the cell for reference (100, 100)
  } cases[] = {
      {"lower-left corner", 0, {100, 100}},
      {"centre", kAlignCentre, {100 - cell.width / 2, 100 - cell.height / 2}},
      {"upper-right corner", kAlignTopRight, {100 - cell.width, 100 - cell.height}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device_.image().fill(Qt::white);
    g_.PAINTSTRING(100, 100, "Hg", c.align);
    const QRect ink = inkBox(device_.image());
    ASSERT_FALSE(ink.isNull());
    const QRect cellBox(c.cellCorner, QSize(cell.width, cell.height));
    // One pixel of slack on each side allows for glyph edges that spill over the cell.
    EXPECT_TRUE(cellBox.adjusted(-1, -1, 1, 1).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // Lying inside the cell is not enough, as short ink could sit too high in it; the "g" has to
    // come near the bottom edge.
    EXPECT_LE(ink.y(), c.cellCorner.y() + 3);  // the descender reaches the cell's bottom
  }
}

TEST_F(TextTest, OpaqueModeFillsTheCellWithTheBackground) {
  // The narrow letters leave most of the cell empty, so the ink reaches the full cell size only if
  // the background is filled. The background colour must differ from white for inkBox to see it.
  g_.SETBACKGROUNDCOLOR(11).PAINTSTRING(50, 50, "ii", 0, 0);
  EXPECT_EQ(inkBox(device_.image()).size(),
            QSize(cellOf(g_, "ii", &device_.image()).width, cellOf(g_, "ii", &device_.image()).height));
}

// Cell sizes are divided by the factor of the axis they lie along. At 0 and 180 degrees the width
// uses fx and the height fy; at 90 degrees they change places, so with factors 1 and 2 the width
// is halved and the height kept.
TEST_F(TextTest, MeasuresFollowTheWorldFactorsAndTheAngle) {
  const Cell cell = cellOf(g_, "Width", &device_.image());
  const struct {
    double fx, fy, angle, width, height;
  } cases[] = {
      {1.0, 1.0, 0, double(cell.width), double(cell.height)},
      {2.0, 4.0, 0, cell.width / 2.0, cell.height / 4.0},
      {1.0, 2.0, 90, cell.width / 2.0, double(cell.height)},
      {1.0, 2.0, 180, double(cell.width), cell.height / 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fx << " " << c.fy << " " << c.angle);
    g_.SETWORLDSYSTEM(c.fx, c.fy);
    g_.FFONTANGLE_ = c.angle;  // measuring uses the font's cell, so only the angle field matters
    EXPECT_NEAR(g_.GETSTRINGWIDTH("Width"), c.width, 1e-9);
    EXPECT_NEAR(g_.GETSTRINGHEIGHT("Width"), c.height, 1e-9);
  }
  EXPECT_EQ(inkBox(device_.image()), QRect());  // measuring draws nothing
}

// At 90 degrees the text runs up from the reference and its upper side points left, so the
// lower-left case covers x from 150 - height to 150 and y from 80 to 80 + width.
TEST_F(TextTest, RotatedTextRunsUpwardFromItsReferencePoint) {
  g_.SETSTRINGFONT(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90.0);
  const Cell cell = cellOf(g_, "Rotated", &device_.image());
  const struct {
    const char* name;
    long align;
    QRect cellBox;  // device pixels the turned cell may cover, reference (150, 80)
  } cases[] = {
      {"lower-left", 0, QRect(150 - cell.height, 80, cell.height, cell.width)},
      // The turned offset of the upper-right corner moves the point by (-height, +width).
      {"upper-right", kAlignTopRight, QRect(150 - 2 * cell.height, 80 + cell.width, cell.height, cell.width)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device_.image().fill(Qt::white);
    g_.PAINTSTRING(150, 80, "Rotated", c.align);
    const QRect ink = inkBox(device_.image());
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(c.cellBox.adjusted(-2, -2, 2, 2).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // The word is wider than tall when level, so taller ink shows that it was turned.
    EXPECT_GT(ink.height(), ink.width());
  }
}

TEST(TextShadow, ShadowAndBodyPositions) {
  RecordingDevice device(QSize(200, 200));
  GRAPHICS g(device);
  const auto positions = [&device] {
    std::vector<std::pair<double, double>> result;
    // Records of other kinds are passed over, so only string positions are compared.
    for (const DrawRecord& r : device.records()) {
      if (r.kind == "OBJECTSTRING") result.emplace_back(r.values[0], r.values[1]);
    }
    return result;
  };
  const double x = 50;
  const double y = 60;
  // The distance is split evenly about the reference: 4 moves the shadow by 2 one way and the text
  // by 2 the other, from (50, 60) to (52, 58) and (48, 62). A negative distance is a percentage of
  // the font height: 10% of 20 is 2, so each moves by 1.
  const struct {
    const char* name;
    double distance;
    long direction;
    std::vector<std::pair<double, double>> expected;  // shadow first, then the text
  } cases[] = {
      {"default: below right", 4.0, 7, {{52, 58}, {48, 62}}},
      {"below left", 4.0, 2, {{48, 58}, {52, 62}}},
      {"above left", 4.0, 5, {{48, 62}, {52, 58}}},
      {"above right", 4.0, 6, {{52, 62}, {48, 58}}},
      {"hundredths of the font height", -10.0, 7, {{51, 59}, {49, 61}}},
      {"no distance", 0.0, 7, {{50, 60}, {50, 60}}},
  };
  g.SETSTRINGFONT(std::nullopt, 10.0, 20.0, std::nullopt, 2L);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    g.SETSTRINGSHADOW(c.distance, 8, c.direction);
    g.PAINTSTRINGSHADOW(x, y, "S");
    EXPECT_EQ(positions(), c.expected);
  }
  // The shadow's colour 8 must not remain as the text colour.
  EXPECT_EQ(g.NTEXTCOLOR_, 0U);

  device.clear();
  g.SETSTRINGSHADOW(4.0, 8, 7);
  g.PAINTSTRING3D(x, y, "S");
  const auto steps = positions();
  // Fatal, because front and back need a string to refer to.
  ASSERT_GE(steps.size(), 2U);
  EXPECT_EQ(steps.front(), std::make_pair(52.0, 58.0));
  EXPECT_EQ(steps.back(), std::make_pair(48.0, 62.0));
  EXPECT_LE(steps.size(), 9U);

  device.clear();
  // Without a distance the solid text is one string, whereas PAINTSTRINGSHADOW draws two in the
  // same place.
  g.SETSTRINGSHADOW(0.0, 8, 7);
  g.PAINTSTRING3D(x, y, "S");
  EXPECT_EQ(positions(), (std::vector<std::pair<double, double>>{{50, 60}}));
}

}  // namespace
}  // namespace vdm::graphics
