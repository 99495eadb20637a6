// Automatic axis ranges from data by mode, the split at zero that moves the origin, the data
// transformation, and sampled function graphs.
#include "graphics/charts/charts.h"

#include "chartlog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vdm::graphics {
namespace {

using drawtest::numberAt;

using drawtest::kY;

// Rows {i, v} of single values.
ChartData singles(std::initializer_list<double> values) {
  ChartData rows;
  double x = 1.0;
  // The x values count up from 1 in the order given, and no row has a width of its own.
  for (double v : values) rows.push_back({x++, {v}, std::nullopt});
  return rows;
}

class ChartScalingTest : public ::testing::Test {
 protected:
  MemoryDevice device{QSize(100, 100)};
  GRAPHICS g{device};
};

TEST_F(ChartScalingTest, TheYAxisRangeIsRoundedOutwardAndTheStepUpward) {
  // The raw step is the span over the requested count of 10, then rounded up: 0 to 880 gives 88
  // and so 90, 10 to 88 gives 7.8 and so 8. In modes 1 and 4 the row total counts: 10 and -20 make
  // -10, so the range is -11 to 0.1. Mode 2 looks at each series value. For -38 to 53 the stretch
  // of 200 divides at zero into about -83.5 and 116.5.
  const struct {
    const char* what;
    ChartData data;
    long mode;
    double min, max, step;
    double drawStart, drawEnd;  // after a split at zero; 0 and 200 when none
  } cases[] = {
      {"37 to 873 with zero", singles({37, 873, 400}), 3, 0, 880, 90, 0, 200},
      {"12 to 87 keeps its minimum", singles({12, 87}), 0, 10, 88, 8, 0, 200},
      {"5 to 87 starts at zero", singles({5, 87}), 0, 0, 88, 9, 0, 200},
      {"-37 to 52 splits at zero", singles({-37, 52}), 3, -38, 53, 10, 200.0 * -38 / 91, 200 - 200.0 * 38 / 91},
      {"all 4 spread to 2 and 8", singles({4, 4}), 0, 2, 8.1, 1, 0, 200},
      {"all 0", singles({0, 0}), 0, 0, 0.1, 0.02, 0, 200},
      {"all -4 spread to -8 and -2", singles({-4, -4}), 0, -8.1, -2, 1, 200.0 * -8.1 / 8.1, 0},
      {"sums, from the first sum on",
       {{1, {10, -20}, {}}},
       1,
       -11,
       0.1,
       2,
       200.0 * -11 / 11.1,
       200 - 200.0 * 11 / 11.1},
      {"sums in mode 4 as in mode 1", {{1, {3, 4}, {}}, {2, {50, 30}, {}}}, 4, 0, 81, 9, 0, 200},
      {"every series value",
       {{1, {3, 9}, {}}, {2, {-4, 5}, {}}},
       2,
       -4.1,
       9.1,
       2,
       200.0 * -4.1 / 13.2,
       200 - 200.0 * 4.1 / 13.2},
      {"an unknown mode reads single values", singles({12, 87}), 9, 10, 88, 8, 0, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Just the Y stretch is given; value range and interval stay empty for the scaling to fill in.
    ChartOptions o(kChartOptionCount);
    o[kY + kChartDrawStart] = 0.0;
    o[kY + kChartDrawEnd] = 200.0;
    double x = 10.0;
    double y = 20.0;
    // A count of 0 for X switches that axis off, so the x origin must still be 10 afterwards,
    // while the Y count of 10 sets the number of steps aimed at.
    SETAUTOSCALE(g, o, c.data, 0, 10, c.mode, &x, &y);
    EXPECT_NEAR(numberAt(o, kY + kChartValueStart), c.min, 1e-9);
    EXPECT_NEAR(numberAt(o, kY + kChartValueEnd), c.max, 1e-9);
    EXPECT_NEAR(numberAt(o, kY + kChartTickInterval), c.step, 1e-9);
    EXPECT_NEAR(numberAt(o, kY + kChartDrawStart), c.drawStart, 1e-9);
    EXPECT_NEAR(numberAt(o, kY + kChartDrawEnd), c.drawEnd, 1e-9);
    // The origin moves to where the value 0 lies; the stretch keeps its place.
    EXPECT_NEAR(y, 20.0 - c.drawStart, 1e-9);
    EXPECT_EQ(x, 10.0);
  }
}

TEST_F(ChartScalingTest, TheXAxisUsesPlainValuesAndLeavesAxesWithoutCountAlone) {
  // The extremes lie in the x values, -37 and 52, and the rows are not sorted by x. The Y numbers
  // must play no part, as the Y count below is 0.
  const ChartData data = {{-37, {1, 2}, {}}, {52, {3}, {}}, {10, {4}, {}}};
  ChartOptions o(kChartOptionCount);
  o[kY + kChartValueStart] = 3.0;
  const ChartOptions given = o;
  double x = 0.0;
  // A null origin pointer is accepted for the axis that is not scaled.
  SETAUTOSCALE(g, o, data, 10, 0, 2, &x, nullptr);
  EXPECT_NEAR(numberAt(o, kChartValueStart), -38, 1e-9);
  EXPECT_NEAR(numberAt(o, kChartValueEnd), 53, 1e-9);
  EXPECT_NEAR(numberAt(o, kChartTickInterval), 10, 1e-9);
  // The default stretch of -100 to 100 splits at zero.
  EXPECT_NEAR(numberAt(o, kChartDrawStart), 200.0 * -38 / 91, 1e-9);
  // The old axis start was at 0 - 100. The new one is about -83.5 from the origin, so the origin
  // has to move to about -16.5 for the axis to stay where it was.
  EXPECT_NEAR(x, -100.0 - 200.0 * -38 / 91, 1e-9);
  // Comparing the kinds shows that entries left empty are still empty: a skipped axis does not
  // even get its defaults written in.
  for (std::size_t i = kY; i < kY + 5; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(o[i].index(), given[i].index());
  }
  EXPECT_EQ(numberAt(o, kY + kChartValueStart), 3.0);

  ChartOptions untouched(kChartOptionCount);
  // Without rows there is no range to find, so the array stays entirely empty although both counts
  // ask for scaling.
  SETAUTOSCALE(g, untouched, {}, 10, 10, 0, &x, nullptr);
  for (const ChartValue& v : untouched) EXPECT_TRUE(std::holds_alternative<std::monostate>(v));
}

TEST_F(ChartScalingTest, AnAutoscaledChartDrawsItsTicksOnTheRoundedRange) {
  ChartOptions o(kChartOptionCount);
  o[kY + kChartDrawStart] = 0.0;
  o[kY + kChartDrawEnd] = 176.0;
  // Makes the chart write the tick values it used into the array, where the test reads them back;
  // index 1 of that entry is the Y axis.
  o[kChartTickOutputMode] = 2L;
  double y = 0.0;
  SETAUTOSCALE(g, o, singles({37, 873, 400}), 0, 10, 3, nullptr, &y);
  // Scaling has to come first: it stores range and interval in o and moves y to the value 0, and
  // the chart is then drawn from both.
  PAINTCHARTEMPTY(g, 0.0, y, &o);
  const ChartTicks& ticks = std::get<ChartTicks>(o[kChartTickOutput]);
  ASSERT_EQ(ticks.size(), 2u);
  ASSERT_EQ(ticks[1].size(), 10u) << "0 to 810 every 90; 880 is no multiple";
  EXPECT_NEAR(ticks[1].back(), 810.0, 1e-9);

  // Split at zero, the axis start lies a whole number of spacings below the origin; rounding
  // must not lose the tick there.
  o[kY + kChartDrawStart] = 0.0;
  o[kY + kChartDrawEnd] = 280.0;
  y = 0.0;
  SETAUTOSCALE(g, o, singles({-19, 97}), 0, 8, 0, nullptr, &y);
  PAINTCHARTEMPTY(g, 0.0, y, &o);
  // Fetched again, because the second chart call has rewritten the entry that the earlier
  // reference pointed into.
  const ChartTicks& split = std::get<ChartTicks>(o[kChartTickOutput]);
  ASSERT_EQ(split.size(), 2u);
  // The six ticks are -20, 0, 20, 40, 60 and 80; the first coincides with the axis start, where a
  // tiny rounding error could drop it.
  ASSERT_EQ(split[1].size(), 6u) << "-20 to 80 every 20";
  EXPECT_NEAR(split[1].front(), -20.0, 1e-9);
}

TEST(ChartTransform, TheCopyIsTransformedAndTheCallersDataKept) {
  const ChartData data = {{10, {100, 1000}, {}}, {100, {10, 1}, 2.0}};
  // A lambda is used because std::log10 is overloaded and its bare name would not say which
  // version to store in a ChartTransform.
  const auto log10 = [](double v) { return std::log10(v); };
  // An empty function leaves its coordinate alone. Mode 0 changes just the first y of a row, so
  // {100, 1000} becomes {2, 1000}, whereas mode 2 changes all of them to {2, 3}. The width 2.0 of
  // the second row is carried over in every case.
  const struct {
    const char* what;
    ChartTransform fx, fy;
    long mode;
    ChartData expected;
  } cases[] = {
      {"series values in mode 2", {}, log10, 2, {{10, {2, 3}, {}}, {100, {1, 0}, 2.0}}},
      {"first value in mode 0", log10, log10, 0, {{1, {2, 1000}, {}}, {2, {1, 1}, 2.0}}},
      {"x only", log10, {}, 3, {{1, {100, 1000}, {}}, {2, {10, 1}, 2.0}}},
      {"unknown mode leaves y", {}, log10, 7, data},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChartData out = SETLOGARITHMIC(data, c.fx, c.fy, c.mode);
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_DOUBLE_EQ(out[i].x, c.expected[i].x);
      EXPECT_EQ(out[i].y, c.expected[i].y);
      EXPECT_EQ(out[i].width, c.expected[i].width);
    }
  }
  EXPECT_EQ(data[0].y, (std::vector<double>{100, 1000}));
  EXPECT_TRUE(SETLOGARITHMIC({}, log10, log10, 0).empty());
}

TEST(ChartFunction, SamplesRunUpwardFromTheSmallerEnd) {
  // The samples include both ends, so 5 of them from 1 to 5 lie (5 - 1) / 4 = 1 apart. A single
  // sample has no such gap and is taken at the smaller end.
  const struct {
    const char* what;
    double from, to;
    long long count;
    std::vector<double> xs;
  } cases[] = {
      {"ends given downward", 5, 1, 5, {1, 2, 3, 4, 5}},
      {"equal ends", 2, 2, 3, {2, 2, 2}},
      {"one sample at the smaller end", 3, -1, 1, {-1}},
      {"no samples", 0, 1, 0, {}},
      {"negative count", 0, 1, -4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> called;
    const ChartData rows = SETMATHGRAPHARRAY(
        [&called](double x) {
          // Logs each argument, which reveals extra or out-of-order calls that the returned rows
          // alone would not show.
          called.push_back(x);
          return x * x;
        },
        c.from, c.to, c.count);
    EXPECT_EQ(called, c.xs) << "once per sample, in ascending x";
    ASSERT_EQ(rows.size(), c.xs.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].x, c.xs[i]);
      EXPECT_EQ(rows[i].y, std::vector<double>{c.xs[i] * c.xs[i]});
    }
  }
}

TEST(ChartFunction, CountsBeyondSixteenBitsAreSampledInFull) {
  // One more than the span of 70000, so the spacing is exactly 1 and row i must hold x = i. Row
  // 65536 is the first a 16-bit counter could not reach.
  const long long count = 70001;
  const ChartData rows = SETMATHGRAPHARRAY([](double x) { return -x; }, 0.0, 70000.0, count);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(rows[65536].x, 65536.0);
  EXPECT_EQ(rows.back().x, 70000.0);
  EXPECT_EQ(rows.back().y.front(), -70000.0);
}

}  // namespace
}  // namespace vdm::graphics
