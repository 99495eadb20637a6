// The text object targets.
#include "objectfiles/objecttargets.h"

#include <array>
#include <charconv>
#include <vector>

#include "helpers/byteorder.h"
#include "helpers/numbers.h"
#include "objectfiles/tempobject.h"

namespace vdm::objectfiles {

namespace {

constexpr int kNumberWidth = 15;
constexpr int kDegreeDecimals = 6;
constexpr const char* kCrLf = "\r\n";

enum class Kind { Point, Line, Polygon, MultiPoint };

struct Vertex {
  std::int32_t prt = 1;
  double x = 0.0, y = 0.0, z = 0.0;
};

// One object: the records of one object number, the label point of a polygon apart.
struct Object {
  std::int32_t rid = 0, shp = 0, rec = 0;
  bool hasLabel = false;
  Vertex label;
  std::vector<Vertex> v;
};

// Reads the temporary file object by object; a point whose transformation failed is left out.
class ObjectSource {
 public:
  explicit ObjectSource(int fd) : scanner_(fd) { have_ = scanner_.next(r_); }
  bool empty() const { return !have_; }
  bool next(Object& o) {
    o.v.clear();
    o.hasLabel = false;
    if (!have_) return false;
    o.rid = r_.rid;
    o.shp = r_.shp;
    o.rec = r_.rec;
    while (have_ && r_.rec == o.rec) {
      if (!isFailedPoint(r_)) {
        if (r_.prt == kLabelPart) {
          o.hasLabel = true;
          o.label = {1, r_.x, r_.y, r_.z};
        } else {
          o.v.push_back({r_.prt, r_.x, r_.y, r_.z});
        }
      }
      have_ = scanner_.next(r_);
    }
    return true;
  }
  const std::string& failure() const { return scanner_.failure(); }

