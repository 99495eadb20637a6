// The position plot's model: the track in decimal degrees (at most 2,500 positions, oldest dropped),
// the plot area that grows around it, and the two metric scale bars fitted to that area. Positions
// arrive in the receiver's notation (ddmm.mmmm, dddmm.mmmm, negative south and west) and are
// converted on the receiver's reference (10) by the geodetic library. Knows nothing of drawing.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace vdm::gpswindows {

struct PlotPoint {
  double longitude = 0.0;  // decimal degrees
  double latitude = 0.0;
};

// One scale bar: its ends in degrees along its axis (both 0.0 when no bar fits) and its length in metres.
struct ScaleBar {
  double from = 0.0;
  double to = 0.0;
  double metres = 0.0;
  bool shown() const { return from != 0.0; }
};

// The bar for an axis spanning `degrees` (min to max) that measures `metres`: the largest power of
// ten metres not above the span (10^trunc(log10)), centred on the axis.
ScaleBar scaleBarFor(double minDegrees, double maxDegrees, double metres);
// "100 m", "1 km", "10 km": the length in metres below 1000, else in kilometres.
std::string scaleLabel(double metres);
// A limit as the plot writes it: 5 decimals, no leading blanks.
std::string limitLabel(double degrees);

class PositionPlot {
 public:
  static constexpr std::size_t kMaxPoints = 2500;
  static constexpr double kFirstExtentDeg = 1.0 / 36000.0;  // a tenth of an arc second
  static constexpr double kGrowth = 0.25;
  // Receiver notation, decimal degrees and the metric system, all on the receiver's reference.
  static constexpr int kSystemNmea = 32, kSystemDegrees = 6, kSystemMetric = 3, kReference = 10;

  // Converts and stores one position. False (with the library's text in `error`) when the
  // position cannot be converted: nothing changes then.
  bool add(double nmeaLongitude, double nmeaLatitude, std::string* error = nullptr);
  // Forgets the positions and the area; the bars stay until the next rescale.
  void reset();

  bool empty() const { return lonMax_ == lonMin_; }
  const std::deque<PlotPoint>& points() const { return points_; }
  double lonMin() const { return lonMin_; }
  double lonMax() const { return lonMax_; }
  double latMin() const { return latMin_; }
  double latMax() const { return latMax_; }
  const ScaleBar& barX() const { return barX_; }
  const ScaleBar& barY() const { return barY_; }
  // The area grew since the last complete drawing (or one was asked for).
  bool fullDrawDue() const { return fullDraw_; }
  void requestFullDraw() { fullDraw_ = true; }
  void fullDrawDone() { fullDraw_ = false; }

 private:
  void rescale();

  std::deque<PlotPoint> points_;
  double lonMin_ = 0.0, lonMax_ = 0.0, latMin_ = 0.0, latMax_ = 0.0;
  ScaleBar barX_, barY_;
  bool fullDraw_ = false;
};

}  // namespace vdm::gpswindows
