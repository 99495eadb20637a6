// The chart options check: defaults, corrections written back, the reversed flag, the title
// pair, and the default label text.
#include "graphics/charts/chartoptions.h"

#include "chartlog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace vdm::graphics {
namespace {

using drawtest::numberAt;

using drawtest::kY;

// Same kind and value; two format blocks count as the same.
bool sameValue(const ChartValue& a, const ChartValue& b) {
  // Variants holding different alternatives are unequal even when the numbers agree: 0L and 0.0
  // read alike through numberAt but fail here. The early return also keeps std::get<T>(b) below
  // from throwing, since from here on b holds the same alternative as a.
  if (a.index() != b.index()) return false;
  return std::visit(
      [&b](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // The choice is made at compile time, so the comparison in the other branch is never
        // instantiated for ChartFormat and the type needs no equality operator.
        if constexpr (std::is_same_v<T, ChartFormat>) {
          return true;
        } else {
          return v == std::get<T>(b);
        }
      },
      a);
}

class ChartOptionsTest : public ::testing::Test {
 protected:
  // The device must be declared before the engine: members are initialised in declaration order,
  // and g is built on the device.
  MemoryDevice device{QSize(100, 100)};
  GRAPHICS g{device};
};

TEST_F(ChartOptionsTest, AnEmptyArrayBecomesTheDefaultCross) {
  // Three different table rows, so that each default colour below can be traced to one setting:
  // label colour from row 4, axis colour from row 9, background from row 12.
  g.SETSTRINGCOLOR(4).SETLINECOLOR(9).SETFILLCOLOR(12);
  ChartOptions o;
  const ChartSettings s = checkChartOptions(g, o);
  ASSERT_EQ(o.size(), kChartOptionCount);

  // Expected numbers for an array that held nothing. The interval of 20 is a tenth of the default
  // value span from -100 to 100. The X and Y axes differ in their default tick style, 2 against 1.
  const struct {
    std::size_t entry;
    double value;
  } numbers[] = {
      {kChartDrawStart, -100},    {kChartDrawEnd, 100},          {kChartValueStart, -100},
      {kChartValueEnd, 100},      {kChartTickInterval, 20},      {kChartTickStyle, 2},
      {kChartTickLength, 10},     {kChartTickAnchoring, 0},      {kChartLabelSide, 3},
      {kChartTitleSide, 0},       {kChartTitleAlignment, 0},     {kChartReversed, 0},
      {kChartArrow, 0},           {kChartArrowColor, 2},         {kY + kChartDrawStart, -100},
      {kY + kChartValueEnd, 100}, {kY + kChartTickInterval, 20}, {kY + kChartTickStyle, 1},
      {kY + kChartReversed, 0},   {kChartFrameWidth, 1},         {kChartFrameShown, 0},
      {kChartGridLines, 0},       {kChartBackgroundShown, 0},    {kChartTickOutputMode, 0},
      {kChartLabelSizeMode, 4},   {kChartTitleSizeMode, 4},
  };
  // numberAt accepts long and double alike, so this loop fixes the values and not which of the two
  // kinds the check wrote.
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.entry + 1);
    EXPECT_EQ(numberAt(o, n.entry), n.value);
  }
  EXPECT_EQ(std::get<QSize>(o[kChartLabelFont]), QSize(6, 9));
  EXPECT_EQ(std::get<QSize>(o[kY + kChartTitleFont]), QSize(8, 12));
  EXPECT_EQ(std::get<QColor>(o[kChartLabelColor]), g.qcolor(g.toRgb(4)));
  EXPECT_EQ(std::get<QColor>(o[kChartAxisColor]), g.qcolor(g.toRgb(9)));
  EXPECT_EQ(std::get<QColor>(o[kChartBackgroundColor]), g.qcolor(g.toRgb(12)));
  EXPECT_TRUE(std::get<ChartTicks>(o[kChartTickOutput]).empty());
  // The stored default format is called like a function, which shows that the entry holds a
  // working formatter and not an empty one.
  EXPECT_EQ(std::get<ChartFormat>(o[kChartLabelFormat])(-80.0), "-80");
  EXPECT_FALSE(s.x.reversed);
  // 200 drawing units over a span of 200 values give 1. The scale is optional, and an empty one
  // would compare unequal to 1.0 and fail as well.
  EXPECT_EQ(s.y.scale(), 1.0);
}

