// The empty chart: background, per axis grid, line, arrow, tick marks, labels and title, then
// the frame.
#include "graphics/charts/charts.h"

#include <algorithm>
#include <cmath>

namespace vdm::graphics {

namespace {

constexpr double kTickSlack = 0.000001;  // world units a tick may lie past the axis ends
constexpr long kChartFontFace = 32;

// The geometry of one axis: where it lies and where its ticks are.
struct AxisLayout {
  double start = 0.0, end = 0.0;  // world positions along the axis
  double low() const { return std::min(start, end); }
  double high() const { return std::max(start, end); }
  std::vector<double> positions;
  std::vector<double> values;
};

AxisLayout layoutAxis(const ChartAxis& a, double origin, double k) {
  AxisLayout l;
  l.start = a.reversed ? origin - a.drawStart : origin + a.drawStart;
  l.end = a.reversed ? origin - a.drawEnd : origin + a.drawEnd;
  const double length = a.drawEnd - a.drawStart;
  const double spacing = std::abs(a.tickInterval * k);
  // A tick interval of 0 is valid only for an empty value span, which has no scale at all.
  if (!(spacing > 0.0)) return l;
  // std::fmod keeps the sign of its argument, so e moves the first tick onto a multiple of the
  // spacing from the origin.
  double e = a.anchoring == 2 ? 0.0 : std::fmod(-a.drawStart / spacing, 1.0) * spacing;
  // A quotient that falls a hair short of a whole number puts the first tick one spacing late;
  // the tick at the axis start would then be lost.
  if (e > spacing - kTickSlack) e -= spacing;
  const long n = static_cast<long>(std::trunc(length / spacing));
  for (long i = 0; i <= n + 1; ++i) {
    const double d = static_cast<double>(i) * spacing + e;
    if (d > length + kTickSlack || d < -kTickSlack) continue;
    l.positions.push_back(a.reversed ? l.start - d : l.start + d);
    l.values.push_back(d / k + a.valueStart);
  }
  return l;
}

struct LabelPlace {
  double offset;
  double angle;
  long align;
};

LabelPlace labelPlace(bool isX, long side, long orientation, double h) {
  if (isX) {
    if (side == 1) return orientation == 0 ? LabelPlace{h, 0.0, 7} : LabelPlace{h, 270.0, 1};
    return orientation == 0 ? LabelPlace{-h, 0.0, 3} : LabelPlace{-h, 270.0, 5};
  }
  if (side == 1) return orientation == 0 ? LabelPlace{-h, 270.0, 7} : LabelPlace{-h, 0.0, 5};
  return orientation == 0 ? LabelPlace{h, 270.0, 3} : LabelPlace{h, 0.0, 1};
}

class ChartPainter {
 public:
  ChartPainter(GRAPHICS& g, double x, double y, const ChartSettings& s, ChartOptions& options)
      : g_(g), x_(x), y_(y), s_(s), options_(options) {}

  void paint(double kx, double ky) {
    const AxisLayout lx = layoutAxis(s_.x, x_, kx);
    const AxisLayout ly = layoutAxis(s_.y, y_, ky);
    const std::uint32_t fill = g_.NFILLCOLOR_;
    const std::uint32_t line = g_.NLINECOLOR_;
    if (s_.backgroundShown) {
      g_.SETLINECOLOR(s_.backgroundColor).SETFILLCOLOR(s_.backgroundColor);
      g_.PAINTRECTANGLEALIGNED(lx.start, ly.start, lx.end, ly.end, 1);
      g_.NFILLCOLOR_ = fill;
      g_.NLINECOLOR_ = line;
    }
    if (!s_.x.hidden) paintAxis(true, s_.x, lx, ly);
    if (!s_.y.hidden) paintAxis(false, s_.y, ly, lx);
    if (s_.frameShown) {
      g_.SETLINEWIDTH(static_cast<double>(s_.frameWidth)).SETLINECOLOR(s_.frameColor);
      g_.PAINTRECTANGLEALIGNED(lx.start, ly.start, lx.end, ly.end, 0);
    }
  }

