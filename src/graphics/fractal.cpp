// The escape-time fractal draw object and the jobs that draw it on windows in timer slices.
// Owns the table of running drawings; the engine owns the zoom target and the last window.
// Must stay free of fast-math and contraction: a picture has to repeat bit for bit.
#include "graphics/fractal.h"

#include <QCoreApplication>
#include <QPen>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vdm::graphics {

// One generator for the whole program, so a draw made anywhere shifts what the next caller gets.
// prepare() reseeds it with the second of the day, so two pictures in visiting order 4 that are
// started in the same second, with the same size, appear in the same sequence.
std::mt19937& sharedRandom() {
  static std::mt19937 generator(5489u);
  return generator;
}

// Takes a single 32-bit draw for a value from 0 up to but excluding 1.
double sharedRandomUniform() { return std::generate_canonical<double, 32>(sharedRandom()); }

// ---------------------------------------------------------------- options

namespace {

// With this many drawings already running, PAINTFRACTAL draws a further one at once instead of in
// slices.
constexpr std::size_t kFractalTableRows = 50;
// Time given to one slice before control goes back to the event loop; drawSlice looks at the clock
// every 64 points, so a slice can run a little over.
constexpr auto kSliceBudget = std::chrono::milliseconds(12);
constexpr float kSmallestSquare = 0.000001f;
constexpr float kSmallestWindow = 0.00001f;

// An empty option, an infinity and a NaN all come back as no number, which sends the callers to
// their fallbacks.
std::optional<double> numberOf(const FractalValue& value) {
  if (const long* whole = std::get_if<long>(&value)) return static_cast<double>(*whole);
  if (const double* real = std::get_if<double>(&value)) {
    if (std::isfinite(*real)) return *real;
  }
  return std::nullopt;
}

// The range test runs on the rounded float, not on the double: 6.00000001 becomes 6.0f and passes
// an upper limit of 6. Writing the test as a negated "inside" also refuses a NaN.
std::optional<float> validReal(const FractalValue& value, float low, float high) {
  const std::optional<double> number = numberOf(value);
  if (!number) return std::nullopt;
  const float converted = static_cast<float>(*number);
  if (!(converted >= low && converted <= high)) return std::nullopt;
  return converted;
}

// Fractions are cut toward zero before the range test.
std::optional<int> validInteger(const FractalValue& value, long low, long high) {
  // Because the cut comes first, 2.9 counts as 2, and -0.5 passes a lower limit of 0, while 1.9
  // fails a lower limit of 2.
  const std::optional<double> number = numberOf(value);
  if (!number) return std::nullopt;
  const double cut = std::trunc(*number);
  if (cut < static_cast<double>(low) || cut > static_cast<double>(high)) return std::nullopt;
  return static_cast<int>(cut);
}

// The index counts from 1, as the option numbers do. A refused value is overwritten in the
// caller's array by the fallback, so after validation the array shows what was really used; an
// accepted value stays as the caller wrote it.
float real(FractalOptions& o, std::size_t index, float low, float high, float fallback) {
  if (std::optional<float> v = validReal(o[index - 1], low, high)) return *v;
  o[index - 1] = static_cast<double>(fallback);
  return fallback;
}

int integer(FractalOptions& o, std::size_t index, long low, long high, int fallback) {
  if (std::optional<int> v = validInteger(o[index - 1], low, high)) return *v;
  o[index - 1] = static_cast<long>(fallback);
  return fallback;
}

float toFloat(double v) { return static_cast<float>(v); }

}  // namespace

