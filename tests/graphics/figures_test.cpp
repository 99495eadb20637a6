// Figures with holes, flood fills, ellipse parts, rounded rectangles, figures around controls and
// markers, checked on the device image and, for windows, on the refresh bitmap.
#include "graphics/graphics.h"

#include "surfaces.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace vdm::graphics {
namespace {

using drawtest::pixelAt;
using drawtest::surfaces;

using drawtest::kBlack;
using drawtest::kBlue;
using drawtest::kRed;
using drawtest::kWhite;

TEST(Polygon, InnerRingLeavesAHoleOnDeviceAndRefreshBitmap) {
  for (long type : {kDeviceWindow, kDeviceMemory}) {
    SCOPED_TRACE(type);
    RecordingDevice device(QSize(100, 100), type);
    GRAPHICS g(device);
    ASSERT_EQ(g.PREFRESHMEMDC_ != nullptr, type == kDeviceWindow);
    // Outer ring, then the inner ring, as one point list: the even-odd rule cuts the hole.
    g.SETFILLCOLOR(12).PAINTPOLYGON(
        {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}, {30, 30}, {30, 70}, {70, 70}, {70, 30}, {30, 30}}, 1);
    for (const QImage* image : surfaces(device, g)) {
      EXPECT_EQ(pixelAt(*image, 20, 50), kRed);  // between the rings
      EXPECT_EQ(pixelAt(*image, 80, 80), kRed);
      EXPECT_EQ(pixelAt(*image, 50, 50), kWhite);  // the hole
      EXPECT_EQ(pixelAt(*image, 60, 40), kWhite);
      EXPECT_EQ(pixelAt(*image, 5, 5), kWhite);    // outside
      EXPECT_EQ(pixelAt(*image, 50, 10), kBlack);  // outline
      EXPECT_EQ(pixelAt(*image, 50, 70), kBlack);
    }
  }
}