 private:
  // A line across the axis at position p, between the coordinates `from` and `to` across it.
  void across(bool isX, double p, double from, double to) {
    if (isX) {
      g_.PAINTLINE(p, from, p, to);
    } else {
      g_.PAINTLINE(from, p, to, p);
    }
  }

  void paintAxis(bool isX, const ChartAxis& a, const AxisLayout& l, const AxisLayout& other) {
    const double origin = isX ? x_ : y_;
    const double cross = isX ? y_ : x_;  // the axis line's coordinate across the axis
    const double h = a.tickLength;

    if (s_.tickOutputMode != 0) {
      ChartTicks& ticks = std::get<ChartTicks>(options_[kChartTickOutput]);
      if (s_.tickOutputMode == 1) {
        std::vector<double> relative;
        relative.reserve(l.positions.size());
        for (double p : l.positions) relative.push_back(p - origin);
        ticks.push_back(std::move(relative));
      } else {
        ticks.push_back(l.values);
      }
    }

    if (s_.gridLines != 0) g_.SETLINECOLOR(s_.gridColor);
    if (s_.gridLines == 3 || s_.gridLines == (isX ? 1 : 2)) {
      for (double p : l.positions) {
        if (p != origin) across(isX, p, other.start, other.end);
      }
    }

    g_.SETLINECOLOR(a.axisColor);
    if (isX) {
      g_.PAINTLINE(l.start, cross, l.end, cross);
    } else {
      g_.PAINTLINE(cross, l.start, cross, l.end);
    }

    if (a.arrow > 0) {
      const long arrow = a.arrow == 1 ? (a.reversed ? 3 : 2) : a.arrow;
      const double m = arrow == 2 ? l.high() : l.low();
      const double tip = 1.5 * (arrow == 2 ? h : -h);
      std::vector<QPointF> points;
      if (isX) {
        points = {{m, cross - 0.75 * h}, {m, cross + 0.75 * h}, {m + tip, cross}};
      } else {
        points = {{cross - 0.75 * h, m}, {cross + 0.75 * h, m}, {cross, m + tip}};
      }
      const std::uint32_t fill = g_.NFILLCOLOR_;
      g_.SETFILLCOLOR(a.arrowColor).PAINTPOLYGON(points, 1);
      g_.NFILLCOLOR_ = fill;
    }

    double extent = 0.0;
    double t = 0.0;
    long labelSide = a.labelSide;
    if (a.tickStyle == 1 || a.tickStyle == 2) {
      if (labelSide != 0) labelSide = a.tickStyle;
    } else if (labelSide == 3) {
      labelSide = isX ? 2 : 1;
    }

    if (a.tickStyle != 0) {
      const double sideOne = a.tickStyle == 2 ? 0.0 : h;
      const double sideTwo = a.tickStyle == 1 ? 0.0 : h;
      // Side one lies above the X axis and left of the Y axis.
      const double from = isX ? cross + sideOne : cross - sideOne;
      const double to = isX ? cross - sideTwo : cross + sideTwo;
      for (double p : l.positions) {
        if (a.anchoring == 1 && std::abs(p - origin) < 1.0) continue;
        across(isX, p, from, to);
      }
      if (a.titleSide != 0) t = std::max(sideOne, sideTwo);
    }

    long titleSide = a.titleSide;
    bool opposite = false;
    if (titleSide != 0) {
      if (titleSide == 4) titleSide = labelSide == 1 || labelSide == 2 ? labelSide : (isX ? 2 : 1);
      opposite = (titleSide == 1 && labelSide == 2) || (titleSide == 2 && labelSide == 1);
      if (opposite) t = a.tickStyle == 3 ? h : 0.0;
    }

    if (labelSide != 0) {
      const LabelPlace place = labelPlace(isX, labelSide, a.labelOrientation, h);
      g_.SETSTRINGFONT(FontFace{kChartFontFace}, a.labelFont.width(), a.labelFont.height(), 0L, s_.labelSizeMode,
                       place.angle);
      const std::uint32_t text = g_.NTEXTCOLOR_;
      g_.SETSTRINGCOLOR(a.labelColor);
      const bool measure = titleSide != 0 && !opposite && a.labelOrientation == 1;
      for (std::size_t i = 0; i < l.positions.size(); ++i) {
        const double p = l.positions[i];
        if (a.labelClearance > 0.0 && std::abs(origin - p) < a.labelClearance) continue;
        const std::string label = a.labelFormat(l.values[i]);
        if (isX) {
          g_.PAINTSTRING(p, cross + place.offset, label, place.align);
        } else {
          g_.PAINTSTRING(cross + place.offset, p, label, place.align);
        }
        if (measure) extent = std::max(extent, g_.GETSTRINGWIDTH(label));
      }
      g_.NTEXTCOLOR_ = text;
      if (titleSide != 0 && !opposite) {
        if (a.labelOrientation == 0) extent = g_.GETSTRINGHEIGHT("A");
        t = std::abs(place.offset) + extent;
      }
    }

    if (titleSide != 0) paintTitle(isX, a, l, titleSide, t);
  }