 private:
  TempScanner scanner_;
  TempRecord r_;
  bool have_ = false;
};

bool kindOf(std::int32_t shp, Kind& kind) {
  switch (shp % 10) {
    case 1:
      kind = Kind::Point;
      break;
    case 3:
      kind = Kind::Line;
      break;
    case 5:
      kind = Kind::Polygon;
      break;
    case 8:
      kind = Kind::MultiPoint;
      break;
    default:
      return false;
  }
  return shp > 0 && shp < 30;
}

bool hasHeights(std::int32_t shp) { return shp > 10 && shp < 20; }

// Inserts a copy of a ring's first vertex after its last one where the two differ in x or y.
void closeRings(std::vector<Vertex>& v) {
  std::vector<Vertex> closed;
  closed.reserve(v.size() + 4);
  std::size_t start = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    closed.push_back(v[i]);
    if (i + 1 == v.size() || v[i + 1].prt != v[i].prt) {
      if (v[i].x != v[start].x || v[i].y != v[start].y) closed.push_back(v[start]);
      start = i + 1;
    }
  }
  v.swap(closed);
}

// The loop shared by the three targets: stop requests, an empty file, unusable types, the 3D hint.
template <class WriteObject>
Conversion eachObject(int tempFd, bool hintHeights, ConversionHost& host, WriteObject&& write) {
  ObjectSource source(tempFd);
  if (source.empty()) {
    if (!source.failure().empty()) return {kTextReadFailed, "(" + source.failure() + ")"};
    return {kTextNoRecords, {}};
  }
  Object object;
  bool first = true;
  for (;;) {
    if (host.stopRequested()) return {kTextCancelled, {}};
    if (!source.next(object)) break;
    if (!source.failure().empty()) return {kTextReadFailed, "(" + source.failure() + ")"};
    Kind kind;
    if (!kindOf(object.shp, kind)) return {kTextUnusableShapeType, std::to_string(object.shp)};
    if (first && hintHeights && !hasHeights(object.shp)) host.hint(kTextNoHeights);
    first = false;
    host.progress(object.rec);
    if (object.v.empty()) continue;
    if (kind == Kind::Polygon) closeRings(object.v);
    if (!write(object, kind)) return {kTextWriteFailed, {}};
  }
  return {};
}

// A Generate coordinate: as many decimals as fit 15 characters, trailing zeros dropped; a value
// too long for that keeps all its digits rather than becoming a row of asterisks.
std::string generateNumber(double value) {
  std::string text = NORMNUM(value, kNumberWidth, true);
  const auto from = text.find_first_not_of(' ');
  text.erase(0, from == std::string::npos ? text.size() : from);
  if (text.find('*') == std::string::npos && !text.empty()) return text;
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  text.assign(buffer, ec == std::errc() ? end : buffer);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string degrees(double value) { return FORMNUM(value, kNumberWidth, kDegreeDecimals); }

void line(std::string& out, int blanks, std::string_view text) {
  out.append(static_cast<std::size_t>(blanks), ' ').append(text).append(kCrLf);
}

}  // namespace

Conversion convertTempToGenerate(int tempFd, bool threeD, TextOutput& out, ConversionHost& host) {
  std::string text;
  auto values = [&](const Vertex& p, bool z) {
    text += generateNumber(p.x);
    text += ',';
    text += generateNumber(p.y);
    if (z) text += ',' + generateNumber(p.z);
    text += kCrLf;
  };
  Conversion result = eachObject(tempFd, threeD, host, [&](const Object& o, Kind kind) {
    const bool z = threeD || hasHeights(o.shp);
    const std::string id = std::to_string(o.rid);
    text.clear();
    if (kind == Kind::Point) {
      text += id + ",";
      values(o.v.front(), z);
      return out.write(text);
    }
    if (kind == Kind::Polygon) {
      text += id + ",";
      values(o.hasLabel ? o.label : o.v.front(), z);
    } else {
      text += id + kCrLf;
    }
    for (std::size_t i = 0; i < o.v.size(); ++i) {
      if (i > 0 && kind != Kind::MultiPoint && o.v[i].prt != o.v[i - 1].prt) {
        text += std::string("END") + kCrLf + id;
        if (kind == Kind::Polygon) {
          // The new part's first vertex stands in for its label point.
          text += ',';
          values(o.v[i], z);
        } else {
          text += kCrLf;
        }
      }
      values(o.v[i], z);
    }
    text += std::string("END") + kCrLf;
    return out.write(text);
  });
  if (!out.write(std::string("END") + kCrLf) && result.ok()) result = {kTextWriteFailed, {}};
  return result;
}

Conversion convertTempToKml(int tempFd, bool german, TextOutput& out, ConversionHost& host) {
  std::string text;
  line(text, 0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
  line(text, 0, R"(<kml xmlns="http://www.opengis.net/kml/2.2">)");
  line(text, 1, "<Folder>");
  line(text, 2,
       std::string("<name>") +
           (german ? "Mit HobrakSoft VELDOMARpro erzeugte KML-Datei"
                   : "With HobrakSoft VELDOMARpro generated KML file") +
           "</name>");
  if (!out.write(text)) return {kTextWriteFailed, {}};
  bool lineStyle = false, polygonStyle = false;
  std::vector<std::array<double, 3>> ring;
  Conversion result = eachObject(tempFd, false, host, [&](const Object& o, Kind kind) {
    const std::string id = std::to_string(o.rid);
    const std::string rec = std::to_string(o.rec);
    text.clear();
    auto pointPlacemark = [&](const Vertex& p, const std::string& name, const std::string& description) {
      line(text, 2, "<Placemark>");
      line(text, 3, "<name>" + name + "</name>");
      line(text, 3, "<description>" + description + "</description>");
      line(text, 3, "<Point>");
      line(text, 4, "<coordinates>" + degrees(p.x) + "," + degrees(p.y) + "</coordinates>");
      line(text, 3, "</Point>");
      line(text, 2, "</Placemark>");
    };
    auto placemarkHead = [&](const char* what, std::int32_t part, const char* style) {
      line(text, 2, "<Placemark>");
      line(text, 3, "<name>" + id + "</name>");
      line(text, 3,
           std::string("<description>") + what + "; ID " + id + "; Rec " + rec + "; Part " + std::to_string(part) +
               "</description>");
      line(text, 3, std::string("<styleUrl>#") + style + "</styleUrl>");
    };
    switch (kind) {
      case Kind::Point:
        pointPlacemark(o.v.front(), id, "Point; ID " + id + "; Rec " + rec);
        break;
      case Kind::MultiPoint:
        for (std::size_t i = 0; i < o.v.size(); ++i) {
          const std::string n = std::to_string(i + 1);
          pointPlacemark(o.v[i], id + "/" + n, "MultiPoint; ID " + id + "; Rec " + rec + "; Point " + n);
        }
        break;
      case Kind::Line:
        if (!lineStyle) {
          lineStyle = true;
          line(text, 2, R"(<Style id="HS_LineStyle">)");
          line(text, 3, "<LineStyle>");
          line(text, 4, "<width>3</width>");
          line(text, 4, "<color>ff7f7f7f</color>");
          line(text, 3, "</LineStyle>");
          line(text, 2, "</Style>");
        }
        for (std::size_t i = 0; i < o.v.size(); ++i) {
          if (i == 0 || o.v[i].prt != o.v[i - 1].prt) {
            if (i > 0) {
              line(text, 4, "</coordinates>");
              line(text, 3, "</LineString>");
              line(text, 2, "</Placemark>");
            }
            placemarkHead("PolyLine", o.v[i].prt, "HS_LineStyle");
            line(text, 3, "<LineString>");
            line(text, 4, "<coordinates>");
          }
          line(text, 5, degrees(o.v[i].x) + "," + degrees(o.v[i].y));
        }
        line(text, 4, "</coordinates>");
        line(text, 3, "</LineString>");
        line(text, 2, "</Placemark>");
        break;
      case Kind::Polygon: {
        if (!polygonStyle) {
          polygonStyle = true;
          line(text, 2, R"(<Style id="HS_PolyStyle">)");
          line(text, 3, "<LineStyle>");
          line(text, 4, "<width>3</width>");
          line(text, 4, "<color>ff7f7f7f</color>");
          line(text, 3, "</LineStyle>");
          line(text, 3, "<PolyStyle>");
          line(text, 4, "<color>7dff0000</color>");
          line(text, 3, "</PolyStyle>");
          line(text, 2, "</Style>");
        }
        const char* boundary = "outerBoundaryIs";
        auto closeRing = [&] {
          line(text, 6, "</coordinates>");
          line(text, 5, "</LinearRing>");
          line(text, 4, std::string("</") + boundary + ">");
        };
        auto openRing = [&] {
          line(text, 4, std::string("<") + boundary + ">");
          line(text, 5, "<LinearRing>");
          line(text, 6, "<coordinates>");
        };
        for (std::size_t i = 0; i < o.v.size(); ++i) {
          if (i == 0 || o.v[i].prt != o.v[i - 1].prt) {
            // The first ring is always an outer boundary; a later one is a hole when it runs
            // counter-clockwise.
            bool hole = false;
            if (i > 0) {
              ring.clear();
              for (std::size_t j = i; j < o.v.size() && o.v[j].prt == o.v[i].prt; ++j) {
                ring.push_back({o.v[j].x, o.v[j].y, o.v[j].z});
              }
              hole = ISPOLYGONHOLE(ring);
              closeRing();
              if (!hole) {
                line(text, 3, "</Polygon>");
                line(text, 2, "</Placemark>");
              }
            }
            if (!hole) {
              placemarkHead("Polygon", o.v[i].prt, "HS_PolyStyle");
              line(text, 3, "<Polygon>");
            }
            boundary = hole ? "innerBoundaryIs" : "outerBoundaryIs";
            openRing();
          }
          line(text, 7, degrees(o.v[i].x) + "," + degrees(o.v[i].y));
        }
        closeRing();
        line(text, 3, "</Polygon>");
        line(text, 2, "</Placemark>");
        break;
      }
    }
    return out.write(text);
  });
  text.clear();
  line(text, 1, "</Folder>");
  line(text, 0, "</kml>");
  if (!out.write(text) && result.ok()) result = {kTextWriteFailed, {}};
  return result;
}

Conversion convertTempToGpx(int tempFd, bool threeD, const GpxPieces& pieces, TextOutput& out, ConversionHost& host) {
  if (!out.write(pieces.head)) return {kTextWriteFailed, {}};
  std::string text;
  Conversion result = eachObject(tempFd, threeD, host, [&](const Object& o, Kind kind) {
    const std::string id = std::to_string(o.rid);
    const std::string rec = std::to_string(o.rec);
    auto height = [&](const Vertex& p) { return threeD ? degrees(p.z) : std::string(); };
    text.clear();
    if (kind == Kind::Point) {
      const Vertex& p = o.v.front();
      text += pieces.waypoint(degrees(p.y), degrees(p.x), height(p), id, "Point; ID " + id + "; Rec " + rec);
      return out.write(text);
    }
    if (kind == Kind::MultiPoint) {
      for (std::size_t i = 0; i < o.v.size(); ++i) {
        const Vertex& p = o.v[i];
        const std::string n = std::to_string(i + 1);
        text += pieces.waypoint(degrees(p.y), degrees(p.x), height(p), id + "/" + n,
                                "MultiPoint; ID " + id + "; Rec " + rec + "; Point " + n);
      }
      return out.write(text);
    }
    text += std::string(" <trk>") + kCrLf + "  <name>" + id + "</name>" + kCrLf + "  <desc>" +
            (kind == Kind::Line ? "PolyLine" : "Polygon") + "; ID " + id + "; Rec " + rec + "</desc>" + kCrLf +
            "  <trkseg>" + kCrLf;
    // Track points are numbered by their place in the object, the label point counted.
    const std::size_t offset = o.hasLabel ? 2 : 1;
    for (std::size_t i = 0; i < o.v.size(); ++i) {
      if (i > 0 && o.v[i].prt != o.v[i - 1].prt) text += std::string("  </trkseg>") + kCrLf + "  <trkseg>" + kCrLf;
      const Vertex& p = o.v[i];
      text += pieces.trackPoint(degrees(p.y), degrees(p.x), height(p), std::to_string(i + offset), {});
    }
    text += std::string("  </trkseg>") + kCrLf + " </trk>" + kCrLf;
    return out.write(text);
  });
  if (!out.write(pieces.tail) && result.ok()) result = {kTextWriteFailed, {}};
  return result;
}

}  // namespace vdm::objectfiles
