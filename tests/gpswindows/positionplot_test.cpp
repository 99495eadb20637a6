// The position plot's model: the area around the first position, its growth, the cap of 2,500
// positions, the scale bars and their labels, and positions the library refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gpswindows/positionplot.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::gpswindows {
namespace {

// Both library calls must succeed before each test. A fatal failure in SetUp keeps the test body
// from running, so a library that did not start is not mistaken for a fault of the plot.
class PositionPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(setdllinit());
    ASSERT_TRUE(setlanguage(2));
  }
};

constexpr double kD = PositionPlot::kFirstExtentDeg;

// Positions come in as degrees times 100 plus minutes: 1130.0 is 11 + 30/60 = 11.5 degrees and
// 4806.0 is 48 + 6/60 = 48.1. The first one lies in the middle of an area kD wide and high.
TEST_F(PositionPlotTest, TheFirstPositionGetsATenthOfAnArcSecondAroundIt) {
  PositionPlot plot;
  EXPECT_TRUE(plot.empty());
  // 11 deg 30.000 min east, 48 deg 6.000 min north.
  ASSERT_TRUE(plot.add(1130.0, 4806.0));
  EXPECT_FALSE(plot.empty());
  EXPECT_NEAR(plot.lonMin(), 11.5 - kD / 2, 1e-12);
  EXPECT_NEAR(plot.lonMax(), 11.5 + kD / 2, 1e-12);
  EXPECT_NEAR(plot.latMin(), 48.1 - kD / 2, 1e-12);
  EXPECT_NEAR(plot.latMax(), 48.1 + kD / 2, 1e-12);
  ASSERT_EQ(plot.points().size(), 1u);
  EXPECT_NEAR(plot.points()[0].longitude, 11.5, 1e-12);
  EXPECT_TRUE(plot.fullDrawDue());
  // South and west: negative notation gives negative degrees.
  PositionPlot south;
  ASSERT_TRUE(south.add(-7030.0, -3330.0));
  EXPECT_NEAR(south.points()[0].longitude, -70.5, 1e-12);
  EXPECT_NEAR(south.points()[0].latitude, -33.5, 1e-12);
}

