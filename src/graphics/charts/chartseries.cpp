// Bar, line and spline charts: one series drawn into a frame that PAINTCHARTEMPTY drew with the
// same origin and options.
#include "graphics/charts/charts.h"

#include "graphics/charts/chartparts.h"

#include <algorithm>

namespace vdm::graphics {

namespace {

constexpr double kBarShare = 0.6;  // part of its share of the X stretch a default bar takes

using chartparts::ChartMapping;
using chartparts::chartMapping;
using chartparts::KeptColors;

// The mapped points of the rows that carry a y value, in row order; none when the chart has no
// scale or no such row.
struct Curve {
  ChartSettings settings;
  std::vector<WorldRow> points;
};

std::optional<Curve> curveOf(const GRAPHICS& g, double x, double y, const ChartOptions& options,
                             const ChartData& data) {
  const std::optional<ChartMapping> m = chartMapping(g, x, y, options);
  if (!m) return std::nullopt;
  Curve curve{m->s, {}};
  curve.points.reserve(data.size());
  for (const ChartRow& row : data) {
    if (!row.y.empty()) curve.points.emplace_back(std::vector<double>{m->mapX(row.x), m->mapY(row.y.front())});
  }
  if (curve.points.empty()) return std::nullopt;
  return curve;
}

void paintMarkers(GRAPHICS& g, const ChartSettings& s, const std::vector<WorldRow>& points) {
  if (s.backgroundShown) {
    g.SETFILLCOLOR(s.backgroundColor);
  } else {
    g.SETFILLCOLOR(chartparts::kMarkerFillRow);
  }
  g.PAINTMARKERGROUP(points);
}

}  // namespace

GRAPHICS& PAINTCHARTBAR(GRAPHICS& g, double x, double y, const ChartOptions& options, const ChartData& data,
                        std::optional<KitColor> color) {
  const std::optional<ChartMapping> m = chartMapping(g, x, y, options);
  if (!m || data.empty()) return g;
  KeptColors kept(g);
  g.SETFILLCOLOR(color ? *color : KitColor(g.CHANGERGB2COLOR(g.NFILLCOLOR_)));
  g.SETLINECOLOR(m->s.x.labelColor);
  const double defaultWidth = (m->s.x.drawEnd - m->s.x.drawStart) / static_cast<double>(data.size()) * kBarShare;
  for (const ChartRow& row : data) {
    if (row.y.empty()) continue;
    const double centre = m->mapX(row.x);
    const double top = m->mapY(row.y.front());
    const double w = row.width && *row.width >= 0.0 ? *row.width : defaultWidth;
    g.PAINTRECTANGLEALIGNED(centre - w / 2.0, y, centre + w / 2.0, top, 1);
  }
  return g;
}

GRAPHICS& PAINTCHARTLINE(GRAPHICS& g, double x, double y, const ChartOptions& options, const ChartData& data,
                         long markers, std::optional<KitColor> color) {
  std::optional<Curve> curve = curveOf(g, x, y, options, data);
  if (!curve) return g;
  KeptColors kept(g);
  g.SETLINECOLOR(color ? *color : KitColor(g.CHANGERGB2COLOR(g.NLINECOLOR_)));
  // The first row is a segment from the first point to itself, so that one point still leaves
  // a stroke; the others continue the line.
  std::vector<double>& first = curve->points.front().values;
  first = {first[0], first[1], first[0], first[1]};
  g.PAINTLINEGROUP(curve->points);
  if (markers == 1) {
    first.resize(2);
    paintMarkers(g, curve->settings, curve->points);
  }
  return g;
}

GRAPHICS& PAINTCHARTSPLINE(GRAPHICS& g, double x, double y, const ChartOptions& options, const ChartData& data,
                           std::optional<double> smoothing, long markers, std::optional<KitColor> color) {
  std::optional<Curve> curve = curveOf(g, x, y, options, data);
  if (!curve) return g;
  KeptColors kept(g);
  g.SETLINECOLOR(color ? *color : KitColor(g.CHANGERGB2COLOR(g.NLINECOLOR_)));
  // A series given from right to left is drawn from its other end; only the ends are compared.
  std::vector<WorldRow>& points = curve->points;
  if (points.front().values[0] > points.back().values[0]) std::reverse(points.begin(), points.end());
  g.PAINTSPLINE(points, smoothing.value_or(0.0));
  if (markers == 1) paintMarkers(g, curve->settings, points);
  return g;
}

}  // namespace vdm::graphics
