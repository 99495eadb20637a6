// Colour transitions, erased and framed canvases, spot canvases and clip requests.
#include "graphics/areaobjects.h"
#include "graphics/graphics.h"

#include "surfaces.h"

#include <gtest/gtest.h>

namespace vdm::graphics {
namespace {

using drawtest::pixelAt;
using drawtest::surfaces;
QColor grey(int level) { return QColor(level, level, level); }

using drawtest::kBlack;
using drawtest::kWhite;

// No value means no transition, which is the case below strength 0.1. The rows from 0.1 to 10 fit
// 5 - 0.4 * strength, so 6 gives 2.6; from 20 on the factor stays at 0.1.
TEST(Gradient, RampEndsAndStretch) {
  const struct {
    double strength;
    std::optional<float> stretch;
  } factors[] = {{0.0, std::nullopt}, {0.09, std::nullopt}, {-3.0, std::nullopt}, {0.1, 4.96F},
                 {6.0, 2.6F},         {10.0, 1.0F},         {20.0, 0.1F},         {25.0, 0.1F}};
  for (const auto& f : factors) {
    SCOPED_TRACE(f.strength);
    const std::optional<float> k = gradientStretch(f.strength);
    ASSERT_EQ(k.has_value(), f.stretch.has_value());
    if (k) {
      EXPECT_NEAR(*k, *f.stretch, 1e-6);
    }
  }
  // White to black over 100 steps at strength 10: the first step moves by 2.55, the last lands on black.
  const std::vector<std::uint32_t> ramp = colorRamp(0xFFFFFF, 0x000000, 1.0F, 100);
  EXPECT_EQ(ramp.front(), 0xFCFCFCu);
  EXPECT_EQ(ramp.back(), 0x000000u);
  // Strength 20 reaches the colour after a tenth of the steps and holds it; an equal channel stays.
  const std::vector<std::uint32_t> fast = colorRamp(0x0000FF, 0x000000, 0.1F, 100);
  // Stretch 0.1 leaves 10 of the 100 steps for the change, 25.5 each. Index 8 is step 9 and still
  // holds 25.5 of 255; index 9 is step 10 and reaches zero.
  EXPECT_NE(fast[8], 0u);
  EXPECT_EQ(fast[9], 0u);
  EXPECT_EQ(fast[99], 0u);
  EXPECT_EQ(colorRamp(0x00FF00, 0x00FF00, 1.0F, 5), std::vector<std::uint32_t>(5, 0x00FF00u));
}

TEST(Gradient, CanvasDirectionsOnDeviceAndRefreshBitmap) {
  const struct {
    long direction;
    QPoint startPixel, endPixel;  // step 1 and the last step
  } cases[] = {{1, {20, 0}, {20, 99}}, {0, {20, 99}, {20, 0}}, {3, {0, 50}, {39, 50}}, {2, {39, 50}, {0, 50}}};
  // Directions 1 and 0 run along y, upward in count from row 0 and back; 3 and 2 do the same along
  // x. The step count is therefore the height for the first pair and the width for the second.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    RecordingDevice device(QSize(40, 100), kDeviceWindow);
    GRAPHICS g(device);
    g.SETBACKGROUNDCOLOR(15).SETGRADIENTCOLOR(16).PAINTGRADIENTCANVAS(10, c.direction);
    const int first = c.direction <= 1 ? 252 : 249;  // 255 - 2.55 over 100 rows, 255 - 6.375 over 40 columns
    for (const QImage* image : surfaces(device, g)) {
      EXPECT_EQ(pixelAt(*image, c.startPixel.x(), c.startPixel.y()), grey(first));
      EXPECT_EQ(pixelAt(*image, c.endPixel.x(), c.endPixel.y()), kBlack);
    }
  }

