#include "gpswindows/positionplot.h"

#include <charconv>
#include <cmath>

#include "platform/zelkor/zelkor.h"

namespace vdm::gpswindows {

namespace {

constexpr double kStripMillions = 1000000.0;
constexpr int kNoUnit = 1000;

std::string decimals(double value, int places) {
  char digits[64];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, places);
  return ec == std::errc() ? std::string(digits, end) : std::string();
}

// Decimal degrees to the metric system in the given strip (0: the strip of the longitude).
bool toMetric(double longitude, double latitude, double& east, double& north, int strip) {
  double x = 0.0, y = 0.0;
  std::string text;
  if (!coordtransex(longitude, latitude, {}, PositionPlot::kSystemDegrees, PositionPlot::kReference, kNoUnit, 0, false,
                    x, y, text, PositionPlot::kSystemMetric, PositionPlot::kReference, kNoUnit, strip, false)) {
    return false;
  }
  east = x;
  north = y;
  return true;
}

}  // namespace

ScaleBar scaleBarFor(double minDegrees, double maxDegrees, double metres) {
  ScaleBar bar;
  const double span = maxDegrees - minDegrees;
  if (!(metres > 0.0) || !std::isfinite(metres)) return bar;
  bar.metres = std::pow(10.0, std::trunc(std::log10(metres)));
  const double length = span * bar.metres / metres;
  if (length > 0.0) {
    const double margin = (span - length) / 2.0;
    bar.from = minDegrees + margin;
    bar.to = maxDegrees - margin;
  }
  return bar;
}

std::string scaleLabel(double metres) {
  // Whole numbers of up to three digits; a length of 1,000 km or more keeps all its digits.
  if (metres < 1000.0) return decimals(metres, 0) + " m";
  return decimals(metres / 1000.0, 0) + " km";
}

std::string limitLabel(double degrees) { return decimals(degrees, 5); }

bool PositionPlot::add(double nmeaLongitude, double nmeaLatitude, std::string* error) {
  double longitude = 0.0, latitude = 0.0;
  if (!coordtrans4(nmeaLongitude, nmeaLatitude, kSystemNmea, kReference, longitude, latitude, kSystemDegrees,
                   kReference, 0)) {
    if (error != nullptr) geterrorcode(*error);
    return false;
  }
  const double dx = lonMax_ - lonMin_;
  const double dy = latMax_ - latMin_;
  if (dx == 0.0 && dy == 0.0) {
    const double half = kFirstExtentDeg / 2.0;
    lonMin_ = longitude - half;
    lonMax_ = longitude + half;
    latMin_ = latitude - half;
    latMax_ = latitude + half;
    fullDraw_ = true;
  } else {
    if (longitude <= lonMin_) {
      lonMin_ = longitude - kGrowth * dx;
      fullDraw_ = true;
    } else if (longitude >= lonMax_) {
      lonMax_ = longitude + kGrowth * dx;
      fullDraw_ = true;
    }
    if (latitude <= latMin_) {
      latMin_ = latitude - kGrowth * dy;
      fullDraw_ = true;
    } else if (latitude >= latMax_) {
      latMax_ = latitude + kGrowth * dy;
      fullDraw_ = true;
    }
  }
  if (fullDraw_) rescale();
  if (points_.size() >= kMaxPoints) points_.pop_front();
  points_.push_back({longitude, latitude});
  return true;
}

void PositionPlot::rescale() {
  double eastSW = 0.0, northSW = 0.0, eastNE = 0.0, northNE = 0.0;
  if (!toMetric(lonMin_, latMin_, eastSW, northSW, 0)) return;
  // Both corners in the strip of the south-west one, whose number the easting carries in its millions.
  const double millions = std::trunc(eastSW / kStripMillions);
  const int strip = millions >= 0.0 && millions <= 65535.0 ? static_cast<int>(millions) : 0;
  if (!toMetric(lonMax_, latMax_, eastNE, northNE, strip)) return;
  barX_ = scaleBarFor(lonMin_, lonMax_, eastNE - eastSW);
  barY_ = scaleBarFor(latMin_, latMax_, northNE - northSW);
}

void PositionPlot::reset() {
  points_.clear();
  lonMin_ = lonMax_ = latMin_ = latMax_ = 0.0;
  fullDraw_ = true;
}

}  // namespace vdm::gpswindows
