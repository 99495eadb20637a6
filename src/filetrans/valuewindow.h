// The value window of the numeric readers: the bounds a run's settings give the x and y values of
// a source, and whether a value lies outside them. Owns the reading of a bound; knows nothing of
// the records a value comes from or of what a reader does with one outside.
#pragma once

#include <optional>
#include <string>

#include "filetrans/fileoptions.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

// A bound of the value window: none when the text is empty or only blanks.
std::optional<double> valueBound(const std::string& text);

// A bound of the window in force that is neither empty nor a number as a whole: which one (0 x
// minimum, 1 x maximum, 2 y minimum, 3 y maximum), its text and why the number grammar refused it.
// A run does not start with one: bounding at a number nobody typed drops or keeps points at random.
struct RefusedBound {
  int bound = 0;
  std::string text;
  FieldRefusal why = FieldRefusal::NotANumber;
};
std::optional<RefusedBound> refusedBound(const FileOptions& options);

// The value window of the numeric readers; equal values are inside.
class ValueWindow {
 public:
  explicit ValueWindow(const FileOptions& options);
  // `xAxis`: the value is an x (the window's x bounds apply).
  bool outside(double value, bool xAxis) const;

 private:
  bool active_;
  std::optional<double> xMin_, xMax_, yMin_, yMax_;
};

}  // namespace vdm::filetrans
