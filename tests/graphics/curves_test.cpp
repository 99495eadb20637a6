// Splines through and near point tables, Bezier chains, and text set along a ring.
#include "graphics/curveobjects.h"
#include "graphics/graphics.h"

#include "surfaces.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vdm::graphics {
namespace {

using drawtest::pixelAt;
using drawtest::surfaces;

std::vector<WorldRow> rows(const std::vector<std::vector<double>>& values) {
  return std::vector<WorldRow>(values.begin(), values.end());
}

// A spline computed as DRAW computes it, for looking at its numbers.
struct Computed {
  RecordingDevice device{QSize(200, 200)};
  GRAPHICS g{device};
  std::unique_ptr<OBJECTSPLINE> spline;
  Computed(const std::vector<std::vector<double>>& points, double parameter, double originX = 0) {
    g.SETWORLDORIGIN(originX, 0);
    spline = std::make_unique<OBJECTSPLINE>(g, rows(points), parameter);
    spline->preparePoints();
    spline->CALCULATESPLINE();
  }
};

const std::vector<std::vector<double>> kTable = {{10, 20}, {30, 60}, {50, 40}, {80, 90}, {120, 30}, {150, 70}};

TEST(Spline, InterpolationPassesThroughEveryPoint) {
  Computed c(kTable, 0.0);
  ASSERT_EQ(c.spline->N_, 6);
  for (const auto& p : kTable) EXPECT_EQ(c.spline->GETCOORDINATE(p[0]), long(p[1])) << p[0];
  EXPECT_DOUBLE_EQ(c.spline->residual(), 0.0);
  EXPECT_DOUBLE_EQ(c.spline->AC_[1], 0.0);  // natural ends: no curvature
  EXPECT_DOUBLE_EQ(c.spline->AC_[6], 0.0);
  // Between the points the curve is smooth, not the broken line.
  EXPECT_NE(c.spline->GETCOORDINATE(65), 65);

  RecordingDevice device(QSize(200, 200), kDeviceWindow);
  GRAPHICS g(device);
  g.SETLINECOLOR(12).PAINTSPLINE(rows(kTable));
  for (const QImage* image : surfaces(device, g)) {
    for (size_t i = 0; i + 1 < kTable.size(); ++i) {
      EXPECT_EQ(pixelAt(*image, int(kTable[i][0]), int(kTable[i][1])), QColor(255, 0, 0)) << i;
    }
  }
}

TEST(Spline, SmoothingResidualApproachesTheParameter) {
  // A wavy table with weight 1: the straight-line residual is far above the parameters asked for.
  std::vector<std::vector<double>> noisy;
  for (int i = 0; i < 15; ++i) noisy.push_back({10.0 + 10 * i, 100 + 25 * std::sin(i * 1.3) + 0.5 * i, 1.0});
  for (double s : {50.0, 400.0, 2000.0}) {
    SCOPED_TRACE(s);
    Computed c(noisy, s);
    ASSERT_EQ(c.spline->N_, 15);
    EXPECT_NEAR(c.spline->residual(), s, 0.01 * s);
    EXPECT_DOUBLE_EQ(c.spline->FPARAMETER_, s);
  }
  // A point of larger weight may lie farther from the curve.
  std::vector<std::vector<double>> weighted = noisy;
  weighted[7][2] = 20.0;
  Computed loose(weighted, 400.0);
  Computed tight(noisy, 400.0);
  EXPECT_GT(std::fabs(loose.spline->AY_[8] - loose.spline->AA_[8]),
            std::fabs(tight.spline->AY_[8] - tight.spline->AA_[8]));
}

TEST(Spline, ModesAndUnusualTables) {
  // Parameter -1 means 10000; a parameter above the straight-line residual is lowered to just below it.
  Computed minusOne(kTable, -1.0);
  EXPECT_LT(minusOne.spline->FPARAMETER_, 10000.0);
  EXPECT_GT(minusOne.spline->FPARAMETER_, 0.0);

  // A negative parameter gives the broken line.
  Computed broken(kTable, -5.0);
  EXPECT_EQ(broken.spline->GETCOORDINATE(40), 50);
  EXPECT_EQ(broken.spline->GETCOORDINATE(65), 65);

  // Points on one line stay on that line with smoothing, with no undefined numbers.
  Computed line({{10, 25}, {20, 45}, {40, 85}, {70, 145}}, 100.0);
  for (double x : {10.0, 15.0, 33.0, 70.0}) EXPECT_EQ(line.spline->GETCOORDINATE(x), long(2 * x + 5)) << x;

  // Two points: a straight line, also with smoothing.
  Computed two({{10, 10}, {30, 50}}, 100.0);
  EXPECT_EQ(two.spline->GETCOORDINATE(20), 30);

  // x must increase: the table ends at the first point that does not move right, or at a bad row.
  EXPECT_EQ(Computed({{10, 0}, {20, 0}, {15, 0}, {30, 0}}, 0.0).spline->N_, 2);
  EXPECT_EQ(Computed({{10, 0}, {20, 0}, {25.0}, {30, 0}}, 0.0).spline->N_, 2);
  EXPECT_EQ(Computed({{10, 0}}, 0.0).spline->N_, 1);

  // A first point left of the device is used; the visible part is drawn.
  Computed left({{-10, 50}, {40, 50}, {90, 50}}, 0.0, -20.0);
  EXPECT_EQ(left.spline->N_, 3);
  RecordingDevice device(QSize(100, 100));
  GRAPHICS g(device);
  g.SETWORLDORIGIN(-20, 0).SETLINECOLOR(12).PAINTSPLINE(rows({{-10, 50}, {40, 50}, {90, 50}}));
  EXPECT_EQ(pixelAt(device.image(), 5, 50), QColor(255, 0, 0));
}

TEST(Bezier, SegmentsMirrorsAndFill) {
  RecordingDevice device(QSize(200, 200));
  GRAPHICS g(device);
  auto points = [&g](const std::vector<QPointF>& p, bool smooth) {
    return OBJECTBEZIER(g, p, smooth, 0).devicePoints();
  };
  const std::vector<QPointF> seven = {{10, 10}, {20, 40}, {40, 40}, {50, 10}, {70, 70}, {90, 40}, {10, 10}};
  EXPECT_EQ(points({seven.begin(), seven.begin() + 6}, false).size(), 4U);
  EXPECT_EQ(points(seven, false).size(), 7U);
  EXPECT_TRUE(points({seven.begin(), seven.begin() + 3}, false).empty());
  const std::vector<QPoint> smooth = points(seven, true);
  EXPECT_EQ(smooth[4], QPoint(60, -20));   // 2 x P4 - P3
  EXPECT_EQ(smooth[1], QPoint(-70, -20));  // closed chain: 2 x P1 - P6

  // Mirrored control points stay inside the device coordinate range.
  const std::vector<QPoint> far = points({{0, 0}, {-1.5e9, 0}, {-1.5e9, 0}, {1.5e9, 0}, {0, 0}, {0, 0}, {5, 5}}, true);
  EXPECT_EQ(far[4].x(), 2'000'000'000);
  g.PAINTBEZIER({{0, 0}, {-1.5e9, 0}, {-1.5e9, 0}, {1.5e9, 0}, {0, 0}, {0, 0}, {5, 5}}, true);

  // Fill: solid inside the closed chain; code 160 draws the outline only.
  const std::vector<QPointF> drop = {{100, 20}, {40, 80}, {160, 80}, {100, 20}};
  g.SETFILLCOLOR(12).PAINTBEZIER(drop, false, 1);
  EXPECT_EQ(pixelAt(device.image(), 100, 50), QColor(255, 0, 0));
  RecordingDevice hollow(QSize(200, 200));
  GRAPHICS h(hollow);
  h.SETFILLCOLOR(12).SETFILLHATCH(160).PAINTBEZIER(drop, false, 1);
  EXPECT_EQ(pixelAt(hollow.image(), 100, 50), QColor(255, 255, 255));
  EXPECT_EQ(pixelAt(hollow.image(), 100, 65), QColor(0, 0, 0));  // the curve's middle
}

TEST(StringRing, PlacementOnTheRing) {
  RecordingDevice device(QSize(400, 400));
  GRAPHICS g(device);
  g.SETSTRINGFONT(FontFace{std::string("Arial")}, 0.0, 12.0, 0L, 2L);
  const QFontMetrics metrics(*g.PFONT_, &device.image());
  auto layout = [&](double radius, double angle, long justify, long direction, const std::string& text) {
    return OBJECTSTRINGRING(g, 200, 200, radius, angle, justify, direction, text, 10).layout(metrics);
  };

  // Direction 3, starting at angle 0: the first baseline begins straight below the centre.
  const auto start = layout(100, 0, 0, 3, "Ring");
  ASSERT_EQ(start.size(), 4U);
  EXPECT_EQ(start[0].start, QPoint(200, 100));
  EXPECT_GT(start[1].start.x(), start[0].start.x());
  EXPECT_GT(start[0].turn, 3500);  // turned a little with the ring, nearly upright

  // Centred on the angle, two equal characters meet straight below the centre.
  const auto centred = layout(100, 0, 2, 3, "MM");
  ASSERT_EQ(centred.size(), 2U);
  EXPECT_EQ(centred[1].start, QPoint(200, 100));

  // The other direction turns every character half a turn further and runs the other way.
  const auto other = layout(100, 90, 2, 1, "M");
  const auto same = layout(100, 90, 2, 3, "M");
  EXPECT_EQ((other[0].turn - same[0].turn + 3600) % 3600, 1800);
  EXPECT_EQ(same[0].turn, 2700);

  // Limits: 200 characters, nothing when one is wider than the radius or there is no radius.
  EXPECT_EQ(layout(10000, 0, 0, 3, std::string(250, 'i')).size(), 200U);
  EXPECT_TRUE(layout(3, 0, 0, 3, "W").empty());
  EXPECT_TRUE(layout(0, 0, 0, 3, "i").empty());
  EXPECT_TRUE(layout(100, 0, 0, 3, "").empty());

  // The radius follows the x factor only, so the ring stays round.
  g.SETWORLDSYSTEM(2, 5);
  const auto scaled = OBJECTSTRINGRING(g, 100, 40, 10, 0, 0, 3, "i", 10).layout(metrics);
  ASSERT_EQ(scaled.size(), 1U);
  EXPECT_EQ(scaled[0].start, QPoint(200, 180));

  RecordingDevice window(QSize(200, 200), kDeviceWindow);
  GRAPHICS w(window);
  w.SETSTRINGCOLOR(12).PAINTSTRINGRING(100, 100, 60, 0, 2, 3, "Veldomar ring text");
  for (const QImage* image : surfaces(window, w)) {
    int red = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) red += pixelAt(*image, x, y) == QColor(255, 0, 0);
    }
    EXPECT_GT(red, 50);
  }
}

TEST(StringRing, ArcSine) {
  EXPECT_EQ(GASIN(1.0), std::numbers::pi / 2);
  EXPECT_EQ(GASIN(-1.0), -std::numbers::pi / 2);
  EXPECT_NEAR(GASIN(0.5), std::numbers::pi / 6, 1e-15);
}

}  // namespace
}  // namespace vdm::graphics
