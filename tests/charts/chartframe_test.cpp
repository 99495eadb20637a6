// The empty chart as the recording device logs it: the default cross, tick placement by
// anchoring and direction, labels and titles by side, grid, arrows, the restored engine, and the
// kept picture of the default chart.
#include "graphics/charts/charts.h"

#include "../graphics/golden.h"
#include "../graphics/surfaces.h"
#include "chartlog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vdm::graphics {
namespace {

using drawtest::recordsOf;
using drawtest::textsOf;

using drawtest::kY;

std::vector<double> line(double x1, double y1, double x2, double y2) { return {x1, y1, x2, y2}; }

class ChartFrameTest : public ::testing::Test {
 protected:
  RecordingDevice device{QSize(400, 400)};
  GRAPHICS g{device};
};

TEST_F(ChartFrameTest, DefaultOptionsDrawACrossWithElevenTicksPerAxis) {
  PAINTCHARTEMPTY(g, 0.0, 0.0);
  std::vector<std::vector<double>> lines{line(-100, 0, 100, 0)};
  for (int p = -100; p <= 100; p += 20) lines.push_back(line(p, 0, p, -10));  // X ticks below
  lines.push_back(line(0, -100, 0, 100));
  for (int p = -100; p <= 100; p += 20) lines.push_back(line(-10, p, 0, p));  // Y ticks left
  EXPECT_EQ(recordsOf(device, "OBJECTLINE"), lines);

  const std::vector<drawtest::PaintedText> texts = textsOf(device);
  ASSERT_EQ(texts.size(), 22u);
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    const double p = -100.0 + 20.0 * i;
    const std::string label = defaultChartLabel(p);
    // X labels centred under their ticks, Y labels left of theirs along the axis.
    EXPECT_EQ(texts[i].x, p);
    EXPECT_EQ(texts[i].y, -10.0);
    EXPECT_EQ(texts[i].align, 3);
    EXPECT_EQ(texts[i].text, label);
    EXPECT_EQ(texts[11 + i].x, -10.0);
    EXPECT_EQ(texts[11 + i].y, p);
    EXPECT_EQ(texts[11 + i].align, 7);
    EXPECT_EQ(texts[11 + i].text, label);
  }
  EXPECT_TRUE(recordsOf(device, "OBJECTRECTANGLE").empty()) << "no background and no frame";
  EXPECT_TRUE(recordsOf(device, "OBJECTPOLYGON").empty()) << "no arrows";
}

TEST_F(ChartFrameTest, TicksLieOnMultiplesOfTheSpacingFromTheOriginOrFromTheAxisStart) {
  const struct {
    const char* what;
    double origin, drawStart, drawEnd;
    long anchoring;
    std::vector<double> positions;  // relative to the origin
    std::vector<std::string> labels;
  } cases[] = {
      {"from the origin", 0, 10, 110, 0, {25, 50, 75, 100}, {"15", "40", "65", "90"}},
      {"from the axis start", 0, 10, 110, 2, {10, 35, 60, 85, 110}, {"0", "25", "50", "75", "100"}},
      {"origin elsewhere", 300, 10, 110, 0, {25, 50, 75, 100}, {"15", "40", "65", "90"}},
      {"reversed axis", 0, 110, 10, 0, {-25, -50, -75, -100}, {"15", "40", "65", "90"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.clear();
    ChartOptions o(kChartOptionCount);
    o[kChartDrawStart] = c.drawStart;
    o[kChartDrawEnd] = c.drawEnd;
    o[kChartValueStart] = 0.0;
    o[kChartValueEnd] = 100.0;
    o[kChartTickInterval] = 25.0;
    o[kChartTickAnchoring] = c.anchoring;
    o[kY + kChartAxisHidden] = 1L;
    o[kChartTickOutputMode] = 1L;
    PAINTCHARTEMPTY(g, c.origin, 0.0, &o);
    const ChartTicks& ticks = std::get<ChartTicks>(o[kChartTickOutput]);
    ASSERT_EQ(ticks.size(), 1u) << "the hidden Y axis gives no ticks";
    ASSERT_EQ(ticks[0].size(), c.positions.size());
    for (std::size_t i = 0; i < c.positions.size(); ++i) EXPECT_NEAR(ticks[0][i], c.positions[i], 1e-9);
    std::vector<std::string> labels;
    for (const auto& t : textsOf(device)) labels.push_back(t.text);
    EXPECT_EQ(labels, c.labels);
  }
}

TEST_F(ChartFrameTest, TickOutputGivesValuesOrPositionsOfBothAxes) {
  ChartOptions o(kChartOptionCount);
  o[kY + kChartDrawStart] = 0.0;
  o[kY + kChartDrawEnd] = 50.0;
  o[kY + kChartValueEnd] = 1000.0;
  o[kY + kChartTickInterval] = 250.0;
  o[kChartTickOutputMode] = 2L;
  PAINTCHARTEMPTY(g, 5.0, 5.0, &o);
  const ChartTicks values = std::get<ChartTicks>(o[kChartTickOutput]);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].size(), 11u);
  EXPECT_EQ(values[1], (std::vector<double>{0, 250, 500, 750, 1000}));
  o[kChartTickOutputMode] = 1L;
  PAINTCHARTEMPTY(g, 5.0, 5.0, &o);
  const ChartTicks positions = std::get<ChartTicks>(o[kChartTickOutput]);
  ASSERT_EQ(positions.size(), 2u) << "each call starts a fresh output";
  EXPECT_EQ(positions[1], (std::vector<double>{0, 12.5, 25, 37.5, 50}));
}

