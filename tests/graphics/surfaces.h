// Pixel access for drawing tests: device pixels counted upward from the bottom row, and the
// surfaces an engine draws on (the device image and, on a window, its refresh bitmap).
#pragma once

#include "graphics/graphics.h"

#include <QColor>
#include <QImage>

#include <ostream>
#include <vector>

// Readable colours in failure messages.
inline void PrintTo(const QColor& color, std::ostream* os) { *os << color.name().toStdString(); }

namespace vdm::graphics::testing {

inline QColor pixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, image.height() - 1 - y); }

inline std::vector<const QImage*> surfaces(const MemoryDevice& device, const GRAPHICS& g) {
  std::vector<const QImage*> all{&device.image()};
  if (g.PREFRESHMEMDC_) all.push_back(g.PREFRESHMEMDC_);
  return all;
}

}  // namespace vdm::graphics::testing
