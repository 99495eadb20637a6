// The pie chart as the recording device logs it: sectors by whole degrees, percentages that add
// up to 100, label texts, places and turns, pulled-out slices on square and wide areas, colours,
// and a pie whose values add up to nothing.
#include "graphics/charts/charts.h"

#include "../graphics/golden.h"
#include "../graphics/surfaces.h"
#include "chartlog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vdm::graphics {
namespace {

using drawtest::recordsOf;
using drawtest::textsOf;

constexpr double kRadius = 100.0;

std::vector<PieSlice> slicesOf(const std::vector<double>& values, const std::vector<std::string>& labels) {
  std::vector<PieSlice> out;
  // The labels are indexed without a check, so there must be at least as many of them as values.
  // Every slice gets the same colour and stays in place; tests that need more change the result.
  for (std::size_t i = 0; i < values.size(); ++i) out.push_back({values[i], labels[i], KitColor(4L), false});
  return out;
}

std::vector<std::pair<double, double>> sectorsOf(const RecordingDevice& device) {
  std::vector<std::pair<double, double>> out;
  // Entries 4 and 5 of a sector record are its start and end angle in degrees; entries 0 and 1
  // hold its centre.
  for (const auto& r : recordsOf(device, "OBJECTELLIPSEPART")) out.emplace_back(r[4], r[5]);
  return out;
}

TEST(PieChart, SlicesTakeWholeDegreesAndLabelsTheirPercentageOrValue) {
  // Angles are cumulative shares of 360 in whole degrees: 30 of 100 ends at 108, 60 more at 324.
  // The first template found settles the kind, so after a "%" the "#" in "Sum #" stays as written.
  // Three thirds give 33, 33 and 34, the last taking what is missing to 100. A share of 1 in 1001
  // is 0.36 degrees, which rounds to 0, so neither sector nor label appears.
  const struct {
    const char* what;
    std::vector<double> values;
    std::vector<std::string> labels;
    std::vector<std::pair<double, double>> sectors;
    // A label that is just "%" or "#" is centred on its point. Others are aligned by the side
    // their mid angle falls on: 60, 120 and 180 degrees give right-middle, while 216, 270 and 300
    // give left-middle.
    std::vector<std::pair<std::string, long>> texts;  // text and alignment
  } cases[] = {
      {"percent found first, the other template stays",
       {30, 60, 10},
       {"%", "Sum #", ""},
       {{0, 108}, {108, 324}, {324, 360}},
       {{"30%", kAlignCentre}, {"Sum #", kAlignLeftMiddle}}},
      {"four equal quarters",
       {2, 2, 2, 2},
       {"%", "%", "%", "%"},
       {{0, 90}, {90, 180}, {180, 270}, {270, 360}},
       {{"25%", kAlignCentre}, {"25%", kAlignCentre}, {"25%", kAlignCentre}, {"25%", kAlignCentre}}},
      {"three equal thirds, the last takes the rest",
       {5, 5, 5},
       {"% of %", "% of %", "% of %"},
       {{0, 120}, {120, 240}, {240, 360}},
       {{"33% of 33%", kAlignRightMiddle}, {"33% of 33%", kAlignRightMiddle}, {"34% of 34%", kAlignLeftMiddle}}},
      {"a slice rounding to no degree is skipped but counted",
       {1, 1000},
       {"%", "%"},
       {{0, 360}},
       {{"100%", kAlignCentre}}},
      {"values, whole and fractional",
       {3, 1.5},
       {"# m", "#"},
       {{0, 240}, {240, 360}},
       {{"3 m", kAlignRightMiddle}, {"1.50", kAlignCentre}}},
      {"blank labels are none", {1, 1}, {"   ", "%%"}, {{0, 180}, {180, 360}}, {{"50%50%", kAlignLeftMiddle}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDevice device(QSize(400, 400));
    GRAPHICS g(device);
    std::vector<PieSlice> slices = slicesOf(c.values, c.labels);
    PAINTCHARTPIE(g, 0.0, 0.0, kRadius, slices);
    EXPECT_EQ(sectorsOf(device), c.sectors);
    std::vector<std::pair<std::string, long>> texts;
    // Drawing order is part of the expectation, and textsOf drops the text measurements, so the
    // list holds just the labels that were painted.
    for (const auto& t : textsOf(device)) texts.emplace_back(t.text, t.align);
    EXPECT_EQ(texts, c.texts);
  }
}

TEST(PieChart, PulledOutSlicesAndLabelsFollowTheMidAngleCorrectedForTheAreasShape) {
  const struct {
    const char* what;
    QSize area;
  } cases[] = {{"square", QSize(400, 400)}, {"twice as wide as high", QSize(400, 200)}, {"tall", QSize(150, 450)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDevice device(c.area);
    GRAPHICS g(device);
    // The empty middle label paints nothing, so the third slice's text is entry 1 of the texts
    // further down, although its sector is entry 2 of the parts.
    std::vector<PieSlice> slices = slicesOf({30, 60, 10}, {"%", "", "Rest"});
    slices[0].exploded = true;
    PAINTCHARTPIE(g, 10.0, 20.0, kRadius, slices);

    // The direction (sin m / W, cos m / H) of the mid angle m, measured clockwise from the top.
    const auto direction = [&](double midDeg) {
      const double m = midDeg * std::numbers::pi / 180.0;
      // Passing the sine part first makes atan2 measure clockwise from the top. On a square area
      // the two divisions cancel out; on 400 by 200 a mid angle of 54 degrees becomes about 34.5,
      // because tan 54 is halved.
      return std::atan2(std::sin(m) / c.area.width(), std::cos(m) / c.area.height());
    };
    // 54 is the middle of the first slice, which runs from 0 to 108 degrees; the 342 used for the
    // last label is the middle of 324 to 360.
    const double first = direction(54.0);
    if (c.area.width() == c.area.height()) {
      EXPECT_NEAR(first, 54.0 * std::numbers::pi / 180.0, 1e-12);
    }
    const auto parts = recordsOf(device, "OBJECTELLIPSEPART");
    // Stops the test before parts is indexed; a missing sector would otherwise be read out of
    // bounds.
    ASSERT_EQ(parts.size(), 3u);
    // The pulled-out centre moves a fifth of the radius, 20 units, along the corrected direction.
    // The label of that slice is measured from this moved centre, not from the pie's.
    const double cx = 10.0 + kRadius / 5.0 * std::sin(first);
    const double cy = 20.0 + kRadius / 5.0 * std::cos(first);
    EXPECT_NEAR(parts[0][0], cx, 1e-9);
    EXPECT_NEAR(parts[0][1], cy, 1e-9);
    for (std::size_t i = 1; i < 3; ++i) {
      EXPECT_EQ(parts[i][0], 10.0) << "slice " << i + 1 << " stays in place";
      EXPECT_EQ(parts[i][1], 20.0);
    }

    const auto texts = textsOf(device);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[0].x, cx + 0.8 * kRadius * std::sin(first), 1e-9) << "a bare template sits closer in";
    EXPECT_NEAR(texts[0].y, cy + 0.8 * kRadius * std::cos(first), 1e-9);
    const double last = direction(342.0);
    // This slice is not pulled out, so its label is measured from the pie's own centre (10, 20).
    // Its text is more than a bare template, so it sits further out, at radius / 1.05.
    EXPECT_NEAR(texts[1].x, 10.0 + kRadius / 1.05 * std::sin(last), 1e-9);
    EXPECT_NEAR(texts[1].y, 20.0 + kRadius / 1.05 * std::cos(last), 1e-9);
    EXPECT_EQ(texts[1].align, kAlignLeftMiddle);
    // The turn comes from the plain mid angle and not from the corrected direction, so the same
    // -72 is expected for all three area shapes. The font fields still hold the last label's
    // values once the chart has returned, which is why they can be read here.
    EXPECT_EQ(g.FFONTANGLE_, -72.0) << "the last label's turn: 342 - 90 = 252, turned round to 72";
    EXPECT_EQ(g.FFONTWIDTH_, kRadius / 20.0);
    EXPECT_EQ(g.FFONTHEIGHT_, 1.5 * kRadius / 20.0);
  }
}

// A colour as the engine keeps it: red in the low byte, then green, then blue.
constexpr std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  // Each argument must lie within 0 to 255, or its upper bits would spill into the next channel.
  // For example rgb(0, 160, 160) is 0xA0A000.
  return red | (green << 8) | (blue << 16);
}

TEST(PieChart, SlicesAreCompletedAndColouredAndTheEngineComesBack) {
  // Colour table rows 3, 4, 5 and 9 are (0, 160, 160), (160, 0, 0), (255, 0, 255) and (0, 0, 255).
  const std::uint32_t kFill = rgb(255, 0, 255), kLine = rgb(0, 160, 160);
  const std::uint32_t kOwn[] = {kFill, rgb(160, 0, 0), rgb(200, 100, 0)};
  // Without a text colour each label takes the inverse of its slice, channel by channel: (160, 0,
  // 0) gives (95, 255, 255) and (200, 100, 0) gives (55, 155, 255). There are two entries because
  // the first slice has no label.
  const std::vector<std::uint32_t> kInverted = {rgb(95, 255, 255), rgb(55, 155, 255)};
  const struct {
    const char* what;
    std::optional<double> border;
    std::optional<KitColor> textColor;
    std::uint32_t textRgb;  // the labels' colour when textColor is given
    bool ownOutline;
  } cases[] = {
      {"no outline mode", std::nullopt, std::nullopt, 0, true},
      {"mode 0", 0.0, KitColor(9L), rgb(0, 0, 255), true},
      {"mode 1 keeps the line colour", 1.0, QColor(1, 2, 3), rgb(1, 2, 3), false},
      {"mode 2 counts as 0", 2.0, std::nullopt, 0, true},
      {"mode -1 counts as 0", -1.0, std::nullopt, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This device notes the engine's colours at the moment of each drawing. They could not be
    // checked afterwards, because the chart puts the caller's colours back.
    drawtest::SettingsRecordingDevice device(QSize(300, 300));
    GRAPHICS g(device);
    g.SETFILLCOLOR(5).SETLINECOLOR(3).SETSTRINGCOLOR(2);
    // Sets a font object of the caller's, so that the comparison of PFONT_ at the end has
    // something to find again.
    g.SETSTRINGFONT(FontFace{std::string("Arial")}, 8.0, 12.0, 0L, 4L, 0.0);
    const std::uint32_t fill = g.NFILLCOLOR_, line = g.NLINECOLOR_, text = g.NTEXTCOLOR_;
    ASSERT_EQ(fill, kFill);
    ASSERT_EQ(line, kLine);
    const std::optional<QFont> font = g.PFONT_;

    // The first slice gets a value and nothing else, which exercises the completion of missing
    // entries; the other two bring their own colour and label.
    std::vector<PieSlice> slices(3);
    slices[0].value = 50;  // everything else left to the chart
    slices[1] = {40, "%", KitColor(4L), false};
    slices[2] = {10, "x", QColor(200, 100, 0), true};
    PAINTCHARTPIE(g, 0.0, 0.0, kRadius, slices, c.border, c.textColor);

    // The chart writes the completed colour back into the caller's slice. The assertion guards the
    // dereference on the next line.
    ASSERT_TRUE(slices[0].color);
    EXPECT_EQ(g.toRgb(*slices[0].color), kFill) << "a missing colour becomes the current fill colour";
    EXPECT_EQ(slices[0].label, "");
    EXPECT_FALSE(slices[0].exploded);

    const auto sectors = device.drawn("OBJECTELLIPSEPART");
    ASSERT_EQ(sectors.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(sectors[i].fill, kOwn[i]) << i;
      // Outline mode 1 keeps the caller's line colour for every sector; the missing mode and the
      // other values tried here outline each slice in its own fill colour.
      EXPECT_EQ(sectors[i].line, c.ownOutline ? kOwn[i] : kLine) << i;
    }
    std::vector<std::uint32_t> labelColours;
    for (const auto& d : device.drawn("OBJECTSTRING")) labelColours.push_back(d.text);
    EXPECT_EQ(labelColours, c.textColor ? std::vector<std::uint32_t>(2, c.textRgb) : kInverted);

    EXPECT_EQ(g.NFILLCOLOR_, fill);
    EXPECT_EQ(g.NLINECOLOR_, line);
    EXPECT_EQ(g.NTEXTCOLOR_, text);
    EXPECT_EQ(g.PFONT_, font) << "the caller's font object comes back";
  }
}

TEST(PieChart, ValuesAddingUpToNothingDrawNothing) {
  // The total decides, not the single values: 5 and -5 are both nonzero but add up to 0, which
  // leaves no whole to take shares of.
  const std::vector<std::vector<double>> cases = {{}, {0.0, 0.0}, {5.0, -5.0}};
  for (const auto& values : cases) {
    SCOPED_TRACE(values.size());
    RecordingDevice device(QSize(200, 200));
    GRAPHICS g(device);
    // Empties the log after the engine is set up, so that anything found in it later comes from
    // the pie.
    device.clear();
    const std::uint32_t fill = g.NFILLCOLOR_;
    std::vector<PieSlice> slices = slicesOf(values, std::vector<std::string>(values.size(), "%"));
    PAINTCHARTPIE(g, 0.0, 0.0, kRadius, slices);
    EXPECT_TRUE(device.records().empty());
    // Leaving early must not leave a changed fill colour behind either.
    EXPECT_EQ(g.NFILLCOLOR_, fill);
  }
}

TEST(ChartPicture, APieWithPulledOutSlicesAndALegendMatchesTheKeptPicture) {
  MemoryDevice device(QSize(480, 360));
  GRAPHICS g(device);
  // One world unit per pixel with the origin in the corner, so the coordinates below can be used
  // directly as pixel positions.
  g.SETWORLDSYSTEM(1.0, 1.0).SETWORLDORIGIN(0, 0);
  g.SETFILLCOLOR(15).PAINTRECTANGLE(0, 0, 480, 360, 1);
  g.SETLINECOLOR(1);
  std::vector<PieSlice> slices = {{30, "%", KitColor(4L), false},
                                  {60, "Sum #", KitColor(3L), false},
                                  {25, "%", KitColor(6L), true},
                                  {10, "", KitColor(5L), true}};
  PAINTCHARTPIE(g, 170.0, 180.0, 140.0, slices, 1.0);
  ChartOptions legend = {5L, 14L, 1L, 1L, 1L, 15L, 1L};
  PAINTCHARTLEGEND(g, 470.0, 350.0, &legend,
                   {{"North", 4L, 2.0}, {"East", 3L, {}}, {"South", 6L, {}}, {"West", 5L, {}}}, kAlignTopRight);
  drawtest::expectMatchesGolden(device.image(), QStringLiteral("chart_pie.png"));

  // Worked out from the values, not from the picture: world is device, y upward. Of a total of
  // 125, North takes 0 to 86 degrees clockwise from north, East 86 to 259, South (pulled out)
  // 259 to 331; colours are table rows 4, 3 and 6, the paper row 15.
  const auto onRadius = [](double degrees, double radius) {
    // Sine goes with x and cosine with y because the angle runs clockwise from the top. For 120
    // degrees and radius 100 this gives (170 + 86.6, 180 - 50), rounded to (257, 130).
    const double a = degrees * std::numbers::pi / 180.0;
    return QPoint(static_cast<int>(std::lround(170.0 + radius * std::sin(a))),
                  static_cast<int>(std::lround(180.0 + radius * std::cos(a))));
  };
  // The points lie well inside their sectors, away from the outlines. For South, 295 degrees is
  // the middle of 259 to 331, and since the slice moves 140 / 5 = 28 along about that direction, a
  // point at radius 100 is still inside it.
  const struct {
    const char* what;
    QPoint at;
    QColor colour;
  } pixels[] = {
      {"North", onRadius(20, 60), QColor(160, 0, 0)},
      {"East", onRadius(120, 100), QColor(0, 160, 160)},
      {"South, pulled out along its middle", onRadius(295, 100), QColor(160, 160, 0)},
      {"paper beside the pie", QPoint(400, 20), QColor(255, 255, 255)},
  };
  for (const auto& p : pixels) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(drawtest::pixelAt(device.image(), p.at.x(), p.at.y()), p.colour);
  }
}

}  // namespace
}  // namespace vdm::graphics