// Turns the loose option array into settings the drawing code can rely on without further checks,
// and repairs the array in place. maxSteps has to be read before the threshold, whose upper limit
// it is.
FractalSettings validateFractalOptions(FractalOptions& o) {
  if (o.size() < kFractalOptionCount) o.resize(kFractalOptionCount);
  FractalSettings s;
  s.top = real(o, 1, -3.0f, 3.0f, 1.1f);
  s.bottom = real(o, 2, -3.0f, 3.0f, -1.1f);
  s.right = real(o, 3, -3.0f, 3.0f, 0.5f);
  s.left = real(o, 4, -3.0f, 3.0f, -1.5f);
  s.maxSteps = integer(o, 5, 2, 256, 64);
  // An invalid threshold paints every outside point; the array gets one more than the largest valid value.
  if (const std::optional<int> t = validInteger(o[5], 1, s.maxSteps)) {
    // The threshold later divides maxSteps as whole numbers to give the lowest step count that is
    // painted. With 64 steps, an option of 3 is stored as 4, and 64 / 4 leaves outside points
    // below 16 unpainted; the invalid case gives 64 / 65 = 0, which skips none. Adding one also
    // keeps the divisor at 2 or more.
    s.threshold = *t + 1;
  } else {
    s.threshold = s.maxSteps + 1;
    o[5] = static_cast<long>(s.threshold);
  }
  s.bailout = real(o, 7, 0.0f, 6.0f, 4.0f);
  s.k = real(o, 8, -6.0f, 6.0f, 2.0f);

  const std::optional<float> re = validReal(o[8], -2.0f, 2.0f);
  // A number out of range becomes 0, anything that is no number becomes empty. This has to happen
  // before the imaginary part is handled, which looks at whether this entry is empty.
  if (!re) o[8] = numberOf(o[8]) ? FractalValue(0.0) : FractalValue(std::monostate{});
  const std::optional<float> im = validReal(o[9], -2.0f, 2.0f);
  if (!im) {
    const bool empty = !numberOf(o[9]) || std::holds_alternative<std::monostate>(o[8]);
    o[9] = empty ? FractalValue(std::monostate{}) : FractalValue(0.0);
  }
  // One valid part is enough to fix the constant; the other part then counts as 0. With neither,
  // each point supplies its own constant in iterateFractal.
  s.julia = re.has_value() || im.has_value();
  s.juliaRe = re.value_or(0.0f);
  s.juliaIm = im.value_or(0.0f);

  s.outMode = integer(o, 11, 0, 7, 3);
  s.outBits = integer(o, 12, 0, 7, 0);
  s.outCurve = integer(o, 13, 0, 4, 1);
  s.inMode = integer(o, 14, 0, 7, 5);
  s.inBits = integer(o, 15, 0, 7, 0);
  s.inCurve = integer(o, 16, 0, 4, 1);
  s.order = integer(o, 17, 0, 4, 0);
  s.zoomMode = integer(o, 18, 0, 4, 0);
  s.detail = integer(o, 19, 0, 2, 0);
  s.divisor = integer(o, 20, 2, 20, 5);
  s.mark = integer(o, 21, 0, 1, 0);
  s.escapeTest = integer(o, 22, 0, 14, 0);
  return s;
}

// ---------------------------------------------------------------- iteration

float escapeMetric(int test, float& x2, float y2) {
  // Both helpers compute in double and round back to float at once. Keeping more precision in
  // between would change step counts near the bailout, and with them the picture.
  const auto root = [](float v) { return toFloat(std::sqrt(static_cast<double>(v))); };
  const auto square = [](float v) { return toFloat(std::pow(static_cast<double>(v), 2.0)); };
  switch (test) {
    case 1:
      return x2;
    case 2:
      return y2;
    case 3:
      return root(x2) + y2;
    case 4:
      return x2 + root(y2);
    case 5:
      return root(x2) + root(y2);
    case 6:
      return root(x2 + y2);
    case 7:
      return square(x2) + y2;
    case 8:
      return x2 + square(y2);
    case 9:
      return square(x2) + square(y2);
    case 10:
      return square(x2 + y2);
    case 11:
      return root(x2) + square(y2);
    case 12:
      return square(x2) + root(y2);
    case 13:
    case 14: {
      // Keeps the logarithm finite when x is 0. x2 is a reference, so the raised value also enters
      // the caller's next iteration step. For x2 = 0.01 and y2 = 0.5, test 13 gives |-2| + 0.5 =
      // 2.5.
      x2 = toFloat(std::max(static_cast<double>(x2), static_cast<double>(kSmallestSquare)));
      const float logPart = toFloat(std::fabs(std::log10(static_cast<double>(x2))));
      return (test == 13 ? logPart : root(logPart)) + y2;
    }
    default:
      return x2 + y2;
  }
}

// Repeats x' = x² - y² + pRe, y' = k·x·y + pIm until the metric passes the bailout or the steps
// run out. A count of maxSteps + 1 means inside, anything lower means escaped; colour() and the
// zoom search depend on that. The start point is measured by plain x² + y², whichever escape test
// is set.
FractalPoint iterateFractal(const FractalSettings& s, float x0, float y0) {
  const float pRe = s.julia ? s.juliaRe : x0;
  const float pIm = s.julia ? s.juliaIm : y0;
  float x = x0;
  float y = y0;
  float x2 = x * x;
  float y2 = y * y;
  float metric = x2 + y2;
  int n = 1;
  // The bailout itself still counts as not escaped. Starting at (1, 0) with its own constant, k =
  // 2 and bailout 4, the metric runs 1, 4, 25, and the result is n = 3 with metric 25.
  while (n <= s.maxSteps && metric <= s.bailout) {
    // The new y needs the x from before this step; x2 and y2 likewise stay old until both
    // coordinates are computed.
    const float xOld = x;
    x = x2 - y2 + pRe;
    y = s.k * xOld * y + pIm;
    x2 = x * x;
    y2 = y * y;
    metric = escapeMetric(s.escapeTest, x2, y2);
    ++n;
  }
  return {n, metric};
}

