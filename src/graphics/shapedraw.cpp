// The painting half of SHAPEFILE: the view box mapped onto the target area, and the figure
// drawers that turn each record's data into engine primitives or device-pixel figures.
#include "graphics/devicefigures.h"
#include "graphics/graphics.h"
#include "graphics/shapefile.h"

#include <QCursor>

#include <cmath>
#include <optional>

namespace vdm::graphics {

namespace {

// Turns each decoded figure into drawing calls. Point types go to the engine in world coordinates,
// while lines, polygons and patches are first converted to device pixels and handed to the device
// as objects. It changes the engine's colours without putting them back; PAINTSHAPEFIGURES
// restores them after the whole pass.
class EngineSink : public ShapeFigureSink {
 public:
  EngineSink(GRAPHICS& g, int fill) : g_(g), fill_(fill) {}

  void drawFigure(long type, std::uint32_t color, std::span<const std::uint8_t> data) override {
    // Areas take their colour from the fill colour, points and lines from the line colour. With
    // kNoFigureColor the colours in force stay as they are.
    if (color != kNoFigureColor) {
      if (type == kShapePolygon || type == kShapeMultipatch) {
        g_.NFILLCOLOR_ = color;
      } else {
        g_.NLINECOLOR_ = color;
      }
    }
    DecodedFigure figure;
    // Damaged figure data draws nothing; the pass goes on with the next figure.
    if (!decodeFigure(type, data, figure)) return;
    switch (type) {
      case kShapePoint:
        if (g_.NMARKERSURF_ == 1) {
          // Reading the first point needs no check, because decodeFigure succeeds for a point type
          // only after storing exactly one.
          g_.PAINTPOINT(figure.points[0][0], figure.points[0][1]);
        } else {
          g_.PAINTCROSS(figure.points[0][0], figure.points[0][1]);
        }
        break;
      case kShapeMultipoint: {
        std::vector<WorldRow> rows;
        rows.reserve(figure.points.size());
        for (const ShapePoint& p : figure.points) rows.emplace_back(std::vector<double>{p[0], p[1]});
        // A multipoint figure with a count of zero decodes without error, so the empty list has to
        // be caught here.
        if (!rows.empty()) g_.PAINTPOINTGROUP(rows);
        break;
      }
      case kShapePolyline:
      case kShapePolygon:
        drawParts(type == kShapePolygon, figure);
        break;
      case kShapeMultipatch:
        drawMultipatch(figure);
        break;
      default:
        break;
    }
  }

 private:
  std::vector<QPoint> toDevice(std::span<const ShapePoint> points) const {
    std::vector<QPoint> device;
    device.reserve(points.size());
    for (const ShapePoint& p : points) device.push_back(g_.toDevice(p[0], p[1]));
    return device;
  }

  void draw(OBJECTSHAPE& object) {
    // Without a device the figure is skipped silently and the pass still counts as successful.
    if (g_.ODEVICE_) g_.ODEVICE_->Draw(object);
  }

  // A single part becomes a plain line or polygon, several parts become one group object. The
  // group gets all points in one run plus a count per part, and the counts add up to the number of
  // points because decodeFigure reads just that many.
  void drawParts(bool polygon, const DecodedFigure& figure) {
    const std::size_t parts = figure.partSizes.size();
    // A part count of zero decodes successfully but leaves no points to draw.
    if (parts == 0) return;
    const std::vector<QPoint> device = toDevice(figure.points);
    if (parts == 1) {
      const long n = static_cast<long>(device.size());
      if (polygon) {
        OBJECTPOLYGONDEV object(g_, device, n, fill_);
        draw(object);
      } else {
        OBJECTLINEDEV object(g_, device, n, fill_);
        draw(object);
      }
      return;
    }
    std::vector<std::int32_t> counts;
    counts.reserve(parts);
    for (long s : figure.partSizes) counts.push_back(static_cast<std::int32_t>(s));
    if (polygon) {
      OBJECTPOLYGONGROUPDEV object(g_, device, counts, static_cast<long>(parts), fill_);
      draw(object);
    } else {
      OBJECTLINEGROUPDEV object(g_, device, counts, static_cast<unsigned long>(parts), fill_);
      draw(object);
    }
  }

