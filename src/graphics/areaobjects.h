// Draw objects that work on the drawing area as a whole or on a rectangle of it: erasing, framing,
// linear and spot colour transitions, the flood fill and the clip request. They read the engine's
// settings when they draw and own nothing between calls; they know no window class.
#pragma once

#include "graphics/drawobjects.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vdm::graphics {

// The stretch factor of a colour transition: none below strength 0.1 (a flat fill instead),
// 5.0 down to 1.0 up to strength 10, then down to 0.1 at 20; strengths beyond 0..20 are limited.
std::optional<float> gradientStretch(double strength);
// Colours of the steps 1..count of the transition from `start` to `end` (values 0x00BBGGRR).
std::vector<std::uint32_t> colorRamp(std::uint32_t start, std::uint32_t end, float stretch, long count);

class OBJECTERASECANVAS : public OBJECTSHAPE {
 public:
  using OBJECTSHAPE::OBJECTSHAPE;
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTERASECANVAS", {}, {}}; }
};

class OBJECTFRAMECANVAS : public OBJECTSHAPE {
 public:
  using OBJECTSHAPE::OBJECTSHAPE;
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTFRAMECANVAS", {}, {}}; }
};

class OBJECTGRADIENTCANVAS : public OBJECTSHAPE {
 public:
  OBJECTGRADIENTCANVAS(GRAPHICS& g, double strength, long direction)
      : OBJECTSHAPE(g), NDIRECTION_(direction), FSTRENGTH_(strength) {}
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTGRADIENTCANVAS", {double(NDIRECTION_), FSTRENGTH_}, {}}; }
  long NDIRECTION_;
  double FSTRENGTH_;
};

class OBJECTERASEAREA : public OBJECTSHAPE {
 public:
  OBJECTERASEAREA(GRAPHICS& g, double x, double y, double w, double h, long align)
      : OBJECTSHAPE(g), x_(x), y_(y), w_(w), h_(h), align_(align) {}
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTERASEAREA", {x_, y_, w_, h_, double(align_)}, {}}; }

 private:
  double x_, y_, w_, h_;
  long align_;
};

class OBJECTGRADIENTAREA : public OBJECTSHAPE {
 public:
  OBJECTGRADIENTAREA(GRAPHICS& g, double x, double y, double w, double h, long direction, double strength, long align)
      : OBJECTSHAPE(g), x_(x), y_(y), w_(w), h_(h), strength_(strength), direction_(direction), align_(align) {}
  void DRAW() override;
  DrawRecord record() const override;

 private:
  double x_, y_, w_, h_, strength_;
  long direction_, align_;
};

// The spot transition behind every window: the background colour in one corner, bands of equal
// colour along quarter ellipses toward the opposite corner; codes 0 to 3 are linear.
class OBJECTSPOTCANVAS : public OBJECTSHAPE {
 public:
  OBJECTSPOTCANVAS(GRAPHICS& g, double strength, long spotType)
      : OBJECTSHAPE(g), NDIRECTION_(spotType), FSTRENGTH_(strength) {}
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTSPOTCANVAS", {FSTRENGTH_, double(NDIRECTION_)}, {}}; }
  long NDIRECTION_;
  double FSTRENGTH_;
};

// Our own scanline flood fill: computed once on the refresh bitmap of a window (else on the
// device image) and then shown by one copy of the drawing area.
class OBJECTFILLING : public OBJECTSHAPE {
 public:
  OBJECTFILLING(GRAPHICS& g, double x, double y) : OBJECTSHAPE(g), x_(x), y_(y) {}
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTFILLING", {x_, y_}, {}}; }

 private:
  double x_, y_;
};

// Stores the clip rectangle in the engine; every later surface of the engine is clipped to it.
class OBJECTCLIPREGION : public OBJECTSHAPE {
 public:
  OBJECTCLIPREGION(GRAPHICS& g, double x, double y, double w, double h, long units, long align)
      : OBJECTSHAPE(g), x_(x), y_(y), w_(w), h_(h), units_(units), align_(align) {}
  void DRAW() override;
  DrawRecord record() const override {
    return {"OBJECTCLIPREGION", {x_, y_, w_, h_, double(units_), double(align_)}, {}};
  }

 private:
  double x_, y_, w_, h_;
  long units_, align_;
};

// The pixels of the 4-connected area of the seed's colour, as spans {y, left, right} in Qt rows,
// limited to `bounds`; empty when the seed lies outside.
struct PixelSpan {
  int y, left, right;
};
std::vector<PixelSpan> floodSpans(const QImage& image, QPoint seed, const QRect& bounds);

}  // namespace vdm::graphics
