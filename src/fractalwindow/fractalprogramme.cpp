#include "fractalwindow/fractalprogramme.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vdm::fractalwindow {

namespace {

using graphics::FractalOptions;
using graphics::FractalValue;

constexpr int kFamilies = 5;
constexpr long kZoomDivisor = 5;
constexpr long kNoMark = 0;
constexpr long kEscapeTests = 15;
constexpr double kHeatRampShare = 0.25;
constexpr long kHeatRampMode = 7;

// The complex window of a family's first picture: top, bottom, right, left.
struct FamilyWindow {
  FractalValue top, bottom, right, left;
};
const std::array<FamilyWindow, kFamilies> kFamilyWindows = {{
    {0.4, -0.4, 0.7, -0.7},
    {-0.625, -0.69, -0.419, -0.475},
    {0.5, -0.5, 0.7, -0.7},
    {1L, -1L, 1L, -1L},
    {0.7, -0.7, 1.6, -1.6},
}};

long whole(double value) { return static_cast<long>(std::floor(value)); }

// INTEG(U * n): 0 to n - 1.
long drawBelow(const UniformSource& uniform, long n) { return whole(uniform() * static_cast<double>(n)); }

long drawColour(const UniformSource& uniform, long count) {
  return std::clamp(drawBelow(uniform, count + 1), 1L, std::max(count, 1L));
}

long zoomModeOf(int step) {
  if (step == 1) return 1;
  return step == kStepsPerSeries ? 2 : 3;
}

}  // namespace

FractalPicture FractalProgramme::next(long width, long height, const UniformSource& uniform) {
  // A new size repeats the current picture: the cycle stays where it is, so the next timer picture
  // is the one that was due anyway. A new series always draws anew.
  const bool redraw = !LNEUESERIE_ && WBREITE_ != 0 && (width != WBREITE_ || height != WHOEHE_);
  WBREITE_ = width;
  WHOEHE_ = height;
  if (redraw) return {true, 0, 0, &AOPTIONEN_};

  if (LNEUESERIE_) {
    WBILD_ = static_cast<int>(drawBelow(uniform, kFamilies)) * kStepsPerSeries + 1;
    WZOOMSTUFE_ = 1;
    LNEUESERIE_ = false;
  } else {
    WBILD_ = WBILD_ % kPicturesPerCycle + 1;
    WZOOMSTUFE_ = WZOOMSTUFE_ % kStepsPerSeries + 1;
  }
  WHINTERGRUND_ = drawColour(uniform, WFARBANZAHL_);
  WLINIENFARBE_ = drawColour(uniform, WFARBANZAHL_);
  if (WZOOMSTUFE_ == 1) {
    for (double& number : FZUFALL_) number = uniform();
  }
  buildOptions(uniform);
  AOPTIONEN_ = current_;
  AOPTIONEN_[17] = kRedrawZoomMode;
  return {false, WHINTERGRUND_, WLINIENFARBE_, &current_};
}

void FractalProgramme::buildOptions(const UniformSource& uniform) {
  const int family = std::clamp((WBILD_ - 1) / kStepsPerSeries, 0, kFamilies - 1);
  const double r1 = FZUFALL_[0], r2 = FZUFALL_[1], r3 = FZUFALL_[2], r4 = FZUFALL_[3], r5 = FZUFALL_[4];
  FractalOptions o(graphics::kFractalOptionCount);
  const FamilyWindow& window = kFamilyWindows[static_cast<std::size_t>(family)];
  o[0] = window.top;
  o[1] = window.bottom;
  o[2] = window.right;
  o[3] = window.left;
  o[4] = family == 3 ? 32 + drawBelow(uniform, 32) : 48 + drawBelow(uniform, 16);
  switch (family) {
    case 0:
      o[6] = 3.9 + 0.2 * r1, o[7] = 1.9 + 0.2 * r2, o[8] = -1.27 + 0.02 * r3, o[9] = 0.03 + 0.02 * r4;
      break;
    case 1:  // Mandelbrot: no Julia constant
      o[6] = 3.9 + 0.2 * r1, o[7] = 1.5 + 0.2 * r2;
      break;
    case 2:
      o[6] = 3.99 + 0.02 * r1, o[7] = 1.99 + 0.02 * r2, o[8] = -1.27 + 0.02 * r3, o[9] = 0.07 + 0.02 * r4;
      break;
    case 3:
      o[6] = 2.09 + 0.26 * r1, o[7] = -1.68 + 0.26 * r2, o[8] = -0.35 + 0.04 * r1, o[9] = 0.2 + 0.04 * r2;
      break;
    default:
      o[6] = 4.1 + 0.2 * r1, o[7] = 1.3 + 0.2 * r2, o[8] = -1.27 - 0.02 * r3, o[9] = 0.33 + 0.02 * r4;
      break;
  }
  const bool deepCurves = family >= 3;
  const auto curve = [&] { return deepCurves ? 1 + drawBelow(uniform, 4) : 2 + drawBelow(uniform, 3); };
  o[10] = 3 + drawBelow(uniform, 5);
  o[11] = drawBelow(uniform, 8);
  o[12] = curve();
  o[13] = 3 + drawBelow(uniform, 5);
  o[14] = drawBelow(uniform, 8);
  o[15] = curve();
  o[16] = drawBelow(uniform, 5);
  o[17] = zoomModeOf(WZOOMSTUFE_);
  o[18] = drawBelow(uniform, 3);
  o[19] = kZoomDivisor;
  o[20] = kNoMark;
  o[21] = std::min(whole(r5 * static_cast<double>(kEscapeTests)), kEscapeTests - 1);
  if (uniform() <= kHeatRampShare) o[10] = kHeatRampMode;
  if (uniform() <= kHeatRampShare) o[13] = kHeatRampMode;
  current_ = std::move(o);
}

}  // namespace vdm::fractalwindow