  // Below strength 0.1 the canvas is erased flat; in black-and-white mode strength 5 on white.
  RecordingDevice device(QSize(40, 100));
  GRAPHICS g(device);
  // Strength 0.05 has no stretch factor, so even the row where the transition would end keeps the
  // background yellow.
  g.SETBACKGROUNDCOLOR(14).SETGRADIENTCOLOR(16).PAINTGRADIENTCANVAS(0.05, 1);
  EXPECT_EQ(pixelAt(device.image(), 20, 99), QColor(255, 255, 0));
  g.SETBLACKANDWHITE(true).SETBACKGROUNDCOLOR(12);
  const std::uint32_t greyBackground = g.NBACKGRCOLOR_;
  // Emptying the records first makes front() below belong to the spot canvas. It must report
  // strength 5 although 15 was asked for, and the engine's own background colour must come out
  // unchanged.
  device.clear();
  g.PAINTSPOTCANVAS(15, 7);
  ASSERT_FALSE(device.records().empty());
  EXPECT_EQ(device.records().front().values.front(), 5.0);
  EXPECT_EQ(g.NBACKGRCOLOR_, greyBackground);
}

// The steps of an area are counted over the whole canvas, not over the area. Painting both with
// the same colours must therefore give equal pixels wherever the area lies.
TEST(Gradient, AreaShowsItsPartOfTheWholeTransition) {
  for (long direction : {0L, 1L, 2L, 3L, 9L}) {
    SCOPED_TRACE(direction);
    RecordingDevice whole(QSize(80, 60));
    GRAPHICS w(whole);
    w.SETBACKGROUNDCOLOR(14).SETGRADIENTCOLOR(9).PAINTGRADIENTCANVAS(8, direction);
    RecordingDevice part(QSize(80, 60));
    GRAPHICS p(part);
    p.SETBACKGROUNDCOLOR(14).SETGRADIENTCOLOR(9).PAINTGRADIENTAREA(10, 20, 30, 25, 8, direction);
    // On this canvas of 80 by 60 the two counts differ, 60 steps against 80, so the same pixel
    // gets another colour than with direction 2. The comparison with the whole canvas is left out
    // for this code.
    if (direction == 9) {  // counted over the height, placed like direction 2
      RecordingDevice columns(QSize(80, 60));
      GRAPHICS c(columns);
      c.SETBACKGROUNDCOLOR(14).SETGRADIENTCOLOR(9).PAINTGRADIENTAREA(10, 20, 30, 25, 8, 2);
      EXPECT_NE(pixelAt(part.image(), 20, 30), pixelAt(columns.image(), 20, 30));
      continue;
    }
    // The area starts at (10, 20) and is 30 wide and 25 high, so it ends at column 39 and row 44.
    // The four checks after the loops look one pixel beyond each side.
    for (int y = 20; y < 45; ++y) {
      for (int x = 10; x < 40; ++x)
        ASSERT_EQ(pixelAt(part.image(), x, y), pixelAt(whole.image(), x, y)) << x << "," << y;
    }
    EXPECT_EQ(pixelAt(part.image(), 9, 30), kWhite);
    EXPECT_EQ(pixelAt(part.image(), 40, 30), kWhite);
    EXPECT_EQ(pixelAt(part.image(), 20, 45), kWhite);
    EXPECT_EQ(pixelAt(part.image(), 20, 19), kWhite);
  }
}

TEST(Canvas, EraseFrameAndEraseArea) {
  RecordingDevice device(QSize(50, 40), kDeviceWindow);
  GRAPHICS g(device);
  // The rectangle reaches past the canvas on all sides, so no edge pixel is left unpainted and
  // each later check starts from red.
  g.SETFILLCOLOR(12).PAINTRECTANGLE(-1, -1, 60, 50, 1);
  g.SETBACKGROUNDCOLOR(9).PAINTERASEAREA(5, 5, 10, 10);
  // The erased rectangle leaves out its right column and top row; width 1 erases nothing.
  EXPECT_EQ(pixelAt(device.image(), 5, 5), QColor(0, 0, 255));
  EXPECT_EQ(pixelAt(device.image(), 13, 13), QColor(0, 0, 255));
  EXPECT_EQ(pixelAt(device.image(), 14, 13), QColor(255, 0, 0));
  EXPECT_EQ(pixelAt(device.image(), 13, 14), QColor(255, 0, 0));
  g.SETBACKGROUNDCOLOR(14).PAINTERASEAREA(30, 30, 1, 5).PAINTERASEAREA(30, 30, 5, 1);
  EXPECT_EQ(pixelAt(device.image(), 30, 30), QColor(255, 0, 0));
  // Centred on (30, 30), a size of 10 by 6 begins at 30 - 5 = 25 and 30 - 3 = 27, the pixel
  // checked next.
  g.PAINTERASEAREA(30, 30, 10, 6, kAlignCentre);
  EXPECT_EQ(pixelAt(device.image(), 25, 27), QColor(255, 255, 0));

  // The frame has to follow the erasing, which would otherwise paint over it.
  g.SETBACKGROUNDCOLOR(15).PAINTERASECANVAS().SETLINECOLOR(16).PAINTFRAMECANVAS();
  for (const QImage* image : surfaces(device, g)) {
    for (QPoint p : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 39), QPoint(49, 39), QPoint(25, 0)}) {
      EXPECT_EQ(pixelAt(*image, p.x(), p.y()), kBlack) << p.x() << "," << p.y();
    }
    EXPECT_EQ(pixelAt(*image, 25, 20), kWhite);
  }
}

