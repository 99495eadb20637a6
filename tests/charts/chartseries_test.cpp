// Bar, line and spline charts as the recording device logs them, their colours, empty and
// degenerate input, and the kept picture of an autoscaled line chart with markers.
#include "graphics/charts/charts.h"

#include "../graphics/golden.h"
#include "../graphics/surfaces.h"
#include "chartlog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vdm::graphics {
namespace {

using drawtest::recordsOf;

using drawtest::kY;

// X from 0 to 200 world units for values 0 to 100, Y from 0 to 100 for values 0 to 50.
ChartOptions stretchedOptions(RecordingDevice& device, GRAPHICS& g, bool reversedX = false) {
  // Both axes map one value to two world units, 200 / 100 and 100 / 50, so expected coordinates
  // are simply doubled values.
  ChartOptions o(kChartOptionCount);
  // Reversing swaps the drawing ends and leaves the value range ascending; the value 10 then lands
  // at -20 instead of 20.
  o[kChartDrawStart] = reversedX ? 200.0 : 0.0;
  o[kChartDrawEnd] = reversedX ? 0.0 : 200.0;
  o[kChartValueStart] = 0.0;
  o[kChartValueEnd] = 100.0;
  o[kY + kChartDrawStart] = 0.0;
  o[kY + kChartDrawEnd] = 100.0;
  o[kY + kChartValueStart] = 0.0;
  o[kY + kChartValueEnd] = 50.0;
  // Drawing the empty chart completes the array in place, so that the series functions get
  // filled-in options.
  PAINTCHARTEMPTY(g, 0.0, 0.0, &o);
  // Removes the axes and labels just drawn, and whatever an earlier case left behind, so a test
  // finds nothing but its own series in the log.
  device.clear();
  return o;
}

class ChartSeriesTest : public ::testing::Test {
 protected:
  RecordingDevice device{QSize(400, 400)};
  GRAPHICS g{device};
};

TEST_F(ChartSeriesTest, BarsStandOnTheOriginLineWithTheirOwnOrTheDefaultWidth) {
  // A default bar takes 60 percent of its row's share: 200 / 10 rows = 20, so 12 wide, and the
  // value 5 at x = 10 spans 4 to 16. With three rows the default is 40, which the width -1 falls
  // back to. A width of 0 is honoured as a bar without breadth, and 2.5 counts in world units
  // around the centre: 8.75 to 11.25.
  const struct {
    const char* what;
    bool reversed;
    ChartData data;
    std::vector<std::vector<double>> rectangles;  // x1, y1, x2, y2
  } cases[] = {
      {"ten rows share the stretch",
       false,
       {{5, {10}, {}},
        {15, {20}, {}},
        {25, {5}, {}},
        {35, {5}, {}},
        {45, {5}, {}},
        {55, {5}, {}},
        {65, {5}, {}},
        {75, {5}, {}},
        {85, {5}, {}},
        {95, {50}, {}}},
       {{4, 0, 16, 20},
        {24, 0, 36, 40},
        {44, 0, 56, 10},
        {64, 0, 76, 10},
        {84, 0, 96, 10},
        {104, 0, 116, 10},
        {124, 0, 136, 10},
        {144, 0, 156, 10},
        {164, 0, 176, 10},
        {184, 0, 196, 100}}},
      {"own widths",
       false,
       {{5, {30}, 2.5}, {10, {30}, -1.0}, {20, {30}, 0.0}},
       {{8.75, 0, 11.25, 60}, {0, 0, 40, 60}, {40, 0, 40, 60}}},
      {"below the value start reaches down", false, {{50, {-10}, 4.0}}, {{98, 0, 102, -20}}},
      {"reversed X mirrors the bars", true, {{10, {10}, 4.0}, {20, {10}, 4.0}}, {{-22, 0, -18, 20}, {-42, 0, -38, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChartOptions o = stretchedOptions(device, g, c.reversed);
    PAINTCHARTBAR(g, 0.0, 0.0, o, c.data, KitColor(4L));
    std::vector<std::vector<double>> drawn;
    // Keeps the four corner coordinates and drops whatever else the record of a rectangle holds.
    for (const auto& r : recordsOf(device, "OBJECTRECTANGLE")) drawn.push_back({r[0], r[1], r[2], r[3]});
    ASSERT_EQ(drawn.size(), c.rectangles.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(drawn[i][j], c.rectangles[i][j], 1e-9) << i << "," << j;
    }
  }
}

TEST_F(ChartSeriesTest, ChartsColourOnlyWhileTheyDraw) {
  g.SETLINECOLOR(3).SETFILLCOLOR(5);
  ChartOptions o = stretchedOptions(device, g);
  // Set after the options were completed; the bars' outline is expected to pick it up from the X
  // axis's label colour entry.
  o[kChartLabelColor] = QColor(10, 20, 30);
  const std::uint32_t line = g.NLINECOLOR_;
  const std::uint32_t fill = g.NFILLCOLOR_;
  const ChartData data = {{10, {10}, {}}, {50, {40}, {}}};

  // Record the colours each figure is drawn with, by drawing into a real image and reading it.
  MemoryDevice image(QSize(300, 300));
  GRAPHICS p(image);
  // The origin at (50, 50) puts the bar for value 50 around x = 150. Its width of 40 reaches from
  // 130 to 170 and its height of 80 from 50 to 130, so (150, 90) is its middle and (130, 90) its
  // left edge.
  p.SETWORLDORIGIN(50, 50).SETLINECOLOR(3).SETFILLCOLOR(5);
  ChartOptions po = o;
  PAINTCHARTBAR(p, 0.0, 0.0, po, {{50, {40}, 40.0}});
  // fill was read from the other engine, which works because both were set to table row 5.
  EXPECT_EQ(drawtest::pixelAt(image.image(), 150, 90), p.qcolor(fill)) << "filled with the fill colour";
  EXPECT_EQ(drawtest::pixelAt(image.image(), 130, 90), QColor(10, 20, 30)) << "outlined in the X label colour";

  // The calls are wrapped in functions so that one loop can run them all on the shared engine;
  // each must hand back line and fill colour, whether it was given a colour or not.
  const struct {
    const char* what;
    std::function<void()> draw;
  } charts[] = {
      {"bar", [&] { PAINTCHARTBAR(g, 0.0, 0.0, o, data, KitColor(9L)); }},
      {"bar without colour", [&] { PAINTCHARTBAR(g, 0.0, 0.0, o, data); }},
      {"line", [&] { PAINTCHARTLINE(g, 0.0, 0.0, o, data, 1, KitColor(9L)); }},
      {"spline", [&] { PAINTCHARTSPLINE(g, 0.0, 0.0, o, data, std::nullopt, 1); }},
  };
  for (const auto& c : charts) {
    SCOPED_TRACE(c.what);
    c.draw();
    EXPECT_EQ(g.NLINECOLOR_, line);
    EXPECT_EQ(g.NFILLCOLOR_, fill);
  }
}

TEST_F(ChartSeriesTest, TheLineJoinsRowsInOrderAndMarksThemOnRequest) {
  // The group starts with the first point twice, so a single row still yields one stroke, from
  // (20, 20) to itself. Rows are joined as given: 10, 50, 30 goes to 100 and back to 60. Of the
  // marker codes tried, 1 draws markers, while 0 and 2 draw none.
  const struct {
    const char* what;
    ChartData data;
    long markers;
    std::vector<double> line;      // the logged line group after its two offsets
    std::vector<double> markers_;  // the logged marker group after its two offsets; empty for none
  } cases[] = {
      {"one row, one stroke", {{10, {10}, {}}}, 1, {20, 20, 20, 20}, {20, 20}},
      {"unsorted rows back and forth",
       {{10, {10}, {}}, {50, {0}, {}}, {30, {25}, {}}},
       0,
       {20, 20, 20, 20, 100, 0, 60, 50},
       {}},
      {"markers 2 draw none", {{10, {10}, {}}, {20, {10}, {}}}, 2, {20, 20, 20, 20, 40, 20}, {}},
      {"markers at every point", {{10, {10}, {}}, {20, {10}, {}}}, 1, {20, 20, 20, 20, 40, 20}, {20, 20, 40, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Also empties the log, so each case finds exactly one line group.
    const ChartOptions o = stretchedOptions(device, g);
    PAINTCHARTLINE(g, 0.0, 0.0, o, c.data, c.markers);
    const auto lines = recordsOf(device, "OBJECTLINIENGROUP");
    ASSERT_EQ(lines.size(), 1u);
    // Skips the two offsets at the front of the record, leaving plain x, y pairs.
    EXPECT_EQ(std::vector<double>(lines[0].begin() + 2, lines[0].end()), c.line);
    const auto marks = recordsOf(device, "OBJECTMARKERGROUP");
    if (c.markers_.empty()) {
      EXPECT_TRUE(marks.empty());
    } else {
      ASSERT_EQ(marks.size(), 1u);
      EXPECT_EQ(std::vector<double>(marks[0].begin() + 2, marks[0].end()), c.markers_);
    }
  }
}

TEST_F(ChartSeriesTest, ASplineSeriesIsDrawnFromItsLeftEnd) {
  // A series whose first x is greater than its last is turned round as a whole and not sorted: 10,
  // 12, 5, 1 becomes 1, 5, 12, 10, doubled to 2, 10, 24, 20.
  const struct {
    const char* what;
    std::vector<double> xs;
    std::vector<double> drawnXs;  // world x of the points handed to the spline, in order
  } cases[] = {
      {"ascending", {1, 5, 8, 10}, {2, 10, 16, 20}},
      {"descending is reversed", {10, 8, 5, 1}, {2, 10, 16, 20}},
      {"only the ends are compared", {10, 12, 5, 1}, {2, 10, 24, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChartOptions o = stretchedOptions(device, g);
    ChartData data;
    for (double x : c.xs) data.push_back({x, {x}, {}});
    PAINTCHARTSPLINE(g, 0.0, 0.0, o, data, 2.0);
    const auto splines = recordsOf(device, "OBJECTSPLINE");
    ASSERT_EQ(splines.size(), 1u);
    EXPECT_EQ(splines[0][0], 2.0) << "the smoothing goes through";
    std::vector<double> xs;
    // The record holds the smoothing first and then x, y pairs, so the x values sit at the odd
    // indices; the bound makes sure that a y follows each.
    for (std::size_t i = 1; i + 1 < splines[0].size(); i += 2) xs.push_back(splines[0][i]);
    EXPECT_EQ(xs, c.drawnXs);
  }
}

TEST_F(ChartSeriesTest, EmptyDataOrAChartWithoutScaleDrawsNothing) {
  // These options never go through stretchedOptions, so apart from the empty value span they are
  // unfilled; the series functions have to cope with that and draw nothing.
  ChartOptions flat(kChartOptionCount);
  flat[kChartValueStart] = 4.0;
  flat[kChartValueEnd] = 4.0;
  const ChartData one = {{4, {1}, {}}};
  // Rows exist here but carry no y, which must count as no data and not lead to reading a missing
  // first value.
  const ChartData noY = {{4, {}, {}}, {6, {}, {}}};
  const ChartOptions stretched = stretchedOptions(device, g);
  const struct {
    const char* what;
    // Held by reference, so flat and stretched have to outlive the table.
    const ChartOptions& options;
    ChartData data;
  } cases[] = {
      {"no rows", stretched, {}},
      {"rows without y", stretched, noY},
      {"empty value span", flat, one},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.clear();
    PAINTCHARTBAR(g, 0.0, 0.0, c.options, c.data);
    PAINTCHARTLINE(g, 0.0, 0.0, c.options, c.data, 1);
    PAINTCHARTSPLINE(g, 0.0, 0.0, c.options, c.data, std::nullopt, 1);
    EXPECT_TRUE(device.records().empty());
  }
}

TEST(ChartPicture, AnAutoscaledLineChartWithMarkersMatchesTheKeptPicture) {
  MemoryDevice device(QSize(480, 360));
  GRAPHICS g(device);
  g.SETWORLDSYSTEM(1.0, 1.0).SETWORLDORIGIN(0, 0);
  // 21 samples over 0 to 200 fall on every multiple of 10, the points that the pixel checks
  // further down interpolate between.
  const ChartData data =
      SETMATHGRAPHARRAY([](double x) { return 40.0 * std::sin(x / 15.0) + 0.3 * x; }, 0.0, 200.0, 21);
  ChartOptions o(kChartOptionCount);
  o[kChartDrawStart] = 0.0;
  o[kChartDrawEnd] = 400.0;
  o[kY + kChartDrawStart] = 0.0;
  o[kY + kChartDrawEnd] = 280.0;
  o[kChartTitle] = std::string("Distance");
  o[kY + kChartTitle] = std::string("Height");
  o[kChartGridLines] = 3L;
  o[kChartGridColor] = 7L;
  o[kChartArrow] = 1L;
  o[kY + kChartArrow] = 1L;
  o[kChartBackgroundShown] = 1L;
  o[kChartBackgroundColor] = 15L;
  o[kChartFrameShown] = 1L;
  // The lower left corner of the axes before scaling. Since the Y range starts at -20, scaling
  // lifts y by 280 * 20 / 109, about 51.38, to 96.38; x stays at 50 because the X range starts at
  // 0.
  double x = 50.0;
  double y = 45.0;
  // The order matters: scaling stores the ranges and moves the origin, the empty chart draws with
  // them, and the line must then use the same x, y and options to match the axes.
  SETAUTOSCALE(g, o, data, 10, 8, 0, &x, &y);
  PAINTCHARTEMPTY(g, x, y, &o);
  // Set after the axes are drawn, so the wider line applies to the series and not to the axes and
  // grid.
  g.SETLINEWIDTH(2).SETMARKERSURFACE(5).SETMARKERSIZE(6);
  PAINTCHARTLINE(g, x, y, o, data, 1, KitColor(4L));
  drawtest::expectMatchesGolden(device.image(), QStringLiteral("chart_line.png"));

  // Worked out by hand, not from the picture. The samples run from 0 to 200 and from -18.96 (at
  // 70) to 87.76 (at 200), so the X values span 0 to 210 on 400 pixels with a tick every 30, and
  // the Y values -20 to 89 on 280 pixels with a tick every 20, the value 0 moved onto the origin:
  // x = 50 + 400 v / 210 and y = 96.38 + 280 v / 109 on the device (world = device here). The
  // line is table row 4, the grid row 7, axis and frame row 16, paper and background white.
  const QColor line(160, 0, 0);
  const QColor grid(192, 192, 192);
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  // The first point, for example: halfway is x = 165 and y = 11.7, giving 50 + 400 * 165 / 210 =
  // 364.3 and 96.38 + 280 * 11.7 / 109 = 126.4, hence pixel (364, 126). The white points four
  // pixels above and below show that the line is thin and in the right place.
  drawtest::expectPixels(device.image(), {
                                             {"line halfway from (160, 10.14) to (170, 13.26)", 364, 126, line},
                                             {"four pixels above that", 364, 130, white},
                                             {"four pixels below that", 364, 122, white},
                                             {"line halfway from (60, -12.27) to (70, -18.96)", 174, 56, line},
                                             {"line halfway from (30, 45.37) to (40, 30.29)", 117, 194, line},
                                             {"the X axis at value 0", 300, 96, black},
                                             {"the Y axis at value 0", 50, 200, black},
                                             {"grid line at Y value 40", 300, 199, grid},
                                             {"grid line at X value 90", 221, 230, grid},
                                             {"beside that grid line", 222, 230, white},
                                             {"frame at the Y value start", 300, 45, black},
                                             {"frame at the Y value end", 300, 325, black},
                                             {"frame at the X value end", 450, 150, black},
                                             {"inside the frame beside it", 449, 150, white},
                                         });
}

}  // namespace
}  // namespace vdm::graphics
