// The objects of the temporary object file and the Generate target.
#include "objectfiles/objecttargets.h"

#include <charconv>
#include <string>
#include <vector>

#include "helpers/numbers.h"
#include "objectfiles/tempobject.h"

namespace vdm::objectfiles {

namespace {

constexpr int kNumberWidth = 15;
constexpr const char* kCrLf = "\r\n";

using Kind = ObjectKind;
using Vertex = ObjectVertex;

// Reads the temporary file object by object; a point whose transformation failed is left out.
class ObjectSource {
 public:
  explicit ObjectSource(int fd) : scanner_(fd) { have_ = scanner_.next(r_); }
  bool empty() const { return !have_; }
  bool next(TempObject& o) {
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

}  // namespace

// The loop shared by the text targets: stop requests, an empty file, unusable types, the 3D hint.
Conversion eachTempObject(int tempFd, bool hintHeights, ConversionHost& host,
                          const std::function<bool(const TempObject&, ObjectKind)>& write) {
  ObjectSource source(tempFd);
  if (source.empty()) {
    if (!source.failure().empty()) return {kTextReadFailed, "(" + source.failure() + ")"};
    return {kTextNoRecords, {}};
  }
  TempObject object;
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

Conversion convertTempToGenerate(int tempFd, bool threeD, TextOutput& out, ConversionHost& host) {
  std::string text;
  auto values = [&](const Vertex& p, bool z) {
    text += generateNumber(p.x);
    text += ',';
    text += generateNumber(p.y);
    if (z) text += ',' + generateNumber(p.z);
    text += kCrLf;
  };
  Conversion result = eachTempObject(tempFd, threeD, host, [&](const TempObject& o, Kind kind) {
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

}  // namespace vdm::objectfiles
