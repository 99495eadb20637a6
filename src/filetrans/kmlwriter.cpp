// The KML point writer.
#include "filetrans/kmlwriter.h"
#include "filetrans/writtennumbers.h"

#include "filetrans/xmltext.h"
#include "helpers/numbers.h"

namespace vdm::filetrans {

namespace {

void line(std::string& out, int blanks, std::string_view text) {
  out.append(static_cast<std::size_t>(blanks), ' ').append(text).append("\r\n");
}

}  // namespace

void KmlPointWriter::header() {
  previousPoint_.clear();
  previousName_.clear();
  previousDescription_.clear();
  firstPoint_.clear();
  headerWritten_ = true;
  std::string& out = piece_;
  out.clear();
  line(out, 0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
  line(out, 0, R"(<kml xmlns="http://www.opengis.net/kml/2.2">)");
  line(out, 1, "<Folder>");
  line(out, 2,
       std::string("<name>") +
           (german_ ? "Mit HobrakSoft VELDOMARpro erzeugte KML-Datei"
                    : "With HobrakSoft VELDOMARpro generated KML file") +
           "</name>");
  if (shape_ == Shape::Line) {
    line(out, 2, R"(<Style id="HS_LineStyle">)");
    line(out, 3, "<LineStyle>");
    line(out, 4, "<width>3</width>");
    line(out, 4, "<color>ff7f7f7f</color>");
    line(out, 3, "</LineStyle>");
    line(out, 2, "</Style>");
  } else if (shape_ == Shape::Closed) {
    line(out, 2, R"(<Style id="HS_PolyStyle">)");
    line(out, 3, "<LineStyle>");
    line(out, 4, "<width>3</width>");
    line(out, 4, "<color>ff7f7f7f</color>");
    line(out, 3, "</LineStyle>");
    line(out, 3, "<PolyStyle>");
    line(out, 4, "<color>7fff0000</color>");
    line(out, 3, "</PolyStyle>");
    line(out, 2, "</Style>");
    line(out, 2, "<Placemark>");
    line(out, 3, "<name>VELDOMARpro Polygon</name>");
    line(out, 3, "<description>VELDOMARpro Polygon</description>");
    line(out, 3, "<styleUrl>#HS_PolyStyle</styleUrl>");
    line(out, 3, "<Polygon>");
    line(out, 4, "<outerBoundaryIs>");
    line(out, 5, "<LinearRing>");
    line(out, 6, "<coordinates>");
  }
  file_.write(out);
}

void KmlPointWriter::writePoint(const PointValues& /*source*/, const PointValues& target, long n) {
  if (n < 1) return;
  const std::string lon = FORMNUM(target.x, kDegreeWidth, kDegreeDecimals);
  const std::string lat = FORMNUM(target.y, kDegreeWidth, kDegreeDecimals);
  const std::string point = lon + "," + lat + ",0.0";
  std::string& out = piece_;
  out.clear();
  if (shape_ == Shape::Closed) {
    if (n == 1) firstPoint_ = point;
    if (point != previousPoint_) line(out, 7, point);
    previousPoint_ = point;
    file_.write(out);
    return;
  }
  // Names and descriptions stay UTF-8 here; each kind of element escapes them its own way.
  const std::string name =
      options_.pointNamePosition > 0 && !record_.pointName.empty() ? xmlUtf8(record_.pointName) : std::to_string(n);
  const std::string description = options_.pointDescriptionPosition > 0 && !record_.pointDescription.empty()
                                      ? xmlUtf8(record_.pointDescription)
                                      : "Lat " + lat + " Lon " + lon;
  if (shape_ == Shape::Line) {
    if (n > 1 && point != previousPoint_) {
      const std::string from = german_ ? "Von: " : "From: ";
      const std::string to = german_ ? "Nach: " : "To: ";
      line(out, 2, "<Placemark>");
      line(out, 3, "<name>");
      line(out, 4, "<![CDATA[" + cdataSafe(from + previousName_ + "<br>" + to + name) + "]]>");
      line(out, 3, "</name>");
      line(out, 3, "<description>");
      line(out, 4, "<![CDATA[" + cdataSafe(from + previousDescription_ + "<br>" + to + description) + "]]>");
      line(out, 3, "</description>");
      line(out, 3, "<styleUrl>#HS_LineStyle</styleUrl>");
      line(out, 3, "<LineString>");
      line(out, 4, "<coordinates>" + previousPoint_ + " " + point + "</coordinates>");
      line(out, 3, "</LineString>");
      line(out, 2, "</Placemark>");
    }
    previousPoint_ = point;
    previousName_ = name;
    previousDescription_ = description;
  } else {
    line(out, 2, "<Placemark>");
    line(out, 3, "<name>" + xmlEscaped(name) + "</name>");
    line(out, 3, "<description>" + xmlEscaped(description) + "</description>");
    line(out, 3, "<Point>");
    line(out, 4, "<coordinates>" + point + "</coordinates>");
    line(out, 3, "</Point>");
    line(out, 2, "</Placemark>");
  }
  file_.write(out);
}

void KmlPointWriter::trailer() {
  trailerWritten_ = true;
  std::string& out = piece_;
  out.clear();
  if (shape_ == Shape::Closed) {
    if (previousPoint_ != firstPoint_) line(out, 7, firstPoint_);
    line(out, 6, "</coordinates>");
    line(out, 5, "</LinearRing>");
    line(out, 4, "</outerBoundaryIs>");
    line(out, 3, "</Polygon>");
    line(out, 2, "</Placemark>");
  }
  line(out, 1, "</Folder>");
  line(out, 0, "</kml>");
  file_.write(out);
}

}  // namespace vdm::filetrans
