#include "graphics/curveobjects.h"

#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vdm::graphics {

namespace {

constexpr double kDefaultWeight = 30.0;
constexpr double kSplineLimitSquare = 0.00001;
constexpr long long kCoordinateLimit = 2'000'000'000LL;

long clampCoordinate(long long value) {
  return static_cast<long>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

QPointF qtPointF(const DrawContext& c, QPoint device) { return QPointF(device.x(), c.qtY(device.y())); }

}  // namespace

double GASIN(double x) {
  if (x == 1.0) return std::numbers::pi / 2;
  if (x == -1.0) return -std::numbers::pi / 2;
  return std::atan(x / std::sqrt(1.0 - x * x));
}

// ---------------------------------------------------------------- spline

DrawRecord OBJECTSPLINE::record() const {
  DrawRecord r{"OBJECTSPLINE", {FPARAMETER_}, {}};
  for (const WorldRow& row : APOINTS_) r.values.insert(r.values.end(), row.values.begin(), row.values.end());
  return r;
}

long OBJECTSPLINE::preparePoints() {
  const GRAPHICS& g = *OGRAPH_;
  const size_t rows = APOINTS_.size();
  AX_.assign(rows + 3, 0.0);
  AY_.assign(rows + 3, 0.0);
  AW_.assign(rows + 3, kDefaultWeight);
  long n = 0;
  for (const WorldRow& row : APOINTS_) {
    if (row.values.size() < 2) break;
    const double x = row.values[0] * g.FFACTORX_ + double(g.NOFFSETX_);
    const double y = row.values[1] * g.FFACTORY_ + double(g.NOFFSETY_);
    if (!std::isfinite(x) || !std::isfinite(y)) break;
    // A first point may lie anywhere, also left of the device; later ones must move right.
    if (n > 0 && x <= AX_[size_t(n)]) break;
    ++n;
    AX_[size_t(n)] = x;
    AY_[size_t(n)] = y;
    if (row.values.size() >= 3 && row.values[2] > 0.0) AW_[size_t(n)] = row.values[2];
  }
  N_ = n;
  return n;
}

void OBJECTSPLINE::INITSPLINE() {
  const long n = N_;
  const size_t size = size_t(n) + 3;
  interval_.assign(size, 0.0);
  delta_.assign(size, 0.0);
  band5_.assign(size, 0.0);
  band6_.assign(size, 0.0);
  band7_.assign(size, 0.0);
  std::vector<double> r(size, 0.0), r1(size, 0.0), r2(size, 0.0);
  const auto& x = AX_;
  const auto& y = AY_;
  const auto& w = AW_;
  auto& h = interval_;
  for (long i = 1; i < n; ++i) h[i] = x[i + 1] - x[i];
  for (long i = 2; i < n; ++i) {
    r2[i] = w[i - 1] / h[i - 1];
    r1[i] = -w[i] / h[i] - w[i] / h[i - 1];
    r[i] = w[i + 1] / h[i];
  }
  for (long i = 2; i < n; ++i) band5_[i] = r2[i] * r2[i] + r1[i] * r1[i] + r[i] * r[i];
  for (long i = 2; i < n - 1; ++i) band6_[i] = r1[i] * r2[i + 1] + r[i] * r1[i + 1];
  for (long i = 2; i < n - 2; ++i) band7_[i] = r[i] * r2[i + 2];
  for (long i = 2; i < n; ++i) delta_[i] = (y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1];
}

void OBJECTSPLINE::SUBSTITUTION(double q) {
  const long n = N_;
  const size_t size = size_t(n) + 3;
  const auto& h = interval_;
  const double e = 6.0 * (1.0 - q);
  diag_.assign(size, 0.0);
  off1_.assign(size, 0.0);
  off2_.assign(size, 0.0);
  AC_.assign(size, 0.0);
  AA_.assign(size, 0.0);
  for (long i = 2; i < n; ++i) {
    diag_[i] = e * band5_[i] + 2.0 * q * (h[i - 1] + h[i]);
    off1_[i] = e * band6_[i] + q * h[i];
    off2_[i] = e * band7_[i];
  }
  auto& c = AC_;
  if (n == 3) {
    c[2] = delta_[2] / diag_[2];
  } else {
    // Symmetric five-band matrix, factorised without pivoting (L D L^T, L kept in the off-diagonals).
    for (long i = 2; i <= n - 2; ++i) {
      const double l = off1_[i] / diag_[i];
      diag_[i + 1] -= l * off1_[i];
      off1_[i + 1] -= l * off2_[i];
      off1_[i] = l;
      const double l2 = off2_[i] / diag_[i];
      diag_[i + 2] -= l2 * off2_[i];
      off2_[i] = l2;
    }
    c[1] = 0.0;
    c[2] = delta_[2];
    off2_[1] = 0.0;
    for (long i = 2; i <= n - 2; ++i) c[i + 1] = delta_[i + 1] - off1_[i] * c[i] - off2_[i - 1] * c[i - 1];
    c[n] = 0.0;
    c[n - 1] = c[n - 1] / diag_[n - 1];
    for (long i = n - 2; i >= 2; --i) c[i] = c[i] / diag_[i] - off1_[i] * c[i + 1] - off2_[i] * c[i + 2];
  }
  auto& u = AA_;
  u[1] = (c[2] - c[1]) / h[1];
  for (long i = 2; i < n; ++i) u[i] = (c[i + 1] - c[i]) / h[i] - (c[i] - c[i - 1]) / h[i - 1];
  u[n] = -(c[n] - c[n - 1]) / h[n - 1];
}

double OBJECTSPLINE::straightLineResidual() const {
  double sum = 0.0;
  for (long i = 1; i <= N_; ++i) sum += (AA_[i] * AW_[i]) * (AA_[i] * AW_[i]);
  return 36.0 * sum;
}

void OBJECTSPLINE::CALCULATESPLINE() {
  const long n = N_;
  if (n < 2) return;
  const size_t size = size_t(n) + 3;
  if (FPARAMETER_ == -1.0) FPARAMETER_ = 10000.0;
  double s = FPARAMETER_;
  AB_.assign(size, 0.0);
  AD_.assign(size, 0.0);
  if (n < 3 || s < -kSplineLimitSquare) {
    AA_.assign(size, 0.0);
    AC_.assign(size, 0.0);
    for (long i = 1; i < n; ++i) {
      AA_[i] = AY_[i];
      AB_[i] = (AY_[i + 1] - AY_[i]) / (AX_[i + 1] - AX_[i]);
    }
    AA_[n] = AY_[n];
    return;
  }
  INITSPLINE();
  double beta = 0.0;
  double alpha = 1.0;
  bool interpolate = s <= kSplineLimitSquare;
  if (!interpolate) {
    SUBSTITUTION(0.0);
    const double f0 = straightLineResidual();
    double e = 0.0;
    for (long i = 2; i <= n; ++i) {
      const double a = AC_[i - 1];
      const double b = AC_[i];
      e += interval_[i - 1] * (a * a + a * b + b * b);
    }
    // Points on one straight line leave nothing to smooth: the interpolating spline is that line.
    if (!(f0 > 0.0001) || !(e > 0.0)) {
      interpolate = true;
    } else {
      if (f0 <= s) {
        s = f0 - 0.0001;
        FPARAMETER_ = s;
      }
      const double f = 1.0 / std::sqrt(s);
      double g = 1.0 / std::sqrt(f0);
      beta = (f - g) * f0 / (6.0 * e * g);
      double previous = 0.0;
      for (int count = 1;; ++count) {
        SUBSTITUTION(beta / (1.0 + beta));
        const double residualNow = straightLineResidual() / ((1.0 + beta) * (1.0 + beta));
        if (std::fabs(residualNow - s) <= 0.01 * s || count > 100) break;
        const double o = 1.0 / std::sqrt(residualNow);
        if (o == g) break;  // the secant has no slope: keep the last weight
        double next = beta - (beta - previous) / (o - g) * (o - f);
        if (!std::isfinite(next)) break;
        if (next <= 0.0) next = beta / 2.0;  // the weight stays positive
        g = o;
        previous = beta;
        beta = next;
      }
      alpha = beta / (1.0 + beta);
    }
  }
  if (interpolate) {
    beta = 0.0;
    alpha = 1.0;
    SUBSTITUTION(1.0);
  }
  const double k = beta > 0.0 ? 6.0 / (1.0 + beta) : 0.0;
  for (long i = 1; i <= n; ++i) {
    AA_[i] = AY_[i] - k * AW_[i] * AW_[i] * AA_[i];
    AC_[i] = 6.0 * alpha * AC_[i];
  }
  for (long i = 1; i < n; ++i) {
    const double h = interval_[i];
    AD_[i] = (AC_[i + 1] - AC_[i]) / h;
    AB_[i] = (AA_[i + 1] - AA_[i]) / h - (AC_[i] + AD_[i] * h / 3.0) * h / 2.0;
  }
}

long OBJECTSPLINE::GETCOORDINATE(double x) const {
  if (N_ < 2) return 0;
  // The last interval starting at or left of x; outside the table the end intervals continue.
  const auto first = AX_.begin() + 1;
  const auto last = AX_.begin() + N_;
  long i = static_cast<long>(std::upper_bound(first, last, x) - AX_.begin()) - 1;
  i = std::clamp(i, 1L, N_ - 1);
  const double t = x - AX_[i];
  return whole(AA_[i] + t * (AB_[i] + t * (AC_[i] + t * AD_[i] / 3.0) / 2.0));
}

double OBJECTSPLINE::residual() const {
  double sum = 0.0;
  for (long i = 1; i <= N_; ++i) {
    const double d = (AY_[i] - AA_[i]) / AW_[i];
    sum += d * d;
  }
  return sum;
}

void OBJECTSPLINE::DRAW() {
  if (preparePoints() < 2) return;
  CALCULATESPLINE();
  const long n = N_;
  const long firstColumn = whole(AX_[1]);
  const long lastColumn = whole(AX_[size_t(n)]);
  // Columns outside the device cannot be seen: the walk covers the device width only.
  const long width = OGRAPH_->ODEVICE_ ? OGRAPH_->ODEVICE_->CanvasArea().width() : 0;
  std::vector<QPoint> points;
  points.emplace_back(int(firstColumn), int(GETCOORDINATE(AX_[1])));
  for (long column = std::max(firstColumn + 1, -1L); column <= std::min(lastColumn - 1, width + 1); ++column) {
    points.emplace_back(int(column), int(GETCOORDINATE(double(column))));
  }
  points.emplace_back(int(lastColumn), int(GETCOORDINATE(AX_[size_t(n)])));
  const QPen pen = areaPen(*OGRAPH_);
  forEachPass(*this, [&](DrawContext& c) {
    QPolygon line;
    line.reserve(int(points.size()));
    for (const QPoint& p : points) line << qtPoint(c, p);
    c.painter().setPen(pen);
    c.painter().drawPolyline(line);
  });
}

// ---------------------------------------------------------------- Bezier

DrawRecord OBJECTBEZIER::record() const {
  DrawRecord r{"OBJECTBEZIER", {smooth_ ? 1.0 : 0.0, double(fill_)}, {}};
  for (const QPointF& p : points_) {
    r.values.push_back(p.x());
    r.values.push_back(p.y());
  }
  return r;
}

std::vector<QPoint> OBJECTBEZIER::devicePoints() const {
  std::vector<QPoint> p;
  size_t n = points_.size();
  if (n < 4) return p;
  n -= (n - 1) % 3;
  for (size_t i = 0; i < n; ++i) p.push_back(OGRAPH_->toDevice(points_[i].x(), points_[i].y()));
  // A mirrored control point is kept inside the range of device coordinates.
  auto mirror = [](QPoint centre, QPoint other) {
    return QPoint(int(clampCoordinate(2LL * centre.x() - other.x())),
                  int(clampCoordinate(2LL * centre.y() - other.y())));
  };
  if (smooth_) {
    for (size_t j = 3; j + 3 <= n; j += 3) p[j + 1] = mirror(p[j], p[j - 1]);
    if (p.front() == p.back()) p[1] = mirror(p[0], p[n - 2]);
  }
  return p;
}

void OBJECTBEZIER::DRAW() {
  const std::vector<QPoint> p = devicePoints();
  if (p.empty()) return;
  const FillStyle fill = decodeFill(*OGRAPH_, fill_ == 1, true);
  const bool filled = fill.brush.style() != Qt::NoBrush;
  const QPen pen = areaPen(*OGRAPH_);
  forEachPass(*this, [&](DrawContext& c) {
    QPainterPath path(qtPointF(c, p[0]));
    for (size_t i = 1; i + 2 < p.size(); i += 3) {
      path.cubicTo(qtPointF(c, p[i]), qtPointF(c, p[i + 1]), qtPointF(c, p[i + 2]));
    }
    if (filled) path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);
    c.painter().setPen(pen);
    if (filled) {
      applyFill(c.painter(), fill);
    } else {
      c.painter().setBrush(Qt::NoBrush);
    }
    c.painter().drawPath(path);
  });
}

