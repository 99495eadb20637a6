// The GPX 1.1 document (head, waypoint, track, track point, tail) and its two writers: for point
// sources (waypoints, one track, or one closed track) and for object sources (the objects of the
// temporary object file), in WGS 84 longitude and latitude. Writes through the run's target file
// or a TextOutput; knows nothing of sources or of the transformation.
#pragma once

#include <string>

#include "filetrans/documentwriter.h"
#include "objectfiles/conversion.h"

namespace vdm::filetrans {

// Pieces of the GPX document, each line ending in CR LF, for every writer of GPX targets.
namespace gpx {
// Prolog, gpx element and metadata; texts in German or English.
std::string head(bool german);
// Opens a track of that name and description and its first segment.
std::string trackStart(const std::string& name, const std::string& description);
// Ends a track's segment and opens the next.
std::string nextSegment();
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

// A GPX document of the objects of the temporary object file: waypoints (points, the points of a
// multipoint) and tracks with one segment per part (lines, polygons with closed rings); heights in
// 3D mode. The document is closed also after a stop or a failure.
objectfiles::Conversion convertTempToGpx(int tempFd, bool threeD, bool german, objectfiles::TextOutput& out,
                                         objectfiles::ConversionHost& host);

}  // namespace vdm::filetrans
