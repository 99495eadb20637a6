// The GPX document and its writers for point and object sources.
#include "filetrans/gpxwriter.h"
#include "filetrans/writtennumbers.h"
#include "helpers/tokens.h"

#include "filetrans/xmltext.h"
#include "helpers/numbers.h"
#include "objectfiles/objecttargets.h"

namespace vdm::filetrans {

namespace {

// Applies to point sources only; convertTempToGpx formats heights through degreesText instead.
constexpr int kHeightDecimals = 3;
constexpr const char* kPageGerman = "https://veldomar.example/de/";
constexpr const char* kPageOther = "https://veldomar.example/en/";

// Returns a start tag that is still open, so the caller must append the matching end tag. Both
// values go in as given, without escaping, so they must be plain number texts.
std::string position(const char* element, const std::string& lat, const std::string& lon) {
  return std::string("<") + element + " lat=\"" + lat + "\" lon=\"" + lon + "\">";
}

}  // namespace

namespace gpx {

// Leaves the gpx element open; the document is complete only once tail() has been written. The gpx
// start tag runs over three lines, and the leading space on its second and third lines belongs to
// the markup between the attributes.
std::string head(bool german) {
  std::string out = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  out += kCrLf;
  out += R"(<gpx version="1.1" creator="HobrakSoft VELDOMARpro" xmlns="http://www.topografix.com/GPX/1/1")";
  out += kCrLf;
  out += R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")";
  out += kCrLf;
  out += R"( xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd">)";
  out += kCrLf;
  out += std::string(" <metadata>") + kCrLf;
  out += std::string("  <name>") +
         (german ? "Mit HobrakSoft VELDOMARpro erzeugte GPX-Datei" : "With HobrakSoft VELDOMARpro generated GPX file") +
         "</name>" + kCrLf;
  out += std::string("  <link href=\"") + (german ? kPageGerman : kPageOther) + "\"><text>" +
         (german ? "VELDOMARpro Internetseite" : "VELDOMARpro Website") + "</text></link>" + kCrLf;
  out += std::string(" </metadata>") + kCrLf;
  return out;
}

// Opens a track and its first segment, which trackEnd() must close. Unlike waypoint() and
// trackPoint(), it does not escape its texts, so callers must pass text that is already valid XML,
// such as the fixed titles and numeric ids used here.
std::string trackStart(const std::string& name, const std::string& description) {
  return std::string(" <trk>") + kCrLf + "  <name>" + name + "</name>" + kCrLf + "  <desc>" + description + "</desc>" +
         kCrLf + "  <trkseg>" + kCrLf;
}

// Valid only between trackStart() and trackEnd(), as it closes one segment and opens another
// within the same track.
std::string nextSegment() { return std::string("  </trkseg>") + kCrLf + "  <trkseg>" + kCrLf; }

// GPX 1.1 orders a point's children: ele, name, desc, sym.
std::string waypoint(const std::string& lat, const std::string& lon, const std::string& height, const std::string& name,
                     const std::string& description) {
  std::string out = " " + position("wpt", lat, lon) + kCrLf;
  // An empty height means the point has none, and the element is left out rather than written
  // empty.
  if (!height.empty()) out += "  <ele>" + height + "</ele>" + kCrLf;
  out += "  <name>" + xmlEscaped(name) + "</name>" + kCrLf;
  out += "  <desc>" + xmlEscaped(description) + "</desc>" + kCrLf;
  out += std::string("  <sym>waypoint</sym>") + kCrLf;
  return out + " </wpt>" + kCrLf;
}

// A bare point carries only its position and, if present, its height; name and description are
// then ignored. An empty description is dropped here, whereas waypoint() writes the element
// regardless.
std::string trackPoint(const std::string& lat, const std::string& lon, const std::string& height,
                       const std::string& name, const std::string& description, bool bare) {
  std::string out = "   " + position("trkpt", lat, lon) + kCrLf;
  if (!height.empty()) out += "    <ele>" + height + "</ele>" + kCrLf;
  if (!bare) {
    out += "    <name>" + xmlEscaped(name) + "</name>" + kCrLf;
    if (!description.empty()) out += "    <desc>" + xmlEscaped(description) + "</desc>" + kCrLf;
    out += std::string("    <sym>trackpoint</sym>") + kCrLf;
  }
  return out + "   </trkpt>" + kCrLf;
}

std::string trackEnd() { return std::string("  </trkseg>") + kCrLf + " </trk>" + kCrLf; }

std::string tail() { return std::string("</gpx>") + kCrLf; }

}  // namespace gpx

void GpxPointWriter::header() {
  // Clears both ends of the track, so that points from an earlier document cannot affect the
  // closing test in trailer().
  first_ = {};
  latest_ = {};
  headerWritten_ = true;
  piece_ = gpx::head(german_);
  // trailer() tests the same shape to decide whether a track has to be closed, so the shape must
  // not change between the two calls.
  if (shape_ != Shape::Points) {
    const bool closed = shape_ == Shape::Closed;
    const char* name =
        closed ? (german_ ? "VELDOMARpro geschlossener GPX-Track (Polygon)" : "VELDOMARpro closed GPX track (polygon)")
               : (german_ ? "VELDOMARpro GPX-Track" : "VELDOMARpro GPX track");
    const char* description =
        closed ? (german_ ? "Mit HobrakSoft VELDOMARpro erzeugter geschlossener GPX-Track als Polygon"
                          : "With HobrakSoft VELDOMARpro generated closed GPX track as a polygon")
               : (german_ ? "Mit HobrakSoft VELDOMARpro erzeugter GPX-Track"
                          : "With HobrakSoft VELDOMARpro generated GPX track");
    piece_ += gpx::trackStart(name, description);
  }
  file_.write(piece_);
}

