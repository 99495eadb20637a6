// The text object targets: Generate, KML and GPX documents written from the objects of the
// temporary object file (consecutive records of one object number), through a TextOutput.
// Knows the three formats' object layout; nothing of the run, of files or of the transformation.
#pragma once

#include <functional>
#include <string>

#include "objectfiles/conversion.h"

namespace vdm::objectfiles {

// Generate text: points, lines, polygons (rings closed, one id line per part) and multipoints,
// with heights when the objects have them or in 3D mode, and the closing end line always.
Conversion convertTempToGenerate(int tempFd, bool threeD, TextOutput& out, ConversionHost& host);

// A KML document of point, line and polygon placemarks: a polygon ring after the first that runs
// counter-clockwise is an inner boundary of the placemark before it, a clockwise one a placemark
// of its own. The document is closed also after a stop or a failure.
Conversion convertTempToKml(int tempFd, bool german, TextOutput& out, ConversionHost& host);

// The GPX document's pieces, given by the writer that owns its layout.
struct GpxPieces {
  std::string head;
  std::string tail;
  // lat, lon, height (empty in 2D), name, description (empty: none) of a waypoint or track point.
  std::function<std::string(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&)>
      waypoint, trackPoint;
};

// A GPX document of waypoints (points, the points of a multipoint) and tracks with one segment per
// part (lines, polygons with closed rings); heights in 3D mode. Closed also after a stop.
Conversion convertTempToGpx(int tempFd, bool threeD, const GpxPieces& pieces, TextOutput& out, ConversionHost& host);

}  // namespace vdm::objectfiles
