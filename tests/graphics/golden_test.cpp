// A test canvas drawn on a memory image and compared with a kept picture.
#include "graphics/graphics.h"

#include "golden.h"

namespace vdm::graphics {
namespace {

void drawTestCanvas(GRAPHICS& g) {
  g.SETWORLDSYSNORM(false);
  g.SETBACKGROUNDCOLOR(17);
  g.SETFILLCOLOR(g.qcolor(g.NBACKGRCOLOR_)).SETLINEPATTERN(5).PAINTRECTANGLE(-10, -10, 1020, 1020, 1);
  g.SETLINEPATTERN(0);

  // Lines: width, dash and caps.
  g.SETLINECOLOR(1).PAINTLINE(20, 950, 480, 950);
  g.SETLINEWIDTH(5).SETLINECAP(1).SETLINECOLOR(4).PAINTLINE(20, 900, 480, 900);
  g.SETLINEWIDTH(1).SETLINEPATTERN(1).SETLINECOLOR(2).PAINTLINE(20, 860, 480, 860);
  g.SETLINEPATTERN(0).SETLINECAP(0);
  g.SETLINECOLOR(16).PAINTLINEGROUP({{{20, 700}}, {{120, 820}}, {{220, 700}}, {{260, 740, 480, 740}}, {{480, 820}}});

  // Polygons and rectangles with fills.
  g.SETFILLCOLOR(14).SETFILLHATCHCOLOR(4).SETFILLHATCH(5);
  g.PAINTPOLYGON({{540, 700}, {760, 700}, {650, 950}}, 1);
  g.SETFILLCOLOR(10).SETFILLHATCH(32).PAINTPOLYGON({{780, 700}, {980, 700}, {980, 950}, {880, 820}}, 1);
  g.SETFILLHATCH(130).SETFILLHATCHCOLOR(9).PAINTRECTANGLE(20, 380, 220, 260, 1);
  g.SETFILLPATTERN({{12, 15, 15, 15, 12, 15, 15, 15}, {15, 12, 15, 15, 15, 12, 15, 15}});
  g.SETFILLHATCH(64).PAINTRECTANGLE(260, 380, 220, 260, 1);
  g.SETFILLHATCH(160).PAINTRECTANGLE(520, 380, 220, 260, 1);
  g.SETFILLHATCH(32).SETFILLCOLOR(13).PAINTELLIPSE(870, 510, 100, 120, 1);

  // Markers of every closed and open symbol.
  g.SETLINECOLOR(16).SETFILLCOLOR(12).SETMARKERSIZE(12);
  for (long code = 1; code <= 14; ++code) {
    g.SETMARKERSURFACE(code).PAINTMARKER(40 + 65.0 * (code - 1), 300);
  }
  g.SETMARKERSURFACE(6).SETMARKERSIZE(6);
  g.PAINTMARKERGROUP({{{60, 220}, 12}, {{120, 240}}, {{180, 220}, 9}, {{240, 240}}});
  g.PAINTCROSS(300, 230);

  // Texts: plain, centred, opaque, rotated, shadowed.
  g.SETSTRINGFONT(FontFace{std::string("Arial")}, 0.0, 16.0, 0L, 2L);
  g.SETSTRINGCOLOR(16).PAINTSTRING(20, 120, "Veldomar 1.5 m");
  g.SETSTRINGFONT(std::nullopt, std::nullopt, std::nullopt, 12L);
  g.SETSTRINGCOLOR(4).PAINTSTRING(500, 160, "Centred", kAlignCentre);
  g.SETSTRINGFONT(std::nullopt, std::nullopt, std::nullopt, 0L);
  g.SETBACKGROUNDCOLOR(14).SETSTRINGCOLOR(1).PAINTSTRING(20, 30, "Opaque", 0, 0);
  g.SETSTRINGFONT(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90.0);
  g.SETSTRINGCOLOR(16).PAINTSTRING(990, 30, "Turned 90");
  g.SETSTRINGFONT(std::nullopt, std::nullopt, 22.0, 2L, std::nullopt, 0.0);
  g.SETSTRINGSHADOW(4.0, 8, 7).SETSTRINGCOLOR(12).PAINTSTRINGSHADOW(700, 120, "Shadow");
}

// Canvas, area and curve objects over a spot background.
void drawObjectsCanvas(GRAPHICS& g) {
  g.SETWORLDSYSNORM(false);
  g.SETBACKGROUNDCOLOR(14).SETGRADIENTCOLOR(3).PAINTSPOTCANVAS(15, 7);
  g.SETLINECOLOR(16).SETLINEWIDTH(2).PAINTFRAMECANVAS().SETLINEWIDTH(1);
  g.SETBACKGROUNDCOLOR(15).SETGRADIENTCOLOR(9).PAINTGRADIENTAREA(20, 700, 300, 250, 10, 3);
  g.PAINTERASEAREA(360, 700, 120, 250);

  // A polygon with an inner ring, and a flood fill inside a drawn outline.
  g.SETFILLCOLOR(10).PAINTPOLYGON({{520, 700},
                                   {760, 700},
                                   {760, 950},
                                   {520, 950},
                                   {520, 700},
                                   {580, 760},
                                   {580, 890},
                                   {700, 890},
                                   {700, 760},
                                   {580, 760}},
                                  1);
  g.SETLINECOLOR(16).SETFILLCOLOR(15).PAINTELLIPSE(880, 820, 90, 110, 1).PAINTLINE(790, 820, 970, 820);
  g.SETFILLCOLOR(12).SETFILLHATCHCOLOR(16).SETFILLHATCH(4).PAINTFLOODFILL(880, 870).SETFILLHATCH(32);

  // Ellipse parts and a rounded rectangle.
  g.SETFILLCOLOR(11).PAINTELLIPSESECTOR(100, 500, 70, 90, 30, 300, 1);
  g.SETFILLCOLOR(13).PAINTELLIPSESEGMENT(280, 500, 70, 90, 200, 340, 1);
  g.SETLINECOLOR(4).PAINTELLIPSECURVE(420, 500, 60, 80, 270, 90);
  g.SETLINECOLOR(16).SETFILLCOLOR(6).PAINTRECTANGLEROUNDED(620, 500, 200, 160, 40, 40, 1, kAlignCentre);

  // Curves: an interpolating and a smoothing spline through one table, and a Bezier chain.
  const std::vector<WorldRow> table = {{{20, 120}},  {{120, 300}}, {{220, 150}},
                                       {{320, 330}}, {{420, 180}}, {{520, 260}}};
  g.SETLINECOLOR(12).PAINTSPLINE(table).SETLINECOLOR(9).PAINTSPLINE(table, 3);
  g.SETMARKERSURFACE(5).SETMARKERSIZE(5).SETLINECOLOR(16).PAINTMARKERGROUP(table);
  g.SETFILLCOLOR(7).PAINTBEZIER({{560, 60}, {600, 380}, {700, 380}, {740, 200}, {780, 20}, {820, 120}, {560, 60}}, true,
                                1);

  // Text along a ring.
  g.SETSTRINGFONT(FontFace{std::string("Arial")}, 0.0, 11.0, 2L, 2L, 0.0);
  g.SETSTRINGCOLOR(4).PAINTSTRINGRING(900, 250, 75, 180, 2, 1, "Veldomar ring");
  g.SETSTRINGCOLOR(16).PAINTSTRINGRING(900, 250, 75, 0, 2, 3, "around the point");
}

// Device pixel (x, y), y counted upward from the bottom row, as an RGB value (red in the low byte).
std::uint32_t devicePixel(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, image.height() - 1 - y);
  return static_cast<std::uint32_t>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

// Exact pixels of the kept canvases, worked out from the mapping: on 400 x 300 pixels the
// normalised world system has the factors 0.4 and 0.3 and world (0, 0) on pixel (1, 1), so
// world (x, y) lands on (round(0.4 x) + 1, round(0.3 y) + 1).
TEST(GoldenImage, FiguresLandOnThePixelsOfTheMapping) {
  MemoryDevice canvasDevice(QSize(400, 300));
  GRAPHICS canvas(canvasDevice);
  drawTestCanvas(canvas);
  const QImage& c = canvasDevice.image();
  const std::uint32_t outline = canvas.toRgb(16);
  const std::uint32_t background = canvas.toRgb(17);
  const std::uint32_t lineColour = canvas.toRgb(1);
  const struct {
    const char* what;
    int x, y;
    std::uint32_t rgb;
  } pixels[] = {
      // PAINTRECTANGLE(20, 380, 220, 260): corners (9, 115) and (97, 193).
      {"rectangle lower-left corner", 9, 115, outline},
      {"rectangle upper-right corner", 97, 193, outline},
      {"rectangle upper-left corner", 9, 193, outline},
      {"rectangle lower-right corner", 97, 115, outline},
      {"left of the rectangle", 8, 115, background},
      {"below the rectangle", 9, 114, background},
      {"right of the rectangle", 98, 193, background},
      {"above the rectangle", 97, 194, background},
      // PAINTLINE(20, 950, 480, 950): from (9, 286) to (193, 286), the end pixel left out.
      {"line start", 9, 286, lineColour},
      {"last pixel of the line", 192, 286, lineColour},
      {"line end pixel", 193, 286, background},
      {"before the line start", 8, 286, background},
  };
  for (const auto& p : pixels) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(devicePixel(c, p.x, p.y), p.rgb);
  }