// ---------------------------------------------------------------- colouring

namespace {

// Red sits in the lowest byte. The masks wrap a channel outside 0..255 instead of limiting it, so
// callers have to clamp where that can happen.
std::uint32_t rgb(long r, long g, long b) {
  return static_cast<std::uint32_t>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}

// Bends a ratio of 0..1 without moving its ends; lower curve numbers rise faster near 0. A ratio
// of 0.0625 becomes about 0.71, 0.5, 0.25, 0.0625 and 0.004 for curves 0 to 4.
float transfer(int curve, float t) {
  const double v = t;
  switch (curve) {
    case 0:
      return toFloat(std::pow(v, 0.125));
    case 1:
      return toFloat(std::pow(v, 0.25));
    case 2:
      return toFloat(std::sqrt(v));
    case 3:
      return t;
    default:
      return toFloat(std::pow(v, 2.0));
  }
}

}  // namespace

FractalColouring::FractalColouring(const FractalSettings& s, std::uint32_t lineColor, std::uint32_t backgroundColor,
                                   long tableSize)
    : s_(s),
      outside_{s.outMode, s.outBits, s.outCurve},
      inside_{s.inMode, s.inBits, s.inCurve},
      line_(lineColor),
      background_(backgroundColor),
      tableSize_(tableSize) {
  for (Side* side : {&outside_, &inside_}) {
    // Only modes 3 to 5 shade from a base colour; it is worked out once here so that shaded() need
    // not do it for each pixel.
    if (side->mode < 3 || side->mode > 5) continue;
    const std::uint32_t base = side->mode == 5 ? background_ : line_;
    int r = static_cast<int>(base & 255), g = static_cast<int>((base >> 8) & 255),
        b = static_cast<int>((base >> 16) & 255);
    if ((side->bits & 4) == 0) {
      // Reduces the base to its strongest channel. The channels are replaced one after another,
      // and later tests see the new values: (200, 100, 50) becomes pure red, and a tie below 255
      // goes to the earlier channel, so mid grey turns red too. Channels that tie at 255 are both
      // kept, so yellow and white survive.
      r = (r >= g && r >= b) ? 255 : 0;
      g = (g >= r && g >= b) ? 255 : 0;
      b = (b >= r && b >= g) ? 255 : 0;
    }
    // Inverting comes after the reduction, so a reduced red turns into full cyan.
    if (side->mode == 4) {
      r = 255 - r;
      g = 255 - g;
      b = 255 - b;
    }
    side->red = r;
    side->green = g;
    side->blue = b;
  }
}

// Moves each channel from the base towards white, or towards black when bit 1 is set; bit 2 runs
// the shade the other way round. A channel of 55 with a shade of 0.25 becomes 55 + 200 · 0.25 =
// 105.
std::uint32_t FractalColouring::shaded(const Side& side, float t) const {
  float s = transfer(side.curve, t);
  if (side.bits & 2) s = 1.0f - s;
  const auto channel = [&](int v) -> long {
    if (side.bits & 1) return v - whole(static_cast<double>(static_cast<float>(v) * s));
    return v + whole(static_cast<double>(static_cast<float>(255 - v) * s));
  };
  return rgb(std::clamp(channel(side.red), 0L, 255L), std::clamp(channel(side.green), 0L, 255L),
             std::clamp(channel(side.blue), 0L, 255L));
}

std::uint32_t FractalColouring::tableRow(float ratio) const {
  // Table rows count from 1. With 50 rows, a ratio of 0.5 takes row 25 and 0.01 is lifted from 0
  // to row 1. Inside points pass their uncapped ratio, so one above 1 ends on the last row, as
  // does a ratio that is not finite.
  const double scaled = static_cast<double>(ratio * static_cast<float>(tableSize_));
  const long row =
      std::isfinite(scaled) ? static_cast<long>(std::clamp(std::trunc(scaled), 1.0, double(tableSize_))) : tableSize_;
  const ColorRow c = colorRow(std::max(row, 1L));
  return rgb(c[0], c[1], c[2]);
}

