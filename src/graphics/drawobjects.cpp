/*
 * Turns points, lines, areas, markers, saved images and text into QPainter calls. A figure's DRAW
 * converts its world arguments to y-up device pixels, decodes pen and fill from the engine's
 * current settings, then paints through forEachPass on the device and, for a window, on the
 * refresh bitmap. Points are flipped to Qt's y-down rows only inside a pass, because that step
 * belongs to the surface. Four objects handle surfaces themselves: resolution query, bitmap
 * refresh, colour probe and text. Query results stay in the engine or the object, to be read after
 * DRAW. Marker sizes depend on the resolution that OBJECTDEVICEVALUES stores.
 */
#include "graphics/drawobjects.h"

#include <QFontMetrics>
#include <QPolygon>

#include <cmath>
#include <numbers>

namespace vdm::graphics {

namespace {

// Draws a line the way the original system did: the end pixel is left out. Thin lines end one
// step before it, drawn with both ends (Qt leaves out the lower or right end, whichever it is).
void drawSegment(DrawContext& context, QPoint from, QPoint to) {
  QPainter& painter = context.painter();
  const QPen pen = painter.pen();
  // Wide pens go straight to Qt with the caller's cap style; the end-pixel rule below applies only
  // to pens up to one pixel wide.
  if (pen.widthF() > 1.0) {
    painter.drawLine(qtPoint(context, from), qtPoint(context, to));
    return;
  }
  // The differences are taken in 64 bits so that far-apart int coordinates cannot overflow.
  const long long dx = static_cast<long long>(to.x()) - from.x();
  const long long dy = static_cast<long long>(to.y()) - from.y();
  const long long steps = std::max(std::llabs(dx), std::llabs(dy));
  // A zero-length line draws nothing, which also keeps the division below away from zero.
  if (steps == 0) return;
  // Steps count along the longer axis. From (0,0) to (10,4) there are 10 steps, and nine tenths of
  // the way gives (9, 3.6), rounded to (9,4); pixel (10,4) stays free for a following segment to
  // start on.
  const QPoint last(from.x() + static_cast<int>(std::llround(double(dx) * double(steps - 1) / double(steps))),
                    from.y() + static_cast<int>(std::llround(double(dy) * double(steps - 1) / double(steps))));
  QPen closed = pen;
  // A flat cap would not cover the last point, so the cap is changed for this one line whatever
  // the caller's pen says.
  closed.setCapStyle(Qt::SquareCap);
  painter.setPen(closed);
  // A one-step line has only its start pixel left.
  if (last == from) {
    painter.drawPoint(qtPoint(context, from));
  } else {
    painter.drawLine(qtPoint(context, from), qtPoint(context, last));
  }
  // The caller's pen goes back because groups and marker symbols set it once and then draw several
  // segments.
  painter.setPen(pen);
}

// The 8 x 8 hatch tiles, top row first; each tile starts with a line at the top-left of its cell.
bool hatchBit(long style, int row, int column) {
  switch (style) {
    case 0:
      return row == 0;
    case 1:
      return column == 0;
    case 2:
      return row == column;
    case 3:
      return row == 7 - column;
    case 4:
      return row == 0 || column == 0;
    case 5:
      return row == column || row == 7 - column;
    default:
      return false;
  }
}

// Builds the repeating tile behind a hatch fill. Without a gap colour the gaps are transparent, so
// whatever lies under the figure shows through between the lines.
QBrush hatchBrush(long style, const QColor& lines, std::optional<QColor> gaps) {
  QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents, so the whole tile is filled before the hatch pixels are
  // set.
  tile.fill(gaps ? *gaps : QColor(Qt::transparent));
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      if (hatchBit(style, row, column)) tile.setPixelColor(column, row, lines);
    }
  }
  return QBrush(tile);
}

