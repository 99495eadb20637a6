#include "graphics/areaobjects.h"

#include <QRegion>

#include <algorithm>
#include <cmath>

namespace vdm::graphics {

namespace {

QColor colorOf(std::uint32_t rgb) { return GRAPHICS::qcolor(rgb); }

// The drawing area in device pixels: lower-left corner and size.
struct Area {
  long x, y, w, h;
};
Area drawingArea(const GRAPHICS& g) { return {g.OORIGIN_.x(), g.OORIGIN_.y(), g.ODIM_.width(), g.ODIM_.height()}; }

// A world rectangle mapped to device pixels, its corner moved by the alignment code.
Area alignedDeviceArea(const GRAPHICS& g, double x, double y, double w, double h, long align) {
  const QPoint corner = g.toDevice(x, y);
  const long wd = g.lengthX(w);
  const long hd = g.lengthY(h);
  double xd = corner.x();
  double yd = corner.y();
  if (align != 0) g.GETORIGINPOINT(xd, yd, double(wd), double(hd), align);
  return {whole(xd), whole(yd), wd, hd};
}

std::uint32_t channel(std::uint32_t rgb, int shift) { return (rgb >> shift) & 255u; }

// One transition over the whole drawing area, strip by strip (rows or columns, counted from the
// area's start or its end); only the strips that cross `part` are painted, and only inside it.
void paintGradientSteps(DrawContext& c, const Area& a, const Area& part, bool rows, bool fromStart,
                        const std::vector<std::uint32_t>& ramp) {
  for (long i = 1; i <= static_cast<long>(ramp.size()); ++i) {
    const QColor color = GRAPHICS::qcolor(ramp[static_cast<size_t>(i - 1)]);
    if (rows) {
      const long row = fromStart ? a.y + i - 1 : a.y + a.h - i;
      if (row >= part.y && row < part.y + part.h) fillDeviceRect(c, part.x, row, part.w, 1, color);
    } else {
      const long column = fromStart ? a.x + i - 1 : a.x + a.w - i;
      if (column >= part.x && column < part.x + part.w) fillDeviceRect(c, column, part.y, 1, part.h, color);
    }
  }
}

}  // namespace

std::optional<float> gradientStretch(double strength) {
  const float s = std::isfinite(strength) ? static_cast<float>(std::clamp(strength, 0.0, 20.0)) : 0.0F;
  if (s < 0.1F) return std::nullopt;
  return s <= 10.0F ? 5.0F - 0.4F * s : 1.0F - 0.09F * (s - 10.0F);
}

std::vector<std::uint32_t> colorRamp(std::uint32_t start, std::uint32_t end, float stretch, long count) {
  std::vector<std::uint32_t> steps;
  if (count <= 0) return steps;
  steps.reserve(static_cast<size_t>(count));
  const float total = stretch * static_cast<float>(count);
  long current[3] = {long(channel(start, 0)), long(channel(start, 8)), long(channel(start, 16))};
  for (long i = 1; i <= count; ++i) {
    for (int k = 0; k < 3; ++k) {
      const long s = long(channel(start, 8 * k));
      const long e = long(channel(end, 8 * k));
      if (s == e || (s < e && current[k] >= e) || (s > e && current[k] <= e)) continue;
      const float f = 1.0F - (total - static_cast<float>(i)) / total;
      current[k] = std::clamp(s + whole(static_cast<double>(static_cast<float>(e - s) * f)), 0L, 255L);
    }
    steps.push_back(static_cast<std::uint32_t>(current[0] | (current[1] << 8) | (current[2] << 16)));
  }
  return steps;
}

// ---------------------------------------------------------------- whole area

void OBJECTERASECANVAS::DRAW() {
  const Area a = drawingArea(*OGRAPH_);
  const QColor color = colorOf(OGRAPH_->NBACKGRCOLOR_);
  forEachPass(
      *this, [&](DrawContext& c) { fillDeviceRect(c, a.x, a.y, a.w, a.h, color); }, false);
}

void OBJECTFRAMECANVAS::DRAW() {
  const Area a = drawingArea(*OGRAPH_);
  const QPen pen = areaPen(*OGRAPH_);
  forEachPass(
      *this,
      [&](DrawContext& c) {
        c.painter().setPen(pen);
        c.painter().setBrush(Qt::NoBrush);
        drawBox(c, a.x, a.y, a.x + a.w - 1, a.y + a.h - 1);
      },
      false);
}

void OBJECTGRADIENTCANVAS::DRAW() {
  const std::optional<float> stretch = gradientStretch(FSTRENGTH_);
  if (!stretch) {
    OGRAPH_->PAINTERASECANVAS();
    return;
  }
  const Area a = drawingArea(*OGRAPH_);
  const bool columns = NDIRECTION_ == 2 || NDIRECTION_ == 3;
  const long count = columns ? a.w : a.h;
  const std::vector<std::uint32_t> ramp = colorRamp(OGRAPH_->NBACKGRCOLOR_, OGRAPH_->NGRADIENTCOLOR_, *stretch, count);
  const bool fromStart = NDIRECTION_ == 1 || NDIRECTION_ == 3;
  forEachPass(
      *this, [&](DrawContext& c) { paintGradientSteps(c, a, a, !columns, fromStart, ramp); }, false);
}

// ---------------------------------------------------------------- rectangles

void OBJECTERASEAREA::DRAW() {
  const Area r = alignedDeviceArea(*OGRAPH_, x_, y_, w_, h_, align_);
  const QColor color = colorOf(OGRAPH_->NBACKGRCOLOR_);
  // The rectangle's right column and top row stay, as the original system erased.
  forEachPass(
      *this, [&](DrawContext& c) { fillDeviceRect(c, r.x, r.y, r.w - 1, r.h - 1, color); }, false);
}

DrawRecord OBJECTGRADIENTAREA::record() const {
  return {"OBJECTGRADIENTAREA", {x_, y_, w_, h_, double(direction_), strength_, double(align_)}, {}};
}

void OBJECTGRADIENTAREA::DRAW() {
  const std::optional<float> stretch = gradientStretch(strength_);
  if (!stretch) {
    OGRAPH_->PAINTERASEAREA(x_, y_, w_, h_, align_);
    return;
  }
  const Area r = alignedDeviceArea(*OGRAPH_, x_, y_, w_, h_, align_);
  const Area a = drawingArea(*OGRAPH_);
  const bool columns = direction_ == 2 || direction_ == 3;
  const long count = columns ? a.w : a.h;
  const std::vector<std::uint32_t> ramp = colorRamp(OGRAPH_->NBACKGRCOLOR_, OGRAPH_->NGRADIENTCOLOR_, *stretch, count);
  // Each step lands where the same step of a transition over the whole area lands; only the
  // steps inside the rectangle are painted.
  const bool rows = direction_ == 0 || direction_ == 1;
  const bool fromStart = direction_ == 1 || direction_ == 3;
  forEachPass(
      *this, [&](DrawContext& c) { paintGradientSteps(c, a, r, rows, fromStart, ramp); }, false);
}

void OBJECTSPOTCANVAS::DRAW() {
  const std::optional<float> stretch = gradientStretch(FSTRENGTH_);
  if (!stretch) {
    OGRAPH_->PAINTERASECANVAS();
    return;
  }
  if (NDIRECTION_ >= 0 && NDIRECTION_ <= 3) {
    OGRAPH_->PAINTGRADIENTCANVAS(FSTRENGTH_, NDIRECTION_);
    return;
  }
  const long type = NDIRECTION_ >= 4 && NDIRECTION_ <= 6 ? NDIRECTION_ : 7;
  const Area a = drawingArea(*OGRAPH_);
  if (a.w <= 0 || a.h <= 0) return;  // an area without height has no bands
  const long rampLength = 2 * a.w;
  const std::vector<std::uint32_t> ramp =
      colorRamp(OGRAPH_->NBACKGRCOLOR_, OGRAPH_->NGRADIENTCOLOR_, *stretch, rampLength);
  const bool mirrored = type == 4 || type == 5;
  QImage strip(int(rampLength), 1, QImage::Format_RGB32);
  for (long i = 0; i < rampLength; ++i) {
    const long source = mirrored ? rampLength - 1 - i : i;
    strip.setPixel(int(i), 0, colorOf(ramp[static_cast<size_t>(source)]).rgb());
  }
  // Row r of the bands (r = H at the background corner) starts `offset` pixels into the ramp.
  std::vector<long> offsets(static_cast<size_t>(a.h + 1));
  for (long r = 1; r <= a.h; ++r) {
    const double u = double(a.h - r) / double(a.h);
    offsets[static_cast<size_t>(r)] = a.w - whole(std::sqrt(std::max(0.0, 1.0 - u * u)) * double(a.w));
  }
  forEachPass(
      *this,
      [&](DrawContext& c) {
        c.painter().setCompositionMode(QPainter::CompositionMode_Source);
        for (long r = 1; r <= a.h; ++r) {
          const long offset = offsets[static_cast<size_t>(r)];
          const long row = (type == 4 || type == 7) ? a.y + r - 1 : a.y + a.h - r;
          const long sourceX = mirrored ? a.w - offset : offset;
          c.painter().drawImage(QPoint(int(a.x), c.qtY(row)), strip, QRect(int(sourceX), 0, int(a.w), 1));
        }
      },
      false);
}

// ---------------------------------------------------------------- flood fill

std::vector<PixelSpan> floodSpans(const QImage& image, QPoint seed, const QRect& bounds) {
  std::vector<PixelSpan> spans;
  const QRect box = bounds & image.rect();
  if (!box.contains(seed)) return spans;
  auto colorAt = [&image](int x, int y) { return image.pixel(x, y) & 0x00FFFFFFu; };
  const QRgb target = colorAt(seed.x(), seed.y());
  std::vector<std::uint8_t> done(static_cast<size_t>(box.width()) * static_cast<size_t>(box.height()), 0);
  auto index = [&box](int x, int y) {
    return static_cast<size_t>(y - box.top()) * static_cast<size_t>(box.width()) + static_cast<size_t>(x - box.left());
  };
  auto open = [&](int x, int y) { return !done[index(x, y)] && colorAt(x, y) == target; };
  std::vector<QPoint> stack{seed};
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    if (!open(p.x(), p.y())) continue;
    int left = p.x();
    int right = p.x();
    while (left > box.left() && open(left - 1, p.y())) --left;
    while (right < box.right() && open(right + 1, p.y())) ++right;
    for (int x = left; x <= right; ++x) done[index(x, p.y())] = 1;
    spans.push_back({p.y(), left, right});
    for (const int y : {p.y() - 1, p.y() + 1}) {
      if (y < box.top() || y > box.bottom()) continue;
      bool inRun = false;
      for (int x = left; x <= right; ++x) {
        const bool candidate = open(x, y);
        if (candidate && !inRun) stack.emplace_back(x, y);
        inRun = candidate;
      }
    }
  }
  return spans;
}