// Runs blue, cyan, green, red over three stretches of width w and stays red beyond them. With w =
// 20, t = 24 is a fifth into the second stretch and gives (0, 255, 204). The first test also
// catches a NaN, and a w of 0 falls through to red without dividing.
std::uint32_t FractalColouring::ramp(float t, float w) {
  const auto level = [&](float from) { return whole(static_cast<double>((t - from) / w * 255.0f)); };
  if (!(t > 0.0f)) return rgb(0, 0, 255);
  if (t <= w) return rgb(0, level(0.0f), 255);
  if (t <= 2.0f * w) return rgb(0, 255, 255 - level(w));
  if (t <= 3.0f * w) {
    const long n = level(2.0f * w);
    return rgb(n, 255 - n, 0);
  }
  return rgb(255, 0, 0);
}

// No value means the pixel is left as it is on the window. The method is not const because mode 7
// keeps its ramp width between points.
std::optional<std::uint32_t> FractalColouring::colour(int n, float metric) {
  const bool inside = n == s_.maxSteps + 1;
  if (!inside && n < s_.maxSteps / s_.threshold) return std::nullopt;
  Side& side = inside ? inside_ : outside_;
  // A bailout of 0 leaves the inside ratio without a value; such points take the ratio 0.
  const float r = s_.bailout > 0.0f ? metric / s_.bailout : 0.0f;
  // A point that passes the bailout in its very last step still counts as inside, so its ratio can
  // exceed 1 and is capped for shading.
  const float t = inside ? std::min(r, 1.0f) : static_cast<float>(n) / static_cast<float>(s_.maxSteps);
  switch (side.mode) {
    case 0:
      return std::nullopt;
    case 1:
      return rgb(0, 0, 0);
    case 2:
      return background_;
    case 3:
    case 4:
    case 5:
      return shaded(side, t);
    case 6:
      return tableRow(inside ? r : t);
    default:
      break;
  }
  if (!inside) {
    // Step counts have a known upper end, so one width serves the whole picture: 64 steps give
    // stretches of about 21.3.
    if (!side.rampSet) {
      side.w = static_cast<float>(s_.maxSteps) / 3.0f;
      side.rampSet = true;
    }
    return ramp(static_cast<float>(n), side.w);
  }
  // Inside ratios have no scale known beforehand: the first point sets it to a third of its own
  // ratio, and it stays until a point leaves a ramp value of 0 behind. The colours therefore
  // depend on the visiting order. If the first ratio is 0.6, w is 0.2, and a later 0.3 falls
  // between cyan and green.
  if (side.lastRamp == 0.0f) side.w = std::fabs(r) / 3.0f;
  float value = r < 0.0f ? -r : r;
  if (value > 3.0f * side.w) value = 1.0f / value;
  side.lastRamp = value;
  return ramp(value, side.w);
}

// ---------------------------------------------------------------- pixel orders

