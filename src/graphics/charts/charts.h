// The chart methods of the drawing engine: the empty chart with frame, axes, grid and labels,
// automatic axis scaling and data transformation, bar, line and spline charts, and sampled
// function graphs. Each works on one engine and leaves its colours as it found them; none knows
// a window.
#pragma once

#include "graphics/charts/chartoptions.h"
#include "graphics/graphics.h"

#include <functional>
#include <optional>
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
GRAPHICS& SETAUTOSCALE(GRAPHICS& g, ChartOptions& options, const ChartData& data, long ticksX, long ticksY,
                       long mode, double* originX = nullptr, double* originY = nullptr);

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

// `count` rows {x, f(x)} evenly spaced from the smaller to the larger end; one row lies at the
// smaller end, no count gives no rows.
ChartData SETMATHGRAPHARRAY(const ChartTransform& function, double from, double to, long long count);

}  // namespace vdm::graphics