// ---------------------------------------------------------------- ellipse parts, rounded rectangles

DrawRecord OBJECTELLIPSEPART::record() const {
  return {"OBJECTELLIPSEPART", {x_, y_, rx_, ry_, a1_, a2_, double(kind_), double(fill_), double(align_)}, {}};
}

void OBJECTELLIPSEPART::DRAW() {
  const GRAPHICS& g = *OGRAPH_;
  const long rx = g.lengthX(rx_);
  const long ry = g.lengthY(ry_);
  const QPoint corner = g.toDevice(x_, y_);
  const long w = 2 * rx;
  const long h = 2 * ry;
  double left = corner.x();
  double bottom = corner.y();
  if (align_ != 0) g.GETORIGINPOINT(left, bottom, double(w), double(h), align_);
  const long l = whole(left);
  const long b = whole(bottom);
  // Clockwise on the output from the first bearing to the second; equal bearings give the whole ellipse.
  double sweep = std::isfinite(a2_ - a1_) ? std::fmod(a2_ - a1_, 360.0) : 0.0;
  if (sweep <= 0.0) sweep += 360.0;
  const int start = int(whole((90.0 - std::fmod(std::isfinite(a1_) ? a1_ : 0.0, 360.0)) * 16.0));
  const int span = -int(whole(sweep * 16.0));
  const FillStyle fill = decodeFill(g, fill_ == 1, true);
  const QPen pen = areaPen(g);
  forEachPass(*this, [&](DrawContext& c) {
    c.painter().setPen(pen);
    applyFill(c.painter(), fill);
    const QRect box = QRect(int(l), c.qtY(b + h - 1), int(std::max(w - 1, 0L)), int(std::max(h - 1, 0L)));
    switch (kind_) {
      case 0:
        c.painter().drawArc(box, start, span);
        break;
      case 2:
        c.painter().drawPie(box, start, span);
        break;
      default:
        c.painter().drawChord(box, start, span);
        break;
    }
  });
}