// Only a limit that the position passes moves, and it moves to the position plus a quarter of the
// old extent. South-west by three half extents is -1.5 kD, less 0.25 gives -1.75, while the
// opposite limits stay at 0.5.
TEST_F(PositionPlotTest, TheAreaGrowsByAQuarterOfItsOldExtent) {
  struct Case {
    const char* what;
    double lon, lat;                        // minutes added to 1130.0 and 4806.0
    double lonMin, lonMax, latMin, latMax;  // in units of kD around 11.5 and 48.1
    bool grew;
  };
  // The factor 60 turns degrees into minutes, the unit of the last digits before and after the
  // point in 1130.0.
  const double edge = kD / 2 * 60.0;  // the first area's half extent in minutes
  const Case cases[] = {
      {"inside", 0.0, 0.0, -0.5, 0.5, -0.5, 0.5, false},
      {"just beyond the eastern limit", edge * 1.0001, 0.0, -0.5, 0.75, -0.5, 0.5, true},
      {"south-west: both limits", -edge * 3, -edge * 3, -1.75, 0.5, -1.75, 0.5, true},
      {"north", 0.0, edge * 5, -0.5, 0.5, -0.5, 2.75, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PositionPlot plot;
    ASSERT_TRUE(plot.add(1130.0, 4806.0));
    // The first position has already asked for a full draw. Clearing that request here lets
    // fullDrawDue() below answer for the second position alone.
    plot.fullDrawDone();
    ASSERT_TRUE(plot.add(1130.0 + c.lon, 4806.0 + c.lat));
    EXPECT_NEAR(plot.lonMin(), 11.5 + c.lonMin * kD, 1e-8);
    EXPECT_NEAR(plot.lonMax(), 11.5 + c.lonMax * kD, 1e-8);
    EXPECT_NEAR(plot.latMin(), 48.1 + c.latMin * kD, 1e-8);
    EXPECT_NEAR(plot.latMax(), 48.1 + c.latMax * kD, 1e-8);
    EXPECT_EQ(plot.fullDrawDue(), c.grew);
    // The newest position lies strictly inside.
    const PlotPoint& last = plot.points().back();
    EXPECT_GT(last.longitude, plot.lonMin());
    EXPECT_LT(last.longitude, plot.lonMax());
    EXPECT_GT(last.latitude, plot.latMin());
    EXPECT_LT(last.latitude, plot.latMax());
  }
}

TEST_F(PositionPlotTest, ThePosition2501DropsTheFirstAndKeepsTheArea) {
  PositionPlot plot;
  ASSERT_TRUE(plot.add(1130.0, 4806.0));
  ASSERT_TRUE(plot.add(1131.0, 4807.0));
  const double area[] = {plot.lonMin(), plot.lonMax(), plot.latMin(), plot.latMax()};
  // Two positions are in, and i from 2 to 2500 adds 2499 more, 2501 in all. The offsets reach at
  // most 0.49 and 0.39 minutes, inside the area the first two span, so it has no cause to grow and
  // can be compared exactly.
  for (int i = 2; i < 2501; ++i) ASSERT_TRUE(plot.add(1130.0 + (i % 50) * 0.01, 4806.0 + (i % 40) * 0.01));
  ASSERT_EQ(plot.points().size(), PositionPlot::kMaxPoints);
  // The oldest position is gone, so the front is now 1131.0, one minute further east. The area
  // still covers the dropped one, as it is not worked out again.
  EXPECT_NEAR(plot.points().front().longitude, 11.5 + 1.0 / 60.0, 1e-12);
  const double now[] = {plot.lonMin(), plot.lonMax(), plot.latMin(), plot.latMax()};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(now[i], area[i]) << i;
  plot.reset();
  EXPECT_TRUE(plot.empty());
  EXPECT_TRUE(plot.points().empty());
}

// The bar is the largest power of ten that fits into the width, but at least 1 m: 99999 gives
// 10000, and exactly 10 gives 10.
TEST_F(PositionPlotTest, ScaleBarsArePowersOfTenCentredOnTheAxis) {
  struct Case {
    double metres;
    double bar;
    std::string label;
  };
  const Case cases[] = {
      {700.0, 100.0, "100 m"},     {1500.0, 1000.0, "1 km"}, {10.0, 10.0, "10 m"},
      {99999.0, 10000.0, "10 km"}, {0.4, 1.0, "1 m"},  // narrower than a metre: a 1 m bar longer than the area
      {2.5e6, 1e6, "1000 km"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    const ScaleBar bar = scaleBarFor(10.0, 11.0, c.metres);
    EXPECT_EQ(bar.metres, c.bar);
    EXPECT_EQ(scaleLabel(bar.metres), c.label);
    // The axis from 10 to 11 is one unit long, so the bar takes the share bar/metres of it. For
    // 0.4 m that is 2.5 units, from 9.25 to 11.75, beyond both ends.
    const double length = c.bar / c.metres;
    EXPECT_NEAR(bar.to - bar.from, length, 1e-12);
    EXPECT_NEAR((bar.from + bar.to) / 2, 10.5, 1e-12);
    EXPECT_TRUE(bar.shown());
  }
  EXPECT_FALSE(scaleBarFor(10.0, 11.0, 0.0).shown());
  EXPECT_FALSE(scaleBarFor(10.0, 11.0, -5.0).shown());
  EXPECT_FALSE(scaleBarFor(10.0, 10.0, 5.0).shown());
  // A bar west of the prime meridian and south of the equator is drawn.
  EXPECT_TRUE(scaleBarFor(-1.0, -0.5, 700.0).shown());
  EXPECT_EQ(limitLabel(11.5), "11.50000");
  // Five decimals round this value to zero, but the minus sign stays.
  EXPECT_EQ(limitLabel(-0.000004), "-0.00000");
}

TEST_F(PositionPlotTest, TheBarsMeasureThePlotAreaInMetres) {
  // About 700 m east-west and 300 m north-south at 48 deg north.
  PositionPlot plot;
  ASSERT_TRUE(plot.add(1130.0, 4806.0));
  ASSERT_TRUE(plot.add(1130.56, 4806.16));
  double e1 = 0, n1 = 0, e2 = 0, n2 = 0;
  // The two corners are converted to metres on their own, which gives the expected width without
  // asking the plot for it.
  ASSERT_TRUE(coordtrans4(plot.lonMin(), plot.latMin(), 6, 10, e1, n1, 3, 10, 0));
  ASSERT_TRUE(coordtrans4(plot.lonMax(), plot.latMax(), 6, 10, e2, n2, 3, 10, 0));
  ASSERT_GT(e2 - e1, 650.0);
  ASSERT_LT(e2 - e1, 750.0);
  EXPECT_EQ(plot.barX().metres, 100.0);
  EXPECT_EQ(scaleLabel(plot.barX().metres), "100 m");
  EXPECT_NEAR(plot.barX().to - plot.barX().from, (plot.lonMax() - plot.lonMin()) * 100.0 / (e2 - e1), 1e-9);
  EXPECT_EQ(plot.barY().metres, 100.0);
}

// The position is refused as a whole: the valid longitude is not taken over either, and the limits
// stay exactly as they were.
TEST_F(PositionPlotTest, ARefusedPositionChangesNothing) {
  PositionPlot plot;
  ASSERT_TRUE(plot.add(1130.0, 4806.0));
  const double lonMin = plot.lonMin();
  std::string error;
  EXPECT_FALSE(plot.add(1130.0, 9500.0, &error));  // 95 degrees north
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(plot.points().size(), 1u);
  EXPECT_EQ(plot.lonMin(), lonMin);
}

}  // namespace
}  // namespace vdm::gpswindows
