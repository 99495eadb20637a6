// Many-series and point charts: pillars of stacked segments, groups of bars side by side,
// scattered points and stacked areas, all drawn into a frame that PAINTCHARTEMPTY drew with the
// same origin and options.
#include "graphics/charts/charts.h"

#include "graphics/charts/chartparts.h"
#include "graphics/colortable.h"
#include "graphics/fractal.h"

#include <QTime>

#include <algorithm>

namespace vdm::graphics {

namespace {

using chartparts::ChartMapping;
using chartparts::chartMapping;
using chartparts::KeptColors;

constexpr double kPillarShare = 0.6;               // part of its share of the X stretch a pillar takes
constexpr double kGroupMargin = 1.0 + 1.33333333;  // bar widths added around a group's bars

// The longest row sets the count, so rows may differ in length; data without rows gives 0.
std::size_t seriesCount(const ChartData& data) {
  std::size_t m = 0;
  for (const ChartRow& row : data) m = std::max(m, row.y.size());
  return m;
}

// A local colour vector stands in for none; the vector grows to the series count and its empty
// entries become the current fill colour.
ChartColors& completeColors(const GRAPHICS& g, ChartColors* colors, ChartColors& local, std::size_t m) {
  // The result refers either to the caller's vector, which keeps the filled-in colours after the
  // call, or to `local`, which must therefore outlive it.
  ChartColors& c = colors ? *colors : local;
  // The vector only grows: colours beyond the series count stay as they are.
  if (c.size() < m) c.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    if (!c[k]) c[k] = KitColor(g.CHANGERGB2COLOR(g.NFILLCOLOR_));
  }
  return c;
}

// A width of 0 counts as given; a missing or negative one takes the fallback.
double rowWidth(const ChartRow& row, double fallback) { return row.width && *row.width >= 0.0 ? *row.width : fallback; }

}  // namespace

GRAPHICS& PAINTCHARTPILLAR(GRAPHICS& g, double x, double y, const ChartOptions& options, const ChartData& data,
                           ChartColors* colors) {
  ChartColors local;
  const ChartColors& c = completeColors(g, colors, local, seriesCount(data));
  const std::optional<ChartMapping> m = chartMapping(g, x, y, options);
  // An empty data set must leave here, since the default width divides by the number of rows.
  if (!m || data.empty()) return g;
  KeptColors kept(g);
  g.SETLINECOLOR(m->s.x.labelColor);
  // With a stretch of 200 and 4 rows each row has a share of 50, and the pillar takes 30 of it.
  const double defaultWidth = (m->s.x.drawEnd - m->s.x.drawStart) / static_cast<double>(data.size()) * kPillarShare;
  for (const ChartRow& row : data) {
    const double centre = m->mapX(row.x);
    const double w = rowWidth(row, defaultWidth);
    // The first segment stands on the chart's origin. With drawStart and valueStart 0 and a scale
    // of 2, the values 10 and 5 on a Y axis that is not reversed end at y + 20 and y + 30.
    double base = y;
    for (std::size_t k = 0; k < row.y.size(); ++k) {
      g.SETFILLCOLOR(*c[k]);
      // Each segment rises from where the one below it ended.
      const double top = m->s.y.map(base, row.y[k], m->ky);
      g.PAINTRECTANGLEALIGNED(centre - w / 2.0, base, centre + w / 2.0, top, 1);
      base = top;
    }
  }
  return g;
}

GRAPHICS& PAINTCHARTMULTIBAR(GRAPHICS& g, double x, double y, const ChartOptions& options, const ChartData& data,
                             ChartColors* colors, std::optional<double> overlap) {
  const std::size_t series = seriesCount(data);
  ChartColors local;
  const ChartColors& c = completeColors(g, colors, local, series);
  const std::optional<ChartMapping> m = chartMapping(g, x, y, options);
  if (!m || data.empty()) return g;
  KeptColors kept(g);
  g.SETLINECOLOR(m->s.x.labelColor);
  // f is the distance between neighbouring bar centres in bar widths: overlap 0 gives 1 (edge to
  // edge), 0.25 gives 0.75, -1 gives 2 (a gap of one bar). A missing or out-of-range overlap gives
  // 0, the same as overlap 1, and the bars of a group share one centre.
  const double f = overlap && *overlap >= -1.0 && *overlap <= 1.0 ? 1.0 - *overlap : 0.0;
  // A stretch of 200 with 2 rows, 3 series and f = 1 gives 100 / (2 + 2.33), about 23.1. The
  // margin also keeps the divisor above 0 when the rows hold no values and f is 2.
  const double defaultWidth = (m->s.x.drawEnd - m->s.x.drawStart) / static_cast<double>(data.size()) /
                              ((static_cast<double>(series) - 1.0) * f + kGroupMargin);
  for (const ChartRow& row : data) {
    const double w = rowWidth(row, defaultWidth);
    // Each row's group is centred by its own count of bars.
    double centre = m->mapX(row.x) - (static_cast<double>(row.y.size()) - 1.0) * w * (f / 2.0);
    for (std::size_t k = 0; k < row.y.size(); ++k) {
      g.SETFILLCOLOR(*c[k]);
      g.PAINTRECTANGLEALIGNED(centre - w / 2.0, y, centre + w / 2.0, m->mapY(row.y[k]), 1);
      // Three bars of width 10 with f = 1 are centred 10 left of the row's X, on it and 10 right
      // of it.
      centre += w * f;
    }
  }
  return g;
}