DrawRecord OBJECTRECTANGLEROUNDED::record() const {
  return {"OBJECTRECTANGLEROUNDED", {x_, y_, w_, h_, cw_, ch_, double(fill_), double(align_)}, {}};
}

void OBJECTRECTANGLEROUNDED::DRAW() {
  const GRAPHICS& g = *OGRAPH_;
  double x = x_;
  double y = y_;
  if (align_ != 0) g.GETORIGINPOINT(x, y, w_, h_, align_);
  const QPoint corner = g.toDevice(x, y);
  const long w = g.lengthX(w_);
  const long h = g.lengthY(h_);
  const double cornerX = double(g.lengthX(cw_)) / 2.0;
  const double cornerY = double(g.lengthY(ch_)) / 2.0;
  const FillStyle fill = decodeFill(g, fill_ == 1, true);
  const QPen pen = areaPen(g);
  forEachPass(*this, [&](DrawContext& c) {
    c.painter().setPen(pen);
    applyFill(c.painter(), fill);
    // Covers device pixels left..left + w and bottom..bottom + h, like the plain rectangle.
    const QRect box = QRect(corner.x(), c.qtY(corner.y() + h), int(w), int(h)).normalized();
    c.painter().drawRoundedRect(box, std::fabs(cornerX), std::fabs(cornerY), Qt::AbsoluteSize);
  });
}