TEST_F(ChartFrameTest, AnchoringOneDropsTheMarkAtTheOriginAndClearanceItsLabel) {
  const struct {
    const char* what;
    long anchoring;
    double clearance;
    bool mark, label;
  } cases[] = {
      {"plain", 0, 0.0, true, true},        {"anchoring 1", 1, 0.0, false, true},
      {"clearance 5", 0, 5.0, true, false}, {"negative clearance counts by its size", 0, -5.0, true, false},
      {"both", 1, 5.0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.clear();
    ChartOptions o(kChartOptionCount);
    o[kChartTickAnchoring] = c.anchoring;
    o[kChartLabelClearance] = c.clearance;
    o[kY + kChartAxisHidden] = 1L;
    PAINTCHARTEMPTY(g, 0.0, 0.0, &o);
    const auto lines = recordsOf(device, "OBJECTLINE");
    const bool mark = std::find(lines.begin(), lines.end(), line(0, 0, 0, -10)) != lines.end();
    EXPECT_EQ(mark, c.mark);
    EXPECT_EQ(lines.size(), c.mark ? 12u : 11u);
    std::vector<std::string> labels;
    for (const auto& t : textsOf(device)) labels.push_back(t.text);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "0"), c.label ? 1 : 0);
    EXPECT_EQ(labels.size(), c.label ? 11u : 10u) << "labels 20 units away stay";
  }
}

TEST_F(ChartFrameTest, LabelsAndTitlesFollowTheirResolvedSides) {
  const struct {
    const char* what;
    std::size_t axis;
    long tickStyle, labelSide, orientation, titleSide;
    double labelX, labelY;  // where the label of the origin tick lies
    long labelAlign;
  } cases[] = {
      {"X ticks above pull the labels above", 0, 1, 2, 0, 0, 0, 10, 7},
      {"X ticks across, automatic side is below", 0, 3, 3, 0, 0, 0, -10, 3},
      {"X labels perpendicular below", 0, 2, 3, 1, 0, 0, -10, 5},
      {"Y ticks right pull the labels right", kY, 2, 1, 0, 0, 10, 0, 3},
      {"Y ticks off, automatic side is left", kY, 0, 3, 0, 0, -10, 0, 7},
      {"Y labels perpendicular right", kY, 0, 2, 1, 0, 10, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.clear();
    ChartOptions o(kChartOptionCount);
    o[c.axis + kChartTickStyle] = c.tickStyle;
    o[c.axis + kChartLabelSide] = c.labelSide;
    o[c.axis + kChartLabelOrientation] = c.orientation;
    o[(c.axis == 0 ? kY : 0) + kChartAxisHidden] = 1L;
    PAINTCHARTEMPTY(g, 0.0, 0.0, &o);
    const auto texts = textsOf(device);
    const auto zero = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "0"; });
    ASSERT_NE(zero, texts.end());
    EXPECT_EQ(zero->x, c.labelX);
    EXPECT_EQ(zero->y, c.labelY);
    EXPECT_EQ(zero->align, c.labelAlign);
  }
}

