// Pieces shared by the chart methods: the check that completes a loosely typed options array in
// place, the chart mapping of both axes, and the keeping of the engine's colours while a chart
// draws. Internal to the charts; knows nothing of a particular chart.
#pragma once

#include "graphics/charts/chartoptions.h"
#include "graphics/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace vdm::graphics::chartparts {

constexpr double kValueLimit = 1e9;
constexpr long kMarkerFillRow = 15;  // marker fill without a chart background

inline bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

inline std::optional<double> numberOf(const ChartValue& v) {
  if (const long* l = std::get_if<long>(&v)) return static_cast<double>(*l);
  if (const double* d = std::get_if<double>(&v)) return *d;
  return std::nullopt;
}

// Walks the entries in index order; each read either accepts the caller's value or writes the
// default back into the array.
class Checker {
 public:
  Checker(const GRAPHICS& g, ChartOptions& options, std::size_t count = kChartOptionCount) : g_(g), o_(options) {
    if (o_.size() < count) o_.resize(count);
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

// The chart mapping of both axes about an origin.
struct ChartMapping {
  ChartSettings s;
  double kx = 0.0, ky = 0.0;
  double x = 0.0, y = 0.0;
  double mapX(double v) const { return s.x.map(x, v, kx); }
  double mapY(double v) const { return s.y.map(y, v, ky); }
};

// Empty when either axis has no scale.
inline std::optional<ChartMapping> chartMapping(const GRAPHICS& g, double x, double y, const ChartOptions& options) {
  ChartMapping m{readChartOptions(g, options), 0.0, 0.0, x, y};
  const std::optional<double> kx = m.s.x.scale();
  const std::optional<double> ky = m.s.y.scale();
  if (!kx || !ky) return std::nullopt;
  m.kx = *kx;
  m.ky = *ky;
  return m;
}

// Keeps the engine's fill and line colour values and puts them back at the end of a chart.
class KeptColors {
 public:
  explicit KeptColors(GRAPHICS& g) : g_(g), fill_(g.NFILLCOLOR_), line_(g.NLINECOLOR_) {}
  ~KeptColors() {
    g_.NFILLCOLOR_ = fill_;
    g_.NLINECOLOR_ = line_;
  }
  KeptColors(const KeptColors&) = delete;
  KeptColors& operator=(const KeptColors&) = delete;
  std::uint32_t line() const { return line_; }

 private:
  GRAPHICS& g_;
  std::uint32_t fill_, line_;
};

}  // namespace vdm::graphics::chartparts