TEST_F(ChartOptionsTest, UnusableEntriesGetTheirDefaultWrittenBack) {
  // One entry is given per case and the rest stay empty, so the default span of -100 to 100
  // applies: an interval of 201 exceeds 200 and falls back to 20. Accepted entries keep the kind
  // they were given in, hence 12L and 3.7 as stored values. The reversed flag is worked out from
  // the drawing ends, so a 1 set by hand turns back to 0 on an ascending stretch.
  const struct {
    const char* what;
    std::size_t entry;
    ChartValue given;
    ChartValue stored;
  } cases[] = {
      {"tick interval 0", kChartTickInterval, 0.0, 20.0},
      {"tick interval above the span", kChartTickInterval, 201.0, 20.0},
      {"smallest tick interval", kChartTickInterval, 0.2, 0.2},
      {"tick interval as a text", kY + kChartTickInterval, std::string("5"), 20.0},
      {"tick style 4", kChartTickStyle, 4L, 2L},
      {"fractional tick style", kChartTickStyle, 3.7, 3.7},
      {"drawing start beyond 1e9", kChartDrawStart, 2e9, -100.0},
      {"not a number", kChartTickLength, std::nan(""), 10.0},
      {"label font 12", kChartLabelFont, 12L, 12L},
      {"label font 1", kChartLabelFont, 1L, QSize(6, 9)},
      {"label font 51", kChartLabelFont, 51L, QSize(6, 9)},
      {"label font 30 by 60", kChartLabelFont, QSize(30, 60), QSize(6, 9)},
      {"title side 3", kChartTitleSide, 3L, 0L},
      {"label size mode 3", kChartLabelSizeMode, 3L, 4L},
      {"title size mode 5", kChartTitleSizeMode, 5L, 5L},
      {"colour object", kChartGridColor, QColor(1, 2, 3), QColor(1, 2, 3)},
      {"colour row", kChartFrameColor, 7L, 7L},
      {"colour as a text", kChartFrameColor, std::string("red"), g.CHANGERGB2COLOR(g.NLINECOLOR_)},
      {"reversed flag set by hand", kChartReversed, 1L, 0L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh array for each case keeps corrections written back for one entry from influencing
    // the next case.
    ChartOptions o(kChartOptionCount);
    o[c.entry] = c.given;
    checkChartOptions(g, o);
    EXPECT_TRUE(sameValue(o[c.entry], c.stored));
  }

  // The array keeps the caller's form while the returned settings carry the interpreted one: 12L
  // stays in the entry but is read as 12 by 12, and 2.9 stays but counts as style 2.
  ChartOptions o(kChartOptionCount);
  o[kChartLabelFont] = 12L;
  o[kChartTickStyle] = 2.9;
  const ChartSettings s = checkChartOptions(g, o);
  EXPECT_EQ(s.x.labelFont, QSize(12, 12));
  EXPECT_EQ(s.x.tickStyle, 2) << "fractions are truncated";
}

TEST_F(ChartOptionsTest, ADescendingStretchReversesTheAxisAndKeepsTheCallersOrder) {
  ChartOptions o(kChartOptionCount);
  o[kChartDrawStart] = 50.0;
  o[kChartDrawEnd] = -50.0;
  const ChartSettings s = checkChartOptions(g, o);
  EXPECT_TRUE(s.x.reversed);
  EXPECT_EQ(std::get<long>(o[kChartReversed]), 1);
  // The drawing ends keep their descending order in the array, while the value range that was left
  // empty is filled in ascending order, from -50 to 50. Direction is thus carried by the drawing
  // entries and the flag, not by the values.
  EXPECT_EQ(numberAt(o, kChartDrawStart), 50.0);
  EXPECT_EQ(numberAt(o, kChartDrawEnd), -50.0);
  EXPECT_EQ(numberAt(o, kChartValueStart), -50.0);
  EXPECT_EQ(numberAt(o, kChartValueEnd), 50.0);
  // The axis lies left of the origin with values growing to the left.
  const double k = *s.x.scale();
  // With the origin at 300, the value start -50 lands on the drawing start, 300 + 50 = 350, and
  // the value end 50 on the drawing end, 300 - 50 = 250.
  EXPECT_EQ(s.x.map(300.0, -50.0, k), 350.0);
  EXPECT_EQ(s.x.map(300.0, 50.0, k), 250.0);
}

TEST_F(ChartOptionsTest, AShortArrayIsLengthenedAndKeepsItsValidEntries) {
  ChartOptions o = {0.0, 400.0, 10.0, 50.0, 5.0, 3L, 4.0, 2L, 1L, 1L};
  // The check rewrites its argument in place, so the copy has to be taken before the call.
  const ChartOptions given = o;
  checkChartOptions(g, o);
  // Fatal on purpose: the loop below indexes o, which would run past the end if the array had not
  // been lengthened.
  ASSERT_EQ(o.size(), kChartOptionCount);
  for (std::size_t i = 0; i < given.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(sameValue(o[i], given[i]));
  }
}

TEST_F(ChartOptionsTest, TitleSideAndAlignmentAreOnOrOffTogether) {
  // The members with a trailing underscore are the expected results. Without a usable title both
  // become 0; with one, a 0 in either switches both off. An invalid side is replaced by 4 on its
  // own, so side 3 with alignment 3 gives 4 and 3.
  const struct {
    const char* what;
    ChartValue title, side, alignment;
    long side_, alignment_;
  } cases[] = {
      {"a title takes side and alignment 4", std::string("Easting"), {}, {}, 4, 4},
      {"blanks count as no title", std::string("   "), {}, {}, 0, 0},
      {"alignment 0 switches a valid side off", std::string("Easting"), 1L, 0L, 0, 0},
      {"side 0 switches a valid alignment off", std::string("Easting"), 0L, 3L, 0, 0},
      {"side 3 is invalid", std::string("Easting"), 3L, 3L, 4, 3},
      {"both given", std::string("Easting"), 2L, 1L, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChartOptions o(kChartOptionCount);
    o[kY + kChartTitle] = c.title;
    o[kY + kChartTitleSide] = c.side;
    o[kY + kChartTitleAlignment] = c.alignment;
    const ChartSettings s = checkChartOptions(g, o);
    EXPECT_EQ(s.y.titleSide, c.side_);
    EXPECT_EQ(s.y.titleAlignment, c.alignment_);
    // The corrected pair must also be in the array, not just in the returned settings, because the
    // caller goes on using the array.
    EXPECT_EQ(numberAt(o, kY + kChartTitleSide), c.side_);
    EXPECT_EQ(numberAt(o, kY + kChartTitleAlignment), c.alignment_);
  }
}

TEST_F(ChartOptionsTest, AnEmptyValueSpanHasNoScale) {
  // X gets an empty value span, 7 to 7, and Y an empty drawing stretch, 5 to 5. Either one leaves
  // the optional scale empty, so callers have to test it before dereferencing.
  ChartOptions o(kChartOptionCount);
  o[kChartValueStart] = 7.0;
  o[kChartValueEnd] = 7.0;
  o[kY + kChartDrawStart] = 5.0;
  o[kY + kChartDrawEnd] = 5.0;
  const ChartSettings s = checkChartOptions(g, o);
  EXPECT_FALSE(s.x.scale());
  EXPECT_FALSE(s.y.scale());
  // With no span to divide, the missing interval becomes 0 instead of the usual 20.
  EXPECT_EQ(numberAt(o, kChartTickInterval), 0.0);
}

TEST(ChartLabel, TheDefaultLabelIsTheRoundedWholeNumber) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{-100.0, "-100"}, {12.4, "12"}, {2.5, "3"},          {-2.5, "-3"},
               {-0.4, "0"},      {0.0, "0"},   {1e9, "1000000000"}, {-123456789012.0, "-123456789012"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(defaultChartLabel(c.value), c.text);
  }
}

}  // namespace
}  // namespace vdm::graphics
