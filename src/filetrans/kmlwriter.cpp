// The KML documents of point and object sources.
#include "filetrans/kmlwriter.h"

#include <array>
#include <cstdint>
#include <vector>

#include "filetrans/xmltext.h"
#include "helpers/byteorder.h"
#include "objectfiles/objecttargets.h"

namespace vdm::filetrans {

namespace {

// The ids join each style to its placemarks: the style writers put them in the id attribute, the
// placemarks refer to them as "#" plus the id, so both sides must use these constants.
constexpr const char* kLineStyle = "HS_LineStyle";
constexpr const char* kPolygonStyle = "HS_PolyStyle";
// The fill of a polygon, half-transparent blue: a point source's one polygon a shade more opaque
// than the polygons of objects.
constexpr const char* kPointPolygonFill = "7fff0000";
constexpr const char* kObjectPolygonFill = "7dff0000";
// Element names handed to ringStart() and ringEnd(); a ring must be closed with the name it was
// opened with.
constexpr const char* kOuterBoundary = "outerBoundaryIs";
constexpr const char* kInnerBoundary = "innerBoundaryIs";

// Appends one line to `out` and never clears it, so callers empty their buffer first. `blanks`
// must not be negative: the cast would turn it into a huge count.
void line(std::string& out, int blanks, std::string_view text) {
  out.append(static_cast<std::size_t>(blanks), ' ').append(text).append("\r\n");
}

// Leaves the kml and Folder elements open; documentTail() closes them in reverse order, so
// whatever is written between the two lies inside the Folder.
void documentHead(std::string& out, bool german) {
  line(out, 0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
  line(out, 0, R"(<kml xmlns="http://www.opengis.net/kml/2.2">)");
  line(out, 1, "<Folder>");
  line(out, 2,
       std::string("<name>") +
           (german ? "Mit HobrakSoft VELDOMARpro erzeugte KML-Datei"
                   : "With HobrakSoft VELDOMARpro generated KML file") +
           "</name>");
}

void documentTail(std::string& out) {
  line(out, 1, "</Folder>");
  line(out, 0, "</kml>");
}

// Only the LineStyle element, without a Style around it, so that lines and polygon borders share
// the same outline.
void lineStyleOutline(std::string& out) {
  line(out, 3, "<LineStyle>");
  line(out, 4, "<width>3</width>");
  line(out, 4, "<color>ff7f7f7f</color>");
  line(out, 3, "</LineStyle>");
}

// Grey outlines 3 pixels wide.
void lineStyle(std::string& out) {
  line(out, 2, std::string("<Style id=\"") + kLineStyle + "\">");
  lineStyleOutline(out);
  line(out, 2, "</Style>");
}

// The outlines of lines and a fill of the colour `fill` (aabbggrr).
void polygonStyle(std::string& out, const char* fill) {
  line(out, 2, std::string("<Style id=\"") + kPolygonStyle + "\">");
  lineStyleOutline(out);
  line(out, 3, "<PolyStyle>");
  line(out, 4, std::string("<color>") + fill + "</color>");
  line(out, 3, "</PolyStyle>");
  line(out, 2, "</Style>");
}

// A placemark of a single point; name and description UTF-8, escaped here.
void pointPlacemark(std::string& out, std::string_view name, std::string_view description,
                    std::string_view coordinates) {
  line(out, 2, "<Placemark>");
  line(out, 3, "<name>" + xmlEscaped(name) + "</name>");
  line(out, 3, "<description>" + xmlEscaped(description) + "</description>");
  line(out, 3, "<Point>");
  line(out, 4, "<coordinates>" + std::string(coordinates) + "</coordinates>");
  line(out, 3, "</Point>");
  line(out, 2, "</Placemark>");
}

// The opening of a placemark drawn in a style; name and description as they stand (ASCII).
void styledPlacemark(std::string& out, std::string_view name, std::string_view description, const char* style) {
  // Nothing is escaped here, so a `<` or `&` in the name or description would break the XML;
  // callers pass fixed texts and numbers only. The placemark stays open for a geometry and
  // placemarkEnd().
  line(out, 2, "<Placemark>");
  line(out, 3, "<name>" + std::string(name) + "</name>");
  line(out, 3, "<description>" + std::string(description) + "</description>");
  line(out, 3, std::string("<styleUrl>#") + style + "</styleUrl>");
}

// The end of a placemark's geometry element ("LineString", "Polygon") and of the placemark.
void placemarkEnd(std::string& out, const char* geometry) {
  line(out, 3, std::string("</") + geometry + ">");
  line(out, 2, "</Placemark>");
}

// Stops inside the open coordinates element, so that the vertices can follow one line at a time,
// even over several calls and writes, until ringEnd().
void ringStart(std::string& out, const char* boundary) {
  line(out, 4, std::string("<") + boundary + ">");
  line(out, 5, "<LinearRing>");
  line(out, 6, "<coordinates>");
}

void ringEnd(std::string& out, const char* boundary) {
  line(out, 6, "</coordinates>");
  line(out, 5, "</LinearRing>");
  line(out, 4, std::string("</") + boundary + ">");
}

}  // namespace

// Clearing the carried texts keeps points of an earlier document out of this one. For the closed
// shape the polygon and its ring stay open after the call: writePoint() adds only vertices and
// trailer() closes them.
void KmlPointWriter::header() {
  previousPoint_.clear();
  previousName_.clear();
  previousDescription_.clear();
  firstPoint_.clear();
  headerWritten_ = true;
  std::string& out = piece_;
  out.clear();
  documentHead(out, german_);
  if (shape_ == Shape::Line) {
    lineStyle(out);
  } else if (shape_ == Shape::Closed) {
    polygonStyle(out, kPointPolygonFill);
    styledPlacemark(out, "VELDOMARpro Polygon", "VELDOMARpro Polygon", kPolygonStyle);
    line(out, 3, "<Polygon>");
    ringStart(out, kOuterBoundary);
  }
  file_.write(out);
}

void KmlPointWriter::writePoint(const PointValues& /*source*/, const PointValues& target, long n) {
  // Points count from 1; a lower number writes nothing and leaves the carried state alone.
  if (n < 1) return;
  const std::string lon = degreesText(target.x);
  const std::string lat = degreesText(target.y);
  // KML wants longitude before latitude. The height is a constant zero; the target's own height is
  // not used.
  const std::string point = lon + "," + lat + ",0.0";
  std::string& out = piece_;
  out.clear();
  if (shape_ == Shape::Closed) {
    // Kept for trailer(), which needs it to close the ring.
    if (n == 1) firstPoint_ = point;
    // Drops a vertex that repeats the one before it. The texts are compared, not the doubles, so
    // points that differ by less than degreesText() shows count as equal. The first point always
    // passes, since header() emptied the previous one.
    if (point != previousPoint_) line(out, 7, point);
    previousPoint_ = point;
    file_.write(out);
    return;
  }
  // Names and descriptions stay UTF-8 here; each kind of element escapes them its own way.
  const std::string name =
      options_.pointNamePosition > 0 && !record_.pointName.empty() ? xmlUtf8(record_.pointName) : std::to_string(n);
  // Without a description of its own a point shows its coordinates, here with latitude first,
  // unlike in the coordinates element.
  const std::string description = options_.pointDescriptionPosition > 0 && !record_.pointDescription.empty()
                                      ? xmlUtf8(record_.pointDescription)
                                      : "Lat " + lat + " Lon " + lon;
  if (shape_ == Shape::Line) {
    // A stretch needs two different points, so the first point is only remembered and n distinct
    // points give n - 1 placemarks.
    if (n > 1 && point != previousPoint_) {
      const std::string from = german_ ? "Von: " : "From: ";
      const std::string to = german_ ? "Nach: " : "To: ";
      line(out, 2, "<Placemark>");
      line(out, 3, "<name>");
      // CDATA lets the `<br>` reach the viewer as markup, so the text is not XML-escaped; it only
      // has to be kept from ending the section early, which is why the whole joined text goes
      // through cdataSafe().
      line(out, 4, "<![CDATA[" + cdataSafe(from + previousName_ + "<br>" + to + name) + "]]>");
      line(out, 3, "</name>");
      line(out, 3, "<description>");
      line(out, 4, "<![CDATA[" + cdataSafe(from + previousDescription_ + "<br>" + to + description) + "]]>");
      line(out, 3, "</description>");
      line(out, 3, std::string("<styleUrl>#") + kLineStyle + "</styleUrl>");
      line(out, 3, "<LineString>");
      line(out, 4, "<coordinates>" + previousPoint_ + " " + point + "</coordinates>");
      placemarkEnd(out, "LineString");
    }
    // Runs for a repeated point too, so the later name wins: points 1 and 2 at one place and 3
    // elsewhere give a single stretch from 2 to 3.
    previousPoint_ = point;
    previousName_ = name;
    previousDescription_ = description;
  } else {
    pointPlacemark(out, name, description, point);
  }
  file_.write(out);
}

void KmlPointWriter::trailer() {
  trailerWritten_ = true;
  std::string& out = piece_;
  out.clear();
  if (shape_ == Shape::Closed) {
    // A LinearRing must end on its first vertex. A, B, C gets A appended; A, B, C, A stays as it
    // is. Without points both texts are empty and nothing is added.
    if (previousPoint_ != firstPoint_) line(out, 7, firstPoint_);
    ringEnd(out, kOuterBoundary);
    placemarkEnd(out, "Polygon");
  }
  documentTail(out);
  file_.write(out);
}

objectfiles::Conversion convertTempToKml(int tempFd, bool german, objectfiles::TextOutput& out,
                                         objectfiles::ConversionHost& host) {
  using objectfiles::ObjectKind;
  using objectfiles::ObjectVertex;
  std::string text;
  documentHead(text, german);
  if (!out.write(text)) return {objectfiles::kTextWriteFailed, {}};
  // Each style is written once, in front of the first object that needs it; a document without
  // lines or polygons carries none.
  bool lineStyled = false, polygonStyled = false;
  std::vector<std::array<double, 3>> ring;
  // Longitude and latitude only; object vertices get no height, not even the zero of point
  // sources.
  const auto coordinates = [](const ObjectVertex& p) { return degreesText(p.x) + "," + degreesText(p.y); };
  objectfiles::Conversion result =
      objectfiles::eachTempObject(tempFd, false, host, [&](const objectfiles::TempObject& o, ObjectKind kind) {
        const std::string id = std::to_string(o.rid);
        const std::string rec = std::to_string(o.rec);
        const auto partDescription = [&](const char* what, std::int32_t part) {
          return std::string(what) + "; ID " + id + "; Rec " + rec + "; Part " + std::to_string(part);
        };
        text.clear();
        switch (kind) {
          case ObjectKind::Point:
            // Relies on a point object having at least one vertex.
            pointPlacemark(text, id, "Point; ID " + id + "; Rec " + rec, coordinates(o.v.front()));
            break;
          case ObjectKind::MultiPoint:
            // Each point becomes its own placemark, numbered from 1: object 12 with two points
            // gives 12/1 and 12/2.
            for (std::size_t i = 0; i < o.v.size(); ++i) {
              const std::string n = std::to_string(i + 1);
              pointPlacemark(text, id + "/" + n, "MultiPoint; ID " + id + "; Rec " + rec + "; Point " + n,
                             coordinates(o.v[i]));
            }
            break;
          case ObjectKind::Line:
            if (!lineStyled) {
              lineStyled = true;
              lineStyle(text);
            }
            for (std::size_t i = 0; i < o.v.size(); ++i) {
              // A part begins where the part number changes, so a part's vertices must stand
              // together: numbers 0, 0, 1, 1 give two placemarks, both named by the object's id.
              if (i == 0 || o.v[i].prt != o.v[i - 1].prt) {
                if (i > 0) {
                  line(text, 4, "</coordinates>");
                  placemarkEnd(text, "LineString");
                }
                styledPlacemark(text, id, partDescription("PolyLine", o.v[i].prt), kLineStyle);
                line(text, 3, "<LineString>");
                line(text, 4, "<coordinates>");
              }
              line(text, 5, coordinates(o.v[i]));
            }
            // Closes the last part, which no later change of part number closes; this relies on
            // the object having a vertex.
            line(text, 4, "</coordinates>");
            placemarkEnd(text, "LineString");
            break;
          case ObjectKind::Polygon: {
            if (!polygonStyled) {
              polygonStyled = true;
              polygonStyle(text, kObjectPolygonFill);
            }
            // Kind of the ring now open, needed to close it with the matching element.
            const char* boundary = kOuterBoundary;
            for (std::size_t i = 0; i < o.v.size(); ++i) {
              if (i == 0 || o.v[i].prt != o.v[i - 1].prt) {
                // The first ring is always an outer boundary; a later one is a hole when it runs
                // counter-clockwise.
                bool hole = false;
                if (i > 0) {
                  ring.clear();
                  // Reads the whole ring ahead, because its direction decides which elements to
                  // write before its first vertex.
                  for (std::size_t j = i; j < o.v.size() && o.v[j].prt == o.v[i].prt; ++j) {
                    ring.push_back({o.v[j].x, o.v[j].y, o.v[j].z});
                  }
                  hole = ISPOLYGONHOLE(ring);
                  // Must run before `boundary` is changed below, since it closes the previous
                  // ring. A hole leaves the Polygon open and joins it: outer, hole, outer gives
                  // two placemarks, the first holding the hole.
                  ringEnd(text, boundary);
                  if (!hole) placemarkEnd(text, "Polygon");
                }
                if (!hole) {
                  styledPlacemark(text, id, partDescription("Polygon", o.v[i].prt), kPolygonStyle);
                  line(text, 3, "<Polygon>");
                }
                boundary = hole ? kInnerBoundary : kOuterBoundary;
                ringStart(text, boundary);
              }
              // Vertices go out as stored; no closing vertex is added here, unlike in
              // KmlPointWriter::trailer().
              line(text, 7, coordinates(o.v[i]));
            }
            ringEnd(text, boundary);
            placemarkEnd(text, "Polygon");
            break;
          }
        }
        return out.write(text);
      });
  text.clear();
  documentTail(text);
  // The tail is tried whatever the result so far, but its failure is reported only where nothing
  // failed before, so the first cause is kept.
  if (!out.write(text) && result.ok()) result = {objectfiles::kTextWriteFailed, {}};
  return result;
}

}  // namespace vdm::filetrans
