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

TEST(GoldenImage, TestCanvasMatchesTheKeptPicture) {
  MemoryDevice device(QSize(400, 300));
  GRAPHICS g(device);
  drawTestCanvas(g);
  testing::expectMatchesGolden(device.image(), QStringLiteral("canvas.png"));
}

}  // namespace
}  // namespace vdm::graphics
