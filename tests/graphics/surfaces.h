// Pixel access for drawing tests: device pixels counted upward from the bottom row, and the
// surfaces an engine draws on (the device image and, on a window, its refresh bitmap).
#pragma once

#include "graphics/graphics.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

// Readable colours in failure messages.
inline void PrintTo(const QColor& color, std::ostream* os) { *os << color.name().toStdString(); }

namespace vdm::graphics::drawtest {

// The colours most drawings are checked against.
inline const QColor kWhite(255, 255, 255);
inline const QColor kBlack(0, 0, 0);
inline const QColor kRed(255, 0, 0);
inline const QColor kBlue(0, 0, 255);

// A colour as the engine's colour numbers hold it: red in the lowest byte, then green, then blue.
constexpr std::uint32_t rgb(long r, long g, long b) { return static_cast<std::uint32_t>(r | (g << 8) | (b << 16)); }

inline QColor pixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, image.height() - 1 - y); }

// A pixel worked out from a drawing's mapping, not from its picture: where it stands and its colour.
struct ExpectedPixel {
  const char* what;
  int x, y;
  QColor colour;
};

inline void expectPixels(const QImage& image, std::initializer_list<ExpectedPixel> pixels) {
  for (const ExpectedPixel& p : pixels) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(pixelAt(image, p.x, p.y), p.colour);
  }
}

inline std::vector<const QImage*> surfaces(const MemoryDevice& device, const GRAPHICS& g) {
  std::vector<const QImage*> all{&device.image()};
  if (g.PREFRESHMEMDC_) all.push_back(g.PREFRESHMEMDC_);
  return all;
}

}  // namespace vdm::graphics::drawtest
