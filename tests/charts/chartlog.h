// Reading a recording device's log of a chart (the lines, texts, rectangles and polygons it
// drew) and the numbers in a chart options array.
#pragma once

#include "graphics/charts/chartoptions.h"
#include "graphics/graphicsdevice.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace vdm::graphics::testing {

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

}  // namespace vdm::graphics::testing
