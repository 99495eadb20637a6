// The value window of the numeric readers.
#include "filetrans/valuewindow.h"

#include "filetrans/textparts.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

std::optional<double> valueBound(const std::string& text) {
  if (blankTrimmed(text).empty()) return std::nullopt;
  // A bound that is not a number as a whole bounds at 0, as a value field that is none reads.
  const FieldNumber n = readFieldNumber(text);
  return n ? n.value : 0.0;
}

ValueWindow::ValueWindow(const FileOptions& options) : active_(options.valueWindow) {
  if (!active_) return;
  xMin_ = valueBound(options.xMin);
  xMax_ = valueBound(options.xMax);
  yMin_ = valueBound(options.yMin);
  yMax_ = valueBound(options.yMax);
}

bool ValueWindow::outside(double value, bool xAxis) const {
  if (!active_) return false;
  const auto& lower = xAxis ? xMin_ : yMin_;
  const auto& upper = xAxis ? xMax_ : yMax_;
  return (lower && value < *lower) || (upper && value > *upper);
}

}  // namespace vdm::filetrans