TEST_F(ChartFrameTest, ATitleOppositeTheLabelsSitsAQuarterLineFromTheAxis) {
  ChartOptions o(kChartOptionCount);
  o[kChartTitle] = std::string("Easting");
  o[kChartTitleSide] = 2L;
  o[kChartLabelSide] = 1L;
  o[kChartTickStyle] = 0L;
  o[kY + kChartAxisHidden] = 1L;
  PAINTCHARTEMPTY(g, 0.0, 0.0, &o);
  g.SETSTRINGFONT(FontFace{32L}, 8.0, 12.0, 0L, 4L, 0.0);
  const double quarter = g.GETSTRINGHEIGHT("A") / 4.0;
  const auto texts = textsOf(device);
  ASSERT_FALSE(texts.empty());
  const drawtest::PaintedText& t = texts.back();
  EXPECT_EQ(t.text, "Easting");
  EXPECT_EQ(t.x, 100.0) << "at the end towards which the values grow";
  EXPECT_DOUBLE_EQ(t.y, -quarter);
  EXPECT_EQ(t.align, 4);
  EXPECT_EQ(textsOf(device).front().y, 10.0) << "labels above";

  // With the labels on its own side the title moves past them: tick length and a label line.
  device.clear();
  o[kChartTitleSide] = 4L;
  o[kChartTickStyle] = 2L;
  PAINTCHARTEMPTY(g, 0.0, 0.0, &o);
  g.SETSTRINGFONT(FontFace{32L}, 6.0, 9.0, 0L, 4L, 0.0);
  const double labelLine = g.GETSTRINGHEIGHT("A");
  EXPECT_DOUBLE_EQ(textsOf(device).back().y, -(10.0 + labelLine + quarter));
}

TEST_F(ChartFrameTest, GridArrowsBackgroundAndFrameSpanTheDrawingRanges) {
  ChartOptions o(kChartOptionCount);
  o[kChartAxisHidden] = 1L;
  o[kChartGridLines] = 3L;
  o[kY + kChartDrawStart] = 0.0;
  o[kY + kChartDrawEnd] = 60.0;
  o[kY + kChartTickInterval] = 20.0;
  o[kY + kChartArrow] = 1L;
  o[kChartFrameShown] = 1L;
  o[kChartFrameWidth] = 3L;
  o[kChartBackgroundShown] = 1L;
  o[kChartTickOutputMode] = 1L;
  PAINTCHARTEMPTY(g, 0.0, 0.0, &o);
  EXPECT_EQ(std::get<ChartTicks>(o[kChartTickOutput]).size(), 1u) << "no X tick output";
  const auto lines = recordsOf(device, "OBJECTLINE");
  // Y grid lines across the X drawing range, none at the origin; then the Y axis and its ticks.
  const std::vector<std::vector<double>> grid{line(-100, 20, 100, 20), line(-100, 40, 100, 40), line(-100, 60, 100, 60),
                                              line(0, 0, 0, 60)};
  ASSERT_GE(lines.size(), grid.size());
  EXPECT_EQ(std::vector<std::vector<double>>(lines.begin(), lines.begin() + 4), grid);
  EXPECT_EQ(recordsOf(device, "OBJECTPOLYGON"), (std::vector<std::vector<double>>{{1, -7.5, 60, 7.5, 60, 0, 75}}))
      << "the arrow at the top end";
  EXPECT_EQ(recordsOf(device, "OBJECTRECTANGLE"),
            (std::vector<std::vector<double>>{{-100, 0, 100, 60, 1, 0, 1}, {-100, 0, 100, 60, 0, 0, 1}}))
      << "background first, frame last";
}

TEST_F(ChartFrameTest, FormatBlocksWriteTheLabels) {
  ChartOptions o(kChartOptionCount);
  o[kChartLabelFormat] = ChartFormat([](double v) { return "E " + defaultChartLabel(v / 10.0); });
  o[kY + kChartAxisHidden] = 1L;
  PAINTCHARTEMPTY(g, 0.0, 0.0, &o);
  const auto texts = textsOf(device);
  ASSERT_EQ(texts.size(), 11u);
  EXPECT_EQ(texts.front().text, "E -10");
  EXPECT_EQ(texts.back().text, "E 10");
}

