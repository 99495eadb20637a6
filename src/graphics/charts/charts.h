// The chart methods of the drawing engine: the empty chart with frame, axes, grid and labels,
// automatic axis scaling and data transformation, bar, line, spline, pie, pillar, multi-bar,
// scatter and integral charts, the legend, and sampled function graphs. Each works on one engine and leaves its colours
// as it found them; none knows a window.
#pragma once

#include "graphics/charts/chartoptions.h"
#include "graphics/graphics.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vdm::graphics {

// One data row: the x value, the y content (one value, or a series for the scaling modes 1, 2
// and 4) and, for the bar chart only, a bar's own width in world units.
struct ChartRow {
  double x = 0.0;
  std::vector<double> y;
  std::optional<double> width;
};
using ChartData = std::vector<ChartRow>;

// Replaces one value by another (a logarithm, a unit change); empty means "leave alone".
using ChartTransform = std::function<double(double)>;

// Checks and completes `options` (a fresh default array when null) and draws the empty chart
// around the origin (x, y) in world units. A chart whose value span or drawing stretch is empty
// on either axis has no scale and draws nothing.
GRAPHICS& PAINTCHARTEMPTY(GRAPHICS& g, double x, double y, ChartOptions* options = nullptr);

// Fills value start, value end and tick interval of each axis with a count above 0 from the
// data; when the data reach below zero, splits the drawing stretch at zero and moves the
// origin (when given) there. Mode: 0 single values, 1 and 4 sums of each row's series, 2 every
// series value, 3 single values with zero included; other modes count as 0.
GRAPHICS& SETAUTOSCALE(GRAPHICS& g, ChartOptions& options, const ChartData& data, long ticksX, long ticksY, long mode,
                       double* originX = nullptr, double* originY = nullptr);

// A copy of the data with x values through `fx` and y values (single or series, by mode)
// through `fy`.
ChartData SETLOGARITHMIC(const ChartData& data, const ChartTransform& fx, const ChartTransform& fy, long mode);

// One bar per row, standing on the line y = origin y; filled with `color` (the current fill
// colour when none), outlined in the X label colour.
GRAPHICS& PAINTCHARTBAR(GRAPHICS& g, double x, double y, const ChartOptions& options, const ChartData& data,
                        std::optional<KitColor> color = std::nullopt);

// The rows joined by straight lines in row order; markers (1) at every point.
GRAPHICS& PAINTCHARTLINE(GRAPHICS& g, double x, double y, const ChartOptions& options, const ChartData& data,
                         long markers = 0, std::optional<KitColor> color = std::nullopt);

// A spline through the rows, drawn from left to right as far as x keeps growing.
GRAPHICS& PAINTCHARTSPLINE(GRAPHICS& g, double x, double y, const ChartOptions& options, const ChartData& data,
                           std::optional<double> smoothing = std::nullopt, long markers = 0,
                           std::optional<KitColor> color = std::nullopt);

// Colours of the series (or drawing passes) of a many-series chart, series 1 first; an empty
// entry is a colour still to choose. The charts complete the caller's vector in place.
using ChartColors = std::vector<std::optional<KitColor>>;

// At each row's x one pillar of stacked segments, one per series value, standing on y = origin
// y; `y` of a row holds the series values and `width` its own pillar width. Segments are filled
// in their series colour (missing ones become the current fill colour, written into `colors`)
// and outlined in the X label colour.
GRAPHICS& PAINTCHARTPILLAR(GRAPHICS& g, double x, double y, const ChartOptions& options, const ChartData& data,
                           ChartColors* colors = nullptr);

// At each row's x a group of bars, one per series value, centred on x; `overlap` from -1 to 1
// sets the distance between neighbouring bars to (1 - overlap) bar widths, anything else puts
// them all in one place.
GRAPHICS& PAINTCHARTMULTIBAR(GRAPHICS& g, double x, double y, const ChartOptions& options, const ChartData& data,
                             ChartColors* colors = nullptr, std::optional<double> overlap = std::nullopt);

// One pixel (marker shape 1) or one marker per point {x, y, ...} at its mapped place, in the
// engine's current settings; further values and the point's colour go through unchanged.
GRAPHICS& PAINTCHARTSCATTER(GRAPHICS& g, double x, double y, const ChartOptions& options,
                            const std::vector<WorldRow>& points);

// Stacked areas down to y = origin y: pass k fills the area under the sum of the first m - k + 1
// series in colour k. Rows with fewer series are padded with 0 and missing colours get random
// table rows, both written into the caller's vectors. Outline 1 draws each layer's top in the
// caller's line colour, markers 1 marks its points.
GRAPHICS& PAINTCHARTINTEGRAL(GRAPHICS& g, double x, double y, const ChartOptions& options, ChartData& data,
                             ChartColors* colors = nullptr, long outline = 0, long markers = 0);

// One slice of a pie: its value, its label ("%" or "#" stand for its percentage or value), its
// colour (the current fill colour when empty; filled in by the chart) and whether it is pulled
// out of the pie.
struct PieSlice {
  double value = 0.0;
  std::string label;
  std::optional<KitColor> color;
  bool exploded = false;
};

// A pie of radius r around (x, y), slices clockwise from the top in whole degrees. Outline mode
// 1 outlines slices in the current line colour, any other in their own colour. Labels are drawn
// in `textColor`, else in the inverse of their slice's colour. Values adding up to 0 draw
// nothing.
GRAPHICS& PAINTCHARTPIE(GRAPHICS& g, double x, double y, double radius, std::vector<PieSlice>& slices,
                        std::optional<double> border = std::nullopt, std::optional<KitColor> textColor = std::nullopt);

// The seven legend options, completed in place like the chart options.
constexpr std::size_t kLegendOptionCount = 7;
enum LegendOption : std::size_t {
  kLegendThickness = 0,   // sample width in tenths of the row height, 1 to 10
  kLegendFont = 1,        // font width and height (a number or a size), 2 to 50
  kLegendFrameWidth = 2,  // 0 to 50
  kLegendFrameColor = 3,
  kLegendFrameShown = 4,
  kLegendBackgroundColor = 5,
  kLegendBackgroundShown = 6,
};

// One legend row: text, colour of its line sample and, optionally, the sample's line pattern
// (which stays for the rows below it that have none).
struct LegendItem {
  std::string text;
  KitColor color = 0L;
  std::optional<double> pattern;
};

// A box of one row per item, the first at the top; (x, y) is its bottom-left corner, or the
// point an alignment code above 0 names.
GRAPHICS& PAINTCHARTLEGEND(GRAPHICS& g, double x, double y, ChartOptions* options, const std::vector<LegendItem>& items,
                           long align = 0);

// `count` rows {x, f(x)} evenly spaced from the smaller to the larger end; one row lies at the
// smaller end, no count gives no rows.
ChartData SETMATHGRAPHARRAY(const ChartTransform& function, double from, double to, long long count);

}  // namespace vdm::graphics
