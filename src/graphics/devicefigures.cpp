#include "graphics/devicefigures.h"

#include <QPainterPath>
#include <QPolygon>

namespace vdm::graphics {

namespace {

std::span<const QPoint> checkedRun(std::span<const QPoint> points, long count) {
  if (count < 0 || static_cast<unsigned long>(count) > points.size()) return {};
  return points.first(static_cast<std::size_t>(count));
}

QPolygon onSurface(const DrawContext& context, std::span<const QPoint> run) {
  QPolygon polygon;
  polygon.reserve(static_cast<int>(run.size()));
  for (const QPoint& p : run) polygon << qtPoint(context, p);
  return polygon;
}

void values(DrawRecord& r, std::span<const QPoint> run) {
  for (const QPoint& p : run) {
    r.values.push_back(p.x());
    r.values.push_back(p.y());
  }
}

// Rings drawn as one path with the alternate rule: a ring inside another is a hole.
void drawRings(OBJECTSHAPE& object, const std::vector<std::span<const QPoint>>& rings, long fillFlag) {
  GRAPHICS& g = *object.OGRAPH_;
  const FillStyle fill = decodeFill(g, fillFlag == 1, false);
  const QPen pen = areaPen(g);
  forEachPass(object, [&](DrawContext& c) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (std::span<const QPoint> ring : rings) {
      if (ring.empty()) continue;
      path.addPolygon(QPolygonF(onSurface(c, ring)));
      path.closeSubpath();
    }
    c.painter().setPen(pen);
    applyFill(c.painter(), fill);
    c.painter().drawPath(path);
  });
}

void drawLines(OBJECTSHAPE& object, const std::vector<std::span<const QPoint>>& lines) {
  const QPen pen = linePen(*object.OGRAPH_);
  forEachPass(object, [&](DrawContext& c) {
    c.painter().setPen(pen);
    c.painter().setBrush(Qt::NoBrush);
    for (std::span<const QPoint> line : lines) {
      if (line.size() >= 2) c.painter().drawPolyline(onSurface(c, line));
    }
  });
}

}  // namespace

bool splitGroup(std::span<const QPoint> points, std::span<const std::int32_t> counts, unsigned long parts,
                std::vector<std::span<const QPoint>>& out) {
  out.clear();
  if (parts > counts.size()) return false;
  std::size_t next = 0;
  for (unsigned long k = 0; k < parts; ++k) {
    const std::int32_t n = counts[k];
    if (n < 0 || static_cast<std::size_t>(n) > points.size() - next) {
      out.clear();
      return false;
    }
    out.push_back(points.subspan(next, static_cast<std::size_t>(n)));
    next += static_cast<std::size_t>(n);
  }
  return true;
}

void OBJECTPOLYGONDEV::DRAW() {
  const std::span<const QPoint> run = checkedRun(PPOINTS_, NPOINTS_);
  if (run.empty()) return;
  drawRings(*this, {run}, WFILL_);
}

DrawRecord OBJECTPOLYGONDEV::record() const {
  DrawRecord r{"OBJECTPOLYGONDEV", {double(WFILL_), double(NPOINTS_)}, {}};
  values(r, checkedRun(PPOINTS_, NPOINTS_));
  return r;
}

void OBJECTPOLYGONGROUPDEV::DRAW() {
  std::vector<std::span<const QPoint>> rings;
  if (NPARTS_ < 0 || !splitGroup(PPOINTS_, PCOUNTS_, static_cast<unsigned long>(NPARTS_), rings)) return;
  drawRings(*this, rings, WFILL_);
}

DrawRecord OBJECTPOLYGONGROUPDEV::record() const {
  DrawRecord r{"OBJECTPOLYGONGROUPDEV", {double(WFILL_), double(NPARTS_)}, {}};
  std::vector<std::span<const QPoint>> rings;
  if (NPARTS_ >= 0 && splitGroup(PPOINTS_, PCOUNTS_, static_cast<unsigned long>(NPARTS_), rings)) {
    for (std::span<const QPoint> ring : rings) r.values.push_back(double(ring.size()));
    for (std::span<const QPoint> ring : rings) values(r, ring);
  }
  return r;
}

void OBJECTLINEDEV::DRAW() {
  const std::span<const QPoint> run = checkedRun(PPOINTS_, NPOINTS_);
  if (run.empty()) return;
  drawLines(*this, {run});
}

DrawRecord OBJECTLINEDEV::record() const {
  DrawRecord r{"OBJECTLINEDEV", {double(NPOINTS_)}, {}};
  values(r, checkedRun(PPOINTS_, NPOINTS_));
  return r;
}

void OBJECTLINEGROUPDEV::DRAW() {
  std::vector<std::span<const QPoint>> lines;
  if (!splitGroup(PPOINTS_, PCOUNTS_, NPARTS_, lines)) return;
  drawLines(*this, lines);
}

DrawRecord OBJECTLINEGROUPDEV::record() const {
  DrawRecord r{"OBJECTLINEGROUPDEV", {double(NPARTS_)}, {}};
  std::vector<std::span<const QPoint>> lines;
  if (splitGroup(PPOINTS_, PCOUNTS_, NPARTS_, lines)) {
    for (std::span<const QPoint> line : lines) r.values.push_back(double(line.size()));
    for (std::span<const QPoint> line : lines) values(r, line);
  }
  return r;
}

}  // namespace vdm::graphics