// The table pairs each type with the corner where the background colour begins and the opposite
// one, where the gradient colour prevails. Type 12 expects the same corners as type 7. The far
// corner need only be dark, not fully black.
TEST(SpotCanvas, BackgroundSitsInTheNamedCorner) {
  const struct {
    long type;
    QPoint backgroundCorner, farCorner;
  } cases[] = {{7, {0, 29}, {39, 0}},
               {6, {0, 0}, {39, 29}},
               {4, {39, 29}, {0, 0}},
               {5, {39, 0}, {0, 29}},
               {12, {0, 29}, {39, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    RecordingDevice device(QSize(40, 30), kDeviceWindow);
    GRAPHICS g(device);
    g.SETBACKGROUNDCOLOR(15).SETGRADIENTCOLOR(16).PAINTSPOTCANVAS(10, c.type);
    for (const QImage* image : surfaces(device, g)) {
      EXPECT_EQ(pixelAt(*image, c.backgroundCorner.x(), c.backgroundCorner.y()), grey(252));  // step 1 of 80
      EXPECT_LT(pixelAt(*image, c.farCorner.x(), c.farCorner.y()).red(), 64);
    }
  }
  // Equal colours give a uniform area; linear codes hand over to the gradient canvas.
  RecordingDevice device(QSize(40, 30));
  GRAPHICS g(device);
  g.SETBACKGROUNDCOLOR(13).SETGRADIENTCOLOR(13).PAINTSPOTCANVAS(15, 7);
  EXPECT_EQ(pixelAt(device.image(), 39, 0), pixelAt(device.image(), 0, 29));
  device.clear();
  g.PAINTSPOTCANVAS(15, 3);
  // Type 3 is a linear code. Its painting shows up as a second record, of the kind the gradient
  // canvas writes.
  ASSERT_EQ(device.records().size(), 2U);
  EXPECT_EQ(device.records()[1].kind, "OBJECTGRADIENTCANVAS");

  // An area without height draws nothing rather than dividing by zero.
  RecordingDevice flat(QSize(40, 30));
  GRAPHICS f(flat);
  // copy() takes pixels of its own, so painting on the device afterwards cannot alter the picture
  // used for comparison.
  const QImage blank = flat.image().copy();
  // Only the engine's size is set to zero height; the device keeps its 30 rows, so a stray stroke
  // would still be seen.
  f.ODIM_ = QSize(40, 0);
  f.SETGRADIENTCOLOR(16).PAINTSPOTCANVAS(10, 7).PAINTSPOTCANVAS(10, 5);
  EXPECT_EQ(flat.image(), blank);
}

// World units are scaled and then shifted: x 5 * 2 + 3 = 13, y 10 * 2 + 7 = 27, width 15 * 2 + 1 =
// 31. Device units skip both factor and origin. Centring takes off half the size first: 25 - 15 =
// 10 and 40 - 20 = 20.
TEST(Clip, RectangleInDeviceOrWorldUnits) {
  const struct {
    const char* name;
    double factor;
    double x, y, w, h;
    long units, align;
    QRect box;  // lower-left pixel and size, one more each way than the rectangle
  } cases[] = {
      {"device pixels", 1.0, 10, 20, 30, 40, 0, 0, {10, 20, 31, 41}},
      {"device pixels ignore the world mapping", 2.0, 10, 20, 30, 40, 0, 0, {10, 20, 31, 41}},
      {"world units", 2.0, 5, 10, 15, 20, 1, 0, {13, 27, 31, 41}},
      {"centred", 1.0, 25, 40, 30, 40, 0, kAlignCentre, {10, 20, 31, 41}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDevice device(QSize(100, 200), kDeviceWindow);
    GRAPHICS g(device);
    g.SETWORLDSYSTEM(c.factor, c.factor).SETWORLDORIGIN(3, 7);
    g.SETCLIPREGION(c.x, c.y, c.w, c.h, c.units, c.align);
    ASSERT_TRUE(g.clipBox());
    EXPECT_EQ(*g.clipBox(), c.box);
    // The mapping goes back to one to one so that the fill is given in pixels. The clip box was
    // worked out when it was set and does not move with this change.
    g.SETWORLDSYSTEM(1, 1).SETWORLDORIGIN(0, 0).SETFILLCOLOR(12).PAINTRECTANGLE(0, 0, 99, 199, 1);
    const QRect& b = c.box;
    for (const QImage* image : surfaces(device, g)) {
      // QRect's right() is left + width - 1, so a box from 10 with width 31 ends at 40: column 40
      // is painted and 41 stays white. Rows count upward here, which makes top() the lowest row of
      // the box.
      EXPECT_EQ(pixelAt(*image, b.left() + 1, b.top() + 1), QColor(255, 0, 0));
      EXPECT_EQ(pixelAt(*image, b.right(), b.bottom()), QColor(255, 0, 0));
      EXPECT_EQ(pixelAt(*image, b.left() - 1, b.top() + 1), kWhite);
      EXPECT_EQ(pixelAt(*image, b.right() + 1, b.bottom()), kWhite);
      EXPECT_EQ(pixelAt(*image, b.right(), b.bottom() + 1), kWhite);
    }
  }
  RecordingDevice device(QSize(100, 200), kDeviceWindow);
  GRAPHICS g(device);
  g.SETCLIPREGION(10, 20, 30, 40);
  // The fields keep the size as requested; the extra pixel each way appears only in clipBox().
  EXPECT_EQ(g.NCLIPX_, 10U);
  EXPECT_EQ(g.NCLIPY_, 20U);
  EXPECT_EQ(g.NCLIPWIDTH_, 30U);
  EXPECT_EQ(g.NCLIPHEIGHT_, 40U);
  // Without arguments the clip covers the whole surface, again one more each way: 101 by 201 for
  // 100 by 200.
  g.SETCLIPREGION();
  EXPECT_EQ(*g.clipBox(), QRect(0, 0, 101, 201));
}

TEST(Clip, SpotAreaPaintsInsideAndRestoresTheFormerClip) {
  for (bool clipBefore : {false, true}) {
    SCOPED_TRACE(clipBefore);
    RecordingDevice device(QSize(100, 80));
    GRAPHICS g(device);
    if (clipBefore) g.SETCLIPREGION(0, 0, 90, 70);
    // With no clip set this is an empty optional, and the comparison after painting then demands
    // that none is left behind.
    const std::optional<QRect> before = g.clipBox();
    g.SETBACKGROUNDCOLOR(14).SETGRADIENTCOLOR(9).PAINTSPOTAREA(20, 20, 30, 20, 10, 0, 7);
    EXPECT_EQ(g.clipBox(), before);
    EXPECT_NE(pixelAt(device.image(), 30, 30), kWhite);
    EXPECT_EQ(pixelAt(device.image(), 60, 30), kWhite);
    EXPECT_EQ(pixelAt(device.image(), 30, 60), kWhite);
    // The point (85, 5) lies outside the spot area of 20 to 49 by 20 to 39 but inside the former
    // clip of 90 by 70, so it appears in both rounds only if the clip was put back.
    g.SETLINECOLOR(16).PAINTPOINT(85, 5);  // drawing afterwards is not held in the spot area
    EXPECT_EQ(pixelAt(device.image(), 85, 5), kBlack);
  }
}

}  // namespace
}  // namespace vdm::graphics