  // Walks the parts with a running start index, relying on decodeFigure to deliver one type per
  // part size. Types 0 and 1 are split into triangles; a part of another type is drawn as a
  // polygon of its own.
  void drawMultipatch(const DecodedFigure& figure) {
    std::size_t next = 0;
    for (std::size_t k = 0; k < figure.partSizes.size(); ++k) {
      const std::size_t m = static_cast<std::size_t>(figure.partSizes[k]);
      const std::vector<QPoint> part = toDevice(std::span<const ShapePoint>(figure.points).subspan(next, m));
      next += m;
      const long partType = figure.partTypes[k];
      if (partType == 0 || partType == 1) {
        // Five points give three triangles: the last is 2, 3, 4 for a strip and 0, 3, 4 for a fan.
        // Writing the test as t + 2 < m keeps the unsigned arithmetic from wrapping when a part
        // has fewer than two points.
        for (std::size_t t = 0; t + 2 < m; ++t) {
          // A strip takes each run of three; a fan turns around the part's first point.
          const std::array<QPoint, 3> triangle = partType == 0
                                                     ? std::array<QPoint, 3>{part[t], part[t + 1], part[t + 2]}
                                                     : std::array<QPoint, 3>{part[0], part[t + 1], part[t + 2]};
          OBJECTPOLYGONDEV object(g_, triangle, 3, fill_);
          draw(object);
        }
      } else if (m > 0) {
        OBJECTPOLYGONDEV object(g_, part, static_cast<long>(m), fill_);
        draw(object);
      }
    }
  }

  GRAPHICS& g_;
  int fill_;
};

}  // namespace

bool SHAPEFILE::PAINTSHAPEFIGURES() {
  if (!OGRAPHICS_) return false;
  GRAPHICS& g = *OGRAPHICS_;
  // The wait pointer shows on the device's window while the pass runs.
  QWidget* window = nullptr;
  if (auto* device = dynamic_cast<WindowDevice*>(g.ODEVICE_)) window = device->widget();
  std::optional<QCursor> savedCursor;
  if (window) {
    // The cursor is saved only if the window has one of its own. Otherwise it inherits its
    // parent's, and unsetCursor at the end brings that inheritance back.
    if (window->testAttribute(Qt::WA_SetCursor)) savedCursor = window->cursor();
    window->setCursor(Qt::WaitCursor);
  }
  // The engine's mapping and colours are saved here and restored by hand at the end, so a return
  // added in between would leave the engine changed.
  const double factorX = g.FFACTORX_, factorY = g.FFACTORY_;
  const long offsetX = g.NOFFSETX_, offsetY = g.NOFFSETY_, originX = g.NORIGINX_, originY = g.NORIGINY_;
  const std::uint32_t fillColor = g.NFILLCOLOR_, lineColor = g.NLINECOLOR_;

  // With no area chosen, the full device is measured again on each pass, which replaces the size
  // given to the constructor.
  if (!LAREASET_) {
    FAREAX_ = 0.0;
    FAREAY_ = 0.0;
    FAREAWIDTH_ = double(g.GETDEVICEWIDTH());
    FAREAHEIGHT_ = double(g.GETDEVICEHEIGHT());
  }
  bool result = false;
  // A view box with a NaN in it, or upside down, has no mapping: nothing is drawn.
  if (const std::optional<ViewMapping> mapping =
          mapViewBox(R8VIEWXMIN_, R8VIEWYMIN_, R8VIEWXMAX_, R8VIEWYMAX_, FAREAWIDTH_, FAREAHEIGHT_)) {
    g.FFACTORX_ = mapping->factorX;
    g.FFACTORY_ = mapping->factorY;
    g.SETWORLDORIGIN(FAREAX_, FAREAY_);
    const bool clipped = LAREASET_ && LBOXSET_;
    const std::optional<QRect> savedClip = g.clipBox();
    const unsigned long clipX = g.NCLIPX_, clipY = g.NCLIPY_, clipW = g.NCLIPWIDTH_, clipH = g.NCLIPHEIGHT_;
    // This must come before the offsets are reduced below, since the clip rectangle takes its
    // corner from them.
    if (clipped) g.SETCLIPREGION(double(g.NOFFSETX_), double(g.NOFFSETY_), FAREAWIDTH_, FAREAHEIGHT_, 0);
    // Shifts the box's origin onto the area's corner: an origin of 500 at a factor of 2 takes 1000
    // pixels off the offset.
    g.NOFFSETX_ -= whole(mapping->originX * g.FFACTORX_);
    g.NOFFSETY_ -= whole(mapping->originY * g.FFACTORY_);
    EngineSink sink(g, WFILL_);
    // The first pass builds the index and draws in the same read; once records are indexed, later
    // passes work from the index.
    result = NRECORDS_ == 0 ? RUNSHAPEFIRST(true, &sink) : RUNSHAPEARRAY(sink);
    if (clipped) {
      g.setClipBox(savedClip);
      g.NCLIPX_ = clipX, g.NCLIPY_ = clipY, g.NCLIPWIDTH_ = clipW, g.NCLIPHEIGHT_ = clipH;
    }
  }
  g.FFACTORX_ = factorX, g.FFACTORY_ = factorY;
  g.NOFFSETX_ = offsetX, g.NOFFSETY_ = offsetY, g.NORIGINX_ = originX, g.NORIGINY_ = originY;
  g.NFILLCOLOR_ = fillColor, g.NLINECOLOR_ = lineColor;
  if (window) {
    if (savedCursor) {
      window->setCursor(*savedCursor);
    } else {
      window->unsetCursor();
    }
  }
  return result;
}

}  // namespace vdm::graphics
