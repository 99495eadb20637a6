#include "graphics/charts/chartoptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vdm::graphics {

namespace {

constexpr double kValueLimit = 1e9;

std::optional<double> numberOf(const ChartValue& v) {
  if (const long* l = std::get_if<long>(&v)) return static_cast<double>(*l);
  if (const double* d = std::get_if<double>(&v)) return *d;
  return std::nullopt;
}

// Walks the entries in index order; each read either accepts the caller's value or writes the
// default back into the array.
class Checker {
 public:
  Checker(const GRAPHICS& g, ChartOptions& options) : g_(g), o_(options) {
    if (o_.size() < kChartOptionCount) o_.resize(kChartOptionCount);
  }

  double real(std::size_t i, double lo, double hi, double fallback) {
    const std::optional<double> v = numberOf(o_[i]);
    if (v && *v >= lo && *v <= hi) return *v;
    o_[i] = fallback;
    return fallback;
  }

  // Fractions are truncated before the range check, as the kit's whole numbers are.
  long whole(std::size_t i, long lo, long hi, long fallback) {
    const std::optional<double> v = numberOf(o_[i]);
    if (v && std::isfinite(*v)) {
      const double t = std::trunc(*v);
      if (t >= static_cast<double>(lo) && t <= static_cast<double>(hi)) return static_cast<long>(t);
    }
    o_[i] = fallback;
    return fallback;
  }

  long choice(std::size_t i, std::initializer_list<long> allowed, long fallback) {
    const std::optional<double> v = numberOf(o_[i]);
    if (v && std::isfinite(*v)) {
      const double t = std::trunc(*v);
      for (long a : allowed) {
        if (t == static_cast<double>(a)) return a;
      }
    }
    o_[i] = fallback;
    return fallback;
  }

  // A row of the colour table or a colour object; the default is a colour object of `rgb`.
  KitColor color(std::size_t i, std::uint32_t rgb) {
    if (const std::optional<double> v = numberOf(o_[i]); v && std::isfinite(*v) && std::abs(*v) < kValueLimit) {
      return KitColor(static_cast<long>(std::trunc(*v)));
    }
    if (const QColor* c = std::get_if<QColor>(&o_[i])) return KitColor(*c);
    const QColor fallback = g_.CHANGERGB2COLOR(rgb);
    o_[i] = fallback;
    return KitColor(fallback);
  }

  KitColor colorRow(std::size_t i, long row) {
    if (const std::optional<double> v = numberOf(o_[i]); v && std::isfinite(*v) && std::abs(*v) < kValueLimit) {
      return KitColor(static_cast<long>(std::trunc(*v)));
    }
    if (const QColor* c = std::get_if<QColor>(&o_[i])) return KitColor(*c);
    o_[i] = row;
    return KitColor(row);
  }

  // A number n means n by n; both sides must lie in 2 to 50.
  QSize size(std::size_t i, QSize fallback) {
    QSize s(0, 0);
    if (const std::optional<double> v = numberOf(o_[i]); v && std::isfinite(*v) && std::abs(*v) < kValueLimit) {
      const int n = static_cast<int>(std::trunc(*v));
      s = QSize(n, n);
    } else if (const QSize* q = std::get_if<QSize>(&o_[i])) {
      s = *q;
    }
    if (s.width() >= 2 && s.width() <= 50 && s.height() >= 2 && s.height() <= 50) return s;
    o_[i] = fallback;
    return fallback;
  }

  std::string text(std::size_t i) {
    if (const std::string* s = std::get_if<std::string>(&o_[i])) return *s;
    o_[i] = std::string();
    return {};
  }

  ChartFormat format(std::size_t i) {
    if (const ChartFormat* f = std::get_if<ChartFormat>(&o_[i]); f && *f) return *f;
    ChartFormat fallback = defaultChartLabel;
    o_[i] = fallback;
    return fallback;
  }

  void set(std::size_t i, ChartValue v) { o_[i] = std::move(v); }

 private:
  const GRAPHICS& g_;
  ChartOptions& o_;
};

bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

ChartAxis checkAxis(Checker& c, const GRAPHICS& g, std::size_t base, bool isX) {
  ChartAxis a;
  const double start = c.real(base + kChartDrawStart, -kValueLimit, kValueLimit, -100.0);
  const double end = c.real(base + kChartDrawEnd, -kValueLimit, kValueLimit, start + 200.0);
  a.reversed = start > end;
  a.drawStart = std::min(start, end);
  a.drawEnd = std::max(start, end);
  a.valueStart = c.real(base + kChartValueStart, -kValueLimit, kValueLimit, a.drawStart);
  a.valueEnd = c.real(base + kChartValueEnd, -kValueLimit, kValueLimit, a.drawEnd);
  const double span = std::abs(a.valueEnd - a.valueStart);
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
  const long titled = blank(a.title) ? 0 : 4;
  a.titleSide = c.choice(base + kChartTitleSide, {0, 1, 2, 4}, titled);
  a.titleAlignment = c.whole(base + kChartTitleAlignment, 0, 4, titled);
  if (a.titleSide == 0 || a.titleAlignment == 0) {
    a.titleSide = 0;
    a.titleAlignment = 0;
    c.set(base + kChartTitleSide, 0L);
    c.set(base + kChartTitleAlignment, 0L);
  }
  a.titleColor = c.color(base + kChartTitleColor, g.NTEXTCOLOR_);
  a.titleFont = c.size(base + kChartTitleFont, QSize(8, 12));
  a.hidden = c.whole(base + kChartAxisHidden, 0, 1, 0) == 1;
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
  if (values == 0.0 || stretch == 0.0) return std::nullopt;
  return stretch / values;
}

double ChartAxis::map(double origin, double v, double k) const {
  const double along = (v - valueStart) * k + drawStart;
  return reversed ? origin - along : origin + along;
}

std::string defaultChartLabel(double value) {
  // Adding 0.0 turns a rounded -0 into 0, so a tick just below zero reads "0".
  const double rounded = std::round(value) + 0.0;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0);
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
  c.set(kChartTickOutput, ChartTicks{});
  s.tickOutputMode = c.whole(kChartTickOutputMode, 0, 2, 0);
  s.gridColor = c.color(kChartGridColor, g.NLINECOLOR_);
  s.labelSizeMode = c.choice(kChartLabelSizeMode, {4, 5}, 4);
  s.titleSizeMode = c.choice(kChartTitleSizeMode, {4, 5}, 4);
  return s;
}

ChartSettings readChartOptions(const GRAPHICS& g, const ChartOptions& options) {
  ChartOptions copy = options;
  return checkChartOptions(g, copy);
}

}  // namespace vdm::graphics
