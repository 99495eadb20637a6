// The protocol's run block, system lines and value lines.
#include "filetrans/protocollines.h"
#include "filetrans/writtennumbers.h"
#include "helpers/tokens.h"

#include "helpers/numbers.h"

namespace vdm::filetrans {

namespace {

constexpr const char* kArrowLine = "   -->\r\n";
constexpr std::size_t kLongDashes = 50;
constexpr std::size_t kShortDashes = 20;
constexpr int kFieldWidth = 17;
constexpr int kNotationHeightWidth = 9;
constexpr int kNotationHeightDecimals = 4;

std::string dashes(std::size_t count) { return std::string(count, '-') + kCrLf; }

std::string sideLines(const ProtocolSide& side) {
  std::string lines = side.system + kCrLf;
  // The name is cut at the first " (", so "Strip 3 (6-9)" gives "Strip 3". A text that starts with
  // the bracket is kept whole, as cutting would leave an empty line.
  if (!side.stripless) {
    // The strip's own name, without the range the list adds in brackets.
    const auto bracket = side.strip.find(" (");
    lines += (bracket == std::string::npos || bracket == 0 ? side.strip : side.strip.substr(0, bracket)) + kCrLf;
  }
  return lines + side.reference + kCrLf;
}

}  // namespace

std::string protocolSystemLines(const ProtocolSide& source, const ProtocolSide& target) {
  return sideLines(source) + kArrowLine + sideLines(target);
}

std::string protocolFilePair(const std::string& sourcePath, const std::string& targetPath) {
  return dashes(kLongDashes) + sourcePath + kCrLf + kArrowLine + targetPath + kCrLf;
}

std::string protocolRunBlock(const std::string& sourcePath, const std::string& targetPath,
                             const std::string& systemLines) {
  // No line end is added after the system lines: they must already end in CR LF, as
  // protocolSystemLines builds them, or the closing dashes would join the last line.
  return protocolFilePair(sourcePath, targetPath) + dashes(kShortDashes) + systemLines + dashes(kShortDashes);
}

std::string protocolValueHeader(const std::string& systemLines) { return systemLines + dashes(kShortDashes); }

std::string protocolValuePart(const ProtocolValues& v, bool threeD) {
  // Notation text goes out unchanged, and its height has a fixed 4 decimals whatever the side's
  // own decimals are.
  if (v.notationType != 0) {
    std::string part = v.notation;
    if (threeD) part += " " + FORMNUMZERO(v.h, kNotationHeightWidth, kNotationHeightDecimals);
    return part;
  }
  double x = v.x;
  double y = v.y;
  // Packed angles are rounded before formatting, because plain decimal rounding knows no carry at
  // 60: 59.9996 seconds at 3 decimals would show as 60.000.
  if (v.system == kSystemPackedSeconds) {
    x = GRADROUNDG(x, v.decimals);
    y = GRADROUNDG(y, v.decimals);
  } else if (v.system == kSystemPackedMinutes) {
    x = GRADROUNDN(x, v.decimals);
    y = GRADROUNDN(y, v.decimals);
  }
  std::string part = FORMNUMZERO(x, kFieldWidth, v.decimals) + " " + FORMNUMZERO(y, kFieldWidth, v.decimals);
  // The side's decimals apply to x and y only; the height is formatted without them.
  if (threeD) part += " " + NORMNUMZERO(v.h, kFieldWidth);
  return part;
}

std::string protocolValueLine(const ProtocolValues& source, const ProtocolValues& target, bool threeD) {
  return protocolValuePart(source, threeD) + " --> " + protocolValuePart(target, threeD);
}

}  // namespace vdm::filetrans