void OBJECTFILLING::DRAW() {
  GRAPHICS& g = *OGRAPH_;
  const QPoint device = g.toDevice(x_, y_);
  const FillStyle fill = decodeFill(g, true, false);
  const bool window = g.ODEVICE_ && g.ODEVICE_->NDEVICETYP_ == kDeviceWindow;
  {
    std::unique_ptr<DrawContext> work = SELECTDRAWDC(window ? 2 : 1);
    if (!work || !work->image()) return;  // vector surfaces hold no pixels to fill
    const QImage& image = *work->image();
    QRect bounds = image.rect();
    if (g.clipBox()) {
      const QRect& clip = *g.clipBox();
      bounds &= QRect(clip.x(), work->qtY(clip.y() + clip.height() - 1), clip.width(), clip.height());
    }
    std::vector<PixelSpan> spans = floodSpans(image, qtPoint(*work, device), bounds);
    if (spans.empty()) return;
    std::sort(spans.begin(), spans.end(),
              [](const PixelSpan& a, const PixelSpan& b) { return a.y != b.y ? a.y < b.y : a.left < b.left; });
    QVector<QRect> rects;
    rects.reserve(static_cast<int>(spans.size()));
    for (const PixelSpan& s : spans) rects.append(QRect(s.left, s.y, s.right - s.left + 1, 1));
    QRegion region;
    region.setRects(rects.constData(), static_cast<int>(rects.size()));
    if (!work->setRasterMode(g.NRASTERMODE_)) return;
    QPainter& painter = work->painter();
    painter.setClipRegion(region, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.setBrushOrigin(0, 0);
    painter.fillRect(region.boundingRect(), fill.brush);
  }
  if (!window) return;
  // Show the filled picture: one copy of the drawing area from the bitmap to the window.
  const QImage* bitmap = g.PREFRESHMEMDC_;
  std::unique_ptr<DrawContext> screen = SELECTDRAWDC(1);
  if (!screen || !bitmap) return;
  const Area a = drawingArea(g);
  const int top = screen->qtY(a.y + a.h - 1);
  const int sourceTop = bitmap->height() - 1 - int(a.y + a.h - 1);
  screen->painter().setCompositionMode(QPainter::CompositionMode_Source);
  screen->painter().drawImage(QRect(int(a.x), top, int(a.w), int(a.h)), *bitmap,
                              QRect(int(a.x), sourceTop, int(a.w), int(a.h)));
}

// ---------------------------------------------------------------- clip

void OBJECTCLIPREGION::DRAW() {
  GRAPHICS& g = *OGRAPH_;
  double x = 0, y = 0, w = 0, h = 0;
  if (units_ == 1) {
    const QPoint corner = g.toDevice(x_, y_);
    x = corner.x();
    y = corner.y();
    w = double(g.lengthX(w_));
    h = double(g.lengthY(h_));
  } else {
    x = double(whole(x_));
    y = double(whole(y_));
    w = double(whole(w_));
    h = double(whole(h_));
  }
  if (align_ > 0) g.GETORIGINPOINT(x, y, w, h, align_);
  const long xd = whole(x), yd = whole(y), wd = whole(w), hd = whole(h);
  g.NCLIPX_ = static_cast<unsigned long>(xd);
  g.NCLIPY_ = static_cast<unsigned long>(yd);
  g.NCLIPWIDTH_ = static_cast<unsigned long>(wd);
  g.NCLIPHEIGHT_ = static_cast<unsigned long>(hd);
  // The clip takes one pixel more to the right and upward than the rectangle, as the original did.
  const long left = std::min(xd, xd + wd);
  const long bottom = std::min(yd, yd + hd);
  const long limit = 1L << 30;
  g.setClipBox(QRect(int(std::clamp(left, -limit, limit)), int(std::clamp(bottom, -limit, limit)),
                     int(std::min(std::labs(wd) + 1, limit)), int(std::min(std::labs(hd) + 1, limit))));
}

}  // namespace vdm::graphics