TEST(Figures, BadOrHugePointTablesAreHandledSafely) {
  RecordingDevice device(QSize(300, 300));
  GRAPHICS g(device);
  const QImage blank = device.image().copy();
  g.PAINTPOLYGON({}, 1);
  g.PAINTPOINTGROUP({{{5.0}}, {{}}});
  g.PAINTLINEGROUP({{{7.0}}});
  g.PAINTMARKERGROUP({{{9.0}}});
  g.PAINTBEZIER({{1, 1}, {2, 2}});
  EXPECT_EQ(device.image(), blank);

  // A malformed row is passed over; its neighbours are drawn.
  g.SETLINECOLOR(9).PAINTPOINTGROUP({{{10, 10}}, {{11.0}}, {{12, 10}}});
  EXPECT_EQ(pixelAt(device.image(), 10, 10), kBlue);
  EXPECT_EQ(pixelAt(device.image(), 12, 10), kBlue);

  // More points than a 16-bit counter holds: every one is drawn.
  std::vector<WorldRow> many;
  for (int i = 0; i < 70'000; ++i) many.emplace_back(std::vector<double>{double(i % 300), double(i / 300)});
  g.SETLINECOLOR(12).PAINTPOINTGROUP(many);
  EXPECT_EQ(pixelAt(device.image(), 69'999 % 300, 69'999 / 300), kRed);
}

TEST(FloodFill, FillsUpToTheBorderAndShowsTheBitmapOnTheWindow) {
  for (long type : {kDeviceWindow, kDeviceMemory}) {
    SCOPED_TRACE(type);
    RecordingDevice device(QSize(100, 80), type);
    GRAPHICS g(device);
    g.SETLINECOLOR(16).PAINTRECTANGLE(20, 20, 40, 30);
    g.PAINTLINE(40, 20, 40, 51);  // splits the box into two rooms
    g.SETFILLCOLOR(9).PAINTFLOODFILL(30, 30);
    for (const QImage* image : surfaces(device, g)) {
      EXPECT_EQ(pixelAt(*image, 30, 30), kBlue);
      EXPECT_EQ(pixelAt(*image, 21, 49), kBlue);
      EXPECT_EQ(pixelAt(*image, 39, 21), kBlue);
      EXPECT_EQ(pixelAt(*image, 20, 30), kBlack);  // the border stays
      EXPECT_EQ(pixelAt(*image, 40, 30), kBlack);
      EXPECT_EQ(pixelAt(*image, 50, 30), kWhite);  // the other room
      EXPECT_EQ(pixelAt(*image, 10, 10), kWhite);  // outside
    }
  }
}

TEST(FloodFill, HatchClipAndPrinter) {
  RecordingDevice device(QSize(64, 64));
  GRAPHICS g(device);
  // A horizontal hatch on an opaque ground of the fill colour.
  g.SETFILLCOLOR(12).SETFILLHATCHCOLOR(9).SETFILLHATCH(0).PAINTFLOODFILL(5, 5);
  EXPECT_EQ(pixelAt(device.image(), 3, 63), kBlue);
  EXPECT_EQ(pixelAt(device.image(), 3, 62), kRed);

  // The clip bounds the fill: only the left part is filled.
  RecordingDevice clipped(QSize(64, 64));
  GRAPHICS c(clipped);
  c.SETCLIPREGION(0, 0, 20, 63).SETFILLCOLOR(9).PAINTFLOODFILL(5, 5);
  EXPECT_EQ(pixelAt(clipped.image(), 20, 30), kBlue);
  EXPECT_EQ(pixelAt(clipped.image(), 21, 30), kWhite);

  RecordingDevice printer(QSize(64, 64), kDevicePrinter);
  GRAPHICS p(printer);
  printer.clear();
  p.PAINTFLOODFILL(5, 5);
  EXPECT_TRUE(printer.records().empty());
}

TEST(EllipsePart, QuarterSectorsChordsAndArcs) {
  struct Probe {
    int x, y;
    bool filled;
  };
  const struct {
    const char* name;
    long kind;
    double a1, a2;
    std::vector<Probe> probes;
  } cases[] = {
      {"upper right quarter", 2, 0, 90, {{60, 60, true}, {40, 60, false}, {60, 40, false}, {40, 40, false}}},
      {"the other three quarters", 2, 90, 0, {{60, 60, false}, {40, 60, true}, {60, 40, true}, {40, 40, true}}},
      {"right half chord", 1, 0, 180, {{60, 50, true}, {40, 50, false}}},
      {"equal angles give the whole ellipse", 2, 45, 45, {{60, 60, true}, {40, 40, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDevice device(QSize(100, 100), kDeviceWindow);
    GRAPHICS g(device);
    g.SETFILLCOLOR(12);
    if (c.kind == 2) g.PAINTELLIPSESECTOR(50, 50, 20, 20, c.a1, c.a2, 1);
    if (c.kind == 1) g.PAINTELLIPSESEGMENT(50, 50, 20, 20, c.a1, c.a2, 1);
    for (const QImage* image : surfaces(device, g)) {
      for (const Probe& p : c.probes) {
        EXPECT_EQ(pixelAt(*image, p.x, p.y) == kRed, p.filled) << p.x << "," << p.y;
      }
    }
  }

  // An arc never fills; with alignment 0 the point is the box's lower-left corner.
  RecordingDevice device(QSize(100, 100));
  GRAPHICS g(device);
  g.SETFILLCOLOR(12).PAINTELLIPSECURVE(10, 10, 20, 20, 0, 359, 0);
  EXPECT_EQ(pixelAt(device.image(), 30, 30), kWhite);
  EXPECT_EQ(pixelAt(device.image(), 10, 30), kBlack);  // left of the circle centred on (30, 30)
  EXPECT_EQ(device.records().back().values, (std::vector<double>{10, 10, 20, 20, 0, 359, 0, 0, 0}));
}

TEST(RoundedRectangle, CentredCornersAndNoFillFor160) {
  RecordingDevice device(QSize(100, 100), kDeviceWindow);
  GRAPHICS g(device);
  g.SETFILLCOLOR(12).PAINTRECTANGLEROUNDED(50, 50, 40, 20, 10, 10, 1, kAlignCentre);
  for (const QImage* image : surfaces(device, g)) {
    EXPECT_EQ(pixelAt(*image, 50, 50), kRed);
    EXPECT_EQ(pixelAt(*image, 50, 40), kBlack);  // bottom edge
    EXPECT_EQ(pixelAt(*image, 50, 60), kBlack);  // top edge
    EXPECT_EQ(pixelAt(*image, 30, 40), kWhite);  // the corner is rounded off
  }
  RecordingDevice hollow(QSize(100, 100));
  GRAPHICS h(hollow);
  h.SETFILLCOLOR(12).SETFILLHATCH(160).PAINTRECTANGLEROUNDED(30, 40, 40, 20, 10, 10, 1);
  EXPECT_EQ(pixelAt(hollow.image(), 50, 50), kWhite);
  EXPECT_EQ(pixelAt(hollow.image(), 50, 40), kBlack);
}

TEST(PaintControl, FiguresAroundAControlInCanvasPixels) {
  QWidget owner;
  owner.resize(400, 300);
  QWidget control(&owner);
  control.setGeometry(100, 50, 60, 40);  // lower-left corner (100, 210), centre (130, 230)
  QWidget square(&owner);
  square.setGeometry(100, 50, 60, 60);  // centre (130, 220)

  const struct {
    long shape;
    const QWidget* control;
    const char* kind;
    std::vector<double> values;  // leading values of the record
  } cases[] = {
      {0, &control, "OBJECTRECTANGLEROUNDED", {130, 230, 68, 48, 20, 20, 1, 10}},
      {1, &control, "OBJECTELLIPSE", {130, 230, 42, 28, 1, 10}},
      {2, &control, "OBJECTELLIPSE", {130, 230, 42, 42, 1, 10}},
      {3, &square, "OBJECTPOLYGON", {1, 130, 220 + 60 * std::cos(M_PI / 6)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    RecordingDevice device(QSize(400, 300), kDeviceWindow);
    GRAPHICS g(device);
    g.SETWORLDSYSTEM(3.0, 0.5).SETWORLDORIGIN(7, 9);
    device.clear();
    g.PAINTCONTROL(c.control, c.shape, 1);
    ASSERT_EQ(device.records().size(), 1U);
    const DrawRecord& r = device.records().front();
    EXPECT_EQ(r.kind, c.kind);
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(r.values[i], c.values[i], 1e-9) << i;
    if (c.shape == 3) {
      EXPECT_EQ(r.values.size(), 1U + 2 * 12);
    }
    // The mapping is back as it was.
    EXPECT_EQ(g.FFACTORX_, 3.0);
    EXPECT_EQ(g.FFACTORY_, 0.5);
    EXPECT_EQ(g.NOFFSETX_, 7);
    EXPECT_EQ(g.NOFFSETY_, 9);
  }

  RecordingDevice window(QSize(400, 300), kDeviceWindow);
  GRAPHICS w(window);
  window.clear();
  w.PAINTCONTROL(&control, 5, 1);
  EXPECT_TRUE(window.records().empty());
  RecordingDevice memory(QSize(400, 300));
  GRAPHICS m(memory);
  memory.clear();
  m.PAINTCONTROL(&control, 1, 1);
  EXPECT_TRUE(memory.records().empty());
}

TEST(Markers, SizesSymbolsAndGroupLimits) {
  RecordingDevice device(QSize(100, 100));
  GRAPHICS g(device);
  // Size 0 still draws one-pixel arms.
  g.SETLINECOLOR(12).SETMARKERSIZE(0).SETMARKERSURFACE(2).PAINTMARKER(20, 20);
  // Each arm leaves out its end pixel, as lines do.
  for (const auto& [x, y, painted] :
       {std::tuple{19, 20, true}, {20, 19, true}, {20, 20, true}, {21, 20, false}, {20, 21, false}}) {
    EXPECT_EQ(pixelAt(device.image(), x, y) == kRed, painted) << x << "," << y;
  }
  // Arrows are single markers only; a group ignores them.
  const QImage before = device.image().copy();
  g.SETMARKERSIZE(10).SETMARKERSURFACE(11).PAINTMARKERGROUP({{{60, 60}}});
  EXPECT_EQ(device.image(), before);
  g.PAINTMARKER(60, 60);
  EXPECT_EQ(pixelAt(device.image(), 58, 60), kRed);  // the shaft runs left of the tip
  EXPECT_EQ(pixelAt(device.image(), 62, 60), kWhite);
  // The cross ignores the marker settings.
  g.SETLINECOLOR(9).PAINTCROSS(80, 20);
  for (QPoint p : {QPoint(80, 20), QPoint(79, 20), QPoint(81, 20), QPoint(80, 19), QPoint(80, 21)}) {
    EXPECT_EQ(pixelAt(device.image(), p.x(), p.y()), kBlue);
  }
  EXPECT_EQ(pixelAt(device.image(), 81, 21), kWhite);
}

}  // namespace
}  // namespace vdm::graphics