// Codes outside 1 to 5 give a solid line; 5 suppresses the outline, leaving just the interior of a
// filled figure.
Qt::PenStyle penStyle(long pattern) {
  switch (pattern) {
    case 1:
      return Qt::DashLine;
    case 2:
      return Qt::DotLine;
    case 3:
      return Qt::DashDotLine;
    case 4:
      return Qt::DashDotDotLine;
    case 5:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

// A marker's half extents in pixels, from its size in typographic points.
struct MarkerExtents {
  long rx = 1, ry = 1, qx = 1, qy = 1;
};

// A point is 1/72 inch, so size 12 at 96 pixels per inch gives 96 * 6 / 72 = 8 pixels each way
// from the centre. The factor 0.707 is about 1/√2 and makes diagonal arms roughly as long as
// straight ones. Codes from 11 up draw to one side of the point and get double the reach. Every
// extent is at least 1, so a tiny marker does not collapse.
MarkerExtents markerExtents(const GRAPHICS& g, long code) {
  const double half = g.FMARKERSIZE_ / 2.0;
  const double ex = static_cast<double>(g.NPIXPROINCHX_) * half / 72.0;
  const double ey = static_cast<double>(g.NPIXPROINCHY_) * half / 72.0;
  const double scale = code >= 11 ? 2.0 : 1.0;
  MarkerExtents e;
  e.rx = std::max(whole(scale * ex), 1L);
  e.ry = std::max(whole(scale * ey), 1L);
  e.qx = std::max(whole(scale * ex * 0.707), 1L);
  e.qy = std::max(whole(scale * ey * 0.707), 1L);
  return e;
}

// Draws with the pen and brush the caller has already set. Code 1 is missing here because both
// marker objects paint it with setPixel; it and unknown codes fall through to nothing.
void drawMarkerSymbol(DrawContext& c, long code, QPoint p, const MarkerExtents& e) {
  const long x = p.x();
  const long y = p.y();
  auto line = [&c](long x1, long y1, long x2, long y2) {
    // With a thin pen the end pixel is dropped: a horizontal arm at x 100 with rx 8 covers columns
    // 92 to 107.
    drawSegment(c, QPoint(int(x1), int(y1)), QPoint(int(x2), int(y2)));
  };
  switch (code) {
    case 2:
      line(x - e.rx, y, x + e.rx, y);
      line(x, y - e.ry, x, y + e.ry);
      break;
    case 3:
      line(x - e.qx, y + e.qy, x + e.qx, y - e.qy);
      line(x + e.qx, y + e.qy, x - e.qx, y - e.qy);
      break;
    case 4:
      // Code 4 is the upright cross and the diagonal cross laid over each other.
      drawMarkerSymbol(c, 2, p, e);
      drawMarkerSymbol(c, 3, p, e);
      break;
    case 5:
    case 6:
      // Codes 5 and 6 share this shape, as 7 and 8 share the box; markerBrush alone makes the even
      // ones filled. In y-up pixels y + ry is the top edge, which Qt wants as the rectangle's y.
      c.painter().drawEllipse(QRect(int(x - e.rx), c.qtY(y + e.ry), int(2 * e.rx), int(2 * e.ry)));
      break;
    case 7:
    case 8:
      drawBox(c, x - e.qx, y - e.qy, x + e.qx, y + e.qy);
      break;
    case 9:
      line(x - e.rx, y, x + e.rx, y);
      break;
    case 10:
      line(x, y - e.ry, x, y + e.ry);
      break;
    case 11:
      // Codes 11 to 14 run three strokes from the point itself to one side: left, right, down and
      // up in turn, so the point is the tip of the figure.
      line(x, y, x - e.qx, y + e.qy);
      line(x, y, x - e.qx, y - e.qy);
      line(x, y, x - e.rx, y);
      break;
    case 12:
      line(x, y, x + e.qx, y + e.qy);
      line(x, y, x + e.qx, y - e.qy);
      line(x, y, x + e.rx, y);
      break;
    case 13:
      line(x, y, x - e.qx, y - e.qy);
      line(x, y, x + e.qx, y - e.qy);
      line(x, y, x, y - e.ry);
      break;
    case 14:
      line(x, y, x - e.qx, y + e.qy);
      line(x, y, x + e.qx, y + e.qy);
      line(x, y, x, y + e.ry);
      break;
    default:
      break;
  }
}

QBrush markerBrush(const GRAPHICS& g, long code) {
  return (code == 6 || code == 8) ? QBrush(GRAPHICS::qcolor(g.NFILLCOLOR_)) : QBrush(Qt::NoBrush);
}

// Width 0 is Qt's cosmetic pen, one pixel wide under any transform. The flat cap stops wide
// strokes at their computed ends; thin ones get their cap from drawSegment.
QPen markerPen(const GRAPHICS& g, std::uint32_t rgb) {
  QPen pen(GRAPHICS::qcolor(rgb), g.NMARKERLINEWIDTH_ <= 1 ? 0 : static_cast<int>(g.NMARKERLINEWIDTH_));
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// Puts the shift first and then all row values end to end. Row lengths and row colours are not
// kept, so a record alone does not tell where one row ends.
std::vector<double> flatten(const std::vector<WorldRow>& rows, double shiftX, double shiftY) {
  std::vector<double> values{shiftX, shiftY};
  for (const WorldRow& row : rows) values.insert(values.end(), row.values.begin(), row.values.end());
  return values;
}

}  // namespace

QPoint qtPoint(const DrawContext& context, QPoint device) { return QPoint(device.x(), context.qtY(device.y())); }

// Replaces the painter's pen and does not restore it; code that draws lines afterwards must set
// its own pen again.
void setPixel(DrawContext& context, QPoint device, std::uint32_t rgb) {
  QPainter& painter = context.painter();
  painter.setPen(QPen(GRAPHICS::qcolor(rgb), 0));
  painter.drawPoint(qtPoint(context, device));
}

// Accepts the corners in any order. The larger y becomes the top because device pixels count
// upwards. A one-pixel outline of width w covers w + 1 columns, so x 2 to 5 passes width 3 and
// paints columns 2, 3, 4 and 5.
void drawBox(DrawContext& context, long x1, long y1, long x2, long y2) {
  const int left = static_cast<int>(std::min(x1, x2));
  const int right = static_cast<int>(std::max(x1, x2));
  const int top = context.qtY(std::max(y1, y2));
  const int bottom = context.qtY(std::min(y1, y2));
  context.painter().drawRect(left, top, right - left, bottom - top);
}

void fillDeviceRect(DrawContext& context, long x, long y, long width, long height, const QColor& color) {
  if (width <= 0 || height <= 0) return;
  // The top row is y + height - 1: for y 10 and height 5 the rows are 10 to 14, and 14 is the one
  // handed to Qt.
  context.painter().fillRect(QRect(int(x), context.qtY(y + height - 1), int(width), int(height)), color);
}

// ---------------------------------------------------------------- base

OBJECTSHAPE::~OBJECTSHAPE() { OGRAPH_ = nullptr; }

// Returns null when there is no engine or device, when pass 1 meets a device type outside the
// window-to-metafile range, and when pass 2 has no window or no refresh bitmap. The caller owns
// the context, and painting on that surface lasts as long as it does.
std::unique_ptr<DrawContext> OBJECTSHAPE::SELECTDRAWDC(int pass) {
  GraphicsDevice* device = OGRAPH_ ? OGRAPH_->ODEVICE_ : nullptr;
  if (!device) return nullptr;
  const long type = device->NDEVICETYP_;
  std::unique_ptr<DrawContext> context;
  if (pass == 1 && type >= kDeviceWindow && type <= kDeviceMetafile) context = device->passOneContext();
  if (pass == 2 && type == kDeviceWindow && OGRAPH_->PREFRESHMEMDC_) {
    QImage* bitmap = OGRAPH_->PREFRESHMEMDC_;
    context = std::make_unique<DrawContext>(bitmap, bitmap->height(), bitmap);
  }
  // The clip of the last clip request stays on every surface until the next one replaces it.
  if (context && OGRAPH_->clipBox()) {
    const QRect& box = *OGRAPH_->clipBox();
    // The clip box is y-up with its origin at the bottom, so its top row is converted. It is set
    // before a caller translates or rotates the painter and therefore counts in surface pixels.
    context->painter().setClipRect(QRect(box.x(), context->qtY(box.y() + box.height() - 1), box.width(), box.height()));
  }
  return context;
}

// Entry 0 lands in the bottom-left pixel (row 7, column 0) and entry 63 in the top-right one. The
// top byte of an entry is dropped and replaced by full alpha.
QBrush OBJECTSHAPE::CREATEBMPBRUSH(const std::array<std::uint32_t, 64>& pattern) {
  QImage tile(8, 8, QImage::Format_RGB32);
  for (int i = 0; i < 64; ++i) {
    const int row = 7 - i / 8;  // bottom row first
    tile.setPixel(i % 8, row, 0xFF000000u | (pattern[static_cast<size_t>(i)] & 0x00FFFFFFu));
  }
  return QBrush(tile);
}

// Splits the fill code into a base pattern and a flag for painted gaps. A code of kFillTransparent
// + 2 becomes hatch 2 with see-through gaps, while plain 2 paints the gaps in the fill colour. The
// flag affects hatches only: a solid or 64-pixel pattern fill covers the interior either way.
FillStyle decodeFill(const GRAPHICS& g, bool fillOn, bool noFillFor160) {
  FillStyle style;
  style.background = GRAPHICS::qcolor(g.NFILLCOLOR_);
  long code = g.NFILLPATTERN_;
  bool opaque = true;
  if (code == kFillNone) {
    // With the flag set, this code switches the fill off; without it, the code goes on as solid
    // and ends in the last branch.
    if (noFillFor160) fillOn = false;
    code = kFillSolid;
    opaque = false;
  } else if (code >= kFillTransparent) {
    code -= kFillTransparent;
    opaque = false;
  }
  // The early return leaves the default brush, which paints nothing, but the background colour is
  // already set.
  if (!fillOn) return style;
  style.opaque = opaque;
  if (code == kFillPattern) {
    style.brush = OBJECTSHAPE::CREATEBMPBRUSH(g.AFILLPATTERN_);
  } else if (code >= 0 && code <= 5) {
    style.brush = hatchBrush(code, GRAPHICS::qcolor(g.NFILLHATCHCOL_),
                             opaque ? std::optional<QColor>(style.background) : std::nullopt);
  } else {
    // Solid for 32 and for codes that name no hatch style.
    style.brush = QBrush(style.background);
  }
  return style;
}

void applyFill(QPainter& painter, const FillStyle& fill) {
  painter.setBrush(fill.brush);
  // Anchors the pattern at the surface's corner instead of the figure, so hatches of neighbouring
  // figures line up.
  painter.setBrushOrigin(0, 0);
}

QPen areaPen(const GRAPHICS& g) {
  QPen pen(GRAPHICS::qcolor(g.NLINECOLOR_), g.NLINEWIDTH_ <= 1 ? 0 : static_cast<int>(g.NLINEWIDTH_));
  pen.setStyle(penStyle(g.NLINEPATTERN_));
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// NLINECAP_ packs two choices into separate hex digits, cap in 0xF00 and join in 0xF000. For
// example 0x2100 gives a square cap with mitred joins, and 0 gives round for both. Thin lines lose
// their cap choice in drawSegment.
QPen linePen(const GRAPHICS& g) {
  QPen pen(GRAPHICS::qcolor(g.NLINECOLOR_), g.NLINEWIDTH_ <= 1 ? 0 : static_cast<int>(g.NLINEWIDTH_));
  pen.setStyle(penStyle(g.NLINEPATTERN_));
  switch (g.NLINECAP_ & 0xF00) {
    case 0x000:
      pen.setCapStyle(Qt::RoundCap);
      break;
    case 0x100:
      pen.setCapStyle(Qt::SquareCap);
      break;
    default:
      pen.setCapStyle(Qt::FlatCap);
      break;
  }
  switch (g.NLINECAP_ & 0xF000) {
    case 0x0000:
      pen.setJoinStyle(Qt::RoundJoin);
      break;
    case 0x2000:
      pen.setJoinStyle(Qt::MiterJoin);
      break;
    default:
      pen.setJoinStyle(Qt::BevelJoin);
      break;
  }
  return pen;
}

// ---------------------------------------------------------------- engine helpers

void OBJECTDEVICEVALUES::DRAW() {
  // Only the device is asked. Without a surface the engine keeps its earlier resolution.
  std::unique_ptr<DrawContext> context = SELECTDRAWDC(1);
  if (!context) return;
  // The lower bound of 1 also stops a negative value from wrapping to a huge number in the
  // unsigned cast.
  OGRAPH_->NPIXPROINCHX_ = static_cast<unsigned long>(std::max(context->dpiX(), 1));
  OGRAPH_->NPIXPROINCHY_ = static_cast<unsigned long>(std::max(context->dpiY(), 1));
}

DrawRecord OBJECTREFRESHBMP::record() const {
  return {"OBJECTREFRESHBMP",
          {double(OAREA_.x()), double(OAREA_.y()), double(OAREA_.width()), double(OAREA_.height())},
          {}};
}

// Copies part of the refresh bitmap back to the device. It uses pass 1 alone, since the bitmap of
// pass 2 is the source here.
void OBJECTREFRESHBMP::DRAW() {
  const QImage* bitmap = OGRAPH_->PREFRESHMEMDC_;
  if (!bitmap || OAREA_.width() <= 0 || OAREA_.height() <= 0) return;
  std::unique_ptr<DrawContext> context = SELECTDRAWDC(1);
  if (!context) return;
  const int left = OAREA_.x();
  const int bottom = OAREA_.y();
  const int width = OAREA_.width();
  const int height = OAREA_.height();
  const QRect target(left, context->qtY(bottom + height - 1), width, height);
  // The scroll offsets move only the source, so the device area stays put while another part of
  // the bitmap appears in it.
  const int sourceBottom = bottom + static_cast<int>(OGRAPH_->NSCROLLOFFSY_);
  // Image rows count from the top. With a bitmap 600 high, a source bottom of 120 and a height of
  // 50, the copy starts at row 600 - 120 - 50 = 430 and ends at row 479, which is y-up 120.
  const QRect source(left + static_cast<int>(OGRAPH_->NSCROLLOFFSX_), bitmap->height() - sourceBottom - height, width,
                     height);
  // Source mode overwrites the target pixels instead of blending with them.
  context->painter().setCompositionMode(QPainter::CompositionMode_Source);
  context->painter().drawImage(target, *bitmap, source);
}

// For a window the colour is read from the refresh bitmap, for other devices from the pass 1
// surface. If that surface has no image, or the point lies outside it, NCOLOR_ keeps its initial
// kInvalidColor.
void OBJECTPOINTCOLOR::DRAW() {
  const QPoint device = OGRAPH_->toDevice(FPOINTX_, FPOINTY_);
  const bool window = OGRAPH_->ODEVICE_ && OGRAPH_->ODEVICE_->NDEVICETYP_ == kDeviceWindow;
  std::unique_ptr<DrawContext> context = SELECTDRAWDC(window ? 2 : 1);
  if (!context || !context->image()) return;
  context->painter().end();  // read what is there, nothing to draw
  const QImage& image = *context->image();
  const QPoint pixel(device.x(), context->qtY(device.y()));
  if (!image.valid(pixel)) return;
  const QRgb value = image.pixel(pixel);
  // Red goes into the lowest byte, the reverse of the order CREATEBMPBRUSH takes: red 255, green
  // 128, blue 0 gives 0x0080FF.
  NCOLOR_ = static_cast<std::uint32_t>(qRed(value) | (qGreen(value) << 8) | (qBlue(value) << 16));
}

// ---------------------------------------------------------------- figures

void OBJECTPOINT::DRAW() {
  const QPoint device = OGRAPH_->toDevice(x_, y_);
  const std::uint32_t color = OGRAPH_->NLINECOLOR_;
  forEachPass(*this, [&](DrawContext& c) { setPixel(c, device, color); });
}

DrawRecord OBJECTPOINTGROUP::record() const { return {"OBJECTPOINTGROUP", flatten(points_, shiftX_, shiftY_), {}}; }

void OBJECTPOINTGROUP::DRAW() {
  std::vector<std::pair<QPoint, std::uint32_t>> pixels;
  std::uint32_t color = OGRAPH_->NLINECOLOR_;
  for (const WorldRow& row : points_) {
    if (row.values.size() < 2) continue;
    // A row's colour stays in force for later rows without one. A row with fewer than two values
    // is skipped before this, so its colour has no effect.
    if (row.color) color = OGRAPH_->toRgb(*row.color);
    pixels.emplace_back(OGRAPH_->toDevice(row.values[0] + shiftX_, row.values[1] + shiftY_), color);
  }
  forEachPass(*this, [&](DrawContext& c) {
    for (const auto& [device, rgb] : pixels) setPixel(c, device, rgb);
  });
}

void OBJECTLINE::DRAW() {
  const QPoint a = OGRAPH_->toDevice(x1_, y1_);
  const QPoint b = OGRAPH_->toDevice(x2_, y2_);
  const QPen pen = linePen(*OGRAPH_);
  forEachPass(*this, [&](DrawContext& c) {
    c.painter().setPen(pen);
    drawSegment(c, a, b);
  });
}

DrawRecord OBJECTLINIENGROUP::record() const { return {"OBJECTLINIENGROUP", flatten(rows_, shiftX_, shiftY_), {}}; }

void OBJECTLINIENGROUP::DRAW() {
  struct Step {
    bool moveFirst;
    QPoint from;
    QPoint to;
  };
  // Rows of four values are separate segments; rows of two continue the polyline.
  std::vector<Step> steps;
  // The end of the last usable row, from which a two-value row continues. It stays empty until the
  // first such row.
  std::optional<QPoint> current;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const std::vector<double>& v = rows_[i].values;
    if (v.size() >= 4) {
      const QPoint a = OGRAPH_->toDevice(v[0] + shiftX_, v[1] + shiftY_);
      const QPoint b = OGRAPH_->toDevice(v[2] + shiftX_, v[3] + shiftY_);
      steps.push_back({true, a, b});
      // A two-value row after a full segment carries on from that segment's end.
      current = b;
    } else if (v.size() >= 2) {
      const QPoint p = OGRAPH_->toDevice(v[0] + shiftX_, v[1] + shiftY_);
      // The first point only sets the start, so rows (0,0), (5,0), (5,5) give two segments. Rows
      // too short to use leave the current point alone.
      if (i > 0 && current) steps.push_back({false, *current, p});
      current = p;
    }
  }
  const QPen pen = linePen(*OGRAPH_);
  forEachPass(*this, [&](DrawContext& c) {
    c.painter().setPen(pen);
    // All segments share one pen in the engine's line colour; row colours are not used here.
    for (const Step& step : steps) drawSegment(c, step.from, step.to);
  });
}

DrawRecord OBJECTPOLYGON::record() const {
  DrawRecord r{"OBJECTPOLYGON", {double(fill_)}, {}};
  for (const QPointF& p : points_) {
    r.values.push_back(p.x());
    r.values.push_back(p.y());
  }
  return r;
}

void OBJECTPOLYGON::DRAW() {
  if (points_.empty()) return;
  std::vector<QPoint> device;
  device.reserve(points_.size() + 1);
  for (const QPointF& p : points_) device.push_back(OGRAPH_->toDevice(p.x(), p.y()));
  // Closes the ring only when the caller has not, so no doubled last point arises.
  if (device.back() != device.front()) device.push_back(device.front());
  // The false flag means that, with fill_ at 1, even the no-fill code paints a solid interior,
  // unlike rectangles and ellipses.
  const FillStyle fill = decodeFill(*OGRAPH_, fill_ == 1, false);
  const QPen pen = areaPen(*OGRAPH_);
  forEachPass(*this, [&](DrawContext& c) {
    QPolygon polygon;
    polygon.reserve(static_cast<int>(device.size()));
    for (const QPoint& p : device) polygon << qtPoint(c, p);
    c.painter().setPen(pen);
    applyFill(c.painter(), fill);
    // With the odd-even rule, parts that a self-crossing outline encloses twice stay unfilled.
    c.painter().drawPolygon(polygon, Qt::OddEvenFill);
  });
}

DrawRecord OBJECTRECTANGLE::record() const {
  return {"OBJECTRECTANGLE", {x1_, y1_, x2_, y2_, double(fill_), double(align_), double(cornerMode_)}, {}};
}

void OBJECTRECTANGLE::DRAW() {
  double left = x1_;
  double bottom = y1_;
  double w = x2_;
  double h = y2_;
  // Normalises two free corners: (8,2) and (3,6) become left 3, bottom 2, width 5, height 4. In
  // the other mode x2_ and y2_ are already the size.
  if (cornerMode_ == 1) {
    left = std::min(x1_, x2_);
    bottom = std::min(y1_, y2_);
    w = std::max(x1_, x2_) - left;
    h = std::max(y1_, y2_) - bottom;
  }
  // Alignment works on world values here, before conversion; the ellipse, the saved area and text
  // align in pixels.
  if (align_ > 0) OGRAPH_->GETORIGINPOINT(left, bottom, w, h, align_);
  const QPoint a = OGRAPH_->toDevice(left, bottom);
  const QPoint b = OGRAPH_->toDevice(left + w, bottom + h);
  // A rectangle smaller than a pixel is shown as one dot in the line colour, whatever its fill or
  // pen pattern.
  if (a == b) {
    const std::uint32_t color = OGRAPH_->NLINECOLOR_;
    forEachPass(*this, [&](DrawContext& c) { setPixel(c, a, color); });
    return;
  }
  const FillStyle fill = decodeFill(*OGRAPH_, fill_ == 1, true);
  const QPen pen = areaPen(*OGRAPH_);
  forEachPass(*this, [&](DrawContext& c) {
    c.painter().setPen(pen);
    applyFill(c.painter(), fill);
    drawBox(c, a.x(), a.y(), b.x(), b.y());
  });
}

DrawRecord OBJECTELLIPSE::record() const {
  return {"OBJECTELLIPSE", {x_, y_, rx_, ry_, double(fill_), double(align_)}, {}};
}

void OBJECTELLIPSE::DRAW() {
  // Twice the radius in pixels is the full count of columns and rows. The drawn rectangle is one
  // less each way, because a one-pixel outline adds one: w 10 passes 9 and covers 10 columns.
  const long w = 2 * OGRAPH_->lengthX(rx_);
  const long h = 2 * OGRAPH_->lengthY(ry_);
  const QPoint centre = OGRAPH_->toDevice(x_, y_);
  double xd = centre.x();
  double yd = centre.y();
  // With align_ 0 the converted point is used unchanged as the box's lower-left corner.
  if (align_ > 0) OGRAPH_->GETORIGINPOINT(xd, yd, double(w), double(h), align_);
  const long left = whole(xd);
  const long bottom = whole(yd);
  const FillStyle fill = decodeFill(*OGRAPH_, fill_ == 1, true);
  const QPen pen = areaPen(*OGRAPH_);
  forEachPass(*this, [&](DrawContext& c) {
    c.painter().setPen(pen);
    applyFill(c.painter(), fill);
    // The box's right and top edges lie outside the figure, as the original system drew it.
    c.painter().drawEllipse(
        QRect(int(left), c.qtY(bottom + h - 1), int(std::max(w - 1, 0L)), int(std::max(h - 1, 0L))));
  });
}

// ---------------------------------------------------------------- markers

void OBJECTMARKER::DRAW() {
  const GRAPHICS& g = *OGRAPH_;
  const long code = g.NMARKERSURF_;
  const QPoint device = g.toDevice(x_, y_);
  const MarkerExtents extents = markerExtents(g, code);
  forEachPass(*this, [&](DrawContext& c) {
    // Code 1 is a single pixel and ignores marker size, line width and brush.
    if (code == 1) {
      setPixel(c, device, g.NLINECOLOR_);
      return;
    }
    c.painter().setBrush(markerBrush(g, code));
    c.painter().setPen(markerPen(g, g.NLINECOLOR_));
    drawMarkerSymbol(c, code, device, extents);
  });
}

DrawRecord OBJECTMARKERGROUP::record() const { return {"OBJECTMARKERGROUP", flatten(points_, offsetX_, offsetY_), {}}; }

void OBJECTMARKERGROUP::DRAW() {
  const GRAPHICS& g = *OGRAPH_;
  const long code = g.NMARKERSURF_;
  // Groups accept codes 1 to 10 only; the one-sided symbols from 11 up are left to single markers.
  if (code < 1 || code > 10 || points_.empty()) return;
  std::vector<std::pair<QPoint, std::uint32_t>> marks;
  std::uint32_t color = g.NLINECOLOR_;
  for (const WorldRow& row : points_) {
    if (row.values.size() < 2) continue;
    if (row.color) color = g.toRgb(*row.color);
    marks.emplace_back(g.toDevice(row.values[0] + offsetX_, row.values[1] + offsetY_), color);
  }
  const MarkerExtents extents = markerExtents(g, code);
  forEachPass(*this, [&](DrawContext& c) {
    // The brush is set once because neither setPixel nor markerPen changes it, while the pen must
    // follow each mark's colour.
    c.painter().setBrush(markerBrush(g, code));
    for (const auto& [device, rgb] : marks) {
      if (code == 1) {
        setPixel(c, device, rgb);
      } else {
        c.painter().setPen(markerPen(g, rgb));
        drawMarkerSymbol(c, code, device, extents);
      }
    }
  });
}

void OBJECTCROSS::DRAW() {
  const QPoint p = OGRAPH_->toDevice(x_, y_);
  const std::uint32_t color = OGRAPH_->NLINECOLOR_;
  forEachPass(*this, [&](DrawContext& c) {
    // The cross is five pixels on every device, independent of the engine's marker size.
    for (const QPoint offset : {QPoint(0, 0), QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
      setPixel(c, p + offset, color);
    }
  });
}

void OBJECTSAVEDAREA::DRAW() {
  const QImage* saved = OGRAPH_->PSAVEMEMDC_;
  if (!saved) return;
  const QPoint corner = OGRAPH_->toDevice(x_, y_);
  const long w = OGRAPH_->lengthX(w_);
  const long h = OGRAPH_->lengthY(h_);
  double xd = corner.x();
  double yd = corner.y();
  if (align_ > 0) OGRAPH_->GETORIGINPOINT(xd, yd, double(w), double(h), align_);
  // Sizes that convert to less than one pixel draw nothing.
  if (w < 1 || h < 1) return;
  forEachPass(*this, [&](DrawContext& c) {
    const QRect target(int(whole(xd)), c.qtY(whole(yd) + h - 1), int(w), int(h));
    // The saved image is stretched or shrunk to fill the target rectangle.
    c.painter().drawImage(target, *saved);
  });
}

// ---------------------------------------------------------------- text

DrawRecord OBJECTSTRING::record() const {
  return {"OBJECTSTRING", {FPOSX_, FPOSY_, double(WALIGN_), double(WBKMODE_), LMEASURE_ ? 1.0 : 0.0}, CTEXT_};
}

// Either measures the text or draws it. The device surface is opened first in both cases, because
// font metrics depend on it; without it nothing is drawn and the measured sizes stay as they were.
void OBJECTSTRING::DRAW() {
  GRAPHICS& g = *OGRAPH_;
  std::unique_ptr<DrawContext> context = SELECTDRAWDC(1);
  if (!context) return;
  const QFont font = g.PFONT_ ? *g.PFONT_ : QFont(QStringLiteral("Liberation Sans"));
  const QString text = QString::fromStdString(CTEXT_);
  const QFontMetrics metrics(font, context->paintDevice());
  const double cx = metrics.horizontalAdvance(text);
  const double cy = metrics.height();
  if (LMEASURE_) {
    const double a = g.FFONTANGLE_;
    // A zero scale factor gives size 0 instead of infinity.
    auto div = [](double v, double f) { return f == 0.0 ? 0.0 : v / f; };
    if (a == 0.0 || a == 180.0) {
      FWEITE_ = div(cx, g.FFACTORX_);
      FHOEHE_ = div(cy, g.FFACTORY_);
    } else {
      // Pixel sizes are divided by the factor of the axis they run along, mixed by angle. At 90
      // degrees the sine is 0, so with cx 200, cy 20, FFACTORX_ 2 and FFACTORY_ 4 the width is 200
      // / 4 = 50 and the height 20 / 2 = 10. The results run along and across the text and are not
      // an upright bounding box.
      const double t = (a + 90.0) * std::numbers::pi / 180.0;
      FWEITE_ = std::hypot(div(cx, g.FFACTORX_) * std::sin(t), div(cx, g.FFACTORY_) * std::cos(t));
      FHOEHE_ = std::hypot(div(cy, g.FFACTORY_) * std::sin(t), div(cy, g.FFACTORX_) * std::cos(t));
    }
    return;
  }
  const QPoint reference = g.toDevice(FPOSX_, FPOSY_);
  double xd = reference.x();
  double yd = reference.y();
  if (WALIGN_ > 0) {
    if (g.FFONTANGLE_ == 0.0) {
      g.GETORIGINPOINT(xd, yd, cx, cy, WALIGN_);
    } else {
      g.GETORIGINPOINTANGLE(xd, yd, cx, cy, WALIGN_);
    }
  }
  const long x = whole(xd);
  const long y = whole(yd);
  const double degrees = g.fontEscapement() / 10.0;
  const QColor color = GRAPHICS::qcolor(g.NTEXTCOLOR_);
  const QColor background = GRAPHICS::qcolor(g.NBACKGRCOLOR_);
  const bool opaque = WBKMODE_ != 10;
  // The loop is written out instead of using forEachPass because the pass 1 surface is already
  // open from measuring. Layout from the device's metrics is reused for the bitmap, so both show
  // the text in the same place.
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 2) context = SELECTDRAWDC(2);
    if (!context) return;
    // A mix that draws nothing skips this pass but still lets the next one run.
    if (!context->setRasterMode(g.NRASTERMODE_)) continue;
    QPainter& painter = context->painter();
    painter.setFont(font);
    painter.setPen(color);
    // The reference point is the bottom-left corner of the text cell; text turns about it.
    painter.translate(double(x), double(context->qtY(y) + 1));
    // Qt turns clockwise for positive angles, hence the minus sign: an escapement of 900 is 90
    // degrees and makes the text run upwards. The rotation must follow the translation, or the
    // text would swing about the surface's corner.
    if (degrees != 0.0) painter.rotate(-degrees);
    // In the moved coordinates the cell reaches from -cy up to 0, so the background turns with the
    // text. It is painted first so that the letters stay on top.
    if (opaque) painter.fillRect(QRectF(0, -cy, cx, cy), background);
    // Qt places text by its baseline, so it is raised by the descent to keep the descenders inside
    // the cell.
    painter.drawText(QPointF(0, -metrics.descent()), text);
  }
}

}  // namespace vdm::graphics
