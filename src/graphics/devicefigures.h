// Draw objects whose points are already device pixels (y-up): one polygon, a group of rings
// drawn together so inner rings cut holes, one polyline and a group of polylines. The shape-file
// display converts each figure once and hands the block here. The points belong to the caller
// and must outlive the drawing; counts that do not fit the given points draw nothing.
#pragma once

#include "graphics/drawobjects.h"

#include <QPoint>

#include <cstdint>
#include <span>

namespace vdm::graphics {

class OBJECTPOLYGONDEV : public OBJECTSHAPE {
 public:
  OBJECTPOLYGONDEV(GRAPHICS& g, std::span<const QPoint> points, long count, long fill = 0)
      : OBJECTSHAPE(g), PPOINTS_(points), NPOINTS_(count), WFILL_(fill) {}
  void DRAW() override;
  DrawRecord record() const override;
  std::span<const QPoint> PPOINTS_;
  long NPOINTS_;
  long WFILL_;
};

class OBJECTPOLYGONGROUPDEV : public OBJECTSHAPE {
 public:
  OBJECTPOLYGONGROUPDEV(GRAPHICS& g, std::span<const QPoint> points, std::span<const std::int32_t> counts, long parts,
                        long fill = 0)
      : OBJECTSHAPE(g), PPOINTS_(points), PCOUNTS_(counts), NPARTS_(parts), WFILL_(fill) {}
  void DRAW() override;
  DrawRecord record() const override;
  std::span<const QPoint> PPOINTS_;
  std::span<const std::int32_t> PCOUNTS_;
  long NPARTS_;
  long WFILL_;
};

class OBJECTLINEDEV : public OBJECTSHAPE {
 public:
  // The fill flag is kept but a line is never filled.
  OBJECTLINEDEV(GRAPHICS& g, std::span<const QPoint> points, long count, long fill = 0)
      : OBJECTSHAPE(g), PPOINTS_(points), NPOINTS_(count), WFILL_(fill) {}
  void DRAW() override;
  DrawRecord record() const override;
  std::span<const QPoint> PPOINTS_;
  long NPOINTS_;
  long WFILL_;
};

class OBJECTLINEGROUPDEV : public OBJECTSHAPE {
 public:
  OBJECTLINEGROUPDEV(GRAPHICS& g, std::span<const QPoint> points, std::span<const std::int32_t> counts,
                     unsigned long parts, long fill = 0)
      : OBJECTSHAPE(g), PPOINTS_(points), PCOUNTS_(counts), NPARTS_(parts), WFILL_(fill) {}
  void DRAW() override;
  DrawRecord record() const override;
  std::span<const QPoint> PPOINTS_;
  std::span<const std::int32_t> PCOUNTS_;
  unsigned long NPARTS_;
  long WFILL_;
};

// The rings or lines of a group as point ranges, or nothing when the counts do not fit.
bool splitGroup(std::span<const QPoint> points, std::span<const std::int32_t> counts, unsigned long parts,
                std::vector<std::span<const QPoint>>& out);

}  // namespace vdm::graphics
