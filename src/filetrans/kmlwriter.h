// The KML target of a point source: single point placemarks, a line of one placemark per
// stretch between successive points, or one polygon, in WGS 84 longitude and latitude.
// Writes through the run's target file; knows nothing of sources or of the transformation.
#pragma once

#include <string>

#include "filetrans/documentwriter.h"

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

}  // namespace vdm::filetrans
