// The GPX 1.1 document (head, waypoint, track point, tail) and its writer for point sources:
// waypoints, one track, or one closed track, in WGS 84 longitude and latitude.
// Writes through the run's target file; knows nothing of sources or of the transformation.
#pragma once

#include <string>

#include "filetrans/documentwriter.h"

namespace vdm::filetrans {

// Pieces of the GPX document, each line ending in CR LF, for every writer of GPX targets.
namespace gpx {
// Prolog, gpx element and metadata; texts in German or English.
std::string head(bool german);
// Opens a track and its first segment. `closed`: the track of a polygon.
std::string trackStart(bool german, bool closed);
// A waypoint or track point; `height` empty in 2D, `name` and `description` already UTF-8
// (escaped here); an empty description is left out. A `bare` track point has no name, description
// and symbol.
std::string waypoint(const std::string& lat, const std::string& lon, const std::string& height, const std::string& name,
                     const std::string& description);
std::string trackPoint(const std::string& lat, const std::string& lon, const std::string& height,
                       const std::string& name, const std::string& description, bool bare = false);
std::string trackEnd();
std::string tail();
}  // namespace gpx

// The line shape is one track, the closed one a closed track.
class GpxPointWriter : public DocumentPointWriter {
 public:
  using DocumentPointWriter::DocumentPointWriter;
  void header() override;
  void writePoint(const PointValues& source, const PointValues& target, long n) override;
  void trailer() override;

 private:
  struct Texts {
    std::string lat, lon, height;
    bool operator==(const Texts&) const = default;
  };
  Texts first_;
  Texts latest_;
};

}  // namespace vdm::filetrans
