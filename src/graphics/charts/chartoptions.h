// The chart options array: 59 loosely typed entries that describe a chart's two axes and its
// frame, the check that completes and corrects them in the caller's array, and the mapping from
// axis values to world coordinates. Knows the engine only for its current colours.
#pragma once

#include "graphics/graphics.h"

#include <QColor>
#include <QSize>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vdm::graphics {

// Turns one tick value into its label text.
using ChartFormat = std::function<std::string(double)>;
// The tick output of entry 55: one array per drawn axis, X first.
using ChartTicks = std::vector<std::vector<double>>;

// One entry: empty, a number, a text, a colour object, a size object, a format block or the
// tick output.
using ChartValue = std::variant<std::monostate, long, double, std::string, QColor, QSize, ChartFormat, ChartTicks>;
using ChartOptions = std::vector<ChartValue>;

constexpr std::size_t kChartOptionCount = 59;
// The Y entries are the X entries shifted by this.
constexpr std::size_t kChartYShift = 24;

// Zero-based positions of the entries in a ChartOptions vector; add kChartYShift for Y.
enum ChartOption : std::size_t {
  kChartDrawStart = 0,
  kChartDrawEnd = 1,
  kChartValueStart = 2,
  kChartValueEnd = 3,
  kChartTickInterval = 4,
  kChartTickStyle = 5,
  kChartTickLength = 6,
  kChartTickAnchoring = 7,
  kChartLabelSide = 8,
  kChartLabelOrientation = 9,
  kChartLabelFormat = 10,
  kChartLabelColor = 11,
  kChartLabelFont = 12,
  kChartLabelClearance = 13,
  kChartTitle = 14,
  kChartTitleSide = 15,
  kChartTitleAlignment = 16,
  kChartTitleColor = 17,
  kChartTitleFont = 18,
  kChartAxisHidden = 19,
  kChartReversed = 20,
  kChartAxisColor = 21,
  kChartArrow = 22,
  kChartArrowColor = 23,
  kChartFrameWidth = 48,
  kChartFrameColor = 49,
  kChartFrameShown = 50,
  kChartGridLines = 51,
  kChartBackgroundColor = 52,
  kChartBackgroundShown = 53,
  kChartTickOutput = 54,
  kChartTickOutputMode = 55,
  kChartGridColor = 56,
  kChartLabelSizeMode = 57,
  kChartTitleSizeMode = 58,
};

// The working values of one axis after the check. drawStart <= drawEnd always: a reversed axis
// keeps its stretch here in ascending order and carries reversed = true.
struct ChartAxis {
  double drawStart = 0.0, drawEnd = 0.0;  // world distances from the origin
  double valueStart = 0.0, valueEnd = 0.0;
  double tickInterval = 0.0;  // axis values between ticks
  long tickStyle = 0;         // 0 none, 1 side one, 2 side two, 3 both
  double tickLength = 0.0;    // world units
  long anchoring = 0;         // 0 origin, 1 origin without the mark there, 2 axis start
  long labelSide = 0;         // 0 none, 1, 2, 3 automatic
  long labelOrientation = 0;  // 0 parallel, 1 perpendicular
  ChartFormat labelFormat;
  KitColor labelColor = 0L;
  QSize labelFont;
  double labelClearance = 0.0;  // world units, not negative
  std::string title;
  long titleSide = 0;       // 0 none, 1, 2, 4 the labels' side
  long titleAlignment = 0;  // 0 none, 1..4
  KitColor titleColor = 0L;
  QSize titleFont;
  bool hidden = false;
  bool reversed = false;
  KitColor axisColor = 0L;
  long arrow = 0;  // 0 none, 1 growing end, 2 right/top, 3 left/bottom
  KitColor arrowColor = 2L;

  // World units per axis value; none when the value span or the drawing stretch is empty.
  std::optional<double> scale() const;
  // World coordinate of axis value v for a chart whose origin on this axis is `origin`.
  double map(double origin, double v, double k) const;
};

struct ChartSettings {
  ChartAxis x, y;
  long frameWidth = 1;
  KitColor frameColor = 0L;
  bool frameShown = false;
  long gridLines = 0;  // 0 none, 1 at X ticks, 2 at Y ticks, 3 both
  KitColor backgroundColor = 0L;
  bool backgroundShown = false;
  long tickOutputMode = 0;  // 0 nothing, 1 positions from the origin, 2 values
  KitColor gridColor = 0L;
  long labelSizeMode = 4;
  long titleSizeMode = 4;
};

// The label text of a tick value without a format block: the value rounded to a whole number.
std::string defaultChartLabel(double value);

// Lengthens the array to 59 entries, replaces every unusable entry by its default (written back
// into the array), sets the reversed flags and a fresh tick output, and returns the working
// values. Defaults of colours come from the engine's current colours. Never fails.
ChartSettings checkChartOptions(const GRAPHICS& g, ChartOptions& options);

// The working values of an array that the check has completed, read without changing it; what
// the chart methods use after PAINTCHARTEMPTY. Entries the check would replace read as their
// defaults here too.
ChartSettings readChartOptions(const GRAPHICS& g, const ChartOptions& options);

}  // namespace vdm::graphics
