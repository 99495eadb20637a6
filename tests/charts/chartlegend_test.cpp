// The chart legend: its options completed in the caller's array, the box size and the places of
// samples and texts with and without frame and background, alignment, line settings of the
// samples, and the engine as it was before.
#include "graphics/charts/charts.h"

#include "chartlog.h"

#include <gtest/gtest.h>

namespace vdm::graphics {
namespace {

using drawtest::recordsOf;
using drawtest::textsOf;

// As the legend sizes itself by its text, the tests derive their expected geometry from measure()
// instead of fixed numbers. Any font size given there must equal the one in the legend's options.
class ChartLegendTest : public ::testing::Test {
 protected:
  drawtest::SettingsRecordingDevice device{QSize(560, 560)};
  GRAPHICS g{device};

  // Row height and widest text of the legend font of this size.
  std::pair<double, double> measure(QSize font, const std::vector<LegendItem>& items) {
    g.SETSTRINGFONT(FontFace{32L}, font.width(), font.height(), 0L, 4L, 0.0);
    double w = 0.0;
    for (const auto& item : items) w = std::max(w, g.GETSTRINGWIDTH(item.text));
    // A legend row is three quarters of the height of "A", whatever letters the items contain.
    const double r = 0.75 * g.GETSTRINGHEIGHT("A");
    // Measuring leaves a font in the engine and string records in the log. Both are dropped here,
    // so a test that needs the caller's font must save it before this call and put it back
    // afterwards.
    g.PFONT_.reset();
    device.clearAll();
    return {r, w};
  }
};

// The seven entries are sample thickness, font size, frame width, frame colour, frame switch,
// background colour and background switch. Missing or invalid ones are replaced one by one, the
// colours by the current line and fill colour. QSize(1, 9) is replaced as a whole although only
// one side is out of range.
TEST_F(ChartLegendTest, OptionsAreCompletedInTheCallersArray) {
  // These colours must be set before the table is built, because its expected defaults read them
  // from the engine.
  g.SETLINECOLOR(3).SETFILLCOLOR(5);
  const struct {
    const char* what;
    ChartOptions given;
    ChartOptions completed;
  } cases[] = {
      {"empty array",
       {},
       {5L, QSize(6, 9), 1L, g.CHANGERGB2COLOR(g.NLINECOLOR_), 0L, g.CHANGERGB2COLOR(g.NFILLCOLOR_), 0L}},
      {"valid entries stay as given",
       {7.6, 12L, 0L, 9L, 1.0, QColor(1, 2, 3), 1L},
       {7.6, 12L, 0L, 9L, 1.0, QColor(1, 2, 3), 1L}},
      {"invalid entries get their defaults",
       {0L, 51L, 51L, std::string("red"), 2L, std::string(), -1L},
       {5L, QSize(6, 9), 1L, g.CHANGERGB2COLOR(g.NLINECOLOR_), 0L, g.CHANGERGB2COLOR(g.NFILLCOLOR_), 0L}},
      {"a size with a side out of range",
       {5L, QSize(1, 9)},
       {5L, QSize(6, 9), 1L, g.CHANGERGB2COLOR(g.NLINECOLOR_), 0L, g.CHANGERGB2COLOR(g.NFILLCOLOR_), 0L}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChartOptions o = c.given;
    PAINTCHARTLEGEND(g, 0.0, 0.0, &o, {{"a", 4L, {}}});
    ASSERT_EQ(o.size(), kLegendOptionCount);
    for (std::size_t i = 0; i < kLegendOptionCount; ++i) {
      // Comparing the variant's alternative shows that valid entries aren't converted: a switch
      // given as 1.0 stays a double, and a font size given as 12 stays a long instead of becoming
      // a QSize.
      EXPECT_TRUE(o[i].index() == c.completed[i].index()) << "entry " << i + 1;
      if (const QColor* col = std::get_if<QColor>(&c.completed[i])) {
        EXPECT_EQ(std::get<QColor>(o[i]), *col);
      }
      if (const QSize* size = std::get_if<QSize>(&c.completed[i])) {
        EXPECT_EQ(std::get<QSize>(o[i]), *size);
      }
      if (const long* l = std::get_if<long>(&c.completed[i])) {
        EXPECT_EQ(std::get<long>(o[i]), *l) << i + 1;
      }
    }
  }
}

// With h as half a row height, the content is 9h + w wide: a sample of 8h, a gap of h and the
// widest text. Two rows with a gap of h between them are h + 2r high. A frame adds a margin of h
// on every side, hence 11h + w and 2h + h + 2r.
TEST_F(ChartLegendTest, TheBoxHoldsOneRowPerItemWithTheFirstAtTheTop) {
  const std::vector<LegendItem> items = {{"First item", 4L, {}}, {"Second", 3L, {}}};
  const auto [r, w] = measure(QSize(6, 9), items);
  const double h = r / 2.0;
  const struct {
    const char* what;
    bool frame, background;
    long align;
    double width, height;  // of the box
    // With top-right alignment the given point is the box's upper right corner, so width and
    // height are subtracted. The alignment -3 acts like 0, with the point at the bottom left.
    double boxX, boxY;     // its bottom-left corner for the point (100, 200)
    double margin;         // from the box to the content
    // 0 is a bare frame, 1 a filled box, and -1 means that no rectangle may be drawn at all.
    long fill;
  } cases[] = {
      {"framed", true, false, 0, 11 * h + w, 2 * h + h + 2 * r, 100, 200, h, 0},
      {"framed and filled, aligned top right", true, true, kAlignTopRight, 11 * h + w, 2 * h + h + 2 * r,
       100 - (11 * h + w), 200 - (2 * h + h + 2 * r), h, 1},
      {"only filled has no margins", false, true, -3, 9 * h + w, h + 2 * r, 100, 200, 0, 1},
      {"neither", false, false, 0, 9 * h + w, h + 2 * r, 100, 200, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.clearAll();
    ChartOptions o = {5L, 9L, 3L, 2L, c.frame ? 1L : 0L, 6L, c.background ? 1L : 0L};
    // The size must match the one passed to measure() above, or r and w wouldn't describe this
    // legend.
    o[1] = QSize(6, 9);
    PAINTCHARTLEGEND(g, 100.0, 200.0, &o, items, c.align);
    const auto boxes = recordsOf(device, "OBJECTRECTANGLE");
    if (c.fill < 0) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      // Values three and four are compared as width and height here, not as the opposite corner.
      const std::vector<double> box = {c.boxX, c.boxY, c.width, c.height, static_cast<double>(c.fill)};
      for (std::size_t j = 0; j < box.size(); ++j) EXPECT_NEAR(boxes[0][j], box[j], 1e-9) << j;
      const auto with = device.drawn("OBJECTRECTANGLE")[0];
      EXPECT_EQ(with.line, g.CHANGENUM2RGB(c.frame ? 2 : 6)) << "frame colour, else the background's";
      EXPECT_EQ(with.lineWidth, c.frame ? 3 : g.NLINEWIDTH_);
    }
    const double cx = c.boxX + c.margin;
    const double cy = c.boxY + c.margin;
    const auto lines = recordsOf(device, "OBJECTLINE");
    ASSERT_EQ(lines.size(), 2u);
    // Samples run through the middle of their rows. The lower one lies h = r / 2 above the
    // content's bottom, the next one r + h = 3h higher, at 4h.
    const std::vector<std::vector<double>> samples = {{cx, cy + h, cx + 8 * h, cy + h},
                                                      {cx, cy + 4 * h, cx + 8 * h, cy + 4 * h}};
    for (std::size_t i = 0; i < 2; ++i) {
      for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(lines[i][j], samples[i][j], 1e-9) << i << "," << j;
    }
    const auto texts = textsOf(device);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Second") << "the last item at the bottom";
    EXPECT_EQ(texts[1].text, "First item");
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(texts[i].x, cx + 9 * h, 1e-9);
      EXPECT_NEAR(texts[i].y, samples[i][1], 1e-9);
      EXPECT_EQ(texts[i].align, kAlignLeftMiddle);
    }
  }
}

// Items are drawn from the last to the first, which decides the patterns: "c" has none and takes
// the caller's 1, "b" sets 3, and "a", again without one, keeps that 3.
TEST_F(ChartLegendTest, SamplesCarryTheirColourPatternAndThicknessAndTheEngineComesBack) {
  g.SETLINECOLOR(3).SETFILLCOLOR(5).SETSTRINGCOLOR(7).SETLINEWIDTH(2).SETLINEPATTERN(1);
  g.SETSTRINGFONT(FontFace{std::string("Arial")}, 8.0, 12.0, 0L, 4L, 0.0);
  const std::uint32_t line = g.NLINECOLOR_, fill = g.NFILLCOLOR_, text = g.NTEXTCOLOR_;
  // Saved before measure() resets it, then restored, so that the legend starts from the caller's
  // font and the final comparison has something to check.
  const std::optional<QFont> font = g.PFONT_;
  const std::vector<LegendItem> items = {{"a", 4L, {}}, {"b", QColor(9, 8, 7), 3.0}, {"c", 6L, {}}};
  const auto [r, w] = measure(QSize(20, 30), items);
  g.PFONT_ = font;

  const struct {
    long thickness;
    long pixels;
  } cases[] = {{10, whole(std::max(r * g.FFACTORY_, 1.0))}, {1, whole(std::max(0.1 * r * g.FFACTORY_, 1.0))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thickness);
    device.clearAll();
    ChartOptions o = {c.thickness, QSize(20, 30), 1L, 2L, 1L, 15L, 1L};
    PAINTCHARTLEGEND(g, 0.0, 0.0, &o, items);
    const auto samples = device.drawn("OBJECTLINE");
    ASSERT_EQ(samples.size(), 3u);
    const std::uint32_t colours[] = {g.CHANGENUM2RGB(6), g.CHANGECOLOR2RGB(QColor(9, 8, 7)), g.CHANGENUM2RGB(4)};
    const long patterns[] = {1, 3, 3};  // from the bottom: the caller's, then the middle item's onward
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(samples[i].line, colours[i]) << i;
      EXPECT_EQ(samples[i].linePattern, patterns[i]) << i;
      EXPECT_EQ(samples[i].lineWidth, c.pixels) << i;
    }
    const auto strings = device.drawn("OBJECTSTRING");  // the measurements come first
    ASSERT_GE(strings.size(), 3u);
    // Only the last three string records are the item texts. They must be black although the
    // caller's text colour was set to 7.
    for (std::size_t i = strings.size() - 3; i < strings.size(); ++i) {
      EXPECT_EQ(strings[i].text, g.CHANGECOLOR2RGB(QColor(0, 0, 0))) << "texts in black";
    }
    EXPECT_EQ(g.NLINECOLOR_, line);
    EXPECT_EQ(g.NFILLCOLOR_, fill);
    EXPECT_EQ(g.NTEXTCOLOR_, text);
    EXPECT_EQ(g.NLINEWIDTH_, 2);
    EXPECT_EQ(g.NLINEPATTERN_, 1);
    EXPECT_EQ(g.PFONT_, font);
    EXPECT_EQ(g.FFONTWIDTH_, 20.0) << "the legend's font settings stay";
  }
}

// No array means there is nothing to complete, and since frame and background are off by default,
// not even an empty box may appear.
TEST_F(ChartLegendTest, WithoutOptionsOrItemsTheLegendIsEmpty) {
  PAINTCHARTLEGEND(g, 10.0, 10.0, nullptr, {});
  EXPECT_TRUE(recordsOf(device, "OBJECTLINE").empty());
  EXPECT_TRUE(recordsOf(device, "OBJECTRECTANGLE").empty());
  EXPECT_TRUE(textsOf(device).empty());
}

}  // namespace
}  // namespace vdm::graphics
