// The escape-time fractal draw object OBJECTFRACTAL: option validation, the single-precision
// iteration, colouring, pixel orders, the zoom-target search and the painting of a picture,
// either at once or as a job per window drawn in timer slices. Knows no window class.
#pragma once

#include "graphics/drawobjects.h"
#include "graphics/fractaloptions.h"

#include <QBrush>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace vdm::graphics {

// The runtime's one shared random generator (the fractal drawing and its window seed it).
std::mt19937& sharedRandom();
// A uniform number in [0, 1) from the shared generator.
double sharedRandomUniform();

// The options after validation, in the types the iteration works with.
struct FractalSettings {
  float top = 1.1f, bottom = -1.1f, right = 0.5f, left = -1.5f;
  int maxSteps = 64;
  int threshold = 65;  // paint threshold T: option 6 + 1
  float bailout = 4.0f;
  float k = 2.0f;
  bool julia = false;
  float juliaRe = 0.0f, juliaIm = 0.0f;
  int outMode = 3, outBits = 0, outCurve = 1;
  int inMode = 5, inBits = 0, inCurve = 1;
  int order = 0;
  int zoomMode = 0;
  int detail = 0;
  int divisor = 5;
  int mark = 0;
  int escapeTest = 0;
};

// Lengthens the array to 22 entries, replaces every invalid entry by its default (written back
// into the array) and returns the values in use. Nothing is an error.
FractalSettings validateFractalOptions(FractalOptions& options);

// The escape metric of a test from the step's squares; tests 13 and 14 raise x2 in place,
// which the next step then uses.
float escapeMetric(int test, float& x2, float y2);

// Step count n (maxSteps + 1 for an inside point) and the final metric of one point.
struct FractalPoint {
  int n = 0;
  float metric = 0.0f;
};
FractalPoint iterateFractal(const FractalSettings& s, float x0, float y0);

// Colour of a computed pixel; none when the pixel stays unpainted. Colours are 0x00BBGGRR.
class FractalColouring {
 public:
  FractalColouring(const FractalSettings& s, std::uint32_t lineColor, std::uint32_t backgroundColor, long tableSize);
  std::optional<std::uint32_t> colour(int n, float metric);

 private:
  struct Side {
    int mode, bits, curve;
    int red = 0, green = 0, blue = 0;  // base colour of modes 3 to 5
    float w = 0.0f;                    // heat-ramp band width
    bool rampSet = false;
    float lastRamp = 0.0f;
  };
  std::uint32_t shaded(const Side& side, float t) const;
  std::uint32_t tableRow(float ratio) const;
  static std::uint32_t ramp(float t, float w);
  const FractalSettings& s_;
  Side outside_, inside_;
  std::uint32_t line_, background_;
  long tableSize_;
};

// One visit of the pixel order: column, row (0 = bottom) and the walk's direction.
struct FractalVisit {
  int u, v;
  bool forward;
};
// Every pixel of a W x H area once, in the order 0 to 4; order 4 draws from `random`.
std::vector<FractalVisit> fractalPixelOrder(int order, int width, int height, std::mt19937& random);

// The zoom-target search of one picture (zoom modes 1 and 3).
class FractalZoomSearch {
 public:
  FractalZoomSearch(int width, int divisor, int detail) : b_(width / divisor), width_(width), detail_(detail) {}
  void score(const FractalVisit& visit, int n, bool escaped);
  int box() const { return b_; }
  double column() const { return column_; }
  double row() const { return row_; }
  // Takes the centre when no segment scored; the box then spans half the width.
  void settle(int height);

 private:
  int b_;
  int width_;
  int detail_;
  long running_ = 0, best_ = 0;
  int lastCounted_ = 0;
  int previousRow_ = -1;
  double column_ = 0.0, row_ = 0.0;
};

// The fractal draw object. It lives for one picture; an interruptible one on a window is kept
// by a job that draws it in slices.
class OBJECTFRACTAL : public OBJECTSHAPE {
 public:
  OBJECTFRACTAL(GRAPHICS& g, double x, double y, double width, double height, long align, FractalOptions* options,
                bool interruptible);
  ~OBJECTFRACTAL() override;
  // The whole picture at once.
  void DRAW() override;
  DrawRecord record() const override;

  // Validates, places the area and chooses the window; false when there is nothing to draw.
  bool prepare();
  // Paints pixels until the order is done or the deadline passes; true when done.
  bool drawSlice(std::optional<std::chrono::steady_clock::time_point> deadline);
  // After the last pixel: stores the zoom target and draws its mark.
  void finish();
  // The device lost its surface during the drawing.
  bool abandoned() const { return abandoned_; }

  const bool LINTERRUPTIBLE_;
  bool LSTOP_ = false;

 private:
  void storeTarget();
  void drawMark(DrawContext& context) const;
  float FX_, FY_, FWIDTH_, FHEIGHT_;
  long WALIGN_;
  FractalOptions* AOPTIONS_;
  FractalOptions ownOptions_;
  FractalSettings settings_;
  long left_ = 0, bottom_ = 0;
  int width_ = 0, height_ = 0;
  float top_ = 0, bottomEdge_ = 0, leftEdge_ = 0, right_ = 0;
  std::vector<FractalVisit> visits_;
  std::size_t next_ = 0;
  bool abandoned_ = false;
  std::optional<FractalColouring> colouring_;
  std::optional<FractalZoomSearch> search_;
  std::optional<std::uint32_t> brushColor_;
  QBrush brush_;
};

// Whether an interruptible fractal is being drawn for the engine.
bool isFractalDrawing(const GRAPHICS& g);
// Stops every running drawing of the engine at once, storing nothing; the engine calls it when it loses its device.
void stopFractalDrawings(const GRAPHICS& g);

}  // namespace vdm::graphics