TEST_F(ChartFrameTest, TheEngineComesBackAsItWas) {
  g.SETLINECOLOR(3).SETFILLCOLOR(5).SETSTRINGCOLOR(7).SETLINEWIDTH(2);
  g.SETSTRINGFONT(FontFace{std::string("Arial")}, 0.0, 14.0, 0L, 2L, 0.0);
  const std::uint32_t lineColor = g.NLINECOLOR_, fillColor = g.NFILLCOLOR_, textColor = g.NTEXTCOLOR_;
  const long width = g.NLINEWIDTH_;
  const QFont font = *g.PFONT_;
  ChartOptions o(kChartOptionCount);
  o[kChartTitle] = std::string("Easting");
  o[kY + kChartTitle] = std::string("Northing");
  o[kChartGridLines] = 3L;
  o[kChartGridColor] = 9L;
  o[kChartArrow] = 1L;
  o[kChartFrameShown] = 1L;
  o[kChartFrameWidth] = 4L;
  o[kChartFrameColor] = 12L;
  o[kChartBackgroundShown] = 1L;
  o[kChartBackgroundColor] = 14L;
  PAINTCHARTEMPTY(g, 0.0, 0.0, &o);
  EXPECT_EQ(g.NLINECOLOR_, lineColor);
  EXPECT_EQ(g.NFILLCOLOR_, fillColor);
  EXPECT_EQ(g.NTEXTCOLOR_, textColor);
  EXPECT_EQ(g.NLINEWIDTH_, width);
  ASSERT_TRUE(g.PFONT_);
  EXPECT_EQ(*g.PFONT_, font);
  EXPECT_EQ(g.FFONTANGLE_, 270.0) << "the font parameters of the Y title stay";
}

TEST_F(ChartFrameTest, AChartWithoutScaleIsCompletedButNotDrawn) {
  const struct {
    const char* what;
    std::size_t entry1, entry2;
    double value;
  } cases[] = {
      {"X values equal", kChartValueStart, kChartValueEnd, 5.0},
      {"Y drawing ends equal", kY + kChartDrawStart, kY + kChartDrawEnd, 30.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.clear();
    ChartOptions o(kChartOptionCount);
    o[c.entry1] = c.value;
    o[c.entry2] = c.value;
    PAINTCHARTEMPTY(g, 0.0, 0.0, &o);
    EXPECT_TRUE(device.records().empty());
    EXPECT_TRUE(std::holds_alternative<ChartTicks>(o[kChartTickOutput]));
  }
}

TEST(ChartPicture, TheDefaultChartMatchesTheKeptPicture) {
  MemoryDevice device(QSize(480, 480));
  GRAPHICS g(device);
  g.SETWORLDSYSTEM(2.0, 2.0).SETWORLDORIGIN(240, 240);
  PAINTCHARTEMPTY(g, 0.0, 0.0);
  drawtest::expectMatchesGolden(device.image(), QStringLiteral("chart_default.png"));

  // Worked out from the mapping, not from the picture: world (x, y) lands on device pixel
  // (2x + 240, 2y + 240), y upward; the axes run from -100 to 100 with a tick every 20, so
  // x = -90 and y = 30 carry no tick. Axes are black (table row 16), the paper white.
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  drawtest::expectPixels(device.image(), {
                                             {"x axis at x = -90", 60, 240, black},
                                             {"x axis at x = 30", 300, 240, black},
                                             {"left end of the x axis", 40, 240, black},
                                             {"beyond the left end", 37, 240, white},
                                             {"above the x axis between ticks", 300, 243, white},
                                             {"below the x axis between ticks", 300, 237, white},
                                             {"y axis at y = 30", 240, 300, black},
                                             {"y axis at y = -90", 240, 60, black},
                                             {"beside the y axis between ticks", 243, 300, white},
                                             {"beyond the upper end", 240, 443, white},
                                         });
}

}  // namespace
}  // namespace vdm::graphics
