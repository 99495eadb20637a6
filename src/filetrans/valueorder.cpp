// The order of a point's two values between files and the geodetic library.
#include "filetrans/valueorder.h"

#include <array>
#include <charconv>
#include <system_error>

#include "platform/zelkor/zelkor.h"

namespace vdm::filetrans {

bool shownNorthingFirst(const Selection& side) {
  bool plane = false, northingFirst = false;
  return getcoordeastnorth(side.system, plane, northingFirst) && northingFirst;
}

namespace {

// A value as the hint names it: to the micrometre, without trailing zeros.
std::string hintNumber(double value) {
  std::array<char, 64> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
  if (error != std::errc()) return "?";
  std::string text(buffer.data(), end);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::string withOrderHint(std::string reason, const FileOptions& options, const RunTexts& texts,
                          const PointValues& read, const PointValues& shown) {
  const Selection& q = options.sourceSelection;
  const Selection& z = options.targetSelection;
  bool plane = false, northingFirst = false;
  if (options.notationSource != 0 || !getcoordeastnorth(q.system, plane, northingFirst) || !plane) return reason;
  if (shown.x == shown.y) return reason;
  double x2 = 0.0, y2 = 0.0;
  std::string text;
  // In the plane alone: the other order is a point or not, whatever its height.
  if (!coordtransex(shown.y, shown.x, {}, q.system, q.reference, q.unit, q.strip, q.withoutStrip, x2, y2, text,
                    z.system, z.reference, z.unit, z.strip, z.withoutStrip))
    return reason;
  const bool swapOption = options.source == SourceFormat::Text || options.source == SourceFormat::Csv ||
                          options.source == SourceFormat::DBase;
  const int number = !swapOption ? kTextOrderObjects : options.swappedSource ? kTextOrderSwapOn : kTextOrderSwapOff;
  if (!reason.empty()) reason += reason.back() == '.' ? " " : ". ";
  return reason + otherSeparatorNamed(texts[number], hintNumber(read.y), hintNumber(read.x));
}

}  // namespace vdm::filetrans
