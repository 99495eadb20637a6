/*
 * Drives the engine's setters against small in-memory images, then judges the result from painted
 * pixels or from the engine's stored fields. Every test builds its own device and engine, so
 * defaults such as black lines hold until a setter changes them. Setters return the engine and can
 * be chained, but they affect only later paint calls, so their place before the paint matters.
 * pixelAt counts rows from the bottom, while QImage::pixelColor counts them from the top; the
 * hatch and pattern checks use the latter because their cells are aligned to the top.
 */
#include "graphics/graphics.h"
#include "surfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vdm::graphics {
namespace {

using drawtest::pixelAt;
using drawtest::rgb;

// The same code gives two results: a rectangle keeps the white surface inside its outline, while a
// polygon is filled with colour 12, red.
TEST(Fill, Code160LeavesRectanglesHollowButFillsPolygons) {
  MemoryDevice device(QSize(100, 60));
  GRAPHICS g(device);
  g.SETFILLCOLOR(12).SETFILLHATCH(160);
  g.PAINTRECTANGLE(5, 5, 30, 30, 1);
  g.PAINTPOLYGON({{50, 5}, {90, 5}, {90, 35}, {50, 35}}, 1);
  EXPECT_EQ(pixelAt(device.image(), 5, 5), QColor(0, 0, 0));          // outline
  EXPECT_EQ(pixelAt(device.image(), 20, 20), QColor(255, 255, 255));  // hollow
  EXPECT_EQ(pixelAt(device.image(), 70, 20), QColor(255, 0, 0));      // filled solid
}

// Blue is the fill colour, red the hatch colour and green the untouched surface, so the gap pixel
// tells whether the fill was laid under the hatch. Codes 5 and 133 differ by 128 and draw the same
// lines, but only 5 paints the gaps blue.
TEST(Fill, HatchCodesAndTheirGaps) {
  const struct {
    const char* name;
    long code;
    QColor gap;   // a pixel between the hatch lines
    QColor line;  // a pixel on a hatch line
  } cases[] = {
      {"diagonal cross over the fill colour", 5, QColor(0, 0, 255), QColor(255, 0, 0)},
      {"diagonal cross with transparent gaps", 133, QColor(0, 255, 0), QColor(255, 0, 0)},
      {"no hatch style of that number: solid", 7, QColor(0, 0, 255), QColor(0, 0, 255)},
      {"solid", 32, QColor(0, 0, 255), QColor(0, 0, 255)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDevice device(QSize(64, 64));
    // Green must go in before painting and differ from both engine colours; on a white surface a
    // transparent gap would be harder to tell from a background fill.
    device.image().fill(Qt::green);
    GRAPHICS g(device);
    g.SETFILLCOLOR(9).SETFILLHATCHCOLOR(12).SETFILLHATCH(c.code);
    g.PAINTRECTANGLE(0, 0, 63, 63, 1);
    const QImage& image = device.image();
    // Qt row 16 and column 16 start a hatch cell: the diagonal passes through (16,16).
    EXPECT_EQ(image.pixelColor(16, 16), c.line);
    // Column 19 is three pixels past the crossing at 16 and well short of the next cell at 24, so
    // neither diagonal touches it in this row.
    EXPECT_EQ(image.pixelColor(19, 16), c.gap);
  }
}

// The first eight entries are the tile's top row, yet they land from index 56, which is 7 * 8,
// because the rows are stored bottom first. Painting must still put them at the top of the cell.
TEST(Fill, PatternTileStartsAtTheTopOfItsCell) {
  MemoryDevice device(QSize(48, 48));
  GRAPHICS g(device);
  g.SETFILLPATTERN({{12, 12, 12, 12, 12, 12, 12, 12}});
  EXPECT_EQ(g.AFILLPATTERN_[56], rgb(0, 0, 255));  // red as a pixel value, top row stored last
  EXPECT_EQ(g.AFILLPATTERN_[0], rgb(255, 255, 255));
  EXPECT_EQ(g.NFILLPATTERN_, kFillSolid);  // the pattern alone does not select it
  g.SETFILLHATCH(64).SETLINEPATTERN(5);
  g.PAINTRECTANGLE(0, 0, 47, 47, 1);
  const QImage& image = device.image();
  // Rows 8 to 39 are four whole cells clear of the rectangle's edges; red is expected at 8, 16, 24
  // and 32.
  for (int row = 8; row < 40; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(image.pixelColor(20, row), row % 8 == 0 ? QColor(255, 0, 0) : QColor(255, 255, 255));
  }
}

// Code 0 is a real hatch, not the absence of one: black lines on rows 8, 16 and 24 with white
// between them.
TEST(Fill, HorizontalHatchLineOpensEachCell) {
  MemoryDevice device(QSize(40, 40));
  GRAPHICS g(device);
  g.SETFILLHATCH(0).SETLINEPATTERN(5).PAINTRECTANGLE(0, 0, 39, 39, 1);
  for (int row = 8; row < 32; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(device.image().pixelColor(20, row), row % 8 == 0 ? QColor(0, 0, 0) : QColor(255, 255, 255));
  }
}

// The mode acts twice: it overwrites some stored colours at once, and it converts what later
// setters receive. Lines, text and hatches become black, while areas become greys that still
// differ, 141 for colour 12 and 148 for colour 9.
TEST(Settings, BlackAndWhiteModeGreysAreasAndKeepsLinesBlack) {
  MemoryDevice device(QSize(10, 10));
  GRAPHICS g(device);
  g.SETLINECOLOR(12).SETBLACKANDWHITE();
  EXPECT_EQ(g.NLINECOLOR_, 0U);
  EXPECT_EQ(g.NSHADOWCOLOR_, rgb(192, 192, 192));
  EXPECT_EQ(g.NFILLCOLOR_, rgb(192, 192, 192));
  // Raster mode 7 is stored as 13 here, so the xor mix does not take effect in this mode.
  g.SETLINECOLOR(12).SETSTRINGCOLOR(12).SETFILLHATCHCOLOR(12).SETRASTERMODE(7);
  EXPECT_EQ(g.NLINECOLOR_, 0U);
  EXPECT_EQ(g.NTEXTCOLOR_, 0U);
  EXPECT_EQ(g.NFILLHATCHCOL_, 0U);
  EXPECT_EQ(g.NRASTERMODE_, 13);
  g.SETFILLCOLOR(12).SETGRADIENTCOLOR(9).SETBACKGROUNDCOLOR(8);
  EXPECT_EQ(g.NFILLCOLOR_, rgb(141, 141, 141));
  EXPECT_EQ(g.NGRADIENTCOLOR_, rgb(148, 148, 148));
  EXPECT_EQ(g.NBACKGRCOLOR_, rgb(128, 128, 128));
  EXPECT_EQ(device.backgroundBrush(), QColor(128, 128, 128));
  // Distance and direction are kept as given, but the requested colour 12 is dropped for the fixed
  // grey 192, not converted to 141 as a fill would be.
  g.SETSTRINGSHADOW(6.0, 12, 3);
  EXPECT_DOUBLE_EQ(g.FSHADOWDIST_, 6.0);
  EXPECT_EQ(g.NSHADOWDIRECTION_, 3U);
  EXPECT_EQ(g.NSHADOWCOLOR_, rgb(192, 192, 192));
  g.SETBLACKANDWHITE(false);
  EXPECT_EQ(g.NFILLCOLOR_, rgb(141, 141, 141));  // switching off restores nothing
  g.SETLINECOLOR(12);
  EXPECT_EQ(g.NLINECOLOR_, rgb(255, 0, 0));
}

TEST(Settings, LineCapsAndStoredWholeNumbers) {
  MemoryDevice device(QSize(10, 10));
  GRAPHICS g(device);
  // One engine takes all four caps in turn, so 0 is applied while the value of 3 is in force and
  // leaves the same 0x11200.
  const struct { long cap, value; } caps[] = {{1, 0x10000}, {2, 0x11100}, {3, 0x11200}, {0, 0x11200}};
  for (const auto& c : caps) {
    SCOPED_TRACE(c.cap);
    EXPECT_EQ(g.SETLINECAP(c.cap).NLINECAP_, c.value);
  }
  EXPECT_EQ(g.SETLINECAP().NLINECAP_, 0x11200);
  // Whole-number settings are rounded, not cut off: 2.6 becomes 3 and 4.2 becomes 4. The marker
  // size keeps its fraction.
  g.SETLINEWIDTH(2.6).SETFILLHATCH(4.2).SETMARKERSURFACE(6.0).SETMARKERSIZE(7.5);
  EXPECT_EQ(g.NLINEWIDTH_, 3);
  EXPECT_EQ(g.NFILLPATTERN_, 4);
  EXPECT_EQ(g.NMARKERSURF_, 6);
  EXPECT_DOUBLE_EQ(g.FMARKERSIZE_, 7.5);
}

// Xor with red flips only the red channel, turning white (255, 255, 255) into (0, 255, 255); the
// same line drawn again flips it back.
TEST(Settings, XorRasterModeDrawsAndUndraws) {
  MemoryDevice device(QSize(40, 40));
  GRAPHICS g(device);
  g.SETLINECOLOR(12).SETRASTERMODE(7);
  g.PAINTLINE(5, 20, 35, 20);
  EXPECT_EQ(pixelAt(device.image(), 10, 20), QColor(0, 255, 255));  // red xor white
  g.PAINTLINE(5, 20, 35, 20);
  EXPECT_EQ(pixelAt(device.image(), 10, 20), QColor(255, 255, 255));
  g.SETRASTERMODE(11).PAINTLINE(5, 20, 35, 20);  // the no-operation mix draws nothing
  EXPECT_EQ(pixelAt(device.image(), 10, 20), QColor(255, 255, 255));
}

// Reference units scale with the area: 10 * 960 / 480 = 20. Points give 12 * 96 / 72 = 16, and
// thousandths 10 * 2000 / 1000 = 20. At 90 degrees the factor is 1280 / 640 = 2, although the
// height alone would give 1.
TEST(Font, SizesFollowTheUnitMode) {
  const struct {
    const char* name;
    QSize area;
    long respond;
    double width, height, angle;
    long pixelHeight;
  } cases[] = {
      {"reference screen", {640, 480}, 0, 10, 10, 0, 10},
      {"reference screen doubled", {1280, 960}, 0, 10, 10, 0, 20},
      {"points at 96 dpi", {100, 100}, 5, 12, 12, 0, 16},
      {"pixels", {100, 100}, 2, 7, 13, 0, 13},
      {"thousandths", {500, 2000}, 3, 10, 10, 0, 20},
      {"unknown unit gives size 0", {100, 100}, 9, 10, 10, 0, 0},
      {"90 degrees takes its height from the width factor", {1280, 480}, 0, 10, 10, 90, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDevice device(c.area);
    GRAPHICS g(device);
    g.SETSTRINGFONT(std::nullopt, c.width, c.height, std::nullopt, c.respond, c.angle);
    EXPECT_EQ(g.NFONTPIXHEIGHT_, c.pixelHeight);
    // QFont accepts only pixel sizes above 0, so the unknown unit is checked by the stored height
    // alone.
    if (c.pixelHeight > 0) {
      EXPECT_EQ(g.PFONT_->pixelSize(), c.pixelHeight);
    }
  }
}

// Escapement is in tenths of a degree and follows the area's proportions: 30 degrees on 800 x 400
// gives atan(tan 30 * 400 / 800), about 16.1 degrees, hence 161. A negative angle yields the same
// value as its positive one.
TEST(Font, AngleCorrectionAndEscapement) {
  const struct {
    QSize area;
    double angle;
    long escapement;
  } cases[] = {
      {{400, 400}, 45, 450}, {{400, 400}, -45, 450}, {{800, 400}, 30, 161}, {{800, 400}, 90, 900}, {{800, 400}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    MemoryDevice device(c.area);
    GRAPHICS g(device);
    g.SETSTRINGFONT(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, c.angle);
    EXPECT_EQ(g.fontEscapement(), c.escapement);
  }
}

// The design number is read by decimal digits: 1112 is strike-out 1000, underline 100, italic 10
// and bold 2. The cases share one engine, so they also show that a new design clears the styles of
// the one before.
TEST(Font, DesignFaceAndPartialArguments) {
  MemoryDevice device(QSize(640, 480));
  GRAPHICS g(device);
  const struct {
    long design;
    QFont::Weight weight;
    bool italic, underline, strikeOut;
  } cases[] = {
      {2, QFont::Bold, false, false, false},     {10, QFont::Normal, true, false, false},
      {1000, QFont::Normal, false, false, true}, {3, QFont::Normal, false, false, false},
      {1112, QFont::Bold, true, true, true},     {1, QFont::Light, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.design);
    g.SETSTRINGFONT(std::nullopt, std::nullopt, std::nullopt, c.design);
    EXPECT_EQ(g.PFONT_->weight(), c.weight);
    EXPECT_EQ(g.PFONT_->italic(), c.italic);
    EXPECT_EQ(g.PFONT_->underline(), c.underline);
    EXPECT_EQ(g.PFONT_->strikeOut(), c.strikeOut);
  }
  // Omitted arguments keep their stored values: only the height changes, and the width stays at
  // 10.
  g.SETSTRINGFONT(std::nullopt, std::nullopt, 12.0);
  EXPECT_DOUBLE_EQ(g.FFONTHEIGHT_, 12.0);
  EXPECT_DOUBLE_EQ(g.FFONTWIDTH_, 10.0);
  g.SETSTRINGFONT(FontFace{std::string("Courier New")});
  EXPECT_EQ(g.PFONT_->family(), "Liberation Mono");
  g.SETSTRINGFONT(FontFace{16L});
  EXPECT_EQ(std::get<long>(g.UFONTFACE_), 16);
  EXPECT_EQ(g.PFONT_->family(), "Liberation Serif");
}

// GATAN2 departs from std::atan2 on the negative x axis, where (0, -1) gives -pi instead of pi.
TEST(Font, ArcTangentAndRotatedAlignment) {
  const struct {
    double y, x, result;
  } cases[] = {{1, 0, std::numbers::pi / 2},   {0, -1, -std::numbers::pi},        {0, 0, 0},
               {-1, 0, -std::numbers::pi / 2}, {1, -1, 3 * std::numbers::pi / 4}, {1, 1, std::numbers::pi / 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "," << c.x);
    EXPECT_NEAR(GATAN2(c.y, c.x), c.result, 1e-12);
  }
  MemoryDevice device(QSize(400, 400));
  GRAPHICS g(device);
  g.SETSTRINGFONT(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90.0);
  double x = 200;
  double y = 200;
  // x and y are passed in as the anchor and come back as the text origin. At 90 degrees the
  // extents swap axes: the height 20 moves x to 180 and the width 100 moves y to 300.
  g.GETORIGINPOINTANGLE(x, y, 100, 20, kAlignTopRight);
  EXPECT_DOUBLE_EQ(x, 180);
  EXPECT_DOUBLE_EQ(y, 300);
}

}  // namespace
}  // namespace vdm::graphics
