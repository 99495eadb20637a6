/*
 * Turns the loosely typed options array into typed settings and maps axis values to world
 * coordinates. One Checker goes over the array: the X entries, the same entries shifted for Y,
 * then those of the whole chart. Within an axis the order matters, because the drawing stretch
 * supplies the defaults of the value span, and the value span those of the tick interval. Drawing
 * code first asks scale() for the factor and then hands it to map().
 */
#include "graphics/charts/chartoptions.h"

#include "graphics/charts/chartparts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vdm::graphics {

namespace {

using chartparts::Checker;
using chartparts::kValueLimit;

ChartAxis checkAxis(Checker& c, const GRAPHICS& g, std::size_t base, bool isX) {
  ChartAxis a;
  const double start = c.real(base + kChartDrawStart, -kValueLimit, kValueLimit, -100.0);
  // The default end follows the start: nothing given yields -100 to 100, a start of 50 alone
  // yields 50 to 250.
  const double end = c.real(base + kChartDrawEnd, -kValueLimit, kValueLimit, start + 200.0);
  // The direction must be read before the ends are put in order: 100 to -50 becomes drawStart -50,
  // drawEnd 100 and reversed.
  a.reversed = start > end;
  a.drawStart = std::min(start, end);
  a.drawEnd = std::max(start, end);
  a.valueStart = c.real(base + kChartValueStart, -kValueLimit, kValueLimit, a.drawStart);
  a.valueEnd = c.real(base + kChartValueEnd, -kValueLimit, kValueLimit, a.drawEnd);
  const double span = std::abs(a.valueEnd - a.valueStart);
  // The limits follow the value span: for values 0 to 50 the interval may be 0.05 to 50 and
  // defaults to 5. An empty span leaves only 0.
  a.tickInterval = c.real(base + kChartTickInterval, span / 1000.0, span, span / 10.0);
  a.tickStyle = c.whole(base + kChartTickStyle, 0, 3, isX ? 2 : 1);
  a.tickLength = c.real(base + kChartTickLength, 0.0, 1000.0, 10.0);
  a.anchoring = c.whole(base + kChartTickAnchoring, 0, 2, 0);
  a.labelSide = c.whole(base + kChartLabelSide, 0, 3, 3);
  a.labelOrientation = c.whole(base + kChartLabelOrientation, 0, 1, 0);
  a.labelFormat = c.format(base + kChartLabelFormat);
  a.labelColor = c.color(base + kChartLabelColor, g.NTEXTCOLOR_);
  a.labelFont = c.size(base + kChartLabelFont, QSize(6, 9));
  a.labelClearance = std::abs(c.real(base + kChartLabelClearance, -kValueLimit, kValueLimit, 0.0));
  a.title = c.text(base + kChartTitle);
  const long titled = chartparts::blank(a.title) ? 0 : 4;
  a.titleSide = c.choice(base + kChartTitleSide, {0, 1, 2, 4}, titled);
  a.titleAlignment = c.whole(base + kChartTitleAlignment, 0, 4, titled);
  // Side and alignment are valid only together; if either is 0 both are switched off, in the array
  // too.
  if (a.titleSide == 0 || a.titleAlignment == 0) {
    a.titleSide = 0;
    a.titleAlignment = 0;
    c.set(base + kChartTitleSide, 0L);
    c.set(base + kChartTitleAlignment, 0L);
  }
  a.titleColor = c.color(base + kChartTitleColor, g.NTEXTCOLOR_);
  a.titleFont = c.size(base + kChartTitleFont, QSize(8, 12));
  a.hidden = c.whole(base + kChartAxisHidden, 0, 1, 0) == 1;
  // This entry is output only: whatever the caller stored is overwritten by the flag derived from
  // the ends.
  c.set(base + kChartReversed, a.reversed ? 1L : 0L);
  a.axisColor = c.color(base + kChartAxisColor, g.NLINECOLOR_);
  a.arrow = c.whole(base + kChartArrow, 0, 3, 0);
  a.arrowColor = c.colorRow(base + kChartArrowColor, 2);
  return a;
}

}  // namespace

std::optional<double> ChartAxis::scale() const {
  const double values = valueEnd - valueStart;
  const double stretch = drawEnd - drawStart;
  // An empty value span would divide by zero, and an empty stretch would put all values on one
  // point.
  if (values == 0.0 || stretch == 0.0) return std::nullopt;
  // A stretch of 200 for values 0 to 50 gives 4; descending values give a negative factor.
  return stretch / values;
}

double ChartAxis::map(double origin, double v, double k) const {
  // With valueStart 10, drawStart -100 and k = 4, the value 20 lies at -60 from the origin, or at
  // +60 on a reversed axis. Values outside the span are not limited and land beyond the axis ends.
  const double along = (v - valueStart) * k + drawStart;
  return reversed ? origin - along : origin + along;
}

std::string defaultChartLabel(double value) {
  // Adding 0.0 turns a rounded -0 into 0, so a tick just below zero reads "0".
  const double rounded = std::round(value) + 0.0;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0);
  // A number with more digits than the buffer holds, such as 1e70, gets an empty label.
  if (result.ec != std::errc()) return {};
  return std::string(buffer, result.ptr);
}

ChartSettings checkChartOptions(const GRAPHICS& g, ChartOptions& options) {
  Checker c(g, options);
  ChartSettings s;
  s.x = checkAxis(c, g, 0, true);
  s.y = checkAxis(c, g, kChartYShift, false);
  s.frameWidth = c.whole(kChartFrameWidth, 0, 50, 1);
  s.frameColor = c.color(kChartFrameColor, g.NLINECOLOR_);
  s.frameShown = c.whole(kChartFrameShown, 0, 1, 0) == 1;
  s.gridLines = c.whole(kChartGridLines, 0, 3, 0);
  s.backgroundColor = c.color(kChartBackgroundColor, g.NFILLCOLOR_);
  s.backgroundShown = c.whole(kChartBackgroundShown, 0, 1, 0) == 1;
  // Clears the ticks of an earlier drawing and makes sure the entry holds a ChartTicks, which the
  // axis painter relies on when it appends.
  c.set(kChartTickOutput, ChartTicks{});
  s.tickOutputMode = c.whole(kChartTickOutputMode, 0, 2, 0);
  s.gridColor = c.color(kChartGridColor, g.NLINECOLOR_);
  s.labelSizeMode = c.choice(kChartLabelSizeMode, {4, 5}, 4);
  s.titleSizeMode = c.choice(kChartTitleSizeMode, {4, 5}, 4);
  return s;
}

ChartSettings readChartOptions(const GRAPHICS& g, const ChartOptions& options) {
  // The check writes into its array and resets the tick output, so it works on a copy and the
  // caller's ticks survive.
  ChartOptions copy = options;
  return checkChartOptions(g, copy);
}

}  // namespace vdm::graphics