GRAPHICS& PAINTCHARTSCATTER(GRAPHICS& g, double x, double y, const ChartOptions& options,
                            const std::vector<WorldRow>& points) {
  const std::optional<ChartMapping> m = chartMapping(g, x, y, options);
  if (!m) return g;
  // The points are mapped in a copy because the caller's rows are const. Only the first two values
  // of a row are coordinates here; further values pass through unchanged.
  std::vector<WorldRow> mapped = points;
  for (WorldRow& p : mapped) {
    if (p.values.size() >= 1) p.values[0] = m->mapX(p.values[0]);
    if (p.values.size() >= 2) p.values[1] = m->mapY(p.values[1]);
  }
  if (g.NMARKERSURF_ == 1) {
    g.PAINTPOINTGROUP(mapped);
  } else {
    g.PAINTMARKERGROUP(mapped);
  }
  return g;
}

// Draws the stack from the outside in: the first pass fills the area under the total of all
// series, and each later pass paints a smaller total over it. What stays visible of pass k is the
// band of series m - k - 1, in colour k. Both `data` and the colours are completed in the caller's
// objects, even if nothing can be drawn afterwards.
GRAPHICS& PAINTCHARTINTEGRAL(GRAPHICS& g, double x, double y, const ChartOptions& options, ChartData& data,
                             ChartColors* colors, long outline, long markers) {
  const std::size_t n = data.size();
  const std::size_t m = seriesCount(data);
  // Equal row lengths let the passes below index every row by series; a missing value counts as 0.
  for (ChartRow& row : data) row.y.resize(m, 0.0);

  ChartColors local;
  ChartColors& c = colors ? *colors : local;
  if (c.size() < m) c.resize(m);
  bool seeded = false;
  for (std::size_t k = 0; k < m; ++k) {
    if (c[k]) continue;
    if (!seeded) {
      // The generator is shared, so it is reseeded at most once per call and only when a colour is
      // missing. The seed is the second of the day, so calls within the same second start from the
      // same sequence.
      sharedRandom().seed(static_cast<std::mt19937::result_type>(QTime::currentTime().msecsSinceStartOfDay() / 1000));
      seeded = true;
    }
    const double r = sharedRandomUniform();
    // Truncation can give 0, which is raised to 1; r = 0.5 with a table of 100 rows gives row 50.
    c[k] = KitColor(std::max(1L, static_cast<long>(r * static_cast<double>(gColorArray.size()))));
  }

  const std::optional<ChartMapping> map = chartMapping(g, x, y, options);
  if (!map || n == 0 || m == 0) return g;
  KeptColors kept(g);
  const long keptPattern = g.NLINEPATTERN_;
  const long keptWidth = g.NLINEWIDTH_;
  const bool reversed = map->s.x.reversed;

  // Running sums per row: the values 3, 4 and 5 give 12 in the first pass, then 7, then 3.
  std::vector<double> totals(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (double v : data[i].y) totals[i] += v;
  }
  std::vector<QPointF> polygon;
  // The three extra places are for the points that close the polygon.
  polygon.reserve(n + 3);
  for (std::size_t k = 0; k < m; ++k) {
    polygon.clear();
    bool sorted = true;
    for (std::size_t i = 0; i < n; ++i) {
      const QPointF p(map->mapX(data[i].x), map->mapY(totals[i]));
      // polygon.back() is still the previous point here, as p is appended only afterwards.
      if (i > 0 && (reversed ? p.x() > polygon.back().x() : p.x() < polygon.back().x())) sorted = false;
      polygon.push_back(p);
      // The next pass draws the area under the total of one series fewer.
      totals[i] -= data[i].y[m - k - 1];
    }
    if (!sorted) {
      // Rows out of X order would make the outline cross itself. The stable sort leaves points
      // with equal X in data order, and `totals` keeps the order of the rows.
      std::stable_sort(polygon.begin(), polygon.end(), [reversed](const QPointF& a, const QPointF& b) {
        return reversed ? a.x() > b.x() : a.x() < b.x();
      });
    }
    const QPointF first = polygon.front();
    // From the last top point the outline drops to the origin's height, runs back below the first
    // point and closes there.
    polygon.emplace_back(polygon.back().x(), y);
    polygon.emplace_back(first.x(), y);
    polygon.push_back(first);
    g.SETLINECOLOR(*c[k]).SETFILLCOLOR(*c[k]);
    g.PAINTPOLYGON(polygon, 1);
    // Drops the closing points again, so that outline and markers follow the top edge only.
    polygon.resize(n);

    std::vector<WorldRow> top;
    if (outline == 1 || markers == 1) {
      top.reserve(n);
      for (const QPointF& p : polygon) top.emplace_back(std::vector<double>{p.x(), p.y()});
    }
    if (outline == 1) {
      // The fill above set the line colour to the area's own; the outline takes the kept one
      // instead.
      g.NLINECOLOR_ = kept.line();
      g.SETLINEWIDTH(1).SETLINEPATTERN(0);
      g.PAINTLINEGROUP(top);
    }
    if (markers == 1) {
      if (map->s.backgroundShown) {
        g.SETFILLCOLOR(map->s.backgroundColor);
      } else {
        g.SETFILLCOLOR(chartparts::kMarkerFillRow);
      }
      g.PAINTMARKERGROUP(top);
    }
  }
  g.NLINEPATTERN_ = keptPattern;
  g.NLINEWIDTH_ = keptWidth;
  return g;
}

}  // namespace vdm::graphics