  // The flood fill from (880, 870), pixel (353, 262), fills the upper half of the ellipse around
  // (353, 247) and stops at the line through its centre, row 247.
  MemoryDevice objectsDevice(QSize(400, 300));
  GRAPHICS objects(objectsDevice);
  drawObjectsCanvas(objects);
  const QImage& o = objectsDevice.image();
  const std::uint32_t ellipseFill = objects.toRgb(15);
  for (int x = 335; x <= 371; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(devicePixel(o, x, 247), objects.toRgb(16)) << "the line bounds the fill";
    EXPECT_EQ(devicePixel(o, x, 246), ellipseFill) << "below the line nothing is filled";
    EXPECT_NE(devicePixel(o, x, 248), ellipseFill) << "the fill reaches the line";
  }
}

TEST(GoldenImage, ObjectsCanvasMatchesTheKeptPicture) {
  MemoryDevice device(QSize(400, 300));
  GRAPHICS g(device);
  drawObjectsCanvas(g);
  drawtest::expectMatchesGolden(device.image(), QStringLiteral("objects.png"));
}

TEST(GoldenImage, TestCanvasMatchesTheKeptPicture) {
  MemoryDevice device(QSize(400, 300));
  GRAPHICS g(device);
  drawTestCanvas(g);
  drawtest::expectMatchesGolden(device.image(), QStringLiteral("canvas.png"));
}

}  // namespace
}  // namespace vdm::graphics
