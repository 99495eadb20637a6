// The picture programme of a fractal window: which of the 25 pictures of the cycle comes next and
// the options array that draws it. Owns the cycle position, the series numbers and the stored
// options of the last picture; knows neither windows nor devices.
#pragma once

#include <functional>

#include "graphics/fractaloptions.h"

namespace vdm::fractalwindow {

// A uniform number in [0, 1).
using UniformSource = std::function<double()>;

inline constexpr int kPicturesPerCycle = 25;
inline constexpr int kStepsPerSeries = 5;
inline constexpr long kRedrawZoomMode = 4;

// What the next drawing is. A redraw repeats the last picture for a new size and keeps its colours.
struct FractalPicture {
  bool redraw = false;
  long background = 0;  // colour numbers; 0 on a redraw
  long line = 0;
  graphics::FractalOptions* options = nullptr;  // kept by the programme for the whole drawing
};

class FractalProgramme {
 public:
  // `colourCount` is the highest colour number the random colours may take.
  explicit FractalProgramme(long colourCount) : WFARBANZAHL_(colourCount) {}

  // The next picture for a device of this size. A new size after a first picture repeats the last
  // one without moving on in the cycle.
  FractalPicture next(long width, long height, const UniformSource& uniform);
  // The next picture starts a new series of a family chosen at random.
  void newSeries() { LNEUESERIE_ = true; }

  int position() const { return WBILD_; }
  int step() const { return WZOOMSTUFE_; }
  // The last picture's options with zoom mode 4, for drawing it again; empty before the first.
  const graphics::FractalOptions& storedOptions() const { return AOPTIONEN_; }

 private:
  void buildOptions(const UniformSource& uniform);

  int WBILD_ = 0;
  int WZOOMSTUFE_ = 0;
  long WHINTERGRUND_ = 0;
  long WLINIENFARBE_ = 0;
  long WFARBANZAHL_;
  long WBREITE_ = 0;
  long WHOEHE_ = 0;
  double FZUFALL_[5] = {0, 0, 0, 0, 0};
  bool LNEUESERIE_ = true;
  graphics::FractalOptions current_;
  graphics::FractalOptions AOPTIONEN_;
};

}  // namespace vdm::fractalwindow