// ---------------------------------------------------------------- text on a ring

DrawRecord OBJECTSTRINGRING::record() const {
  return {"OBJECTSTRINGRING", {x_, y_, radius_, angle_, double(justify_), double(direction_), double(align_)}, text_};
}

std::vector<OBJECTSTRINGRING::Placement> OBJECTSTRINGRING::layout(const QFontMetrics& metrics) const {
  const GRAPHICS& g = *OGRAPH_;
  std::vector<Placement> placements;
  const QList<uint> codes = QString::fromStdString(text_).toUcs4();
  const size_t n = std::min(static_cast<size_t>(codes.size()), kMaxCharacters);
  const double r = radius_ * g.FFACTORX_;
  if (n == 0 || !(r > 0.0)) return placements;  // a ring without radius has no room for any character
  double cx = double(whole(x_ * g.FFACTORX_) + g.NOFFSETX_);
  double cy = double(whole(y_ * g.FFACTORY_) + g.NOFFSETY_);
  const double d = double(whole(2.0 * r));
  if (align_ != 10) g.GETORIGINPOINT(cx, cy, d, d, align_);
  const double a = direction_ == 3 ? 1.0 : -1.0;
  const double turnBack = direction_ == 3 ? 0.0 : 180.0;
  std::vector<QString> characters;
  std::vector<double> widths;
  double extent = 0.0;
  for (size_t k = 0; k < n; ++k) {
    const char32_t code = static_cast<char32_t>(codes[static_cast<qsizetype>(k)]);
    characters.push_back(QString::fromUcs4(&code, 1));
    widths.push_back(metrics.horizontalAdvance(characters.back()));
    if (widths.back() > r) return {};
    if (justify_ != 0) extent += a * GASIN(widths.back() / r);
  }
  if (justify_ == 2) extent /= 2.0;
  const double start = angle_ - extent * kDegPerRad + a * kDegPerRad * GASIN((widths[0] / 2.0) / r);
  const double inset = direction_ == 3 ? 0.0 : metrics.height() / 2.0;
  double advance = 0.0;
  for (size_t k = 0; k < n; ++k) {
    const double half = a * GASIN((widths[k] / 2.0) / r);
    const double centre = advance * kDegPerRad + start;
    const double phi = (centre - 90.0) / kDegPerRad;
    long turn = whole((-centre - turnBack) * 10.0);
    if (turn < 0) turn += 3600;
    const long px = whole((r - inset) * std::cos(phi - half)) + whole(cx);
    const long py = whole((r - inset) * std::sin(phi - half)) + whole(cy);
    placements.push_back({QPoint(int(px), int(py)), turn, characters[k]});
    if (k + 1 < n) advance += a * GASIN((widths[k] / 2.0 + widths[k + 1] / 2.0) / r);
  }
  return placements;
}

void OBJECTSTRINGRING::DRAW() {
  GRAPHICS& g = *OGRAPH_;
  std::unique_ptr<DrawContext> context = SELECTDRAWDC(1);
  if (!context) return;
  const QFont font = g.PFONT_ ? *g.PFONT_ : QFont(QStringLiteral("Liberation Sans"));
  const std::vector<Placement> placements = layout(QFontMetrics(font, context->paintDevice()));
  if (placements.empty()) return;
  const QColor color = GRAPHICS::qcolor(g.NTEXTCOLOR_);
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 2) context = SELECTDRAWDC(2);
    if (!context) return;
    if (!context->setRasterMode(g.NRASTERMODE_)) continue;
    QPainter& painter = context->painter();
    painter.setFont(font);
    painter.setPen(color);
    for (const Placement& p : placements) {
      painter.save();
      // The reference point is the left end of the character's baseline; it turns about it.
      painter.translate(double(p.start.x()), double(context->qtY(p.start.y()) + 1));
      painter.rotate(double(p.turn) / 10.0);
      painter.drawText(QPointF(0, 0), p.character);
      painter.restore();
    }
  }
}

}  // namespace vdm::graphics