void GpxPointWriter::writePoint(const PointValues& /*source*/, const PointValues& target, long n) {
  // Points count from 1; a smaller number writes nothing.
  if (n < 1) return;
  // Latitude comes from y and longitude from x. Without 3D the height stays empty, which makes the
  // gpx functions omit the elevation.
  Texts t{degreesText(target.y), degreesText(target.x),
          options_.threeD ? FORMNUM(target.h, kDegreeWidth, kHeightDecimals) : std::string()};
  // The record's name is used only if a name position is set and the name is not empty; otherwise
  // the seventh point is called "7". Markup characters are escaped later, in the gpx functions, so
  // escaping here as well would double it.
  const std::string name =
      options_.pointNamePosition > 0 && !record_.pointName.empty() ? xmlUtf8(record_.pointName) : std::to_string(n);
  std::string description;
  if (options_.pointDescriptionPosition > 0 && !record_.pointDescription.empty()) {
    description = xmlUtf8(record_.pointDescription);
  } else {
    // With the texts 52.5, 13.4 and 34.125 this gives "Lat 52.5 Lon 13.4; EllHgt: 34.125" in 3D,
    // and stops after the longitude otherwise.
    description = "Lat " + t.lat + " Lon " + t.lon;
    if (options_.threeD) description += "; EllHgt: " + t.height;
  }
  if (shape_ == Shape::Points) {
    piece_ = gpx::waypoint(t.lat, t.lon, t.height, name, description);
  } else {
    piece_ = gpx::trackPoint(t.lat, t.lon, t.height, name, description);
    // The start of the track is kept for trailer(). This copy must come before the move below,
    // which empties t.
    if (n == 1) first_ = t;
    latest_ = std::move(t);
  }
  file_.write(piece_);
}

void GpxPointWriter::trailer() {
  trailerWritten_ = true;
  piece_.clear();
  if (shape_ != Shape::Points) {
    // A closed track ends where it began.
    if (shape_ == Shape::Closed && !(latest_ == first_)) {
      // The comparison uses the formatted texts, so ends that differ by less than the written
      // digits count as equal. With no point or a single one, both ends are equal and nothing is
      // added. The repeated point is bare, since it is not a further source point.
      piece_ += gpx::trackPoint(first_.lat, first_.lon, first_.height, {}, {}, true);
    }
    piece_ += gpx::trackEnd();
  }
  piece_ += gpx::tail();
  file_.write(piece_);
}

// Writes the head, then one piece of text per object, then the tail. Points and multipoints become
// waypoints, while lines and polygons become one track each. The callback hands the outcome of
// each write back to eachTempObject.
objectfiles::Conversion convertTempToGpx(int tempFd, bool threeD, bool german, objectfiles::TextOutput& out,
                                         objectfiles::ConversionHost& host) {
  using objectfiles::ObjectKind;
  using objectfiles::ObjectVertex;
  if (!out.write(gpx::head(german))) return {objectfiles::kTextWriteFailed, {}};
  std::string text;
  // Heights of objects with six decimals, as their coordinates.
  const auto height = [&](const ObjectVertex& p) { return threeD ? degreesText(p.z) : std::string(); };
  objectfiles::Conversion result =
      objectfiles::eachTempObject(tempFd, threeD, host, [&](const objectfiles::TempObject& o, ObjectKind kind) {
        const std::string id = std::to_string(o.rid);
        const std::string rec = std::to_string(o.rec);
        // The buffer is shared by all objects, so it must be emptied before each one or earlier
        // objects would be written again.
        text.clear();
        if (kind == ObjectKind::Point) {
          // Relies on a point object having at least one vertex.
          const ObjectVertex& p = o.v.front();
          text += gpx::waypoint(degreesText(p.y), degreesText(p.x), height(p), id, "Point; ID " + id + "; Rec " + rec);
          return out.write(text);
        }
        if (kind == ObjectKind::MultiPoint) {
          for (std::size_t i = 0; i < o.v.size(); ++i) {
            const ObjectVertex& p = o.v[i];
            // Numbers count from 1 within the object, so the second point of object 5 is named
            // "5/2".
            const std::string n = std::to_string(i + 1);
            text += gpx::waypoint(degreesText(p.y), degreesText(p.x), height(p), id + "/" + n,
                                  "MultiPoint; ID " + id + "; Rec " + rec + "; Point " + n);
          }
          return out.write(text);
        }
        text += gpx::trackStart(
            id, std::string(kind == ObjectKind::Line ? "PolyLine" : "Polygon") + "; ID " + id + "; Rec " + rec);
        // Track points are numbered by their place in the object, the label point counted.
        const std::size_t offset = o.hasLabel ? 2 : 1;
        for (std::size_t i = 0; i < o.v.size(); ++i) {
          // A change of part starts a new segment, so that separate parts are not joined by a
          // line. Parts 0, 0, 1 give a break before the third vertex, while the numbering runs on
          // across it.
          if (i > 0 && o.v[i].prt != o.v[i - 1].prt) text += gpx::nextSegment();
          const ObjectVertex& p = o.v[i];
          text += gpx::trackPoint(degreesText(p.y), degreesText(p.x), height(p), std::to_string(i + offset), {});
        }
        text += gpx::trackEnd();
        return out.write(text);
      });
  // The tail is attempted even after a failed conversion. Its own failure is reported only if the
  // result was good until then, so an earlier error is kept.
  if (!out.write(gpx::tail()) && result.ok()) result = {objectfiles::kTextWriteFailed, {}};
  return result;
}

}  // namespace vdm::filetrans
