// The objects of the temporary object file (consecutive records of one object number) as the text
// targets walk them, and the Generate target written from them through a TextOutput. The KML and
// GPX documents of objects are their document writers' (filetrans). Knows the objects and the
// Generate layout; nothing of the run, of files or of the transformation.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "objectfiles/conversion.h"

namespace vdm::objectfiles {

enum class ObjectKind { Point, Line, Polygon, MultiPoint };

struct ObjectVertex {
  std::int32_t prt = 1;
  double x = 0.0, y = 0.0, z = 0.0;
};

// One object: the records of one object number, the label point of a polygon apart; a point whose
// transformation failed is left out.
struct TempObject {
  std::int32_t rid = 0, shp = 0, rec = 0;
  bool hasLabel = false;
  ObjectVertex label;
  std::vector<ObjectVertex> v;
};

// Hands each object with points to `write` in file order, a polygon's rings closed (a ring whose
// last vertex differs from its first gets the first once more). Ends on a stop request, an empty
// file, a shape type the text targets cannot take, a failed read, or a `write` that returns false
// (a failed write); `hintHeights` gives the hint once when the first object has no heights.
Conversion eachTempObject(int tempFd, bool hintHeights, ConversionHost& host,
                          const std::function<bool(const TempObject&, ObjectKind)>& write);

// Generate text: points, lines, polygons (rings closed, one id line per part) and multipoints,
// with heights when the objects have them or in 3D mode, and the closing end line always.
Conversion convertTempToGenerate(int tempFd, bool threeD, TextOutput& out, ConversionHost& host);

}  // namespace vdm::objectfiles