std::vector<FractalVisit> fractalPixelOrder(int order, int width, int height, std::mt19937& random) {
  // Builds the full list before drawing starts, so that a slice can resume from a plain index.
  // Rows count upwards from the bottom, and each pixel appears once in whichever order is chosen.
  std::vector<FractalVisit> visits;
  if (width <= 0 || height <= 0) return visits;
  const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  visits.reserve(total);
  const auto row = [&](int v) {
    for (int u = 0; u < width; ++u) visits.push_back({u, v, true});
  };
  switch (order) {
    case 1:
      for (int v = height - 1; v >= 0; --v) row(v);
      break;
    case 2: {
      // Weaves rows from the bottom with rows from the top, and swaps the parity past the middle
      // so that the gaps get filled. A height of 5 gives the rows 0, 4, 2, 3, 1.
      const int m = height % 2;
      const int half = (height - 1) / 2;
      for (int j = 0; j < height; ++j) {
        const bool odd = j % 2 == 1;
        const bool fromTop = j <= half ? odd : !odd;
        row(fromTop ? height + m - j - 1 : j);
      }
      break;
    }
    case 3: {
      int u = width / 2, v = height / 2;
      visits.push_back({u, v, true});
      static constexpr int kStep[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // up, right, down, left
      // A square spiral with legs of 1, 1, 2, 2, 3, 3 steps and so on. Where the area is not
      // square, the path leaves it; those cells are walked but not recorded, and the loop ends
      // once every pixel has been listed.
      for (int length = 1, leg = 0; visits.size() < total; ++leg) {
        const int d = leg % 4;
        // Up and right count as forward, down and left as backward; score() needs this to tell on
        // which side of a pixel the finished segment lies.
        const bool forward = d < 2;
        for (int i = 0; i < length && visits.size() < total; ++i) {
          u += kStep[d][0];
          v += kStep[d][1];
          if (u >= 0 && u < width && v >= 0 && v < height) visits.push_back({u, v, forward});
        }
        if (d % 2 == 1) ++length;
      }
      break;
    }
    case 4: {
      // One byte per pixel records what has been used. Each pass gives each column one more pixel,
      // so the picture thickens evenly over its width.
      std::vector<unsigned char> taken(total, 0);  // column i owns cells i*H + (1..H)
      for (int pass = 0; pass < height; ++pass) {
        for (int u = 0; u < width; ++u) {
          unsigned char* cells = taken.data() + static_cast<std::size_t>(u) * height - 1;  // cells[1..H]
          // From a random cell the search goes up to the top and then down from just below the
          // start. With 4 cells, a start at 3 and cells 3 and 4 used, it takes 2 if free. At least
          // one cell per column is still free in each pass.
          const int start = static_cast<int>(std::generate_canonical<double, 32>(random) * height) + 1;
          int q = 0;
          for (int c = std::min(start, height); c <= height && q == 0; ++c) {
            if (!cells[c]) q = c;
          }
          for (int c = std::min(start, height + 1) - 1; c >= 1 && q == 0; --c) {
            if (!cells[c]) q = c;
          }
          if (q == 0) continue;
          cells[q] = 1;
          // Cells count from 1 to H, rows from 0: cell H becomes row 0, the others keep their
          // number.
          visits.push_back({u, q % height, true});
        }
      }
      break;
    }
    default:
      for (int v = 0; v < height; ++v) row(v);
      break;
  }
  return visits;
}

// ---------------------------------------------------------------- zoom-target search

void FractalZoomSearch::score(const FractalVisit& visit, int n, bool escaped) {
  // Looks for the stretch of a row where step counts vary most. A run is compared with the best
  // one when its segment ends; a change of row throws an unfinished run away.
  if (visit.v != previousRow_) {
    running_ = 0;
    previousRow_ = visit.v;
  } else {
    const bool segmentEnd = visit.u == width_ - 1 || visit.u == 0 || (b_ > 0 && visit.u % b_ == 0);
    if (segmentEnd) {
      // The target is the middle of the segment just passed: with b_ = 20 and an end at u = 40,
      // that is 30 going forward and 50 going backward.
      if (running_ > best_) {
        if (visit.forward) {
          column_ = visit.u == 0 ? width_ - 1 - b_ / 2 : visit.u - b_ / 2;
        } else {
          column_ = visit.u + b_ / 2;
        }
        row_ = visit.v;
        best_ = running_;
      }
      running_ = 0;
    }
  }
  // This comes after the segment test, so the pixel on a boundary counts towards the next segment.
  // Repeated counts add nothing. After a 10, a count of 14 adds 1, 14 or 4 for detail 0, 1 and 2.
  if (escaped && n != lastCounted_) {
    running_ += detail_ == 0 ? 1 : detail_ == 1 ? n : std::abs(lastCounted_ - n);
    lastCounted_ = n;
  }
}

void FractalZoomSearch::settle(int height) {
  // A column of 0 stands for "no segment won". The target then becomes the centre with a box half
  // the picture's width.
  if (column_ != 0.0) return;
  b_ = width_ / 2;
  column_ = width_ / 2.0;
  row_ = height / 2.0;
}

// ---------------------------------------------------------------- the draw object

OBJECTFRACTAL::OBJECTFRACTAL(GRAPHICS& g, double x, double y, double width, double height, long align,
                             FractalOptions* options, bool interruptible)
    : OBJECTSHAPE(g),
      LINTERRUPTIBLE_(interruptible && g.ODEVICE_ && g.ODEVICE_->NDEVICETYP_ == kDeviceWindow),
      FX_(toFloat(x)),
      FY_(toFloat(y)),
      FWIDTH_(toFloat(width)),
      FHEIGHT_(toFloat(height)),
      WALIGN_(align),
      AOPTIONS_(options ? options : &ownOptions_) {}

OBJECTFRACTAL::~OBJECTFRACTAL() = default;

DrawRecord OBJECTFRACTAL::record() const {
  return {"OBJECTFRACTAL", {FX_, FY_, FWIDTH_, FHEIGHT_, static_cast<double>(WALIGN_)}, {}};
}

// Fixes everything the slices need: settings, pixel area, colours, plane window and visiting
// order. It has to return true before drawSlice runs; false means there is nothing to draw.
bool OBJECTFRACTAL::prepare() {
  GRAPHICS& g = *OGRAPH_;
  const long seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000;
  sharedRandom().seed(static_cast<std::mt19937::result_type>(seconds));
  settings_ = validateFractalOptions(*AOPTIONS_);

  double left = static_cast<double>(whole(FX_ * g.FFACTORX_) + g.NOFFSETX_);
  double bottom = static_cast<double>(whole(FY_ * g.FFACTORY_) + g.NOFFSETY_);
  const long w = whole(FWIDTH_ * g.FFACTORX_);
  const long h = whole(FHEIGHT_ * g.FFACTORY_);
  if (WALIGN_ != 0) g.GETORIGINPOINT(left, bottom, double(w), double(h), WALIGN_);
  left_ = whole(left);
  bottom_ = whole(bottom);
  // The pixel mapping divides by W - 1 and H - 1: a thinner area has no picture.
  if (w < 2 || h < 2 || w > 1'000'000 || h > 1'000'000) return false;
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(h);

  // A fresh object per picture, so no ramp width carries over. The engine's colours are read here,
  // and changing them later does not affect a drawing already running.
  colouring_.emplace(settings_, g.NLINECOLOR_, g.NBACKGRCOLOR_, static_cast<long>(gColorArray.size()));

  float top = settings_.top, bottomEdge = settings_.bottom, right = settings_.right, leftEdge = settings_.left;
  // Swaps the local copies; the caller's options keep their order.
  if (top < bottomEdge) std::swap(top, bottomEdge);
  if (right < leftEdge) std::swap(right, leftEdge);
  const int mode = settings_.zoomMode;
  // Modes 2 and 3 zoom into the target a former picture stored; an R4TOP_ of 0 means there is
  // none, and the window from the options is used. Mode 3 also searches, so its own target
  // replaces this one at the end.
  if ((mode == 2 || mode == 3) && g.R4TOP_ != 0.0f) {
    top = g.R4TOP_, bottomEdge = g.R4BOTTOM_, leftEdge = g.R4LEFT_, right = g.R4RIGHT_;
  }
  if (mode == 1 || mode == 3) search_.emplace(width_, settings_.divisor, settings_.detail);
  if (mode == 4 && g.R4TOPV_ != 0.0f) {
    top = g.R4TOPV_, bottomEdge = g.R4BOTTOMV_, leftEdge = g.R4LEFTV_, right = g.R4RIGHTV_;
  }
  // Remembers the window really used, zoomed or not, which is what mode 4 draws again.
  g.R4TOPV_ = top, g.R4BOTTOMV_ = bottomEdge, g.R4LEFTV_ = leftEdge, g.R4RIGHTV_ = right;
  top_ = top, bottomEdge_ = bottomEdge, leftEdge_ = leftEdge, right_ = right;

  // Has to follow the seeding above, because order 4 draws its numbers from the shared generator.
  visits_ = fractalPixelOrder(settings_.order, width_, height_, sharedRandom());
  next_ = 0;
  return true;
}

// Continues at next_ and returns true when nothing is left to do: finished, stopped or window
// gone. False means that the time ran out. Without a deadline it goes through to the end.
bool OBJECTFRACTAL::drawSlice(std::optional<std::chrono::steady_clock::time_point> deadline) {
  std::unique_ptr<DrawContext> device = SELECTDRAWDC(1);
  if (!device) {
    abandoned_ = true;  // the window is gone: nothing more is drawn or stored
    return true;
  }
  std::unique_ptr<DrawContext> refresh = SELECTDRAWDC(2);
  const bool paintDevice = device->setRasterMode(OGRAPH_->NRASTERMODE_);
  const bool paintRefresh = refresh && refresh->setRasterMode(OGRAPH_->NRASTERMODE_);
  const float spanX = right_ - leftEdge_;
  const float spanY = top_ - bottomEdge_;
  const float lastColumn = static_cast<float>(width_ - 1);
  const float lastRow = static_cast<float>(height_ - 1);
  // Order 4 jumps between rows, so there are no runs to score; settle() then picks the centre.
  const bool searching = search_.has_value() && settings_.order != 4;
  std::size_t sinceClock = 0;
  while (next_ < visits_.size() && !LSTOP_) {
    const FractalVisit& visit = visits_[next_++];
    // storeTarget converts the target back with this same mapping, so the two have to change
    // together.
    const float x0 = leftEdge_ + spanX * static_cast<float>(visit.u - 1) / lastColumn;
    const float y0 = bottomEdge_ + spanY * static_cast<float>(visit.v - 1) / lastRow;
    const FractalPoint point = iterateFractal(settings_, x0, y0);
    if (searching) search_->score(visit, point.n, point.n <= settings_.maxSteps);
    if (const std::optional<std::uint32_t> colour = colouring_->colour(point.n, point.metric)) {
      // Neighbouring pixels often share a colour, so the brush is rebuilt only when the colour
      // changes.
      if (brushColor_ != colour) {
        brush_ = QBrush(GRAPHICS::qcolor(*colour));
        brushColor_ = colour;
      }
      const QRect pixel(static_cast<int>(left_ + visit.u), device->qtY(bottom_ + visit.v), 1, 1);
      if (paintDevice) device->painter().fillRect(pixel, brush_);
      if (paintRefresh) refresh->painter().fillRect(QRect(pixel.x(), refresh->qtY(bottom_ + visit.v), 1, 1), brush_);
    }
    // Reading the clock every 64 points keeps its cost low. It also means a slice advances by at
    // least 64 points, if that many remain, even when its deadline has already passed.
    if (deadline && ++sinceClock % 64 == 0 && std::chrono::steady_clock::now() >= *deadline) break;
  }
  return next_ >= visits_.size() || LSTOP_;
}

void OBJECTFRACTAL::finish() {
  brush_ = QBrush();
  brushColor_.reset();
  // A stopped or abandoned picture is incomplete: its target would mislead the next picture.
  if (!search_ || LSTOP_ || abandoned_) return;
  // Must come before the mark: it settles the box that drawMark reads, and clears R4TOP_ when
  // there is no target to show.
  storeTarget();
  if (settings_.mark != 1 || OGRAPH_->R4TOP_ == 0.0f) return;
  forEachPass(
      *this, [this](DrawContext& context) { drawMark(context); }, false);
}

void OBJECTFRACTAL::storeTarget() {
  GRAPHICS& g = *OGRAPH_;
  FractalZoomSearch& search = *search_;
  search.settle(height_);
  const double b = search.box();
  // Gives the box the proportions of the picture, so zooming does not distort: in a 200 x 100
  // picture a box 40 wide is 20 high.
  const long bh = whole(b * (static_cast<double>(height_) / width_));
  const float cx = leftEdge_ + (right_ - leftEdge_) * toFloat(search.column() - 1) / static_cast<float>(width_ - 1);
  const float cy = bottomEdge_ + (top_ - bottomEdge_) * toFloat(search.row() - 1) / static_cast<float>(height_ - 1);
  const float hx = (right_ - leftEdge_) * toFloat(b / width_) / 2.0f;
  const float hy = (top_ - bottomEdge_) * toFloat(static_cast<double>(bh) / height_) / 2.0f;
  // Compares the heights of the present window and the next one. Once they differ by less than
  // kSmallestWindow, the target is cleared, and the next zooming picture starts again from its own
  // options.
  if ((top_ - bottomEdge_) - 2.0f * hy < kSmallestWindow) {
    g.R4TOP_ = 0.0f;
    return;
  }
  g.R4TOP_ = cy + hy;
  g.R4BOTTOM_ = cy - hy;
  g.R4RIGHT_ = cx + hx;
  g.R4LEFT_ = cx - hx;
}

void OBJECTFRACTAL::drawMark(DrawContext& context) const {
  const FractalZoomSearch& search = *search_;
  const long b = search.box();
  const long bh = whole(b * (static_cast<double>(height_) / width_));
  long x1 = whole(search.column() - b / 2.0);
  long y1 = whole(search.row() - bh / 2.0);
  // The far corner is computed before clipping, so a box over the edge is cut and not shifted:
  // centre 10 with width 40 gives -10..30 and is drawn as 0..30.
  long x2 = x1 + b;
  long y2 = y1 + bh;
  x1 = std::max(x1, 0L) + left_;
  x2 = std::min(x2, static_cast<long>(width_ - 1)) + left_;
  y1 = std::max(y1, 0L) + bottom_;
  y2 = std::min(y2, static_cast<long>(height_ - 1)) + bottom_;
  QPainter& painter = context.painter();
  painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.setBackground(Qt::white);
  // With an opaque background the gaps between the black dots are filled in white, so the mark
  // shows on dark and light colours alike.
  painter.setBackgroundMode(Qt::OpaqueMode);
  drawBox(context, x1, y1, x2, y2);
}

// Draws the whole picture in one go; PAINTFRACTAL uses the same three steps spread over timer
// events.
void OBJECTFRACTAL::DRAW() {
  if (!prepare()) return;
  drawSlice(std::nullopt);
  finish();
}

// ---------------------------------------------------------------- jobs drawn in slices

namespace {

// A running drawing. Timers hold the id and not a pointer, so one that fires after its job was
// removed finds nothing. The engine is not owned but is read at the start of each slice, so its
// jobs have to be taken out with stopFractalDrawings before it is destroyed.
struct FractalJob {
  unsigned long id;
  const GRAPHICS* engine;
  const GraphicsDevice* device;
  std::unique_ptr<OBJECTFRACTAL> object;
  std::function<void()> finished;
};

// The running drawings of all windows, at most kFractalTableRows.
std::vector<std::unique_ptr<FractalJob>>& fractalTable() {
  static std::vector<std::unique_ptr<FractalJob>> table;
  return table;
}

unsigned long gNextJobId = 0;

// Hands the job over to the caller, or null if the id is no longer listed; ignoring the result
// destroys the job.
std::unique_ptr<FractalJob> takeJob(unsigned long id) {
  auto& table = fractalTable();
  auto it = std::find_if(table.begin(), table.end(), [id](const auto& job) { return job->id == id; });
  if (it == table.end()) return nullptr;
  std::unique_ptr<FractalJob> job = std::move(*it);
  table.erase(it);
  return job;
}

void scheduleSlice(unsigned long id);

// One slice of a job; a job that was stopped meanwhile is no longer in the table.
void runSlice(unsigned long id) {
  auto& table = fractalTable();
  auto it = std::find_if(table.begin(), table.end(), [id](const auto& job) { return job->id == id; });
  if (it == table.end()) return;
  FractalJob& job = **it;
  const GRAPHICS* engine = job.engine;
  // The engine has closed its device or moved to another one: the job is dropped without storing a
  // target or calling `finished`.
  if (!engine->ODEVICE_ || engine->ODEVICE_ != job.device) {
    takeJob(id);
    return;
  }
  if (!job.object->drawSlice(std::chrono::steady_clock::now() + kSliceBudget)) {
    scheduleSlice(id);
    return;
  }
  // Out of the table before the caller hears of the end, so that it may start the next picture.
  std::unique_ptr<FractalJob> done = takeJob(id);
  if (done->object->abandoned()) return;
  done->object->finish();
  if (done->finished) done->finished();
}

void scheduleSlice(unsigned long id) {
  // A delay of 0 queues the slice behind events already waiting, so input and repaints get their
  // turn between slices.
  QTimer::singleShot(0, QCoreApplication::instance(), [id] { runSlice(id); });
}

void stopWhere(const std::function<bool(const FractalJob&)>& match) {
  auto& table = fractalTable();
  // Collects the removed jobs so that they are destroyed after the loop, when the table is
  // consistent again. Their `finished` callbacks are not called.
  std::vector<std::unique_ptr<FractalJob>> stopped;
  for (auto it = table.begin(); it != table.end();) {
    if (match(**it)) {
      (*it)->object->LSTOP_ = true;
      stopped.push_back(std::move(*it));
      it = table.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

// Already false when a job's `finished` callback runs, because runSlice takes the job out first.
bool isFractalDrawing(const GRAPHICS& g) {
  const auto& table = fractalTable();
  return std::any_of(table.begin(), table.end(), [&g](const auto& job) { return job->engine == &g; });
}

void stopFractalDrawings(const GRAPHICS& g) {
  stopWhere([&g](const FractalJob& job) { return job.engine == &g; });
}

GRAPHICS& GRAPHICS::PAINTFRACTAL(double x, double y, double width, double height, long align, FractalOptions* options,
                                 bool interruptible, std::function<void()> finished) {
  auto object = std::make_unique<OBJECTFRACTAL>(*this, x, y, width, height, align, options, interruptible);
  // Without a device nothing is drawn and `finished` is not called.
  if (!ODEVICE_) return *this;
  const GraphicsDevice* device = ODEVICE_;
  // A new picture on a window replaces the one still being drawn there.
  if (object->LINTERRUPTIBLE_) stopWhere([device](const FractalJob& job) { return job.device == device; });
  // Slices need a window, an event loop to run the timers and a free place in the table. Otherwise
  // the picture is complete, and `finished` has run, before this call returns.
  const bool sliced =
      object->LINTERRUPTIBLE_ && QCoreApplication::instance() && fractalTable().size() < kFractalTableRows;
  if (!sliced) {
    drawObject(*object);
    if (finished) finished();
    return *this;
  }
  // Preparing here and not in the first slice means that the options are already corrected in the
  // caller's array on return. An area too small to draw still reports its end.
  if (!object->prepare()) {
    if (finished) finished();
    return *this;
  }
  const unsigned long id = ++gNextJobId;
  fractalTable().push_back(
      std::make_unique<FractalJob>(FractalJob{id, this, device, std::move(object), std::move(finished)}));
  scheduleSlice(id);
  return *this;
}

}  // namespace vdm::graphics
