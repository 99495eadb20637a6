// Reading a recording device's log of a chart (the lines, texts, rectangles and polygons it
// drew) and the numbers in a chart options array.
#pragma once

#include "graphics/charts/chartoptions.h"
#include "graphics/drawobjects.h"
#include "graphics/graphics.h"
#include "graphics/graphicsdevice.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace vdm::graphics::drawtest {

// The offset of the Y axis's entries in a chart options array: kY + kChartDrawStart is the Y axis's
// drawing start.
inline constexpr std::size_t kY = kChartYShift;

// The number in entry i (zero-based), long or double; a test failure when it holds none.
inline double numberAt(const ChartOptions& o, std::size_t i) {
  if (const long* l = std::get_if<long>(&o[i])) return static_cast<double>(*l);
  if (const double* d = std::get_if<double>(&o[i])) return *d;
  ADD_FAILURE() << "entry " << i + 1 << " holds no number";
  return std::nan("");
}

inline std::vector<std::vector<double>> recordsOf(const RecordingDevice& device, const std::string& kind) {
  std::vector<std::vector<double>> out;
  for (const DrawRecord& r : device.records()) {
    if (r.kind == kind) out.push_back(r.values);
  }
  return out;
}

// A painted text: position, align code and text. Measurements of text sizes are left out.
struct PaintedText {
  double x, y;
  long align;
  std::string text;
};

inline std::vector<PaintedText> textsOf(const RecordingDevice& device) {
  std::vector<PaintedText> out;
  for (const DrawRecord& r : device.records()) {
    if (r.kind == "OBJECTSTRING" && r.values[4] == 0.0) {
      out.push_back({r.values[0], r.values[1], static_cast<long>(r.values[2]), r.text});
    }
  }
  return out;
}

// The engine settings a draw object met when it was drawn.
struct DrawnWith {
  std::string kind;
  std::uint32_t fill, line, text;
  long lineWidth, linePattern;
};

// A recording device that also logs the colours and line settings of every draw object.
class SettingsRecordingDevice : public RecordingDevice {
 public:
  using RecordingDevice::RecordingDevice;
  void Draw(OBJECTSHAPE& object) override {
    const GRAPHICS& g = *object.OGRAPH_;
    drawn_.push_back(
        {object.record().kind, g.NFILLCOLOR_, g.NLINECOLOR_, g.NTEXTCOLOR_, g.NLINEWIDTH_, g.NLINEPATTERN_});
    RecordingDevice::Draw(object);
  }
  // The settings of the drawings of one kind, in order.
  std::vector<DrawnWith> drawn(const std::string& kind) const {
    std::vector<DrawnWith> out;
    for (const DrawnWith& d : drawn_) {
      if (d.kind == kind) out.push_back(d);
    }
    return out;
  }
  void clearAll() {
    clear();
    drawn_.clear();
  }

 private:
  std::vector<DrawnWith> drawn_;
};

}  // namespace vdm::graphics::drawtest
