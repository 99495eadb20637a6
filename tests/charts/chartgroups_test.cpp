// Pillar, multi-bar, scatter and integral charts as the recording device logs them: widths and
// centres, stacking, the colours they complete in the caller's vectors, the polygons of the
// stacked areas, and the kept picture of all four.
#include "graphics/charts/charts.h"

#include "graphics/colortable.h"

#include "../graphics/golden.h"
#include "../graphics/surfaces.h"
#include "chartlog.h"

#include <gtest/gtest.h>

namespace vdm::graphics {
namespace {

using drawtest::recordsOf;
using Shapes = std::vector<std::vector<double>>;

using drawtest::kY;

// X and Y each 100 world units for the values 0 to 100, reversed on request.
ChartOptions plainOptions(GRAPHICS& g, bool reversedX = false, bool reversedY = false) {
  // The array is sized to kChartOptionCount first because the writes below go by index, with the Y
  // entries kY places behind their X counterparts.
  ChartOptions o(kChartOptionCount);
  o[kChartDrawStart] = reversedX ? 100.0 : 0.0;
  o[kChartDrawEnd] = reversedX ? 0.0 : 100.0;
  o[kChartValueStart] = 0.0;
  o[kChartValueEnd] = 100.0;
  o[kY + kChartDrawStart] = reversedY ? 100.0 : 0.0;
  o[kY + kChartDrawEnd] = reversedY ? 0.0 : 100.0;
  o[kY + kChartValueStart] = 0.0;
  o[kY + kChartValueEnd] = 100.0;
  // The empty chart is painted on g and receives the array by pointer, so callers clear the device
  // log after this helper and before the chart they want to examine.
  PAINTCHARTEMPTY(g, 0.0, 0.0, &o);
  return o;
}

// Rectangles are compared by their corners (from 0, the fill and mode codes left out); point
// lists, which start after `from` leading values, must match in full.
void expectShapes(const Shapes& drawn, const Shapes& expected, std::size_t from = 0) {
  // A failed ASSERT leaves only this helper, not the calling test, so the caller goes on with its
  // remaining checks. The size check must come first because the loop indexes both lists with the
  // same i.
  ASSERT_EQ(drawn.size(), expected.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    // With from = 1, an integral polygon of 12 expected values must be logged with exactly 13.
    // With from = 0, extra values after the expected ones are tolerated, which is how the codes
    // behind a rectangle's corners are skipped.
    if (from > 0) {
      ASSERT_EQ(drawn[i].size(), from + expected[i].size()) << i;
    } else {
      ASSERT_GE(drawn[i].size(), expected[i].size()) << i;
    }
    for (std::size_t j = 0; j < expected[i].size(); ++j) {
      EXPECT_NEAR(drawn[i][from + j], expected[i][j], 1e-9) << "shape " << i << ", value " << j;
    }
  }
}

// The device has to be declared before g, since members are built in declaration order and g is
// constructed on the device. GoogleTest builds a new fixture for each test, so engine settings
// don't leak between tests, only between the cases of one loop.
class ChartGroupsTest : public ::testing::Test {
 protected:
  drawtest::SettingsRecordingDevice device{QSize(400, 400)};
  GRAPHICS g{device};
};

// Four rows on 100 units leave 25 each, of which a pillar without its own width takes 15: the one
// at 10 runs from 2.5 to 17.5. Each segment starts where the previous one ended, so {5, -5} goes
// up to 5 and back down to 0. A row without values draws nothing, a width of -1 counts as not
// given, and a width of 0 still gives a rectangle, with both sides at x = 60.
TEST_F(ChartGroupsTest, PillarsStackTheirSegmentsOnTheBaseLine) {
  const struct {
    const char* what;
    bool reversedY;
    ChartData data;
    Shapes rectangles;  // x1, y1, x2, y2
  } cases[] = {
      {"four rows make pillars 15 wide",
       false,
       {{10, {10, 20}, {}}, {30, {5, -5}, {}}, {50, {}, {}}, {70, {10}, -1.0}},
       {{2.5, 0, 17.5, 10}, {2.5, 10, 17.5, 30}, {22.5, 0, 37.5, 5}, {22.5, 5, 37.5, 0}, {62.5, 0, 77.5, 10}}},
      {"own widths, zero included", false, {{50, {10}, 4.0}, {60, {10}, 0.0}}, {{48, 0, 52, 10}, {60, 0, 60, 10}}},
      {"reversed Y hangs them down", true, {{50, {10, 20}, 4.0}}, {{48, 0, 52, -10}, {48, -10, 52, -30}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the direction of Y changes here. The base line stays at 0, so 10 and 20 end at -10 and
    // -30.
    const ChartOptions o = plainOptions(g, false, c.reversedY);
    device.clearAll();
    PAINTCHARTPILLAR(g, 0.0, 0.0, o, c.data);
    expectShapes(recordsOf(device, "OBJECTRECTANGLE"), c.rectangles);
  }
}

TEST_F(ChartGroupsTest, MultiBarGroupsAreCentredWithTheirOverlap) {
  // Rows at 20 (three values) and 60 (two values) of four rows: each row has 25 world units.
  const ChartData data = {{20, {10, 20, 30}, {}}, {40, {5, 5, 5}, {}}, {60, {1, 2}, {}}, {80, {7, 8, 9}, {}}};
  // The divisors follow from the widest row, three bars: 1 + 2 * (1 - overlap) + 1.33333333. For
  // an overlap of 0.5 that is 3.33333333, so a bar is 7.5 wide. The two-bar row uses the same
  // width. Keep the eight decimals: with 13/3 instead of 4.33333333 the width moves by about
  // 4.4e-9, more than the tolerance of 1e-9 in expectShapes.
  const struct {
    const char* what;
    std::optional<double> overlap;
    double width;
    // Counted in bar widths, not world units; neighbouring centres lie 1 - overlap apart, and the
    // group is symmetric about its row.
    std::vector<double> threeCentres, twoCentres;  // offsets from the row's x
  } cases[] = {
      {"edge to edge", 0.0, 25 / 4.33333333, {-1, 0, 1}, {-0.5, 0.5}},
      {"one bar width apart", -1.0, 25 / 6.33333333, {-2, 0, 2}, {-1, 1}},
      {"on top of each other", 1.0, 25 / 2.33333333, {0, 0, 0}, {0, 0}},
      {"half overlapping", 0.5, 25 / 3.33333333, {-0.5, 0, 0.5}, {-0.25, 0.25}},
      {"out of range like 1", 1.5, 25 / 2.33333333, {0, 0, 0}, {0, 0}},
      {"none like 1", std::nullopt, 25 / 2.33333333, {0, 0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChartOptions o = plainOptions(g);
    device.clearAll();
    PAINTCHARTMULTIBAR(g, 0.0, 0.0, o, data, nullptr, c.overlap);
    const Shapes all = recordsOf(device, "OBJECTRECTANGLE");
    // The rows hold 3, 3, 2 and 3 values, so the log has 11 bars. The row at 20 owns entries 0 to
    // 2 and the row at 60 owns entries 6 and 7, which the comparison below picks out.
    ASSERT_EQ(all.size(), 11u);
    Shapes expected;
    for (std::size_t k = 0; k < 3; ++k) {
      // For an overlap of 0.5 the first centre is 20 - 0.5 * 7.5 = 16.25, and its bar reaches from
      // 12.5 to 20.
      const double centre = 20 + c.threeCentres[k] * c.width;
      expected.push_back({centre - c.width / 2, 0, centre + c.width / 2, data[0].y[k]});
    }
    for (std::size_t k = 0; k < 2; ++k) {
      const double centre = 60 + c.twoCentres[k] * c.width;
      expected.push_back({centre - c.width / 2, 0, centre + c.width / 2, data[2].y[k]});
    }
    expectShapes({all[0], all[1], all[2], all[6], all[7]}, expected);
  }
}

// The vector starts with two entries, one of them empty, while the longest row has three values.
// Both charts must fill the gap and append the missing entry, each with the fill colour in force
// at the call.
TEST_F(ChartGroupsTest, SeriesColoursAreCompletedInTheCallersVector) {
  g.SETFILLCOLOR(5).SETLINECOLOR(3);
  const std::uint32_t fill = g.NFILLCOLOR_;
  const std::uint32_t line = g.NLINECOLOR_;
  ChartOptions o = plainOptions(g);
  // The bars are outlined in the label colour, not in the caller's line colour; the distinct value
  // makes the two distinguishable in the check of drawn[i].line.
  o[kChartLabelColor] = QColor(10, 20, 30);
  const ChartData data = {{30, {10, 20}, {}}, {60, {10, 20, 30}, {}}};
  const struct {
    const char* what;
    std::function<void(ChartColors*)> draw;
  } charts[] = {
      {"pillar", [&](ChartColors* c) { PAINTCHARTPILLAR(g, 0.0, 0.0, o, data, c); }},
      {"multi-bar", [&](ChartColors* c) { PAINTCHARTMULTIBAR(g, 0.0, 0.0, o, data, c, 0.0); }},
  };
  for (const auto& c : charts) {
    SCOPED_TRACE(c.what);
    device.clearAll();
    ChartColors colors = {KitColor(4L), std::nullopt};
    c.draw(&colors);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(std::get<long>(colors[0]->value()), 4L) << "a given colour stays untouched";
    for (std::size_t k = 1; k < 3; ++k) {
      ASSERT_TRUE(colors[k]);
      EXPECT_EQ(std::get<QColor>(colors[k]->value()), g.CHANGERGB2COLOR(fill));
    }
    // The five bars come from rows of two and three values, so the series index restarts at the
    // third bar: i = 0, 1 and then i - 2 = 0, 1, 2.
    const std::uint32_t series[] = {g.CHANGENUM2RGB(4), fill, fill};
    const auto drawn = device.drawn("OBJECTRECTANGLE");
    ASSERT_EQ(drawn.size(), 5u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i].fill, series[i < 2 ? i : i - 2]) << i;
      EXPECT_EQ(drawn[i].line, g.CHANGECOLOR2RGB(QColor(10, 20, 30))) << i;
    }
    // The charts switch both colours while drawing and have to put them back; otherwise the second
    // chart would complete its vector with the wrong fill.
    EXPECT_EQ(g.NFILLCOLOR_, fill);
    EXPECT_EQ(g.NLINECOLOR_, line);
    // The colour vector is optional, so a null pointer has to be accepted as well.
    c.draw(nullptr);
  }
}

// X is stretched to 2 units per value and Y shrunk to 0.5, with the chart standing at x = 5. The
// point (50, 40) thus lands at 5 + 100 = 105 and 20, and its third value 7 passes through
// unmapped. Marker shape 1 is logged as a point group, shapes 0 and 5 as marker groups.
TEST_F(ChartGroupsTest, ScatterPointsAreMappedCopiesDrawnAsPixelsOrMarkers) {
  ChartOptions o = plainOptions(g);
  // These overrides come after plainOptions, so the scatter chart has to map with the array as
  // passed in, not with the axes of the empty chart painted before.
  o[kChartDrawEnd] = 200.0;
  o[kY + kChartDrawEnd] = 50.0;
  const std::vector<WorldRow> points = {{{10, 10}}, {{50, 40, 7}}, {{20, 100}, KitColor(4L)}};
  const struct {
    long shape;
    const char* kind;
  } cases[] = {{1, "OBJECTPOINTGROUP"}, {0, "OBJECTMARKERGROUP"}, {5, "OBJECTMARKERGROUP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    device.clearAll();
    g.NMARKERSURF_ = c.shape;
    PAINTCHARTSCATTER(g, 5.0, 0.0, o, points);
    // All points go out in a single group, even though the last one carries a colour of its own.
    EXPECT_EQ(device.records().size(), 1u);
    expectShapes(recordsOf(device, c.kind), {{25, 5, 105, 20, 7, 45, 50}}, 2);
    EXPECT_EQ(points[1].values, (std::vector<double>{50, 40, 7})) << "the caller's points stay";
  }
}

// Each layer joins the row totals in order of x, drops to the base line at the last x, returns to
// the first and closes on its starting point. The first layer sums all series, giving 6, 12 and 4
// at x = 10, 20 and 30. Each further layer leaves out one more series from the end: 3, 8, 4 and
// then 1, 4, 2. This order matters, because a smaller layer must be painted over the larger one
// for its band to show.
TEST_F(ChartGroupsTest, IntegralLayersAreClosedPolygonsUnderShrinkingTotals) {
  // The second row has two series of three and is padded with 0; x is not in axis order.
  const struct {
    const char* what;
    bool reversed;
    Shapes polygons;  // the points after the fill switch
  } cases[] = {
      {"ascending X",
       false,
       {{10, 6, 20, 12, 30, 4, 30, 0, 10, 0, 10, 6},
        {10, 3, 20, 8, 30, 4, 30, 0, 10, 0, 10, 3},
        {10, 1, 20, 4, 30, 2, 30, 0, 10, 0, 10, 1}}},
      {"reversed X",
       true,
       {{-10, 6, -20, 12, -30, 4, -30, 0, -10, 0, -10, 6},
        {-10, 3, -20, 8, -30, 4, -30, 0, -10, 0, -10, 3},
        {-10, 1, -20, 4, -30, 2, -30, 0, -10, 0, -10, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChartOptions o = plainOptions(g, c.reversed);
    // Width 4 and pattern 2 differ from the 1 and 0 expected of the outlines, so the checks can
    // tell the chart's own settings from the caller's.
    g.SETLINECOLOR(3).SETFILLCOLOR(5).SETLINEWIDTH(4).SETLINEPATTERN(2);
    const std::uint32_t line = g.NLINECOLOR_;
    const std::uint32_t fill = g.NFILLCOLOR_;
    device.clearAll();
    ChartData data = {{10, {1, 2, 3}, {}}, {30, {2, 2}, {}}, {20, {4, 4, 4}, {}}};
    ChartColors colors = {std::nullopt, KitColor(4L)};
    PAINTCHARTINTEGRAL(g, 0.0, 0.0, o, data, &colors, 1, 1);

    // Index 1 is still the row at x = 30, so the chart works in x order without reordering the
    // caller's rows.
    EXPECT_EQ(data[1].y, (std::vector<double>{2, 2, 0})) << "padded in the caller's rows";
    ASSERT_EQ(colors.size(), 3u);
    // Unlike the bar charts, which fill gaps with the current fill colour as a QColor, this chart
    // fills them with a row number of the colour table, counted from 1. Only the range is checked,
    // not the particular row.
    for (std::size_t k : {0u, 2u}) {
      ASSERT_TRUE(colors[k]);
      const long row = std::get<long>(colors[k]->value());
      EXPECT_GE(row, 1);
      EXPECT_LE(row, static_cast<long>(gColorArray.size()));
    }
    EXPECT_EQ(std::get<long>(colors[1]->value()), 4L);

    expectShapes(recordsOf(device, "OBJECTPOLYGON"), c.polygons, 1);
    const auto fills = device.drawn("OBJECTPOLYGON");
    ASSERT_EQ(fills.size(), 3u);
    // Colour k belongs to the k-th polygon drawn. Polygon 0 is the total of all series, so colour
    // 0 stays visible only in the topmost band, which at x = 10 is the last value, from 3 to 6.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(fills[k].fill, g.toRgb(*colors[k])) << k;

    Shapes tops;
    // The first six values are the three upper points. Outlines and markers follow only these,
    // without the base line and the closing point.
    for (const auto& p : c.polygons) tops.push_back({p.begin(), p.begin() + 6});
    expectShapes(recordsOf(device, "OBJECTLINIENGROUP"), tops, 2);
    for (const auto& d : device.drawn("OBJECTLINIENGROUP")) {
      EXPECT_EQ(d.line, line) << "outlines in the caller's line colour";
      EXPECT_EQ(d.lineWidth, 1);
      EXPECT_EQ(d.linePattern, 0);
    }
    expectShapes(recordsOf(device, "OBJECTMARKERGROUP"), tops, 2);
    for (const auto& d : device.drawn("OBJECTMARKERGROUP")) EXPECT_EQ(d.fill, g.CHANGENUM2RGB(15));

    EXPECT_EQ(g.NLINECOLOR_, line);
    EXPECT_EQ(g.NFILLCOLOR_, fill);
    EXPECT_EQ(g.NLINEWIDTH_, 4);
    EXPECT_EQ(g.NLINEPATTERN_, 2);
  }
}

// For the single row {3, 5} the first and last x coincide, so the polygon 40,8 40,0 40,0 40,8 has
// no area but is still drawn, once per series.
TEST_F(ChartGroupsTest, IntegralEdgeCases) {
  const ChartOptions o = plainOptions(g);
  const struct {
    const char* what;
    ChartData data;
    long outline, markers;
    Shapes polygons;
  } cases[] = {
      {"no rows", {}, 1, 1, {}},
      {"no series", {{10, {}, {}}, {20, {}, {}}}, 1, 1, {}},
      {"one row goes down to the base line and back",
       {{40, {3, 5}, {}}},
       0,
       0,
       {{40, 8, 40, 0, 40, 0, 40, 8}, {40, 3, 40, 0, 40, 0, 40, 3}}},
      {"outline and markers only when exactly 1",
       {{40, {3}, {}}, {50, {4}, {}}},
       2,
       -1,
       {{40, 3, 50, 4, 50, 0, 40, 0, 40, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.clearAll();
    // The chart may pad the rows it is given, and the table is const, so it works on a copy.
    ChartData data = c.data;
    PAINTCHARTINTEGRAL(g, 0.0, 0.0, o, data, nullptr, c.outline, c.markers);
    expectShapes(recordsOf(device, "OBJECTPOLYGON"), c.polygons, 1);
    // The polygons must be the only records, so an outline value of 2 or a marker value of -1
    // counts as off, and empty data draws nothing even with both set to 1.
    EXPECT_EQ(device.records().size(), c.polygons.size()) << "nothing else drawn";
  }
}

TEST(ChartPicture, PillarMultiBarIntegralAndScatterChartsMatchTheKeptPicture) {
  MemoryDevice device(QSize(480, 360));
  GRAPHICS g(device);
  g.SETWORLDSYSTEM(1.0, 1.0).SETWORLDORIGIN(0, 0);
  g.SETFILLCOLOR(15).PAINTRECTANGLE(0, 0, 480, 360, 1);
  g.SETLINECOLOR(1);
  // The frame is painted while the argument of a chart call is evaluated, so it always lies
  // beneath the chart. The same x and y must be given to both, or the chart would be displaced
  // from its frame.
  const auto frame = [&](double x, double y) {
    ChartOptions o(kChartOptionCount);
    o[kChartDrawStart] = 0.0;
    o[kChartDrawEnd] = 190.0;
    o[kChartValueStart] = 0.0;
    o[kChartValueEnd] = 10.0;
    o[kChartTickInterval] = 2.0;
    o[kY + kChartDrawStart] = 0.0;
    o[kY + kChartDrawEnd] = 130.0;
    o[kY + kChartValueStart] = 0.0;
    o[kY + kChartValueEnd] = 20.0;
    o[kY + kChartTickInterval] = 5.0;
    o[kChartFrameShown] = 1L;
    PAINTCHARTEMPTY(g, x, y, &o);
    return o;
  };
  // Three given colours cover all three series, so no chart has to choose one itself and the
  // picture stays reproducible.
  ChartColors colors = {KitColor(4L), KitColor(3L), KitColor(6L)};
  const ChartData bars = {
      {1, {3, 5, 2}, {}}, {3, {6, 2, 4}, {}}, {5, {4, 4, 4}, {}}, {7, {2, 7, 1}, {}}, {9, {5, 3, 6}, {}}};
  PAINTCHARTPILLAR(g, 30.0, 205.0, frame(30.0, 205.0), bars, &colors);
  PAINTCHARTMULTIBAR(g, 270.0, 205.0, frame(270.0, 205.0), bars, &colors, 0.0);
  ChartData areas = {{0, {3, 5, 2}, {}}, {2, {6, 2, 4}, {}}, {4, {4, 4, 4}, {}},
                     {6, {2, 7, 1}, {}}, {8, {5, 3, 6}, {}}, {10, {3, 3, 3}, {}}};
  g.SETMARKERSURFACE(2).SETMARKERSIZE(4);
  PAINTCHARTINTEGRAL(g, 30.0, 30.0, frame(30.0, 30.0), areas, &colors, 1, 1);
  std::vector<WorldRow> points;
  // 41 points cover X from 0 to 10 in steps of 0.25; Y swings between 2 and 18 and so stays inside
  // the axis range of 0 to 20.
  for (int i = 0; i <= 40; ++i) points.push_back({{i / 4.0, 10.0 + 8.0 * std::sin(i / 5.0)}});
  g.SETMARKERSURFACE(5).SETMARKERSIZE(3).SETLINECOLOR(4);
  PAINTCHARTSCATTER(g, 270.0, 30.0, frame(270.0, 30.0), points);
  drawtest::expectMatchesGolden(device.image(), QStringLiteral("chart_groups.png"));

  // Worked out from the frame, not from the picture: the pillar chart's frame stands at (30, 205)
  // with 19 pixels per X unit and 6.5 per Y unit, so the pillar at X = 1 stands at x = 49 and
  // stacks 3, 5 and 2 in table colours 4, 3 and 6 up to y = 270; the paper above is white.
  const struct {
    const char* what;
    // The segment borders lie at 205 + 6.5 * 3 = 224.5, 205 + 6.5 * 8 = 257 and 270. Each sample
    // height stays several pixels away from them, so outlines don't disturb the colour check.
    int y;
    QColor colour;
  } pixels[] = {
      {"first value, 0 to 3", 214, QColor(160, 0, 0)},
      {"second value, 3 to 8", 240, QColor(0, 160, 160)},
      {"third value, 8 to 10", 263, QColor(160, 160, 0)},
      {"above the pillar", 285, QColor(255, 255, 255)},
  };
  for (const auto& p : pixels) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(drawtest::pixelAt(device.image(), 49, p.y), p.colour);
  }
}

}  // namespace
}  // namespace vdm::graphics
