// The KML documents of a run: the target of a point source (single point placemarks, a line of one
// placemark per stretch between successive points, or one polygon) and the target of an object
// source (the objects of the temporary object file), in WGS 84 longitude and latitude. Owns the
// KML layout, one for both; writes through the run's target file or a TextOutput and knows nothing
// of sources or of the transformation.
#pragma once

#include <string>

#include "filetrans/documentwriter.h"
#include "objectfiles/conversion.h"

namespace vdm::filetrans {

// The line shape is one placemark per stretch, the closed one a polygon.
class KmlPointWriter : public DocumentPointWriter {
 public:
  using DocumentPointWriter::DocumentPointWriter;
  void header() override;
  void writePoint(const PointValues& source, const PointValues& target, long n) override;
  void trailer() override;

 private:
  // Carried from point to point within one document.
  std::string previousPoint_;
  std::string previousName_;
  std::string previousDescription_;
  std::string firstPoint_;
};

// A KML document of the objects of the temporary object file: point, line and polygon
// placemarks; a polygon ring after the first that runs counter-clockwise is an inner boundary of
// the placemark before it, a clockwise one a placemark of its own. The document is closed also
// after a stop or a failure.
objectfiles::Conversion convertTempToKml(int tempFd, bool german, objectfiles::TextOutput& out,
                                         objectfiles::ConversionHost& host);

}  // namespace vdm::filetrans
