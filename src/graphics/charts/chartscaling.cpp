// Automatic axis ranges from chart data, data transformation and sampled function graphs.
#include "graphics/charts/charts.h"

#include <cmath>
#include <numeric>

namespace vdm::graphics {

namespace {

// Needs min <= max and a first real value in both ends before take() is used: the else-if tests a
// value against one end at most. A NaN fails both comparisons and changes nothing.
struct Range {
  double min = 0.0, max = 0.0;
  void take(double v) {
    if (v > max) {
      max = v;
    } else if (v < min) {
      min = v;
    }
  }
};

// Rounding to `decimals` places, halves away from zero.
double roundTo(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

// Truncates towards zero, so 250 gives 2 but 0.05 gives -1, not -2. Zero gets 0 because its
// logarithm is not finite.
double decade(double v) { return v == 0.0 ? 0.0 : std::trunc(std::log10(std::abs(v))); }

// The raw range of the X values, or of the Y content by mode. Rows without a y value have
// nothing to give to the Y range.
std::optional<Range> rawRange(const ChartData& data, bool isX, long mode) {
  // Reads data.front(), so the rows must not be empty; SETAUTOSCALE returns early for that.
  if (isX) {
    Range r{data.front().x, data.front().x};
    for (std::size_t i = 1; i < data.size(); ++i) r.take(data[i].x);
    return r;
  }
  std::optional<Range> r;
  // The first value seeds both ends, so zero does not slip into the range by itself.
  auto take = [&r](double v) {
    if (r) {
      r->take(v);
    } else {
      r = Range{v, v};
    }
  };
  for (const ChartRow& row : data) {
    if (row.y.empty()) continue;
    switch (mode) {
      case 1:
      case 4:
        // A row's sum, from the first row's sum on: a single element that no sum reaches must
        // not widen the range.
        take(std::accumulate(row.y.begin(), row.y.end(), 0.0));
        break;
      case 2:
        for (double v : row.y) take(v);
        break;
      default:
        take(row.y.front());
        break;
    }
  }
  // Modes 1 to 4 stretch the Y range to include zero; mode 0 keeps it tight around the data.
  if (r && mode != 0) {
    if (r->min > 0.0) {
      r->min = 0.0;
    } else if (r->max < 0.0) {
      r->max = 0.0;
    }
  }
  return r;
}

double drawingValue(const ChartOptions& o, std::size_t i, double fallback) {
  if (const long* l = std::get_if<long>(&o[i])) return static_cast<double>(*l);
  if (const double* d = std::get_if<double>(&o[i]); d && std::isfinite(*d)) return *d;
  return fallback;
}

void scaleAxis(ChartOptions& o, const ChartData& data, bool isX, long n, long mode, double* origin) {
  const std::optional<Range> raw = rawRange(data, isX, mode);
  if (!raw) return;
  double min = raw->min;
  double max = raw->max;
  // A single distinct value needs a span: 8 becomes 4 to 16, -8 becomes -16 to -4. Zero stays 0 to
  // 0 here and gets its span from the rounding of max below, which makes it 0.1.
  if (min == max) {
    if (min > 0.0) {
      min /= 2.0;
      max *= 2.0;
    } else {
      min *= 2.0;
      max /= 2.0;
    }
  }
  const double eMax = decade(max);
  const double eMin = decade(min);
  // A positive range starting close to zero is drawn from zero: with n = 10, 5 to 100 has ratio
  // 0.05, below 0.1, so min becomes 0.
  if (((min > 0.0 && max > 0.0) || (min < 0.0 && max < 0.0)) && min / max < 1.0 / static_cast<double>(n)) min = 0.0;
  const double pMin = std::pow(10.0, eMin);
  const double pMax = std::pow(10.0, eMax);
  // Both ends move outwards: 234 as min gives 200, as max 240, while -234 as min gives -240.
  min = min >= 0.0 ? std::trunc(min / pMin) * pMin : roundTo(min / pMin - 0.1, 1) * pMin;
  max = max >= 0.0 ? roundTo(max / pMax + 0.1, 1) * pMax : std::trunc(max / pMax) * pMax;
  double step = (max - min) / static_cast<double>(n);
  const double pStep = std::pow(10.0, step > 0.0 ? std::trunc(std::log10(step)) : 0.0);
  // Adding a half before rounding always lifts the step to the next multiple of its power of ten:
  // 0 to 240 with n = 5 gives 48, then 50, and an exact 40 also becomes 50.
  step = std::round(step / pStep + 0.5) * pStep;

  const std::size_t base = isX ? 0 : kChartYShift;
  if (min < 0.0) {
    const double start = drawingValue(o, base + kChartDrawStart, -100.0);
    const double end = drawingValue(o, base + kChartDrawEnd, start + 200.0);
    const double length = end - start;
    // Splits the length in proportion to the values, with neg below zero. For -100 to 300 drawn
    // from -100 to 100, neg is -50, pos is 150 and the origin moves by -50, so the outer edges
    // stay put. A repeated call with the same data moves the origin no further.
    const double neg = length / ((std::max(max, 0.0) - min) / min);
    const double pos = length - std::abs(neg);
    if (origin) *origin += start - neg;
    o[base + kChartDrawStart] = neg;
    o[base + kChartDrawEnd] = pos;
  }
  o[base + kChartValueStart] = min;
  o[base + kChartValueEnd] = max;
  o[base + kChartTickInterval] = step;
}

}  // namespace

GRAPHICS& SETAUTOSCALE(GRAPHICS& g, ChartOptions& options, const ChartData& data, long ticksX, long ticksY, long mode,
                       double* originX, double* originY) {
  if (data.empty()) return g;
  if (mode < 0 || mode > 4) mode = 0;
  // scaleAxis indexes the array directly, so it must have full length first.
  if (options.size() < kChartOptionCount) options.resize(kChartOptionCount);
  if (ticksX > 0) scaleAxis(options, data, true, ticksX, mode, originX);
  if (ticksY > 0) scaleAxis(options, data, false, ticksY, mode, originY);
  return g;
}

ChartData SETLOGARITHMIC(const ChartData& data, const ChartTransform& fx, const ChartTransform& fy, long mode) {
  ChartData copy = data;
  for (ChartRow& row : copy) {
    if (fx) row.x = fx(row.x);
    if (!fy || row.y.empty()) continue;
    // Modes 0 and 3 read just the first y value, so the rest of the series stays as it was.
    if (mode == 0 || mode == 3) {
      row.y.front() = fy(row.y.front());
    } else if (mode == 1 || mode == 2 || mode == 4) {
      for (double& v : row.y) v = fy(v);
    }
  }
  return copy;
}

ChartData SETMATHGRAPHARRAY(const ChartTransform& function, double from, double to, long long count) {
  ChartData rows;
  if (count <= 0 || !function) return rows;
  const double lo = std::min(from, to);
  const double hi = std::max(from, to);
  // One sample has no spacing: it lies at the lower end.
  const double step = count > 1 ? (hi - lo) / static_cast<double>(count - 1) : 0.0;
  rows.reserve(static_cast<std::size_t>(count));
  for (long long j = 0; j < count; ++j) {
    // Computed from the index rather than by repeated adding, so rounding errors do not build up:
    // 0 to 10 with 5 rows gives 0, 2.5, 5, 7.5, 10.
    const double x = lo + static_cast<double>(j) * step;
    rows.push_back(ChartRow{x, {function(x)}, std::nullopt});
  }
  return rows;
}

}  // namespace vdm::graphics
