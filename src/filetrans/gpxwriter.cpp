// The GPX document and the GPX point writer.
#include "filetrans/gpxwriter.h"
#include "filetrans/writtennumbers.h"
#include "helpers/tokens.h"

#include "filetrans/xmltext.h"
#include "helpers/numbers.h"

namespace vdm::filetrans {

namespace {

constexpr int kHeightDecimals = 3;
constexpr const char* kPageGerman = "https://veldomar.example/de/";
constexpr const char* kPageOther = "https://veldomar.example/en/";

std::string position(const char* element, const std::string& lat, const std::string& lon) {
  return std::string("<") + element + " lat=\"" + lat + "\" lon=\"" + lon + "\">";
}

}  // namespace

namespace gpx {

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

std::string trackStart(bool german, bool closed) {
  const char* name =
      closed ? (german ? "VELDOMARpro geschlossener GPX-Track (Polygon)" : "VELDOMARpro closed GPX track (polygon)")
             : (german ? "VELDOMARpro GPX-Track" : "VELDOMARpro GPX track");
  const char* description = closed
                                ? (german ? "Mit HobrakSoft VELDOMARpro erzeugter geschlossener GPX-Track als Polygon"
                                          : "With HobrakSoft VELDOMARpro generated closed GPX track as a polygon")
                                : (german ? "Mit HobrakSoft VELDOMARpro erzeugter GPX-Track"
                                          : "With HobrakSoft VELDOMARpro generated GPX track");
  return std::string(" <trk>") + kCrLf + "  <name>" + name + "</name>" + kCrLf + "  <desc>" + description + "</desc>" +
         kCrLf + "  <trkseg>" + kCrLf;
}

// GPX 1.1 orders a point's children: ele, name, desc, sym.
std::string waypoint(const std::string& lat, const std::string& lon, const std::string& height, const std::string& name,
                     const std::string& description) {
  std::string out = " " + position("wpt", lat, lon) + kCrLf;
  if (!height.empty()) out += "  <ele>" + height + "</ele>" + kCrLf;
  out += "  <name>" + xmlEscaped(name) + "</name>" + kCrLf;
  out += "  <desc>" + xmlEscaped(description) + "</desc>" + kCrLf;
  out += std::string("  <sym>waypoint</sym>") + kCrLf;
  return out + " </wpt>" + kCrLf;
}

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
  first_ = {};
  latest_ = {};
  headerWritten_ = true;
  piece_ = gpx::head(german_);
  if (shape_ != Shape::Points) piece_ += gpx::trackStart(german_, shape_ == Shape::Closed);
  file_.write(piece_);
}

void GpxPointWriter::writePoint(const PointValues& /*source*/, const PointValues& target, long n) {
  if (n < 1) return;
  Texts t{FORMNUM(target.y, kDegreeWidth, kDegreeDecimals), FORMNUM(target.x, kDegreeWidth, kDegreeDecimals),
          options_.threeD ? FORMNUM(target.h, kDegreeWidth, kHeightDecimals) : std::string()};
  const std::string name =
      options_.pointNamePosition > 0 && !record_.pointName.empty() ? xmlUtf8(record_.pointName) : std::to_string(n);
  std::string description;
  if (options_.pointDescriptionPosition > 0 && !record_.pointDescription.empty()) {
    description = xmlUtf8(record_.pointDescription);
  } else {
    description = "Lat " + t.lat + " Lon " + t.lon;
    if (options_.threeD) description += "; EllHgt: " + t.height;
  }
  if (shape_ == Shape::Points) {
    piece_ = gpx::waypoint(t.lat, t.lon, t.height, name, description);
  } else {
    piece_ = gpx::trackPoint(t.lat, t.lon, t.height, name, description);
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
      piece_ += gpx::trackPoint(first_.lat, first_.lon, first_.height, {}, {}, true);
    }
    piece_ += gpx::trackEnd();
  }
  piece_ += gpx::tail();
  file_.write(piece_);
}

}  // namespace vdm::filetrans