  void paintTitle(bool isX, const ChartAxis& a, const AxisLayout& l, long side, double t) {
    g_.SETSTRINGFONT(FontFace{kChartFontFace}, a.titleFont.width(), a.titleFont.height(), 0L, s_.titleSizeMode,
                     isX ? 0.0 : 270.0);
    t += g_.GETSTRINGHEIGHT("A") / 4.0;
    long alignment = a.titleAlignment;
    if (alignment == 4) alignment = isX == a.reversed ? 1 : 2;
    // Along the X axis 1 is the left end; along the Y axis 1 is the top end.
    double along = (l.low() + l.high()) / 2.0;
    if (alignment == 1) along = isX ? l.low() : l.high();
    if (alignment == 2) along = isX ? l.high() : l.low();
    static constexpr long kAlignSideOne[4] = {0, 0, 6, 7};  // by alignment 1..3 (X)
    static constexpr long kAlignSideTwo[4] = {0, 2, 4, 3};
    const long row = isX ? alignment : (alignment == 3 ? 3 : 3 - alignment);  // Y mirrors ends 1 and 2
    const long align = side == 1 ? kAlignSideOne[row] : kAlignSideTwo[row];
    const std::uint32_t text = g_.NTEXTCOLOR_;
    g_.SETSTRINGCOLOR(a.titleColor);
    if (isX) {
      g_.PAINTSTRING(along, side == 1 ? y_ + t : y_ - t, a.title, align);
    } else {
      g_.PAINTSTRING(side == 1 ? x_ - t : x_ + t, along, a.title, align);
    }
    g_.NTEXTCOLOR_ = text;
  }

  GRAPHICS& g_;
  double x_, y_;
  const ChartSettings& s_;
  ChartOptions& options_;
};

}  // namespace

GRAPHICS& PAINTCHARTEMPTY(GRAPHICS& g, double x, double y, ChartOptions* options) {
  ChartOptions fresh;
  ChartOptions& o = options ? *options : fresh;
  const ChartSettings s = checkChartOptions(g, o);
  const std::optional<double> kx = s.x.scale();
  const std::optional<double> ky = s.y.scale();
  if (!kx || !ky) return g;

  const std::uint32_t text = g.NTEXTCOLOR_;
  const std::uint32_t fill = g.NFILLCOLOR_;
  const std::uint32_t line = g.NLINECOLOR_;
  const long width = g.NLINEWIDTH_;
  const std::optional<QFont> font = g.PFONT_;
  ChartPainter(g, x, y, s, o).paint(*kx, *ky);
  g.NLINEWIDTH_ = width;
  g.NTEXTCOLOR_ = text;
  g.NFILLCOLOR_ = fill;
  g.NLINECOLOR_ = line;
  // The caller's font object comes back; the size, angle and size mode stay those of the
  // chart's last font.
  g.PFONT_ = font;
  return g;
}

}  // namespace vdm::graphics
