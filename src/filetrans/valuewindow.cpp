// The value window of the numeric readers.
#include "filetrans/valuewindow.h"

#include "filetrans/textparts.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

std::optional<double> valueBound(const std::string& text) {
  if (blankTrimmed(text).empty()) return std::nullopt;
  // A bound that is not a number as a whole bounds nothing; the run refuses to start with one
  // (refusedBound), so only a caller that did not ask meets it.
  const FieldNumber n = readFieldNumber(text);
  if (!n) return std::nullopt;
  return n.value;
}

std::optional<RefusedBound> refusedBound(const FileOptions& options) {
  if (!options.valueWindow) return std::nullopt;
  const std::string* const bounds[] = {&options.xMin, &options.xMax, &options.yMin, &options.yMax};
  for (int i = 0; i < 4; ++i) {
    const std::string& text = *bounds[i];
    if (blankTrimmed(text).empty()) continue;
    const FieldNumber n = readFieldNumber(text);
    if (!n) return RefusedBound{.bound = i, .text = std::string(blankTrimmed(text)), .why = n.refusal};
  }
  return std::nullopt;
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
