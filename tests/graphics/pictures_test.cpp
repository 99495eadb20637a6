// Pictures on a device: turns, mirrors and inversion pinned pixel by pixel, the layouts (own
// size, tiled, stretched, at the origin), alignment with a turned size, the transparent colour
// with and without a refresh bitmap, the loaders, and the caller's picture left untouched.
#include "graphics/imagedraw.h"
#include "graphics/offscreendevices.h"
#include "../support/scratch_folder.h"

#include "surfaces.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vdm::graphics {
namespace {

using ::vdm::test::ScratchFolder;

using drawtest::pixelAt;

using drawtest::kWhite;
const QColor kGreen(0, 200, 0);

// Six colours named by letters, laid out as rows from the top.
const std::map<char, QColor> kLetters = {
    {'A', QColor(250, 10, 10)},  {'B', QColor(10, 250, 10)},  {'C', QColor(10, 10, 250)}, {'D', QColor(250, 250, 10)},
    {'E', QColor(10, 250, 250)}, {'F', QColor(250, 10, 250)}, {'G', QColor(120, 60, 30)}, {'H', QColor(30, 60, 120)}};

QImage pictureOf(const std::vector<std::string>& rows) {
  QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, kLetters.at(rows[y][x]));
  return image;
}

QColor inverted(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

// The part of the canvas whose bottom-left device pixel is (x, y).
QImage drawnPart(const QImage& canvas, int x, int y, int width, int height) {
  return canvas.copy(x, canvas.height() - y - height, width, height);
}

TEST(PictureEffects, TurnsMirrorsAndInversionAsSeenOnTheDevice) {
  const QImage picture = pictureOf({"ABC", "DEF"});
  const struct {
    long effect;
    std::vector<std::string> rows;
    bool invert;
  } cases[] = {
      {0, {"ABC", "DEF"}, false},     {1, {"DA", "EB", "FC"}, false}, {2, {"FED", "CBA"}, false},
      {3, {"CF", "BE", "AD"}, false}, {4, {"DEF", "ABC"}, false},     {5, {"CBA", "FED"}, false},
      {6, {"ABC", "DEF"}, false},     {10, {"ABC", "DEF"}, true},     {25, {"CBA", "FED"}, true},
      {11, {"DA", "EB", "FC"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    GMEMORY device(2L, 40, 40, false);
    device.graphics()->PAINTBMPORIGINAL(10, 10, picture, 0, false, kTransparentTopLeft, c.effect);
    QImage expected = pictureOf(c.rows);
    if (c.invert) expected.invertPixels(QImage::InvertRgb);
    EXPECT_EQ(drawnPart(*device.GETMEMORYDC(), 10, 10, expected.width(), expected.height()), expected);
    // Nothing beyond the picture's rectangle.
    EXPECT_EQ(pixelAt(*device.GETMEMORYDC(), 10 + expected.width(), 10), kWhite);
    EXPECT_EQ(pixelAt(*device.GETMEMORYDC(), 10, 10 + expected.height()), kWhite);
  }
  EXPECT_EQ(inverted(kLetters.at('A')), QColor(5, 245, 245));
}

TEST(PictureLayouts, OwnSizeTiledStretchedAndAligned) {
  // Tiles start at the top-left corner; the last one is cut at the edge.
  QImage strip(30, 10, QImage::Format_RGB32);
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 10; ++y) strip.setPixelColor(x, y, QColor(x * 8, y * 20, 0));
  GMEMORY tiled(2L, 100, 20, false);
  tiled.graphics()->PAINTBMPREPEAT(strip);
  const QImage& t = *tiled.GETMEMORYDC();
  for (int x : {0, 29, 30, 59, 95, 99}) EXPECT_EQ(t.pixelColor(x, 3), QColor((x % 30) * 8, 60, 0)) << x;
  EXPECT_EQ(t.pixelColor(50, 13), QColor(20 * 8, 60, 0));

  // Stretched over the canvas: each quarter of a 2 x 2 picture covers a quarter of the canvas.
  GMEMORY stretched(2L, 100, 20, false);
  stretched.graphics()->PAINTBMPCANVAS(pictureOf({"AB", "CD"}));
  const QImage& s = *stretched.GETMEMORYDC();
  EXPECT_EQ(s.pixelColor(0, 0), kLetters.at('A'));
  EXPECT_EQ(s.pixelColor(99, 0), kLetters.at('B'));
  EXPECT_EQ(s.pixelColor(0, 19), kLetters.at('C'));
  EXPECT_EQ(s.pixelColor(99, 19), kLetters.at('D'));

  // At the world origin at its own size, and stretched to an area of world units.
  GMEMORY placed(2L, 60, 60, false);
  GRAPHICS& g = *placed.graphics();
  g.PAINTBMPRESTORE(pictureOf({"AB", "CD"}));
  EXPECT_EQ(pixelAt(*placed.GETMEMORYDC(), 0, 0), kLetters.at('C'));
  EXPECT_EQ(pixelAt(*placed.GETMEMORYDC(), 1, 1), kLetters.at('B'));
  EXPECT_EQ(pixelAt(*placed.GETMEMORYDC(), 2, 0), kWhite);
  g.PAINTBMPSTRETCHED(20, 20, 10, 6, pictureOf({"AB", "CD"}));
  EXPECT_EQ(pixelAt(*placed.GETMEMORYDC(), 20, 20), kLetters.at('C'));
  EXPECT_EQ(pixelAt(*placed.GETMEMORYDC(), 29, 25), kLetters.at('B'));
  EXPECT_EQ(pixelAt(*placed.GETMEMORYDC(), 30, 25), kWhite);

  // A quarter turn swaps the size the alignment works with: 4 x 2 becomes 2 x 4 around (50, 40).
  GMEMORY turned(2L, 80, 80, false);
  turned.graphics()->PAINTBMPORIGINAL(50, 40, pictureOf({"ABCD", "EFGH"}), kAlignCentre, false, kTransparentTopLeft, 1);
  const QImage part = drawnPart(*turned.GETMEMORYDC(), 49, 38, 2, 4);
  EXPECT_EQ(part, pictureOf({"EA", "FB", "GC", "HD"}));
}

TEST(PictureTransparency, KeyColourLeavesTheBackgroundOnEverySurface) {
  const QImage picture = pictureOf({"AB", "CA"});
  const QImage before = picture.copy();
  const struct {
    const char* name;
    long deviceType;
    std::uint32_t color;  // 0x00BBGGRR or the top-left pixel
    char hidden;
  } cases[] = {
      {"memory, top-left pixel", kDeviceMemory, kTransparentTopLeft, 'A'},
      {"memory, given colour", kDeviceMemory, 0x0AFA0Au, 'B'},  // B = (10, 250, 10)
      {"window, top-left pixel", kDeviceWindow, kTransparentTopLeft, 'A'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDevice device(QSize(20, 20), c.deviceType);
    GRAPHICS g(device);
    g.SETLINECOLOR(kGreen).SETFILLCOLOR(kGreen).PAINTRECTANGLE(0, 0, 19, 19, 1);
    g.PAINTBMPSTRETCHED(4, 4, 4, 4, picture, 0, true, c.color, 0);
    std::vector<const QImage*> all = drawtest::surfaces(device, g);
    EXPECT_EQ(all.size(), c.deviceType == kDeviceWindow ? 2U : 1U);
    for (const QImage* surface : all) {
      // Rows from the top: "AB" is device rows 6 and 7, "CA" rows 4 and 5.
      const QColor topLeft = pixelAt(*surface, 4, 7);
      const QColor topRight = pixelAt(*surface, 7, 7);
      const QColor bottomRight = pixelAt(*surface, 7, 4);
      EXPECT_EQ(topLeft, c.hidden == 'A' ? kGreen : kLetters.at('A'));
      EXPECT_EQ(bottomRight, c.hidden == 'A' ? kGreen : kLetters.at('A'));
      EXPECT_EQ(topRight, c.hidden == 'B' ? kGreen : kLetters.at('B'));
      EXPECT_EQ(pixelAt(*surface, 4, 4), kLetters.at('C'));
    }
  }
  EXPECT_EQ(picture, before);
}

TEST(PictureFiles, LoadersDirectDrawingAndResources) {
  ScratchFolder dir;
  const QString png = QString::fromStdString(dir.file("p.png"));
  const QString bmp = QString::fromStdString(dir.file("q.bmp.old"));
  ASSERT_TRUE(pictureOf({"ABCD", "EFGH"}).save(png));
  ASSERT_TRUE(pictureOf({"AB", "CD"}).save(bmp, "BMP"));

  long w = -1;
  long h = -1;
  EXPECT_FALSE(LOADIMAGEOLE(png.toStdString(), w, h, 0));  // measured only
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  const std::optional<QImage> printed = LOADIMAGEOLE(png.toStdString(), w, h, 192);
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->size(), QSize(8, 4));
  EXPECT_FALSE(LOADIMAGEAPI(png.toStdString(), w, h));
  EXPECT_EQ(w, 0);
  ASSERT_TRUE(LOADIMAGEAPI(bmp.toStdString(), w, h));
  EXPECT_EQ(QSize(int(w), int(h)), QSize(2, 2));
  EXPECT_FALSE(LOADIMAGEVO(bmp.toStdString(), w, h, 96));
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(LOADIMAGEOLE(dir.file("missing.png"), w, h, 96));

  GMEMORY device(2L, 40, 40, false);
  GRAPHICS& g = *device.graphics();
  // Width 0: the file's own size at the device's 96 dots per inch.
  g.PAINTBMPDIRECT(5, 5, 0, 0, png.toStdString());
  EXPECT_EQ(drawnPart(*device.GETMEMORYDC(), 5, 5, 4, 2), pictureOf({"ABCD", "EFGH"}));
  g.PAINTBMPDIRECT(20, 20, 8, 4, png.toStdString());
  EXPECT_EQ(pixelAt(*device.GETMEMORYDC(), 27, 20), kLetters.at('H'));
  EXPECT_EQ(pixelAt(*device.GETMEMORYDC(), 28, 20), kWhite);

  // A name that is no file is a picture resource of the program; an unknown one draws nothing.
  const QImage blank = *device.GETMEMORYDC();
  g.PAINTBMPORIGINAL(0, 0, dir.file("nothing.bmp"));
  g.PAINTBMPORIGINAL(0, 0, "noSuchPicture");
  g.PAINTBMPORIGINAL(0, 0, 5L);
  EXPECT_EQ(*device.GETMEMORYDC(), blank);
  g.PAINTBMPORIGINAL(0, 0, "bmpSmiley");
  EXPECT_NE(*device.GETMEMORYDC(), blank);
}

}  // namespace
}  // namespace vdm::graphics
