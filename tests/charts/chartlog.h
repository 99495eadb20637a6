// Reading a recording device's log of a chart: the lines, texts, rectangles and polygons it drew.
#pragma once

#include "graphics/graphicsdevice.h"

#include <string>
#include <vector>

namespace vdm::graphics::testing {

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
